// Mouse moves go through the window system layer, so that a move without a button reaches the
// plot surface as it does on a desktop.
#define QTEST_QPA_MOUSE_HANDLING

#include "spectra/PairSpectraWindow.h"

#include "plot/PlotView.h"
#include "plot/PolarDiagram.h"
#include "records/RecordSeries.h"
#include "spectra/DesignSpectrum.h"
#include "spectra/PairSpectraTable.h"
#include "support/DiagramMenuSupport.h"
#include "support/WindowTestSupport.h"
#include "text/Numbers.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <cmath>
#include <string>
#include <vector>

namespace quelvar::test {
namespace {

using Kind = PromptCall::Kind;

const QString records = QStringLiteral(QUELVAR_TEST_DATA "/records/");

// The spectra a caller of the core gets for the two files with the window's settings.
PairSpectra coreSpectra(const std::string& x, const std::string& y, PairSpectraOptions options,
                        SeriesChoice cx = {}, SeriesChoice cy = {}) {
    const SeriesRecord sx = loadRecordSeries(x, cx);
    RecordPair pair{sx.acceleration, {}, sx.dt, 0, x, {}};
    if (!y.empty()) {
        const SeriesRecord sy = loadRecordSeries(y, cy);
        pair.y = sy.acceleration;
        pair.dtY = sy.dt;
        pair.nameY = y;
    }
    NullProgress quiet;
    return computePairSpectra(pair, options, quiet);
}

// The window opened from the menu, with a small grid so that a calculation is quick.
struct PairWindow : Program {
    PairSpectraWindow* window = nullptr;

    PairWindow() {
        main->findChild<QAction*>(QStringLiteral("menu_pairspectra"))->trigger();
        window = main->pairSpectraWindow();
        typeInto(window->periodStart, QStringLiteral("0.05"));
        typeInto(window->periodEnd, QStringLiteral("2"));
        typeInto(window->periodStep, QStringLiteral("0.05"));
    }

    // Browses the two files (an empty y leaves the Y box empty) and clicks "Calculate".
    void calculate(const QString& x, const QString& y) {
        prompts.texts.push_back(x);
        clickButton(window, "browseX");
        if (!y.isEmpty()) {
            prompts.texts.push_back(y);
            clickButton(window, "browseY");
        }
        clickButton(window, "calculate");
    }

    // The options the window's boxes stand for as a test sets them.
    static PairSpectraOptions gridOptions(std::vector<PairMeasure> measures) {
        PairSpectraOptions options;
        options.damping = 0.05;
        for (int k = 1; k <= 40; ++k) options.periods.push_back(gridPeriod(0.05, k - 1, 0.05));
        options.measures = std::move(measures);
        return options;
    }

