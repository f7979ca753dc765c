// Mouse moves go through the window system layer, so that a move without a button reaches the
// plot surface as it does on a desktop.
#define QTEST_QPA_MOUSE_HANDLING

#include "spectra/StandardWindow.h"

#include "spectra/ResponseSpectrumWindow.h"  // responseWindow() gives this window

#include "plot/PlotView.h"
#include "records/RecordInputWindow.h"
#include "support/DiagramMenuSupport.h"
#include "support/WindowTestSupport.h"
#include "text/Numbers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <vector>

namespace quelvar::test {
namespace {

using Kind = PromptCall::Kind;

// The program with a design spectrum window shown in its document area.
struct StandardRoad : Program {
    StandardRoad() {
        window = new StandardWindow(state, prompts, *main);
        main->showchild(window);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    }

    QLineEdit* box(const char* name) const { return child<QLineEdit>(window.data(), name); }
    QRadioButton* option(const char* name) const { return child<QRadioButton>(window.data(), name); }
    bool enabled(const char* name) const { return child<QWidget>(window.data(), name)->isEnabled(); }
    void click(const char* name) { clickButton(window.data(), name); }
    // Clicks an option button on its indicator, as a user does.
    void choose(const char* name) {
        QRadioButton* o = option(name);
        QTest::mouseClick(o, Qt::LeftButton, {}, QPoint(8, o->height() / 2));
        EXPECT_TRUE(o->isChecked()) << name;
    }
    QMdiSubWindow* frame() const { return qobject_cast<QMdiSubWindow*>(window->parentWidget()); }

