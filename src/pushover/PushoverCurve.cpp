#include "pushover/PushoverCurve.h"
#include "pushover/WorkbookParts.h"
#include "pushover/WorkbookReader.h"

#include "base/Error.h"
#include "text/Numbers.h"
#include "text/TextFile.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace quelvar {

using detail::cellAt;
using detail::startsWith;

namespace {

std::string lowerExtension(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return extension;
}

constexpr std::string_view compoundMark = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

}  // namespace

PushoverTable pushoverTableFromCells(const SheetCells& cells) {
    PushoverTable table;
    for (std::size_t row = 1;; ++row) {
        const std::string& step = cellAt(cells, row, 0);
        if (step.empty()) break;
        if (row > static_cast<std::size_t>(maxPushoverRows)) {
            throw Error("The pushover file has more than " + std::to_string(maxPushoverRows) + " data rows; at most " +
                        std::to_string(maxPushoverRows) + " steps can be read.");
        }
        const std::string& displacement = cellAt(cells, row, 1);
        const std::string& baseForce = cellAt(cells, row, 2);
        const double stepValue = roundHalfEven(leadingNumber(step), 0);
        if (!(stepValue >= -32768 && stepValue <= 32767)) {
            throw Error("The step number \"" + step + "\" in row " + std::to_string(row + 1) +
                        " lies outside -32768 to 32767.");
        }
        PushoverPoint point{static_cast<std::int16_t>(stepValue), leadingNumber(displacement),
                            leadingNumber(baseForce)};
        if (row == 1) {
            table.curve.front() = point;
        } else {
            table.curve.push_back(point);
        }
        table.rows.push_back(StepRow{step, displacement, baseForce});
    }
    return table;
}

namespace {
// A workbook's cells as the curve: a first worksheet with cells in columns A to C of which the
// reader took none is a read failure, not an empty curve; so is one that gives no data rows where
// formulas without stored results stand (a writer such as openpyxl stores none).
PushoverTable workbookTable(const SheetCells& cells) {
    const bool anyText = std::any_of(cells.rows.begin(), cells.rows.end(), [](const std::array<std::string, 3>& row) {
        return std::any_of(row.begin(), row.end(), [](const std::string& cell) { return !cell.empty(); });
    });
    const std::string uncached = std::to_string(cells.uncachedFormulas) +
                                 " are formulas whose results the file does not store (open and save it in a "
                                 "spreadsheet program to store them)";
    if (cells.heldCells > 0 && !anyText) {
        std::string reason = "Its first worksheet has " + std::to_string(cells.heldCells) +
                             " cells in columns A to C, but none of them could be read";
        if (cells.uncachedFormulas > 0) reason += ": " + uncached;
        throw Error(reason + ".");
    }
    PushoverTable table = pushoverTableFromCells(cells);
    if (table.rows.empty() && cells.uncachedFormulas > 0) {
        throw Error("Its first worksheet gives no data rows from row 2 on, and " + std::to_string(cells.heldCells) +
                    " of its cells in columns A to C hold something: " + uncached + ".");
    }
    return table;
}
}  // namespace

PushoverTable readPushoverFile(const std::filesystem::path& path, std::chrono::milliseconds limit) {
    const std::string name = detail::quoted(path);
    const std::string extension = lowerExtension(path);
    // Every kind is refused beyond the size limit before anything is allocated for it.
    const std::string content = readTextFile(path, detail::maxPushoverFileBytes, "pushover file");
    try {
        if (startsWith(content, compoundMark)) {
            // Excel keeps a password-protected .xlsx as an encrypted package in a compound document.
            constexpr char encryptedPackage[] = "E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0";
            if (content.find(std::string_view(encryptedPackage, sizeof encryptedPackage - 1)) != std::string::npos) {
                throw Error("The workbook is password-protected (encrypted); save it without a password.");
            }
            return workbookTable(readXlsCells(path, limit));
        }
        if (startsWith(content, "PK\x03\x04") || startsWith(content, "PK\x05\x06")) {
            detail::checkZipArchive(content, extension == ".ods" ? detail::odsKind : detail::xlsxKind);
            return workbookTable(detail::readWorkbookInHelper({"zipped"}, content, limit));
        }
        if (extension == ".xls") {
            // Workbooks of Excel 2 to 4 are a bare record stream; freexl tells them from other files.
            return workbookTable(readXlsCells(path, limit));
        }
        if (extension == ".xlsx" || extension == ".xlsm" || extension == ".ods") {
            throw Error("It is not a workbook (it is no zip archive).");
        }
        return pushoverTableFromCells(delimitedCells(content));
    } catch (const Error& e) {
        const std::string reason = e.what();
        if (reason.find(name) != std::string::npos) throw;
        throw Error("The file " + name + " cannot be read. " + reason);
    }
}

CurveMaxima curveMaxima(const PushoverCurve& curve) {
    CurveMaxima maxima;
    for (const PushoverPoint& point : curve) {
        maxima.displacement = std::max(maxima.displacement, point.displacement);
        maxima.baseForce = std::max(maxima.baseForce, point.baseForce);
    }
    return maxima;
}

double xTickStep(double maxDisplacement) {
    const double step = roundHalfEven(maxDisplacement, 3) / 10;
    return step > 0 ? step : 0.001;
}

double yTickStep(double maxBaseForce) {
    std::string whole = formatPattern(maxBaseForce, 0);
    std::fill(whole.begin() + 1, whole.end(), '0');
    const double step = leadingNumber(whole) / 10;
    return step > 0 ? step : 1;
}

namespace {
std::vector<double> ticks(double step, double limit) {
    std::vector<double> values;
    for (double v = 0; v <= limit; v += step) values.push_back(v);
    return values;
}
bool drawable(double largest) { return largest > 0 && std::isfinite(largest) && largest < 1e300; }
}  // namespace

std::vector<double> xTicks(double maxDisplacement) {
    if (!drawable(maxDisplacement)) return {};
    return ticks(xTickStep(maxDisplacement), 1.5 * maxDisplacement);
}

std::vector<double> yTicks(double maxBaseForce) {
    if (!drawable(maxBaseForce)) return {};
    return ticks(yTickStep(maxBaseForce), 1.7 * maxBaseForce);
}

}  // namespace quelvar
