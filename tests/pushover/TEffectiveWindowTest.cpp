#include "pushover/PushoverDiagram.h"
#include "pushover/TEffectiveWindow.h"
#include "pushover/TargetDisplacementWindow.h"
#include "ui/WindowChain.h"
#include "support/DiagramMenuSupport.h"
#include "support/WindowTestSupport.h"
#include "ui/ComputationRun.h"
#include "ui/DiagramExport.h"
#include "ui/WindowChain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <array>
#include <tuple>
#include <vector>

namespace quelvar::test {
namespace {

QString fixture(const char* name) { return QStringLiteral(QUELVAR_TEST_DATA "/pushover/") + QString::fromLatin1(name); }

// The program with the "Calculate T-Effective" window opened from its menu item.
struct TEffectiveRoad : Program {
    TEffectiveWindow* window = nullptr;

    TEffectiveRoad() { window = open(); }

    TEffectiveWindow* open() {
        child<QAction>(main.get(), "PUSHOVER")->trigger();
        return main->tEffectiveWindow();
    }

    // "Browse" answered with `path`.
    void browse(const QString& path) {
        prompts.texts.push_back(path);
        clickButton(window, "Command1");
        EXPECT_TRUE(prompts.texts.empty());
    }

    // A pushover curve written as a text export in the test folder.
    QString curveFile(const char* name, const QByteArray& rows) {
        const QString path = file(QString::fromLatin1(name));
        writeFile(path, "Step,Displacement,Base Force\r\n" + rows);
        return path;
    }

    // Clicks a row of the step table, with the given keys held.
    void clickRow(int row, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        QTableView* table = window->Fg;
        const QRect place = table->visualRect(table->model()->index(row, 1));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, keys, place.center());
    }

    QString text(const char* name) const {
        if (auto* box = window->findChild<QLineEdit*>(QString::fromLatin1(name))) return box->text();
        return child<QLabel>(window, name)->text();
    }

    QStringList shown() const {
        QStringList messages;
        for (const PromptCall& call : prompts.messages()) messages << call.title + "|" + call.text;
        return messages;
    }
};

QString cell(const QTableView* view, int row, int column) {
    return view->model()->index(row, column).data().toString();
}

QColor textColour(const QWidget* control) { return control->palette().color(QPalette::WindowText); }

// Whether the diagram's plotting area shows `colour` within a pixel of a data point.
bool showsNear(TEffectiveWindow* window, QPointF data, const QColor& colour) {
    const QImage image = window->Picture1->picDiagram->grab().toImage();
    const QPoint pixel = window->Picture1->toPixel(data).toPoint();
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (image.valid(pixel + QPoint(dx, dy)) && image.pixelColor(pixel + QPoint(dx, dy)) == colour) return true;
    return false;
}

const QColor red(255, 0, 0);
const QColor magenta(255, 0, 255);
const QColor green(0, 128, 0);

// The labels printed on a strip, in order.
QStringList labelTexts(const std::vector<PushoverDiagram::Label>& labels) {
    QStringList texts;
    for (const PushoverDiagram::Label& label : labels) texts << label.text;
    return texts;
}

TEST(TEffectiveWindow, OpensFromTheMenuAtItsDesignedPlaceOneAtATime) {
    TEffectiveRoad road;
    TEffectiveWindow* window = road.window;
    ASSERT_NE(window, nullptr);
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Calculate T-Effective");
    // (5160, 1350) twips in the document area, not centred; 10365 x 10545 twips, fixed.
    EXPECT_EQ(sub->pos(), QPoint(344, 90));
    EXPECT_EQ(window->size(), QSize(691, 703));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(road.main->mdiArea()->activeSubWindow(), sub);

    // A second choice brings the same window to the front, as it stands.
    typeInto(window->Text6, "1500");
    auto* other = new QWidget;
    other->setFixedSize(200, 100);
    road.main->showchild(other);
    EXPECT_NE(road.main->mdiArea()->activeSubWindow(), sub);
    EXPECT_EQ(road.open(), window);
    EXPECT_EQ(road.main->mdiArea()->activeSubWindow(), sub);
    EXPECT_EQ(road.main->findChildren<TEffectiveWindow*>().size(), 1);
    EXPECT_EQ(window->Text6->text(), "1500");

    // Closing discards the window and its state: the next choice opens a fresh one.
    const QPointer<TEffectiveWindow> closed(window);
    sub->close();
    QApplication::processEvents();
    EXPECT_TRUE(closed.isNull());
    EXPECT_EQ(road.main->tEffectiveWindow(), nullptr);
    TEffectiveWindow* fresh = road.open();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->Text6->text(), "");
    EXPECT_TRUE(road.prompts.calls.empty());
}

// A host for a window shown on its own, outside the document area.
struct NoHost final : ChildHost {
    QMdiSubWindow* showchild(QWidget* window) override {
        window->show();
        return nullptr;
    }
    QMdiSubWindow* showAt(QWidget* window, int, int) override { return showchild(window); }
    // It makes no windows of the record scaling chain.
    QWidget* makeChainWindow(quelvar::ChainWindow, ProjectState&, Prompts&, QWidget&, const QStringList&) override {
        return nullptr;
    }
    QWidget* makeFourierWindow(ProjectState&, Prompts&, QWidget&) override { return nullptr; }
    QWidget* makeProcessWindow(ProjectState&, Prompts&, QWidget&) override { return nullptr; }
};

TEST(TEffectiveWindow, ItsPrinterListHoldsThePrintersAndPdfFileAsSoonAsItShows) {
    // Shown without ever becoming active: the list is filled all the same, so that the page can
    // go to a PDF file on a machine without printers.
    ProjectState state;
    ScriptedPrompts prompts;
    RecordingPrinting printing{{QStringLiteral("Office"), QStringLiteral("Lab")}, QStringLiteral("Lab")};
    NoHost host;
    TEffectiveWindow window(state, prompts, printing, host);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.setAttribute(Qt::WA_ShowWithoutActivating);
    window.show();
    EXPECT_FALSE(window.isActiveWindow());
    QStringList names;
    for (int i = 0; i < window.xprinter->count(); ++i) names << window.xprinter->itemText(i);
    EXPECT_EQ(names, (QStringList{"Office", "Lab", pdfFilePrinter}));
    EXPECT_EQ(window.xprinter->currentText(), "Lab") << "the current printer is selected";

    // Shown again: the printers as they are now, the current one selected.
    window.hide();
    printing.installed.clear();
    printing.setCurrentPrinter(pdfFilePrinter);
    window.show();
    EXPECT_EQ(window.xprinter->count(), 1);
    EXPECT_EQ(window.xprinter->currentText(), pdfFilePrinter);
}