    void check(PairMeasure measure, bool on) {
        for (int row = 0; row < window->measures->count(); ++row) {
            QListWidgetItem* item = window->measures->item(row);
            if (item->data(Qt::UserRole).toString() == qtext(pairMeasureName(measure)))
                item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        }
    }
};

const std::vector<PairMeasure> defaultMeasures{PairMeasure::X, PairMeasure::Y, PairMeasure::RotD50,
                                               PairMeasure::RotD100};

TEST(PairSpectraWindow, OpensFromTheProjectMenuOnceAndCalculatesWhatTheCoreGivesForThePair) {
    PairWindow w;
    ASSERT_NE(w.window, nullptr);
    EXPECT_EQ(w.window->windowTitle(), QStringLiteral("Pair Spectra"));
    // A second choice brings the same window to the front.
    w.main->findChild<QAction*>(QStringLiteral("menu_pairspectra"))->trigger();
    EXPECT_EQ(w.main->pairSpectraWindow(), w.window);
    EXPECT_EQ(w.main->mdiArea()->subWindowList().size(), 1);

    w.calculate(records + "pair-x.AT2", records + "pair-y.AT2");
    ASSERT_TRUE(w.prompts.messages().empty()) << w.prompts.lastMessage().toStdString();
    EXPECT_THAT(w.window->fileXInfo->text().toStdString(), ::testing::HasSubstr("600 points"));

    const PairSpectra expected = coreSpectra((records + "pair-x.AT2").toStdString(),
                                             (records + "pair-y.AT2").toStdString(), PairWindow::gridOptions(defaultMeasures));
    const PairSpectra& shown = w.window->spectra();
    EXPECT_EQ(shown.periods, expected.periods);
    EXPECT_EQ(shown.measures, expected.measures);
    EXPECT_EQ(shown.values, expected.values);
    EXPECT_EQ(shown.rotD100Angle, expected.rotD100Angle);
    EXPECT_TRUE(w.window->exportButton->isEnabled());

    // The readout under the pointer: the period nearest to it and each measure's value there.
    PlotView* plot = w.window->plot;
    const int x = plot->picNemodar->width() / 2;
    QTest::mouseMove(plot->picNemodar, QPoint(x, 40));
    const double userX = x * twipsPerPixel * plot->xMax() / surfaceWidth(plot->zoom());
    const std::optional<std::size_t> k = w.window->periodIndexAt(userX);
    ASSERT_TRUE(k);
    const QString readout = plot->readoutLabel->text();
    EXPECT_TRUE(readout.startsWith(QStringLiteral("T ") + qtext(significantText(expected.periods[*k], 4)) + " s:"))
        << readout.toStdString();
    for (std::size_t m = 0; m < expected.measures.size(); ++m)
        EXPECT_TRUE(readout.contains(qtext(significantText(expected.values[m][*k], 4)))) << readout.toStdString();
    EXPECT_TRUE(readout.contains(QStringLiteral("RotD100"))) << readout.toStdString();

    // The legend names every measure drawn; "Copy data" has every value as computed.
    ASSERT_EQ(plot->legend().size(), 4u);
    EXPECT_GT(plot->legendRect().left(), plot->picNemodar1->width() / 2);
    EXPECT_EQ(plot->legend()[2].name, QStringLiteral("RotD50"));
    const DataTable data = parseDataText(copiedDiagramData(plot->picContainer));
    EXPECT_EQ(data.header, (QStringList{"T (s)", "X PSA (g)", "Y PSA (g)", "RotD50 PSA (g)", "RotD100 PSA (g)"}));
    ASSERT_EQ(data.rows.size(), expected.periods.size());
    for (std::size_t r = 0; r < data.rows.size(); ++r) {
        EXPECT_EQ(data.rows[r][0], shortestTextValue(expected.periods[r]));
        for (std::size_t m = 0; m < 4; ++m) EXPECT_EQ(data.rows[r][m + 1], shortestTextValue(expected.values[m][r]));
    }
    // Log axes by default: the decades labelled; linear ones when the box is cleared, with the same data.
    const auto xLabels = [plot] {
        QStringList texts;
        for (const AxisMark& mark : plot->xMarks())
            if (!mark.text.empty()) texts << qtext(mark.text);
        return texts;
    };
    EXPECT_EQ(xLabels(), (QStringList{"0.05", "0.1", "0.2", "0.5", "1", "2"}));  // 0.05 to 2 s: 1-2-5 too
    w.window->logAxes->setChecked(false);
    EXPECT_EQ(xLabels().front().toDouble(), 0);
    EXPECT_GE(xLabels().size(), 4);
    EXPECT_EQ(plot->xMax(), 2);
    EXPECT_EQ(plot->drawnCurves()[2].y, expected.values[2]);  // RotD50 drawn at its values
    EXPECT_TRUE(readableYLabels(*plot));

    EXPECT_EQ(rightClickMenu(plot->picContainer),
              (QStringList{QStringLiteral("Copy image"), QStringLiteral("Save image…"), QStringLiteral("Copy data")}));
}

TEST(PairSpectraWindow, ExportWritesTheTableOfTheCommandLineForTheQuantityAndMeasuresCalculated) {
    PairWindow w;
    w.check(PairMeasure::GMRotI50, true);
    w.check(PairMeasure::X, false);
    w.window->quantity->setCurrentIndex(1);  // Sd (cm)
    typeInto(w.window->damping, QStringLiteral("2"));
    // The periods of a file, under a header line.
    const QString periods = w.file(QStringLiteral("periods.txt"));
    writeFile(periods, "T(s)\r\n0.1\r\n0.5\r\n2\r\n");
    w.prompts.texts.push_back(periods);
    clickButton(w.window, "browsePeriods");
    EXPECT_TRUE(w.window->periodsFile->isChecked());
    w.calculate(records + "pair-x.AT2", records + "pair-y.AT2");
    ASSERT_TRUE(w.prompts.messages().empty()) << w.prompts.lastMessage().toStdString();

    PairSpectraOptions options =
        PairWindow::gridOptions({PairMeasure::Y, PairMeasure::RotD50, PairMeasure::RotD100, PairMeasure::GMRotI50});
    options.periods = {0.1, 0.5, 2};
    options.damping = 0.02;
    options.quantity = PairQuantity::Displacement;
    const PairSpectra expected =
        coreSpectra((records + "pair-x.AT2").toStdString(), (records + "pair-y.AT2").toStdString(), options);

    const QString path = w.file(QStringLiteral("pair.txt"));
    w.prompts.texts.push_back(path);
    clickButton(w.window, "export");
    EXPECT_EQ(w.prompts.lastMessage(), QStringLiteral("Done"));
    EXPECT_EQ(readFile(path).toStdString(), pairSpectraTable(expected, PairQuantity::Displacement));
    EXPECT_EQ(w.window->plot->yAxisName(), QStringLiteral("Sd (cm)"));
    // Displacement rises with the period: the legend stands at the left, clear of the long periods.
    EXPECT_LT(w.window->plot->legendRect().right(), w.window->plot->picNemodar1->width() / 2);
}

TEST(PairSpectraWindow, ARefusedPairNamesBothFilesAndKeepsWhatWasCalculated) {
    PairWindow w;
    w.calculate(records + "pair-x.AT2", records + "pair-y.AT2");
    ASSERT_TRUE(w.prompts.messages().empty());
    const PairSpectra before = w.window->spectra();

    w.prompts.texts.push_back(records + "pair-y-dt.AT2");
    clickButton(w.window, "browseY");
    clickButton(w.window, "calculate");
    const QStringList errors = w.errors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Error|"))) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(QStringLiteral("pair-x.AT2"))) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(QStringLiteral("pair-y-dt.AT2"))) << errors[0].toStdString();

    // What was shown and exportable stays.
    EXPECT_EQ(w.window->spectra().values, before.values);
    EXPECT_TRUE(w.window->exportButton->isEnabled());
    EXPECT_TRUE(w.window->calculate->isEnabled());
    const QString path = w.file(QStringLiteral("kept.txt"));
    w.prompts.texts.push_back(path);
    clickButton(w.window, "export");
    EXPECT_EQ(readFile(path).toStdString(), pairSpectraTable(before, PairQuantity::PseudoAcceleration));
}

TEST(PairSpectraWindow, InputsThatCannotBeUsedAreSaidAndNothingIsCalculated) {
    struct Case {
        const char* what;
        QString y;
        QString damping;
        int quantity;
        const char* inMessage;
    };
    const Case cases[] = {
        {"a pair measure without Y", QString(), "5", 0, "second component"},
        {"damping of 100 %", records + "pair-y.AT2", "100", 0, "Damping"},
        {"damping that is no number", records + "pair-y.AT2", "five", 0, "Damping"},
        {"a rotated measure of the relative velocity", records + "pair-y.AT2", "5", 3, "PSA, Sd or PSV"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PairWindow w;
        typeInto(w.window->damping, c.damping);
        w.window->quantity->setCurrentIndex(c.quantity);
        w.calculate(records + "pair-x.AT2", c.y);
        const QStringList errors = w.errors();
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].contains(QLatin1String(c.inMessage))) << errors[0].toStdString();
        EXPECT_TRUE(w.window->spectra().periods.empty());
        EXPECT_FALSE(w.window->exportButton->isEnabled());
    }
}

TEST(PairSpectraWindow, CancelStopsTheRunWithoutAMessageAndKeepsTheEarlierSpectra) {
    PairWindow w;
    w.calculate(records + "pair-x.AT2", records + "pair-y.AT2");
    const PairSpectra before = w.window->spectra();
    ASSERT_FALSE(before.periods.empty());

    // Many periods and all measures, so that the run is still going when Cancel is clicked from
    // within its first events.
    w.window->periodsNga->setChecked(true);
    for (PairMeasure m : {PairMeasure::Srss, PairMeasure::GMRotD50, PairMeasure::GMRotI50}) w.check(m, true);
    bool panelShown = false, cancelEnabled = false, calculateDisabled = false;
    // Once the run shows its panel, Cancel is clicked as soon as the run lets events through.
    struct OnShow final : QObject {
        std::function<void()> act;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Show && act) QTimer::singleShot(0, std::exchange(act, {}));
            return false;
        }
    } onShow;
    onShow.act = [&] {
        panelShown = w.window->progressPanel.frame->isVisible();
        cancelEnabled = w.window->progressPanel.cancel->isEnabled();
        calculateDisabled = !w.window->calculate->isEnabled();
        QTest::mouseClick(w.window->progressPanel.cancel, Qt::LeftButton);
    };
    w.window->progressPanel.frame->installEventFilter(&onShow);
    clickButton(w.window, "calculate");
    w.window->progressPanel.frame->removeEventFilter(&onShow);
    EXPECT_TRUE(panelShown);
    EXPECT_TRUE(cancelEnabled);
    EXPECT_TRUE(calculateDisabled);
    EXPECT_TRUE(w.prompts.messages().empty()) << w.prompts.lastMessage().toStdString();
    EXPECT_EQ(w.window->spectra().periods, before.periods);
    EXPECT_EQ(w.window->spectra().values, before.values);
    EXPECT_FALSE(w.window->progressPanel.frame->isVisible());
    EXPECT_TRUE(w.window->calculate->isEnabled());
    EXPECT_TRUE(w.window->inputFrame->isEnabled());
    EXPECT_FALSE(w.window->running());

    // The next run is not cancelled by the earlier click.
    clickButton(w.window, "calculate");
    EXPECT_EQ(w.window->spectra().periods, ngaPeriods());
}

