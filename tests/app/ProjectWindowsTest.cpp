// "Save Project…" and "Open Project…": a run of the record scaling windows saved, reopened step
// by step through the same windows, and refused when the project or its record files cannot be
// used.

#include "app/ProjectOpening.h"
#include "base/ProgressSink.h"
#include "plot/PlotView.h"
#include "project/ProjectFile.h"
#include "project/ScaleCommand.h"
#include "project/ScalingRun.h"
#include "records/RecordInputWindow.h"
#include "scaling/RecordSuiteWindow.h"
#include "spectra/ResponseSpectrumWindow.h"
#include "spectra/SpecComparingWindow.h"
#include "spectra/StandardWindow.h"
#include "support/PdfSupport.h"
#include "support/WindowTestSupport.h"
#include "app/ScalingReport.h"
#include "text/Numbers.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QRadioButton>

#include <cmath>
#include <cstring>
#include <exception>
#include <functional>
#include <sstream>

namespace quelvar::test {
namespace {

const QStringList sampleRecords = {"quake1_x.txt", "quake1_y.txt", "quake2_x.txt", "quake2_y.txt"};

// The windows of the run, from the record window on; null where the run stops.
struct RunWindows {
    RecordInputWindow* records = nullptr;
    StandardWindow* standard = nullptr;
    ResponseSpectrumWindow* response = nullptr;
    SpecComparingWindow* comparing = nullptr;
};

RunWindows windowsOf(const MainWindow& main) {
    RunWindows run;
    run.records = main.recordWindow();
    if (run.records) run.standard = run.records->standardWindow();
    if (run.standard) run.response = run.standard->responseWindow();
    if (run.response) run.comparing = run.response->comparisonWindow();
    return run;
}

// Every box, option and check box of a window as "name=text", with whether the window shows.
QStringList controlsOf(const QWidget* window) {
    if (!window) return {"(not open)"};
    QStringList out{QStringLiteral("visible=%1").arg(window->isVisible())};
    for (const QLineEdit* box : window->findChildren<QLineEdit*>())
        out << box->objectName() + "=" + box->text() + (box->isEnabled() ? "" : " (disabled)");
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (button->isCheckable()) out << button->objectName() + (button->isChecked() ? "=on" : "=off");
    for (const QComboBox* list : window->findChildren<QComboBox*>())
        out << list->objectName() + "=" + QString::number(list->count()) + " items, " + list->currentText();
    out.sort();
    return out;
}

// The boxes of the whole run: every window's controls and the boxes each earthquake was taken with.
QStringList boxesOf(const MainWindow& main) {
    const RunWindows run = windowsOf(main);
    QStringList out;
    if (run.records) {
        for (int q = 1; q <= main.state().quakeCount; ++q) {
            const std::optional<RecordBoxes> boxes = run.records->usedBoxes(q);
            if (!boxes) {
                out << QStringLiteral("earthquake %1 not taken").arg(q);
                continue;
            }
            QStringList files;
            for (const Component c : {Component::X, Component::Y}) {
                const std::optional<RecordSourceFile> file = run.records->sourceFile(q, c);
                files << (file ? QFileInfo(QString::fromStdString(file->path)).fileName() : "(none)");
            }
            out << QStringLiteral("earthquake %1: %2 | %3 %4 %5 %6 %7")
                       .arg(q)
                       .arg(files.join(", "), boxes->firstLine, boxes->lastLine, boxes->timeStep, boxes->scalingFactor,
                            boxes->maxValue);
        }
    }
    const std::pair<const char*, const QWidget*> windows[] = {
        {"records", run.records}, {"standard", run.standard}, {"response", run.response}, {"comparing", run.comparing}};
    for (const auto& [name, window] : windows)
        for (const QString& control : controlsOf(window)) out << QString::fromLatin1(name) + "." + control;
    if (run.response) out << "response.Label4=" + run.response->Label4->text();
    return out;
}

// A run of the record scaling windows on the sample records of two earthquakes, copied into the
// test folder, with inputs other than the defaults in every window; the response spectra and the
// comparison are exported to response.txt and compare.txt.
void runOnSamples(Program& program) {
    QDir(program.folder.path()).mkdir("records");
    for (const QString& name : sampleRecords)
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUELVAR_EXAMPLES "/records/") + name, program.file("records/" + name)));
    program.state.startDir = program.folder.path().toStdString();

    program.openAdd({"2", "1", program.file("records/quake1_x.txt")});
    program.openAdd({program.file("records/quake1_y.txt")});
    RecordInputWindow* records = program.main->recordWindow();
    ASSERT_NE(records, nullptr);
    typeInto(records->xeline, "3000");
    typeInto(records->xscale, "1.1");
    typeInto(records->xvalue, "0.4");
    clickButton(records, "Command2");
    clickButton(records, "xnext");
    program.openAdd({program.file("records/quake2_x.txt")});
    program.openAdd({program.file("records/quake2_y.txt")});
    typeInto(records->xvalue, "0.3");
    clickButton(records, "Command2");
    clickButton(records, "xnext");

    StandardWindow* standard = records->standardWindow();
    ASSERT_NE(standard, nullptr);
    standard->Option3->click();  // soil III
    standard->Option6->click();  // High: A becomes 0.3
    typeInto(standard->Text1, "0.32");
    typeInto(standard->tend, "3");
    typeInto(standard->xstep, "0.02");
    clickButton(standard, "Command1");
    clickButton(standard, "xnext");

    ResponseSpectrumWindow* response = standard->responseWindow();
    ASSERT_NE(response, nullptr);
    typeInto(response->Xbeta, "0.07");
    response->Check1->click();  // Displacement
    clickButton(response, "Command1");
    program.prompts.texts.push_back(program.file("response.txt"));
    clickButton(response, "Command5");
    clickButton(response, "Command4");

    SpecComparingWindow* comparing = response->comparisonWindow();
    ASSERT_NE(comparing, nullptr);
    comparing->Check2->click();  // Publication 360: Sa Scale 1.3
    typeInto(comparing->xbeta, "1.25");
    typeInto(comparing->tstart, "0.2");
    typeInto(comparing->tend, "2.5");
    clickButton(comparing, "Command1");
    ASSERT_TRUE(comparing->scaleFactor().has_value());
    program.prompts.texts.push_back(program.file("compare.txt"));
    clickButton(comparing, "Command3");
    ASSERT_TRUE(program.prompts.texts.empty());
}

