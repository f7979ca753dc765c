#include "capacity/CapacitySpecWindow.h"
#include "capacity/DiagramWindow.h"
#include "plot/PlotView.h"
#include "support/DiagramMenuSupport.h"
#include "support/WindowTestSupport.h"
#include "text/Numbers.h"
#include "ui/FormBuilder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

namespace quelvar::test {
namespace {

const QString fixture = QStringLiteral(QUELVAR_TEST_DATA "/capacity/capacity.txt");

// The program with the capacity spectrum window opened from its menu item.
struct Capacity {
    Program program;
    CapacitySpecWindow* w = nullptr;

    Capacity() {
        child<QAction>(program.main.get(), "menu_adrs")->trigger();
        w = program.main->capacitySpecWindow();
        EXPECT_NE(w, nullptr);
    }

    void browse(const QString& path) {
        program.prompts.texts.push_back(path);
        clickButton(w, "Command1");
        EXPECT_TRUE(program.prompts.texts.empty());
    }
    void browseSpectrum(const QString& path) {
        program.prompts.texts.push_back(path);
        clickButton(w, "Command4");
        EXPECT_TRUE(program.prompts.texts.empty());
    }
    void click(const char* name) { clickButton(w, name); }
    void type(const char* box, const QString& text) { typeInto(child<QLineEdit>(w, box), text); }
    QString text(const char* box) const { return child<QLineEdit>(w, box)->text(); }
    bool enabled(const char* name) const { return child<QWidget>(w, name)->isEnabled(); }

    // From the fixture to the Calculate page: A = 0.3, the other boxes as they start.
    void toCalculatePage() {
        browse(fixture);
        click("Command3");
        type("xscale", "0.3");
        click("Command6");
        click("Command7");
        click("Command3");
        ASSERT_EQ(w->page(), 2);
    }
    // The messages shown, as "title|text".
    QStringList shown() const {
        QStringList all;
        for (const PromptCall& call : program.prompts.messages()) all << call.title + "|" + call.text;
        return all;
    }
};

// The table of a grid as its model shows it.
QAbstractItemModel* modelOf(const CapacitySpecWindow* w, const char* grid) {
    return child<QTableView>(w, grid)->model();
}

TEST(CapacitySpecWindow, StartsOnTheCapacityPageWithEveryControlInPlace) {
    Capacity c;
    CapacitySpecWindow* w = c.w;
    EXPECT_EQ(w->windowTitle(), "Capacity Spec Method");
    EXPECT_EQ(w->size(), QSize(717, 503));  // 10755 x 7545 twips
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowMaximizeButtonHint);