    QPointer<StandardWindow> window;
};

TEST(StandardWindow, ShowsItsControlsWithTheirCaptionsAndDefaults) {
    StandardRoad road;
    StandardWindow* w = road.window;
    EXPECT_EQ(w->windowTitle(), "Standard");
    EXPECT_EQ(w->size(), QSize(708, 408));  // 10620 x 6120 twips
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    ASSERT_NE(road.frame(), nullptr);
    EXPECT_FALSE(road.frame()->windowFlags() & Qt::WindowMaximizeButtonHint);

    EXPECT_EQ(child<QGroupBox>(w, "Frame1")->title(), "Input");
    EXPECT_EQ(child<QGroupBox>(w, "Frame2")->title(), "Soil");
    EXPECT_EQ(child<QGroupBox>(w, "Frame3")->title(), "Hazard");
    const std::vector<std::pair<const char*, const char*>> soils = {
        {"Option1", "I"}, {"Option2", "II"}, {"Option3", "III"}, {"Option4", "IV"}};
    for (auto [name, caption] : soils) {
        EXPECT_EQ(road.option(name)->text(), caption);
        EXPECT_EQ(road.option(name)->parentWidget(), w->Frame2) << name;
    }
    // The hazard levels from top to bottom.
    const std::vector<std::pair<const char*, const char*>> hazards = {
        {"Option5", "Low"}, {"Option7", "Moderate"}, {"Option6", "High"}, {"Option8", "Very High"}};
    int above = -1;
    for (auto [name, caption] : hazards) {
        QRadioButton* o = road.option(name);
        EXPECT_EQ(o->text(), caption);
        EXPECT_EQ(o->parentWidget(), w->Frame3) << name;
        EXPECT_GT(o->y(), above) << name;
        above = o->y();
    }
    EXPECT_TRUE(w->Option1->isChecked());
    EXPECT_TRUE(w->Option5->isChecked());
    EXPECT_EQ(w->selectedSoil(), Soil::I);
    EXPECT_EQ(w->selectedHazard(), Hazard::Low);

    // Boxes, defaults and their labels.
    const std::vector<std::tuple<const char*, const char*, const char*>> boxes = {{"tstart", "0.01", "T (start) :"},
                                                                                  {"tend", "4", "T (end) :"},
                                                                                  {"xstep", "0.01", "Step :"},
                                                                                  {"Text1", "0.2", "Scale (A) :"}};
    for (auto [name, text, caption] : boxes) {
        QLineEdit* edit = road.box(name);
        EXPECT_EQ(edit->text(), text) << name;
        QLabel* buddy = nullptr;
        for (QLabel* label : w->findChildren<QLabel*>())
            if (label->buddy() == edit) buddy = label;
        ASSERT_NE(buddy, nullptr) << name;
        EXPECT_EQ(buddy->text(), caption);
    }
    EXPECT_EQ(child<QLabel>(w, "Label8")->text(), "Scale (A) :");
    EXPECT_EQ(w->tstartUnit->text(), "sec");
    EXPECT_EQ(w->tendUnit->text(), "sec");
    EXPECT_FALSE(road.enabled("tstart"));

    EXPECT_EQ(child<QCheckBox>(w, "Check1")->text(), "From File");
    EXPECT_FALSE(w->Check1->isChecked());
    const std::vector<std::tuple<const char*, const char*, bool>> buttons = {{"Command3", "Browse", false},
                                                                             {"Command1", "Show Diagram", true},
                                                                             {"Command2", "Back", true},
                                                                             {"xnext", "Next", false}};
    for (auto [name, caption, on] : buttons) {
        EXPECT_EQ(child<QPushButton>(w, name)->text(), caption);
        EXPECT_EQ(road.enabled(name), on) << name;
    }
    for (const char* name : {"Text2", "Text3", "Text4", "Text5", "Text6", "Text7"}) {
        EXPECT_FALSE(road.box(name)->isVisible()) << name;
        EXPECT_EQ(road.box(name)->text(), "") << name;
    }

    // The diagram in the spectrum layout, not drawn yet.
    EXPECT_EQ(w->plot->layout(), PlotLayout::Spectrum);
    EXPECT_EQ(child<QLabel>(w, "Label7"), w->plot->readoutLabel);
    EXPECT_EQ(child<QLabel>(w, "Label6")->text(), "X Axis Scale : 1X");
    EXPECT_TRUE(w->plot->series().empty());
    EXPECT_FALSE(w->diagramShown());
}

TEST(StandardWindow, HazardLevelsFillAAndTheStepIsTheStart) {
    StandardRoad road;
    const std::vector<std::pair<const char*, const char*>> levels = {
        {"Option7", "0.25"}, {"Option6", "0.3"}, {"Option8", "0.35"}, {"Option5", "0.2"}};
    for (auto [name, a] : levels) {
        typeInto(road.box("Text1"), "9");
        road.choose(name);
        EXPECT_EQ(road.box("Text1")->text(), a) << name;
    }
    // Choosing a soil leaves A as typed.
    typeInto(road.box("Text1"), "0.27");
    road.choose("Option3");
    EXPECT_EQ(road.box("Text1")->text(), "0.27");

    for (const char* step : {"0.02", "", "abc", "0.005"}) {
        typeInto(road.box("xstep"), step);
        EXPECT_EQ(road.box("tstart")->text(), step);
    }
}

TEST(StandardWindow, ShowDiagramBuildsTheSpectrumAndDrawsIt) {
    StandardRoad road;
    road.choose("Option4");
    road.choose("Option8");
    road.click("Command1");
    EXPECT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();
    EXPECT_EQ(road.state.specCount, 400);
    ASSERT_EQ(road.state.designSa.size(), 401u);
    EXPECT_DOUBLE_EQ(road.state.designSa[50], 0.9625);  // the plateau of soil IV, very high
    EXPECT_EQ(road.state.scaleA, 0.35);
    EXPECT_TRUE(road.enabled("xnext"));
    EXPECT_TRUE(road.enabled("Command1"));
    EXPECT_TRUE(road.window->diagramShown());

    PlotView* plot = road.window->plot;
    EXPECT_EQ(plot->series(), road.state.designSa);
    EXPECT_EQ(plot->step(), 0.01);
    QStringList labels;
    for (const AxisMark& mark : plot->xMarks())
        if (!mark.text.empty()) labels << QString::fromStdString(mark.text);
    EXPECT_EQ(labels, (QStringList{"0", "1", "2", "3", "4"}));
    EXPECT_FALSE(plot->yMarks().empty());

    // The readout: pixel 153 of 611 is x = 100.2, the 100th period.
    QTest::mouseMove(plot->picNemodar, QPoint(153, 40));
    EXPECT_EQ(plot->readoutText(), "T(Period): 1.00, B.A: 0.96  ");
    // A step box that is not a number leaves the readout as it was.
    typeInto(road.box("xstep"), "abc");
    QTest::mouseMove(plot->picNemodar, QPoint(300, 40));
    EXPECT_EQ(plot->readoutText(), "T(Period): 1.00, B.A: 0.96  ");
}

TEST(StandardWindow, TheOptionsChooseSoilAndHazard) {
    StandardRoad road;
    struct Case {
        const char* soilOption;
        const char* hazardOption;
        Soil soil;
        Hazard hazard;
    };
    const Case cases[] = {{"Option2", "Option7", Soil::II, Hazard::Moderate},
                          {"Option3", "Option6", Soil::III, Hazard::High},
                          {"Option4", "Option5", Soil::IV, Hazard::Low},
                          {"Option1", "Option8", Soil::I, Hazard::VeryHigh}};
    for (const Case& c : cases) {
        road.choose(c.soilOption);
        road.choose(c.hazardOption);
        typeInto(road.box("tend"), "5");  // beyond 4 s, where N differs most between the levels
        road.click("Command1");
        ProjectState expected;
        computeDesignSpectrum(expected, c.soil, c.hazard, defaultScaleA(c.hazard), 0.01, 5, 0.01);
        EXPECT_EQ(road.state.designSa, expected.designSa) << c.soilOption << " " << c.hazardOption;
        EXPECT_EQ(road.state.scaleA, expected.scaleA);
    }
}

TEST(StandardWindow, FromFileSwitchesTheInputs) {
    StandardRoad road;
    road.click("Command1");
    ASSERT_TRUE(road.enabled("xnext"));

    QTest::mouseClick(road.window->Check1, Qt::LeftButton);
    EXPECT_TRUE(road.window->Check1->isChecked());
    EXPECT_TRUE(road.enabled("Command3"));
    for (const char* name : {"Text1", "Frame2", "Frame3", "Command1", "xnext"})
        EXPECT_FALSE(road.enabled(name)) << name;
    EXPECT_TRUE(road.enabled("tend"));
    EXPECT_TRUE(road.enabled("xstep"));

    QTest::mouseClick(road.window->Check1, Qt::LeftButton);
    EXPECT_FALSE(road.enabled("Command3"));
    for (const char* name : {"Text1", "Frame2", "Frame3", "Command1"}) EXPECT_TRUE(road.enabled(name)) << name;
    EXPECT_FALSE(road.enabled("xnext"));
    EXPECT_FALSE(road.window->fromFile());
}

TEST(StandardWindow, BrowseReadsTheSpectrumFromAFile) {
    StandardRoad road;
    const QString path = road.file("design.txt");
    writeFile(path, "0.23\r\n0.3\r\n0.35\r\n0.4\r\n0.45\r\n0.5\r\n0.5\r\n0.5 g\r\n0.48\r\n0.46\r\n");
    QTest::mouseClick(road.window->Check1, Qt::LeftButton);

    // Cancelled twice (an empty answer, then the preset name unchanged) before any spectrum exists.
    road.prompts.texts = {"", "*.txt"};
    road.click("Command3");
    road.click("Command3");
    ASSERT_EQ(road.prompts.calls.size(), 2u);
    for (const PromptCall& call : road.prompts.calls) {
        EXPECT_EQ(call.kind, Kind::OpenFile);
        EXPECT_EQ(call.text, "*.txt");
        EXPECT_EQ(call.filter, "*.txt");
    }
    EXPECT_TRUE(road.state.designSa.empty());
    EXPECT_EQ(road.state.recordPath, "");
    EXPECT_TRUE(road.window->plot->series().empty());
    EXPECT_FALSE(road.enabled("Command1"));
    EXPECT_FALSE(road.window->fromFile());

    road.prompts.texts = {path};
    road.click("Command3");
    EXPECT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();
    EXPECT_EQ(road.state.recordPath, path.toStdString());
    ASSERT_EQ(road.state.specCount, 400);
    ASSERT_EQ(road.state.designSa.size(), 401u);
    EXPECT_EQ(road.state.designSa[1], 0.23);
    EXPECT_EQ(road.state.designSa[8], 0.5);
    EXPECT_EQ(road.state.designSa[10], 0.46);
    EXPECT_EQ(road.state.designSa[11], 0);
    EXPECT_EQ(road.state.designSa[400], 0);
    EXPECT_TRUE(road.window->fromFile());
    EXPECT_TRUE(road.enabled("Command1"));
    EXPECT_FALSE(road.enabled("xnext"));
    EXPECT_EQ(road.window->plot->series(), road.state.designSa);  // drawn at once

    // Show Diagram takes A from its box and draws the file's spectrum, not a computed one.
    const std::vector<double> read = road.state.designSa;
    road.click("Command1");
    EXPECT_EQ(road.state.designSa, read);
    EXPECT_EQ(road.state.scaleA, 0.2);
    EXPECT_TRUE(road.enabled("xnext"));

    // A grid changed after the file was read does not fit the file's spectrum.
    typeInto(road.box("xstep"), "0.02");
    road.click("Command1");
    ASSERT_EQ(road.errors().size(), 1u);
    EXPECT_TRUE(road.errors()[0].startsWith("Error|T (end) or Step has changed")) << road.errors()[0].toStdString();
    EXPECT_EQ(road.state.designSa, read);
}

TEST(StandardWindow, BrowseRefusesAnUnusableTEndBeforeAskingForTheFile) {
    StandardRoad road;
    QTest::mouseClick(road.window->Check1, Qt::LeftButton);
    for (const char* tEnd : {"0", "-4", "abc"}) {
        road.prompts.clearCalls();
        typeInto(road.box("tend"), tEnd);
        road.click("Command3");
        ASSERT_EQ(road.prompts.calls.size(), 1u) << "no file dialog for " << tEnd;
        EXPECT_EQ(road.errors(), QStringList{"Error|\"T (end)\" must be a period greater than 0 (in seconds); no "
                                             "spectrum file is read."});
        EXPECT_TRUE(road.state.designSa.empty());
        EXPECT_FALSE(road.window->fromFile());
        EXPECT_EQ(road.box("tend")->text(), tEnd);
    }
}

TEST(StandardWindow, BrowseRefusesAFileItCannotRead) {
    StandardRoad road;
    road.click("Command1");  // a computed spectrum first
    const std::vector<double> computed = road.state.designSa;
    QTest::mouseClick(road.window->Check1, Qt::LeftButton);
    road.prompts.texts = {road.file("missing.txt")};
    road.click("Command3");
    const QStringList shown = road.errors();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].startsWith("Error|Cannot open")) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains("missing.txt"));
    EXPECT_EQ(road.state.designSa, computed);
    EXPECT_EQ(road.state.specCount, 400);
    EXPECT_FALSE(road.window->fromFile());
    EXPECT_FALSE(road.enabled("Command1"));
    EXPECT_EQ(road.state.recordPath, "") << "a file that was not read is not the one in use";

    // A file read afterwards is.
    writeFile(road.file("design.txt"), "0.23\r\n0.3\r\n");
    road.prompts.texts = {road.file("design.txt")};
    road.click("Command3");
    EXPECT_EQ(road.state.recordPath, road.file("design.txt").toStdString());
    writeFile(road.file("binary.txt"), QByteArray("0.2\r\n\0\r\n", 7));
    road.prompts.texts = {road.file("binary.txt")};
    road.prompts.clearCalls();
    road.click("Command3");
    ASSERT_EQ(road.errors().size(), 1u);
    EXPECT_EQ(road.state.recordPath, road.file("design.txt").toStdString());
}