void saveProject(Program& program, const QString& path) {
    program.prompts.texts.push_back(path);
    child<QAction>(program.main.get(), "menu_saveproject")->trigger();
}

void openProject(Program& program, const QString& path) {
    program.prompts.texts.push_back(path);
    child<QAction>(program.main.get(), "menu_openproject")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(program.prompts.texts.empty()) << "unused answers: " << program.prompts.texts.size();
    program.prompts.texts.clear();
}

QStringList shown(const Program& program) {
    QStringList out;
    for (const PromptCall& call : program.prompts.messages()) out << call.title + "|" + call.text;
    return out;
}

TEST(ProjectWindows, ASavedRunReopensStepByStepWithTheSameBoxesAndExports) {
    Program first;
    ASSERT_NO_FATAL_FAILURE(runOnSamples(first));
    const QStringList boxes = boxesOf(*first.main);
    ASSERT_TRUE(
        boxes.contains("comparing.xzarib=" + qtext(shortestText(*windowsOf(*first.main).comparing->scaleFactor()))));
    first.prompts.clearCalls();

    // Saved beside the records: a name without the extension gets it, and "Done" follows the write.
    saveProject(first, first.file("run"));
    EXPECT_EQ(shown(first), QStringList{"Information|Done"});
    ASSERT_TRUE(QFile::exists(first.file("run.quelvar")));
    const ProjectFile saved = readProjectFile(first.file("run.quelvar").toStdString());
    ASSERT_EQ(saved.earthquakes.size(), 2u);
    EXPECT_EQ(saved.earthquakes[0].x.path, "records/quake1_x.txt");
    EXPECT_EQ(saved.earthquakes[0].lastLine, "3000");
    EXPECT_EQ(saved.earthquakes[0].maxValue, "0.4");
    EXPECT_EQ(saved.design.soil, Soil::III);
    EXPECT_EQ(saved.response.quantity, SpectrumQuantity::Displacement);
    EXPECT_EQ(saved.comparison.rule, CombinationRule::StrongerComponent);
    EXPECT_EQ(saved.scaleFactor, windowsOf(*first.main).comparing->scaleFactor());

    // A new session opens it: every window holds the same boxes, and the comparison exports the
    // same table.
    Program second;
    second.state.startDir = first.folder.path().toStdString();
    openProject(second, first.file("run.quelvar"));
    EXPECT_EQ(shown(second), QStringList{});
    EXPECT_EQ(boxesOf(*second.main), boxes);
    const RunWindows reopened = windowsOf(*second.main);
    ASSERT_NE(reopened.comparing, nullptr);
    second.prompts.texts.push_back(second.file("compare.txt"));
    clickButton(reopened.comparing, "Command3");
    EXPECT_EQ(readFile(second.file("compare.txt")), readFile(first.file("compare.txt")));
    EXPECT_EQ(second.state.designSa, first.state.designSa);
    EXPECT_EQ(second.state.accX2(), first.state.accX2());

    // The run without windows on the same project writes what the windows wrote.
    NullProgress progress;
    const ScalingRunResult batch = runScaling(saved, progress);
    EXPECT_EQ(QByteArray::fromStdString(batch.responseExport), readFile(first.file("response.txt")));
    EXPECT_EQ(QByteArray::fromStdString(batch.comparisonExport), readFile(first.file("compare.txt")));

    // Opened over a run that is open, the project replaces it; saved again, it is the same project.
    openProject(first, first.file("run.quelvar"));
    EXPECT_EQ(boxesOf(*first.main), boxes);
    saveProject(first, first.file("again.quelvar"));
    EXPECT_EQ(readProjectFile(first.file("again.quelvar").toStdString()).earthquakes, saved.earthquakes);
}

