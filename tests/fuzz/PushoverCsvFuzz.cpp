// Comma-, semicolon- and tab-separated exports of a pushover curve read from any bytes, and the
// curve built from them. Input: the text.

#include "PushoverTableCheck.h"

#include "base/Error.h"
#include "text/Numbers.h"
#include "text/TextFile.h"

#include <cmath>
#include <optional>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quelvar;
    using fuzz::require;
    if (size > 65536) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    SheetCells cells;
    try {
        cells = delimitedCells(text);
    } catch (const Error&) {
        require(text.find('\0') != std::string_view::npos, "only text with NUL bytes is refused");
        return 0;
    }
    // Plain UTF-8 text: one sheet row per line, and a line without quotes or separators is its first
    // cell (in its shortest text when it is a number as a whole).
    if (!text.starts_with("\xFF\xFE") && !text.starts_with("\xFE\xFF") && !text.starts_with("\xEF\xBB\xBF")) {
        const auto lines = splitLines(text);
        require(cells.rows.size() == lines.size(), "one sheet row per line");
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].find_first_of(",;\t\"") == std::string_view::npos) {
                const std::optional<double> number = strictNumber(lines[i]);
                const std::string expected =
                    number && std::isfinite(*number) ? shortestText(*number) : std::string(lines[i]);
                require(cells.rows[i][0] == expected, "a plain line is its first cell");
            }
        }
    }
    fuzz::checkCells(cells);
    return 0;
}
