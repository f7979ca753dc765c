#pragma once
// Acceleration record files: reading one into its table, finding its peak, and building the
// scaled series of an earthquake from its two tables.

#include "base/ProjectState.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quelvar {

// One record file as the record window's table shows it: row i (1 to lineCount) is line i.
// Column "Acceleration" is the line's text up to its first tab; column "Acceleration with Scale"
// is the whole line until the series is built, then the scaled value.
class RecordTable {
public:
    RecordTable() = default;
    // Splits `text` into lines (CR LF, CR or LF; a leading UTF-8 byte order mark is skipped) and
    // finds the peak: |value| of line 1, and the largest |value| of the lines c > dataFirstLine - 1,
    // each line read whole with the leading-number rule (so a tab inside a number is skipped).
    // Throws quelvar::Error for a text of 2 GiB or more.
    RecordTable(std::string text, double dataFirstLine);
    // A table of samples read already: line i of `text` (no byte order mark) is the text that the
    // leading-number rule reads as samples[i - 1], so it is not read again; the peak is the largest
    // |sample|, as the constructor above finds it with dataFirstLine 1. Throws quelvar::Error for a
    // text of 2 GiB or more, std::invalid_argument when the counts of lines and samples differ.
    RecordTable(std::string text, std::vector<double> samples);

    int lineCount() const { return static_cast<int>(starts_.size()); }
    bool empty() const { return starts_.empty(); }
    double peak() const { return peak_; }

    // Rows are 1 to lineCount; another row throws std::out_of_range.
    std::string_view lineText(int row) const;    // whole line
    std::string_view sampleText(int row) const;  // column "Acceleration": up to the first tab
    double sample(int row) const;                // leading number of sampleText (kept from reading)
    std::string_view scaledText(int row) const;  // column "Acceleration with Scale"

    // Sets the scaled text of a row; an empty text shows the whole line again. The texts are kept
    // back to back in one buffer, so views from scaledText last only until the next change.
    void setScaledText(int row, std::string_view text);
    // Column "Acceleration with Scale" shows the whole line again in every row.
    void clearScaledTexts();

private:
    std::string text_;
    std::vector<std::uint32_t> starts_, lengths_;
    std::vector<double> samples_;
    std::string scaled_;                        // texts set by setScaledText, back to back
    std::vector<std::size_t> scaledStarts_;     // per row, once any text is set
    std::vector<std::uint32_t> scaledLengths_;  // per row; 0: the row shows its whole line
    double peak_ = 0;
};

// Reads a record file into its table. Throws quelvar::Error with a clear message when the file
// cannot be read (with the reason), is empty, is not text (holds NUL bytes), is 2 GiB or more,
// or has a peak of 0 (nothing could be normalised by it) or beyond the double range.
RecordTable readRecordFile(const std::filesystem::path& path, double dataFirstLine);

// The text of a record file, read once (a file of 2 GiB or more is refused before it is read);
// throws quelvar::Error with the reason when it cannot be read.
std::string readRecordFileText(const std::filesystem::path& path);

// The table of a record file's text already read: the checks and messages of readRecordFile,
// with `path` the file's name as the messages show it.
RecordTable readRecordText(std::string text, const std::string& path, double dataFirstLine);

// Peaks of an earthquake's pair of records: PX, PY as read and the targets TX, TY that the
// components are to reach after normalisation (before the scaling factor).
struct RecordPeaks {
    double px = 0, py = 0, tx = 0, ty = 0;
};

// "Change Max Value To" = v: when v differs from the larger target (TX when |TX| >= |TY|), the
// pair is renormalised: that component's target becomes v and the other's keeps the ratio of the
// record peaks (TY = PY x v / PX or TX = PX x v / PY). A v equal only to the smaller target is a
// change too. Returns whether the pair changed; a pair whose divisor peak is 0 is left as it is.
// scaleA (s x v) is the caller's to set.
bool changePeak(RecordPeaks& peaks, double v);

// Lines first..last of a record (1-based), as "First Line" and "Last Line" name them.
struct LineRange {
    std::int32_t first = 0, last = 0;
    bool operator==(const LineRange&) const = default;
};

// The refusal of a line range that the series cannot be built over.
inline constexpr const char* lineRangeError = "Error In First line or Last line";

// The range that the values of "First Line" and "Last Line" name: each rounded half to even; none
// when either is not a number or lies beyond the 32-bit range.
std::optional<LineRange> lineRange(double first, double last);

// Whether the range lies in a record of `lines` lines: first >= 1 and last <= lines. A range with
// last < first names no line and lies in every record (buildSeries refuses it; a Fourier spectrum
// over it is 0).
bool withinRecord(const LineRange& range, int lines);

// The table of a record whose lines `lines` are replaced by processed samples (`samples`, one per
// line of the range, in the record's unit): each such line holds the sample's shortest decimal text
// and the sample read back from it; the other lines keep their text and count as 0, being no part
// of the processed record, so the peak is the processed record's. Throws quelvar::Error when the
// range does not lie within the record, the counts differ or a sample is not finite.
RecordTable withProcessedLines(const RecordTable& file, const LineRange& lines, const std::vector<double>& samples);

// Builds the four series of earthquake `quake` (accXq, accYq, auxXq, auxYq), reallocated with
// index range 0..last: element i (first..last) = sample i x (target x s / record peak), written
// into the table's scaled column as the shortest decimal text and read back from that text.
// Every other element is 0, and the rows outside first..last show their whole line again.
// Throws quelvar::Error lineRangeError when the range does not lie within both records
// (withinRecord) or last < first, and a clear message when a record peak is 0 or a scaled
// value is beyond the double range; nothing in the state or the tables changes then.
void buildSeries(ProjectState& state, int quake, RecordTable& x, RecordTable& y, const RecordPeaks& peaks, double s,
                 int first, int last);

}  // namespace quelvar
