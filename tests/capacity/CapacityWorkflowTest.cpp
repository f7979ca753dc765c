// The capacity spectrum method as a user runs it: from the menu item through the three pages to
// the diagram and its printed page, on the sample capacity file.

#include "capacity/CapacitySpecWindow.h"
#include "capacity/DiagramWindow.h"
#include "plot/PlotView.h"
#include "support/WindowTestSupport.h"
#include "text/Numbers.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace quelvar::test {
namespace {

const QString sample = QStringLiteral(QUELVAR_EXAMPLES "/capacity/frame8.txt");

TEST(CapacityWorkflow, FromTheMenuToThePrintedPage) {
    Program program;
    child<QAction>(program.main.get(), "menu_adrs")->trigger();
    CapacitySpecWindow* w = program.main->capacitySpecWindow();
    ASSERT_NE(w, nullptr);

    program.prompts.texts.push_back(sample);
    clickButton(w, "Command1");
    clickButton(w, "Command3");
    child<QRadioButton>(w, "Option2")->click();  // soil II
    typeInto(child<QLineEdit>(w, "xscale"), "0.35");
    clickButton(w, "Command6");
    clickButton(w, "Command7");
    clickButton(w, "Command3");
    ASSERT_EQ(w->page(), 2);

    // The length unit of the file is centimetres here: g and the unit label follow the list.
    child<QComboBox>(w, "Combo1")->setCurrentText("cm");
    EXPECT_EQ(child<QLineEdit>(w, "T1")->text(), "981");
    child<QComboBox>(w, "Combo1")->setCurrentText("mm");
    clickButton(w, "Command9");
    const QString target = child<QLineEdit>(w, "Re1")->text();
    EXPECT_NEAR(leadingNumber(target.toStdString()), 194.33, 0.005);
    EXPECT_TRUE(program.prompts.messages().empty());

    clickButton(w, "Command3");
    DiagramWindow* d = w->diagramWindow();
    ASSERT_NE(d, nullptr);
    QApplication::processEvents();
    clickButton(d, "Command2");

    ASSERT_EQ(program.printing.pages.size(), 1u);
    const PrintPage& page = program.printing.pages[0].page;
    EXPECT_EQ(program.printing.pages[0].printer, "Office");
    ASSERT_EQ(page.drawings.size(), 1u);
    EXPECT_EQ(page.drawings[0].sourceSize, d->plot->size());
    QStringList lines;
    for (const PageText& text : page.texts) lines << text.text;
    EXPECT_EQ(lines,
              QStringList({"Diagram & Result", "Target.Disp : " + target + " mm",
                           "SRA= " + child<QLineEdit>(w, "Re2")->text(), "SRV= " + child<QLineEdit>(w, "Re3")->text(),
                           "Beff= " + child<QLineEdit>(w, "Re4")->text()}));
    EXPECT_TRUE(program.prompts.messages().empty());
}

}  // namespace
}  // namespace quelvar::test