// Counts the computations that report to it: each ends once.
class CountingProgress final : public ProgressSink {
public:
    int runs = 0;
    void begin(int) override {}
    void advance() override {}
    void end(int) override { ++runs; }
};

// Counts how often a window's progress panel is shown: a window shows it whenever it computes.
class PanelShows final : public QObject {
public:
    PanelShows() { qApp->installEventFilter(this); }
    ~PanelShows() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->objectName() == QStringLiteral("progressPanel")) ++count;
        return false;
    }
};

TEST(ProjectWindows, TheOpenedWindowsShowWhatTheWorkflowComputedOnce) {
    Program first;
    PanelShows shows;
    ASSERT_NO_FATAL_FAILURE(runOnSamples(first));
    EXPECT_GT(shows.count, 0);  // the windows' own calculations show their panels
    saveProject(first, first.file("run.quelvar"));
    const ProjectFile saved = readProjectFile(first.file("run.quelvar").toStdString());

    Program second;
    second.state.startDir = first.folder.path().toStdString();
    shows.count = 0;
    CountingProgress progress;
    ASSERT_TRUE(ProjectOpening(*second.main, second.main->prompts(), progress).run(saved));
    QApplication::processEvents();
    // The workflow computed the response spectra once and the scaling's two passes; no window
    // computed, and nothing was asked.
    EXPECT_EQ(progress.runs, 3);
    EXPECT_EQ(shows.count, 0);
    EXPECT_TRUE(second.prompts.calls.empty());

    // The windows show the workflow's results: the factor, the range's lowest ratio, the average
    // drawn, the spectra in the state, as the run without windows finds them.
    NullProgress none;
    const ScalingRunResult batch = runScaling(saved, none);
    const RunWindows opened = windowsOf(*second.main);
    ASSERT_NE(opened.comparing, nullptr);
    EXPECT_EQ(opened.comparing->scaleFactor(), batch.scaleFactor);
    EXPECT_EQ(opened.comparing->xzarib->text(), qtext(shortestText(batch.scaleFactor)));
    EXPECT_EQ(opened.comparing->lblLowestRatio->text(), qtext(batch.lowestRatio));
    EXPECT_EQ(opened.comparing->search().largestRatio, batch.largestRatio);
    EXPECT_EQ(opened.comparing->plot->series(), opened.comparing->spectra().combinedAvg);
    EXPECT_EQ(second.state.respY2(), batch.state.respY2());
    EXPECT_EQ(second.state.accX1(), batch.state.accX1());

    // Each diagram is the one the windows drew when they computed it themselves.
    const RunWindows computed = windowsOf(*first.main);
    EXPECT_EQ(opened.records->plot->series(), computed.records->plot->series());
    EXPECT_EQ(opened.standard->plot->series(), computed.standard->plot->series());
    EXPECT_EQ(opened.response->plot->series(), computed.response->plot->series());
    EXPECT_EQ(opened.comparing->plot->series(), computed.comparing->plot->series());
    EXPECT_FALSE(opened.response->plot->series().empty());

    // Saved again beside the first, it is the same file byte for byte.
    saveProject(second, first.file("again.quelvar"));
    EXPECT_EQ(readFile(first.file("again.quelvar")), readFile(first.file("run.quelvar")));
}

