#include "plot/PlotView.h"
#include "records/RecordInputWindow.h"
#include "support/DiagramMenuSupport.h"
#include "support/WindowTestSupport.h"
#include "text/Numbers.h"
#include "ui/WindowChain.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace quelvar::test {
namespace {

using Kind = PromptCall::Kind;

// Earthquake 1: X peak 0.3 (line 2), a line with a tab; Y peak 0.2 with lone-LF line ends.
const QByteArray quake1X = "0.1\r\n-0.3\r\n0.2\r\n0.05\t9\r\n";
const QByteArray quake1Y = "0.2\n0.1\n-0.15\n0.05\n";
// Earthquake 2: the Y record has the larger peak.
const QByteArray quake2X = "0.4\r\n0.1\r\n";
const QByteArray quake2Y = "-0.5\r\n0.25\r\n";

QString cell(const QTableView* view, int row, int column) {
    return view->model()->index(row, column).data().toString();
}
QString lineOfRow(const QTableView* view, int row) { return view->model()->headerData(row, Qt::Vertical).toString(); }
int rows(const QTableView* view) { return view->model()->rowCount(); }

// The program with its record files in the test folder, driven through the "Project" menu.
struct RecordRoad : Program {
    RecordRoad() {
        for (auto [name, text] :
             {std::pair{"q1x.txt", quake1X}, {"q1y.txt", quake1Y}, {"q2x.txt", quake2X}, {"q2y.txt", quake2Y}})
            writeFile(file(name), text);
    }

    RecordInputWindow* window() const { return main->recordWindow(); }
    QLineEdit* box(const char* name) const { return child<QLineEdit>(window(), name); }
    QTableView* grid(const char* name) const { return child<QTableView>(window(), name); }
    bool enabled(const char* name) const { return child<QPushButton>(window(), name)->isEnabled(); }
    void click(const char* name) { clickButton(window(), name); }

