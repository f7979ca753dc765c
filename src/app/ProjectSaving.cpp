#include "app/ProjectSaving.h"

#include "app/MainWindow.h"
#include "base/Error.h"
#include "base/ProjectState.h"
#include "processing/ProcessingStepsText.h"
#include "project/ProjectFile.h"
#include "records/RecordInputWindow.h"
#include "scaling/RecordSuiteWindow.h"
#include "spectra/ResponseSpectrumWindow.h"
#include "spectra/SpecComparingWindow.h"
#include "spectra/StandardWindow.h"
#include "text/Numbers.h"

namespace quelvar {

namespace {

// The windows of a run that reached the comparison; null where the run stops short.
struct RunWindows {
    const RecordInputWindow* records = nullptr;
    const StandardWindow* standard = nullptr;
    const ResponseSpectrumWindow* response = nullptr;
    const SpecComparingWindow* comparing = nullptr;
};

RunWindows runWindows(const MainWindow& main) {
    RunWindows windows;
    windows.records = main.recordWindow();
    if (windows.records) windows.standard = windows.records->standardWindow();
    if (windows.standard) windows.response = windows.standard->responseWindow();
    if (windows.response) windows.comparing = windows.response->comparisonWindow();
    return windows;
}

std::string text(const QString& value) { return value.toStdString(); }

// The reference of a file the windows read, refused when the file changed since then: the project
// would otherwise take the checksum of a file whose data the windows do not hold.
ProjectFileRef readFileRef(const std::string& path, const FileStamp& stamp, const std::filesystem::path& projectFolder,
                           int component, const char* kind, const char* again) {
    const FileStamp now = fileStamp(path);
    if (!(now == stamp))
        throw Error("The project cannot be saved: the " + std::string(kind) + " \"" + path +
                    "\" has changed or gone since it was read. " + again);
    return makeFileRef(path, projectFolder, component);
}

// The record suite of the "Record Suite" window, when it is open and holds pairs.
const RecordSuiteWindow* suiteWindow(const MainWindow& main) {
    const RecordSuiteWindow* window = main.recordSuiteWindow();
    return window && !window->pairs().empty() ? window : nullptr;
}

ProjectSuite gatherSuite(const RecordSuiteWindow& window, const std::filesystem::path& projectFolder) {
    ProjectSuite suite;
    suite.settings = window.suiteSettings();
    if (suite.settings.target.kind == TargetKind::File) {
        suite.targetFile = makeFileRef(std::filesystem::absolute(window.targetFilePath().toStdString()), projectFolder);
        // The project names the file; its points are read again when the suite runs.
        suite.settings.target.file = {{}, {}, {}, suite.settings.target.file.outside};
    }
    for (const SuitePair& p : window.pairs()) {
        suite.pairs.push_back({p.name, makeFileRef(std::filesystem::absolute(p.fileX), projectFolder, p.choiceX.component),
                               makeFileRef(std::filesystem::absolute(p.fileY), projectFolder, p.choiceY.component),
                               p.choiceX, p.choiceY, p.used});
    }
    return suite;
}

}  // namespace

QString missingForProject(const MainWindow& main) {
    const ProjectState& state = main.state();
    const RunWindows windows = runWindows(main);
    const QString cannot = QStringLiteral("The project cannot be saved: ");
    // A record suite is saved alone when no record set is open.
    if (!windows.records && suiteWindow(main)) return {};
    if (!windows.records || state.quakeCount < 1 || state.quakeCount > maxQuakes)
        return cannot + QStringLiteral(
                            "no record set is loaded. Load the records with \"Open/Add Record\" and go "
                            "through the windows up to \"Spec-Comparing\".");
    for (int q = 1; q <= state.quakeCount; ++q) {
        if (!windows.records->usedBoxes(q) || !windows.records->sourceFile(q, Component::X) ||
            !windows.records->sourceFile(q, Component::Y))
            return cannot + QStringLiteral(
                                "earthquake %1 of %2 has not been taken with \"Next\" of \"Input file "
                                "parameters\".")
                                .arg(q)
                                .arg(state.quakeCount);
    }
    if (!windows.standard)
        return cannot + QStringLiteral(
                            "the \"Standard\" window is not open; \"Next\" of \"Input file parameters\" "
                            "opens it after the last earthquake.");
    if (!windows.response)
        return cannot +
               QStringLiteral("the \"Response spectrum\" window is not open; \"Next\" of \"Standard\" opens it.");
    if (!windows.comparing)
        return cannot +
               QStringLiteral("the \"Spec-Comparing\" window is not open; \"Next\" of \"Response spectrum\" opens it.");
    return {};
}

ProjectFile gatherProject(const MainWindow& main, const std::filesystem::path& projectFolder) {
    const QString missing = missingForProject(main);
    if (!missing.isEmpty()) throw Error(missing.toStdString());
    const ProjectState& state = main.state();
    const RunWindows windows = runWindows(main);

    ProjectFile project;
    project.folder = projectFolder;
    if (const RecordSuiteWindow* suite = suiteWindow(main)) project.suite = gatherSuite(*suite, projectFolder);
    if (!windows.records) return project;  // the suite alone
    project.dataFirstLine = shortestText(state.dataFirstLine);
    for (int q = 1; q <= state.quakeCount; ++q) {
        const RecordBoxes boxes = *windows.records->usedBoxes(q);
        ProjectEarthquake quake;
        const auto reference = [&](Component c) {
            const RecordSourceFile file = *windows.records->sourceFile(q, c);
            return readFileRef(file.path, file.stamp, projectFolder, file.component, "record file",
                               "Load the records again with \"Open/Add Record\".");
        };
        quake.x = reference(Component::X);
        quake.y = reference(Component::Y);
        quake.firstLine = text(boxes.firstLine);
        quake.lastLine = text(boxes.lastLine);
        quake.timeStep = text(boxes.timeStep);
        quake.scalingFactor = text(boxes.scalingFactor);
        quake.maxValue = text(boxes.maxValue);
        // The processing steps of a record shown processed, which opening the project applies again over
        // the same lines and time step: a record processed over others is processed again first.
        for (const auto& [c, steps] : {std::pair{Component::X, &quake.processingX}, {Component::Y, &quake.processingY}}) {
            const ProcessedSamples* processed = windows.records->processedRecord(q, c);
            if (!processed) continue;
            const std::optional<LineRange> lines =
                lineRange(leadingNumber(quake.firstLine), leadingNumber(quake.lastLine));
            if (!lines || !(*lines == processed->lines) || leadingNumber(quake.timeStep) != processed->dt)
                throw Error("The project cannot be saved: the " + std::string(c == Component::X ? "X" : "Y") +
                            " record of earthquake " + std::to_string(q) + " was processed over lines " +
                            shortestText(processed->lines.first) + " to " + shortestText(processed->lines.last) +
                            " with dt " + shortestText(processed->dt) + " s, but its series were built over lines " +
                            quake.firstLine + " to " + quake.lastLine + " with dt " + quake.timeStep +
                            " s. Apply the processing again (\"Process…\" of \"Input file parameters\") and take "
                            "the earthquake with \"Next\" again.");
            *steps = stepsFromText(processed->steps);
        }
        project.earthquakes.push_back(quake);
    }

    const DesignBoxes design = windows.standard->designBoxes();
    project.design.soil = design.soil;
    project.design.hazard = design.hazard;
    project.design.a = text(design.a);
    project.design.tStart = text(design.tStart);
    project.design.tEnd = text(design.tEnd);
    project.design.step = text(design.step);
    if (const std::string file = windows.standard->spectrumFile(); !file.empty())
        project.design.file = readFileRef(file, windows.standard->spectrumFileStamp(), projectFolder, 0,
                                          "spectrum file", "Read it again with \"Browse\" of \"Standard\".");

    project.response.damping = text(windows.response->dampingText());
    project.response.quantity = windows.response->selectedQuantity();

    const ComparisonBoxes comparison = windows.comparing->comparisonBoxes();
    project.comparison.rule = comparison.rule;
    project.comparison.saScale = text(comparison.saScale);
    project.comparison.tStart = text(comparison.tStart);
    project.comparison.tEnd = text(comparison.tEnd);
    project.scaleFactor = windows.comparing->scaleFactor();
    return project;
}

}  // namespace quelvar