TEST(StandardWindow, ScaleAIsCheckedOnlyWhereItBuildsTheSpectrum) {
    // From File takes the spectrum from the file with "Scale (A)" disabled: whatever the box holds
    // does not stop it, and A is its leading number, as the y labels read it.
    for (const char* scale : {"", "abc", "0", "-0.3"}) {
        SCOPED_TRACE(scale);
        StandardRoad road;
        writeFile(road.file("design.txt"), "0.23\r\n0.3\r\n0.35\r\n");
        typeInto(road.box("Text1"), scale);
        QTest::mouseClick(road.window->Check1, Qt::LeftButton);
        road.prompts.texts = {road.file("design.txt")};
        road.click("Command3");
        road.click("Command1");
        EXPECT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();
        EXPECT_TRUE(road.enabled("xnext"));
        EXPECT_EQ(road.state.designSa[3], 0.35);
        EXPECT_EQ(road.state.scaleA, leadingNumber(scale));
        road.click("xnext");
        EXPECT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();
        EXPECT_NE(road.window->responseWindow(), nullptr);
        EXPECT_DOUBLE_EQ(road.state.specStep, 0.01);

        // Computed, the spectrum needs A.
        StandardRoad computed;
        typeInto(computed.box("Text1"), scale);
        computed.click("Command1");
        ASSERT_EQ(computed.errors().size(), 1u);
        EXPECT_TRUE(computed.errors()[0].startsWith("Error|\"Scale (A)\" must be a number greater than 0"));
        EXPECT_FALSE(computed.enabled("xnext"));
    }
}

