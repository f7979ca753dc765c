#include "scaling/RecordSuiteWindow.h"

#include "base/Error.h"
#include "plot/PlotView.h"
#include "project/ProjectFile.h"
#include "project/SuiteCommand.h"
#include "scaling/RecordSuite.h"
#include "spectra/DesignSpectrum.h"
#include "spectra/PeriodList.h"
#include "support/WindowTestSupport.h"
#include "text/Numbers.h"
#include "ui/TextTableModel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace quelvar::test {
namespace {

using Kind = PromptCall::Kind;
using ::testing::HasSubstr;

// A made-up component: a sine of period `period` (s) under a rising then decaying envelope, n
// samples at dt 0.01 s, peak near `amplitude` g.
std::vector<double> motion(int n, double period, double amplitude, double phase) {
    std::vector<double> a;
    for (int i = 0; i < n; ++i) {
        const double t = i * 0.01;
        const double envelope = t < 1 ? t * t : std::exp(-0.8 * (t - 1));
        a.push_back(amplitude * envelope * std::sin(2 * std::numbers::pi * t / period + phase));
    }
    return a;
}

// A PEER NGA file of the samples (g, dt 0.01 s), the component `component` named in its header.
QByteArray at2(const std::vector<double>& a, const QString& event, const QString& component) {
    QByteArray text = "PEER NGA STRONG MOTION DATABASE RECORD\r\n";
    text += (event + ", 01/01/2000, Station " + event + ", " + component + "\r\n").toLatin1();
    text += "ACCELERATION TIME SERIES IN UNITS OF G\r\n";
    text += QStringLiteral("NPTS=%1, DT=   0.0100 SEC\r\n").arg(a.size(), 8).toLatin1();
    for (std::size_t i = 0; i < a.size(); ++i) {
        text += QByteArray::number(a[i], 'E', 7) + (i % 5 == 4 || i + 1 == a.size() ? "\r\n" : "  ");
    }
    return text;
}

// The window opened from the menu, with the files of the tests written into the test folder.
struct SuiteWindow : Program {
    RecordSuiteWindow* window = nullptr;

    SuiteWindow() {
        main->findChild<QAction*>(QStringLiteral("menu_recordsuite"))->trigger();
        window = main->recordSuiteWindow();
    }

    // Writes the pair `event`_H1.AT2 / `event`_H2.AT2; returns the two paths.
    QStringList writePair(const QString& event, double period, double amplitude) {
        const QString h1 = file(event + "_H1.AT2"), h2 = file(event + "_H2.AT2");
        writeFile(h1, at2(motion(800, period, amplitude, 0), event, QStringLiteral("H1")));
        writeFile(h2, at2(motion(800, period * 1.3, amplitude * 0.8, 0.7), event, QStringLiteral("H2")));
        return {h1, h2};
    }

    // "Add Files…" with these files chosen at once.
    void addFiles(const QStringList& paths) {
        prompts.texts.push_back(paths.join(QLatin1Char('\n')));
        clickButton(window, "addFiles");
    }

    // Three pairs of different periods and strengths.
    void addThreePairs() {
        addFiles(writePair("quake1", 0.4, 0.3) + writePair("quake2", 0.8, 0.2) + writePair("quake3", 1.5, 0.15));
        ASSERT_EQ(window->pairs().size(), 3u) << prompts.lastMessage().toStdString();
    }

    QString cell(int row, int column) const {
        const QAbstractItemModel* model = window->pairTable->model();
        return model->data(model->index(row, column)).toString();
    }