TEST(ProjectWindows, AStepTheWorkflowCannotTakeIsTakenInItsWindowAfterTheStepsBeforeIt) {
    Program first;
    ASSERT_NO_FATAL_FAILURE(runOnSamples(first));
    saveProject(first, first.file("run.quelvar"));
    const QStringList boxes = boxesOf(*first.main);
    // The second earthquake's last line lies beyond its records.
    QByteArray text = readFile(first.file("run.quelvar"));
    ASSERT_EQ(text.count("\"lastLine\": 4000"), 1);
    text.replace("\"lastLine\": 4000", "\"lastLine\": 9000");
    writeFile(first.file("beyond2.quelvar"), text);

    Program second;
    second.state.startDir = first.folder.path().toStdString();
    CountingProgress progress;
    PanelShows shows;
    EXPECT_FALSE(ProjectOpening(*second.main, second.main->prompts(), progress)
                     .run(readProjectFile(first.file("beyond2.quelvar").toStdString())));
    // The first earthquake stands as the workflow took it; "Show Diagram" of the second is the
    // window's, with its message, and the opening stops there.
    const QStringList errors = second.errors();
    ASSERT_EQ(errors.size(), 2) << errors.join("\n").toStdString();
    EXPECT_TRUE(errors[1].startsWith("Error|Opening the project stopped at earthquake 2, \"Show Diagram\" of \"Input "
                                     "file parameters\": the window refused it"))
        << errors[1].toStdString();
    RecordInputWindow* records = second.main->recordWindow();
    ASSERT_NE(records, nullptr);
    EXPECT_EQ(boxesOf(*second.main).first(), boxes.first());  // earthquake 1 as it was taken
    EXPECT_EQ(second.state.accX1(), first.state.auxX1());     // its series as built, before the scaling
    EXPECT_EQ(records->xeline->text(), "9000");
    EXPECT_NE(records->table(2, Component::Y), nullptr);
    EXPECT_EQ(records->standardWindow(), nullptr);
    EXPECT_EQ(progress.runs, 0);
    EXPECT_EQ(shows.count, 0);
}

// One component of a BHRC V1 file of `points` samples of a decaying sine, ten to a line in
// columns of 13 characters.
QByteArray bhrcComponent(const char* letter, int points, double amplitude, double period) {
    QByteArray text =
        QByteArray("* VOL1DS FILE:  5522/01\r\nInst Type = SSA-2\r\nOrigin Time : 2012/08/11   12:23:16\r\n\r\n") +
        letter + "\r\n\r\nCOMP " + letter + "\r\n" +
        "Ajab Shir                 Station   37.485 N 45.891 E   Altitude 1333m\r\n"
        "INSTR PERIOD =  .019 SEC   DAMPING =  .640\r\n"
        "NO. OF POINTS =      " +
        QByteArray::number(points) +
        "      DURATION =  1.000\r\n"
        "UNITS ARE SECONDS AND G/10\r\n\r\n"
        "    0    0    0    0    0    0    0    0    0    0    0    0    0    0\r\n"
        "  .193424E-01  .640000E+00  .499200E+02  .000000E+00  .100000E+00  .00\r\n";
    for (int i = 0; i < points; ++i) {
        const double t = 0.005 * (i + 1);
        text += QByteArray::number(amplitude * std::sin(2 * M_PI * t / period) * std::exp(-t), 'E', 5)
                    .rightJustified(13, ' ');
        if ((i + 1) % 10 == 0 || i + 1 == points) text += "\r\n";
    }
    return text + "/&\r\n";
}