TEST(TEffectiveWindow, ControlsStandAtTheirPlacesWithTheirCaptions) {
    TEffectiveRoad road;
    TEffectiveWindow* w = road.window;
    ASSERT_NE(w, nullptr);
    struct Control {
        const char* name;
        const char* caption;
        QRect place;  // in its container (the window, or Frame1 for the results)
    };
    const std::vector<Control> controls = {
        {"Label2", "Step 1 : Selecting Pushover File ( Unit Must be : Kg.cm , Kg.mm or Ton.m )",
         twipsRect(120, 120, 7815, 255)},
        {"Label1", "Select Pushover File :", twipsRect(120, 480, 1815, 255)},
        {"Text1", "", twipsRect(1800, 480, 6975, 285)},
        {"Command1", "Browse", twipsRect(8760, 480, 1335, 285)},
        {"Label3", "Step 2 : Drawing Diagram :", twipsRect(135, 1230, 3375, 255)},
        {"Fg", "", twipsRect(120, 1560, 3255, 5070)},
        {"Picture1", "", twipsRect(3480, 1575, 6750, 5055)},
        {"Label20", "Select Device :", twipsRect(5715, 6705, 1170, 300)},
        {"xprinter", "", twipsRect(6930, 6675, 2580, 315)},
        {"Command6", "Print", twipsRect(9570, 6645, 675, 300)},
        {"Label4", "Collision in :", twipsRect(6240, 7035, 1020, 285)},
        {"Label19", "0 , 0", twipsRect(7155, 7035, 2970, 300)},
        {"Label9", "Step 3 : Determine Yeld Point", twipsRect(135, 6915, 2400, 255)},
        {"Label21", "Point.No for Cal Ki=", twipsRect(2400, 6900, 1455, 255)},
        {"Text4", "1", twipsRect(3960, 6900, 855, 285)},
        {"Label7", "To Start : Select On of the steps in Step Table , then Click \"Auto Yeld Point\"",
         twipsRect(135, 7215, 5490, 555)},
        {"Label10", "Current Progress : K = ", twipsRect(135, 7515, 3375, 300)},
        {"Label6", "Start Tan : ", twipsRect(120, 7845, 1005, 270)},
        {"txtKi", "", twipsRect(960, 7860, 1590, 315)},
        {"Check1", "Show Ki Line", twipsRect(2625, 7875, 1215, 255)},
        {"Label30", "alfa1=", twipsRect(4200, 7920, 495, 255)},
        {"Text11", "", twipsRect(4800, 7860, 1095, 285)},
        {"Label28", "نسبت شيب خط دوم نمودار دوخطي", twipsRect(3840, 8265, 2055, 255)},
        {"Label12", "Ratio :", twipsRect(120, 8235, 960, 300)},
        {"txtZarib", "0.6", twipsRect(960, 8205, 1590, 315)},
        {"Label16", "Set Default", twipsRect(2655, 8265, 855, 255)},
        {"Label13", "Tolerance :", twipsRect(120, 8565, 960, 300)},
        {"txtTolerance", "0.01", twipsRect(960, 8535, 1590, 315)},
        {"Label17", "Set Default", twipsRect(2640, 8595, 855, 255)},
        {"Label14", "X Yeld :", twipsRect(120, 8925, 1500, 270)},
        {"txtXC2", "", twipsRect(960, 8880, 1590, 315)},
        {"Command3", "Auto Yeld Point", twipsRect(2625, 8880, 1605, 315)},
        {"Label15", "Y Yeld :", twipsRect(120, 9255, 1500, 270)},
        {"txtYC2", "", twipsRect(960, 9240, 1590, 315)},
        {"Command4", "Manual Yeld Point", twipsRect(2625, 9240, 1605, 315)},
        {"ProgressBar1", "", twipsRect(975, 9600, 1620, 300)},
        {"Frame1", "Final Results", twipsRect(6195, 7320, 3855, 1935)},
        {"Label11", "Pushover Area : ", twipsRect(105, 240, 1215, 255)},
        {"lblArea", "0", twipsRect(1350, 240, 2205, 255)},
        {"lblPArea", "Collision Area :", twipsRect(105, 495, 1290, 300)},
        {"lblArea2", "0", twipsRect(1350, 495, 2205, 315)},
        {"Label5", "K-Effective :", twipsRect(90, 795, 3375, 255)},
        {"txtKE", "0", twipsRect(1350, 765, 2160, 285)},
        {"Label8", "Ti (Sec) : ", twipsRect(105, 1080, 1140, 330)},
        {"txtTI", "1", twipsRect(1335, 1035, 1080, 300)},
        {"Label18", "T-Effective :", twipsRect(105, 1485, 1080, 255)},
        {"txtTEF", "0", twipsRect(1350, 1485, 1080, 255)},
        {"Command8", "Calculate R", twipsRect(6960, 9600, 2415, 375)},
        {"Label29", "miu :", twipsRect(2640, 9720, 615, 255)},
        {"Text13", "", twipsRect(3360, 9720, 495, 285)},
        {"Label27", "Vs :", twipsRect(4320, 9720, 375, 255)},
        {"Text6", "", twipsRect(4800, 9720, 1095, 285)},
        {"Label22", "Input Unit", twipsRect(6000, 9720, 855, 255)},
        {"Label23", "Rs :", twipsRect(120, 10080, 615, 255)},
        {"Text7", "", twipsRect(960, 10080, 495, 285)},
        {"Label24", "Rm1 :", twipsRect(1560, 10080, 495, 255)},
        {"Text8", "", twipsRect(2040, 10080, 495, 285)},
        {"Label26", "Rm2 :", twipsRect(2880, 10080, 495, 255)},
        {"Text10", "", twipsRect(3360, 10080, 495, 285)},
        {"Label25", "Ru :", twipsRect(4320, 10080, 375, 255)},
        {"Text9", "", twipsRect(4800, 10080, 1095, 285)},
        {"Command5", "Calculate Target Displacement", twipsRect(6960, 10080, 2415, 375)},
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(c.name);
        auto* control = child<QWidget>(w, c.name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->geometry(), c.place);
        EXPECT_EQ(captionOf(control), QString::fromUtf8(c.caption));
        // Every caption fits its room, in a smaller size where the place was made for a narrower font.
        if ((qobject_cast<QLabel*>(control) && !static_cast<QLabel*>(control)->wordWrap()) ||
            qobject_cast<QAbstractButton*>(control)) {
            EXPECT_LE(control->fontMetrics().horizontalAdvance(captionOf(control)), captionRoom(control));
            EXPECT_GE(control->font().pixelSize(), 9);
        }
    }
    for (const char* name :
         {"Label11", "lblArea", "lblPArea", "lblArea2", "Label5", "txtKE", "Label8", "txtTI", "Label18", "txtTEF"})
        EXPECT_EQ(child<QWidget>(w, name)->parentWidget(), w->Frame1) << name;
    // The buddies name the boxes for screen readers.
    EXPECT_EQ(w->Label21->buddy(), w->Text4);
    EXPECT_EQ(w->Label8->buddy(), w->txtTI);

    // Initial states and looks.
    EXPECT_TRUE(w->Text1->isReadOnly());
    EXPECT_TRUE(w->txtKi->isReadOnly());
    EXPECT_FALSE(w->Check1->isChecked());
    EXPECT_FALSE(w->Check1->isEnabled());
    EXPECT_FALSE(w->Command8->isEnabled());
    EXPECT_TRUE(w->Command5->isEnabled());
    EXPECT_TRUE(w->Command5->isDefault());
    EXPECT_FALSE(w->Label10->isEnabled());
    EXPECT_FALSE(w->ProgressBar1->isVisible());
    EXPECT_FALSE(w->Timer1->isActive());
    EXPECT_EQ(w->Timer1->interval(), 250);
    EXPECT_FALSE(w->xprinter->isEditable());
    EXPECT_TRUE(w->Command6->isEnabled());
    const QColor darkRed(192, 0, 0), darkBlue(0, 0, 192), red(255, 0, 0);
    for (const char* name : {"Label2", "Label3", "Label9", "Label5", "Label18", "txtTEF"})
        EXPECT_EQ(textColour(child<QWidget>(w, name)), darkRed) << name;
    for (QLabel* link : {w->Label16, w->Label17}) {
        EXPECT_EQ(textColour(link), darkBlue);
        EXPECT_TRUE(link->font().underline());
    }
    EXPECT_EQ(textColour(w->Label25), red);
    for (QLabel* bold : {w->Label18, w->txtTEF, w->Label25})
        EXPECT_TRUE(bold->font().bold()) << bold->objectName().toStdString();
    // The Persian caption reads right to left and stands at the right of its place.
    EXPECT_EQ(w->Label28->layoutDirection(), Qt::RightToLeft);
    EXPECT_TRUE(w->Label28->text().isRightToLeft());
    EXPECT_EQ(QStyle::visualAlignment(w->Label28->layoutDirection(), w->Label28->alignment()) &
                  (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter),
              Qt::AlignRight);
    for (QLabel* label : {w->Label29, w->Label23}) EXPECT_TRUE(label->alignment() & Qt::AlignRight);

    // The empty step table with its header, and the diagram's three surfaces.
    EXPECT_EQ(w->Fg->model()->rowCount(), 0);
    QStringList header;
    for (int c = 0; c < w->Fg->model()->columnCount(); ++c)
        header << w->Fg->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(header, (QStringList{"Step", "Displacement", "Base Force"}));
    EXPECT_EQ(w->Fg->columnWidth(0), 33);  // 500 twips
    EXPECT_EQ(w->Fg->columnWidth(1), 67);  // 1000 twips
    EXPECT_EQ(w->Fg->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(w->Picture1->yBar->size(), QSize(59, 291));
    EXPECT_EQ(w->Picture1->xBar->size(), QSize(372, 21));
    EXPECT_EQ(w->Picture1->picDiagram->size(), QSize(372, 289));
    EXPECT_EQ(w->Picture1->picDiagram->x() - w->Picture1->yBar->x(), 60);  // 990 - 90 twips
    EXPECT_FALSE(w->Picture1->hasRange());
    EXPECT_FALSE(w->Picture1->markerVisible());
}

TEST(TEffectiveWindow, BrowseReadsEveryKindOfPushoverFileIntoTheTableAndTheDiagram) {
    for (const char* name : {"worked.xls", "worked.xlsx", "worked.ods", "worked.csv", "worked.txt"}) {
        SCOPED_TRACE(name);
        TEffectiveRoad road;
        TEffectiveWindow* w = road.window;
        road.browse(fixture(name));
        EXPECT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();

        // The dialog offers every kind the reader takes first, then each kind.
        const PromptCall& dialog = road.prompts.calls.front();
        EXPECT_EQ(dialog.kind, PromptCall::Kind::OpenFile);
        const QStringList filters = dialog.filter.split(";;");
        ASSERT_EQ(filters.size(), 5);
        EXPECT_EQ(filters[0], "Pushover files (*.xlsx *.xlsm *.xls *.ods *.csv *.txt *.tsv)");
        EXPECT_TRUE(filters[1].endsWith("(*.xlsx *.xlsm)")) << filters[1].toStdString();
        EXPECT_TRUE(filters[2].endsWith("(*.xls)"));
        EXPECT_TRUE(filters[3].endsWith("(*.ods)"));
        EXPECT_TRUE(filters[4].endsWith("(*.csv *.txt *.tsv)"));
        // Each pattern of the first filter is one of the single kinds', and the other way round.
        QStringList single;
        for (int i = 1; i < filters.size(); ++i) single << filters[i].section('(', 1).chopped(1).split(' ');
        QStringList every = filters[0].section('(', 1).chopped(1).split(' ');
        single.sort();
        every.sort();
        EXPECT_EQ(every, single);
        EXPECT_EQ(w->Text1->text(), fixture(name));

        // The table shows the cells; the last step is the chosen, selected target.
        QTableView* table = w->Fg;
        ASSERT_EQ(table->model()->rowCount(), 6);
        const char* forces[] = {"0", "1000", "1800", "2300", "2500", "2600"};
        for (int r = 0; r < 6; ++r) {
            EXPECT_EQ(cell(table, r, 0), QString::number(r));
            EXPECT_EQ(cell(table, r, 1), QString::number(r));
            EXPECT_EQ(cell(table, r, 2), forces[r]);
        }
        EXPECT_EQ(table->currentIndex().row(), 5);
        EXPECT_EQ(table->selectionModel()->selectedRows().size(), 1);
        EXPECT_EQ(w->state().targetIndex, 5);
        EXPECT_EQ(w->state().Ks, 520);
        EXPECT_EQ(road.text("Text4"), "1");
        EXPECT_EQ(road.text("txtKi"), "1000");
        EXPECT_EQ(road.text("Label10"), "Current Progress , K=1000.000");
        EXPECT_TRUE(w->Check1->isEnabled());

        // The diagram: the red curve through its points, the marker on the target, blinking.
        PushoverDiagram* diagram = w->Picture1;
        EXPECT_TRUE(diagram->hasRange());
        EXPECT_EQ(w->state().maxDisplacement, 5);
        EXPECT_EQ(w->state().maxBaseForce, 2600);
        EXPECT_TRUE(showsNear(w, {1.5, 1400}, red));              // the middle of the segment 1-2
        EXPECT_EQ(diagram->toPixel({6, 4420}), QPointF(372, 0));  // 1.2 x 5 and 1.7 x 2600 at the edges
        EXPECT_EQ(diagram->markerCentre(), QPointF(5, 2600));
        EXPECT_TRUE(diagram->markerVisible());
        EXPECT_TRUE(w->Timer1->isActive());
        EXPECT_FALSE(diagram->line5().shown);
        EXPECT_FALSE(diagram->line3().shown);
    }
}

// The same curve as each writer writes it (tests/data/pushover/make_writers.py): shared and inline
// strings, rich text, absolute part names, no dimension, rows without numbers, numbers stored as
// text and a formula read as its cached value; the rows after the empty row 8 are not read.
TEST(TEffectiveWindow, BrowseReadsTheCurveAsEveryWriterWritesIt) {
    for (const char* name : {"writer-excel.xlsx", "writer-bare.xlsx", "writer-openpyxl.xlsx", "writer-xlsxwriter.xlsx",
                             "writer-libreoffice.xlsx", "writer-libreoffice.ods", "writer-libreoffice.xls"}) {
        SCOPED_TRACE(name);
        TEffectiveRoad road;
        TEffectiveWindow* w = road.window;
        road.browse(fixture(name));
        EXPECT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();
        QTableView* table = w->Fg;
        const std::vector<std::array<const char*, 3>> expected{{"0", "0", "0"},    {"1", "0.5", "1000"},
                                                               {"2", "1", "1800"}, {"3", "1.5", "2300"},
                                                               {"4", "2", "2500"}, {"5", "2.5", "2600"}};
        ASSERT_EQ(table->model()->rowCount(), int(expected.size()));
        for (int r = 0; r < int(expected.size()); ++r) {
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(cell(table, r, c), expected[std::size_t(r)][std::size_t(c)]) << r << c;
        }
        EXPECT_EQ(w->state().curve.at(3).baseForce, 2300);  // the formula's cached value
        EXPECT_EQ(w->state().targetIndex, 5);
        EXPECT_EQ(w->state().maxBaseForce, 2600);
        EXPECT_TRUE(w->Picture1->hasRange());
    }
}

// A first worksheet whose cells in columns A to C the reader cannot take is a read failure with
// the reason, not an empty table followed by a drawing error.
TEST(TEffectiveWindow, AWorksheetWhoseCellsCannotBeReadIsAReadFailure) {
    struct Case {
        const char* file;
        const char* reason;
    };
    for (const Case& c :
         {Case{"unreadable-cells.xlsx", "has 9 cells in columns A to C, but none of them could be read"},
          Case{"uncached-formulas.xlsx", "9 are formulas whose results the file does not store"},
          Case{"uncached-data.xlsx", "9 are formulas whose results the file does not store"}}) {
        SCOPED_TRACE(c.file);
        TEffectiveRoad road;
        road.browse(fixture(c.file));
        ASSERT_EQ(road.prompts.messages().size(), 1u) << road.shown().join("\n").toStdString();
        const PromptCall message = road.prompts.messages().front();
        EXPECT_EQ(message.title, "Error");
        EXPECT_TRUE(message.text.startsWith("Error Reading Pushover file!\n")) << message.text.toStdString();
        EXPECT_TRUE(message.text.contains(c.reason)) << message.text.toStdString();
        EXPECT_EQ(road.window->Fg->model()->rowCount(), 0);
        EXPECT_FALSE(road.window->Picture1->hasRange());
    }
}

TEST(TEffectiveWindow, DiagramLabelsFollowTheTickRules) {
    TEffectiveRoad road;
    TEffectiveWindow* w = road.window;
    PushoverDiagram* diagram = w->Picture1;

    // x every (largest displacement rounded to 3 decimals) / 10 up to 1.5 x largest; the area ends
    // at 1.2 x largest, so the labels beyond it lie outside the strip.
    road.browse(road.curveFile("x.csv", "0,0,0\r\n1,0.15,45678\r\n"));
    EXPECT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();
    const QStringList x = labelTexts(diagram->xLabels());
    ASSERT_GE(x.size(), 15);
    EXPECT_EQ(x.mid(0, 4), (QStringList{"0.000", "0.015", "0.030", "0.045"}));
    EXPECT_TRUE(x.contains("0.180"));
    EXPECT_EQ(x.back(), x.size() == 16 ? "0.225" : "0.210");
    // Each label's left edge is its displacement's place: 0.015 of 0.18 across 5580 twips.
    EXPECT_EQ(diagram->xLabels()[1].rect.left(), 31);
    EXPECT_EQ(diagram->xLabels()[1].rect.top(), 6);                         // 90 twips
    EXPECT_GE(diagram->xLabels()[12].rect.left(), diagram->xBar->width());  // 0.180, at the area's end
    for (const PushoverDiagram::Label& label : diagram->xLabels()) EXPECT_GE(label.rect.width(), 1);

    // y every (45678 -> 40000) / 10 = 4000, up to the last multiple not above 1.7 x 45678. The
    // label of 0 would hang below the strip: it is left out, "0.000" of the x scale marks the origin.
    const QStringList y = labelTexts(diagram->yLabels());
    ASSERT_EQ(y.size(), 19);
    EXPECT_EQ(y.front(), "4000");
    EXPECT_EQ(y.back(), "76000");
    // A label ends 60 twips left of the strip's right edge with its top at the height of its force.
    const PushoverDiagram::Label& label = diagram->yLabels()[0];
    EXPECT_EQ(label.rect.right() + 1, diagram->yBar->width() - 4);
    EXPECT_EQ(label.rect.top(), 291 - qRound(4000 / (1.7 * 45678) * 4335 / 15));

    // No positive displacement: no coordinate range, the diagram is left clear.
    road.browse(road.curveFile("flat.csv", "0,0,0\r\n1,0,100\r\n"));
    EXPECT_EQ(road.shown(), QStringList{"Error|Error Drawing Pushover Diagram!"});
    EXPECT_EQ(road.prompts.messages().back().icon, Icon::Error);
    EXPECT_FALSE(diagram->hasRange());
    EXPECT_TRUE(diagram->xLabels().empty());
    EXPECT_EQ(w->Fg->model()->rowCount(), 2);
}

// Whether a strip's labels read: at least three lie wholly on it and no two of them meet.
void expectReadable(const std::vector<PushoverDiagram::Label>& labels, const QWidget* strip) {
    int whole = 0;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (strip->rect().contains(labels[i].rect)) ++whole;
        for (std::size_t k = i + 1; k < labels.size(); ++k)
            EXPECT_FALSE(labels[i].rect.intersects(labels[k].rect))
                << labels[i].text.toStdString() << " meets " << labels[k].text.toStdString();
    }
    EXPECT_GE(whole, 3) << labelTexts(labels).join(' ').toStdString();
}