    void chooseCombo(QComboBox* box, int index) {
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
};

// The settings a user sets by hand for the window's defaults: ASCE 7-16 rule, ASCE 7 target (SDS 1 g,
// SD1 0.6 g, TL 8 s), T = 1 s, 5 %, the NGA-West2 periods.
SuiteSettings asceSettings() {
    SuiteSettings s;
    s.target.kind = TargetKind::Asce7;
    s.target.asce7 = {1.0, 0.6, 8.0, false};
    s.rule = SuiteRule::Asce7_16;
    s.structurePeriod = 1;
    applyRuleDefaults(s);
    s.fitLow = 0.25;
    s.fitHigh = 4;
    s.damping = 0.05;
    s.periods = ngaPeriods();
    return s;
}

SuiteResult coreResult(const std::vector<SuitePair>& pairs, const SuiteSettings& settings) {
    NullProgress quiet;
    return runSuite(pairs, settings, quiet, WorkerPool::shared());
}

enum { Name, Used, Factor, Misfit, Status, FileX, FileY, Dt, Points, PeakX, PeakY };

TEST(RecordSuiteWindow, AddFilesPairsThemByNameAsksAPlainFileOnceAndNamesWhatItRefuses) {
    SuiteWindow w;
    ASSERT_NE(w.window, nullptr);
    EXPECT_EQ(w.window->windowTitle(), QStringLiteral("Record Suite"));
    w.main->findChild<QAction*>(QStringLiteral("menu_recordsuite"))->trigger();
    EXPECT_EQ(w.main->recordSuiteWindow(), w.window) << "a second choice brings the same window to the front";
    EXPECT_EQ(w.main->mdiArea()->subWindowList().size(), 1);

    QStringList files = w.writePair("quake1", 0.4, 0.3);
    // A vertical component, a file that cannot be read, and a pair of one value per line in gal.
    writeFile(w.file("quake1_UP.AT2"), at2(motion(800, 0.3, 0.1, 0), "quake1", "UP"));
    QByteArray broken = at2(motion(800, 0.3, 0.1, 0), "broken", "H1");
    broken.truncate(broken.size() / 2);
    writeFile(w.file("broken_H1.AT2"), broken);
    QByteArray east, north;
    for (double v : motion(500, 0.6, 0.2, 0)) east += QByteArray::number(v * 980.665, 'g', 10) + "\r\n";
    for (double v : motion(500, 0.7, 0.2, 1)) north += QByteArray::number(v * 980.665, 'g', 10) + "\r\n";
    writeFile(w.file("tabas_E.txt"), east);
    writeFile(w.file("tabas_N.txt"), north);
    files << w.file("quake1_UP.AT2") << w.file("broken_H1.AT2") << w.file("tabas_E.txt") << w.file("tabas_N.txt");
    w.prompts.texts = {files.join('\n'), "0.02", "1", "gal"};
    clickButton(w.window, "addFiles");

    EXPECT_TRUE(w.prompts.texts.empty());
    std::vector<PromptCall> inputs;
    for (const PromptCall& call : w.prompts.calls)
        if (call.kind == Kind::Input) inputs.push_back(call);
    ASSERT_EQ(inputs.size(), 3u) << "dt, first line and unit asked once for both plain files";
    EXPECT_THAT(inputs[0].text.toStdString(), HasSubstr("\"tabas_E.txt\" and \"tabas_N.txt\" hold one value per line"));

    const std::vector<SuitePair>& pairs = w.window->pairs();
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].name, "quake1");
    EXPECT_EQ(pairs[0].fileX.filename(), "quake1_H1.AT2");
    EXPECT_EQ(pairs[0].fileY.filename(), "quake1_H2.AT2");
    EXPECT_EQ(pairs[1].name, "tabas");
    EXPECT_EQ(pairs[1].choiceX.dt, 0.02);
    EXPECT_EQ(pairs[1].choiceY.unit, "gal");
    ASSERT_TRUE(pairs[1].records);
    EXPECT_NEAR(pairs[1].records->x[10], motion(500, 0.6, 0.2, 0)[10], 1e-9) << "gal read as g";

