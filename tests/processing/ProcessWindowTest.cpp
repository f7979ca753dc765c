#include "processing/ProcessWindow.h"

#include "plot/PlotView.h"
#include "processing/IntensityMeasures.h"
#include "processing/RecordProcessing.h"
#include "project/ProjectFile.h"
#include "project/ScalingRun.h"
#include "records/RecordInputWindow.h"
#include "spectra/ResponseSpectrumWindow.h"
#include "spectra/SpecComparingWindow.h"
#include "spectra/StandardWindow.h"
#include "support/DiagramMenuSupport.h"
#include "support/WindowTestSupport.h"
#include "text/Numbers.h"
#include "ui/LineDiagram.h"
#include "ui/TextTableModel.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <cmath>
#include <vector>

namespace quelvar::test {
namespace {

constexpr double dt = 0.01;
constexpr int lines = 4000;

// X: a decaying 0.95 Hz sine on an offset of 0.02 g and a drift; Y: a decaying 1.4 Hz sine. One
// value per line, as another program writes them.
double sampleX(int line) {
    const double t = line * dt;
    return 0.02 + 0.3 * std::exp(-0.1 * t) * std::sin(6 * t) + 0.0005 * t;
}
double sampleY(int line) {
    const double t = line * dt;
    return 0.2 * std::exp(-0.08 * t) * std::sin(9 * t);
}

// A record as its file holds it, and its samples as the table reads them back.
struct Fixture {
    QByteArray text;
    std::vector<double> samples;
};
Fixture fixture(double (*sample)(int)) {
    Fixture f;
    for (int line = 1; line <= lines; ++line) {
        const std::string written = shortestText(sample(line));
        f.text += QByteArray::fromStdString(written) + "\r\n";
        f.samples.push_back(leadingNumber(written));
    }
    return f;
}

// The record window's X or Y table, column "Acceleration", line `line`.
QString tableText(RecordInputWindow* records, Component c, int line) {
    return records->model(1, c)->text(line - 1, 0);
}

// The program with both records of one earthquake read, Show Diagram pressed, and the "Process…"
// window opened from the record window.
struct ProcessRoad : Program {
    const Fixture x = fixture(sampleX);
    const Fixture y = fixture(sampleY);
    ProcessWindow* window = nullptr;

    ProcessRoad() {
        writeFile(file("x.txt"), x.text);
        writeFile(file("y.txt"), y.text);
        openAdd({"1", "1", file("x.txt")});
        openAdd({file("y.txt")});
        typeInto(records()->xstep, "0.01");
        clickButton(records(), "Command2");
        clickButton(records(), "cmdProcess");
        QApplication::processEvents();
        window = records()->findChild<ProcessWindow*>();
        EXPECT_NE(window, nullptr);
        prompts.clearCalls();
    }

    RecordInputWindow* records() const { return main->recordWindow(); }