TEST(ProjectWindows, AComponentOfAFileOfSeveralAndASpectrumFileAreTakenAgainWithoutAsking) {
    Program first;
    first.state.startDir = first.folder.path().toStdString();
    writeFile(first.file("5522-1.V1"), bhrcComponent("L", 200, 1.5, 0.3) + bhrcComponent("V", 200, 0.5, 0.2) +
                                           bhrcComponent("T", 200, 2.0, 0.45));
    QByteArray design;
    for (int k = 1; k <= 20; ++k) design += QByteArray::number(0.2 + 0.01 * k) + "\r\n";
    writeFile(first.file("design.txt"), design);

    // X is the third component, Y the first.
    first.openAdd({"1", "1", first.file("5522-1.V1"), "3"});
    first.openAdd({first.file("5522-1.V1"), "1"});
    RecordInputWindow* records = first.main->recordWindow();
    ASSERT_NE(records, nullptr);
    clickButton(records, "Command2");
    clickButton(records, "xnext");
    StandardWindow* standard = records->standardWindow();
    ASSERT_NE(standard, nullptr);
    typeInto(standard->tend, "1");
    typeInto(standard->xstep, "0.05");
    standard->Check1->click();
    first.prompts.texts.push_back(first.file("design.txt"));
    clickButton(standard, "Command3");
    clickButton(standard, "Command1");
    clickButton(standard, "xnext");
    ResponseSpectrumWindow* response = standard->responseWindow();
    ASSERT_NE(response, nullptr);
    clickButton(response, "Command1");
    clickButton(response, "Command4");
    SpecComparingWindow* comparing = response->comparisonWindow();
    ASSERT_NE(comparing, nullptr);
    clickButton(comparing, "Command1");
    first.prompts.texts.push_back(first.file("compare.txt"));
    clickButton(comparing, "Command3");
    ASSERT_TRUE(first.prompts.texts.empty());
    EXPECT_EQ(shown(first), QStringList{"Information|Done"});
    const QStringList boxes = boxesOf(*first.main);
    saveProject(first, first.file("bhrc.quelvar"));

    const ProjectFile saved = readProjectFile(first.file("bhrc.quelvar").toStdString());
    ASSERT_EQ(saved.earthquakes.size(), 1u);
    EXPECT_EQ(saved.earthquakes[0].x.component, 3);
    EXPECT_EQ(saved.earthquakes[0].y.component, 1);
    ASSERT_TRUE(saved.design.file.has_value());
    EXPECT_EQ(saved.design.file->path, "design.txt");

    Program second;
    openProject(second, first.file("bhrc.quelvar"));
    // The questions of the count, the first line, the components and the files were answered by
    // the project: the user saw the dialog of the project file alone.
    ASSERT_EQ(second.prompts.calls.size(), 1u) << second.prompts.lastMessage().toStdString();
    EXPECT_EQ(second.prompts.calls[0].kind, PromptCall::Kind::OpenFile);
    EXPECT_EQ(boxesOf(*second.main), boxes);
    const RunWindows reopened = windowsOf(*second.main);
    ASSERT_NE(reopened.comparing, nullptr);
    EXPECT_EQ(reopened.records->sourceFile(1, Component::X)->component, 3);
    second.prompts.texts.push_back(second.file("compare.txt"));
    clickButton(reopened.comparing, "Command3");
    EXPECT_EQ(readFile(second.file("compare.txt")), readFile(first.file("compare.txt")));

    // Without its component the question of the X record has no answer: it does not reach the
    // user halfway through, and the opening stops there.
    QByteArray text = readFile(first.file("bhrc.quelvar"));
    const qsizetype component = text.indexOf("\"component\": 3");
    ASSERT_GE(component, 0);
    text.replace(component, qsizetype(std::strlen("\"component\": 3")), "\"note\": 3");
    writeFile(first.file("nocomponent.quelvar"), text);
    Program third;
    openProject(third, first.file("nocomponent.quelvar"));
    const QStringList errors = third.errors();
    ASSERT_EQ(errors.size(), 1) << errors.join("\n").toStdString();
    EXPECT_TRUE(
        errors[0].startsWith("Error|Opening the project stopped at earthquake 1, \"Open/Add Record\" of the X "
                             "record: it asked \"The BHRC file"))
        << errors[0].toStdString();
    ASSERT_NE(third.main->recordWindow(), nullptr);
    EXPECT_EQ(third.main->recordWindow()->table(1, Component::X), nullptr);
}