TEST(PairSpectraWindow, ThePolarDiagramMarksRotD50AndRotD100OfItsPeriod) {
    PairWindow w;
    w.calculate(records + "pair-x.AT2", records + "pair-y.AT2");
    const std::string x = (records + "pair-x.AT2").toStdString(), y = (records + "pair-y.AT2").toStdString();

    const auto expectMarks = [&](double period) {
        SCOPED_TRACE(period);
        const std::optional<PolarPeaks>& shown = w.window->polar->shown();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->period, period);
        PairSpectraOptions options;
        options.periods = {period};
        options.measures = {PairMeasure::RotD50, PairMeasure::RotD100};
        const PairSpectra marks = coreSpectra(x, y, options);
        EXPECT_EQ(shown->rotD50, marks.values[0][0]);
        EXPECT_EQ(shown->rotD100, marks.values[1][0]);
        EXPECT_EQ(shown->rotD100Angle, marks.rotD100Angle[0]);
        EXPECT_EQ(shown->quantity, QStringLiteral("PSA (g)"));
        // The curve is D(theta) in the same unit: its largest is RotD100 at RotD100's angle, and
        // RotD50 lies between its smallest and largest.
        ASSERT_EQ(shown->peaks.size(), 180u);
        const auto largest = std::max_element(shown->peaks.begin(), shown->peaks.end());
        EXPECT_NEAR(*largest, shown->rotD100, 1e-12 * shown->rotD100);
        EXPECT_EQ(double(largest - shown->peaks.begin()), shown->rotD100Angle);
        EXPECT_GE(shown->rotD50, *std::min_element(shown->peaks.begin(), shown->peaks.end()));
        EXPECT_LE(shown->rotD50, shown->rotD100);
        // The marks stand at their values' radii.
        EXPECT_GT(w.window->polar->radiusOf(shown->rotD100), w.window->polar->radiusOf(shown->rotD50));
    };
    // After "Calculate": the period typed in its box (1 s by default).
    expectMarks(1.0);

    // Under the pointer: the period of the set nearest to it.
    PlotView* plot = w.window->plot;
    QTest::mouseMove(plot->picNemodar, QPoint(plot->picNemodar->width() / 4, 60));
    const double userX = (plot->picNemodar->width() / 4) * twipsPerPixel * plot->xMax() / surfaceWidth(plot->zoom());
    const double pointed = w.window->spectra().periods[*w.window->periodIndexAt(userX)];
    EXPECT_NE(pointed, 1.0);
    expectMarks(pointed);

    // A period typed and shown, which the pointer then no longer changes.
    typeInto(w.window->polarPeriod, QStringLiteral("0.33"));
    clickButton(w.window, "showPolar");
    expectMarks(0.33);
    EXPECT_FALSE(w.window->polarFollow->isChecked());
    QTest::mouseMove(plot->picNemodar, QPoint(plot->picNemodar->width() / 3, 60));
    EXPECT_EQ(w.window->polarPeriodShown(), 0.33);

    // "Copy data" of the polar diagram: theta and D(theta).
    const DataTable data = parseDataText(copiedDiagramData(w.window->polar));
    EXPECT_EQ(data.header, (QStringList{"θ (°)", "PSA (g)"}));
    ASSERT_EQ(data.rows.size(), 180u);
    EXPECT_EQ(data.rows[90][0], 90);
    EXPECT_EQ(data.rows[90][1], shortestTextValue(w.window->polar->shown()->peaks[90]));
}

