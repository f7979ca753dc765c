#include "ui/FormBuilder.h"
#include "ui/PeakTargetBoxes.h"
#include "ui/ProgressPanel.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace quelvar {
namespace {

TEST(FormBuilder, MakesNamedControlsAtTheirTwipsWithTheirBuddies) {
    QWidget window;
    const Form form(&window);
    QGroupBox* frame = form.frame("Frame1", QStringLiteral("Input"), {300, 60, 10215, 1500});
    const Form inside = form.on(frame);
    QLabel* label = inside.label("Label1", QStringLiteral(" Damping :"), {150, 375, 1680, 285});
    QLineEdit* box = inside.box("Xbeta", QStringLiteral("0.05"), {1860, 360, 900, 315}, label);
    EXPECT_EQ(frame->parentWidget(), &window);
    EXPECT_EQ(box->parentWidget(), frame);
    EXPECT_EQ(box->objectName(), "Xbeta");
    EXPECT_EQ(box->text(), "0.05");
    EXPECT_EQ(box->geometry(), QRect(124, 24, 60, 21)) << "twips at 15 to a pixel";
    EXPECT_EQ(label->buddy(), box);
    EXPECT_EQ(window.findChild<QLineEdit*>("Xbeta"), box);
}

TEST(FormBuilder, ABoxShowsEveryTextTheProgramSetsFromItsStart) {
    QWidget window;
    const Form form(&window);
    QLineEdit* box = form.box("Text17", QStringLiteral("2031.8471"), {3000, 1320, 690, 285});
    window.show();
    box->grab();  // painted as on the screen
    EXPECT_EQ(box->cursorPosition(), 0) << "the starting text";

    // Set by the program, also with the box's signals blocked.
    box->setText(QStringLiteral("12345678.123"));
    box->grab();
    EXPECT_EQ(box->cursorPosition(), 0);
    {
        const QSignalBlocker blocked(box);
        box->setText(QStringLiteral("98765432.1"));
    }
    box->grab();
    EXPECT_EQ(box->cursorPosition(), 0);

    // The user's moves and typing stay as the user makes them.
    box->setCursorPosition(5);
    box->grab();
    EXPECT_EQ(box->cursorPosition(), 5) << "a text is placed once";
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("1234567.89"));
    box->grab();
    EXPECT_EQ(box->cursorPosition(), 10);
    window.setFocus();
    box->grab();
    EXPECT_EQ(box->cursorPosition(), 10) << "typed text is left as typed after the box loses the focus";

    // A file's path keeps its name in view.
    QLineEdit* path = form.box("Text1", QString(), {3000, 1800, 690, 285});
    const QString file = QStringLiteral("/home/engineer/projects/tower/pushover-curve.xlsx");
    path->setText(file);
    path->grab();
    EXPECT_EQ(path->cursorPosition(), file.size());
}

TEST(FormBuilder, PositiveBoxValuesAndPeakTargetBoxes) {
    QLineEdit box;
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {{"1.5abc", 1.5}, {"abc", std::nullopt}, {"", std::nullopt}, {"0", std::nullopt},
                 {"-2", std::nullopt}, {"1e999", std::nullopt}, {"&H10", 16}};
    for (const auto& c : cases) {
        box.setText(QString::fromLatin1(c.text));
        EXPECT_EQ(positiveBoxValue(&box), c.value) << c.text;
    }

    QWidget first, second;
    PeakTargetBoxes from, to;
    from.create(&first);
    to.create(&second);
    EXPECT_EQ(first.findChild<QLineEdit*>("Text7"), from.Text7);
    EXPECT_TRUE(from.Text2->isHidden());
    from.setTexts({"0.35", "0.28", "0.4", "0.5"});  // earthquake 3 not given: its boxes stay
    from.Text6->setText(QStringLiteral("0"));
    to.copyFrom(from);
    EXPECT_EQ(to.Text5->text(), "0.5");
    EXPECT_EQ(to.tx(1), 0.35);
    EXPECT_EQ(to.ty(2), 0.5);
    EXPECT_EQ(to.tx(3), 0);
    EXPECT_EQ(to.ty(3), 0) << "an empty box reads 0";
}

TEST(FormBuilder, TheProgressPanelIsNamedHiddenAndHasItsBar) {
    QWidget plotWindow;
    const ProgressPanel panel = makeProgressPanel(&plotWindow, "progressPanel", "waitLabel", plotProgressLayout());
    EXPECT_EQ(panel.frame->objectName(), "progressPanel");
    EXPECT_EQ(panel.label->objectName(), "waitLabel") << "the label's name is the window's";
    EXPECT_EQ(panel.label->text(), "Please Wait...............");
    EXPECT_EQ(panel.bar->objectName(), "pbar");
    EXPECT_EQ(panel.bar->parentWidget(), panel.frame);
    EXPECT_TRUE(panel.frame->isHidden());
    EXPECT_EQ(panel.frame->geometry(), QRect(twips(2332), twips(727), twips(4500), twips(1110)));
}

TEST(FormBuilder, CaptionsTooWideForTheirPlaceGetASmallerFont) {
    QWidget window;
    const Form form(&window);
    useCaptionFont(&window);
    QLabel* fits = form.label("fits", QStringLiteral("Ti :"), {120, 120, 1500, 255});
    QLabel* wide = form.label("wide", QStringLiteral("Select Pushover File :"), {120, 480, 1815, 255});
    form.box("cover", QString(), {1800, 480, 3000, 285});  // covers the right part of `wide`
    QLabel* hopeless =
        form.label("hopeless", QStringLiteral("A caption far too long for its place"), {120, 900, 300, 255});
    QCheckBox* check = form.check("check", QStringLiteral("Show Ki Line"), {120, 1300, 1215, 255});
    fitCaptions(&window);

    EXPECT_EQ(fits->font().pixelSize(), 11);
    // Up to the box that covers it, not its own width.
    EXPECT_EQ(captionRoom(wide), (1800 - 120) / 15);
    EXPECT_LT(wide->font().pixelSize(), 11);
    EXPECT_LE(QFontMetrics(wide->font()).horizontalAdvance(wide->text()), captionRoom(wide));
    EXPECT_EQ(hopeless->font().pixelSize(), 9) << "never below 9 pixels";
    // A check box's caption has the room its indicator leaves.
    EXPECT_LT(captionRoom(check), check->width());
    EXPECT_LE(QFontMetrics(check->font()).horizontalAdvance(check->text()), captionRoom(check));
}

TEST(FormBuilder, ABareBarIsItsOwnProgressPanel) {
    QProgressBar bar;
    const ProgressPanel panel = barProgressPanel(&bar);
    EXPECT_EQ(panel.frame, &bar);
    EXPECT_EQ(panel.bar, &bar);
    EXPECT_EQ(panel.label, nullptr);
}

}  // namespace
}  // namespace quelvar
