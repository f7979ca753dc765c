#pragma once
// Pairs of horizontal components among record files added together ("Add Files..."): by the
// component each file's name gives (`..H1`/`..H2`, `_000`/`_090` and other azimuths 90 degrees
// apart, `E`/`N`, `EW`/`NS`, `L`/`T`, `X`/`Y`, the channel codes HNE/HNN, HN1/HN2, HLE/HLN,
// BHE/BHN, ...), within a file that holds several components by the components its header
// names, and for files whose names say nothing by the same station and event in their headers.
// What cannot be paired is listed with the reason, never guessed: a file that could pair with
// two others is paired with neither. Vertical components (UP, UD, DWN, HNZ, `_V`, `_Z`) are never
// paired; they are listed as vertical.

#include "records/RecordFormats.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quelvar {

// One file as read: the components it holds (recordComponents), or why it cannot be read.
struct PairingFile {
    std::filesystem::path path;
    std::vector<RecordInfo> components;  // empty when the file cannot be read
    std::string error;                   // why it cannot be read; "" when it was read
};

// One component of a pair: its file and, in a file of several, its 1-based number (0 for a file
// of one, as SeriesChoice and the project file count them).
struct PairedComponent {
    std::filesystem::path file;
    int component = 0;
    RecordInfo info;
    bool operator==(const PairedComponent& other) const { return file == other.file && component == other.component; }
};

enum class PairedBy {
    Names,    // the two files' names differ in the component only
    Headers,  // the same station and event in both headers
    OneFile,  // the two horizontal components of a file of several
};

struct RecordFilePair {
    std::string name;  // the common stem of the files' names ("RSN1_HELENA.A_A-HMC"); unique in the list
    PairedComponent x, y;  // x the first of the designations (H1, E, L, X, the azimuth 90 degrees before y)
    PairedBy by = PairedBy::Names;
};

enum class UnpairedReason {
    Unreadable,  // the file cannot be read
    Repeated,    // the same file was given before
    Vertical,    // a vertical component
    Ambiguous,   // it pairs with more than one file (or component); paired with none
    NoPartner,   // nothing pairs with it
    Mismatch,    // its name pairs it, but the headers or the samples do not agree
};

struct UnpairedRecord {
    std::filesystem::path file;
    int component = 0;   // as in PairedComponent
    UnpairedReason reason = UnpairedReason::NoPartner;
    std::string message;  // why, in words: "a vertical component (HNZ)", "pairs by name with \"a\" and \"b\""
};

struct RecordPairing {
    std::vector<RecordFilePair> pairs;     // in the order of their first file
    std::vector<UnpairedRecord> unpaired;  // in the order of the files given
};

// What a designation says of a component: a file name's part ("H1", "090", "HNE", "UP") or a
// header's component ("E-W", "360 Deg", "Up", "L1").
struct ComponentDesignation {
    enum class Kind { None, Horizontal, Vertical } kind = Kind::None;
    std::string family;  // designations of one family pair: "H", "EN", "EN2", "LT", "XY", "HN:EN", "HN:12", "azimuth"
    int order = 0;       // 1 for the first of a pair (H1, E, L, X), 2 for the second; 0 for an azimuth
    int azimuth = -1;    // degrees, 0 to 359, for the "azimuth" family
};

// The designation of a header's component text, as the record's layout writes it (K-NET "E-W",
// KiK-net "1" to "6", CSMIP "360 Deg", BHRC "L1", ESM "HNE", PEER "090"); Kind::None where the
// text names no component this rule knows.
ComponentDesignation headerDesignation(std::string_view component, RecordLayout layout);

// Whether two horizontal designations are the two components of a pair: the two of one family, or
// two azimuths 90 degrees apart.
bool designationsPair(const ComponentDesignation& a, const ComponentDesignation& b);

// The pairs among `files`, in the order given. Pure: it reads nothing.
RecordPairing pairRecordFiles(const std::vector<PairingFile>& files);

// Reads each file's components (recordComponents; a file that cannot be read is listed with the
// reason and the rest go on) and pairs them.
RecordPairing pairRecordFiles(const std::vector<std::filesystem::path>& paths);

// One line on an unpaired record: "\"RSN1_X-UP.AT2\": a vertical component (UP)", with
// " (component 3)" after the name in a file of several.
std::string describeUnpaired(const UnpairedRecord& record);

}  // namespace quelvar
