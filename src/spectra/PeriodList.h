#pragma once
// The periods a spectrum is computed at, as the user gives them: a grid START:END:STEP, or a file
// of one period per line (or the period column of a periods-and-Sa file or of a spectra table).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace quelvar {

// The most periods a grid or a file gives, and the largest periods file read.
inline constexpr std::size_t maxPeriodCount = 100000;
inline constexpr std::uintmax_t maxPeriodsFileBytes = std::uintmax_t{8} << 20;

// The periods (s) gridPeriod(start, k, step), k = 0, 1, ... while they are <= end: the end is met
// exactly where it lies on the grid (0.01:1:0.01 ends at 1). Throws quelvar::Error for a start or
// step that is not above 0 and finite, an end below the start, or more than maxPeriodCount periods.
std::vector<double> periodGrid(double start, double end, double step);

// The periods of a periods file's text (`name` is how messages call it), in file order: on each
// line the first field (fields are separated by blanks, tabs, commas or semicolons) read strictly
// as a number (strictNumber), in s; the further fields (an Sa, other columns) are not read. Lines
// end at CR LF, CR or LF; a leading UTF-8 byte order mark is skipped; blank lines are passed over,
// and so is the first line when its first field is no number (a header such as "T(s) ..."). Throws
// quelvar::Error naming the line for a field that is no number or a period that is not above 0
// and finite, and for a text with NUL bytes, with no period, or with more than maxPeriodCount.
std::vector<double> periodsFromText(std::string_view text, std::string_view name);

// The same for a file, read whole; a file larger than maxPeriodsFileBytes, or one that cannot be
// read, is refused with the reason.
std::vector<double> readPeriodsFile(const std::filesystem::path& path);

}  // namespace quelvar
