#include "ui/AccessibleNames.h"
#include "app/MainWindow.h"
#include "ui/Printing.h"
#include "ui/Prompts.h"
#include "base/ProjectState.h"
#include "project/ScaleCommand.h"
#include "project/SpectrumCommand.h"
#include "project/MeasuresCommand.h"
#include "project/ProcessCommand.h"
#include "project/SuiteCommand.h"
#include "project/SelectCommand.h"
#include "app/ScalingReport.h"

#include <QApplication>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char* argv[]) {
    // `quelvar scale ...`, `quelvar spectrum ...`, `quelvar suite ...`, `quelvar select ...`,
    // `quelvar process ...` and `quelvar measures ...` run without windows, so they need no display.
    if (argc > 1 && std::strcmp(argv[1], "scale") == 0) {
        const std::vector<std::string> args(argv + 2, argv + argc);
        // The report is drawn on the offscreen platform (ui/Report.h), so it needs no display either.
        return quelvar::runScaleCommand(args, std::cout, std::cerr, quelvar::writeScalingReport);
    }
    if (argc > 1 && std::strcmp(argv[1], "spectrum") == 0) {
        const std::vector<std::string> args(argv + 2, argv + argc);
        return quelvar::runSpectrumCommand(args, std::cout, std::cerr);
    }
    if (argc > 1 && std::strcmp(argv[1], "process") == 0) {
        const std::vector<std::string> args(argv + 2, argv + argc);
        return quelvar::runProcessCommand(args, std::cout, std::cerr);
    }
    if (argc > 1 && std::strcmp(argv[1], "measures") == 0) {
        const std::vector<std::string> args(argv + 2, argv + argc);
        return quelvar::runMeasuresCommand(args, std::cout, std::cerr);
    }
    if (argc > 1 && std::strcmp(argv[1], "suite") == 0) {
        const std::vector<std::string> args(argv + 2, argv + argc);
        return quelvar::runSuiteCommand(args, std::cout, std::cerr);
    }
    if (argc > 1 && std::strcmp(argv[1], "select") == 0) {
        const std::vector<std::string> args(argv + 2, argv + argc);
        return quelvar::runSelectCommand(args, std::cout, std::cerr);
    }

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