TEST(TEffectiveWindow, ATickRuleThatDoesNotReadGivesWayToASteppedScale) {
    TEffectiveRoad road;
    PushoverDiagram* diagram = road.window->Picture1;
    const struct {
        const char* rows;
        QStringList x, y;  // the labels of the stepped scales
    } cases[] = {
        // The tick rules' labels run into each other: "12.500" every 31 pixels, "0" to "3300"
        // every 8.5 pixels.
        {"0,0,0\r\n1,40,800\r\n2,90,1500\r\n3,125,1999\r\n",
         {"0", "20", "40", "60", "80", "100", "120", "140"},
         {"0", "500", "1000", "1500", "2000", "2500", "3000"}},
        // Steps that come out 0 take the smallest step that gives labels: one label each.
        {"0,0,0\r\n1,0.0004,0.4\r\n",
         {"0.0000", "0.0001", "0.0002", "0.0003", "0.0004"},
         {"0.0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        road.browse(road.curveFile("curve.csv", c.rows));
        EXPECT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();
        EXPECT_EQ(labelTexts(diagram->xLabels()), c.x);
        EXPECT_EQ(labelTexts(diagram->yLabels()), c.y);
        expectReadable(diagram->xLabels(), diagram->xBar);
        expectReadable(diagram->yLabels(), diagram->yBar);
        // Each label is centred on the place of its value, the end ones held on the strip.
        for (const PushoverDiagram::Label& label : diagram->xLabels()) {
            const double at = diagram->toPixel({label.text.toDouble(), 0}).x();
            EXPECT_TRUE(std::abs(QRectF(label.rect).center().x() - at) <= 1 || label.rect.left() == 0 ||
                        label.rect.right() == diagram->xBar->width() - 1)
                << label.text.toStdString();
        }
        for (const PushoverDiagram::Label& label : diagram->yLabels()) {
            // yBar runs one pixel above the area and one below it.
            const double at = diagram->toPixel({0, label.text.toDouble()}).y() + 2;
            EXPECT_TRUE(std::abs(QRectF(label.rect).center().y() - at) <= 1 || label.rect.top() == 0 ||
                        label.rect.bottom() == diagram->yBar->height() - 1)
                << label.text.toStdString();
        }
    }
}

// The cells of a "Copy data" text: its lines (CR LF) split at the tabs, the empty end left off.
std::vector<QStringList> cellsOf(const QString& text) {
    std::vector<QStringList> rows;
    for (const QString& line : text.split(QStringLiteral("\r\n"))) rows.push_back(line.split('\t'));
    EXPECT_EQ(rows.back(), QStringList{""}) << "the text ends with CR LF";
    rows.pop_back();
    return rows;
}

TEST(TEffectiveWindow, TheDiagramNamesItsAxesHasALegendAndGivesItsData) {
    TEffectiveRoad road;
    TEffectiveWindow* w = road.window;
    PushoverDiagram* diagram = w->Picture1;
    EXPECT_TRUE(diagram->xNameRect().isNull()) << "nothing drawn, nothing named";
    road.browse(fixture("worked.csv"));

    // The file gives no unit, so the names have none.
    EXPECT_EQ(PushoverDiagram::xAxisName, "Displacement");
    EXPECT_EQ(PushoverDiagram::yAxisName, "Base force");
    const QRect area = diagram->picDiagram->rect();
    EXPECT_TRUE(area.contains(diagram->xNameRect()));
    EXPECT_TRUE(area.contains(diagram->yNameRect()));
    EXPECT_LT(diagram->xNameRect().bottom(), diagram->toPixel({0, 0}).y()) << "above the x axis";
    EXPECT_GT(diagram->yNameRect().left(), 0) << "beside the y axis";

    // The curve alone has no legend; the Ki line and the bilinear lines join it as they show.
    EXPECT_TRUE(diagram->legendNames().isEmpty());
    EXPECT_TRUE(diagram->legendRect().isNull());
    w->Check1->click();
    EXPECT_EQ(diagram->legendNames(), (QStringList{"Pushover curve", "Ki line"}));
    typeInto(w->txtXC2, "2");
    typeInto(w->txtYC2, "2000");
    ASSERT_TRUE(diagram->line5().shown);
    EXPECT_EQ(diagram->legendNames(), (QStringList{"Pushover curve", "Ki line", "Bilinear"}));
    const QRect legend = diagram->legendRect();
    EXPECT_TRUE(area.contains(legend));
    EXPECT_FALSE(legend.intersects(diagram->xNameRect()));
    EXPECT_FALSE(legend.intersects(diagram->yNameRect()));
    // The legend sits above the curve's largest force (at 1 / 1.7 of the height).
    EXPECT_LT(legend.bottom(), diagram->toPixel({0, 2600}).y());
    const QImage shown = diagram->picDiagram->grab().toImage();
    bool redInLegend = false;
    for (int x = legend.left(); x <= legend.right(); ++x)
        for (int y = legend.top(); y <= legend.bottom(); ++y) redInLegend |= shown.pixelColor(x, y) == red;
    EXPECT_TRUE(redInLegend) << "the curve's stroke";
    w->Check1->click();
    EXPECT_EQ(diagram->legendNames(), (QStringList{"Pushover curve", "Bilinear"}));

    // The right-click menu: Copy data gives the curve's points and the bilinear lines' three.
    EXPECT_EQ(rightClickMenu(diagram->picDiagram),
              (QStringList{QStringLiteral("Copy image"), QStringLiteral("Save image…"), QStringLiteral("Copy data")}));
    const std::vector<QStringList> rows = cellsOf(copiedDiagramData(diagram->picDiagram));
    ASSERT_EQ(rows.size(), 1 + w->state().curve.size());
    EXPECT_EQ(rows[0],
              (QStringList{"Displacement", "Pushover curve Base force", "Displacement", "Bilinear Base force"}));
    for (std::size_t i = 0; i < w->state().curve.size(); ++i) {
        SCOPED_TRACE(i);
        const QStringList& row = rows[i + 1];
        ASSERT_EQ(row.size(), 4);
        EXPECT_EQ(row[0].toDouble(), w->state().curve[i].displacement);
        EXPECT_EQ(row[1].toDouble(), w->state().curve[i].baseForce);
    }
    const PushoverDiagram::Line first = diagram->line5(), second = diagram->line6();
    EXPECT_EQ(rows[1].mid(2), (QStringList{"0", "0"}));
    EXPECT_EQ(QPointF(rows[2][2].toDouble(), rows[2][3].toDouble()), first.to);
    EXPECT_EQ(QPointF(rows[3][2].toDouble(), rows[3][3].toDouble()), second.to);
    EXPECT_EQ(rows[4].mid(2), (QStringList{"", ""}));

    // A curve read anew has no bilinear lines: only its points.
    road.browse(road.curveFile("curve.csv", "0,0,0\r\n1,0.5,120.25\r\n"));
    ASSERT_FALSE(diagram->line5().shown);
    EXPECT_EQ(copiedDiagramData(diagram->picDiagram),
              "Displacement\tPushover curve Base force\r\n0\t0\r\n0.5\t120.25\r\n");
    EXPECT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();
}

TEST(TEffectiveWindow, TheSavedDiagramIsDrawnAtItsOwnSizeAndAsVector) {
    TEffectiveRoad road;
    TEffectiveWindow* w = road.window;
    PushoverDiagram* diagram = w->Picture1;
    road.browse(fixture("worked.csv"));
    typeInto(w->txtXC2, "2");
    typeInto(w->txtYC2, "2000");
    ASSERT_TRUE(diagram->line5().shown);

    // Three times as wide, the red curve stays one pixel wide: about three times the pixels of the
    // curve as shown, not nine as an image scaled up has.
    const auto redPixels = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                count += c.red() > 200 && c.green() < 160 && c.blue() < 160;
            }
        return count;
    };
    const int shown = redPixels(diagramImage(*diagram));
    ASSERT_GT(shown, 100);
    QImage wide;
    ASSERT_TRUE(wide.loadFromData(diagramFile(*diagram, ImageFormat::Png, 3 * diagram->width())));
    EXPECT_LT(redPixels(wide), 5 * shown);
    EXPECT_GT(redPixels(wide), 2 * shown);

    // SVG and PDF keep the curve as lines.
    const QByteArray svg = diagramFile(*diagram, ImageFormat::Svg);
    EXPECT_TRUE(svg.contains("<polyline") || svg.contains("<path"));
    EXPECT_FALSE(svg.contains("<image")) << "no raster inside";
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("pushover.pdf"));
    {
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(diagramFile(*diagram, ImageFormat::Pdf));
    }
    QProcess images;
    images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    ASSERT_TRUE(images.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(images.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).size(), 2)
        << "only the header: no image in the PDF";
}