TEST(StandardWindow, NextStoresTheGridAndHidesTheWindow) {
    StandardRoad road;
    const QStringList targets = {"0.35", "0.28", "0.3", "0.33", "0", "0"};
    QLineEdit* hidden[] = {road.window->peakTargets.Text2, road.window->peakTargets.Text3,
                           road.window->peakTargets.Text4, road.window->peakTargets.Text5,
                           road.window->peakTargets.Text6, road.window->peakTargets.Text7};
    for (int i = 0; i < 6; ++i) hidden[i]->setText(targets[i]);

    typeInto(road.box("xstep"), "0.02");
    typeInto(road.box("tend"), "3");
    road.click("Command1");
    EXPECT_EQ(road.state.specCount, 150);
    road.click("xnext");
    EXPECT_DOUBLE_EQ(road.state.specTStart, 0.02);
    EXPECT_DOUBLE_EQ(road.state.specTEnd, 3);
    EXPECT_DOUBLE_EQ(road.state.specStep, 0.02);
    ASSERT_FALSE(road.window.isNull());  // hidden, not closed
    EXPECT_FALSE(road.frame()->isVisible());
    for (int i = 0; i < 6; ++i) EXPECT_EQ(hidden[i]->text(), targets[i]);
    EXPECT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();
}

TEST(StandardWindow, NextBuildsTheSpectrumAgainForChangedInputs) {
    StandardRoad road;
    road.click("Command1");
    // The grid and the hazard changed after the diagram: "Next" stores a spectrum that fits them.
    typeInto(road.box("tend"), "2");
    road.choose("Option6");
    EXPECT_FALSE(road.window->diagramShown());
    road.click("xnext");
    EXPECT_EQ(road.state.specCount, 200);
    EXPECT_DOUBLE_EQ(road.state.specTEnd, 2);
    EXPECT_EQ(road.state.scaleA, 0.3);
    EXPECT_DOUBLE_EQ(road.state.designSa[20], 0.75);  // soil I plateau: 2.5 x 0.3
    EXPECT_EQ(road.window->plot->series(), road.state.designSa);
    EXPECT_FALSE(road.frame()->isVisible());
}