    struct Control {
        const char* name;
        const char* parent;
        QString caption;
        QRect place;  // pixels in its parent; empty: not given
        bool enabled;
    };
    const Control controls[] = {
        {"Command5", "CapacitySpecWindow", "Back", twipsRect(8085, 7080, 1215, 375), false},
        {"Command3", "CapacitySpecWindow", "Next", twipsRect(9405, 7080, 1215, 375), false},
        {"Frame1", "CapacitySpecWindow", "Capacity", twipsRect(120, 120, 10485, 6900), true},
        {"Label1", "Frame1", "Select Capasity Spectrum File :", {}, true},
        {"Text1", "Frame1", "", twipsRect(2490, 600, 6285, 285), true},
        {"Command1", "Frame1", "Browse", twipsRect(8895, 600, 1335, 285), true},
        {"Fg", "Frame1", "", twipsRect(210, 1695, 10125, 5070), true},
        {"Frame2", "CapacitySpecWindow", "", twipsRect(120, 120, 10455, 6885), true},
        {"Framex", "Frame2", "Input", twipsRect(0, 0, 10365, 2430), true},
        {"fsoil", "Framex", "Soil", {}, true},
        {"Option1", "fsoil", "I", {}, true},
        {"Option2", "fsoil", "II", {}, true},
        {"Option3", "fsoil", "III", {}, true},
        {"Option4", "fsoil", "IV", {}, true},
        {"Frisk", "Framex", "Risk", {}, true},
        {"Option5", "Frisk", "Low", {}, true},
        {"Option6", "Frisk", "High", {}, true},
        {"tstartLabel", "Framex", "T (start)", {}, true},
        {"tstart", "Framex", "0.01", {}, true},
        {"tendLabel", "Framex", "T (end)", {}, true},
        {"tend", "Framex", "4", {}, true},
        {"xstepLabel", "Framex", "Step ", {}, true},
        {"xstep", "Framex", "0.02", {}, true},
        {"xscaleLabel", "Framex", "Scale(A)", {}, true},
        {"xscale", "Framex", "", {}, true},
        {"Check1", "Framex", "From File", {}, true},
        {"Command4", "Framex", "Browse", {}, false},
        {"Command6", "Framex", "Show Diagram", {}, true},
        {"Command7", "Framex", "Calculate Sa", {}, false},
        {"frame2_internal", "Framex", "Calculate Sa", twipsRect(0, 0, 8670, 2430), true},
        {"FG2", "frame2_internal", "", twipsRect(90, 240, 8520, 2130), true},
        {"HScroll1", "Frame2", "", twipsRect(165, 6150, 10215, 225), false},
        {"Slider1", "Frame2", "", twipsRect(1605, 6390, 3075, 225), false},
        {"Label11", "Frame2", "X Axis Scale : 1X", {}, true},
        {"Frame3", "CapacitySpecWindow", "Calculate", twipsRect(120, 120, 10500, 6885), true},
        {"Frame4", "Frame3", "Input", {}, true},
        {"T1Label", "Frame4", "g(user unit)  =", {}, true},
        {"T1", "Frame4", "9810", {}, true},
        {"T2Label", "Frame4", "T0 (s)          =", {}, true},
        {"T2", "Frame4", "0.4358", {}, true},
        {"T4Label", "Frame4", "step m        =", {}, true},
        {"T4", "Frame4", "2", {}, true},
        {"Frame5", "Frame3", "Structure Type", {}, true},
        {"Op1", "Frame5", "A", {}, true},
        {"Op2", "Frame5", "B", {}, true},
        {"Op3", "Frame5", "C", {}, true},
        {"Frame6", "Frame3", "Result", {}, true},
        {"Re1Label", "Frame6", "Target.Disp :", {}, true},
        {"vahed", "Frame6", "mm", {}, true},
        {"Re2Label", "Frame6", "SRA=", {}, true},
        {"Re3Label", "Frame6", "SRV=", {}, true},
        {"Re4Label", "Frame6", "Beff=", {}, true},
        {"Command9", "Frame6", "CALCULATE..!", {}, true},
        {"Fg3", "Frame3", "", twipsRect(120, 2250, 10320, 4590), true},
    };
    for (const Control& control : controls) {
        SCOPED_TRACE(control.name);
        auto* widget = child<QWidget>(w, control.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->parentWidget()->objectName(), control.parent);
        EXPECT_EQ(captionOf(widget), control.caption);
        if (!control.place.isEmpty()) {
            EXPECT_EQ(widget->geometry(), control.place);
        }
        EXPECT_EQ(widget->isEnabled(), control.enabled);
    }
    // The plot's container at its place on the Demand page.
    EXPECT_EQ(w->plot->picContainer->mapTo(w->Frame2, QPoint(0, 0)), twipsRect(195, 2460, 0, 0).topLeft());
    EXPECT_EQ(w->plot->picContainer->size(), twipsRect(0, 0, 10215, 3645).size());
    EXPECT_EQ(child<QLabel>(w, "Label7")->text(), "");

    // Window load: the Capacity page alone, the hidden Start button, the unit "mm".
    EXPECT_EQ(w->page(), 0);
    EXPECT_TRUE(w->Frame1->isVisible());
    EXPECT_FALSE(w->Frame2->isVisible());
    EXPECT_FALSE(w->Frame3->isVisible());
    EXPECT_TRUE(w->frame2_internal->isHidden());
    EXPECT_TRUE(w->Command2->isHidden());
    EXPECT_EQ(w->Command2->text(), "Start");
    EXPECT_TRUE(w->Text1->isReadOnly());
    EXPECT_TRUE(w->Option1->isChecked());
    EXPECT_TRUE(w->Option5->isChecked());
    EXPECT_TRUE(w->Op1->isChecked());
    EXPECT_FALSE(w->Check1->isChecked());
    EXPECT_EQ(w->Combo1->count(), 3);
    EXPECT_EQ(w->Combo1->currentText(), "mm");
    // The hidden "File" menu and its one item.
    EXPECT_EQ(w->menu_file->title(), "File");
    EXPECT_FALSE(w->menu_file->isVisible());
    ASSERT_EQ(w->menu_file->actions().size(), 1);
    EXPECT_EQ(w->menu_file->actions()[0]->objectName(), "copy");
    EXPECT_EQ(w->menu_file->actions()[0]->text(), "Copy to Clipboard");