    // The table: names, files, dt, points, peaks; factors only once calculated.
    EXPECT_EQ(w.window->pairTable->model()->rowCount(), 2);
    EXPECT_EQ(w.cell(0, Name), "quake1");
    EXPECT_EQ(w.cell(0, FileX), "quake1_H1.AT2");
    EXPECT_EQ(w.cell(0, Dt), "0.01");
    EXPECT_EQ(w.cell(0, Points), "800");
    double peak = 0;
    for (double v : pairs[0].records->x) peak = std::max(peak, std::abs(v));
    EXPECT_EQ(w.cell(0, PeakX), qtext(significantText(peak, 4)));
    EXPECT_EQ(w.cell(1, Dt), "0.02");
    EXPECT_EQ(w.cell(0, Factor), "");
    EXPECT_EQ(w.window->pairCount->text(), "2 pairs, 2 used");

    // One message names what was not taken, and why.
    const std::vector<PromptCall> shown = w.prompts.messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Add Files");
    EXPECT_THAT(shown[0].text.toStdString(), HasSubstr("2 pairs were added."));
    EXPECT_THAT(shown[0].text.toStdString(), HasSubstr("\"broken_H1.AT2\""));
    EXPECT_THAT(shown[0].text.toStdString(), HasSubstr("\"quake1_UP.AT2\": a vertical component"));

    // "Remove" takes the selected pair away; with none selected it says so.
    w.prompts.clearCalls();
    w.window->pairTable->selectRow(0);
    clickButton(w.window, "removePair");
    ASSERT_EQ(w.window->pairs().size(), 1u);
    EXPECT_EQ(w.window->pairs()[0].name, "tabas");
    w.window->pairTable->clearSelection();
    clickButton(w.window, "removePair");
    EXPECT_EQ(w.window->pairs().size(), 1u);
    EXPECT_EQ(w.prompts.lastMessage(), "Select the pairs to remove in the table.");
}

TEST(RecordSuiteWindow, AddPairRefusesAFileThatCannotBeReadByNameAndKeepsTheTable) {
    SuiteWindow w;
    const QStringList good = w.writePair("quake1", 0.4, 0.3);
    QByteArray broken = at2(motion(800, 0.3, 0.1, 0), "broken", "H1");
    broken.truncate(broken.size() / 2);
    writeFile(w.file("broken_H1.AT2"), broken);

    w.prompts.texts = {good[0], good[1]};
    clickButton(w.window, "addPair");
    ASSERT_EQ(w.window->pairs().size(), 1u) << w.prompts.lastMessage().toStdString();
    EXPECT_EQ(w.window->pairs()[0].name, "quake1_H1");

    w.prompts.texts = {good[0], w.file("broken_H1.AT2")};
    clickButton(w.window, "addPair");
    EXPECT_EQ(w.window->pairs().size(), 1u);
    const QStringList errors = w.errors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_THAT(errors[0].toStdString(), HasSubstr("broken_H1.AT2"));

    // The same pair again is told apart by its name.
    w.prompts.texts = {good[0], good[1]};
    clickButton(w.window, "addPair");
    ASSERT_EQ(w.window->pairs().size(), 2u);
    EXPECT_EQ(w.window->pairs()[1].name, "quake1_H1 (2)");
}