TEST(TEffectiveWindow, AFailedReadKeepsTheCurveTableAndDiagram) {
    TEffectiveRoad road;
    TEffectiveWindow* w = road.window;
    road.browse(fixture("worked.xls"));
    typeInto(w->txtXC2, "2");
    typeInto(w->txtYC2, "2000");
    road.prompts.clearCalls();
    const QStringList labels = labelTexts(w->Picture1->xLabels());

    for (const char* name : {"damaged-text.xls", "encrypted.xls", "damaged-xml.xlsx", "declares-huge.xlsx",
                             "declares-huge.xls", "repeats-billion.ods", "unreadable-cells.xlsx", "missing.csv"}) {
        SCOPED_TRACE(name);
        road.browse(fixture(name));
        ASSERT_EQ(road.prompts.messages().size(), 1u);
        const PromptCall message = road.prompts.messages().front();
        EXPECT_EQ(message.title, "Error");
        EXPECT_EQ(message.icon, Icon::Error);
        EXPECT_TRUE(message.text.startsWith("Error Reading Pushover file!\n")) << message.text.toStdString();
        EXPECT_GT(message.text.size(), QString("Error Reading Pushover file!\n").size());  // with the reason
        road.prompts.clearCalls();

        // The path box and the emptied yield boxes change; the curve, the table, the target and
        // the diagram do not.
        EXPECT_EQ(w->Text1->text(), fixture(name));
        EXPECT_EQ(w->txtXC2->text(), "");
        EXPECT_EQ(w->txtYC2->text(), "");
        EXPECT_FALSE(w->Check1->isEnabled());
        EXPECT_EQ(w->state().curve.size(), 6u);
        EXPECT_EQ(w->Fg->model()->rowCount(), 6);
        EXPECT_EQ(cell(w->Fg, 5, 2), "2600");
        EXPECT_EQ(w->state().targetIndex, 5);
        EXPECT_EQ(labelTexts(w->Picture1->xLabels()), labels);
        EXPECT_TRUE(showsNear(w, {1.5, 1400}, red));
    }

    // A cancelled dialog changes only what Browse clears first.
    road.browse(ScriptedPrompts::cancel);
    EXPECT_TRUE(road.prompts.messages().empty());
    EXPECT_EQ(w->Text1->text(), fixture("missing.csv"));
    EXPECT_EQ(w->Fg->model()->rowCount(), 6);
}