    // The grids' headers; Fg's first column 500 twips; the ResultTable's hidden columns left out.
    QAbstractItemModel* fg = modelOf(w, "Fg");
    QStringList headers;
    for (int c = 0; c < fg->columnCount(); ++c) headers << fg->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{"Step", "Teff", "Betaeff", "Sd_C", "Sa_C", "Sd_d", "Sa_d", "ALPHA", "Pf_fi"}));
    EXPECT_EQ(w->Fg->columnWidth(0), twips(500));
    QAbstractItemModel* fg3 = modelOf(w, "Fg3");
    EXPECT_EQ(fg3->columnCount(), 30);
    EXPECT_EQ(fg3->headerData(0, Qt::Horizontal).toString(), "Target");
    EXPECT_EQ(fg3->headerData(10, Qt::Horizontal).toString(), "m");
    EXPECT_EQ(fg3->headerData(11, Qt::Horizontal).toString(), "A1");              // "x" left out before it
    EXPECT_EQ(fg3->headerData(26, Qt::Horizontal).toString(), "Sd(Re)(demand)");  // "Sa(tarsim)" left out
}

TEST(CapacitySpecWindow, NextAndBackWalkThePagesAndKeepTheResults) {
    Capacity c;
    CapacitySpecWindow* w = c.w;
    c.browse(fixture);
    EXPECT_EQ(w->Text1->text(), fixture);
    EXPECT_EQ(modelOf(w, "Fg")->rowCount(), 12);
    EXPECT_EQ(modelOf(w, "Fg")->index(0, 1).data().toString(), " 0.6088");  // the field as split

    // Each step: the button, then the page and whether Next and Back are enabled.
    struct Step {
        const char* action;
        int page;
        bool next, back;
    };
    const auto walk = [&](std::initializer_list<Step> steps) {
        for (const Step& s : steps) {
            SCOPED_TRACE(s.action);
            if (QString(s.action) == "xscale=0.3")
                c.type("xscale", "0.3");
            else
                c.click(s.action);
            EXPECT_EQ(w->page(), s.page);
            EXPECT_EQ(c.enabled("Command3"), s.next);
            EXPECT_EQ(c.enabled("Command5"), s.back);
        }
    };
    walk({{"Command3", 1, false, true},  // Next: the Demand page
          {"Command5", 0, true, false},  // Back: the Capacity page, Next enabled
          {"Command3", 1, false, true}});
    EXPECT_TRUE(w->Frame2->isVisible());
    EXPECT_TRUE(w->frame2_internal->isHidden());

    // Entering the Demand page from the Capacity page resets A to 1 and clears "From File".
    c.type("xscale", "0.7");
    w->Check1->setChecked(true);
    walk({{"Command5", 0, true, false}, {"Command3", 1, false, true}});
    EXPECT_EQ(c.text("xscale"), "1");
    EXPECT_FALSE(w->Check1->isChecked());
    EXPECT_FALSE(w->spectrumFromFile());
    EXPECT_FALSE(c.enabled("Command4"));
    EXPECT_TRUE(c.enabled("Command6"));

    walk({{"xscale=0.3", 1, false, true},
          {"Command6", 1, false, true},  // Show Diagram: Calculate Sa possible
          {"Command7", 1, true, true},   // Calculate Sa fills the DemandTable: Next
          {"Command3", 2, false, true},  // the Calculate page
          {"Command9", 2, true, true},   // CALCULATE..!
          {"Command5", 1, true, true},   // Back to the Demand page: Next as it was
          {"Command3", 2, false, true}});
    EXPECT_FALSE(w->frame2_internal->isHidden());
    EXPECT_TRUE(w->Frame3->isVisible());
    EXPECT_FALSE(w->Frame2->isVisible());
    // Back and Next again keep the results as they were.
    EXPECT_FALSE(c.text("Re1").isEmpty());
    EXPECT_EQ(modelOf(w, "Fg3")->rowCount(), 199);

    walk({{"Command9", 2, true, true}, {"Command3", 2, false, true}});  // the diagram, and no second Next
    EXPECT_NE(w->diagramWindow(), nullptr);
    // The design spectrum of the record scaling workflow is not touched.
    EXPECT_TRUE(c.program.state.designSa.empty());
    EXPECT_TRUE(c.program.state.designT.empty());
    EXPECT_TRUE(c.program.prompts.messages().empty()) << c.shown().join('\n').toStdString();
}

