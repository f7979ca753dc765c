#include "ui/AccessibleNames.h"
#include "app/MainWindow.h"
#include "ui/Printing.h"
#include "ui/Prompts.h"
#include "base/ProjectState.h"

#include <QApplication>

#include <filesystem>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quelvar"));
    quelvar::installAccessibleNames();

    quelvar::ProjectState state;
    quelvar::initializeAtStartup(state, std::filesystem::current_path().string());
    quelvar::QtPrompts prompts;
    quelvar::QtPrinting printing(prompts);
    quelvar::MainWindow window(state, prompts, printing);
    prompts.setParent(&window);
    window.showMaximized();
    return app.exec();
}
