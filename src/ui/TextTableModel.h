#pragma once
// A table of cell texts for the windows' grids: a header row of captions, rows whose texts are
// owned by the model or asked for on demand (so a table of a million rows costs nothing until it
// is seen), per-cell text colour, and hidden rows and columns, which the model leaves out.

#include "ui/FormBuilder.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class QTableView;

namespace quelvar {

class TextTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    // Text of the cell in row `row` and column `column` of the table (0-based, hidden ones counted).
    using CellText = std::function<QString(int row, int column)>;
    // Text of a row's header; without one the rows have none.
    using RowHeader = std::function<QString(int row)>;

    explicit TextTableModel(QStringList headers, QObject* parent = nullptr);

    // Rows whose texts come from `cell`; every row and column shown again, colours cleared.
    void show(int rows, CellText cell);
    // Rows of texts held by the model; a row shorter than the header has empty cells.
    void setRows(std::vector<QStringList> rows);
    // Sets one held text; rows are added up to `row` as needed.
    void setText(int row, int column, const QString& text);
    // The text of a cell of the table, shown or hidden; "" outside it.
    QString text(int row, int column) const;
    // Rows and columns of the table, hidden ones counted.
    int tableRowCount() const { return rows_; }
    int tableColumnCount() const { return int(headers_.size()); }
    // Drops every row.
    void clear();

    void setRowHeader(RowHeader header);
    // Alignment of the cells; the header captions follow the view's GridStyle.
    void setAlignment(Qt::Alignment alignment);
    void setCellColour(int row, int column, const QColor& colour);
    // Makes the cells of table column `column` check boxes beside their texts: `checked` gives a
    // row's state, and a click on a box calls `toggled` with the row and its new state (the model
    // asks `checked` again afterwards). Empty functions make the column plain again.
    using RowChecked = std::function<bool(int row)>;
    using RowToggled = std::function<void(int row, bool checked)>;
    void setCheckColumn(int column, RowChecked checked, RowToggled toggled);

    // Hides or shows one row or column of the table.
    void setRowHidden(int row, bool hidden);
    void setColumnHidden(int column, bool hidden);
    bool isRowHidden(int row) const;
    bool isColumnHidden(int column) const;
    // Shows only rows first..last (0-based, clamped) and hides the others, at the cost of one reset
    // for any number of rows.
    void showRowRange(int first, int last);
    // Every row shown again.
    void showAllRows();

    // The table row shown in view row `row`, and the table column in view column `column`.
    int tableRow(int row) const;
    int tableColumn(int column) const;

    // The shown cells as tab-separated lines (CR LF), hidden rows and columns left out; with the
    // header row first when `withHeader`.
    QString shownText(bool withHeader) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    void rebuildShownRows();
    void rebuildShownColumns();

    QStringList headers_;
    int rows_ = 0;
    CellText cell_;
    std::vector<QStringList> held_;  // texts held by the model, when it has no cell function
    RowHeader rowHeader_;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
    std::map<std::pair<int, int>, QColor> colours_;
    int checkColumn_ = -1;
    RowChecked checked_;
    RowToggled toggled_;
    int rangeFirst_ = 0, rangeLast_ = -1;  // rows shown by range; all when rangeLast_ < rangeFirst_ and !ranged_
    bool ranged_ = false;
    std::set<int> hiddenRows_;
    std::vector<int> shownRows_;  // view row to table row, when single rows are hidden
    std::set<int> hiddenColumns_;
    std::vector<int> shownColumns_;
};

// The look of a grid view.
struct GridStyle {
    bool rowHeaders = false;  // the row headers column is shown
    int headerPixels = 10;    // font size of the headers
    int cellPixels = 0;       // font size of the cells; 0 keeps the window's
    bool stretchLastColumn = true;
    Qt::Alignment headerAlignment = Qt::AlignCenter;
};

// A read-only grid of uniform rows (255 twips) on `model`, placed at `place` with its columns
// `widths` twips wide. Rows are selected whole; the view never measures its rows, so a model of a
// hundred thousand rows shows at once.
QTableView* makeGridView(QWidget* parent, const char* name, const TwipsRect& place, QAbstractItemModel* model,
                         const std::vector<int>& widths, const GridStyle& style = {});

}  // namespace quelvar