TEST(RecordSuiteWindow, TheTargetBoxesGiveTheSpectrumOfTheirKind) {
    SuiteWindow w;
    RecordSuiteWindow& win = *w.window;

    // ASCE 7 MCER: 1.5 x the design spectrum, SDS 1.2 g on its plateau (T0 0.083 s, TS 0.417 s).
    w.chooseCombo(win.targetKind, 1);
    typeInto(win.sds, "1.2");
    typeInto(win.sd1, "0.5");
    typeInto(win.tl, "6");
    win.mcer->setChecked(true);
    TargetSpectrum t = win.suiteSettings().target;
    EXPECT_EQ(t.kind, TargetKind::Asce7);
    EXPECT_NEAR(*targetAcceleration(t, 0.3), 1.5 * 1.2, 1e-12);
    EXPECT_NEAR(*targetAcceleration(t, 2), 1.5 * 0.5 / 2, 1e-12);
    EXPECT_NEAR(*targetAcceleration(t, 10), 1.5 * 0.5 * 6 / 100, 1e-12);

    // Eurocode 8 Type 2, ground D (S 1.8, TB 0.1, TC 0.3, TD 1.2), ag = 1.2 x 0.3 g, 10 % damping.
    w.chooseCombo(win.targetKind, 2);
    win.ec8Type->setCurrentIndex(1);
    win.ec8Ground->setCurrentIndex(3);
    EXPECT_EQ(win.ec8Corners->text(), "S 1.8, TB 0.1 s, TC 0.3 s, TD 1.2 s (EN 1998-1 Tables 3.2, 3.3)");
    typeInto(win.agR, "0.3");
    typeInto(win.importance, "1.2");
    typeInto(win.ec8Damping, "10");
    t = win.suiteSettings().target;
    const double eta = std::sqrt(10.0 / 15.0);
    EXPECT_NEAR(*targetAcceleration(t, 0.2), 2.5 * 0.36 * 1.8 * eta, 1e-12);
    EXPECT_NEAR(*targetAcceleration(t, 0.6), 2.5 * 0.36 * 1.8 * eta * 0.3 / 0.6, 1e-12);

    // Standard 2800: the Standard window's spectrum of the soil, hazard and A chosen.
    w.chooseCombo(win.targetKind, 0);
    win.Option3->setChecked(true);
    win.Option7->setChecked(true);
    typeInto(win.Text1, "0.25");
    t = win.suiteSettings().target;
    for (double period : {0.05, 0.5, 3.0})
        EXPECT_EQ(*targetAcceleration(t, period), designAcceleration(Soil::III, Hazard::Moderate, 0.25, period));
    EXPECT_EQ(win.suiteSettings().periods.front(), 0.01);

    // A file of periods and Sa, read by "Browse…"; outside it no value unless held.
    writeFile(w.file("target.txt"), "0 0.5\r\n1 1.0\r\n2 0.5\r\n");
    w.chooseCombo(win.targetKind, 3);
    w.prompts.texts = {w.file("target.txt")};
    clickButton(&win, "browseTarget");
    EXPECT_EQ(win.targetFileInfo->text(), "3 points, 0 to 2 s");
    t = win.suiteSettings().target;
    EXPECT_NEAR(*targetAcceleration(t, 0.5), 0.75, 1e-12);
    EXPECT_FALSE(targetAcceleration(t, 3));
    win.holdOutside->setChecked(true);
    EXPECT_EQ(*targetAcceleration(win.suiteSettings().target, 3), 0.5);

    // A box that is not a number is named.
    w.chooseCombo(win.targetKind, 1);
    typeInto(win.sds, "1.2 g");
    try {
        win.suiteSettings();
        ADD_FAILURE() << "a text that is no number was taken";
    } catch (const Error& e) {
        EXPECT_THAT(e.what(), HasSubstr("\"SDS\" must be a number, not \"1.2 g\""));
    }
}

