#include "ui/ExportFlow.h"

#include "base/ProjectState.h"
#include "text/TextFile.h"
#include "text/TextFileName.h"
#include "ui/Prompts.h"

#include <QApplication>

#include <exception>

namespace quelvar {

bool exportText(ProjectState& state, Prompts& prompts, const std::function<std::string()>& makeText,
                const ExportDialog& dialog) {
    const std::string answer = prompts.saveFile(dialog.fileName, dialog.filter).toStdString();
    if (noFileChosen(answer)) return false;
    const std::string path = withTxtExtension(answer);
    state.recordPath = path;
    return writeExportFile(prompts, path, [&] {
        enterStartDir(state);
        return makeText();
    });
}

bool writeExportFile(Prompts& prompts, const std::string& path, const std::function<std::string()>& makeBytes) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // writeTextFile writes the bytes as given, through a temporary file renamed over the target.
        writeTextFile(path, makeBytes());
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        prompts.message(QString::fromStdString(e.what()), QStringLiteral("Error"), Buttons::Ok, Icon::Error);
        return false;
    }
    QApplication::restoreOverrideCursor();
    prompts.message(QStringLiteral("Done"), QStringLiteral("Information"), Buttons::Ok, Icon::Information);
    return true;
}

}  // namespace quelvar
