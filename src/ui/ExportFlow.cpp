#include "ui/ExportFlow.h"

#include "base/ProjectState.h"
#include "text/TextFile.h"
#include "text/TextFileName.h"
#include "ui/Prompts.h"
#include "ui/WaitCursor.h"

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
    try {
        const WaitCursor wait;
        // writeTextFile writes the bytes as given, through a temporary file renamed over the target.
        writeTextFile(path, makeBytes());
    } catch (const std::exception& e) {
        prompts.message(QString::fromStdString(e.what()), QStringLiteral("Error"), Buttons::Ok, Icon::Error);
        return false;
    }
    prompts.message(QStringLiteral("Done"), QStringLiteral("Information"), Buttons::Ok, Icon::Information);
    return true;
}

}  // namespace quelvar
