#include "records/RecordFile.h"

#include "base/Error.h"
#include "text/Numbers.h"
#include "text/TextFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace quelvar {
namespace {

// Offsets and lengths are 32-bit and rows are counted in an int, so the text stays below 2 GiB.
constexpr std::uintmax_t maxRecordBytes = std::numeric_limits<std::int32_t>::max();

std::string_view upToTab(std::string_view line) {
    const auto tab = line.find('\t');
    return tab == std::string_view::npos ? line : line.substr(0, tab);
}

std::string tooLargeMessage(std::uintmax_t bytes) {
    return "The record file holds " + std::to_string(bytes) + " bytes; at most " + std::to_string(maxRecordBytes) +
           " bytes can be read";
}

}  // namespace

RecordTable::RecordTable(std::string text, double dataFirstLine) : text_(std::move(text)) {
    if (text_.size() > maxRecordBytes) throw Error(tooLargeMessage(text_.size()));
    const std::string_view body = withoutByteOrderMark(text_);

    // One pass over the text: each line is found, its numbers read and the peak updated in turn.
    const std::size_t count = countLines(body);
    starts_.reserve(count);
    lengths_.reserve(count);
    samples_.reserve(count);
    LineCursor cursor(body);
    std::size_t i = 0;
    for (std::string_view line; cursor.next(line); ++i) {
        starts_.push_back(static_cast<std::uint32_t>(line.data() - text_.data()));
        lengths_.push_back(static_cast<std::uint32_t>(line.size()));

        // The peak reads the whole line; the sample only the text before the first tab.
        const double whole = leadingNumber(line);
        // A short inline scan: a memchr call per line costs more than the search itself.
        const bool hasTab = std::find(line.begin(), line.end(), '\t') != line.end();
        samples_.push_back(hasTab ? leadingNumber(upToTab(line)) : whole);

        const double lineNumber = static_cast<double>(i + 1);
        if (i == 0) {
            peak_ = std::fabs(whole);
        } else if (lineNumber > dataFirstLine - 1) {
            peak_ = std::max(peak_, std::fabs(whole));
        }
    }
}

RecordTable::RecordTable(std::string text, std::vector<double> samples)
    : text_(std::move(text)), samples_(std::move(samples)) {
    if (text_.size() > maxRecordBytes) throw Error(tooLargeMessage(text_.size()));
    starts_.reserve(samples_.size());
    lengths_.reserve(samples_.size());
    LineCursor cursor(text_);
    for (std::string_view line; cursor.next(line);) {
        starts_.push_back(static_cast<std::uint32_t>(line.data() - text_.data()));
        lengths_.push_back(static_cast<std::uint32_t>(line.size()));
    }
    if (starts_.size() != samples_.size()) throw std::invalid_argument("RecordTable: one sample per line is expected");
    for (double& sample : samples_) {
        if (sample == 0) sample = 0;  // the rule reads no -0
        peak_ = std::max(peak_, std::fabs(sample));
    }
}

std::string_view RecordTable::lineText(int row) const {
    const auto i = static_cast<std::size_t>(row - 1);
    return std::string_view(text_).substr(starts_.at(i), lengths_.at(i));
}

std::string_view RecordTable::sampleText(int row) const { return upToTab(lineText(row)); }

double RecordTable::sample(int row) const { return samples_.at(static_cast<std::size_t>(row - 1)); }

std::string_view RecordTable::scaledText(int row) const {
    const auto i = static_cast<std::size_t>(row - 1);
    if (scaledLengths_.empty() || scaledLengths_.at(i) == 0) return lineText(row);
    return std::string_view(scaled_).substr(scaledStarts_[i], scaledLengths_[i]);
}

void RecordTable::setScaledText(int row, std::string_view text) {
    const auto i = static_cast<std::size_t>(row - 1);
    if (i >= starts_.size()) throw std::out_of_range("RecordTable::setScaledText: row out of range");
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) throw Error("The scaled text is too long");
    if (scaledLengths_.empty()) {
        scaledStarts_.assign(starts_.size(), 0);
        scaledLengths_.assign(starts_.size(), 0);
    }
    if (!text.empty() && text.size() <= scaledLengths_[i]) {
        // A text no longer than the row's present one takes its place, so setting rows again and
        // again does not grow the buffer.
        std::copy(text.begin(), text.end(), scaled_.begin() + static_cast<std::ptrdiff_t>(scaledStarts_[i]));
    } else {
        scaledStarts_[i] = scaled_.size();
        scaled_.append(text);
    }
    scaledLengths_[i] = static_cast<std::uint32_t>(text.size());
}

void RecordTable::clearScaledTexts() {
    scaled_.clear();
    scaledStarts_.clear();
    scaledLengths_.clear();
}

RecordTable readRecordFile(const std::filesystem::path& path, double dataFirstLine) {
    return readRecordText(readRecordFileText(path), path.string(), dataFirstLine);
}

std::string readRecordFileText(const std::filesystem::path& path) {
    // A huge file is refused before it is read into memory.
    return readTextFile(path, maxRecordBytes, "record file");
}

