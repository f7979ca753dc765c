#include "pushover/CalculateSaWindow.h"
#include "pushover/TEffectiveSource.h"
#include "pushover/TEffectiveWindow.h"
#include "pushover/TargetDisplacementWindow.h"
#include "support/PdfSupport.h"
#include "support/RecordingPrinting.h"
#include "support/ScriptedPrompts.h"
#include "support/WindowTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPicture>
#include <QTemporaryDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

namespace quelvar::test {
namespace {

// A widget that gives D, F, dyT and Kis as the T-effective window does, for reading while open.
class TEffectiveValuesWidget final : public QWidget, public TEffectiveSource {
public:
    TEffectiveValues values;
    // Counts the calls to tEffectiveValues, so a test can prove when the window reads the source
    // and, more importantly, when it leaves it alone.
    int reads = 0;
    TEffectiveValues tEffectiveValues() const override {
        // The interface makes this method const, so the count is raised through a cast. That is
        // well defined only while the widget itself is not a const object, so declare these
        // widgets non-const in tests.
        ++const_cast<TEffectiveValuesWidget*>(this)->reads;
        return values;
    }
};

// A target displacement window with its own state, prompts and printing.
struct TargetRoad {
    // The window is built from references to the three members below, so it is declared after
    // them. Members are destroyed in reverse order, which means the window goes first and never
    // outlives what it refers to.
    ProjectState state;
    ScriptedPrompts prompts;
    // One installed printer, which is also the current one, so a print needs no choice of printer.
    // Tests of failing prints change this object after construction.
    RecordingPrinting printing{{QStringLiteral("Office")}, QStringLiteral("Office")};
    std::unique_ptr<TargetDisplacementWindow> window;

    TargetRoad() {
        window = std::make_unique<TargetDisplacementWindow>(state, prompts, printing);
        // The unique_ptr owns the window. If closing also deleted it, the pointer would be left
        // dangling and the window would be freed a second time at the end of the test.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
    }

    QLineEdit* box(const char* name) const { return child<QLineEdit>(window.get(), name); }
    // Looks for a line edit first and falls back to a label, so tests can read inputs, results and
    // plain labels such as Label18 by name alone.
    QString text(const char* name) const {
        if (auto* edit = window->findChild<QLineEdit*>(QString::fromLatin1(name))) return edit->text();
        return child<QLabel>(window.get(), name)->text();
    }
    void click(const char* name) { QTest::mouseClick(child<QCheckBox>(window.get(), name), Qt::LeftButton); }
    // The result follows the order of the names passed in, not the order on screen. Expected lists
    // must therefore use the same order as the call, or an equal set of boxes still compares
    // unequal.
    QStringList checked(std::initializer_list<const char*> names) const {
        QStringList on;
        for (const char* name : names)
            if (child<QCheckBox>(window.get(), name)->isChecked()) on << QString::fromLatin1(name);
        return on;
    }

