#include "ui/TextTableModel.h"

#include <QHeaderView>
#include <QTableView>

#include <algorithm>

namespace quelvar {

TextTableModel::TextTableModel(QStringList headers, QObject* parent)
    : QAbstractTableModel(parent), headers_(std::move(headers)) {}

void TextTableModel::show(int rows, CellText cell) {
    beginResetModel();
    rows_ = std::max(rows, 0);
    cell_ = std::move(cell);
    held_.clear();
    colours_.clear();
    ranged_ = false;
    hiddenRows_.clear();
    shownRows_.clear();
    hiddenColumns_.clear();
    shownColumns_.clear();
    endResetModel();
}

void TextTableModel::setRows(std::vector<QStringList> rows) {
    const int count = int(rows.size());
    show(count, {});
    beginResetModel();
    held_ = std::move(rows);
    endResetModel();
}

void TextTableModel::setText(int row, int column, const QString& text) {
    if (row < 0 || column < 0 || cell_) return;
    if (row >= int(held_.size())) {
        beginResetModel();
        held_.resize(std::size_t(row) + 1);
        rows_ = int(held_.size());
        rebuildShownRows();
        endResetModel();
    }
    QStringList& cells = held_[std::size_t(row)];
    while (cells.size() <= column) cells.append(QString());
    cells[column] = text;
    // The cell may be hidden; a change of a shown cell is announced for its view row.
    for (int r = 0; r < rowCount(); ++r) {
        if (tableRow(r) != row) continue;
        for (int c = 0; c < columnCount(); ++c)
            if (tableColumn(c) == column) emit dataChanged(index(r, c), index(r, c));
        break;
    }
}

QString TextTableModel::text(int row, int column) const {
    if (row < 0 || row >= rows_ || column < 0 || column >= tableColumnCount()) return {};
    if (cell_) return cell_(row, column);
    if (row >= int(held_.size())) return {};
    const QStringList& cells = held_[std::size_t(row)];
    return column < cells.size() ? cells[column] : QString();
}

void TextTableModel::clear() { show(0, {}); }

void TextTableModel::setRowHeader(RowHeader header) {
    rowHeader_ = std::move(header);
    if (rowCount() > 0) emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
}

void TextTableModel::setAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    if (rowCount() > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void TextTableModel::setCellColour(int row, int column, const QColor& colour) {
    colours_[{row, column}] = colour;
    if (rowCount() > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void TextTableModel::setCheckColumn(int column, RowChecked checked, RowToggled toggled) {
    beginResetModel();
    checkColumn_ = checked && toggled ? column : -1;
    checked_ = std::move(checked);
    toggled_ = std::move(toggled);
    endResetModel();
}

void TextTableModel::setRowHidden(int row, bool hidden) {
    if (row < 0 || isRowHidden(row) == hidden) return;
    beginResetModel();
    if (hidden)
        hiddenRows_.insert(row);
    else
        hiddenRows_.erase(row);
    rebuildShownRows();
    endResetModel();
}

void TextTableModel::setColumnHidden(int column, bool hidden) {
    if (column < 0 || isColumnHidden(column) == hidden) return;
    beginResetModel();
    if (hidden)
        hiddenColumns_.insert(column);
    else
        hiddenColumns_.erase(column);
    rebuildShownColumns();
    endResetModel();
}

bool TextTableModel::isRowHidden(int row) const {
    if (ranged_ && (row < rangeFirst_ || row > rangeLast_)) return true;
    return hiddenRows_.count(row) > 0;
}

bool TextTableModel::isColumnHidden(int column) const { return hiddenColumns_.count(column) > 0; }

void TextTableModel::showRowRange(int first, int last) {
    beginResetModel();
    ranged_ = true;
    rangeFirst_ = std::max(first, 0);
    rangeLast_ = std::min(last, rows_ - 1);
    hiddenRows_.clear();
    shownRows_.clear();
    endResetModel();
}

void TextTableModel::showAllRows() {
    beginResetModel();
    ranged_ = false;
    hiddenRows_.clear();
    shownRows_.clear();
    endResetModel();
}

void TextTableModel::rebuildShownRows() {
    shownRows_.clear();
    if (hiddenRows_.empty()) return;
    for (int row = 0; row < rows_; ++row)
        if (!isRowHidden(row)) shownRows_.push_back(row);
}

void TextTableModel::rebuildShownColumns() {
    shownColumns_.clear();
    if (hiddenColumns_.empty()) return;
    for (int column = 0; column < tableColumnCount(); ++column)
        if (!isColumnHidden(column)) shownColumns_.push_back(column);
}

int TextTableModel::tableRow(int row) const {
    if (!hiddenRows_.empty()) return row >= 0 && row < int(shownRows_.size()) ? shownRows_[std::size_t(row)] : -1;
    return ranged_ ? rangeFirst_ + row : row;
}

int TextTableModel::tableColumn(int column) const {
    if (!hiddenColumns_.empty())
        return column >= 0 && column < int(shownColumns_.size()) ? shownColumns_[std::size_t(column)] : -1;
    return column;
}

int TextTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    if (!hiddenRows_.empty()) return int(shownRows_.size());
    if (ranged_) return std::max(rangeLast_ - rangeFirst_ + 1, 0);
    return rows_;
}

int TextTableModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return hiddenColumns_.empty() ? tableColumnCount() : int(shownColumns_.size());
}

QVariant TextTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const int row = tableRow(index.row());
    const int column = tableColumn(index.column());
    switch (role) {
        case Qt::DisplayRole: return text(row, column);
        case Qt::TextAlignmentRole: return QVariant::fromValue(alignment_);
        case Qt::ForegroundRole: {
            const auto found = colours_.find({row, column});
            return found == colours_.end() ? QVariant() : QVariant(found->second);
        }
        case Qt::CheckStateRole:
            if (column != checkColumn_) return {};
            return checked_(row) ? Qt::Checked : Qt::Unchecked;
        default: return {};
    }
}

Qt::ItemFlags TextTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && tableColumn(index.column()) == checkColumn_ && checkColumn_ >= 0)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

