#pragma once
// Record files as the strong-motion databases publish them: PEER NGA (.AT2), K-NET and KiK-net
// ASCII, ESM ASCII, BHRC V1/V2, USGS SMC, the CESMD's Volume 2 files (CSMIP .v2, COSMOS .V2c)
// and plain columns. A file is recognised by its content; its samples
// become the one-value-per-line record that the record window works on, and its header gives the
// time step. A file in none of these layouts is read one value per line, as readRecordFile reads it.
// The layouts are rows of the table in RecordLayouts.h, each read by its file in layouts/.

#include "records/RecordFile.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quelvar {

enum class RecordLayout {
    OneValuePerLine,  // none of the layouts below: readRecordFile reads it
    PeerNga,
    Knet,
    Kiknet,
    Esm,
    Bhrc,
    UsgsSmc,      // USGS SMC, one channel
    CsmipV2,      // CESMD Volume 2 (CSMIP), one or more channels
    CosmosV2c,    // COSMOS V2c, as the CESMD writes its single channels
    Columns,      // several values per line, in file order
    TimeColumns,  // two columns: time and acceleration
};

// The layout's name as the record window shows it ("PEER NGA", "K-NET", ...).
std::string layoutName(RecordLayout layout);

// What a file says about one record (one component).
struct RecordInfo {
    RecordLayout layout = RecordLayout::OneValuePerLine;
    int points = 0;       // samples; lines for OneValuePerLine
    double dt = 0;        // time step in s; 0 when the file gives none
    std::string unit;     // as written ("G", "gal", "CM/S/S"); "" when the file names none
    std::string station;  // where the header gives them, else ""
    std::string component;
    std::string event;
    std::string source;      // the file's name, for messages that name two records
    int componentIndex = 0;  // 1-based, among the components of the file
    int componentCount = 1;
    std::vector<std::string> notes;  // "mean removed", values after the announced points, ...
};

// One component of a recognised file.
struct LayoutRecord {
    RecordInfo info;
    std::vector<double> samples;  // in file order, in the unit as written
    // One sample per line (LF ends): the value's text as the file writes it; empty where the values
    // are computed (K-NET counts), which layoutTable writes as the shortest texts that read back as them.
    std::string sampleText;
};

// The canonical name of an acceleration unit ("g", "g/10", "gal", "cm/s^2", "m/s^2", "mm/s^2"),
// whatever its letter case, blanks and spelling ("CM/SEC/SEC", "cm/s**2", "m/s2"); none when the
// text names no acceleration unit this reader knows.
std::optional<std::string> knownUnit(std::string_view written);

// Recognises the layout of a record file's text and reads every component it holds. Returns no
// component for a text in none of the layouts (read it one value per line). Throws
// quelvar::Error with a message naming the line for a recognised file that cannot be used: fewer
// points than its header promises, a time step of 0 or none, a unit that is not known, text where
// a number is expected, a time column that is not uniform to 1e-6 relative.
std::vector<LayoutRecord> readRecordLayouts(std::string_view text);

// The same for a file: an empty file or one that is not text gives no component (readRecordFile
// says why it cannot be read); the components' source is the file's name.
std::vector<LayoutRecord> readRecordLayoutFile(const std::filesystem::path& path);

// The same for the text of the file at `path` already read (readRecordFileText), so that a file in
// no layout is then read one value per line from the same text (readRecordText).
std::vector<LayoutRecord> readRecordLayoutText(std::string_view text, const std::filesystem::path& path);

// A record file read once, as "Open/Add Record" reads it: the components of its layout, or, for a
// file in none of them, its one-value-per-line table (`lines`, described by `linesInfo`: the lines
// as points and the file's name). Throws quelvar::Error as readRecordFile and readRecordLayouts do.
struct RecordFileRead {
    std::vector<LayoutRecord> components;
    std::optional<RecordTable> lines;
    RecordInfo linesInfo;
};
RecordFileRead readRecordOrLayouts(const std::filesystem::path& path, double dataFirstLine);

// The one-value-per-line table of a component: one row per sample, all of them in its peak.
// Throws quelvar::Error when every sample is 0 (nothing could be normalised by the peak).
RecordTable layoutTable(LayoutRecord record);

// One line on what was read: "PEER NGA, 7999 points, dt 0.005 s, unit g", with the component of
// a file of several and the notes; "one value per line, 3500 lines" for OneValuePerLine.
std::string describeRecord(const RecordInfo& info);

// Two components of one earthquake: throws quelvar::Error naming both when both come from
// recognised layouts and their time steps (to 1e-6 relative) or numbers of points differ.
void checkComponentsMatch(const RecordInfo& x, const RecordInfo& y);

}  // namespace quelvar