    // Types the steps into the window's boxes.
    void typeSteps(int baseline, const QString& taper, const QString& lowCut, const QString& highCut,
                   const QString& order) {
        window->cboBaseline->setCurrentIndex(baseline);
        typeInto(window->txtTaper, taper);
        typeInto(window->txtLowCut, lowCut);
        typeInto(window->txtHighCut, highCut);
        typeInto(window->txtOrder, order);
    }
};

// The steps typeSteps(2, "5", "0.1", "20", "4") gives.
ProcessingSteps typedSteps() {
    ProcessingSteps s;
    s.baseline = {BaselineKind::Polynomial, 1};
    s.taper = 0.05;
    s.lowCut = 0.1;
    s.highCut = 20;
    s.order = 4;
    return s;
}

TEST(ProcessWindow, OpensFromTheRecordWindowOnceAndShowsTheShownRecordProcessed) {
    ProcessRoad road;
    ASSERT_NE(road.window, nullptr);
    EXPECT_TRUE(road.window->isWindow());
    EXPECT_EQ(road.window->windowTitle(), "Process record (1)");
    // The record shown is processed at once with the boxes' steps: the views are drawn.
    ASSERT_EQ(road.window->results().size(), 1u);
    EXPECT_EQ(road.window->results()[0].component, Component::X);
    EXPECT_EQ(road.window->picAcceleration->curves().size(), 2u);
    EXPECT_EQ(road.window->picAcceleration->curves()[0].y.size(), std::size_t(lines));
    EXPECT_FALSE(road.window->lblEffective->text().isEmpty());
    // A second click brings the same window to the front.
    clickButton(road.records(), "cmdProcess");
    EXPECT_EQ(road.records()->findChildren<ProcessWindow*>().size(), 1);
}

TEST(ProcessWindow, ApplyPutsTheProcessedRecordInTheRecordWindowAndRevertGivesTheFileBack) {
    ProcessRoad road;
    RecordInputWindow* records = road.records();
    const QString peakX = records->Text1->text(), peakY = records->Text2->text();
    ASSERT_EQ(records->xvalue->text(), qtext(shortestText(std::max(*std::max_element(road.x.samples.begin(), road.x.samples.end()),
                                                                   -*std::min_element(road.x.samples.begin(), road.x.samples.end())))));
    road.typeSteps(2, "5", "0.1", "20", "4");
    clickButton(road.window, "cmdApply");
    EXPECT_TRUE(road.errors().isEmpty()) << road.errors().join("\n").toStdString();

    // The core's record of the same steps, written as the table shows it.
    const ProcessedRecord expected = processRecord(road.x.samples, dt, typedSteps());
    double peak = 0;
    std::vector<double> shown;
    for (int line = 1; line <= lines; ++line) {
        const std::string text = shortestText(expected.acceleration[std::size_t(line - 1)]);
        ASSERT_EQ(tableText(records, Component::X, line), qtext(text)) << "line " << line;
        shown.push_back(leadingNumber(text));
        peak = std::max(peak, std::abs(shown.back()));
    }
    // The Y record is as read; the peaks are those of the records now shown.
    EXPECT_EQ(tableText(records, Component::Y, 7), qtext(shortestText(road.y.samples[6])));
    EXPECT_EQ(records->Text1->text(), qtext(shortestText(roundHalfEven(peak, 8))));
    EXPECT_NE(records->Text1->text(), peakX);
    EXPECT_EQ(records->Text2->text(), peakY);
    // "Change Max Value To" showed the larger peak as read: it shows the new larger peak.
    EXPECT_EQ(records->xvalue->text(), qtext(shortestText(std::max(peak, records->peaks(1).py))));
    // The series and the diagram were built again from the processed record.
    const std::vector<double>& series = road.state.acc(1, Component::X);
    ASSERT_EQ(series.size(), std::size_t(lines) + 1);
    for (int i = 1; i <= lines; ++i) ASSERT_DOUBLE_EQ(series[std::size_t(i)], shown[std::size_t(i - 1)]) << i;
    EXPECT_EQ(records->plot->series(), series);
    // The line under the tables says what was done.
    EXPECT_TRUE(records->lblRecordLayout->toolTip().contains("X processed: " + qtext(expected.description)));
    EXPECT_TRUE(records->lblRecordLayout->text().startsWith("X processed: "));
    EXPECT_TRUE(road.window->lblApplied->text().contains("X: processed, " + qtext(expected.description)));
    ASSERT_NE(records->processedRecord(1, Component::X), nullptr);
    EXPECT_EQ(records->processedRecord(1, Component::Y), nullptr);

    clickButton(road.window, "cmdRevert");
    for (int line : {1, 2, 1000, lines})
        EXPECT_EQ(tableText(records, Component::X, line), qtext(shortestText(road.x.samples[std::size_t(line - 1)])));
    EXPECT_EQ(records->Text1->text(), peakX);
    EXPECT_EQ(records->processedRecord(1, Component::X), nullptr);
    EXPECT_FALSE(records->lblRecordLayout->toolTip().contains("processed"));
    for (int i = 1; i <= lines; ++i)
        ASSERT_DOUBLE_EQ(road.state.acc(1, Component::X)[std::size_t(i)], road.x.samples[std::size_t(i - 1)]) << i;
    EXPECT_TRUE(road.window->lblApplied->text().contains("X: as read from its file"));
    EXPECT_TRUE(road.errors().isEmpty());
}

TEST(ProcessWindow, ThePairIsProcessedTogetherAndATypedMaxValueStays) {
    ProcessRoad road;
    RecordInputWindow* records = road.records();
    typeInto(records->xvalue, "0.5");
    clickButton(records, "Command2");
    road.window->chkPair->setChecked(true);
    clickButton(road.window, "cmdApply");
    EXPECT_TRUE(road.errors().isEmpty()) << road.errors().join("\n").toStdString();

    const ProcessingSteps steps = road.window->steps();
    const ProcessedRecord x = processRecord(road.x.samples, dt, steps);
    const ProcessedRecord y = processRecord(road.y.samples, dt, steps);
    EXPECT_EQ(tableText(records, Component::X, 2000), qtext(shortestText(x.acceleration[1999])));
    EXPECT_EQ(tableText(records, Component::Y, 2000), qtext(shortestText(y.acceleration[1999])));
    // The user's peak value stays, and the pair is normalised to it again.
    EXPECT_EQ(records->xvalue->text(), "0.5");
    EXPECT_EQ(std::max(records->peaks(1).tx, records->peaks(1).ty), 0.5);
    double peak = 0;
    for (double v : road.state.acc(1, Component::X)) peak = std::max(peak, std::abs(v));
    for (double v : road.state.acc(1, Component::Y)) peak = std::max(peak, std::abs(v));
    EXPECT_NEAR(peak, 0.5, 1e-12);

    clickButton(road.window, "cmdRevert");
    EXPECT_EQ(records->processedRecord(1, Component::X), nullptr);
    EXPECT_EQ(records->processedRecord(1, Component::Y), nullptr);
    EXPECT_EQ(tableText(records, Component::Y, 2000), qtext(shortestText(road.y.samples[1999])));
}

TEST(ProcessWindow, StepsThatCannotRunAreRefusedAndChangeNothing) {
    struct Case {
        const char* lowCut;
        const char* highCut;
        const char* order;
        const char* message;  // a part of the message shown
    };
    const Case cases[] = {
        {"0.1", "", "0", "The filter order must be 1 to 8, not 0."},
        {"0.1", "60", "4", ""},   // above the Nyquist frequency of 50 Hz
        {"-0.1", "", "4", ""},    // a corner below 0
        {"abc", "", "4", "\"Low-cut (Hz)\" must be a number"},
        {"0.1", "", "2.5", "\"Order\" must be a whole number from 1 to 8."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lowCut + std::string(" ") + c.highCut + " " + c.order);
        ProcessRoad road;
        const std::vector<ProcessWindow::Result> before = road.window->results();
        ASSERT_EQ(before.size(), 1u);
        road.typeSteps(1, "5", c.lowCut, c.highCut, c.order);
        for (const char* button : {"cmdProcess", "cmdApply"}) {
            clickButton(road.window, button);
            const QStringList errors = road.errors();
            ASSERT_EQ(errors.size(), 1) << button;
            EXPECT_TRUE(errors[0].startsWith("Error|")) << errors[0].toStdString();
            EXPECT_TRUE(errors[0].contains(c.message)) << errors[0].toStdString();
            road.prompts.clearCalls();
        }
        // Nothing changed: the results shown, the record window's record and its line.
        EXPECT_EQ(road.window->results()[0].record.acceleration, before[0].record.acceleration);
        EXPECT_EQ(road.records()->processedRecord(1, Component::X), nullptr);
        EXPECT_EQ(tableText(road.records(), Component::X, 10), qtext(shortestText(road.x.samples[9])));
        EXPECT_FALSE(road.records()->lblRecordLayout->text().contains("processed"));
    }
}

TEST(ProcessWindow, TheMeasuresTableShowsTheCoresMeasuresAndCopiesThemWhole) {
    ProcessRoad road;
    road.typeSteps(3, "10", "0.2", "", "2");
    road.window->chkCausal->setChecked(true);
    road.window->chkPair->setChecked(true);
    clickButton(road.window, "cmdProcess");
    ASSERT_TRUE(road.errors().isEmpty()) << road.errors().join("\n").toStdString();
    ProcessingSteps steps;
    steps.baseline = {BaselineKind::Polynomial, 2};
    steps.taper = 0.1;
    steps.lowCut = 0.2;
    steps.order = 2;
    steps.causal = true;
    ASSERT_EQ(road.window->steps(), steps);

    const ProcessedRecord x = processRecord(road.x.samples, dt, steps);
    const ProcessedRecord y = processRecord(road.y.samples, dt, steps);
    const std::vector<std::pair<QString, IntensityMeasures>> expected = {
        {"X as read", measureRecord(road.x.samples, dt)},
        {"X processed", measureRecord(x.acceleration, dt)},
        {"Y as read", measureRecord(road.y.samples, dt)},
        {"Y processed", measureRecord(y.acceleration, dt)},
    };
    const QAbstractItemModel* table = road.window->gridMeasures->model();
    ASSERT_EQ(table->rowCount(), 4);
    ASSERT_EQ(table->columnCount(), int(measureHeaders().size()) + 1);
    EXPECT_EQ(table->headerData(1, Qt::Horizontal).toString(), "PGA(g)");
    EXPECT_EQ(table->headerData(11, Qt::Horizontal).toString(), "Tm(s)");
    QString copied = "Record";
    for (const std::string& h : measureHeaders()) copied += "\t" + qtext(h);
    copied += "\r\n";
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(table->index(row, 0).data().toString(), expected[std::size_t(row)].first);
        const std::vector<double> values = measureValues(expected[std::size_t(row)].second);
        copied += expected[std::size_t(row)].first;
        for (std::size_t k = 0; k < values.size(); ++k) {
            EXPECT_EQ(table->index(row, int(k) + 1).data().toString(), measureText(values[k]))
                << expected[std::size_t(row)].first.toStdString() << " " << measureHeaders()[k];
            copied += "\t" + qtext(roundTripText(values[k]));
        }
        copied += "\r\n";
    }
    // The processed record differs from the record as read: the table is not one row twice.
    EXPECT_NE(table->index(0, 4).data().toString(), table->index(1, 4).data().toString());
    EXPECT_EQ(road.window->lblEffective->text(), "Effective order 2 (causal), no padding.");