TEST(ProjectWindows, AMovedOrChangedRecordFileIsNamedAndNothingIsLoaded) {
    Program program;
    ASSERT_NO_FATAL_FAILURE(runOnSamples(program));
    saveProject(program, program.file("run.quelvar"));
    const QStringList boxes = boxesOf(*program.main);

    struct Case {
        const char* what;
        std::function<void()> change;
        QString named;
    };
    const QString moved = program.file("records/quake2_y.txt");
    const QString changed = program.file("records/quake1_x.txt");
    const Case cases[] = {
        {"moved", [&] { ASSERT_TRUE(QFile::rename(moved, moved + ".old")); }, moved},
        {"changed",
         [&] {
             QFile file(changed);
             ASSERT_TRUE(file.open(QIODevice::Append));
             file.write("0.1\r\n");
         },
         changed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        program.prompts.clearCalls();
        openProject(program, program.file("run.quelvar"));
        const QStringList messages = shown(program);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith("Error|")) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(c.named)) << messages[0].toStdString();
        // The run that was open stays as it was.
        EXPECT_EQ(boxesOf(*program.main), boxes);
    }

    // Saved now, the project would claim the changed file for the data the windows hold.
    program.prompts.clearCalls();
    saveProject(program, program.file("late.quelvar"));
    ASSERT_EQ(program.errors().size(), 1);
    EXPECT_TRUE(program.prompts.lastMessage().contains(changed + "\" has changed or gone since it was read"))
        << program.prompts.lastMessage().toStdString();
    EXPECT_FALSE(QFile::exists(program.file("late.quelvar")));

    // In a new session nothing is loaded either.
    Program fresh;
    openProject(fresh, program.file("run.quelvar"));
    EXPECT_EQ(fresh.main->recordWindow(), nullptr);
    EXPECT_EQ(fresh.state.quakeCount, 0);
    EXPECT_TRUE(fresh.main->mdiArea()->subWindowList().isEmpty());
}

TEST(ProjectWindows, AProjectOfASuiteAloneOpensInRecordSuiteAndTheRunThatIsOpenStays) {
    Program program;
    ASSERT_NO_FATAL_FAILURE(runOnSamples(program));
    const QStringList boxes = boxesOf(*program.main);
    ProjectFile project;
    project.folder = program.folder.path().toStdString();
    project.suite.emplace();
    writeProjectFile(program.file("suite.quelvar").toStdString(), project);
    program.prompts.clearCalls();
    openProject(program, program.file("suite.quelvar"));
    EXPECT_TRUE(shown(program).isEmpty()) << shown(program).join('\n').toStdString();
    ASSERT_NE(program.main->recordSuiteWindow(), nullptr);
    EXPECT_TRUE(program.main->recordSuiteWindow()->pairs().empty());
    EXPECT_EQ(boxesOf(*program.main), boxes);
}