RecordTable readRecordText(std::string text, const std::string& path, double dataFirstLine) {
    const std::string name = "\"" + path + "\"";
    if (text.empty()) throw Error("The record file " + name + " is empty");
    if (std::memchr(text.data(), '\0', text.size()) != nullptr) {
        throw Error("The record file " + name + " is not a text file (it holds NUL bytes)");
    }

    RecordTable table(std::move(text), dataFirstLine);
    if (table.peak() == 0) {
        throw Error("The record file " + name +
                    " has a peak acceleration of 0 (no line from the first data line on holds a number "
                    "other than 0); it cannot be normalised");
    }
    if (!std::isfinite(table.peak())) {
        throw Error("The record file " + name + " holds a number beyond the range of double values");
    }
    return table;
}

bool changePeak(RecordPeaks& peaks, double v) {
    if (std::fabs(peaks.tx) >= std::fabs(peaks.ty)) {
        if (v == peaks.tx || peaks.px == 0) return false;
        peaks.tx = v;
        peaks.ty = peaks.py * v / peaks.px;
    } else {
        if (v == peaks.ty || peaks.py == 0) return false;
        peaks.ty = v;
        peaks.tx = peaks.px * v / peaks.py;
    }
    return true;
}

std::optional<LineRange> lineRange(double first, double last) {
    try {
        return LineRange{toInt32(first), toInt32(last)};
    } catch (const Error&) {
        return std::nullopt;
    }
}

bool withinRecord(const LineRange& range, int lines) { return range.first >= 1 && range.last <= lines; }

RecordTable withProcessedLines(const RecordTable& file, const LineRange& lines, const std::vector<double>& samples) {
    if (lines.last < lines.first || !withinRecord(lines, file.lineCount()) ||
        samples.size() != std::size_t(lines.last - lines.first + 1))
        throw Error("The processed record does not fit lines " + shortestText(lines.first) + " to " +
                    shortestText(lines.last) + " of its file of " + shortestText(file.lineCount()) + " lines.");
    std::string text;
    std::vector<double> values(std::size_t(file.lineCount()), 0.0);
    for (int row = 1; row <= file.lineCount(); ++row) {
        if (row >= lines.first && row <= lines.last) {
            const double value = samples[std::size_t(row - lines.first)];
            if (!std::isfinite(value)) throw Error("The processed record holds a value that is not a number.");
            const std::string written = shortestText(value);
            values[std::size_t(row - 1)] = leadingNumber(written);
            text += written;
        } else {
            text += file.lineText(row);
        }
        text += '\n';
    }
    return RecordTable(std::move(text), std::move(values));
}

void buildSeries(ProjectState& state, int quake, RecordTable& x, RecordTable& y, const RecordPeaks& peaks, double s,
                 int first, int last) {
    // Looked up first: an earthquake number outside 1 to 3 throws before anything changes.
    std::vector<double>& accX = state.acc(quake, Component::X);
    std::vector<double>& accY = state.acc(quake, Component::Y);
    std::vector<double>& auxX = state.aux(quake, Component::X);
    std::vector<double>& auxY = state.aux(quake, Component::Y);

    if (!withinRecord({first, last}, std::min(x.lineCount(), y.lineCount())) || last < first) {
        throw Error(lineRangeError);
    }
    if (peaks.px == 0) throw Error("The X record has a peak acceleration of 0 and cannot be scaled");
    if (peaks.py == 0) throw Error("The Y record has a peak acceleration of 0 and cannot be scaled");

    const double factorX = peaks.tx * s / peaks.px;
    const double factorY = peaks.ty * s / peaks.py;
    // A scaled value beyond the double range would have no number text, and one just below the
    // largest double can have a text that reads back beyond it; refuse both before any change.
    const auto usable = [](double value) {
        return std::isfinite(value) && (std::fabs(value) < 1e308 || std::isfinite(shortestTextValue(value)));
    };
    for (int i = first; i <= last; ++i) {
        const char* component = !usable(x.sample(i) * factorX) ? "X" : !usable(y.sample(i) * factorY) ? "Y" : nullptr;
        if (component) {
            throw Error(std::string("The scaled value of line ") + std::to_string(i) + " of the " + component +
                        " record is beyond the range of double values");
        }
    }

    // The new series are built aside and swapped in, so a failed allocation leaves the old ones.
    const auto size = static_cast<std::size_t>(last) + 1;
    std::vector<double> newAccX(size, 0.0), newAccY(size, 0.0), newAuxX(size, 0.0), newAuxY(size, 0.0);
    x.clearScaledTexts();
    y.clearScaledTexts();

    // Each element is the value of the text shown in the table, so the series and the table agree.
    // The text is the canonical decimal of shortestText, which from_chars reads exactly as the
    // leading-number rule does, without its blank skipping and whatever the C locale.
    auto scaleRow = [](RecordTable& table, int row, double factor) {
        char buffer[shortestTextCapacity];
        const std::string_view text(buffer, shortestText(table.sample(row) * factor, buffer));
        double value = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        if (result.ec != std::errc() || result.ptr != text.data() + text.size()) value = leadingNumber(text);
        table.setScaledText(row, text);
        return value;
    };
    for (int i = first; i <= last; ++i) {
        newAccX[i] = newAuxX[i] = scaleRow(x, i, factorX);
        newAccY[i] = newAuxY[i] = scaleRow(y, i, factorY);
    }

    accX.swap(newAccX);
    accY.swap(newAccY);
    auxX.swap(newAuxX);
    auxY.swap(newAuxY);
}

}  // namespace quelvar