    clickButton(road.window, "cmdCopy");
    EXPECT_EQ(QApplication::clipboard()->text(), copied);
}

// The steps of a processed record go with the saved project (version 2); opening it applies them
// again in the record window, and the run without windows ("quelvar scale") applies them too.
TEST(ProcessWindow, ASavedProjectKeepsTheStepsAndOpeningOrRunningItAppliesThemAgain) {
    ProcessRoad first;
    first.typeSteps(2, "5", "0.1", "20", "4");
    clickButton(first.window, "cmdApply");
    RecordInputWindow* records = first.records();
    clickButton(records, "xnext");
    StandardWindow* standard = records->standardWindow();
    ASSERT_NE(standard, nullptr);
    clickButton(standard, "Command1");
    clickButton(standard, "xnext");
    ResponseSpectrumWindow* response = standard->responseWindow();
    ASSERT_NE(response, nullptr);
    clickButton(response, "Command1");
    first.prompts.texts.push_back(first.file("response.txt"));
    clickButton(response, "Command5");
    clickButton(response, "Command4");
    SpecComparingWindow* comparing = response->comparisonWindow();
    ASSERT_NE(comparing, nullptr);
    clickButton(comparing, "Command1");
    ASSERT_TRUE(comparing->scaleFactor().has_value());
    ASSERT_EQ(first.prompts.messages().size(), 1u);
    ASSERT_EQ(first.prompts.lastMessage(), "Done");
    first.prompts.clearCalls();
    first.prompts.texts.push_back(first.file("run.quelvar"));
    child<QAction>(first.main.get(), "menu_saveproject")->trigger();
    ASSERT_EQ(first.prompts.lastMessage(), "Done");

    const ProjectFile saved = readProjectFile(first.file("run.quelvar").toStdString());
    ASSERT_EQ(saved.earthquakes.size(), 1u);
    EXPECT_EQ(saved.earthquakes[0].processingX, typedSteps());
    EXPECT_FALSE(saved.earthquakes[0].processingY.has_value());
    EXPECT_TRUE(readFile(first.file("run.quelvar")).contains("\"version\": 2"));

    Program second;
    second.prompts.texts.push_back(first.file("run.quelvar"));
    child<QAction>(second.main.get(), "menu_openproject")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(second.prompts.messages().empty()) << second.prompts.lastMessage().toStdString();
    RecordInputWindow* reopened = second.main->recordWindow();
    ASSERT_NE(reopened, nullptr);
    const ProcessedSamples* processed = reopened->processedRecord(1, Component::X);
    ASSERT_NE(processed, nullptr);
    EXPECT_EQ(processed->description, records->processedRecord(1, Component::X)->description);
    EXPECT_EQ(reopened->processedRecord(1, Component::Y), nullptr);
    for (int line : {1, 2, 1500, lines})
        EXPECT_EQ(tableText(reopened, Component::X, line), tableText(records, Component::X, line)) << line;
    EXPECT_EQ(reopened->Text1->text(), records->Text1->text());
    EXPECT_EQ(second.state.acc(1, Component::X), first.state.acc(1, Component::X));
    EXPECT_EQ(second.state.respX1(), first.state.respX1());

    // The run without windows writes the response export the windows wrote.
    NullProgress progress;
    const ScalingRunResult batch = runScaling(saved, progress);
    EXPECT_EQ(QByteArray::fromStdString(batch.responseExport), readFile(first.file("response.txt")));
    EXPECT_EQ(batch.scaleFactor, comparing->scaleFactor());
}

// The steps of a record processed over other lines or another time step than its series were
// built with cannot be saved: opening the project would process another record.
TEST(ProcessWindow, AProjectIsNotSavedWhenTheProcessedLinesDifferFromTheBuiltOnes) {
    ProcessRoad road;
    clickButton(road.window, "cmdApply");
    RecordInputWindow* records = road.records();
    typeInto(records->xeline, "3000");
    clickButton(records, "Command2");
    clickButton(records, "xnext");
    StandardWindow* standard = records->standardWindow();
    ASSERT_NE(standard, nullptr);
    clickButton(standard, "Command1");
    clickButton(standard, "xnext");
    ResponseSpectrumWindow* response = standard->responseWindow();
    clickButton(response, "Command1");
    clickButton(response, "Command4");
    clickButton(response->comparisonWindow(), "Command1");
    road.prompts.clearCalls();
    road.prompts.texts.push_back(road.file("run.quelvar"));
    child<QAction>(road.main.get(), "menu_saveproject")->trigger();
    EXPECT_TRUE(road.prompts.lastMessage().contains("was processed over lines 1 to 4000")) << road.prompts.lastMessage().toStdString();
    EXPECT_FALSE(QFile::exists(road.file("run.quelvar")));
}

// The views show the record before and after, the corners on the Fourier amplitudes and the ends
// of the significant durations on the Husid plot, each diagram with the diagram menu.
TEST(ProcessWindow, TheViewsMarkTheCornersAndTheSignificantDurations) {
    ProcessRoad road;
    road.typeSteps(1, "5", "0.2", "12.5", "3");
    clickButton(road.window, "cmdProcess");
    ASSERT_TRUE(road.errors().isEmpty());
    const ProcessedRecord p = processRecord(road.x.samples, dt, road.window->steps());
    EXPECT_EQ(road.window->picAcceleration->curves()[0].y, road.x.samples);
    EXPECT_EQ(road.window->picAcceleration->curves()[1].y, p.acceleration);
    EXPECT_EQ(road.window->picVelocity->curves()[1].y, p.velocity);
    EXPECT_EQ(road.window->picDisplacement->curves()[1].y, p.displacement);
    EXPECT_DOUBLE_EQ(road.window->picAcceleration->curves()[1].x[100], 100 * dt);

    const std::vector<DiagramMark>& corners = road.window->picFourier->marks();
    ASSERT_EQ(corners.size(), 2u);
    EXPECT_EQ(corners[0].x, 0.2);
    EXPECT_EQ(corners[1].x, 12.5);
    EXPECT_EQ(corners[1].label, "high-cut 12.5 Hz");
    EXPECT_EQ(road.window->picFourier->curves()[1].y, fourierAmplitudes(p.acceleration, dt).amplitude);

    const std::vector<double> husid = husidCurve(p.acceleration, dt);
    const IntensityMeasures m = measureRecord(p.acceleration, dt);
    const std::vector<DiagramMark>& ends = road.window->picHusid->marks();
    ASSERT_EQ(ends.size(), 3u);
    EXPECT_EQ(ends[0].x, husidTime(husid, dt, 0.05));
    EXPECT_EQ(ends[1].x, husidTime(husid, dt, 0.75));
    EXPECT_EQ(ends[2].x, husidTime(husid, dt, 0.95));
    EXPECT_NEAR(ends[2].x - ends[0].x, m.d595, 1e-9);
    EXPECT_EQ(ends[1].label, "75 %: D5-75 = " + qtext(formatPattern(m.d575, 2)) + " s");
    EXPECT_EQ(road.window->picHusid->curves()[1].y, husid);
    EXPECT_EQ(road.window->lblEffective->text(),
              "Effective order 6 (acausal, zero phase); padding " + qtext(shortestText(roundHalfEven(p.paddingSeconds, 6))) +
                  " s in all (" + qtext(shortestText(double(p.paddingSamples))) + " samples).");

    // "Copy data" of the Husid plot: its time column and the two curves.
    const DataTable copied = parseDataText(copiedDiagramData(road.window->picHusid));
    ASSERT_EQ(copied.header, (QStringList{"t (s)", "X as read Normalised Arias intensity", "X processed Normalised Arias intensity"}));
    ASSERT_EQ(copied.rows.size(), std::size_t(lines));
    EXPECT_EQ(rightClickMenu(road.window->picAcceleration).size(), 3);
}

TEST(ProcessWindow, MeasureTextsKeepFourSignificantDigits) {
    EXPECT_EQ(measureText(0.123456), "0.1235");
    EXPECT_EQ(measureText(12.3456), "12.35");
    EXPECT_EQ(measureText(0.000123456), "0.0001235");
    EXPECT_EQ(measureText(0), "0");
    EXPECT_EQ(measureText(12345.6), "12350");
}

}  // namespace
}  // namespace quelvar::test
