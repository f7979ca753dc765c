#pragma once
// The period-and-Sa spectrum file: one period (s) and one spectral acceleration (g) per line,
// separated by a blank or a tab. The spectral acceleration calculator of the coefficient method
// and the demand spectrum of the capacity spectrum method read it.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace quelvar {

// A spectrum as read: element k of designT is the period of element k of designSa. After a file of
// m lines both hold the elements 0 to m + 1: 1 to m are the lines, 0 and m + 1 are 0.
struct PeriodSaSpectrum {
    std::vector<double> designT;
    std::vector<double> designSa;
};

// The largest file read (refused before it is read) and the most lines taken from it.
inline constexpr std::uintmax_t maxPeriodSaFileBytes = std::uintmax_t{8} << 20;
inline constexpr std::size_t maxPeriodSaLines = 100000;

// The spectrum of the text of a file (`name` is how messages call it). Lines end at CR LF, CR or
// LF; a leading UTF-8 byte order mark is skipped. On each line, afresh, every blank or tab ends a
// field, and the fields so ended go in turn to designT[k] (first, third, ...) and designSa[k]
// (second, fourth, ...); what follows the last blank or tab goes to designSa[k]. Each field is
// read by the leading-number rule. So "0.1 0.5" and "0.1  0.5" give the pair (0.1, 0.5), while a
// leading blank or three blanks in a row leave the period 0 and a trailing blank the Sa 0.
// Throws quelvar::Error for a text with NUL bytes (not a text file), with more than
// maxPeriodSaLines lines, or in which no field holds a number.
PeriodSaSpectrum periodSaFromText(std::string_view text, std::string_view name);

// The same for a file, read whole; a file larger than maxPeriodSaFileBytes, or one that cannot be
// read, is refused with the reason.
PeriodSaSpectrum readPeriodSaFile(const std::filesystem::path& path);

}  // namespace quelvar