TEST(TEffectiveWindow, TheWorkedCaseSearchesK957AtThe44thTrialThenGivesTheRFactorsAndTheHandOver) {
    TEffectiveRoad road;
    TEffectiveWindow* w = road.window;
    road.browse(fixture("worked.xls"));

    // The bar's values as the trials move it: trial k shows k - 1.
    std::vector<int> progress;
    QObject::connect(w->ProgressBar1, &QProgressBar::valueChanged, w, [&](int value) { progress.push_back(value); });
    // While it runs the bar shows, the inputs are disabled, and pending events run after every trial.
    bool checked = false;
    int eventRounds = 0;
    QTimer rounds;
    rounds.setInterval(0);
    QObject::connect(&rounds, &QTimer::timeout, [&] { ++eventRounds; });
    QTimer::singleShot(0, w, [&] {
        checked = true;
        rounds.start();
        EXPECT_TRUE(w->running());
        EXPECT_TRUE(w->ProgressBar1->isVisible());
        EXPECT_EQ(w->ProgressBar1->maximum(), 480);  // |Ki - Ks| / step = (1000 - 520) / 1
        for (const char* name : {"txtTolerance", "txtZarib", "txtKi", "txtTI", "Text4", "Label16", "Label17", "Check1",
                                 "Command4", "Command3", "Command1", "Fg", "Command5", "Command8"})
            EXPECT_FALSE(child<QWidget>(w, name)->isEnabled()) << name;
    });
    clickButton(w, "Command3");
    rounds.stop();
    EXPECT_TRUE(checked);
    EXPECT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(*std::max_element(progress.begin(), progress.end()), 43);  // K = 1000 - 43
    EXPECT_GE(eventRounds, 44);

    const std::vector<std::pair<const char*, const char*>> results = {
        {"lblArea", "8900.000"},  {"Label19", "1.274 , 1219.108"},
        {"txtXC2", "2.1231"},     {"txtYC2", "2031.8471"},
        {"lblArea2", "8819.588"}, {"txtKE", "957.019"},
        {"txtTEF", "1.022"},      {"Text11", "0.21"},
        {"txtKi", "1000"},        {"Text4", "1"}};
    for (auto [name, text] : results) EXPECT_EQ(road.text(name), text) << name;
    EXPECT_FALSE(w->running());
    EXPECT_FALSE(w->ProgressBar1->isVisible());
    EXPECT_EQ(w->ProgressBar1->value(), 0);
    for (const char* name : {"txtTolerance", "txtZarib", "txtTI", "Text4", "Check1", "Command4", "Command3", "Command1",
                             "Fg", "Command5", "Command8"})
        EXPECT_TRUE(child<QWidget>(w, name)->isEnabled()) << name;
    // The green bilinear lines: to the yield point, and on to the target.
    const PushoverDiagram::Line first = w->Picture1->line5(), second = w->Picture1->line6();
    EXPECT_TRUE(first.shown && second.shown);
    EXPECT_EQ(first.from, QPointF(0, 0));
    EXPECT_EQ(first.to, QPointF(2.1231, 2031.8471));
    EXPECT_EQ(second.to, QPointF(5, 2600));
    EXPECT_TRUE(showsNear(w, (first.from + first.to) / 2, green));

    // "Calculate R" with Vs = 1500.
    typeInto(w->Text6, "1500");
    clickButton(w, "Command8");
    EXPECT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();
    for (auto [name, text] : std::vector<std::pair<const char*, const char*>>{
             {"Text13", "2.4"}, {"Text7", "1.4"}, {"Text8", "2"}, {"Text10", "2.8"}, {"Text9", "2.7"}})
        EXPECT_EQ(road.text(name), text) << name;

    // Enter hands the results over.
    QTest::keyClick(w->txtTI, Qt::Key_Return);
    ASSERT_TRUE(w->lastHandOver().has_value());
    const TargetHandOver& handOver = *w->lastHandOver();
    EXPECT_EQ(handOver.te, "1.022");
    EXPECT_EQ(handOver.dy, "2.12");
    EXPECT_EQ(handOver.alpha, "0.21");
    EXPECT_EQ(handOver.vy, "2031.85");
    EXPECT_EQ(handOver.maxDisplacement, "5");
    // ... into the target displacement window, opened at its place, which reads D, F, dy and Ki here.
    TargetDisplacementWindow* target = w->targetWindow();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(frameOf(target)->pos(), QPoint(twips(45), twips(435)));
    for (auto [name, text] : std::vector<std::pair<const char*, const char*>>{
             {"Text7", "1.022"}, {"Text16", "2.12"}, {"Text15", "0.21"}, {"Text17", "2031.85"}, {"Text18", "5"}})
        EXPECT_EQ(child<QLineEdit>(target, name)->text(), text) << name;
    const TEffectiveValues read = w->tEffectiveValues();
    EXPECT_EQ(read.targetDisplacement, 5);
    EXPECT_EQ(read.targetForce, 2600);
    EXPECT_EQ(read.txtXC2, "2.1231");
    EXPECT_EQ(read.txtKi, "1000");

    // Print: the diagram with both strips, whole, where the capture into the image at (20, 1500)
    // twips put it (10 pixels down), and the six lines of the results in Tahoma 7 pt.
    clickButton(w, "Command6");
    ASSERT_EQ(road.printing.pages.size(), 1u);
    EXPECT_EQ(road.printing.pages[0].printer, "Office");
    const PrintPage& page = road.printing.pages[0].page;
    EXPECT_EQ(page.unit, PageUnit::Twips);
    EXPECT_TRUE(page.images.empty()) << "no screen capture";
    ASSERT_EQ(page.drawings.size(), 1u);
    EXPECT_EQ(page.drawings[0].sourceSize, w->Picture1->size());
    EXPECT_EQ(page.drawings[0].place, QRectF(20, 1650, 6750, 5055));
    QStringList lines;
    for (const PageText& text : page.texts) {
        EXPECT_EQ(text.topLeft.x(), 100);
        EXPECT_EQ(text.fontFamily, "Tahoma");
        EXPECT_EQ(text.pointSize, 7);
        lines << text.text;
    }
    EXPECT_EQ(lines, (QStringList{"Final Results", "Pushover Area :  8900.000", "Collision Area : 8819.588",
                                  "K-Effective : 957.019", "Ti (Sec) :  1", "T-Effective : 1.022"}));
    EXPECT_EQ(page.texts.back().topLeft.y(), 1600);

    // A new Ti rescales T-Effective and clears Rm2 and Ru; a new Vs clears Ru and Rs; a new alfa1
    // clears Ru and Rm1.
    typeInto(w->txtTI, "2");
    EXPECT_EQ(road.text("txtTEF"), "2.044");
    EXPECT_EQ(road.text("Text10"), "");
    EXPECT_EQ(road.text("Text9"), "");
    EXPECT_EQ(road.text("Text7"), "1.4");
    EXPECT_EQ(road.text("Text8"), "2");
    EXPECT_EQ(road.text("Text13"), "2.4");
    typeInto(w->Text6, "1600");
    EXPECT_EQ(road.text("Text7"), "");
    EXPECT_EQ(road.text("Text8"), "2");
    typeInto(w->Text11, "0.3");
    EXPECT_EQ(road.text("Text8"), "");
    EXPECT_EQ(road.text("Text13"), "2.4");
    EXPECT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();
}

