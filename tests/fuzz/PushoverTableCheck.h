#pragma once
// What the pushover fuzz targets check of a curve that was read: one point per table row (or the
// single zero point of an empty table), each the lenient values of its row's texts, the step
// rounded half-even within 16 bits, and no more rows than the limit.

#include "FuzzInput.h"

#include "pushover/PushoverCurve.h"
#include "text/Numbers.h"

#include <cstring>

namespace quelvar::fuzz {

inline bool sameValue(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

inline void checkPushoverTable(const PushoverTable& table) {
    require(table.rows.size() <= static_cast<std::size_t>(maxPushoverRows), "at most maxPushoverRows rows");
    require(table.curve.size() == std::max<std::size_t>(table.rows.size(), 1), "one point per row, at least one");
    if (table.rows.empty()) {
        const PushoverPoint& p = table.curve.front();
        require(p.step == 0 && p.displacement == 0 && p.baseForce == 0, "an empty table has the zero point");
    }
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        const StepRow& row = table.rows[i];
        const PushoverPoint& p = table.curve[i];
        require(!row.step.empty(), "a data row has a step text");
        require(p.step == roundHalfEven(leadingNumber(row.step), 0), "the step is its text's rounded number");
        require(sameValue(p.displacement, leadingNumber(row.displacement)), "the displacement is its text's number");
        require(sameValue(p.baseForce, leadingNumber(row.baseForce)), "the base force is its text's number");
    }
}

// Reads the curve from sheet cells; a refusal is allowed, anything else is checked.
inline void checkCells(const SheetCells& cells) {
    require(cells.rows.size() <= static_cast<std::size_t>(maxPushoverRows) + 2, "no more sheet rows than are kept");
    try {
        checkPushoverTable(pushoverTableFromCells(cells));
    } catch (const Error&) {
    }
}

}  // namespace quelvar::fuzz