    // The worked case: the hand-over of the T-effective window, n = 5, first-kind C0, moment frame,
    // soil II, Sa 0.5, W 10000.
    void workedCase(TEffectiveValuesWidget& source) {
        // In order: D = 5, F = 2600, dyT = 2.1231 and Kis = 1000. The elastic force at dyT is 1000
        // × 2.1231 = 2123.1, below F, so the slope after it is positive. Tests that need a
        // negative or undefined alpha change one of these numbers.
        source.values = {5, 2600, "2.1231", "1000"};
        window->setTEffectiveSource(&source);
        TargetHandOver handOver;
        // The hand-over carries text, not numbers, and the boxes show it as it stands. Its alpha
        // of 0.21 goes to Text15 and is separate from the alpha that a calculation forms from the
        // source and shows in Label18.
        handOver.te = "1.022";
        handOver.dy = "2.12";
        handOver.alpha = "0.21";
        handOver.vy = "2031.85";
        handOver.maxDisplacement = "5";
        window->receiveHandOver(handOver);
        // The story count goes in before the boxes are clicked, so C0 and Cm are looked up for n =
        // 5 at once: 1.3 for Check2 and 0.9 for Check11.
        typeInto(box("Text1"), "5");
        click("Check2");
        click("Check11");
        click("Check8");
        typeInto(box("Text2"), "0.5");
        typeInto(box("Text10"), "10000");
    }
};

TEST(TargetDisplacementWindow, ControlsStandAtTheirPlacesWithTheirCaptionsAndColours) {
    TargetRoad road;
    TargetDisplacementWindow* window = road.window.get();
    EXPECT_EQ(window->windowTitle(), "Calculate Target Displacement");
    EXPECT_EQ(window->size(), QSize(872, 648));
    // Equal minimum and maximum sizes mean that the user cannot resize the window, which the fixed
    // places checked below rely on.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(Qt::white));

    // One row of the layout table. A null rectangle means that only the parent and caption are
    // checked, which suits labels whose size depends on the font.
    struct Place {
        const char* name;
        const char* parent;
        QString caption;
        QRect place;
    };
    const Place places[] = {
        {"Picture1", "TargetDisplacementWindow", "", twipsRect(240, 120, 3375, 1215)},
        {"Label1", "TargetDisplacementWindow", "Calculate Target Displacement", twipsRect(3600, 120, 4575, 375)},
        {"Label11", "TargetDisplacementWindow", "Te :", twipsRect(4080, 840, 615, 375)},
        {"Text7", "TargetDisplacementWindow", "", twipsRect(4680, 840, 735, 285)},
        {"Label22", "TargetDisplacementWindow", "Sec", twipsRect(5595, 870, 480, 240)},
        {"print", "TargetDisplacementWindow", "Print", twipsRect(10680, 840, 1200, 300)},
        {"Command1", "TargetDisplacementWindow", "Calculate", twipsRect(10680, 4000, 1215, 300)},
        {"Frame1", "TargetDisplacementWindow", "Input", twipsRect(360, 1200, 7815, 8415)},
        {"Label2", "Frame1", "Input Number of Stories:", twipsRect(240, 360, 2295, 375)},
        {"Text1", "Frame1", "1", twipsRect(2400, 360, 495, 285)},
        {"Text15", "Frame1", "0", twipsRect(2400, 720, 495, 285)},
        {"Check10", "Frame1", "Use", twipsRect(3000, 720, 615, 255)},
        {"Label9", "Frame1", "Sa : (for Te)", twipsRect(4560, 360, 1335, 375)},
        {"Text2", "Frame1", "1", twipsRect(5880, 360, 930, 285)},
        {"Label20", "Frame1", "g", twipsRect(6840, 360, 255, 375)},
        {"Command3", "Frame1", "Cal", twipsRect(7140, 375, 510, 270)},
        {"Label14", "Frame1", "W:", twipsRect(4560, 700, 375, 255)},
        {"Label15", "Frame1", "(user Unit)", twipsRect(4920, 720, 975, 255)},
        {"Text10", "Frame1", "", twipsRect(5880, 720, 930, 285)},
        {"Picture2", "Frame1", "", twipsRect(170, 1080, 6900, 3255)},
        {"Label23_1", "Picture2", QStringLiteral(u"توزيع نوع اول"), twipsRect(1095, 720, 1905, 435)},
        {"Label23_0", "Picture2", QStringLiteral(u"توزيع نوع دوم"), twipsRect(3240, 720, 1575, 255)},
        {"Check2", "Picture2", "", twipsRect(1080, 960, 255, 195)},
        {"Check1", "Picture2", "", twipsRect(3120, 960, 255, 195)},
        {"Check3", "Picture2", "", twipsRect(4920, 960, 255, 195)},
        {"Label3", "Frame1", "C0", twipsRect(7200, 1080, 495, 375)},
        {"Text12", "Frame1", "", twipsRect(7080, 1560, 615, 285)},
        {"Picture3", "Frame1", "", twipsRect(170, 4440, 6735, 2415)},
        {"Label4", "Frame1", "C2", twipsRect(7200, 4440, 495, 375)},
        {"Picture4", "Frame1", "", twipsRect(170, 6720, 6735, 1575)},
        {"Check14", "Picture4", "", twipsRect(120, 360, 255, 255)},
        {"Check13", "Picture4", "", twipsRect(1560, 360, 255, 255)},
        {"Check12", "Picture4", "", twipsRect(2880, 360, 255, 255)},
        {"Check11", "Picture4", "", twipsRect(4320, 360, 255, 255)},
        {"Label10", "Frame1", "Cm", twipsRect(7200, 6960, 495, 255)},
        {"Text11", "Frame1", "", twipsRect(7080, 7440, 615, 285)},
        {"Frame2", "TargetDisplacementWindow", "Output", twipsRect(8280, 1200, 4695, 8415)},
        {"Label5", "Frame2", "C0 =", QRect()},
        {"Label28_0", "Frame2", "dy =", QRect()},
        {"Label29_0", "Frame2", "cm", QRect()},
        {"Label16", "Frame2", "Ru=", QRect()},
        {"Label25", "Frame2", "Rmax==", QRect()},
        {"Label6", "Frame2", "C1 =", QRect()},
        {"Label28_1", "Frame2", "Vy =", QRect()},
        {"Label29_1", "Frame2", "(user Unit)", QRect()},
        {"Label7", "Frame2", "C2 =", QRect()},
        {"Label8", "Frame2", QStringLiteral(u"\u0394"), QRect()},
        {"Label30", "Frame2", "d=", QRect()},
        {"Label19", "Frame2", "Alpha=", QRect()},
        {"Label13", "Frame2", "cm", QRect()},
        {"Check9", "Frame2", "Soil III,IV", twipsRect(240, 3600, 1335, 255)},
        {"Check8", "Frame2", "Soil II", twipsRect(1680, 3600, 1100, 255)},
        {"Check7", "Frame2", "SOIL I", twipsRect(2880, 3600, 1100, 255)},
        {"Picture7", "Frame2", "", twipsRect(120, 4080, 4455, 615)},
        {"Picture5", "Frame2", "", twipsRect(120, 4800, 4455, 3495)},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        auto* control = child<QWidget>(window, p.name);
        // Stops the whole test at a missing control, since the lines after it dereference the
        // pointer.
        ASSERT_NE(control, nullptr);
        // Places are relative to the parent, so a control in the wrong frame could have the right
        // geometry and still stand elsewhere in the window. The parent's name rules that out.
        EXPECT_EQ(control->parentWidget()->objectName(), p.parent);
        EXPECT_EQ(captionOf(control), p.caption);
        if (!p.place.isNull()) {
            EXPECT_EQ(control->geometry(), p.place);
        }
    }
    // Top-left corners given in the output frame.
    const std::pair<const char*, QPoint> corners[] = {
        {"Text3", {960, 360}},     {"Text16", {3000, 360}},   {"Text13", {960, 840}}, {"Text14", {3000, 840}},
        {"Text4", {960, 1320}},    {"Text17", {3000, 1320}},  {"Text5", {960, 1800}}, {"Text18", {3000, 1800}},
        {"Label18", {1200, 2280}}, {"Label17", {2400, 2280}}, {"Text9", {960, 2800}}, {"Picture6", {120, 2520}},
        {"Line1", {1680, 840}},    {"Line2", {1680, 960}}};
    for (const auto& [name, twipsCorner] : corners) {
        SCOPED_TRACE(name);
        // Design units are twips at 15 to a pixel, so 960 becomes 64 and 2800, which is 186.67,
        // rounds to 187. Only the corner is compared here, not the size.
        EXPECT_EQ(child<QWidget>(window, name)->pos(),
                  QPoint(qRound(twipsCorner.x() / 15.0), qRound(twipsCorner.y() / 15.0)));
    }

    // Box colours: &H00FFFF00& cyan, &H0000FFFF& yellow, &H0080FFFF& light yellow, &H0080FF80& light
    // green, &H0080C0FF& light orange, &H00E0E0E0& light grey.
    const std::pair<const char*, QColor> colours[] = {
        {"Text1", QColor(0, 255, 255)},    {"Text15", QColor(0, 255, 255)},   {"Text2", QColor(0, 255, 255)},
        {"Text10", QColor(255, 255, 0)},   {"Text7", QColor(255, 255, 128)},  {"Text16", QColor(255, 255, 128)},
        {"Text17", QColor(255, 255, 128)}, {"Text18", QColor(255, 255, 128)}, {"Text12", QColor(128, 255, 128)},
        {"Text11", QColor(128, 255, 128)}, {"Text3", QColor(255, 192, 128)},  {"Text13", QColor(255, 192, 128)},
        {"Text14", QColor(255, 192, 128)}, {"Text4", QColor(255, 192, 128)},  {"Text5", QColor(255, 192, 128)},
        {"Text9", QColor(224, 224, 224)}};
    for (const auto& [name, colour] : colours) {
        SCOPED_TRACE(name);
        EXPECT_EQ(child<QLineEdit>(window, name)->palette().color(QPalette::Base), colour);
    }
    EXPECT_EQ(window->Command1->palette().color(QPalette::Button), QColor(224, 224, 224));
    EXPECT_EQ(window->Label1->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(window->Label23_1->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    EXPECT_TRUE(window->Label23_1->font().bold());
    // Results cannot be typed over; the hand-over boxes can.
    for (QLineEdit* result : {window->Text3, window->Text13, window->Text4, window->Text5, window->Text9})
        EXPECT_TRUE(result->isReadOnly()) << result->objectName().toStdString();
    for (QLineEdit* entry : {window->Text16, window->Text17, window->Text18, window->Text7})
        EXPECT_FALSE(entry->isReadOnly()) << entry->objectName().toStdString();
    EXPECT_TRUE(window->pic1->isHidden());
    EXPECT_TRUE(window->Command1->isVisible());  // above the output frame
    // Command1 spans 10680 to 11895 twips across and 4000 to 4300 down, which lies inside the area
    // of Frame2 although it is not Frame2's child. childAt returns the topmost child at a point,
    // so this fails if the frame is ever stacked over the button and swallows its clicks.
    EXPECT_EQ(window->childAt(window->Command1->geometry().center()), window->Command1);
}

TEST(TargetDisplacementWindow, ItsFrameInTheDocumentAreaOffersNeitherMinimiseNorMaximise) {
    ProjectState state;
    ScriptedPrompts prompts;
    RecordingPrinting printing;
    QMdiArea area;
    // addSubWindow takes ownership, so the plain pointer needs no delete. The area is declared
    // after state, prompts and printing, and so takes the window down while those still exist.
    auto* window = new TargetDisplacementWindow(state, prompts, printing);
    QMdiSubWindow* sub = area.addSubWindow(window);
    area.show();
    sub->show();
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(sub->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(sub->isVisible());
}

TEST(TargetDisplacementWindow, StartsWithSoilThreeAndFourAndAsksForTheMissingInputs) {
    TargetRoad road;
    // All eleven check boxes are listed, so this also proves that no C0 or Cm box is chosen at the
    // start and that "Use" is off. Only the soil group has a default.
    EXPECT_EQ(road.checked({"Check7", "Check8", "Check9", "Check1", "Check2", "Check3", "Check10", "Check11", "Check12",
                            "Check13", "Check14"}),
              QStringList{"Check9"});
    EXPECT_EQ(road.text("Text12"), "");
    EXPECT_EQ(road.text("Text11"), "");
    EXPECT_EQ(road.text("Label18"), "");
    clickButton(road.window.get(), "Command1");
    ASSERT_EQ(road.prompts.messages().size(), 1u);
    const PromptCall call = road.prompts.messages()[0];
    // The text is compared to the letter, spelling included, so any change to the message in the
    // window has to be made here too.
    EXPECT_EQ(call.text, "Pleas Input W ,C0 , Cm, dy, Vy");
    EXPECT_EQ(call.title, "Quelvar");
    // Missing inputs give a plain message without an icon. A calculation that starts and then
    // fails is told apart by the title "Error" and the error icon.
    EXPECT_EQ(call.icon, Icon::None);
    EXPECT_EQ(road.text("Text9"), "");
}

TEST(TargetDisplacementWindow, WorkedCaseThroughTheWindow) {
    TargetRoad road;
    TEffectiveValuesWidget source;
    source.show();
    road.workedCase(source);
    EXPECT_EQ(road.text("Text12"), "1.3");
    EXPECT_EQ(road.text("Text11"), "0.9");
    clickButton(road.window.get(), "Command1");
    EXPECT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();
    // The numbers can be checked by hand. Ru is 0.5 × 10000 × 0.9 / 2031.85 = 2.21. The target
    // displacement is 1.3 × 1 × 1 × 0.5 × 981 × 1.022² / (4π²) = 16.87 cm. Text14 is 16.87 / 2.12
    // = 7.96. Alpha is (2600 - 2123.1) / (5 - 2.1231) / 1000 = 0.166, shown as 0.2.
    const std::pair<const char*, const char*> expected[] = {{"Text3", "1.3"},   {"Text13", "2.21"}, {"Text4", "1"},
                                                            {"Text5", "1"},     {"Label18", "0.2"}, {"Label17", ""},
                                                            {"Text14", "7.96"}, {"Text9", "16.87"}};
    for (const auto& [name, text] : expected) EXPECT_EQ(road.text(name), text) << name;
    // Exactly one read for one calculation: setting the source, receiving the hand-over and typing
    // inputs do not read it.
    EXPECT_EQ(source.reads, 1);

    // "Use" adds |alpha e|^-h / 4; the T-effective window is read again.
    road.click("Check10");
    clickButton(road.window.get(), "Command1");
    // With Te = 1.022, h = 1 + 0.15 ln Te is about 1.003, and 0.21 to the power -h is about 4.79.
    // A quarter of that is 1.20, which takes 7.96 to 9.15. The alpha used here is the 0.21 from
    // Text15, not the 0.2 in Label18.
    EXPECT_EQ(road.text("Text14"), "9.15");
    EXPECT_EQ(source.reads, 2);

    // A negative alpha warns and the computation goes on.
    source.values.targetForce = 1000;
    clickButton(road.window.get(), "Command1");
    EXPECT_EQ(road.text("Label17"), "Alpha < 0 . . . !!");
    EXPECT_EQ(road.text("Text9"), "16.87");
}

TEST(TargetDisplacementWindow, ACalculationThatCannotRunSaysWhyAndKeepsTheResults) {
    TargetRoad road;
    TEffectiveValuesWidget source;
    source.show();
    road.workedCase(source);
    clickButton(road.window.get(), "Command1");
    ASSERT_EQ(road.text("Text9"), "16.87");
    struct Case {
        const char* box;
        const char* text;
    };
    // Letters in W, Te 0 (no logarithm), D equal to dyT where alpha is formed.
    const Case cases[] = {{"Text10", "10000kg"}, {"Text7", "0"}, {"Text7", "-1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The old text is put back at the end of each round, so every case spoils just one input
        // of an otherwise valid set and its error can have no other cause.
        const QString before = road.box(c.box)->text();
        typeInto(road.box(c.box), c.text);
        // Drops the prompts of earlier rounds, so that a count of one below belongs to this click
        // alone.
        road.prompts.clearCalls();
        clickButton(road.window.get(), "Command1");
        ASSERT_EQ(road.prompts.messages().size(), 1u);
        EXPECT_EQ(road.prompts.messages()[0].title, "Error");
        EXPECT_EQ(road.prompts.messages()[0].icon, Icon::Error);
        EXPECT_EQ(road.text("Text9"), "16.87");
        typeInto(road.box(c.box), before);
    }
    // D now equals dyT, so D - dyT, the divisor of alpha, is 0. The calculation reports this once
    // and Label18 keeps the 0.2 from the last good run.
    source.values.targetDisplacement = 2.1231;
    road.prompts.clearCalls();
    clickButton(road.window.get(), "Command1");
    EXPECT_EQ(road.prompts.messages().size(), 1u);
    EXPECT_EQ(road.text("Label18"), "0.2");
}

TEST(TargetDisplacementWindow, EachGroupKeepsExactlyOneBoxOnceOneIsChosen) {
    // Each row gives the clicks in order and the state expected afterwards in all three groups.
    // Listing the untouched groups as well shows that a click in one group never alters another,
    // and an empty c0 or cm means that no coefficient was chosen.
    struct Case {
        std::vector<const char*> clicks;
        QStringList checkedC0, checkedCm, checkedSoil;
        QString c0, cm;
    };
    // n = 3 throughout.
    const Case cases[] = {
        {{"Check2"}, {"Check2"}, {}, {"Check9"}, "1.2", ""},
        {{"Check2", "Check2"}, {"Check2"}, {}, {"Check9"}, "1.2", ""},  // the checked box stays checked
        {{"Check2", "Check3"}, {"Check3"}, {}, {"Check9"}, "1.3", ""},
        {{"Check3", "Check1"}, {"Check1"}, {}, {"Check9"}, "1.2", ""},
        {{"Check13"}, {}, {"Check13"}, {"Check9"}, "", "0.8"},
        {{"Check13", "Check14", "Check14"}, {}, {"Check14"}, {"Check9"}, "", "1"},
        {{"Check11", "Check12"}, {}, {"Check12"}, {"Check9"}, "", "0.9"},
        {{"Check9"}, {}, {}, {"Check9"}, "", ""},
        {{"Check7", "Check8"}, {}, {}, {"Check8"}, "", ""},
        {{"Check7"}, {}, {}, {"Check7"}, "", ""},
    };
    for (const Case& c : cases) {
        // A new window for every row, so no row starts from the boxes left checked by the one
        // before.
        TargetRoad road;
        typeInto(road.box("Text1"), "3");
        std::string trace;
        for (const char* name : c.clicks) {
            road.click(name);
            trace += std::string(name) + " ";
        }
        SCOPED_TRACE(trace);
        EXPECT_EQ(road.checked({"Check2", "Check1", "Check3"}), c.checkedC0);
        EXPECT_EQ(road.checked({"Check11", "Check12", "Check13", "Check14"}), c.checkedCm);
        EXPECT_EQ(road.checked({"Check7", "Check8", "Check9"}), c.checkedSoil);
        EXPECT_EQ(road.text("Text12"), c.c0);
        EXPECT_EQ(road.text("Text11"), c.cm);
    }
}

TEST(TargetDisplacementWindow, ABoxSetByTheProgramFollowsTheGroupRuleToo) {
    TargetRoad road;
    typeInto(road.box("Text1"), "3");
    // setChecked changes a box without a mouse click and so without a clicked signal. A group rule
    // tied to clicks alone would pass the test above and fail this one.
    const auto set = [&](const char* name, bool on) { child<QCheckBox>(road.window.get(), name)->setChecked(on); };
    set("Check2", true);
    set("Check3", true);
    EXPECT_EQ(road.checked({"Check2", "Check1", "Check3"}), QStringList{"Check3"});
    EXPECT_EQ(road.text("Text12"), "1.3");
    set("Check13", true);
    EXPECT_EQ(road.text("Text11"), "0.8");
    set("Check8", true);
    EXPECT_EQ(road.checked({"Check7", "Check8", "Check9"}), QStringList{"Check8"});
    // Unchecking the only checked box of a group checks it again and rewrites its value.
    road.window->Text12->setText("typed");
    set("Check3", false);
    EXPECT_EQ(road.checked({"Check2", "Check1", "Check3"}), QStringList{"Check3"});
    // The box held "typed" just before, so reading 1.3 proves that the value was written afresh
    // and not merely left in place.
    EXPECT_EQ(road.text("Text12"), "1.3");
    set("Check8", false);
    EXPECT_EQ(road.checked({"Check7", "Check8", "Check9"}), QStringList{"Check8"});
}

TEST(TargetDisplacementWindow, ANewStoryCountRewritesTheChosenCoefficients) {
    TargetRoad road;
    typeInto(road.box("Text1"), "7");
    EXPECT_EQ(road.text("Text11"), "");  // no Cm chosen: its box keeps its text
    road.click("Check3");
    // Seven stories lie two fifths of the way from 5 to 10, and 1.44 is what a straight line from
    // 1.4 to 1.5 gives there: 1.4 + 0.4 × 0.1.
    EXPECT_EQ(road.text("Text12"), "1.44");
    road.click("Check13");
    EXPECT_EQ(road.text("Text11"), "0.8");
    typeInto(road.box("Text1"), "12");
    // The same box stays chosen while the value moves from 1.44 to 1.5, so a new count looks up
    // the coefficient again without a further click.
    EXPECT_EQ(road.text("Text12"), "1.5");
    EXPECT_EQ(road.text("Text11"), "0.8");
    EXPECT_EQ(road.checked({"Check2", "Check1", "Check3", "Check13"}), (QStringList{"Check3", "Check13"}));
    typeInto(road.box("Text1"), "2");
    EXPECT_EQ(road.text("Text12"), "1.2");
    // Cm follows the count as well: Check13 gives 0.8 for the larger counts tried here but 1 for
    // two stories.
    EXPECT_EQ(road.text("Text11"), "1");
    // n = 4.5 has no C0: its box empties and Calculate stops at the missing inputs.
    typeInto(road.box("Text1"), "4.5");
    EXPECT_EQ(road.text("Text12"), "");
    EXPECT_EQ(road.text("Text11"), "0.8");

    // "Other systems" is 1 for every n and is not rewritten.
    road.click("Check14");
    road.window->Text11->setText("1");
    typeInto(road.box("Text1"), "3");
    EXPECT_EQ(road.checked({"Check14"}), QStringList{"Check14"});
    EXPECT_EQ(road.text("Text11"), "1");
}

TEST(TargetDisplacementWindow, HandOverFillsTheBoxesThatHaveAValue) {
    TargetRoad road;
    // The boxes are filled beforehand so that the two outcomes differ visibly: an empty field in
    // the hand-over leaves the old text, while a filled one replaces it.
    road.box("Text16")->setText("3");
    road.box("Text15")->setText("0.5");
    road.box("Text17")->setText("100");
    road.box("Text18")->setText("7");
    TargetHandOver values;
    values.te = "0.845";
    values.vy = "2031.85";
    road.window->receiveHandOver(values);
    EXPECT_EQ(road.text("Text7"), "0.845");
    EXPECT_EQ(road.text("Text16"), "3");
    EXPECT_EQ(road.text("Text15"), "0.5");
    EXPECT_EQ(road.text("Text17"), "2031.85");
    EXPECT_EQ(road.text("Text18"), "7");
    // The same object is sent again, so vy still holds its value. Only te is emptied, to show that
    // Te is the exception and an empty value clears its box.
    values.te = "";
    values.dy = "2.12";
    values.alpha = "0.21";
    values.maxDisplacement = "5";
    road.window->receiveHandOver(values);
    EXPECT_EQ(road.text("Text7"), "");  // Te is always taken as it stands
    EXPECT_EQ(road.text("Text16"), "2.12");
    EXPECT_EQ(road.text("Text15"), "0.21");
    EXPECT_EQ(road.text("Text18"), "5");
}

TEST(TargetDisplacementWindow, AClosedTEffectiveWindowIsNeverRead) {
    TargetRoad road;
    auto source = std::make_unique<TEffectiveValuesWidget>();
    source->show();
    road.workedCase(*source);
    clickButton(road.window.get(), "Command1");
    ASSERT_EQ(source->reads, 1);
    EXPECT_EQ(road.window->lastTEffectiveValues().txtKi, "1000");

    // Closed: the values last read stand, and they give the same result.
    source->values = {0, 0, "", ""};
    source->close();
    clickButton(road.window.get(), "Command1");
    EXPECT_EQ(source->reads, 1);
    EXPECT_EQ(road.text("Label18"), "0.2");
    // Gone: the same.
    source.reset();
    road.prompts.clearCalls();
    clickButton(road.window.get(), "Command1");
    EXPECT_TRUE(road.prompts.messages().empty());
    EXPECT_EQ(road.text("Text9"), "16.87");

    // Without any source, D and F are 0 and dyT is 0: alpha is 0.
    TargetRoad fresh;
    TEffectiveValuesWidget unused;
    fresh.workedCase(unused);
    fresh.window->setTEffectiveSource(nullptr);
    clickButton(fresh.window.get(), "Command1");
    EXPECT_EQ(fresh.text("Label18"), "0");
    EXPECT_EQ(unused.reads, 0);
}

TEST(TargetDisplacementWindow, CalOpensTheCalculatorModallyAndTakesItsSaBack) {
    TargetRoad road;
    // Text after the number is ignored when Te is passed to the calculator, so "0.5abc" arrives as
    // 0.5. The calculation behind Command1 is stricter and rejects an input such as "10000kg".
    road.box("Text7")->setText("0.5abc");
    clickButton(road.window.get(), "Command3");
    CalculateSaWindow* calculator = road.window->calculator();
    ASSERT_NE(calculator, nullptr);
    EXPECT_TRUE(calculator->isVisible());
    EXPECT_TRUE(calculator->isWindow());
    EXPECT_EQ(calculator->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(QApplication::activeModalWidget(), calculator);
    EXPECT_EQ(calculator->te_input, 0.5);  // the lenient value of Te

    clickButton(calculator, "Command6");
    // Copied before the next click, because that click closes the calculator and its spectrum goes
    // with it. Entry 50 is the one matching Te = 0.5, which is 0.01 per entry.
    const double expected = calculator->spectrum().designSa[50];
    clickButton(calculator, "Command7");
    QApplication::processEvents();
    // Asks the window for its calculator again, since the local pointer may no longer be used once
    // the calculator is gone.
    EXPECT_EQ(road.window->calculator(), nullptr);  // closed and gone
    EXPECT_EQ(road.text("Text2"), QString::number(expected, 'f', 4));
    // Four decimals, the point and one digit before it make six characters, so this holds for any
    // Sa from 0 to below 10.
    EXPECT_EQ(road.text("Text2").size(), 6);

    // Closed without "Calculate Sa": Sa stays.
    road.box("Text2")->setText("0.7");
    clickButton(road.window.get(), "Command3");
    road.window->calculator()->close();
    QApplication::processEvents();
    EXPECT_EQ(road.text("Text2"), "0.7");

    // "Error Time Step": nothing comes back and the calculator stays open.
    clickButton(road.window.get(), "Command3");
    calculator = road.window->calculator();
    clickButton(calculator, "Command6");
    typeInto(child<QLineEdit>(calculator, "xstep"), "0");
    clickButton(calculator, "Command7");
    QApplication::processEvents();
    EXPECT_EQ(road.prompts.lastMessage(), "Error Time Step");
    EXPECT_EQ(road.window->calculator(), calculator);
    EXPECT_TRUE(calculator->isVisible());
    EXPECT_EQ(road.text("Text2"), "0.7");
    // The calculator is application-modal and would block input to other windows for as long as it
    // stayed open.
    calculator->close();
}

TEST(TargetDisplacementWindow, ANumberTooLongForItsBoxShowsItsStart) {
    TargetRoad road;
    TargetHandOver values;
    values.te = "1.022";
    values.vy = "2031.85";
    road.window->receiveHandOver(values);
    QLineEdit* vy = road.box("Text17");
    // A precondition of the test: if the font were narrow enough for the number to fit, start and
    // end would look alike and the image comparisons below would prove nothing.
    ASSERT_GT(vy->fontMetrics().horizontalAdvance(vy->text()), vy->width() - 8) << "the number is too long for its box";
    // Inside the frame (whose rounded corners show the background behind the box).
    const QRect inside = vy->rect().adjusted(3, 3, -3, -3);
    const QImage shown = vy->grab().toImage().copy(inside);
    // A line edit normally leaves its cursor after text set by the program and scrolls to it,
    // which hides the leading digits. The cursor therefore has to be moved back to 0 after the
    // hand-over.
    EXPECT_EQ(vy->cursorPosition(), 0);
    // The box shows what it shows with its cursor put at the start, not at the end.
    vy->setCursorPosition(vy->text().size());
    EXPECT_NE(vy->grab().toImage().copy(inside), shown) << "the end of the number shows otherwise";
    vy->setCursorPosition(0);
    EXPECT_EQ(vy->grab().toImage().copy(inside), shown);
}

// The picture's recorded commands, to compare two pictures.
QByteArray commands(const QPicture& picture) { return QByteArray(picture.data(), picture.size()); }

TEST(TargetDisplacementWindow, PrintsTheWholeWindowAcrossThePrintableWidthOnTheCurrentPrinter) {
    TargetRoad road;
    road.box("Text10")->setText("10000");
    clickButton(road.window.get(), "print");
    EXPECT_TRUE(road.prompts.messages().empty());
    ASSERT_EQ(road.printing.pages.size(), 1u);
    const PrintedPage& printed = road.printing.pages[0];
    EXPECT_EQ(printed.printer, "Office");
    EXPECT_EQ(printed.page.unit, PageUnit::PrinterDots);
    EXPECT_TRUE(printed.page.texts.empty());
    EXPECT_TRUE(printed.page.images.empty()) << "no screen capture";
    ASSERT_EQ(printed.page.drawings.size(), 1u);
    const PageDrawing& drawing = printed.page.drawings[0];
    // The whole window, from (20, 80) printer dots to the printable area's right edge.
    EXPECT_EQ(drawing.sourceSize, road.window->size());
    EXPECT_EQ(drawing.place.topLeft(), QPointF(20, 80));
    EXPECT_EQ(drawing.fit, PageFit::PrintableWidth);
    // The recorded drawing commands are compared byte for byte, so the picture sent to the
    // printer, the one the window keeps and the one in the hidden pic1 must all be the same.
    EXPECT_EQ(commands(road.window->printDrawing()), commands(drawing.picture));
    EXPECT_EQ(commands(road.window->pic1->picture()), commands(drawing.picture));

    // Replayed on an A4 page at 150 dpi: the light orange result boxes of the output frame, at the
    // window's right, stand at their places scaled to the page's width.
    const int dpi = 150;
    const QImage paper = paintedA4(printed.page, dpi);
    // Printer dots are 600 to the inch, so at 150 dpi the corner (20, 80) falls at pixel (5, 20).
    // The scale then spreads the window's 872 pixels over the rest of the page width, about 1.42
    // paper pixels for each.
    const double left = 20.0 * dpi / 600, top = 80.0 * dpi / 600;
    const double scale = (paper.width() - left) / road.window->width();
    for (QLineEdit* box : {road.window->Text3, road.window->Text14, road.window->Text5}) {
        SCOPED_TRACE(box->objectName().toStdString());
        // The boxes are children of the output frame, so their corners are mapped to window
        // coordinates before scaling. Using pos() directly would leave out the frame's own offset.
        const QRect place(box->mapTo(road.window.get(), QPoint(0, 0)), box->size());
        // Inside the frame, right of any text.
        const QPointF at(left + (place.right() - 4) * scale, top + place.center().y() * scale);
        EXPECT_EQ(paper.pixelColor(at.toPoint()), QColor(255, 192, 128));
    }
    EXPECT_LT(road.window->Text14->mapTo(road.window.get(), QPoint(0, 0)).x() * scale + left, paper.width());
}

// Printed through "PDF file…" of the program's own printing: the window's texts are text in the
// PDF, whole to the window's right edge, and its drawing is no picture of the screen.
TEST(TargetDisplacementWindow, PrintedToAPdfFileTheWindowIsWholeAndItsTextsAreText) {
    ProjectState state;
    ScriptedPrompts prompts;
    QtPrinting printing(prompts);
    printing.setCurrentPrinter(pdfFilePrinter);
    QTemporaryDir folder;
    TargetDisplacementWindow window(state, prompts, printing);
    // This window lives on the stack, so it must not delete itself when closed.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.show();
    window.Text17->setText("2031.85");
    // The scripted answer to the request for a file name, which lets the real printing code write
    // its PDF without a dialog.
    prompts.texts = {folder.filePath("target.pdf")};
    clickButton(&window, "print");
    EXPECT_TRUE(prompts.messages().empty()) << prompts.lastMessage().toStdString();
    const QString pdf = folder.filePath("target.pdf");
    ASSERT_TRUE(QFile::exists(pdf));

    const double paperWidth = a4WidthTwips / 20;  // points
    const std::vector<PdfWord> words = pdfWords(pdf);
    const auto find = [&](const QString& text) {
        std::vector<PdfWord> found;
        for (const PdfWord& word : words)
            if (word.text == text) found.push_back(word);
        return found;
    };
    // "Calculate" of the title and of the button at the window's right, whole.
    const std::vector<PdfWord> calculate = find("Calculate");
    ASSERT_EQ(calculate.size(), 2u);
    // The title stands at the left of the window and the button at the right, so the word further
    // right belongs to the button. The order in which the PDF lists its words does not matter.
    const PdfWord& button = calculate[0].box.left() > calculate[1].box.left() ? calculate[0] : calculate[1];
    // The left margin of 20 printer dots is 20 × 72 / 600 = 2.4 points. The remaining 593 points
    // or so over 872 pixels give about 0.68 points per pixel.
    const double scale = (paperWidth - 20 * 72.0 / 600) / window.width();  // points per window pixel
    const QRect command1(window.Command1->pos(), window.Command1->size());
    EXPECT_GT(button.box.left(), command1.left() * scale);
    EXPECT_LT(button.box.right(), command1.right() * scale + 2);
    EXPECT_LT(button.box.right(), paperWidth);
    // Texts across the window, as whole words (the box's number may run into the unit beside it).
    for (const char* text : {"Print", "Output", "Rmax==", "2031.85", "Target", "Displacement", "SOIL"}) {
        const bool found = std::any_of(words.begin(), words.end(),
                                       [&](const PdfWord& word) { return word.text.startsWith(QString::fromUtf8(text)); });
        EXPECT_TRUE(found) << text;
    }

    // Widgets drawn by the style from cached bitmaps (button faces) may be images; the window's
    // drawing is not one.
    for (const QSize& image : pdfImages(pdf)) {
        // The limits are 872 / 4 = 218 and 648 / 4 = 162 pixels. That leaves room for small button
        // faces, while a bitmap of the whole window would fail at once.
        EXPECT_LT(image.width(), window.width() / 4) << image.width() << " x " << image.height();
        EXPECT_LT(image.height(), window.height() / 4) << image.width() << " x " << image.height();
    }
}

TEST(TargetDisplacementWindow, APrintThatFailsSaysWhyAndPrintsNothing) {
    TargetRoad road;
    road.printing.failure = QStringLiteral("The printer Office stopped.");
    clickButton(road.window.get(), "print");
    ASSERT_EQ(road.prompts.messages().size(), 1u);
    EXPECT_EQ(road.prompts.messages()[0].text, "The printer Office stopped.");
    EXPECT_EQ(road.prompts.messages()[0].title, "Error");
    EXPECT_EQ(road.prompts.messages()[0].icon, Icon::Error);
    EXPECT_TRUE(road.printing.pages.empty());
    // The drawing is kept only for a print that succeeded, so after a failure the window still has
    // none.
    EXPECT_TRUE(road.window->printDrawing().isNull());

    // No printer installed and no PDF file chosen.
    road.printing.installed.clear();
    // The current printer is cleared along with the list, as "Office" would otherwise remain
    // chosen although it is no longer installed.
    road.printing.setCurrentPrinter({});
    road.prompts.clearCalls();
    clickButton(road.window.get(), "print");
    ASSERT_EQ(road.prompts.messages().size(), 1u);
    EXPECT_TRUE(road.prompts.messages()[0].text.contains("No printer is installed"));
    EXPECT_TRUE(road.printing.pages.empty());

    // "PDF file…" cancelled: nothing said, nothing printed.
    road.printing.setCurrentPrinter(pdfFilePrinter);
    road.printing.cancelPdfFile = true;
    road.prompts.clearCalls();
    clickButton(road.window.get(), "print");
    // Cancelling is the user's own choice, so unlike the two failures above it must bring up no
    // message.
    EXPECT_TRUE(road.prompts.messages().empty());
    EXPECT_TRUE(road.printing.pages.empty());
}

}  // namespace
}  // namespace quelvar::test