TEST(StandardWindow, ABadGridOrScaleIsRefusedAndChangesNothing) {
    StandardRoad road;
    road.click("Command1");
    const ProjectState before = road.state;

    struct Case {
        const char* tend;
        const char* step;
        const char* scale;
        const char* message;
    };
    const char* const tEndRefused = "\"T (end)\" must be a period greater than 0";
    const char* const scaleRefused = "\"Scale (A)\" must be a number greater than 0";
    const Case cases[] = {{"4", "0", "0.2", "greater than 0"},
                          {"4", "-0.01", "0.2", "greater than 0"},
                          {"4", "abc", "0.2", "greater than 0"},  // reads as 0
                          {"1000", "0.001", "0.2", "at most 100000 periods"},
                          {"-2", "0.01", "0.2", tEndRefused},
                          {"0", "0.01", "0.2", tEndRefused},
                          {"abc", "0.01", "0.2", tEndRefused},
                          {"4", "0.01", "0", scaleRefused},
                          {"4", "0.01", "-0.3", scaleRefused},
                          {"4", "0.01", "", scaleRefused},
                          {"4", "0.01", "A=0.3", scaleRefused}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tend) + " / " + c.step + " / " + c.scale);
        road.prompts.clearCalls();
        typeInto(road.box("tend"), c.tend);
        typeInto(road.box("xstep"), c.step);
        typeInto(road.box("Text1"), c.scale);
        road.click("Command1");
        const QStringList shown = road.errors();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(shown[0].startsWith("Error|")) << shown[0].toStdString();
        EXPECT_TRUE(shown[0].contains(c.message)) << shown[0].toStdString();
        EXPECT_EQ(road.state.designSa, before.designSa);
        EXPECT_EQ(road.state.specCount, before.specCount);
        EXPECT_EQ(road.state.scaleA, before.scaleA);
        EXPECT_TRUE(road.enabled("Command1"));
        // The boxes keep what was typed.
        EXPECT_EQ(road.box("tend")->text(), c.tend);
        EXPECT_EQ(road.box("Text1")->text(), c.scale);

        // "Next" builds first, is refused the same way and stores nothing.
        road.prompts.clearCalls();
        road.click("xnext");
        EXPECT_EQ(road.errors().size(), 1u);
        EXPECT_EQ(road.state.specStep, 0);
        EXPECT_EQ(road.state.specTEnd, 0);
        EXPECT_TRUE(road.frame()->isVisible());
    }
    EXPECT_EQ(road.window->plot->series(), before.designSa);
}

