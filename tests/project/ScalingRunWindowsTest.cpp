// A project run without windows writes the exports that the windows write when its boxes are typed
// into them, step by step.

#include "project/ScalingRun.h"

#include "records/RecordInputWindow.h"
#include "spectra/ResponseSpectrumWindow.h"
#include "spectra/SpecComparingWindow.h"
#include "spectra/StandardWindow.h"
#include "support/WindowTestSupport.h"
#include "text/Numbers.h"
#include "text/TextFile.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QMdiArea>
#include <QRadioButton>
#include <QTest>

#include <cmath>
#include <filesystem>
#include <vector>

namespace quelvar::test {
namespace {

namespace fs = std::filesystem;

const fs::path examples = QUELVAR_EXAMPLES;

template <class T>
T* onlyWindow(const MainWindow& main) {
    const QList<T*> found = main.mdiArea()->findChildren<T*>();
    EXPECT_EQ(found.size(), 1);
    return found.isEmpty() ? nullptr : found.front();
}

QString qs(const std::string& text) { return QString::fromStdString(text); }

void click(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
}

// Types the project's boxes into the windows and clicks through them as a user does; returns the
// two exports they write.
std::pair<std::string, std::string> runInWindows(Program& program, const ProjectFile& project) {
    const auto first = project.earthquakes.front();
    program.openAdd(
        {qs(std::to_string(project.earthquakes.size())), qs(project.dataFirstLine), qs(first.x.resolved.string())});
    RecordInputWindow* records = program.main->recordWindow();
    EXPECT_NE(records, nullptr);
    if (!records) return {};
    for (std::size_t n = 0; n < project.earthquakes.size(); ++n) {
        const ProjectEarthquake& e = project.earthquakes[n];
        if (n > 0) program.openAdd({qs(e.x.resolved.string())});
        program.openAdd({qs(e.y.resolved.string())});
        typeInto(child<QLineEdit>(records, "Xfline"), qs(e.firstLine));
        typeInto(child<QLineEdit>(records, "xeline"), qs(e.lastLine));
        typeInto(child<QLineEdit>(records, "xstep"), qs(e.timeStep));
        typeInto(child<QLineEdit>(records, "xscale"), qs(e.scalingFactor));
        if (!e.maxValue.empty()) typeInto(child<QLineEdit>(records, "xvalue"), qs(e.maxValue));
        clickButton(records, "Command2");  // Show Diagram
        clickButton(records, "xnext");
    }

    StandardWindow* standard = onlyWindow<StandardWindow>(*program.main);
    EXPECT_NE(standard, nullptr);
    if (!standard) return {};
    const ProjectDesign& d = project.design;
    QRadioButton* soils[] = {standard->Option1, standard->Option2, standard->Option3, standard->Option4};
    QRadioButton* hazards[] = {standard->Option5, standard->Option7, standard->Option6, standard->Option8};
    click(soils[int(d.soil)]);
    click(hazards[int(d.hazard)]);
    typeInto(standard->Text1, qs(d.a));
    typeInto(standard->tend, qs(d.tEnd));
    typeInto(standard->xstep, qs(d.step));
    if (d.file) {
        click(standard->Check1);
        program.prompts.texts.push_back(qs(d.file->resolved.string()));
        clickButton(standard, "Command3");  // Browse
    }
    clickButton(standard, "Command1");  // Show Diagram
    clickButton(standard, "xnext");

    ResponseSpectrumWindow* response = onlyWindow<ResponseSpectrumWindow>(*program.main);
    EXPECT_NE(response, nullptr);
    if (!response) return {};
    typeInto(response->Xbeta, qs(project.response.damping));
    if (project.response.quantity == SpectrumQuantity::Displacement) click(response->Check1);
    if (project.response.quantity == SpectrumQuantity::PseudoVelocity) click(response->Check2);
    if (project.response.quantity == SpectrumQuantity::Velocity) click(response->Check3);
    clickButton(response, "Command1");  // Calculate
    program.prompts.texts.push_back(program.file("response.txt"));
    clickButton(response, "Command5");  // Export
    clickButton(response, "Command4");  // Next

    SpecComparingWindow* comparing = onlyWindow<SpecComparingWindow>(*program.main);
    EXPECT_NE(comparing, nullptr);
    if (!comparing) return {};
    const ProjectComparison& c = project.comparison;
    if (c.rule == CombinationRule::StrongerComponent) click(comparing->Check2);
    typeInto(comparing->xbeta, qs(c.saScale));
    typeInto(comparing->tstart, qs(c.tStart));
    typeInto(comparing->tend, qs(c.tEnd));
    clickButton(comparing, "Command1");  // Calculate
    program.prompts.texts.push_back(program.file("comparison.txt"));
    clickButton(comparing, "Command3");  // Export
    EXPECT_TRUE(program.prompts.texts.empty());

    QStringList shown;
    for (const PromptCall& call : program.prompts.messages()) shown << call.title + "|" + call.text;
    EXPECT_EQ(shown, (QStringList{"Information|Done", "Information|Done"}));
    return {readTextFile(program.file("response.txt").toStdString()),
            readTextFile(program.file("comparison.txt").toStdString())};
}

void expectSameExports(Program& program, const ProjectFile& project) {
    NullProgress progress;
    const ScalingRunResult run = runScaling(project, progress);
    const auto [response, comparison] = runInWindows(program, project);
    ASSERT_FALSE(response.empty());
    EXPECT_TRUE(response == run.responseExport) << "the response exports differ";
    EXPECT_TRUE(comparison == run.comparisonExport) << "the comparison exports differ";
    const SpecComparingWindow* comparing = onlyWindow<SpecComparingWindow>(*program.main);
    ASSERT_NE(comparing, nullptr);
    EXPECT_EQ(comparing->xzarib->text().toStdString(), shortestText(run.scaleFactor));
}

TEST(ScalingRunWindows, TheSampleProjectGivesTheWindowsExports) {
    Program program;
    program.state.startDir = program.folder.path().toStdString();
    expectSameExports(program, readProjectFile(examples / "project/three-quakes.quelvar"));
}

TEST(ScalingRunWindows, ChangedPeaksASpectrumFileAndTheStrongerComponentGiveTheWindowsExports) {
    Program program;
    program.state.startDir = program.folder.path().toStdString();
    const fs::path folder = program.folder.path().toStdString();
    // A design spectrum file for the grid 0.05 .. 2 s (40 periods), one Sa per line.
    std::string design;
    for (int k = 1; k <= 40; ++k) design += shortestText(0.2 + 0.5 * std::exp(-0.05 * k * k / 10.0)) + "\r\n";
    writeTextFile(folder / "design.txt", design);

    ProjectFile project;
    project.folder = folder;
    project.dataFirstLine = "3";
    const char* names[] = {"quake3", "quake2"};
    const char* firsts[] = {"3", "1"};
    const char* lasts[] = {"3000", "3900"};
    const char* scaling[] = {"1.2", "1"};
    const char* peaks[] = {"0.5", "0.3"};  // quake2's is its smaller peak (X): a change too
    for (int n = 0; n < 2; ++n) {
        ProjectEarthquake e;
        e.x = makeFileRef(examples / "records" / (std::string(names[n]) + "_x.txt"), folder);
        e.y = makeFileRef(examples / "records" / (std::string(names[n]) + "_y.txt"), folder);
        e.firstLine = firsts[n];
        e.lastLine = lasts[n];
        e.timeStep = "0.005";
        e.scalingFactor = scaling[n];
        e.maxValue = peaks[n];
        project.earthquakes.push_back(e);
    }
    project.design.soil = Soil::IV;
    project.design.hazard = Hazard::Moderate;
    project.design.a = "0.25";
    project.design.tEnd = "2";
    project.design.step = project.design.tStart = "0.05";
    project.design.file = makeFileRef(folder / "design.txt", folder);
    project.response.damping = "0.03";
    project.response.quantity = SpectrumQuantity::Displacement;
    project.comparison.rule = CombinationRule::StrongerComponent;
    project.comparison.saScale = "1.3";
    project.comparison.tStart = "0.2";
    project.comparison.tEnd = "1.5";
    expectSameExports(program, project);
}

TEST(ScalingRunWindows, ALayoutRecordPairStartsEveryExportAtItsFirstSampleWhateverTheFirstDataLine) {
    // PEER NGA records of 60 samples at 0.01 s, announced with "Data's First Line ?" 5 (the lines of
    // a file with header lines). "First Line" shows 1: the table holds only the samples.
    Program program;
    program.state.startDir = program.folder.path().toStdString();
    const fs::path folder = program.folder.path().toStdString();
    const auto peer = [&](const char* name, double amplitude, double period) {
        std::string text =
            "PEER NGA STRONG MOTION DATABASE RECORD\r\nSynthetic, 01/01/2000, Station, 000\r\n"
            "ACCELERATION TIME SERIES IN UNITS OF G\r\nNPTS=   60, DT=   .0100 SEC\r\n";
        for (int i = 1; i <= 60; ++i)
            text += "  " + formatPattern(amplitude * std::sin(2 * M_PI * i * 0.01 / period) * std::exp(-0.03 * i), 7) +
                    (i % 5 == 0 ? "\r\n" : "");
        writeTextFile(folder / name, text);
        return makeFileRef(folder / name, folder);
    };
    ProjectFile project;
    project.folder = folder;
    project.dataFirstLine = "5";
    ProjectEarthquake e;
    e.x = peer("x.AT2", 0.3, 0.25);
    e.y = peer("y.AT2", 0.2, 0.4);
    e.firstLine = "1";
    e.lastLine = "60";
    e.timeStep = "0.01";
    e.scalingFactor = "1";
    project.earthquakes.push_back(e);
    project.design.tEnd = "1";
    project.design.step = project.design.tStart = "0.05";
    project.comparison.tStart = "0.05";
    project.comparison.tEnd = "1";
    expectSameExports(program, project);

    const RecordInputWindow* records = program.main->recordWindow();
    ASSERT_NE(records, nullptr);
    EXPECT_EQ(records->Xfline->text(), "1");
    const ProjectState& state = program.state;
    ASSERT_EQ(state.accX1().size(), 61u);
    // Both exports: a row per sample, sample 1 next to the first period; the comparison's records
    // scaled by the factor (except the last line, which the scaling leaves alone).
    const std::vector<std::string> comparison = readLines(program.file("comparison.txt").toStdString());
    ASSERT_EQ(comparison.size(), 61u);
    const SpecComparingWindow* comparing = onlyWindow<SpecComparingWindow>(*program.main);
    ASSERT_NE(comparing, nullptr);
    const double z = *comparing->scaleFactor();
    EXPECT_EQ(comparison[1].substr(0, comparison[1].find(' ')), formatPattern(z * state.auxX1()[1], 8));
    EXPECT_EQ(comparison[4].substr(0, comparison[4].find(' ')), formatPattern(z * state.auxX1()[4], 8));
    EXPECT_EQ(readLines(program.file("response.txt").toStdString()).size(), 61u);

    // Saved, the project gives the same exports without windows.
    program.prompts.texts.push_back(program.file("run.quelvar"));
    child<QAction>(program.main.get(), "menu_saveproject")->trigger();
    const ProjectFile saved = readProjectFile(folder / "run.quelvar");
    EXPECT_EQ(saved.dataFirstLine, "5");
    ASSERT_EQ(saved.earthquakes.size(), 1u);
    EXPECT_EQ(saved.earthquakes[0].firstLine, "1");
    NullProgress progress;
    EXPECT_TRUE(runScaling(saved, progress).comparisonExport ==
                readTextFile(program.file("comparison.txt").toStdString()));
}

}  // namespace
}  // namespace quelvar::test