TEST(RecordSuiteWindow, CalculateShowsRunSuitesFactorsAndVerdictAndExportsTheCoreTables) {
    SuiteWindow w;
    w.addThreePairs();
    clickButton(w.window, "calculate");
    ASSERT_TRUE(w.prompts.messages().empty()) << w.prompts.lastMessage().toStdString();
    ASSERT_TRUE(w.window->result());

    const SuiteResult expected = coreResult(w.window->pairs(), asceSettings());
    const SuiteResult& shown = *w.window->result();
    ASSERT_EQ(shown.pairs.size(), 3u);
    EXPECT_EQ(shown.suiteFactor, expected.suiteFactor);
    EXPECT_EQ(shown.mean, expected.mean);
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(shown.pairs[std::size_t(row)].factor, expected.pairs[std::size_t(row)].factor);
        EXPECT_EQ(w.cell(row, Factor), qtext(significantText(expected.pairs[std::size_t(row)].factor, 4)));
        EXPECT_EQ(w.cell(row, Misfit), qtext(significantText(expected.pairs[std::size_t(row)].misfit, 3)));
        EXPECT_EQ(w.cell(row, Status), qtext(expected.pairs[std::size_t(row)].statusText));
    }
    EXPECT_EQ(w.window->verdict->text(), qtext(expected.verdict));
    EXPECT_THAT(expected.verdict, HasSubstr("90 %"));

    // The diagram: each pair grey, the mean and its band, the target, the limit; the range shaded.
    EXPECT_EQ(w.window->plot->drawnCurves().size(), 3u + 5u);
    ASSERT_EQ(w.window->plot->shadedRanges().size(), 1u);
    EXPECT_GE(w.window->plot->legend().size(), 6u);

    // Both exports are the core's tables, byte for byte.
    w.prompts.texts = {w.file("table.txt"), w.file("spectra.txt")};
    clickButton(w.window, "exportTable");
    clickButton(w.window, "exportSpectra");
    EXPECT_EQ(readFile(w.file("table.txt")).toStdString(), suiteTable(w.window->pairs(), expected));
    EXPECT_EQ(readFile(w.file("spectra.txt")).toStdString(), suiteSpectraTable(expected));

    // A pair unchecked: the factors go until the next calculation, which leaves it out.
    const QModelIndex used = w.window->pairTable->model()->index(1, Used);
    EXPECT_EQ(used.data(Qt::CheckStateRole).toInt(), Qt::Checked);
    w.window->pairTable->model()->setData(used, Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_FALSE(w.window->pairs()[1].used);
    EXPECT_EQ(w.cell(0, Factor), "");
    EXPECT_FALSE(w.window->exportTable->isEnabled());
    clickButton(w.window, "calculate");
    SuiteSettings two = asceSettings();
    const SuiteResult without = coreResult(w.window->pairs(), two);
    EXPECT_EQ(w.window->result()->suiteFactor, without.suiteFactor);
    EXPECT_EQ(w.cell(1, Status), qtext(without.pairs[1].statusText));
    EXPECT_EQ(w.window->plot->drawnCurves().size(), 2u + 5u);
}

TEST(RecordSuiteWindow, TheSavedSuiteRunWithoutWindowsGivesTheWindowsExportsByteForByte) {
    SuiteWindow w;
    w.addThreePairs();
    w.chooseCombo(w.window->rule, 3);  // Eurocode 8 on its elastic spectrum
    w.chooseCombo(w.window->targetKind, 2);
    w.window->ec8Ground->setCurrentIndex(2);
    const QModelIndex used = w.window->pairTable->model()->index(2, Used);
    w.window->pairTable->model()->setData(used, Qt::Unchecked, Qt::CheckStateRole);
    clickButton(w.window, "calculate");
    ASSERT_TRUE(w.prompts.messages().empty()) << w.prompts.lastMessage().toStdString();
    w.prompts.texts = {w.file("table.txt"), w.file("spectra.txt")};
    clickButton(w.window, "exportTable");
    clickButton(w.window, "exportSpectra");

    // The project of the window's pairs and settings, saved and read back, run as `quelvar suite` runs it.
    ProjectFile project;
    project.folder = w.folder.path().toStdString();
    ProjectSuite suite;
    suite.settings = w.window->suiteSettings();
    for (const SuitePair& p : w.window->pairs())
        suite.pairs.push_back({p.name, makeFileRef(p.fileX, project.folder, p.choiceX.component),
                               makeFileRef(p.fileY, project.folder, p.choiceY.component), p.choiceX, p.choiceY,
                               p.used});
    project.suite = suite;
    const std::filesystem::path saved = w.file("suite.qvp").toStdString();
    writeProjectFile(saved, project);
    NullProgress quiet;
    const ProjectSuiteRun run = runProjectSuite(readProjectFile(saved), quiet, WorkerPool::shared());
    EXPECT_EQ(readFile(w.file("table.txt")).toStdString(), run.table);
    EXPECT_EQ(readFile(w.file("spectra.txt")).toStdString(), run.spectraTable);
    EXPECT_EQ(w.window->verdict->text(), qtext(run.result.verdict));
    ASSERT_TRUE(run.result.peakCheck) << "Eurocode 8 checks the mean peak acceleration";
}