TEST(CapacitySpecWindow, FromFileTicksOverToTheSpectrumFileAndBack) {
    Capacity c;
    CapacitySpecWindow* w = c.w;
    c.browse(fixture);
    c.click("Command3");
    const auto inputsState = [&] {
        return QString("%1%2%3%4")
            .arg(c.enabled("Command4"))
            .arg(c.enabled("fsoil"))
            .arg(c.enabled("Frisk"))
            .arg(c.enabled("Command6"));
    };
    EXPECT_EQ(inputsState(), "0111");
    w->Check1->click();
    EXPECT_EQ(inputsState(), "1000");

    // A period-and-Sa file: drawn over its periods, Calculate Sa possible.
    const QString path = c.program.file("spectrum.txt");
    writeFile(path, "0.1 0.5\r\n0.5\t1.0\r\n1.5 0.8\r\n3 0.4\r\n");
    c.browseSpectrum(path);
    EXPECT_TRUE(w->spectrumFromFile());
    EXPECT_TRUE(c.enabled("Command7"));
    EXPECT_DOUBLE_EQ(w->plot->xMax(), 3);
    EXPECT_DOUBLE_EQ(w->plot->yMax(), 1.2);
    EXPECT_TRUE(w->plot->Slider1->isEnabled());
    EXPECT_EQ(c.program.state.recordPath, path.toStdString());
    EXPECT_TRUE(c.program.state.designSa.empty());

    w->Check1->click();
    EXPECT_EQ(inputsState(), "0111");
    EXPECT_FALSE(w->spectrumFromFile());
    EXPECT_TRUE(c.program.prompts.messages().empty()) << c.shown().join('\n').toStdString();
}

TEST(CapacitySpecWindow, TheUnitWritesGravityAndItsLabel) {
    Capacity c;
    CapacitySpecWindow* w = c.w;
    const struct {
        int index;
        const char *unit, *g;
    } cases[] = {{1, "cm", "981"}, {2, "m", "9.81"}, {0, "mm", "9810"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.unit);
        c.type("T1", "123");
        w->Combo1->setCurrentIndex(k.index);
        EXPECT_EQ(c.text("T1"), k.g);
        EXPECT_EQ(w->vahed->text(), k.unit);
        EXPECT_EQ(w->resultTexts().unit, k.unit);
    }
}

TEST(CapacitySpecWindow, FullRunFindsThePerformancePointOfTheFixture) {
    Capacity c;
    CapacitySpecWindow* w = c.w;
    c.toCalculatePage();
    c.click("Command9");

    // The same inputs through the core procedures.
    const CapacityTable capacity = readCapacityFile(fixture.toStdString());
    DemandBoxes demandBoxes;
    demandBoxes.xscale = "0.3";
    const DemandTable demand = calculare_sa(computeDemandSpectrum(demandBoxes), capacity, "0.02", "4");
    const CapacitySpectrumResult expected = quelvar::calculate({}, capacity, demand);
    ASSERT_TRUE(expected.found);

    EXPECT_EQ(c.text("Re1"), qtext(expected.boxes[0]));
    EXPECT_NEAR(leadingNumber(c.text("Re1").toStdString()), 66.91, 0.005);
    EXPECT_EQ(c.text("Re2"), qtext(expected.boxes[1]));
    EXPECT_EQ(c.text("Re3"), qtext(expected.boxes[2]));
    EXPECT_EQ(c.text("Re4"), qtext(expected.boxes[3]));
    const DiagramResultTexts texts = w->resultTexts();
    EXPECT_EQ(texts.targetDisp, c.text("Re1").toStdString());
    EXPECT_EQ(texts.beff, c.text("Re4").toStdString());
    EXPECT_EQ(texts.unit, "mm");
    EXPECT_DOUBLE_EQ(w->demandScaleA(), 0.3);
    EXPECT_EQ(w->resultTable().rows, expected.table.rows);

    // The DemandTable: 200 rows under its header; the ResultTable shown without its hidden columns.
    QAbstractItemModel* fg2 = modelOf(w, "FG2");
    EXPECT_EQ(fg2->rowCount(), 200);
    EXPECT_EQ(fg2->index(199, 2).data().toString(), "4");
    EXPECT_EQ(fg2->index(0, 0).data().toString(), " 0.6088");
    QAbstractItemModel* fg3 = modelOf(w, "Fg3");
    ASSERT_EQ(fg3->rowCount(), 199);
    EXPECT_EQ(fg3->index(0, 1).data().toString(), qtext(expected.table.rows[0][resStep]));
    EXPECT_EQ(fg3->index(0, 2).data().toString(), "12.0000");  // S(dpi)

    // The "step" cells: red at the two rows of the crossing, blue at the other capacity rows.
    int red = 0, firstRed = -1;
    for (int row = 0; row < 12; ++row) {
        SCOPED_TRACE(row);
        const QColor colour = fg3->index(row, 1).data(Qt::ForegroundRole).value<QColor>();
        if (colour == QColor(255, 0, 0)) {
            if (firstRed < 0) firstRed = row;
            ++red;
        } else {
            EXPECT_EQ(colour, QColor(0, 0, 255));
        }
    }
    EXPECT_EQ(red, 2);
    EXPECT_EQ(expected.table.stepColour[std::size_t(firstRed)], StepColour::Red);
    EXPECT_EQ(expected.table.stepColour[std::size_t(firstRed) + 1], StepColour::Red);
    EXPECT_FALSE(fg3->index(12, 1).data(Qt::ForegroundRole).isValid());
    EXPECT_TRUE(c.program.prompts.messages().empty()) << c.shown().join('\n').toStdString();
}

