#pragma once
// A record table as a Qt table model: one row per shown line of the record file, the line number
// as the row's header, and the columns "Acceleration" and "Acceleration with Scale".

#include "records/RecordFile.h"

#include <QAbstractTableModel>

#include <optional>

namespace quelvar {

class RecordTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordTableModel(QObject* parent = nullptr);

    // Takes a freshly read record and shows all its lines.
    void setTable(RecordTable table);
    // Forgets the record: no rows.
    void clear();
    // The record, or nullptr when none is loaded.
    const RecordTable* table() const { return table_ ? &*table_ : nullptr; }
    RecordTable* table() { return table_ ? &*table_ : nullptr; }

    // Shows only lines first..last (clamped to the record), with their current texts; the other
    // lines are hidden. A reset of the model, so it costs the same for any number of lines.
    void showLines(int first, int last);
    // Shows every line again.
    void showAllLines();

    int firstShownLine() const { return first_; }
    int lastShownLine() const { return last_; }
    // The record line shown in `row` (0-based).
    int lineAt(int row) const { return first_ + row; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::optional<RecordTable> table_;
    int first_ = 1;  // shown lines; empty when last_ < first_
    int last_ = 0;
};

}  // namespace quelvar