TEST(RecordSuiteWindow, SaveProjectKeepsTheSuiteAndOpenProjectShowsItAgain) {
    SuiteWindow w;
    w.addThreePairs();
    w.chooseCombo(w.window->targetKind, 0);
    w.window->Option3->setChecked(true);
    w.window->Option6->setChecked(true);
    typeInto(w.window->xstep, "0.02");
    typeInto(w.window->tend, "3");
    w.chooseCombo(w.window->rule, 0);
    w.chooseCombo(w.window->measure, 3);  // the stronger component, 1.3
    typeInto(w.window->structurePeriod, "0.8");
    w.window->pairTable->model()->setData(w.window->pairTable->model()->index(1, Used), Qt::Unchecked,
                                          Qt::CheckStateRole);
    clickButton(w.window, "calculate");
    ASSERT_TRUE(w.window->result());
    w.prompts.texts = {w.file("table.txt"), w.file("suite.quelvar")};
    clickButton(w.window, "exportTable");
    w.main->findChild<QAction*>(QStringLiteral("menu_saveproject"))->trigger();
    EXPECT_EQ(w.prompts.lastMessage(), "Done");

    // A project of the suite alone, every pair with its files and whether it is used.
    const ProjectFile saved = readProjectFile(w.file("suite.quelvar").toStdString());
    EXPECT_TRUE(saved.earthquakes.empty());
    ASSERT_TRUE(saved.suite);
    ASSERT_EQ(saved.suite->pairs.size(), 3u);
    EXPECT_FALSE(saved.suite->pairs[1].used);
    EXPECT_EQ(saved.suite->settings.rule, SuiteRule::Standard2800);
    EXPECT_EQ(saved.suite->settings.limitRatio, 1.3);

    // Opened in a new program: the same table and boxes, and the same result once calculated.
    Program again;
    again.prompts.texts = {w.file("suite.quelvar")};
    again.main->findChild<QAction*>(QStringLiteral("menu_openproject"))->trigger();
    ASSERT_TRUE(again.prompts.messages().empty()) << again.prompts.lastMessage().toStdString();
    RecordSuiteWindow* opened = again.main->recordSuiteWindow();
    ASSERT_NE(opened, nullptr);
    ASSERT_EQ(opened->pairs().size(), 3u);
    EXPECT_FALSE(opened->pairs()[1].used);
    EXPECT_EQ(opened->xstep->text(), "0.02");
    EXPECT_EQ(opened->tend->text(), "3");
    EXPECT_TRUE(opened->Option3->isChecked());
    EXPECT_EQ(opened->measure->currentText(), "Larger (peak accel.)");
    EXPECT_EQ(opened->periodHigh->text(), "1.2");
    EXPECT_FALSE(opened->exportTable->isEnabled());
    clickButton(opened, "calculate");
    ASSERT_TRUE(opened->result());
    again.prompts.texts = {again.file("table.txt")};
    clickButton(opened, "exportTable");
    EXPECT_EQ(readFile(again.file("table.txt")), readFile(w.file("table.txt")));
}