TEST(CapacitySpecWindow, TheDemandPlotNamesItsAxesReadsAndGivesItsPoints) {
    Capacity c;
    CapacitySpecWindow* w = c.w;
    c.browse(fixture);
    c.click("Command3");
    EXPECT_EQ(w->plot->xAxisName(), "T (s)");
    EXPECT_EQ(w->plot->yAxisName(), "Sa (g)");

    // A spectrum file with Sa up to 3: without A its label rule marks every tenth up to 1.2 x 3,
    // 69 twips apart. The labels read all the same.
    QByteArray text;
    for (int i = 1; i <= 150; ++i) {
        const double t = 0.02 * i;
        text += QByteArray::number(t) + ' ' + QByteArray::number(3 * std::exp(-(t - 0.6) * (t - 0.6)), 'g', 8) + "\r\n";
    }
    const QString path = c.program.file("strong.txt");
    writeFile(path, text);
    w->Check1->click();
    c.browseSpectrum(path);
    ASSERT_TRUE(c.program.prompts.messages().empty()) << c.shown().join('\n').toStdString();
    QStringList labels;
    for (const AxisMark& mark : w->plot->yMarks())
        if (!mark.text.empty()) labels << QString::fromStdString(mark.text);
    EXPECT_EQ(labels, (QStringList{"0.0", "0.5", "1.0", "1.5", "2.0", "2.5", "3.0", "3.5"}));
    EXPECT_TRUE(readableYLabels(*w->plot));

    // The right-click menu; Copy data gives the period and Sa of every drawn point.
    EXPECT_EQ(rightClickMenu(w->plot->picNemodar),
              (QStringList{QStringLiteral("Copy image"), QStringLiteral("Save image…"), QStringLiteral("Copy data")}));
    const DataTable data = parseDataText(copiedDiagramData(w->plot->picNemodar));
    const DemandSpectrum& s = w->demandSpectrum();
    ASSERT_EQ(data.rows.size(), 150u);
    EXPECT_EQ(data.header, (QStringList{"T (s)", "Sa (g)"}));
    for (std::size_t k = 1; k <= 150; ++k) {
        EXPECT_EQ(data.rows[k - 1][0], s.designT[k]) << k;
        EXPECT_EQ(data.rows[k - 1][1], s.designSa[k]) << k;
    }
}