TEST(TEffectiveWindow, ACloseDuringTheSearchWaitsForItsEnd) {
    TEffectiveRoad road;
    TEffectiveWindow* w = road.window;
    road.browse(fixture("worked.csv"));
    const QPointer<TEffectiveWindow> window(w);
    QTimer::singleShot(0, w, [&] { closeChild(w); });
    clickButton(w, "Command3");
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(road.text("txtXC2"), "2.1231");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return window.isNull();
        },
        5000));
}

TEST(TEffectiveWindow, AnUnsolvedSearchIsNotHandedOnUntilAYieldPointIsSet) {
    TEffectiveRoad road;
    TEffectiveWindow* w = road.window;
    road.browse(fixture("worked.xlsx"));
    road.clickRow(1);  // the target (1, 1000): no segment is examined
    EXPECT_EQ(w->state().targetIndex, 1);
    clickButton(w, "Command3");
    EXPECT_EQ(road.shown(), QStringList{"Error|Equation Could Not Be Solved !"});
    EXPECT_FALSE(w->Command5->isEnabled());
    EXPECT_FALSE(w->Command8->isEnabled());
    EXPECT_TRUE(w->Check1->isEnabled());
    QTest::keyClick(w->txtTI, Qt::Key_Return);
    EXPECT_FALSE(w->lastHandOver().has_value());
    road.prompts.clearCalls();

    // A typed yield point: alfa1 and T-Effective follow every keystroke, silently.
    typeInto(w->txtXC2, "0.5");
    typeInto(w->txtYC2, "600");
    EXPECT_EQ(road.text("Text11"), "0.67");  // ((1000 - 600) / (1 - 0.5)) / (600 / 0.5)
    EXPECT_EQ(road.text("txtKE"), "1200.000");
    EXPECT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();
    clickButton(w, "Command4");
    EXPECT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();
    EXPECT_TRUE(w->Command5->isEnabled());
    EXPECT_TRUE(w->Command8->isEnabled());
    EXPECT_EQ(road.text("lblArea2"), "550.000");  // 0.5 x 600 / 2 + (1 - 0.5) x (1000 + 600) / 2
    QTest::keyClick(w->txtYC2, Qt::Key_Enter);
    ASSERT_TRUE(w->lastHandOver().has_value());
    EXPECT_EQ(w->lastHandOver()->dy, "0.5");
    EXPECT_EQ(w->lastHandOver()->vy, "600");

    // Without Vs the R factors have a zero input.
    clickButton(w, "Command8");
    EXPECT_EQ(road.shown(), QStringList{"Error|Error in Inputs!"});
}