TEST(RecordSuiteWindow, TheRuleFillsItsDefaultsAndThe2800TargetRunsOnItsGrid) {
    SuiteWindow w;
    w.addThreePairs();
    w.chooseCombo(w.window->rule, 0);  // 2800
    EXPECT_EQ(w.window->measure->currentText(), "SRSS of X and Y");
    EXPECT_EQ(w.window->limitRatio->text(), "1.17");
    EXPECT_EQ(w.window->periodLow->text(), "0.2");
    EXPECT_EQ(w.window->periodHigh->text(), "1.5");
    EXPECT_TRUE(w.window->neverBelowOne->isChecked());
    EXPECT_FALSE(w.window->fitLow->isEnabled()) << "the 2800 rule fits no pair";
    // The stronger component takes Publication 360's 1.3; T moves the range.
    w.chooseCombo(w.window->measure, 3);
    EXPECT_EQ(w.window->limitRatio->text(), "1.3");
    typeInto(w.window->structurePeriod, "2");
    EXPECT_EQ(w.window->periodLow->text(), "0.4");
    EXPECT_EQ(w.window->periodHigh->text(), "3");

    // The 2800 spectrum of soil II, high hazard, on the grid 0.02 to 3 s.
    w.chooseCombo(w.window->targetKind, 0);
    w.window->Option2->setChecked(true);
    w.window->Option6->setChecked(true);
    typeInto(w.window->xstep, "0.02");
    typeInto(w.window->tend, "3");
    EXPECT_EQ(w.window->tstart->text(), "0.02");
    EXPECT_EQ(w.window->Text1->text(), qtext(shortestText(defaultScaleA(Hazard::High))));
    clickButton(w.window, "calculate");
    ASSERT_TRUE(w.prompts.messages().empty()) << w.prompts.lastMessage().toStdString();

    SuiteSettings s;
    s.target.kind = TargetKind::Standard2800;
    s.target.standard = {Soil::II, Hazard::High, defaultScaleA(Hazard::High)};
    s.rule = SuiteRule::Standard2800;
    s.structurePeriod = 2;
    applyRuleDefaults(s);
    s.measure = {false, PairMeasure::Larger};
    s.limitRatio = 1.3;
    s.periods = periodGrid(0.02, 3, 0.02);
    const SuiteResult expected = coreResult(w.window->pairs(), s);
    ASSERT_TRUE(w.window->result());
    EXPECT_EQ(w.window->result()->periods, expected.periods);
    EXPECT_EQ(w.window->result()->suiteFactor, expected.suiteFactor);
    EXPECT_GE(expected.suiteFactor, 1);
    EXPECT_EQ(w.window->verdict->text(), qtext(expected.verdict));

    // A box that is not a number is named, and nothing changes.
    typeInto(w.window->limitRatio, "1,3");
    clickButton(w.window, "calculate");
    EXPECT_THAT(w.prompts.lastMessage().toStdString(), HasSubstr("\"Limit\" must be a number"));
    EXPECT_EQ(w.window->result()->suiteFactor, expected.suiteFactor);
}

TEST(RecordSuiteWindow, CancelKeepsTheLastResultAndTheTable) {
    SuiteWindow w;
    w.addThreePairs();
    clickButton(w.window, "calculate");
    ASSERT_TRUE(w.window->result());
    const double factor = w.window->result()->suiteFactor;
    const QString shownFactor = w.cell(0, Factor);
    ASSERT_FALSE(shownFactor.isEmpty());

    w.chooseCombo(w.window->rule, 1);  // ASCE 7-10: another result were it to finish
    bool panelShown = false;
    struct OnShow final : QObject {
        std::function<void()> act;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Show && act) QTimer::singleShot(0, std::exchange(act, {}));
            return false;
        }
    } onShow;
    onShow.act = [&] {
        panelShown = w.window->progressPanel.frame->isVisible();
        QTest::mouseClick(w.window->progressPanel.cancel, Qt::LeftButton);
    };
    w.window->progressPanel.frame->installEventFilter(&onShow);
    clickButton(w.window, "calculate");
    w.window->progressPanel.frame->removeEventFilter(&onShow);
    EXPECT_TRUE(panelShown);
    EXPECT_TRUE(w.prompts.messages().empty()) << w.prompts.lastMessage().toStdString();
    EXPECT_EQ(w.window->result()->settings.rule, SuiteRule::Asce7_16) << "the earlier result stays";
    EXPECT_EQ(w.window->result()->suiteFactor, factor);
    EXPECT_EQ(w.cell(0, Factor), shownFactor);
    EXPECT_TRUE(w.window->exportTable->isEnabled());
    EXPECT_TRUE(w.window->calculate->isEnabled());
    EXPECT_FALSE(w.window->running());
}