TEST(CapacitySpecWindow, CopyToClipboardFromTheRightClickMenu) {
    Capacity c;
    CapacitySpecWindow* w = c.w;
    c.toCalculatePage();
    c.click("Command9");
    QClipboard* clipboard = QGuiApplication::clipboard();

    // A right click on a chosen row keeps the rows chosen and pops the menu up.
    QSignalSpy requested(w->Fg3, &QWidget::customContextMenuRequested);
    const auto copyFromMenu = [&] {
        clipboard->setText(QStringLiteral("stale"));
        const QRect row = w->Fg3->visualRect(w->Fg3->model()->index(1, 2));
        QTest::mouseClick(w->Fg3->viewport(), Qt::RightButton, {}, row.center());
        // The press as the platform reports it: the context menu event follows it.
        QContextMenuEvent press(QContextMenuEvent::Mouse, row.center(), w->Fg3->viewport()->mapToGlobal(row.center()));
        QApplication::sendEvent(w->Fg3->viewport(), &press);
        EXPECT_EQ(requested.size(), 1);
        requested.clear();
        EXPECT_TRUE(w->menu_file->isVisible());
        w->copy->trigger();
        w->menu_file->hide();
        return clipboard->text();
    };

    // Two rows chosen (table rows 2 and 5): the header and those rows, in table order.
    QItemSelectionModel* selection = w->Fg3->selectionModel();
    selection->select(w->Fg3->model()->index(4, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection->select(w->Fg3->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QString text = copyFromMenu();
    EXPECT_EQ(text, qtext(resultClipboardText(w->resultTable(), {2, 5})));
    QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4);  // three lines and the empty text after the last CR LF
    EXPECT_EQ(lines[3], "");
    EXPECT_TRUE(lines[0].startsWith("\tTarget\tstep\tS(dpi)\t")) << lines[0].toStdString();
    EXPECT_FALSE(lines[0].contains("Sort"));
    EXPECT_FALSE(lines[0].contains("\tx\t"));
    EXPECT_FALSE(lines[0].contains("Sa(tarsim)"));
    EXPECT_TRUE(lines[1].startsWith("\t\t" + qtext(w->resultTable().rows[1][resStep]) + "\t24.0000\t"))
        << lines[1].toStdString();
    EXPECT_EQ(lines[1].count('\t'), 30);
    EXPECT_FALSE(text.contains(QRegularExpression("[^\r]\n")));

    // No row chosen: the header and every row, empty ones included.
    selection->clearSelection();
    clipboard->setText(QStringLiteral("stale"));
    w->copy->trigger();
    text = clipboard->text();
    lines = text.split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.size(), 1 + 199 + 1);
    for (int i = 0; i < 200; ++i) EXPECT_TRUE(lines[i].startsWith('\t')) << i;
    EXPECT_EQ(text, qtext(resultClipboardText(w->resultTable(), {})));
}

TEST(CapacitySpecWindow, CapacityFilesWithoutDataOrUnreadableCloseTheWayOn) {
    Capacity c;
    CapacitySpecWindow* w = c.w;
    c.browse(fixture);
    ASSERT_TRUE(c.enabled("Command3"));

    // A file without a data line: the table emptied, the message, no way on.
    const QString empty = c.program.file("empty.txt");
    writeFile(empty, "Capacity spectrum\r\n  Step  Teff  Betaeff\r\n  1 0.5 5\r\n");
    c.browse(empty);
    EXPECT_EQ(modelOf(w, "Fg")->rowCount(), 0);
    EXPECT_TRUE(w->capacityTable().empty());
    EXPECT_FALSE(c.enabled("Command3"));
    EXPECT_EQ(c.program.errors(), QStringList{"Error|" + qtext(std::string(noCapacityDataMessage))});

    // A file that cannot be read: the message under "Error", the table kept, Next and Back off.
    c.browse(fixture);
    c.click("Command3");
    c.click("Command5");
    c.program.prompts.clearCalls();
    c.browse(c.program.file("missing.txt"));
    EXPECT_EQ(c.program.errors(), QStringList{"Error|Error Reading Pushover file!"});
    EXPECT_EQ(modelOf(w, "Fg")->rowCount(), 12);
    EXPECT_EQ(w->capacityTable().rows.size(), 12u);
    EXPECT_FALSE(c.enabled("Command3"));
    EXPECT_FALSE(c.enabled("Command5"));
    EXPECT_EQ(w->page(), 0);

    // A cancelled dialog changes nothing.
    c.program.prompts.clearCalls();
    c.browse(ScriptedPrompts::cancel);
    EXPECT_EQ(w->Text1->text(), c.program.file("missing.txt"));
    EXPECT_EQ(modelOf(w, "Fg")->rowCount(), 12);
    EXPECT_TRUE(c.program.prompts.messages().empty());
}

TEST(CapacitySpecWindow, AFailedDemandStepLeavesNextDisabledUntilTheTableIsFilled) {
    Capacity c;
    CapacitySpecWindow* w = c.w;
    c.browse(fixture);
    c.click("Command3");
    c.type("xscale", "0.3");
    c.click("Command6");
    c.click("Command7");
    ASSERT_TRUE(c.enabled("Command3"));
    const std::vector<double> shownSa = w->demandSpectrum().designSa;
    const std::size_t demandRows = w->demandTable().rows.size();
    ScriptedPrompts& prompts = c.program.prompts;

    struct Case {
        const char* what;
        std::function<void()> act;
        QString title;             // of the one message shown
        QString startsWith;        // its text
        bool calculateSa;          // "Calculate Sa" enabled afterwards
        bool newSpectrum = false;  // a spectrum was built before the failing step
    };
    const QString unreadable = c.program.file("binary.txt");
    writeFile(unreadable, QByteArray("\x00\x01\x02\x03", 4));
    const Case cases[] = {
        {"a spectrum file that cannot be read",
         [&] {
             w->Check1->setChecked(true);
             c.browseSpectrum(unreadable);
             w->Check1->setChecked(false);
         },
         "Error", "", true},
        {"Show Diagram with more periods than places",
         [&] {
             c.type("tstart", "-0.5");
             c.click("Command6");
             c.type("tstart", "0.01");
         },
         "Error", "T start = -0.5 gives more periods", false},
        {"Scale(A) holding letters",
         [&] {
             c.type("xscale", "0.3a");
             c.click("Command6");
             c.type("xscale", "0.3");
         },
         "Error", "\"Scale(A)\" must hold a number", false},
        {"a step of 0",
         [&] {
             c.type("xstep", "0");
             c.click("Command7");
             c.type("xstep", "0.02");
         },
         "Quelvar", "Error Time Step", true},
        {"a capacity period beyond the spectrum",
         [&] {
             c.type("tend", "0.5");
             c.type("xstep", "0.02");
             c.click("Command6");
             prompts.clearCalls();
             c.click("Command7");
             c.type("tend", "4");
         },
         "Error", "The capacity period Teff = ", true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Back to a filled DemandTable first.
        c.click("Command6");
        c.click("Command7");
        ASSERT_TRUE(c.enabled("Command3"));
        prompts.clearCalls();
        const std::vector<double> spectrumBefore = w->demandSpectrum().designSa;
        const std::vector<DemandRow> tableBefore = w->demandTable().rows;
        k.act();
        // What the window held stays: the spectrum (unless one was built first) and the table.
        if (!k.newSpectrum) {
            EXPECT_EQ(w->demandSpectrum().designSa, spectrumBefore);
        }
        EXPECT_EQ(w->demandTable().rows, tableBefore);
        EXPECT_FALSE(w->spectrumFromFile());
        const std::vector<PromptCall> messages = prompts.messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].title, k.title);
        EXPECT_TRUE(messages[0].text.startsWith(k.startsWith)) << messages[0].text.toStdString();
        EXPECT_EQ(messages[0].icon, k.title == "Error" ? Icon::Error : Icon::None);
        EXPECT_FALSE(c.enabled("Command3"));
        EXPECT_EQ(c.enabled("Command7"), k.calculateSa);
        EXPECT_EQ(w->page(), 1);
    }
    // Filled again, the table opens the way on.
    prompts.clearCalls();
    c.click("Command6");
    c.click("Command7");
    EXPECT_EQ(w->demandSpectrum().designSa, shownSa);
    EXPECT_EQ(w->demandTable().rows.size(), demandRows);
    EXPECT_TRUE(c.enabled("Command3"));
    EXPECT_TRUE(prompts.messages().empty());
}

