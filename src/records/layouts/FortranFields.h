#pragma once
// What the Fortran-written layouts (USGS SMC, CESMD V2, COSMOS V2c) share: values in fixed fields,
// the format that names their width, and the counts their header lines begin with.

#include "records/layouts/LayoutScan.h"

#include <cmath>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace quelvar::layouts {

inline bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && startsWithNoCase(a, b);
}

// The values of a line written in fixed fields of `width` characters, as Fortran's "8F10.6" or
// "1E15.6" writes them: each field one number between blanks; blank fields may only end the
// line. A value of a field as wide as its column stands without a blank before it ("12.345678
// 123.456789" is written "12.345678123.456789"), so the fields are cut where they stand.
// Gives the fields' texts (views into `line`) and values, or none when a field holds anything else.
inline bool fixedFields(std::string_view line, std::size_t width, std::vector<std::string_view>& texts,
                        std::vector<double>& values) {
    texts.clear();
    values.clear();
    bool ended = false;
    for (std::size_t at = 0; at < line.size(); at += width) {
        const std::string_view field = trim(line.substr(at, width));
        if (field.empty()) {
            ended = true;
            continue;
        }
        const std::optional<double> value = numberValue(field);
        if (ended || !value) return false;
        texts.push_back(field);
        values.push_back(*value);
    }
    return true;
}

// "(8f10.6)", "(1E15.6)", "(8F10.5)": the width of each value (the values a line are as many
// as the line holds). None when the text holds no such format.
struct FortranFormat {
    std::size_t width = 0;
};
inline std::optional<FortranFormat> fortranFormat(std::string_view text) {
    for (std::size_t open = text.find('('); open != std::string_view::npos; open = text.find('(', open + 1)) {
        std::size_t i = open + 1;
        while (i < text.size() && (isBlank(text[i]) || isDigit(text[i]))) ++i;
        if (i >= text.size() || std::string_view("FEGDfegd").find(text[i]) == std::string_view::npos) continue;
        FortranFormat format;
        const std::size_t widthAt = ++i;
        while (i < text.size() && isDigit(text[i]) && i - widthAt < 3)
            format.width = format.width * 10 + static_cast<std::size_t>(text[i++] - '0');
        if (format.width == 0) continue;
        return format;
    }
    return std::nullopt;
}

// The number written just before `word` in `line` ("  200.000 samples/sec"), or none.
inline std::optional<double> numberBefore(std::string_view line, std::size_t wordAt) {
    std::string_view before = trim(line.substr(0, wordAt));
    std::size_t start = before.size();
    while (start > 0 && !isBlank(before[start - 1]) && before[start - 1] != '=' && before[start - 1] != ':' &&
           before[start - 1] != ',')
        --start;
    return numberValue(before.substr(start));
}

// The first whitespace-separated token of a line read as a count of 1 or more ("  7500 points
// of accel data ..."), or none.
inline std::optional<std::size_t> leadingCount(std::string_view line) {
    std::optional<double> count;
    forEachToken(line, false, [&](std::string_view token) {
        count = numberValue(token);
        return false;
    });
    if (!count || !(*count >= 1) || *count != std::floor(*count) || *count > 2e9) return std::nullopt;
    return static_cast<std::size_t>(*count);
}

// Values in fixed fields from line `from` on until `wanted` are read or a line starts as no
// value does (the next block's header, the channel's end line). Adds them to `sink`; gives the
// line after the last one read, and in `restLine` the line whose values go on after the last one
// wanted. A line of values with a field that is no number is refused by `refuse(line)`.
template <class Refuse>
std::size_t readFixedBlock(const Lines& lines, std::size_t from, std::size_t wanted, const FortranFormat& format,
                           SampleSink& sink, Refuse refuse, std::optional<std::size_t>& restLine) {
    std::vector<std::string_view> texts;
    std::vector<double> values;
    std::size_t i = from;
    for (; sink.size() < wanted && lines.has(i); ++i) {
        const std::string_view line = lines[i];
        if (isBlankLine(line)) continue;
        if (!fixedFields(line, format.width, texts, values)) {
            // Text inside the block: the block has ended early when the line starts as no number does.
            const std::string_view t = trim(line);
            if (!(isDigit(t[0]) || t[0] == '-' || t[0] == '+' || t[0] == '.') || leadingCount(line)) break;
            refuse(i);
        }
        const std::size_t take = std::min(values.size(), wanted - sink.size());
        for (std::size_t k = 0; k < take; ++k) sink.add(texts[k], values[k]);
        if (take < values.size()) restLine = i;
    }
    return i;
}

}  // namespace quelvar::layouts