TEST(TEffectiveWindow, TheSearchRefusesWhatItCannotUseWithAMessageAndChangesNothing) {
    TEffectiveRoad road;
    TEffectiveWindow* w = road.window;
    road.browse(fixture("worked.ods"));

    // Row selection: none, or more than one.
    road.clickRow(2);
    road.clickRow(4, Qt::ControlModifier);
    EXPECT_EQ(w->Fg->selectionModel()->selectedRows().size(), 2);
    clickButton(w, "Command3");
    EXPECT_EQ(road.shown(), QStringList{"Error|More than one step Selected , Please select one Step !"});
    EXPECT_FALSE(w->ProgressBar1->isVisible());
    for (const char* name : {"Command3", "Text4", "Command5", "Check1", "Fg"})
        EXPECT_TRUE(child<QWidget>(w, name)->isEnabled()) << name;
    EXPECT_FALSE(w->Command8->isEnabled());
    road.prompts.clearCalls();
    road.clickRow(2, Qt::ControlModifier);
    road.clickRow(4, Qt::ControlModifier);
    EXPECT_EQ(w->Fg->selectionModel()->selectedRows().size(), 0);
    clickButton(w, "Command3");
    EXPECT_EQ(road.shown(), QStringList{"Error|No Step Selected , Please select one Step !"});
    road.prompts.clearCalls();
    road.clickRow(5);

    // Boxes that cannot be used: silent while typed, refused naming the box when the search starts.
    struct Refusal {
        const char* box;
        const char* text;
        const char* named;
    };
    const std::vector<Refusal> refusals = {
        {"txtZarib", "0.6a", "\"Ratio :\""}, {"txtTolerance", "1%", "\"Tolerance :\""},
        {"txtTI", "1s", "\"Ti (Sec) : \""},  {"Text4", "9", "no point of the curve"},
        {"Text4", "1.5", "whole number"},    {"Text4", "0", "displacement of 0"}};
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.text);
        auto* box = child<QLineEdit>(w, r.box);
        const QString before = box->text();
        typeInto(box, r.text);
        EXPECT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();
        typeInto(w->txtXC2, "2");
        typeInto(w->txtYC2, "2000");
        road.prompts.clearCalls();
        clickButton(w, "Command3");
        ASSERT_EQ(road.prompts.messages().size(), 1u);
        EXPECT_TRUE(road.prompts.lastMessage().contains(r.named)) << road.prompts.lastMessage().toStdString();
        EXPECT_EQ(road.prompts.messages().front().title, "Error");
        EXPECT_EQ(road.text("txtXC2"), "2");
        EXPECT_EQ(road.text("txtYC2"), "2000");
        EXPECT_EQ(road.text("lblArea"), "0");  // nothing was searched
        EXPECT_TRUE(w->Command3->isEnabled());
        road.prompts.clearCalls();
        typeInto(box, before);
    }

    // "Calculate R" names Vs when it holds letters.
    typeInto(w->Text6, "15OO");
    EXPECT_TRUE(road.prompts.messages().empty());
    clickButton(w, "Command4");
    road.prompts.clearCalls();
    clickButton(w, "Command8");
    ASSERT_EQ(road.prompts.messages().size(), 1u);
    EXPECT_TRUE(road.prompts.lastMessage().contains("\"Vs :\"")) << road.prompts.lastMessage().toStdString();
    EXPECT_EQ(road.text("Text13"), "");
}