TEST(ProjectWindows, CancelChangesNothingAndAnIncompleteRunSaysWhatIsMissing) {
    Program program;
    // Nothing loaded: said before any file is asked for.
    child<QAction>(program.main.get(), "menu_saveproject")->trigger();
    ASSERT_EQ(program.prompts.calls.size(), 1u);
    EXPECT_EQ(program.prompts.calls[0].kind, PromptCall::Kind::Message);
    EXPECT_TRUE(program.prompts.lastMessage().contains("no record set is loaded"));

    ASSERT_NO_FATAL_FAILURE(runOnSamples(program));
    const QStringList boxes = boxesOf(*program.main);
    const QStringList before = QDir(program.folder.path()).entryList(QDir::Files);
    program.prompts.clearCalls();
    for (const char* item : {"menu_saveproject", "menu_openproject"}) {
        program.prompts.texts.push_back(ScriptedPrompts::cancel);
        child<QAction>(program.main.get(), item)->trigger();
    }
    EXPECT_EQ(program.prompts.messages().size(), 0u);
    EXPECT_EQ(QDir(program.folder.path()).entryList(QDir::Files), before);
    EXPECT_EQ(boxesOf(*program.main), boxes);

    // The run stopped at "Standard": the missing window is named.
    Program partial;
    QDir(partial.folder.path()).mkdir("records");
    for (const QString& name : {sampleRecords[0], sampleRecords[1]})
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUELVAR_EXAMPLES "/records/") + name, partial.file("records/" + name)));
    partial.openAdd({"1", "1", partial.file("records/quake1_x.txt")});
    partial.openAdd({partial.file("records/quake1_y.txt")});
    clickButton(partial.main->recordWindow(), "Command2");
    clickButton(partial.main->recordWindow(), "xnext");
    partial.prompts.clearCalls();
    child<QAction>(partial.main.get(), "menu_saveproject")->trigger();
    EXPECT_EQ(partial.errors().size(), 1);
    EXPECT_TRUE(partial.prompts.lastMessage().contains("\"Response spectrum\" window is not open"))
        << partial.prompts.lastMessage().toStdString();
}

TEST(ProjectWindows, ABadFieldShowsTheReadersMessageAndAStepThatFailsStopsThere) {
    Program program;
    ASSERT_NO_FATAL_FAILURE(runOnSamples(program));
    saveProject(program, program.file("run.quelvar"));
    const QByteArray text = readFile(program.file("run.quelvar"));

    // Damping of 1: refused with the reader's message, which names the field.
    QByteArray bad = text;
    bad.replace("\"damping\": 0.07", "\"damping\": 1");
    ASSERT_NE(bad, text);
    writeFile(program.file("bad.quelvar"), bad);
    std::string expected;
    try {
        readProjectFile(program.file("bad.quelvar").toStdString());
    } catch (const std::exception& e) {
        expected = e.what();
    }
    ASSERT_FALSE(expected.empty());
    EXPECT_NE(expected.find("damping"), std::string::npos) << expected;
    Program fresh;
    openProject(fresh, program.file("bad.quelvar"));
    EXPECT_EQ(fresh.errors(), QStringList{"Error|" + QString::fromStdString(expected)});
    EXPECT_EQ(fresh.main->recordWindow(), nullptr);

    // A last line beyond the record passes the reader, but "Show Diagram" refuses it: the opening
    // stops there with the window's message and its own, the records loaded as that step left them.
    QByteArray beyond = text;
    beyond.replace("\"lastLine\": 3000", "\"lastLine\": 9000");
    ASSERT_NE(beyond, text);
    writeFile(program.file("beyond.quelvar"), beyond);
    Program stopped;
    openProject(stopped, program.file("beyond.quelvar"));
    const QStringList errors = stopped.errors();
    ASSERT_EQ(errors.size(), 2) << errors.join("\n").toStdString();
    EXPECT_TRUE(errors[1].contains("earthquake 1, \"Show Diagram\" of \"Input file parameters\""))
        << errors[1].toStdString();
    RecordInputWindow* records = stopped.main->recordWindow();
    ASSERT_NE(records, nullptr);
    EXPECT_NE(records->table(1, Component::Y), nullptr);
    EXPECT_EQ(records->xeline->text(), "9000");
    EXPECT_EQ(records->standardWindow(), nullptr);

    // A factor that "Calculate" does not find again is opened, and the difference said.
    const ProjectFile saved = readProjectFile(program.file("run.quelvar").toStdString());
    ASSERT_TRUE(saved.scaleFactor.has_value());
    const QByteArray savedFactor = "\"scaleFactor\": " + QByteArray::fromStdString(shortestText(*saved.scaleFactor));
    QByteArray other = text;
    other.replace(savedFactor, "\"scaleFactor\": 1.01");
    ASSERT_NE(other, text);
    writeFile(program.file("other.quelvar"), other);
    Program differs;
    openProject(differs, program.file("other.quelvar"));
    EXPECT_EQ(shown(differs), QStringList{"Information|The scale factor is " + qtext(shortestText(*saved.scaleFactor)) +
                                          " now; the project was saved with 1.01. The settings of \"Spec-Comparing\" "
                                          "may have changed after its last \"Calculate\" before saving, or the "
                                          "project was saved when the factor was the largest ratio rounded to two "
                                          "decimals (it is now the smallest two decimals not below that ratio)."});
    ASSERT_NE(windowsOf(*differs.main).comparing, nullptr);
    EXPECT_EQ(windowsOf(*differs.main).comparing->scaleFactor(), saved.scaleFactor);
}