TEST(CapacitySpecWindow, CalculateRefusesLettersAndReportsNoPerformancePoint) {
    Capacity c;
    CapacitySpecWindow* w = c.w;
    c.toCalculatePage();
    c.click("Command9");
    const QString target = c.text("Re1");
    ASSERT_FALSE(target.isEmpty());
    ScriptedPrompts& prompts = c.program.prompts;

    // A box holding letters: one message naming it; the results stay.
    const struct {
        const char *box, *text, *name;
    } boxes[] = {{"T1", "98l0", "\"g(user unit)\""}, {"T2", "0.4358s", "\"T0 (s)\""}, {"T4", "two", "\"step m\""}};
    for (const auto& k : boxes) {
        SCOPED_TRACE(k.box);
        const QString before = c.text(k.box);
        c.type(k.box, k.text);
        prompts.clearCalls();
        c.click("Command9");
        ASSERT_EQ(prompts.messages().size(), 1u);
        EXPECT_EQ(prompts.messages()[0].title, "Error");
        EXPECT_TRUE(prompts.messages()[0].text.contains(k.name)) << prompts.messages()[0].text.toStdString();
        EXPECT_EQ(c.text("Re1"), target);
        EXPECT_EQ(modelOf(w, "Fg3")->rowCount(), 199);
        EXPECT_TRUE(c.enabled("Command3"));
        c.type(k.box, before);
    }

    // A demand too small to reach the capacity: no crossing, empty results, one message, and
    // Next still leads to the diagram.
    c.click("Command5");
    c.type("xscale", "0.01");
    c.click("Command6");
    c.click("Command7");
    c.click("Command3");
    prompts.clearCalls();
    c.click("Command9");
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].text, qtext(std::string(noPerformancePointMessage)));
    for (const char* box : {"Re1", "Re2", "Re3", "Re4"}) EXPECT_EQ(c.text(box), "") << box;
    EXPECT_EQ(modelOf(w, "Fg3")->rowCount(), 199);
    EXPECT_TRUE(c.enabled("Command3"));
    c.click("Command3");
    EXPECT_NE(w->diagramWindow(), nullptr);
}