TEST(TEffectiveWindow, BeforeAnyCurveIsReadTheComputationsSayWhatIsMissing) {
    TEffectiveRoad road;
    TEffectiveWindow* w = road.window;
    typeInto(w->Text4, "3");
    typeInto(w->txtXC2, "2");
    typeInto(w->txtYC2, "2000");
    EXPECT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();
    clickButton(w, "Command3");
    clickButton(w, "Command4");
    const QStringList shown = road.shown();
    ASSERT_EQ(shown.size(), 2);
    for (const QString& message : shown) EXPECT_TRUE(message.contains("Browse")) << message.toStdString();
    EXPECT_EQ(road.text("txtKE"), "0");
    EXPECT_EQ(road.text("Text11"), "");
    EXPECT_FALSE(w->Command8->isEnabled());
}

TEST(TEffectiveWindow, TheChosenRowIsTheTargetWhateverItsStepNumber) {
    TEffectiveRoad road;
    TEffectiveWindow* w = road.window;
    // Steps 1, 2.5, 3.5, 7, 8: they neither start at 0 nor count by one; cells with text.
    road.browse(fixture("quirks.csv"));
    EXPECT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();
    ASSERT_EQ(w->Fg->model()->rowCount(), 5);
    EXPECT_EQ(cell(w->Fg, 1, 1), "12.5cm");
    EXPECT_EQ(cell(w->Fg, 2, 1), "abc");
    EXPECT_EQ(w->state().targetIndex, 4);

    road.clickRow(1);
    EXPECT_EQ(w->state().targetIndex, 1);
    EXPECT_EQ(w->state().targetDisplacement, 12.5);
    EXPECT_EQ(w->state().targetForce, 800);
    EXPECT_EQ(w->Picture1->markerCentre(), QPointF(12.5, 800));
    EXPECT_EQ(w->Fg->currentIndex().row(), 1);

    // A row whose displacement reads as 0: silent on the row change, refused by the search.
    road.clickRow(2);
    EXPECT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();
    EXPECT_EQ(w->Picture1->markerCentre(), QPointF(0, 900));
    clickButton(w, "Command3");
    ASSERT_EQ(road.prompts.messages().size(), 1u);
    EXPECT_TRUE(road.prompts.lastMessage().contains("displacement of 0")) << road.prompts.lastMessage().toStdString();
}

TEST(TEffectiveWindow, TheKiLineFollowsItsCheckBoxAndTheMarkerBlinks) {
    TEffectiveRoad road;
    TEffectiveWindow* w = road.window;
    road.browse(fixture("worked.csv"));

    w->Check1->click();
    PushoverDiagram::Line line = w->Picture1->line3();
    EXPECT_TRUE(line.shown);
    EXPECT_EQ(line.to, QPointF(3.9, 3900));  // 1.5 x 2600 / Ki, 1.5 x 2600
    EXPECT_TRUE(showsNear(w, line.to / 2, magenta));
    w->Check1->click();
    EXPECT_FALSE(w->Picture1->line3().shown);
    EXPECT_FALSE(showsNear(w, line.to / 2, magenta));

    // Checked again, it takes the Ki of the point number now.
    typeInto(w->Text4, "2");
    EXPECT_EQ(road.text("txtKi"), "900");
    w->Check1->click();
    line = w->Picture1->line3();
    EXPECT_TRUE(line.shown);
    EXPECT_NEAR(line.to.x(), 3900.0 / 900, 1e-12);

    // The marker goes on and off every 250 ms.
    const bool first = w->Picture1->markerVisible();
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->Picture1->markerVisible() != first; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->Picture1->markerVisible() == first; }, 5000));

    // "Set Default" puts back the ratio and the tolerance.
    typeInto(w->txtZarib, "0.7");
    typeInto(w->txtTolerance, "0.5");
    QTest::mouseClick(w->Label16, Qt::LeftButton);
    QTest::mouseClick(w->Label17, Qt::LeftButton);
    EXPECT_EQ(road.text("txtZarib"), "0.6");
    EXPECT_EQ(road.text("txtTolerance"), "0.01");
}

TEST(TEffectiveWindow, EnterInAnyBoxDoesTheHandOverOfWhatItCanRound) {
    TEffectiveRoad road;
    TEffectiveWindow* w = road.window;
    road.browse(fixture("worked.csv"));
    typeInto(w->txtXC2, "2.125");
    typeInto(w->txtYC2, "2000.005");
    for (QLineEdit* box : {w->Text4, w->txtZarib, w->txtTolerance, w->txtXC2, w->txtTI, w->Text6, w->Text1}) {
        SCOPED_TRACE(box->objectName().toStdString());
        typeInto(w->Text11, "");
        QTest::keyClick(box, Qt::Key_Return);
        ASSERT_TRUE(w->lastHandOver().has_value());
        EXPECT_EQ(w->lastHandOver()->te, road.text("txtTEF").toStdString());
        EXPECT_EQ(w->lastHandOver()->dy, "2.12");  // halves to even
        EXPECT_EQ(w->lastHandOver()->vy, "2000");
        EXPECT_EQ(w->lastHandOver()->alpha, std::nullopt);  // an empty alfa1 keeps the target's text
        EXPECT_EQ(w->lastHandOver()->maxDisplacement, "5");
    }
    EXPECT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();

    // A text that starts with a number but is none cannot be rounded: a message naming it.
    typeInto(w->Text11, "0.2x");
    QTest::keyClick(w->Text11, Qt::Key_Return);
    ASSERT_EQ(road.prompts.messages().size(), 1u);
    EXPECT_TRUE(road.prompts.lastMessage().contains("\"alfa1=\"")) << road.prompts.lastMessage().toStdString();
    EXPECT_EQ(w->lastHandOver()->alpha, std::nullopt);

    // Enter on another button presses that button.
    road.prompts.clearCalls();
    w->Command4->setFocus();
    QTest::keyClick(w->Command4, Qt::Key_Return);
    EXPECT_TRUE(w->Command8->isEnabled());  // "Manual Yeld Point" ran
}

}  // namespace
}  // namespace quelvar::test