bool TextTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || !index.isValid() || checkColumn_ < 0 ||
        tableColumn(index.column()) != checkColumn_ || index.row() >= rowCount())
        return false;
    toggled_(tableRow(index.row()), value.toInt() == Qt::Checked);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

QVariant TextTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        // The captions stand as the view's GridStyle::headerAlignment says.
        const int column = tableColumn(section);
        if (role != Qt::DisplayRole || column < 0 || column >= headers_.size()) return {};
        return headers_[column];
    }
    if (role != Qt::DisplayRole) return {};
    const int row = tableRow(section);
    return rowHeader_ ? rowHeader_(row) : QString::number(section + 1);
}

QString TextTableModel::shownText(bool withHeader) const {
    QString out;
    const auto line = [&](const std::function<QString(int)>& cell) {
        for (int c = 0; c < columnCount(); ++c) {
            if (c > 0) out += QLatin1Char('\t');
            out += cell(tableColumn(c));
        }
        out += QStringLiteral("\r\n");
    };
    if (withHeader) line([&](int column) { return headers_[column]; });
    for (int r = 0; r < rowCount(); ++r) {
        const int row = tableRow(r);
        line([&](int column) { return text(row, column); });
    }
    return out;
}

QTableView* makeGridView(QWidget* parent, const char* name, const TwipsRect& place, QAbstractItemModel* model,
                         const std::vector<int>& widths, const GridStyle& style) {
    auto* view = Form(parent).add(new QTableView(parent), name, place);
    view->setModel(model);
    view->setWordWrap(false);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Uniform rows and fixed columns: the view never measures its rows.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(twips(255));
    view->verticalHeader()->setVisible(style.rowHeaders);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view->horizontalHeader()->setDefaultAlignment(style.headerAlignment);
    view->horizontalHeader()->setStretchLastSection(style.stretchLastColumn);
    QFont headerFont = parent->font();
    headerFont.setPixelSize(style.headerPixels);
    view->horizontalHeader()->setFont(headerFont);
    view->verticalHeader()->setFont(headerFont);
    if (style.cellPixels > 0) {
        QFont cellFont = parent->font();
        cellFont.setPixelSize(style.cellPixels);
        view->setFont(cellFont);
    }
    for (std::size_t c = 0; c < widths.size(); ++c) view->setColumnWidth(int(c), twips(widths[c]));
    return view;
}

}  // namespace quelvar