TEST(RecordSuiteWindow, WriteScaledRecordsWritesEachUsedComponentAndAsksBeforeReplacing) {
    SuiteWindow w;
    w.addThreePairs();
    clickButton(w.window, "calculate");
    ASSERT_TRUE(w.window->result());
    const QString folder = w.file("scaled");
    ASSERT_TRUE(QDir().mkpath(folder));

    w.prompts.texts = {folder};
    clickButton(w.window, "writeRecords");
    EXPECT_EQ(w.prompts.lastMessage(), "Done: 6 scaled records written.");
    const SuiteResult& r = *w.window->result();
    const std::vector<std::filesystem::path> files =
        scaledRecordFiles(w.window->pairs(), r, folder.toStdString());
    ASSERT_EQ(files.size(), 6u);
    EXPECT_EQ(files[0].filename(), "quake1_H1.txt");
    // quake1's X component, its samples times the pair's factor, one value per line in g.
    const QList<QByteArray> lines = readFile(qtext(files[0].string())).split('\n');
    const std::vector<double>& x = w.window->pairs()[0].records->x;
    ASSERT_GE(lines.size(), qsizetype(x.size()));
    for (std::size_t i : {std::size_t(10), std::size_t(400)})
        EXPECT_NEAR(lines[qsizetype(i)].trimmed().toDouble(), r.pairs[0].factor * x[i], 1e-12);

    // Again into the same folder: asked; No writes nothing and says nothing more.
    w.prompts.clearCalls();
    w.prompts.texts = {folder};
    w.prompts.answers = {Answer::No};
    clickButton(w.window, "writeRecords");
    ASSERT_EQ(w.prompts.messages().size(), 1u);
    EXPECT_THAT(w.prompts.messages()[0].text.toStdString(), HasSubstr("6 of the 6 files are in the folder already"));
    // A cancelled folder dialog does nothing.
    w.prompts.clearCalls();
    w.prompts.texts = {ScriptedPrompts::cancel};
    clickButton(w.window, "writeRecords");
    EXPECT_TRUE(w.prompts.messages().empty());
}

TEST(RecordSuiteWindow, ClickingACurveNamesItsPair) {
    SuiteWindow w;
    w.addThreePairs();
    clickButton(w.window, "calculate");
    ASSERT_TRUE(w.window->result());
    PlotView* plot = w.window->plot;
    const std::vector<PlotCurve> curves = plot->drawnCurves();
    const SuiteResult& r = *w.window->result();

    // A point of the second pair's curve, clicked on its pixel.
    const QSize surface = plot->picNemodar->size();
    const auto pixelOf = [&](double x, double y) {
        return QPoint(int(std::lround(x / plot->xMax() * surface.width())),
                      int(std::lround((plot->yMax() - y) / plot->yMax() * (surface.height() - 1))));
    };
    // The period where that curve stands farthest from the others on the screen.
    std::size_t best = 0;
    int bestGap = -1;
    for (std::size_t k = 0; k < curves[1].x.size(); ++k) {
        int gap = 1 << 30;
        const QPoint at = pixelOf(curves[1].x[k], curves[1].y[k]);
        for (std::size_t c = 0; c < curves.size(); ++c)
            if (c != 1 && k < curves[c].y.size() && std::isfinite(curves[c].y[k]))
                gap = std::min(gap, std::abs(pixelOf(curves[c].x[k], curves[c].y[k]).y() - at.y()));
        if (gap > bestGap && at.y() > 2 && at.y() < surface.height() - 2) {
            bestGap = gap;
            best = k;
        }
    }
    ASSERT_GT(bestGap, 8);
    QTest::mouseClick(plot->picNemodar, Qt::LeftButton, {}, pixelOf(curves[1].x[best], curves[1].y[best]));
    ASSERT_EQ(w.window->pickedPair(), std::optional<std::size_t>(r.curves[1].pair));
    EXPECT_THAT(w.window->pickedLabel->text().toStdString(), HasSubstr(r.curves[1].label + ": pair 2"));
    EXPECT_EQ(plot->legend().back().name, qtext(r.pairs[1].name)) << "the pair is drawn over the rest";

    // A click away from every curve names none.
    QTest::mouseClick(plot->picNemodar, Qt::LeftButton, {}, QPoint(surface.width() - 2, 2));
    EXPECT_FALSE(w.window->pickedPair());
}

}  // namespace
}  // namespace quelvar::test