TEST(StandardWindow, BackClosesTheWindow) {
    StandardRoad road;
    road.click("Command2");
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(road.window.isNull());
    EXPECT_TRUE(road.main->mdiArea()->subWindowList().empty());
}

// ---- From the record window ----

TEST(StandardWindow, OpensFromTheLastEarthquakeOfTheRecordWindow) {
    Program program;
    const QString folder = QStringLiteral(QUELVAR_EXAMPLES "/records/");
    auto openAdd = [&program](QStringList answers) {
        for (const QString& answer : answers) program.prompts.texts.push_back(answer);
        child<QAction>(program.main.get(), "menu_open")->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(program.prompts.texts.empty());
    };
    openAdd({"1", "1", folder + "quake1_x.txt"});
    openAdd({folder + "quake1_y.txt"});
    RecordInputWindow* records = program.main->recordWindow();
    ASSERT_NE(records, nullptr);
    clickButton(records, "Command2");
    clickButton(records, "xnext");

    auto windows = program.main->mdiArea()->findChildren<StandardWindow*>();
    ASSERT_EQ(windows.size(), 1);
    QPointer<StandardWindow> first = windows[0];
    EXPECT_TRUE(first->isVisible());
    const std::vector<std::pair<const char*, const char*>> targets = {
        {"Text2", "0.35"}, {"Text3", "0.28"}, {"Text4", "0"}, {"Text5", "0"}, {"Text6", "0"}, {"Text7", "0"}};
    for (auto [name, text] : targets) EXPECT_EQ(child<QLineEdit>(first.data(), name)->text(), text) << name;
    EXPECT_TRUE(records->isVisible());

    // showchild makes it the active child.
    auto* sub = qobject_cast<QMdiSubWindow*>(first->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(program.main->mdiArea()->activeSubWindow(), sub);

    // "Next" again replaces it with a new one.
    clickButton(records, "xnext");
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(program.main->mdiArea()->findChildren<StandardWindow*>().size(), 1);

    // Closing the record window closes it too.
    auto* recordFrame = qobject_cast<QMdiSubWindow*>(records->parentWidget());
    ASSERT_NE(recordFrame, nullptr);
    recordFrame->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(program.main->mdiArea()->findChildren<StandardWindow*>().empty());
    EXPECT_TRUE(program.prompts.messages().empty()) << program.prompts.lastMessage().toStdString();
}

TEST(StandardWindow, TheDiagramNamesItsAxesEndsAtTheLastPeriodAndGivesItsData) {
    StandardRoad road;
    PlotView* plot = road.window->plot;
    EXPECT_EQ(plot->xAxisName(), "T (s)");
    EXPECT_EQ(plot->yAxisName(), "Sa (g)");
    EXPECT_TRUE(plot->diagramMenuEnabled());
    EXPECT_EQ(rightClickMenu(plot->picNemodar),
              (QStringList{QStringLiteral("Copy image"), QStringLiteral("Save image…"), QStringLiteral("Copy data")}));
    EXPECT_TRUE(copiedDiagramData(plot->picNemodar).isEmpty()) << "nothing drawn, nothing copied";

    // T end 3.5 with step 0.02: the period loop reaches 174 periods of the 175 slots.
    typeInto(road.box("tend"), "3.5");
    typeInto(road.box("xstep"), "0.02");
    road.click("Command1");
    ASSERT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();
    ASSERT_EQ(road.state.designSa.size(), 176u);
    ASSERT_GT(road.state.designSa[174], 0);
    EXPECT_EQ(road.state.designSa[175], 0) << "the empty last slot";
    ASSERT_EQ(plot->drawnCurves().size(), 1u);
    EXPECT_EQ(plot->drawnCurves()[0].lastSlot, 174u);
    EXPECT_EQ(plot->series(), road.state.designSa) << "the series stays whole";
    // No line down to 0 at the right end: the bottom rows hold no red.
    const QImage& image = plot->surfaceImage();
    for (int x = 0; x < image.width(); ++x) EXPECT_NE(image.pixel(x, image.height() - 1), qRgb(255, 0, 0)) << x;
    EXPECT_TRUE(readableYLabels(*plot));

    const DataTable data = parseDataText(copiedDiagramData(plot->picNemodar));
    EXPECT_EQ(data.header, (QStringList{"T (s)", "Sa (g)"}));
    ASSERT_EQ(data.rows.size(), 174u);
    for (std::size_t k : {std::size_t(1), std::size_t(50), std::size_t(174)}) {
        EXPECT_EQ(data.rows[k - 1][0], shortestTextValue(0.02 * double(k))) << k;
        EXPECT_EQ(data.rows[k - 1][1], shortestTextValue(road.state.designSa[k])) << k;
    }
    EXPECT_TRUE(road.prompts.messages().empty());
}

}  // namespace
}  // namespace quelvar::test