TEST(CapacitySpecWindow, TheReadoutFollowsThePointerOverTheDemandSpectrum) {
    Capacity c;
    CapacitySpecWindow* w = c.w;
    c.browse(fixture);
    c.click("Command3");
    c.click("Command6");
    const DemandSpectrum& spectrum = w->demandSpectrum();
    EXPECT_DOUBLE_EQ(w->plot->xMax(), 3.99);  // the ordinate of index 200 belongs to 3.99 s
    EXPECT_TRUE(w->plot->Slider1->isEnabled());
    // Every whole second labelled, the plain integer text.
    QStringList labels;
    for (const AxisMark& mark : w->plot->xMarks())
        if (!mark.text.empty()) labels << qtext(mark.text);
    EXPECT_EQ(labels, (QStringList{"0", "1", "2", "3"}));

    QWidget* surface = w->plot->picNemodar;
    QLabel* label = child<QLabel>(w, "Label7");
    QSignalSpy moved(w->plot, &PlotView::pointerMoved);
    const struct {
        int pixel;
        QString text;  // empty: the core's text at the pointer's period
    } cases[] = {
        {0, "T(Period): 0.00, B.A: 0.00  "},  // at 0
        {1, ""},                              // between 0 and the first period: Sa(1)
        {surface->width() / 4, ""},           // about 1 s
        {surface->width() - 1, ""},           // beyond the last period drawn
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.pixel);
        QTest::mouseMove(surface, QPoint(k.pixel, surface->height() / 2));
        QApplication::processEvents();
        ASSERT_FALSE(moved.isEmpty());
        const double x = moved.takeLast().at(0).toDouble();
        const QString expected = k.text.isEmpty() ? qtext(readoutText(spectrum, x, Precision::Single)) : k.text;
        EXPECT_EQ(label->text(), expected);
    }
    // Just right of 0 the value is that of the first period; past the last drawn one it is 0.
    QTest::mouseMove(surface, QPoint(1, 5));
    EXPECT_EQ(label->text().section(", B.A: ", 1), qtext(formatPattern(spectrum.designSa[1], 2)) + "  ");
    QTest::mouseMove(surface, QPoint(surface->width() - 1, 5));
    EXPECT_TRUE(label->text().endsWith(", B.A: 0.00  ")) << label->text().toStdString();

    // The slider on the page zooms the plot; the scroll bar below it follows.
    QSlider* slider = child<QSlider>(w->Frame2, "Slider1");
    QScrollBar* scroll = child<QScrollBar>(w->Frame2, "HScroll1");
    slider->setValue(3);
    EXPECT_EQ(child<QLabel>(w->Frame2, "Label11")->text(), "X Axis Scale :3X");
    EXPECT_EQ(w->plot->zoom(), 3);
    EXPECT_TRUE(scroll->isEnabled());
    EXPECT_EQ(scroll->maximum(), 183);  // (3 x 9165 - 9165) / 100
    scroll->setValue(40);
    EXPECT_EQ(w->plot->picNemodar->x(), twips(-4000));
    slider->setValue(1);
    EXPECT_FALSE(scroll->isEnabled());
}

TEST(CapacitySpecWindow, NextOpensTheDiagramAnewAndClosingTheWindowClosesIt) {
    Capacity c;
    CapacitySpecWindow* w = c.w;
    c.toCalculatePage();
    c.click("Command9");
    c.click("Command3");
    QPointer<DiagramWindow> first = w->diagramWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(c.program.main->mdiArea()->findChildren<DiagramWindow*>().size(), 1);

    c.click("Command9");
    c.click("Command3");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QPointer<DiagramWindow> second = w->diagramWindow();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(c.program.main->mdiArea()->findChildren<DiagramWindow*>().size(), 1);

    QPointer<CapacitySpecWindow> window = w;
    closeChild(w);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(c.program.main->capacitySpecWindow(), nullptr);
}

TEST(CapacitySpecWindow, TheSampleFileRunsToAPerformancePoint) {
    Capacity c;
    CapacitySpecWindow* w = c.w;
    c.browse(QStringLiteral(QUELVAR_EXAMPLES "/capacity/frame8.txt"));
    EXPECT_EQ(modelOf(w, "Fg")->rowCount(), 24);
    c.click("Command3");
    c.type("xscale", "0.35");
    w->Option2->click();
    c.click("Command6");
    c.click("Command7");
    c.click("Command3");
    c.click("Command9");
    EXPECT_TRUE(c.program.prompts.messages().empty()) << c.shown().join('\n').toStdString();

    // The same through the core: soil II, A = 0.35, the Calculate page as it starts.
    const CapacityTable capacity =
        readCapacityFile(QStringLiteral(QUELVAR_EXAMPLES "/capacity/frame8.txt").toStdString());
    DemandBoxes demandBoxes;
    demandBoxes.xscale = "0.35";
    demandBoxes.soil = Soil::II;
    const CapacitySpectrumResult expected =
        quelvar::calculate({}, capacity, calculare_sa(computeDemandSpectrum(demandBoxes), capacity, "0.02", "4"));
    ASSERT_TRUE(expected.found);
    EXPECT_EQ(c.text("Re1"), qtext(expected.boxes[0]));
    EXPECT_EQ(c.text("Re4"), qtext(expected.boxes[3]));
    // About 194 mm at the roof, with an effective damping near the file's own Betaeff there.
    EXPECT_NEAR(expected.targetDisplacement, 194.33, 0.01);
    EXPECT_NEAR(expected.Beff, 36.16, 0.01);
}

}  // namespace
}  // namespace quelvar::test
