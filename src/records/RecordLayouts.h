#pragma once
// The table of record layouts: for each layout its name, its reader (which recognises it by
// content), the place of that reader among the others, and the file-dialog patterns of its files.
// Recognition, layoutName and the record file dialog's filter are all driven by it, so a new
// layout is its reader's file and one row here.

#include "records/RecordFormats.h"
#include "records/layouts/LayoutReaders.h"

#include <span>
#include <string>
#include <string_view>

namespace quelvar {

struct RecordLayoutRow {
    RecordLayout layout;
    std::string_view name;        // as layoutName gives it and the record window shows it
    layouts::LayoutReader read;   // none where another row's reader reads the layout (KiK-net, time columns)
    int readOrder;                // readers are tried by this, lowest first (0 where there is none)
    std::string_view patterns;    // the dialog's patterns ("*.AT2 *.at2"); empty: the layout has no entry
    std::string_view dialogName;  // the entry is "dialogName (patterns)"; empty: the patterns alone
};

// Every layout, indexed by RecordLayout, in the order of the file dialog's entries.
std::span<const RecordLayoutRow> recordLayouts();

// The record file dialog's filter: "Record files" with every layout's patterns once (in the
// table's order), then one entry per layout that has patterns, separated by ";;".
std::string recordLayoutFilter();

}  // namespace quelvar