TEST(ProjectWindows, FieldsThisVersionDoesNotKnowAreSavedAgain) {
    Program program;
    ASSERT_NO_FATAL_FAILURE(runOnSamples(program));
    saveProject(program, program.file("run.quelvar"));
    QByteArray text = readFile(program.file("run.quelvar"));
    const qsizetype brace = text.indexOf('{');
    ASSERT_GE(brace, 0);
    text.insert(brace + 1, "\"reviewer\": \"checked by N.N.\",");
    writeFile(program.file("noted.quelvar"), text);

    openProject(program, program.file("noted.quelvar"));
    saveProject(program, program.file("resaved.quelvar"));
    EXPECT_TRUE(readFile(program.file("resaved.quelvar")).contains("\"reviewer\": \"checked by N.N.\""));
}

// "Report…" of "Spec-Comparing" and `quelvar scale --report` of the saved project write the same text.
TEST(ProjectWindows, TheComparisonsReportHoldsTheTextOfTheCommandLinesReport) {
    Program program;
    ASSERT_NO_FATAL_FAILURE(runOnSamples(program));
    SpecComparingWindow* comparing = windowsOf(*program.main).comparing;
    ASSERT_NE(comparing, nullptr);
    saveProject(program, program.file("run.quelvar"));
    program.prompts.clearCalls();

    program.prompts.texts.push_back(program.file("window.pdf"));
    program.prompts.answers.push_back(Answer::No);  // no print preview
    clickButton(comparing, "cmdReport");
    EXPECT_TRUE(program.prompts.texts.empty());
    EXPECT_TRUE(program.prompts.answers.empty());
    ASSERT_TRUE(QFile::exists(program.file("window.pdf"))) << shown(program).join("\n").toStdString();

    std::ostringstream out, err;
    const std::string project = program.file("run.quelvar").toStdString();
    ASSERT_EQ(runScaleCommand({project, "--report", program.file("cli.pdf").toStdString()}, out, err, writeScalingReport), 0)
        << err.str();
    const auto text = [](const QString& pdf) { return runPoppler(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}); };
    const QString windowText = text(program.file("window.pdf"));
    EXPECT_TRUE(windowText.contains(QStringLiteral("Scale factor: ") + qtext(shortestText(*comparing->scaleFactor()))));
    EXPECT_TRUE(windowText.contains(QStringLiteral("run.quelvar")));
    EXPECT_EQ(windowText, text(program.file("cli.pdf")));
}

TEST(ProjectWindows, AComparisonReportAfterAFailedCalculationIsRefusedWithAMessage) {
    Program program;
    ASSERT_NO_FATAL_FAILURE(runOnSamples(program));
    SpecComparingWindow* comparing = windowsOf(*program.main).comparing;
    ASSERT_NE(comparing, nullptr);
    // The earlier factor stays on show, but it is not the boxes' result: no report of it.
    typeInto(comparing->xbeta, "abc");
    clickButton(comparing, "Command1");
    ASSERT_FALSE(shown(program).isEmpty());
    program.prompts.clearCalls();
    program.prompts.texts.push_back(program.file("report.pdf"));
    clickButton(comparing, "cmdReport");
    EXPECT_EQ(shown(program), QStringList{"Error|There is no scaling to report: the latest \"Calculate\" did not succeed"});
    EXPECT_FALSE(QFile::exists(program.file("report.pdf")));
    program.prompts.texts.clear();
}

}  // namespace
}  // namespace quelvar::test
