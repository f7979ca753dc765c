#include "records/RecordTableModel.h"

#include "text/Numbers.h"

#include <algorithm>

namespace quelvar {

namespace {

QString toQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

RecordTableModel::RecordTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void RecordTableModel::setTable(RecordTable table) {
    beginResetModel();
    table_ = std::move(table);
    first_ = 1;
    last_ = table_->lineCount();
    endResetModel();
}

void RecordTableModel::clear() {
    beginResetModel();
    table_.reset();
    first_ = 1;
    last_ = 0;
    endResetModel();
}

void RecordTableModel::showLines(int first, int last) {
    beginResetModel();
    const int lines = table_ ? table_->lineCount() : 0;
    first_ = std::max(first, 1);
    last_ = std::min(last, lines);
    endResetModel();
}

void RecordTableModel::showAllLines() { showLines(1, table_ ? table_->lineCount() : 0); }

int RecordTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !table_) return 0;
    return std::max(last_ - first_ + 1, 0);
}

int RecordTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant RecordTableModel::data(const QModelIndex& index, int role) const {
    if (!table_ || !index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    if (role != Qt::DisplayRole) return {};
    const int line = lineAt(index.row());
    return toQString(index.column() == 0 ? table_->sampleText(line) : table_->scaledText(line));
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        if (role != Qt::DisplayRole) return {};
        if (section == 0) return QStringLiteral("Acceleration");
        if (section == 1) return QStringLiteral("Acceleration with Scale");
        return {};
    }
    if (role != Qt::DisplayRole) return {};
    return QString::fromStdString(shortestText(lineAt(section)));
}

}  // namespace quelvar