TEST(PairSpectraWindow, AFileOfOneValuePerLineAndAFileOfSeveralComponentsAreAskedAbout) {
    // One value per line: its time step, first line and unit through the prompts; X alone.
    {
        PairWindow w;
        for (PairMeasure m : {PairMeasure::Y, PairMeasure::RotD50, PairMeasure::RotD100}) w.check(m, false);
        w.prompts.texts = {records + "values.txt", "0.02", "3", "cm/s^2"};
        clickButton(w.window, "browseX");
        ASSERT_TRUE(w.prompts.messages().empty()) << w.prompts.lastMessage().toStdString();
        clickButton(w.window, "calculate");
        ASSERT_TRUE(w.prompts.messages().empty()) << w.prompts.lastMessage().toStdString();
        SeriesChoice choice;
        choice.dt = 0.02;
        choice.firstLine = 3;
        choice.unit = "cm/s^2";
        const PairSpectra expected =
            coreSpectra((records + "values.txt").toStdString(), {}, PairWindow::gridOptions({PairMeasure::X}), choice);
        EXPECT_EQ(w.window->spectra().values, expected.values);
        // Without a second component the polar diagram says what it needs.
        EXPECT_FALSE(w.window->polar->shown());
        EXPECT_TRUE(w.window->polar->notice().contains(QStringLiteral("both components")));
    }
    // A cancelled question leaves the box as it was.
    {
        PairWindow w;
        w.prompts.texts = {records + "values.txt", ScriptedPrompts::cancel};
        clickButton(w.window, "browseX");
        EXPECT_TRUE(w.window->fileX->text().isEmpty());
    }
    // Three components in one file: the X and the Y component asked for, the Y's offer another one.
    {
        PairWindow w;
        const QString file = records + "bhrc-3.V2";
        w.prompts.texts = {file, "1", file, "3"};
        clickButton(w.window, "browseX");
        clickButton(w.window, "browseY");
        std::vector<PromptCall> inputs;
        for (const PromptCall& call : w.prompts.calls)
            if (call.kind == Kind::Input) inputs.push_back(call);
        ASSERT_EQ(inputs.size(), 2u);
        EXPECT_TRUE(inputs[0].text.contains(QStringLiteral("holds 3 components"))) << inputs[0].text.toStdString();
        EXPECT_TRUE(inputs[1].text.contains(QStringLiteral("Y component"))) << inputs[1].text.toStdString();
        clickButton(w.window, "calculate");
        ASSERT_TRUE(w.prompts.messages().empty()) << w.prompts.lastMessage().toStdString();
        SeriesChoice first, third;
        first.component = 1;
        third.component = 3;
        const PairSpectra expected =
            coreSpectra(file.toStdString(), file.toStdString(), PairWindow::gridOptions(defaultMeasures), first, third);
        EXPECT_EQ(w.window->spectra().values, expected.values);
    }
}

}  // namespace
}  // namespace quelvar::test
