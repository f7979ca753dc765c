#include "ui/TextTableModel.h"

#include <QTableView>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace quelvar {
namespace {

QString shown(const TextTableModel& model, int row, int column) {
    return model.data(model.index(row, column)).toString();
}

TEST(TextTableModel, HoldsTextsAndLeavesHiddenRowsAndColumnsOut) {
    TextTableModel model({"Teff", "Sa", "T"});
    model.setRows({{"0.1", "0.5", "a"}, {"0.2", "0.6"}, {"0.3", "0.7", "c"}});
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(shown(model, 1, 2), "") << "a short row has empty cells";
    model.setText(4, 1, "0.9");  // grows the table
    EXPECT_EQ(model.tableRowCount(), 5);
    EXPECT_EQ(model.text(4, 1), "0.9");

    model.setColumnHidden(1, true);
    model.setRowHidden(0, true);
    model.setRowHidden(3, true);
    ASSERT_EQ(model.columnCount(), 2);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "T");
    EXPECT_EQ(shown(model, 0, 0), "0.2");
    EXPECT_EQ(shown(model, 1, 1), "c");
    EXPECT_EQ(model.tableRow(2), 4);
    EXPECT_EQ(model.shownText(true), "Teff\tT\r\n0.2\t\r\n0.3\tc\r\n\t\r\n");
    model.setRowHidden(0, false);
    EXPECT_EQ(shown(model, 0, 0), "0.1");
}

TEST(TextTableModel, ShowsARangeOfOnDemandRowsWithTheirHeadersAndColours) {
    TextTableModel model({"Acceleration"});
    int asked = 0;
    model.show(200000, [&](int row, int) {
        ++asked;
        return QString::number(row * 2);
    });
    model.setRowHeader([](int row) { return QString::number(row + 1); });
    EXPECT_EQ(asked, 0) << "nothing is asked before it is shown";
    model.showRowRange(99, 199);
    EXPECT_EQ(model.rowCount(), 101);
    EXPECT_EQ(shown(model, 0, 0), "198");
    EXPECT_EQ(model.headerData(0, Qt::Vertical).toString(), "100");
    EXPECT_TRUE(model.isRowHidden(98));
    model.showRowRange(199990, 300000);  // clamped to the table
    EXPECT_EQ(model.rowCount(), 10);

    model.setCellColour(199995, 0, Qt::red);
    EXPECT_EQ(model.data(model.index(5, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(model.data(model.index(4, 0), Qt::ForegroundRole).isValid());
    model.showAllRows();
    EXPECT_EQ(model.rowCount(), 200000);
    model.show(0, {});
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(TextTableModel, ACheckColumnShowsAndChangesTheRowsStateThroughTheTableRow) {
    TextTableModel model({"Pair", "Used"});
    model.setRows({{"a"}, {"b"}, {"c"}});
    std::vector<bool> used{true, false, true};
    model.setCheckColumn(1, [&](int row) { return bool(used.at(std::size_t(row))); },
                         [&](int row, bool on) { used.at(std::size_t(row)) = on; });
    model.setRowHidden(0, true);  // view row 0 is table row 1
    EXPECT_EQ(model.data(model.index(0, 1), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(model.data(model.index(1, 1), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::CheckStateRole).isValid()) << "other columns have no box";
    EXPECT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);

    EXPECT_TRUE(model.setData(model.index(0, 1), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(used, (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(model.setData(model.index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_FALSE(model.setData(model.index(0, 1), QStringLiteral("x"), Qt::EditRole));
    EXPECT_EQ(used, (std::vector<bool>{true, true, true}));
}

TEST(TextTableModel, GridViewHasItsColumnWidthsInTwips) {
    QWidget window;
    TextTableModel model({"Real", "Imag"});
    QTableView* view = makeGridView(&window, "Grid1", {480, 1440, 3525, 3315}, &model, {800, 600});
    EXPECT_EQ(view->objectName(), "Grid1");
    EXPECT_EQ(view->geometry(), QRect(32, 96, 235, 221));
    EXPECT_EQ(view->columnWidth(0), twips(800));
    EXPECT_EQ(view->model(), &model);
}

}  // namespace
}  // namespace quelvar