    // Announces two earthquakes with first data line 1 and reads both records of earthquake 1.
    void loadQuake1() {
        openAdd({"2", "1", file("q1x.txt")});
        openAdd({file("q1y.txt")});
    }
    void loadQuake2() {
        openAdd({file("q2x.txt")});
        openAdd({file("q2y.txt")});
    }
};

TEST(RecordInputWindow, TypicalRoadWithTwoEarthquakes) {
    RecordRoad road;
    road.openAdd({"2", "1", road.file("q1x.txt")});

    // The two questions and the file dialog, as the user sees them.
    ASSERT_EQ(road.prompts.calls.size(), 3u);
    EXPECT_EQ(road.prompts.calls[0].kind, Kind::Input);
    EXPECT_EQ(road.prompts.calls[0].text, "Number of Both Components ?  (Earthquakes)");
    EXPECT_EQ(road.prompts.calls[0].title, "Input");
    EXPECT_EQ(road.prompts.calls[1].text, "Data's First Line ?");
    EXPECT_EQ(road.prompts.calls[1].title, "Input");
    EXPECT_EQ(road.prompts.calls[2].kind, Kind::OpenFile);
    EXPECT_EQ(road.prompts.calls[2].text, "*.txt");
    EXPECT_EQ(road.prompts.calls[2].filter, recordFileFilter());
    EXPECT_EQ(road.state.quakeCount, 2);
    EXPECT_EQ(road.state.quakeIndex, 1);
    EXPECT_EQ(road.state.recordPath, road.file("q1x.txt").toStdString());

    RecordInputWindow* window = road.window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Input file parameters (1)");
    EXPECT_EQ(road.state.componentTag, "Y");

    // The X table: the sample text up to the tab, then the whole line; the line number as row header.
    QTableView* gridX = road.grid("Grid1");
    ASSERT_EQ(rows(gridX), 4);
    EXPECT_EQ(gridX->model()->headerData(0, Qt::Horizontal).toString(), "Acceleration");
    EXPECT_EQ(gridX->model()->headerData(1, Qt::Horizontal).toString(), "Acceleration with Scale");
    EXPECT_EQ(cell(gridX, 1, 0), "-0.3");
    EXPECT_EQ(cell(gridX, 3, 0), "0.05");
    EXPECT_EQ(cell(gridX, 3, 1), "0.05\t9");
    EXPECT_EQ(lineOfRow(gridX, 3), "4");
    EXPECT_EQ(road.box("xeline")->text(), "4");
    EXPECT_EQ(road.box("Text1")->text(), "0.3");
    EXPECT_EQ(road.box("Xfline")->text(), "1");
    EXPECT_FALSE(road.enabled("xnext"));
    EXPECT_FALSE(road.enabled("xBack"));
    EXPECT_TRUE(gridX->isVisible());
    EXPECT_FALSE(road.grid("Grid3")->isVisible());

    road.openAdd({road.file("q1y.txt")});
    EXPECT_EQ(road.state.componentTag, "Z");
    EXPECT_EQ(rows(road.grid("grid2")), 4);  // lone LF ends lines
    EXPECT_EQ(road.box("Text2")->text(), "0.2");
    EXPECT_EQ(road.box("xvalue")->text(), "0.3");
    EXPECT_DOUBLE_EQ(road.state.scaleA, 0.3);

    // Lines 2 to 3, scaling factor 2: each value is sample x 2 (the peak stays 0.3).
    typeInto(road.box("Xfline"), "2");
    typeInto(road.box("xeline"), "3");
    typeInto(road.box("xscale"), "2");
    road.click("Command2");
    EXPECT_EQ(road.state.accX1(), (std::vector<double>{0, 0, -0.6, 0.4}));
    EXPECT_EQ(road.state.accY1(), (std::vector<double>{0, 0, 0.2, -0.3}));
    EXPECT_EQ(road.state.auxX1(), road.state.accX1());
    EXPECT_EQ(road.state.auxY1(), road.state.accY1());
    EXPECT_DOUBLE_EQ(road.state.scaleA, 0.6);
    ASSERT_EQ(rows(gridX), 2);
    EXPECT_EQ(lineOfRow(gridX, 0), "2");
    EXPECT_EQ(cell(gridX, 0, 1), "-0.6");
    EXPECT_EQ(cell(road.grid("grid2"), 1, 1), "-0.3");
    EXPECT_EQ(window->plot->series(), road.state.accX1());
    EXPECT_TRUE(road.enabled("xnext"));
    EXPECT_TRUE(road.enabled("Command2"));

    // Choosing the Y component draws it.
    QTest::mouseClick(child<QRadioButton>(window, "Option4"), Qt::LeftButton);
    EXPECT_EQ(window->plot->series(), road.state.accY1());
    EXPECT_EQ(window->selectedComponent(), Component::Y);

    typeInto(road.box("xstep"), "0.01");
    road.click("xnext");
    EXPECT_EQ(road.state.firstLineOf(1), 2);
    EXPECT_EQ(road.state.lastLineOf(1), 3);
    EXPECT_DOUBLE_EQ(road.state.stepOf(1), 0.01);
    EXPECT_DOUBLE_EQ(road.state.dtOf(1), 0.01);
    EXPECT_EQ(road.state.quakeIndex, 2);
    EXPECT_EQ(road.state.componentTag, "X");
    EXPECT_EQ(window->windowTitle(), "Input file parameters (2)");
    for (const char* name : {"Text1", "Text2", "xvalue"}) EXPECT_EQ(road.box(name)->text(), "") << name;
    EXPECT_FALSE(road.enabled("xnext"));
    EXPECT_TRUE(road.enabled("xBack"));
    EXPECT_FALSE(gridX->isVisible());
    EXPECT_TRUE(road.grid("Grid3")->isVisible());
    EXPECT_TRUE(window->plot->series().empty());

    // Earthquake 2 feeds the same window; Y has the larger peak.
    road.loadQuake2();
    EXPECT_EQ(road.main->recordWindow(), window);
    EXPECT_EQ(road.box("Xfline")->text(), "1");
    EXPECT_EQ(road.box("xeline")->text(), "2");
    EXPECT_EQ(road.box("Text1")->text(), "0.4");
    EXPECT_EQ(road.box("Text2")->text(), "0.5");
    EXPECT_EQ(road.box("xvalue")->text(), "0.5");
    road.click("Command2");
    EXPECT_EQ(road.state.accX2(), (std::vector<double>{0, 0.8, 0.2}));
    EXPECT_EQ(road.state.accY2(), (std::vector<double>{0, -1, 0.5}));
    EXPECT_EQ(window->plot->series(), road.state.accY2());

    // Next on the last earthquake stores its values and keeps the targets for the design spectrum.
    road.click("xnext");
    EXPECT_EQ(road.state.quakeIndex, 2);
    EXPECT_EQ(road.state.firstLineOf(2), 1);
    EXPECT_EQ(road.state.lastLineOf(2), 2);
    EXPECT_DOUBLE_EQ(road.state.dtOf(2), 0.01);
    EXPECT_EQ(window->peakTargetTexts(), (QStringList{"0.3", "0.2", "0.4", "0.5", "0", "0"}));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();
}

TEST(RecordInputWindow, TheDiagramNamesItsAxesAndCopiesTheShownRecord) {
    RecordRoad road;
    road.loadQuake1();
    PlotView* plot = road.window()->plot;
    EXPECT_TRUE(copiedDiagramData(plot->picNemodar).isEmpty()) << "nothing drawn, nothing copied";
    road.click("Command2");
    ASSERT_TRUE(road.prompts.messages().empty());

    EXPECT_EQ(plot->xAxisName(), "t (s)");
    EXPECT_EQ(plot->yAxisName(), "a (g)");
    EXPECT_TRUE(readableYLabels(*plot));
    EXPECT_THAT(rightClickMenu(plot->picNemodar),
                ::testing::ElementsAre("Copy image", QStringLiteral("Save image…"), "Copy data"));

    // The X record as drawn: one row per line at the time step, the values as plotted (15 digits).
    const DataTable data = parseDataText(copiedDiagramData(plot->picNemodar));
    EXPECT_EQ(data.header, (QStringList{"t (s)", "a (g)"}));
    ASSERT_EQ(data.rows.size(), plot->series().size() - 1);
    for (std::size_t i = 1; i < plot->series().size(); ++i) {
        EXPECT_NEAR(data.rows[i - 1][0], plot->step() * double(i), 1e-14) << i;
        EXPECT_NEAR(data.rows[i - 1][1], plot->series()[i], 1e-14) << i;
    }
}

TEST(RecordInputWindow, BothComponentsAreDrawnAndCopiedAtTheirOwnValuesOnTheLargerTargetsRange) {
    // X peaks at 0.3, Y at 0.2: Y is not stretched to 0.3.
    RecordRoad road;
    road.loadQuake1();
    road.click("Command2");
    ASSERT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();
    PlotView* plot = road.window()->plot;
    const struct {
        QRadioButton* option;
        std::vector<double> values;
        const char* readout;  // at the second sample
    } components[] = {{road.window()->Option3, {0.1, -0.3, 0.2, 0.05}, "t: 0.01 , Accel: -0.30  "},
                      {road.window()->Option4, {0.2, 0.1, -0.15, 0.05}, "t: 0.01 , Accel: 0.10  "}};
    for (const auto& c : components) {
        SCOPED_TRACE(c.option->objectName().toStdString());
        c.option->click();
        ASSERT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();
        EXPECT_DOUBLE_EQ(plot->yMax(), 1.2 * 0.3) << "the range of the larger target";
        const DataTable data = parseDataText(copiedDiagramData(plot->picNemodar));
        EXPECT_EQ(data.header, (QStringList{"t (s)", "a (g)"}));
        ASSERT_EQ(data.rows.size(), c.values.size());
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            EXPECT_NEAR(data.rows[i][0], 0.005 * double(i + 1), 1e-15) << i;
            EXPECT_EQ(data.rows[i][1], c.values[i]) << i;
        }
        // The readout reads the record's own values.
        const double x = 2;  // index 2: the second sample
        QMouseEvent move(QEvent::MouseMove, QPointF(x / plot->xMax() * plot->picNemodar->width(), 20),
                         plot->picNemodar->mapToGlobal(QPointF(0, 20)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(plot->picNemodar, &move);
        EXPECT_EQ(plot->readoutText(), c.readout);
    }
}

TEST(RecordInputWindow, ANewRecordWindowStartsWithItsOwnEmptyReadout) {
    RecordRoad road;
    road.loadQuake1();
    road.click("Command2");
    QPointer<RecordInputWindow> first = road.window();
    PlotView* plot = first->plot;
    QMouseEvent move(QEvent::MouseMove, QPointF(300, 40), plot->picNemodar->mapToGlobal(QPointF(300, 40)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(plot->picNemodar, &move);
    ASSERT_FALSE(plot->line2().isNull());
    ASSERT_NE(plot->readoutText(), "0 Sec");

    // The next earthquake starts from an empty diagram.
    road.click("xnext");
    ASSERT_EQ(road.state.quakeIndex, 2);
    EXPECT_EQ(plot->readoutText(), "0 Sec");
    EXPECT_TRUE(plot->line2().isNull());
    EXPECT_TRUE(plot->line3().isNull());
    road.loadQuake2();
    road.click("Command2");
    QApplication::sendEvent(plot->picNemodar, &move);
    ASSERT_FALSE(plot->line2().isNull());

    // Closed, and a new set of earthquakes opened: the new window shows no crosshair and the
    // readout's first text.
    frameOf(first)->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(first.isNull());
    road.openAdd({"1", "1", road.file("q2x.txt")});
    ASSERT_NE(road.window(), nullptr);
    PlotView* next = road.window()->plot;
    EXPECT_EQ(next->readoutText(), "0 Sec");
    EXPECT_EQ(next->readoutLabel->text(), "0 Sec");
    EXPECT_TRUE(next->line2().isNull());
    EXPECT_TRUE(next->line3().isNull());
    const QImage shown = screenImage(next->picNemodar);
    for (int y = 0; y < shown.height(); y += 7)
        for (int x = 0; x < shown.width(); ++x)
            ASSERT_NE(shown.pixel(x, y), qRgb(128, 128, 238)) << "a crosshair at " << x << ", " << y;
}

TEST(RecordInputWindow, ShowsItsControlsWithTheirCaptionsAndDefaults) {
    RecordRoad road;
    road.openAdd({"1", "1", road.file("q1x.txt")});
    RecordInputWindow* window = road.window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->size(), QSize(720, 636));  // 10800 x 9540 twips
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowMaximizeButtonHint);

    const std::pair<const char*, const char*> labels[] = {
        {"Label1", "First Line :"},         {"Label2", "Last Line :"},
        {"Label3", "Time Step dt :"},       {"Label4", "Scaling Factor :"},
        {"Label9", "Max ABS(acc. X) :"},    {"Label10", "Max ABS(acc. Y) :"},
        {"Label5", "Change Max Value To:"}, {"Label7", "(g)"},
        {"Label11", "Acceleration X"},      {"Label12", "Acceleration Y"},
        {"Label6", "X Axis Scale : 1X"},    {"Label8", "0 Sec"}};
    for (auto [name, caption] : labels) {
        auto* label = child<QLabel>(window, name);
        if (label) {
            EXPECT_EQ(label->text(), caption) << name;
        }
    }
    const std::pair<const char*, const char*> buddies[] = {
        {"Label1", "Xfline"}, {"Label2", "xeline"}, {"Label3", "xstep"}, {"Label4", "xscale"},
        {"Label9", "Text1"},  {"Label10", "Text2"}, {"Label5", "xvalue"}};
    for (auto [label, edit] : buddies) EXPECT_EQ(child<QLabel>(window, label)->buddy(), road.box(edit)) << label;
    EXPECT_EQ(road.box("xstep")->text(), "0.005");
    EXPECT_EQ(road.box("xscale")->text(), "1.0");
    EXPECT_EQ(child<QGroupBox>(window, "Frame2")->title(), "Change Unit");
    EXPECT_EQ(child<QGroupBox>(window, "Draw")->title(), "Draw");
    EXPECT_TRUE(child<QRadioButton>(window, "Option3")->isChecked());
    EXPECT_EQ(child<QRadioButton>(window, "Option4")->text(), "Acceleration Y");
    const std::pair<const char*, const char*> buttons[] = {
        {"Command2", "Show Diagram"}, {"Command1", "Fourier"}, {"xBack", "Back"}, {"xnext", "Next"}};
    for (auto [name, caption] : buttons) EXPECT_EQ(child<QPushButton>(window, name)->text(), caption) << name;
    for (const char* name : {"picContainer", "picNemodar", "PicySxale", "PicxSxale", "Slider1", "HScroll1"})
        child<QWidget>(window, name);

    EXPECT_EQ(road.grid("Grid1")->geometry(), QRect(4, 125, 347, 205));    // (60, 1875) 5205 x 3075 twips
    EXPECT_EQ(road.grid("grid2")->geometry(), QRect(361, 126, 340, 204));  // (5415, 1890) 5100 x 3060 twips
    EXPECT_EQ(road.grid("Grid1")->columnWidth(0), 167);                    // 2500 twips
    // Captions and cells at the left, the line numbers in the row headers.
    QTableView* grid = road.grid("Grid1");
    const QVariant captionAlignment = grid->model()->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole);
    EXPECT_EQ(captionAlignment.isValid() ? captionAlignment.value<Qt::Alignment>()
                                         : grid->horizontalHeader()->defaultAlignment(),
              Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(grid->model()->index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_TRUE(grid->verticalHeader()->isVisible());
}

TEST(RecordInputWindow, BackShowsTheEarlierEarthquakeAndNextStoresItAgain) {
    RecordRoad road;
    road.loadQuake1();
    typeInto(road.box("xeline"), "3");
    typeInto(road.box("xstep"), "0.01");
    typeInto(road.box("xvalue"), "0.45");  // TX = 0.45, TY = 0.2 x 0.45 / 0.3 = 0.3
    road.click("Command2");
    EXPECT_EQ(road.box("Text1")->text(), "0.45");
    EXPECT_EQ(road.box("Text2")->text(), "0.3");
    road.click("xnext");
    road.loadQuake2();
    road.click("Command2");

    road.click("xBack");
    RecordInputWindow* window = road.window();
    EXPECT_EQ(road.state.quakeIndex, 1);
    EXPECT_EQ(road.state.componentTag, "Z");
    EXPECT_EQ(window->windowTitle(), "Input file parameters (1)");
    EXPECT_EQ(road.box("Text1")->text(), "0.45");
    EXPECT_EQ(road.box("Text2")->text(), "0.3");
    EXPECT_EQ(road.box("xvalue")->text(), "0.45");
    EXPECT_EQ(road.box("Xfline")->text(), "1");
    EXPECT_EQ(road.box("xeline")->text(), "3");
    EXPECT_EQ(road.box("xstep")->text(), "0.01");
    EXPECT_FALSE(road.enabled("xBack"));
    EXPECT_TRUE(road.enabled("xnext"));  // keeps its state
    EXPECT_TRUE(road.grid("Grid1")->isVisible());
    EXPECT_FALSE(road.grid("Grid3")->isVisible());
    EXPECT_TRUE(window->plot->series().empty());

    // Show Diagram builds earthquake 1 again from its tables and its targets.
    road.click("Command2");
    EXPECT_DOUBLE_EQ(road.state.accX1()[2], -0.45);
    EXPECT_DOUBLE_EQ(road.state.accY1()[3], -0.225);

    // The second visit's values overwrite the first; earthquake 2 must be loaded again.
    typeInto(road.box("xeline"), "4");
    typeInto(road.box("xstep"), "0.02");
    road.click("xnext");
    EXPECT_EQ(road.state.firstLineOf(1), 1);
    EXPECT_EQ(road.state.lastLineOf(1), 4);
    EXPECT_DOUBLE_EQ(road.state.stepOf(1), 0.02);
    EXPECT_DOUBLE_EQ(road.state.dtOf(1), 0.02);
    EXPECT_EQ(road.state.accX1().size(), 5u);  // rebuilt for the edited Last Line
    EXPECT_EQ(road.state.quakeIndex, 2);
    EXPECT_EQ(road.state.componentTag, "X");
    EXPECT_EQ(rows(road.grid("Grid3")), 0);
    EXPECT_EQ(rows(road.grid("grid4")), 0);
    EXPECT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();
}

TEST(RecordInputWindow, NextRebuildsWhenTheLinesWereEditedAfterShowDiagram) {
    RecordRoad road;
    road.loadQuake1();
    road.click("Command2");
    EXPECT_EQ(road.state.accX1().size(), 5u);
    typeInto(road.box("Xfline"), "2");
    typeInto(road.box("xeline"), "3");
    road.click("xnext");
    EXPECT_EQ(road.state.firstLineOf(1), 2);
    EXPECT_EQ(road.state.lastLineOf(1), 3);
    EXPECT_EQ(road.state.accX1(), (std::vector<double>{0, 0, -0.3, 0.2}));
    EXPECT_EQ(road.state.quakeIndex, 2);
}

TEST(RecordInputWindow, AnInvalidCountIsRefusedAndACancelEndsOpenAddRecord) {
    const QString count = "Number of Both Components ?  (Earthquakes)", firstLine = "Data's First Line ?";
    const QString cancel = ScriptedPrompts::cancel;
    const auto refused = [&](const QString& given) {
        return QStringList{"Quelvar|\"" + count + "\": 1, 2 or 3 earthquakes can be scaled, " + given + "."};
    };
    const auto refusedLine = [&](const QString& given) {
        return QStringList{"Quelvar|\"" + firstLine + "\": the first data line is a whole line number, 1 or more, " +
                           given + "."};
    };
    struct Case {
        QStringList answers;  // to the questions and, when asked, the file dialog
        QStringList asked;    // the questions and dialogs, in order
        QStringList messages;
    };
    const Case cases[] = {
        {{"4"}, {count}, refused("not \"4\"")},
        {{"0"}, {count}, refused("not \"0\"")},
        {{"-1"}, {count}, refused("not \"-1\"")},
        {{"abc"}, {count}, refused("not \"abc\"")},
        {{"1e12"}, {count}, refused("not \"1e12\"")},
        {{"3.5"}, {count}, refused("not \"3.5\"")},  // 4 when rounded half to even
        {{""}, {count}, refused("no number was given")},
        {{cancel}, {count}, {}},
        {{"2", "abc"}, {count, firstLine}, refusedLine("not \"abc\"")},
        {{"2", "0"}, {count, firstLine}, refusedLine("not \"0\"")},
        {{"2", cancel}, {count, firstLine}, {}},
        {{"2", "1", ""}, {count, firstLine, "*.txt"}, {}},
        {{"2", "1", "*.txt"}, {count, firstLine, "*.txt"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers.join(',').toStdString());
        RecordRoad road;
        road.openAdd(c.answers);
        QStringList asked;
        for (const PromptCall& call : road.prompts.calls)
            if (call.kind != Kind::Message) asked << call.text;
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(road.errors(), c.messages);
        EXPECT_EQ(road.state.quakeCount, 0);
        EXPECT_EQ(road.window(), nullptr);

        road.prompts.clearCalls();
        road.openAdd({"1", "1", road.file("q1x.txt")});
        ASSERT_FALSE(road.prompts.calls.empty());
        EXPECT_EQ(road.prompts.calls[0].text, "Number of Both Components ?  (Earthquakes)");
        EXPECT_EQ(road.state.quakeCount, 1);
        ASSERT_NE(road.window(), nullptr);
        EXPECT_EQ(rows(road.grid("Grid1")), 4);
    }
}

TEST(RecordInputWindow, AFirstDataLineThatIsNoLineNumberIsRefusedAndChangesNothing) {
    const QString firstLine = "Data's First Line ?";
    const std::pair<const char*, const char*> cases[] = {
        {"abc", "not \"abc\""}, {"0", "not \"0\""},         {"-3", "not \"-3\""},       {"1.5", "not \"1.5\""},
        {"0.4", "not \"0.4\""}, {"1e999", "not \"1e999\""}, {"", "no number was given"}};
    for (const auto& [answer, given] : cases) {
        SCOPED_TRACE(answer);
        // The X record of a set whose Y dialog was cancelled: the window stays open with it.
        RecordRoad road;
        road.openAdd({"2", "3", road.file("q1x.txt")});
        road.openAdd({""});
        QPointer<RecordInputWindow> window = road.window();
        ASSERT_FALSE(window.isNull());
        const ProjectState before = road.state;

        road.prompts.clearCalls();
        road.openAdd({"1", answer});
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList asked;
        for (const PromptCall& call : road.prompts.calls)
            if (call.kind != Kind::Message) asked << call.text;
        EXPECT_EQ(asked, (QStringList{"Number of Both Components ?  (Earthquakes)", firstLine})) << "no file dialog";
        EXPECT_EQ(road.errors(),
                  QStringList{"Quelvar|\"" + firstLine + "\": the first data line is a whole line number, 1 or more, " +
                              given + "."});
        EXPECT_EQ(road.state.quakeCount, 0);
        EXPECT_EQ(road.state.quakeIndex, before.quakeIndex);
        EXPECT_EQ(road.state.dataFirstLine, 3);
        EXPECT_EQ(road.state.componentTag, before.componentTag);
        EXPECT_EQ(road.state.recordPath, before.recordPath);
        ASSERT_FALSE(window.isNull()) << "the window left open stays";
        EXPECT_EQ(road.window(), window.data());
        EXPECT_EQ(road.main->mdiArea()->subWindowList().size(), 1);
        EXPECT_EQ(rows(road.grid("Grid1")), 4);
        EXPECT_EQ(road.box("Xfline")->text(), "3");
    }

    // A whole number is a first line, also when it is written with an exponent or followed by text.
    for (const auto& [answer, line] : {std::pair{"2", 2.0}, {"1e1", 10.0}, {"4 lines", 4.0}}) {
        RecordRoad road;
        road.openAdd({"1", answer, road.file("q1x.txt")});
        EXPECT_TRUE(road.errors().empty()) << answer;
        EXPECT_EQ(road.state.dataFirstLine, line);
        ASSERT_NE(road.window(), nullptr);
        EXPECT_EQ(road.box("Xfline")->text(), QString::fromStdString(shortestText(line)));
    }
}

TEST(RecordInputWindow, ARecordThatCannotBeUsedIsRefusedAndAnotherCanBeChosen) {
    const std::pair<const char*, QByteArray> files[] = {{"empty", ""},
                                                        {"zeros", "0\r\n0\r\n"},
                                                        {"words", "abc\r\nx\r\n"},
                                                        {"not text", QByteArray("0.1\r\n\0\r\n0.2\r\n", 11)}};
    for (auto [what, text] : files) {
        SCOPED_TRACE(what);
        RecordRoad road;
        writeFile(road.file("bad.txt"), text);

        // As the X record of a new set: the window stays open at earthquake 1.
        road.openAdd({"2", "1", road.file("bad.txt")});
        ASSERT_NE(road.window(), nullptr);
        ASSERT_EQ(road.errors().size(), 1);
        EXPECT_TRUE(road.errors()[0].startsWith("Error|"));
        EXPECT_EQ(road.state.componentTag, "X");
        EXPECT_EQ(road.state.quakeCount, 2);
        EXPECT_EQ(rows(road.grid("Grid1")), 0);
        EXPECT_EQ(road.box("xeline")->text(), "3500");
        EXPECT_EQ(road.state.recordPath, "") << "a refused file is not the one in use";
        road.openAdd({road.file("q1x.txt")});
        EXPECT_EQ(road.state.componentTag, "Y");
        EXPECT_EQ(rows(road.grid("Grid1")), 4);
        EXPECT_EQ(road.state.recordPath, road.file("q1x.txt").toStdString());

        // As the Y record: X stays, nothing is pre-filled.
        road.prompts.clearCalls();
        road.openAdd({road.file("bad.txt")});
        EXPECT_EQ(road.errors().size(), 1);
        EXPECT_EQ(road.state.componentTag, "Y");
        EXPECT_EQ(road.state.scaleA, 0);
        EXPECT_EQ(road.box("xvalue")->text(), "");
        EXPECT_EQ(road.box("xeline")->text(), "4");
        EXPECT_EQ(road.state.recordPath, road.file("q1x.txt").toStdString());
        road.openAdd({road.file("q1y.txt")});
        EXPECT_EQ(road.state.componentTag, "Z");
        EXPECT_EQ(road.box("xvalue")->text(), "0.3");
        EXPECT_EQ(road.state.recordPath, road.file("q1y.txt").toStdString());
    }
}

TEST(RecordInputWindow, ALineRangeOutsideEitherRecordIsRefused) {
    struct Case {
        const char* first;
        const char* last;
        bool refused;
    };
    // The Y record has 3 lines, the X record 4.
    const Case cases[] = {{"1", "4", true}, {"1", "5", true},    {"-1", "3", true}, {"0.4", "3", true},
                          {"3", "2", true}, {"1", "3e10", true}, {"1", "3", false}, {"1.5", "2.5", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + ".." + c.last);
        RecordRoad road;
        writeFile(road.file("short.txt"), "0.1\r\n0.2\r\n0.05\r\n");
        road.openAdd({"1", "1", road.file("q1x.txt")});
        road.openAdd({road.file("short.txt")});
        EXPECT_EQ(road.box("xeline")->text(), "3");
        typeInto(road.box("Xfline"), c.first);
        typeInto(road.box("xeline"), c.last);
        road.click("Command2");
        EXPECT_TRUE(road.enabled("Command2"));
        if (c.refused) {
            EXPECT_EQ(road.errors(), QStringList{"Error|Error In First line or Last line"});
            EXPECT_TRUE(road.state.accX1().empty());
            EXPECT_TRUE(road.state.accY1().empty());
            EXPECT_EQ(rows(road.grid("Grid1")), 4);
        } else {
            EXPECT_TRUE(road.errors().empty());
            EXPECT_EQ(road.state.accY1().size(), road.state.accX1().size());
            EXPECT_FALSE(road.state.accX1().empty());
        }
    }
}

TEST(RecordInputWindow, AZeroLineBuildsNothingAndNextAsksForTheLines) {
    RecordRoad road;
    road.loadQuake1();
    typeInto(road.box("xeline"), "0");
    road.click("Command2");
    EXPECT_TRUE(road.errors().empty());
    EXPECT_TRUE(road.state.accX1().empty());
    EXPECT_TRUE(road.window()->plot->series().empty());
    road.click("xnext");
    EXPECT_EQ(road.errors().size(), 1);
    EXPECT_EQ(road.state.quakeIndex, 1);
    EXPECT_EQ(road.state.lastLineOf(1), 0);
}

TEST(RecordInputWindow, AChangeMaxValueOrScalingFactorThatIsNoPositiveNumberIsRefused) {
    struct Case {
        const char* box;
        const char* text;
        const char* message;
    };
    const char* const peakRefused = "Error|\"Change Max Value To\" must be a peak acceleration greater than 0";
    const char* const scaleRefused =
        "Error|\"Scaling Factor\" must be a number greater than 0 (1 keeps the records "
        "as they are); the series are not built.";
    const Case cases[] = {
        {"xvalue", "0", peakRefused},    {"xvalue", "abc", peakRefused}, {"xvalue", "", peakRefused},
        {"xvalue", "-0.3", peakRefused}, {"xscale", "0", scaleRefused},  {"xscale", "abc", scaleRefused},
        {"xscale", "", scaleRefused},    {"xscale", "-2", scaleRefused}, {"xscale", "1e999", scaleRefused}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " = " + c.text);
        RecordRoad road;
        road.loadQuake1();
        typeInto(road.box(c.box), c.text);
        road.click("Command2");
        ASSERT_EQ(road.errors().size(), 1);
        EXPECT_TRUE(road.errors()[0].startsWith(c.message)) << road.errors()[0].toStdString();
        EXPECT_EQ(road.box(c.box)->text(), c.text);
        EXPECT_TRUE(road.state.accX1().empty());
        EXPECT_DOUBLE_EQ(road.state.scaleA, 0.3);
        EXPECT_EQ(road.box("Text1")->text(), "0.3");
        EXPECT_FALSE(road.enabled("xnext"));
        EXPECT_TRUE(road.enabled("Command2"));
    }
}

TEST(RecordInputWindow, ChangeMaxValueKeepsTheRatioOfTheRecordPeaks) {
    struct Case {
        const char* v;
        const char* tx;
        const char* ty;
    };
    // X peak 0.3, Y peak 0.2. A value equal to the smaller target renormalises the pair too.
    const Case cases[] = {{"0.3", "0.3", "0.2"}, {"0.45", "0.45", "0.3"}, {"0.2", "0.2", "0.13333333"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        RecordRoad road;
        road.loadQuake1();
        typeInto(road.box("xvalue"), c.v);
        road.click("Command2");
        EXPECT_EQ(road.box("Text1")->text(), c.tx);
        EXPECT_EQ(road.box("Text2")->text(), c.ty);
        const double v = std::stod(c.v);
        EXPECT_NEAR(road.state.accX1()[2], -0.3 * v / 0.3, 1e-14);  // X peak line reaches v
        EXPECT_NEAR(road.state.accY1()[1], 0.2 * v / 0.3, 1e-14);   // same factor for Y
        EXPECT_DOUBLE_EQ(road.state.scaleA, v);
    }

    // Twice in a row: the ratio stays PY / PX.
    RecordRoad road;
    road.loadQuake1();
    typeInto(road.box("xvalue"), "0.45");
    road.click("Command2");
    typeInto(road.box("xvalue"), "0.6");
    road.click("Command2");
    EXPECT_EQ(road.box("Text2")->text(), "0.4");
}

TEST(RecordInputWindow, ShowDiagramBeforeTheYRecordAsksForIt) {
    RecordRoad road;
    road.openAdd({"1", "1", road.file("q1x.txt")});
    road.click("Command2");
    EXPECT_EQ(road.errors(), QStringList{"Error|enter File y"});
    EXPECT_FALSE(road.enabled("xnext"));
    EXPECT_TRUE(road.enabled("Command2"));
    // Choosing a component runs Show Diagram as well.
    QTest::mouseClick(child<QRadioButton>(road.window(), "Option4"), Qt::LeftButton);
    EXPECT_EQ(road.errors(), (QStringList{"Error|enter File y", "Error|enter File y"}));
    EXPECT_TRUE(road.state.accX1().empty());
}

TEST(RecordInputWindow, AThirdFileForAnEarthquakeIsNotRead) {
    RecordRoad road;
    road.loadQuake1();
    road.openAdd({road.file("q2x.txt")});
    EXPECT_EQ(road.state.componentTag, "Z");
    EXPECT_EQ(road.state.recordPath, road.file("q1y.txt").toStdString()) << "the file read last";
    EXPECT_EQ(cell(road.grid("Grid1"), 0, 0), "0.1");
    EXPECT_EQ(cell(road.grid("grid2"), 0, 0), "0.2");
    EXPECT_TRUE(road.prompts.messages().empty());
}

TEST(RecordInputWindow, SampleRecordWithHeaderLines) {
    RecordRoad road;
    const QString folder = QStringLiteral(QUELVAR_EXAMPLES "/records/");
    road.openAdd({"1", "3", folder + "quake3_x.txt"});
    road.openAdd({folder + "quake3_y.txt"});
    EXPECT_EQ(road.box("Xfline")->text(), "3");
    EXPECT_EQ(road.box("xeline")->text(), "3000");
    EXPECT_EQ(road.box("Text1")->text(), "0.25");
    EXPECT_EQ(road.box("Text2")->text(), "0.22");
    EXPECT_EQ(road.box("xvalue")->text(), "0.25");

    typeInto(road.box("xscale"), "1.5");
    road.click("Command2");
    const RecordTable* x = road.window()->table(1, Component::X);
    ASSERT_NE(x, nullptr);
    ASSERT_EQ(road.state.accX1().size(), 3001u);
    EXPECT_EQ(road.state.accX1()[1], 0);
    EXPECT_EQ(road.state.accX1()[2], 0);
    double peak = 0;
    for (int i = 3; i <= 3000; ++i) {
        EXPECT_NEAR(road.state.accX1()[i], x->sample(i) * 1.5, 1e-14) << i;
        peak = std::max(peak, std::abs(road.state.accX1()[i]));
    }
    EXPECT_NEAR(peak, 0.375, 1e-12);
    EXPECT_EQ(rows(road.grid("Grid1")), 2998);
    EXPECT_EQ(lineOfRow(road.grid("Grid1"), 0), "3");
}

TEST(RecordInputWindow, ClosingResetsTheWizard) {
    RecordRoad road;
    road.loadQuake1();
    road.click("Command2");
    road.click("xnext");
    QPointer<RecordInputWindow> window = road.window();
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_NE(sub, nullptr);
    sub->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(road.main->recordWindow(), nullptr);
    EXPECT_EQ(road.state.quakeCount, 0);
    EXPECT_EQ(road.state.componentTag, "X");
    EXPECT_EQ(road.state.quakeIndex, 2);     // kept until overwritten
    EXPECT_EQ(road.state.lastLineOf(1), 4);  // kept
    EXPECT_EQ(road.state.accX1().size(), 5u);  // kept

    // "Open/Add Record" asks again and starts at earthquake 1 in a new window.
    road.prompts.clearCalls();
    road.openAdd({"1", "1", road.file("q2x.txt")});
    EXPECT_EQ(road.prompts.calls.size(), 3u);
    EXPECT_EQ(road.state.quakeIndex, 1);
    ASSERT_NE(road.window(), nullptr);
    EXPECT_EQ(road.window()->windowTitle(), "Input file parameters (1)");
    EXPECT_EQ(rows(road.grid("Grid1")), 2);
}

TEST(RecordInputWindow, ANewCountReplacesAWindowLeftOpen) {
    RecordRoad road;
    road.openAdd({"2", "1", road.file("q1x.txt")});
    QPointer<RecordInputWindow> first = road.window();
    road.openAdd({""});  // the Y dialog cancelled: the count is forgotten, the window stays
    EXPECT_EQ(road.state.quakeCount, 0);
    EXPECT_FALSE(first.isNull());

    road.openAdd({"1", "1", road.file("q2x.txt")});
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(road.window(), nullptr);
    EXPECT_EQ(road.state.componentTag, "Y");
    EXPECT_EQ(cell(road.grid("Grid1"), 0, 0), "0.4");
    EXPECT_EQ(road.main->mdiArea()->subWindowList().size(), 1);
}

// ---- Records as the strong-motion databases publish them ----

QByteArray peerFile(const char* countsLine, const std::vector<const char*>& values,
                    const char* unitLine = "ACCELERATION TIME SERIES IN UNITS OF G") {
    QByteArray text = QByteArray("PEER NGA STRONG MOTION DATABASE RECORD\r\n") +
                      "Imperial Valley-06, 10/15/1979, El Centro Array #6, 230\r\n" + unitLine + "\r\n" + countsLine +
                      "\r\n";
    for (std::size_t i = 0; i < values.size(); ++i) {
        text += QByteArray(values[i]).rightJustified(15, ' ');
        if ((i + 1) % 5 == 0 || i + 1 == values.size()) text += "\r\n";
    }
    return text;
}

const std::vector<const char*> peerX = {".2436112E-04", "-.1183610E-02", ".8857350E-03", "-.4511028E-01",
                                        ".3392876E-01", ".1000000E+00",  "-.2500000E-01"};
const std::vector<const char*> peerY = {".1218056E-04", "-.5918050E-03", ".4428675E-03", "-.2255514E-01",
                                        ".1696438E-01", ".5000000E-01",  "-.1250000E-01"};

std::vector<double> valuesOf(const std::vector<const char*>& texts) {
    std::vector<double> values;
    for (const char* text : texts) values.push_back(std::strtod(text, nullptr));
    return values;
}

// One component of a BHRC V1 file, values ten to a line in columns of 13 characters.
QByteArray bhrcComponent(const char* letter, const std::vector<const char*>& values) {
    QByteArray text =
        QByteArray("* VOL1DS FILE:  5522/01\r\nInst Type = SSA-2\r\nOrigin Time : 2012/08/11   12:23:16\r\n\r\n") +
        letter + "\r\n\r\nCOMP " + letter + "\r\n" +
        "Ajab Shir                 Station   37.485 N 45.891 E   Altitude 1333m\r\n"
        "INSTR PERIOD =  .019 SEC   DAMPING =  .640\r\n"
        "NO. OF POINTS =      " +
        QByteArray::number(qsizetype(values.size())) +
        "      DURATION =  0.035\r\n"
        "UNITS ARE SECONDS AND G/10\r\n\r\n"
        "    0    0    0    0    0    0    0    0    0    0    0    0    0    0\r\n"
        "  .193424E-01  .640000E+00  .499200E+02  .000000E+00  .100000E+00  .00\r\n";
    for (std::size_t i = 0; i < values.size(); ++i) {
        text += QByteArray(values[i]).rightJustified(13, ' ');
        if ((i + 1) % 10 == 0 || i + 1 == values.size()) text += "\r\n";
    }
    return text + "/&\r\n";
}

struct LayoutRoad : RecordRoad {
    LayoutRoad() {
        writeFile(file("x.AT2"), peerFile("NPTS=      7, DT=   .0050 SEC,", peerX));
        writeFile(file("y.AT2"), peerFile("NPTS=      7, DT=   .0050 SEC,", peerY));
    }
    QString layoutLine() const { return child<QLabel>(window(), "lblRecordLayout")->text(); }
};

TEST(RecordInputWindow, ARecognisedRecordIsReadAsOneSamplePerRowWithItsTimeStep) {
    LayoutRoad road;
    // First data line 3, as for text files with two header lines: the layout's header is no row.
    road.openAdd({"2", "3", road.file("x.AT2")});
    QTableView* gridX = road.grid("Grid1");
    ASSERT_EQ(rows(gridX), 7);
    EXPECT_EQ(cell(gridX, 0, 0), ".2436112E-04");
    EXPECT_EQ(cell(gridX, 6, 0), "-.2500000E-01");
    EXPECT_EQ(road.box("Xfline")->text(), "1");
    EXPECT_EQ(road.box("xeline")->text(), "7");
    EXPECT_EQ(road.box("xstep")->text(), "0.005");
    EXPECT_EQ(road.box("Text1")->text(), "0.1");
    EXPECT_EQ(road.layoutLine(), "X: PEER NGA, 7 points, dt 0.005 s, unit g");
    EXPECT_THAT(child<QLabel>(road.window(), "lblRecordLayout")->toolTip().toStdString(),
                testing::HasSubstr("x.AT2 — PEER NGA, 7 points, dt 0.005 s, unit g, station El Centro Array #6, "
                                   "component 230, event Imperial Valley-06, 10/15/1979"));

    road.openAdd({road.file("y.AT2")});
    EXPECT_EQ(rows(road.grid("grid2")), 7);
    EXPECT_EQ(road.layoutLine(), "X and Y: PEER NGA, 7 points, dt 0.005 s, unit g");
    EXPECT_EQ(road.box("Xfline")->text(), "1");
    EXPECT_EQ(road.box("xvalue")->text(), "0.1");

    // The peak and the scaling stay as for any record: here each sample as it is.
    road.click("Command2");
    std::vector<double> x = valuesOf(peerX), y = valuesOf(peerY);
    x.insert(x.begin(), 0);
    y.insert(y.begin(), 0);
    EXPECT_EQ(road.state.accX1(), x);
    EXPECT_EQ(road.state.accY1(), y);
    road.click("xnext");
    EXPECT_EQ(road.state.firstLineOf(1), 1);
    EXPECT_EQ(road.state.lastLineOf(1), 7);
    EXPECT_DOUBLE_EQ(road.state.dtOf(1), 0.005);
    EXPECT_EQ(road.layoutLine(), "");

    // Text files for earthquake 2 keep the first data line; "Back" shows earthquake 1's again.
    road.loadQuake2();
    EXPECT_EQ(road.box("Xfline")->text(), "3");
    EXPECT_EQ(road.layoutLine(), "X and Y: one value per line, 2 lines");
    road.click("xBack");
    EXPECT_EQ(road.box("Xfline")->text(), "1");
    EXPECT_EQ(road.box("xeline")->text(), "7");
    EXPECT_EQ(road.layoutLine(), "X and Y: PEER NGA, 7 points, dt 0.005 s, unit g");
    EXPECT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();
}

// The state of the window and the project that a refused record must leave as it was.
struct Snapshot {
    std::string tag;
    std::string recordPath;
    double scaleA;
    QStringList boxes;
    int rowsX, rowsY;
    QString line;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const LayoutRoad& road) {
    QStringList boxes;
    for (const char* name : {"Xfline", "xeline", "xstep", "Text1", "Text2", "xvalue"}) boxes << road.box(name)->text();
    return {road.state.componentTag,  road.state.recordPath,    road.state.scaleA, boxes,
            rows(road.grid("Grid1")), rows(road.grid("grid2")), road.layoutLine()};
}

TEST(RecordInputWindow, TwoComponentsWhoseTimeStepOrPointsDifferAreRefused) {
    LayoutRoad road;
    writeFile(road.file("coarser.AT2"), peerFile("NPTS=      7, DT=   .0100 SEC,", peerY));
    writeFile(road.file("shorter.AT2"), peerFile("NPTS=      6, DT=   .0050 SEC,", peerY));
    road.openAdd({"1", "1", road.file("x.AT2")});
    const Snapshot before = snapshot(road);

    road.openAdd({road.file("coarser.AT2")});
    ASSERT_EQ(road.errors().size(), 1);
    EXPECT_EQ(road.errors()[0],
              "Error|The two components of an earthquake must have the same time step and number of points: the X "
              "record \"x.AT2\" has 7 points at dt 0.005 s, the Y record \"coarser.AT2\" has 7 points at dt 0.01 s. "
              "The Y record is not read.");
    EXPECT_EQ(snapshot(road), before);

    road.prompts.clearCalls();
    road.openAdd({road.file("shorter.AT2")});
    ASSERT_EQ(road.errors().size(), 1);
    EXPECT_THAT(road.errors()[0].toStdString(), testing::HasSubstr("\"shorter.AT2\" has 6 points at dt 0.005 s"));
    EXPECT_EQ(snapshot(road), before);

    road.prompts.clearCalls();
    road.openAdd({road.file("y.AT2")});
    EXPECT_TRUE(road.errors().empty());
    EXPECT_EQ(road.state.componentTag, "Z");
}

// The bytes of a file of tests/data/records (made by make_records.py).
QByteArray fixtureBytes(const char* name) { return readFile(QStringLiteral(QUELVAR_TEST_DATA "/records/") + name); }

TEST(RecordInputWindow, BadInputInARecognisedLayoutIsRefusedAndChangesNothing) {
    struct Case {
        const char* name;
        QByteArray text;
        const char* message;
    };
    const Case cases[] = {
        {"fewer.AT2", peerFile("NPTS=      9, DT=   .0050 SEC,", peerX),
         "Error|Line 4 of the PEER NGA file promises 9 points (NPTS) but the file holds 7"},
        {"dt0.AT2", peerFile("NPTS=      7, DT=   .0000 SEC,", peerX),
         "Error|Line 4 of the PEER NGA file gives a time step (DT) of 0"},
        {"velocity.VT2", peerFile("NPTS=      7, DT=   .0050 SEC,", peerX, "VELOCITY TIME SERIES IN UNITS OF CM/S"),
         "Error|Line 3 of the PEER NGA file gives the unit \"CM/S\", which is not an acceleration unit this reader "
         "knows (g, g/10, gal, cm/s^2, m/s^2, mm/s^2)"},
        {"text.AT2", peerFile("NPTS=      7, DT=   .0050 SEC,", {".1", ".2", "n/a", ".3", ".4", ".5", ".6"}),
         "Error|Line 5 of the PEER NGA file holds \"n/a\" where a number is expected"},
        {"fewer.smc", fixtureBytes("usgs-fewer-points.smc"),
         "Error|Line 14 of the USGS SMC file promises 24 points (integer 17 of its header) but the file holds 20"},
        {"rate0.V2c", fixtureBytes("cesmd-rate-0.V2c"),
         "Error|Line 45 of the COSMOS V2c file gives a sampling rate (samples/sec) of 0"},
        {"uneven.txt", "time acc\n0.00 0.1\n0.01 0.2\n0.02 0.3\n0.035 0.4\n",
         "Error|Line 5 of the time and acceleration file: the time 0.035 does not follow the step 0.01 s of the first "
         "column (the steps must agree to 1e-6 relative)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutRoad road;
        writeFile(road.file(c.name), c.text);
        // As the X record of a new set, then as the Y record beside a good X.
        road.openAdd({"1", "1", road.file(c.name)});
        EXPECT_EQ(road.errors(), QStringList{c.message});
        EXPECT_EQ(road.state.componentTag, "X");
        EXPECT_EQ(rows(road.grid("Grid1")), 0);
        EXPECT_EQ(road.box("xstep")->text(), "0.005");
        EXPECT_EQ(road.box("xeline")->text(), "3500");
        EXPECT_EQ(road.layoutLine(), "");

        road.openAdd({road.file("q1x.txt")});
        const Snapshot before = snapshot(road);
        road.prompts.clearCalls();
        road.openAdd({road.file(c.name)});
        EXPECT_EQ(road.errors(), QStringList{c.message});
        EXPECT_EQ(snapshot(road), before);
    }
}

TEST(RecordInputWindow, AFileOfSeveralComponentsAsksWhichOneIsRead) {
    LayoutRoad road;
    const std::vector<const char*> l = {"-.114699E-01", "-.658472E-02", ".318568E-02", ".807088E-02",
                                        ".129561E-01",  ".178413E-01",  "-.505396E-01"};
    const std::vector<const char*> v = {".1", ".2", ".3", ".4", ".5", ".6", ".7"};
    const std::vector<const char*> t = {".373821E-01",  "-.169952E-02", ".227265E-01", ".276117E-01",
                                        "-.212403E-01", ".100000E-01",  "-.200000E-01"};
    writeFile(road.file("5522-1.V1"), bhrcComponent("L", l) + bhrcComponent("V", v) + bhrcComponent("T", t));
    const QString question =
        "The BHRC file \"5522-1.V1\" holds 3 components: 1 L, 2 V, 3 T. Which one is the %1 record (1 to 3)?";

    road.openAdd({"1", "1", road.file("5522-1.V1"), "1"});
    ASSERT_EQ(road.prompts.calls.size(), 4u);
    EXPECT_EQ(road.prompts.calls[3].kind, Kind::Input);
    EXPECT_EQ(road.prompts.calls[3].text, question.arg("X"));
    EXPECT_EQ(road.prompts.calls[3].title, "Input");
    EXPECT_EQ(cell(road.grid("Grid1"), 6, 0), "-.505396E-01");
    EXPECT_EQ(road.box("xstep")->text(), "0.005");
    EXPECT_EQ(road.layoutLine(), "X: BHRC, component L (1 of 3), 7 points, dt 0.005 s, unit g/10");

    // A cancelled question or an answer that names no component reads nothing.
    const Snapshot before = snapshot(road);
    road.prompts.clearCalls();
    road.openAdd({road.file("5522-1.V1"), ScriptedPrompts::cancel});
    EXPECT_TRUE(road.errors().empty());
    EXPECT_EQ(snapshot(road), before);
    road.openAdd({road.file("5522-1.V1"), "4"});
    EXPECT_EQ(road.errors(),
              QStringList{"Error|\"4\" names none of the 3 components (1 to 3); the record is not read."});
    EXPECT_EQ(snapshot(road), before);

    // A component is also named by its name.
    road.prompts.clearCalls();
    road.openAdd({road.file("5522-1.V1"), "t"});
    EXPECT_EQ(road.prompts.calls[1].text, question.arg("Y"));
    EXPECT_EQ(cell(road.grid("grid2"), 0, 0), ".373821E-01");
    EXPECT_EQ(road.layoutLine(), "X and Y: BHRC, 7 points, dt 0.005 s, unit g/10, components L and T");
    EXPECT_EQ(road.state.componentTag, "Z");
    EXPECT_TRUE(road.errors().empty());
}

TEST(RecordInputWindow, KnetCountsAreShownInGalWithTheMeanRemoved) {
    LayoutRoad road;
    QByteArray knet =
        "Origin Time       2011/03/11 14:46:00\nLat.              38.103\nLong.             142.860\n"
        "Depth. (km)       24\nMag.              9.0\nStation Code      MYG004\nStation Lat.      38.7294\n"
        "Station Long.     141.0217\nStation Height(m) 230\nRecord Time       2011/03/11 14:46:45\n"
        "Sampling Freq(Hz) 100Hz\nDuration Time(s)  1\nDir.              N-S\n"
        "Scale Factor      3920(gal)/6182761\nMax. Acc. (gal)   0.05\nLast Correction   2011/03/11 14:46:30\n"
        "Memo.\n     100     -60      20     -20\n";
    writeFile(road.file("MYG0041103111446.NS"), knet);
    road.openAdd({"1", "1", road.file("MYG0041103111446.NS")});
    EXPECT_TRUE(road.errors().empty()) << road.prompts.lastMessage().toStdString();
    EXPECT_EQ(road.layoutLine(), "X: K-NET, 4 points, dt 0.01 s, unit gal, mean removed");
    EXPECT_EQ(road.box("xstep")->text(), "0.01");
    // Counts 100, -60, 20, -20 (mean 10) in gal: (count - 10) x 3920 / 6182761.
    const RecordTable* x = road.window()->table(1, Component::X);
    ASSERT_NE(x, nullptr);
    const double counts[] = {100, -60, 20, -20};
    for (int row = 1; row <= 4; ++row) EXPECT_NEAR(x->sample(row), (counts[row - 1] - 10) * 3920 / 6182761.0, 1e-15);
}


// The files of tests/data/records (made by make_records.py), read as the user opens them.
QString recordFixture(const char* name) { return QStringLiteral(QUELVAR_TEST_DATA "/records/") + name; }

TEST(RecordInputWindow, UsgsAndCesmdRecordsAreReadWithTheirTimeStepAndNamed) {
    LayoutRoad road;
    // Earthquake 1: a USGS SMC record as X, a COSMOS V2c record as Y (both 20 points at 0.005 s).
    road.openAdd({"2", "1", recordFixture("usgs.smc")});
    QTableView* gridX = road.grid("Grid1");
    ASSERT_EQ(rows(gridX), 20);
    EXPECT_EQ(cell(gridX, 4, 0), "-4.4987E+0");
    EXPECT_EQ(road.box("xstep")->text(), "0.005");
    EXPECT_EQ(road.box("xeline")->text(), "20");
    EXPECT_EQ(road.box("Text1")->text(), "11.618");
    EXPECT_EQ(road.layoutLine(), "X: USGS SMC, 20 points, dt 0.005 s, unit cm/s^2");

    road.openAdd({recordFixture("cesmd-1-channel.V2c")});
    QTableView* gridY = road.grid("grid2");
    ASSERT_EQ(rows(gridY), 20);
    EXPECT_EQ(cell(gridY, 0, 0), "0.575310E+01");
    EXPECT_EQ(cell(gridY, 19, 0), "-0.249030E+01");
    // The line is cut to its width; its tooltip holds the whole of both.
    EXPECT_THAT(road.layoutLine().toStdString(),
                testing::StartsWith("X: USGS SMC, 20 points, dt 0.005 s, unit cm/s^2   Y: COSMOS V2c, 20 points"));
    const std::string tip = child<QLabel>(road.window(), "lblRecordLayout")->toolTip().toStdString();
    EXPECT_THAT(tip, testing::HasSubstr("X: usgs.smc — USGS SMC, 20 points, dt 0.005 s, unit cm/s^2, station "
                                        "Hollister, South & Pine, component 255"));
    EXPECT_THAT(tip, testing::HasSubstr("Y: cesmd-1-channel.V2c — COSMOS V2c, 20 points, dt 0.005 s, unit cm/s^2, "
                                        "station CE-36529, component 360 deg"));
    road.click("Command2");
    ASSERT_EQ(road.state.accY1().size(), 21u);
    EXPECT_EQ(road.state.accY1()[1], 5.7531);
    road.click("xnext");
    EXPECT_DOUBLE_EQ(road.state.dtOf(1), 0.005);

    // Earthquake 2: two channels of one CESMD V2 file, picked as for BHRC.
    road.prompts.clearCalls();
    road.openAdd({recordFixture("cesmd-3-channels.v2"), "1"});
    ASSERT_EQ(road.prompts.calls.size(), 2u);
    EXPECT_EQ(road.prompts.calls[1].text,
              "The CESMD V2 file \"cesmd-3-channels.v2\" holds 3 components: 1 360 Deg, 2 Up, 3 90 Deg. Which one is "
              "the X record (1 to 3)?");
    road.openAdd({recordFixture("cesmd-3-channels.v2"), "3"});
    EXPECT_EQ(cell(road.grid("Grid3"), 3, 0), "123.456789");
    EXPECT_EQ(rows(road.grid("grid4")), 12);
    EXPECT_EQ(road.box("xstep")->text(), "0.01");
    EXPECT_EQ(road.box("xeline")->text(), "12");
    EXPECT_THAT(road.layoutLine().toStdString(),
                testing::StartsWith("X and Y: CESMD V2, 12 points, dt 0.01 s, unit cm/s^2, components 360 Deg"));
    EXPECT_THAT(child<QLabel>(road.window(), "lblRecordLayout")->toolTip().toStdString(),
                testing::HasSubstr("Y: cesmd-3-channels.v2 — CESMD V2, component 90 Deg (3 of 3), 12 points, dt 0.01 s, "
                                   "unit cm/s^2, station 36529"));
    EXPECT_TRUE(road.errors().empty()) << road.prompts.lastMessage().toStdString();
}

TEST(RecordInputWindow, TheFirstFileFilterTakesEveryLayout) {
    const QStringList filters = recordFileFilter().split(QStringLiteral(";;"));
    ASSERT_GE(filters.size(), 3);
    EXPECT_TRUE(filters[0].startsWith(QStringLiteral("Record files (")));
    // "*.txt", as the record files were always offered, is one of the single kinds after it.
    EXPECT_TRUE(filters.indexOf(QStringLiteral("*.txt")) > 0);
    const auto patterns = [](const QString& filter) {
        const qsizetype open = filter.indexOf('(');
        const QString inside = open < 0 ? filter : filter.mid(open + 1, filter.lastIndexOf(')') - open - 1);
        return inside.split(' ', Qt::SkipEmptyParts);
    };
    const QStringList all = patterns(filters[0]);
    for (const QString& filter : filters.mid(1)) {
        for (const QString& pattern : patterns(filter))
            EXPECT_TRUE(all.contains(pattern)) << pattern.toStdString() << " of " << filter.toStdString();
    }
    for (const char* pattern : {"*.smc", "*.SMC", "*.v2", "*.V2", "*.V2c", "*.v2c"})
        EXPECT_TRUE(all.contains(QString::fromLatin1(pattern))) << pattern;
}

}  // namespace
}  // namespace quelvar::test
