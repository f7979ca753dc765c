#pragma once
// The project file (.quelvar): a record scaling run as the windows take it, saved so that it can be
// reopened in the windows or run again without them.
//
// The file is a JSON object:
//
//   {
//     "format": "quelvar-project", "version": 1,
//     "dataFirstLine": 1,
//     "earthquakes": [
//       { "x": { "path": "records/quake1-x.txt", "size": 52011, "fnv1a64": "8c3b5a1f0e2d4c6b" },
//         "y": { "path": "/data/bhrc/1234.V2", "size": 88140, "fnv1a64": "0d4e6a2b91c7f305", "component": 2 },
//         "firstLine": 1, "lastLine": 4000, "timeStep": 0.01, "scalingFactor": 1, "maxValue": 0.35 }
//     ],
//     "design": { "soil": "II", "hazard": "High", "A": 0.3, "tStart": 0.01, "tEnd": 4, "step": 0.01,
//                 "file": null },
//     "response": { "damping": 0.05, "quantity": "pseudo-acceleration" },
//     "comparison": { "rule": "SRSS", "saScale": 1.17, "tStart": 0.01, "tEnd": 4 },
//     "scaleFactor": 1.42
//   }
//
// Box values are kept as the texts the boxes show. In the file a value is a JSON number where the
// text is the shortest decimal text of its own value ("0.05", "4", "1E-05"), and a JSON string
// otherwise ("0.050", "4 s"); a JSON number read back gives its shortest decimal text, so a
// value written and read again fills its box with the same text. Each text is checked with the
// rule its box is read with (the leading-number rule; "damping" reads its leading number).
//
// A record path is relative to the project file's folder (with "/" between its parts) where the
// file lies below that folder, and absolute otherwise. "size" is the file's size in bytes and
// "fnv1a64" the 64-bit FNV-1a hash of its bytes, as 16 lowercase hexadecimal digits; together
// they tell whether the file changed since the project was saved. "component" is the 1-based
// component of a file that holds several (a BHRC or ESM file); it is left out for a file of one.
//
// Version 2 also adds the processing steps of a record (baseline, taper, filter), kept in its record's
// object; opening the project applies them again to the record read from the file:
//
//         "x": { "path": "...", "size": 52011, "fnv1a64": "...",
//                "processing": { "baseline": "1", "taper": 0.05, "lowCut": 0.1, "highCut": 25,
//                                "order": 4, "causal": false } },
//
// "baseline" is "none", "mean", "1" to "3" (a polynomial fitted to the acceleration) or
// "velocity-1" to "velocity-3"; "taper" the share of the length in the two cosine ends (0 to 1);
// "lowCut" and "highCut" the corners in Hz, each left out for none; "order" 1 to 8. A project
// without processing (and without a suite) is written as version 1, as before.
//
// A box value or section left out takes the text its window starts with (Sa Scale 1.3 for the
// stronger component, T end of the comparison the design grid's end, A the hazard level's).
// "design.tStart" may be left out: "Standard" shows the step as T start, so it equals "step".
// Fields this version does not know, at any level, are kept and written again. Messages name a
// field by its place, earthquakes counted from 1 as the windows count them ("earthquakes[2].y.path"
// is the Y record of the second earthquake).
//
// Version 2 adds the record suite ("Record Suite..."), a section of its own; a project without
// one is written as version 1, as it was before, and a version 1 file is read as before (a "suite"
// field in it is a field that version does not know). With a suite, "earthquakes" may be left out:
//
//   "suite": {
//     "pairs": [
//       { "name": "RSN1_HELENA", "used": true,
//         "x": { "path": "records/RSN1_H1.AT2", "size": 90311, "fnv1a64": "...", "component": 2,
//                "timeStep": 0.01, "firstLine": 1, "unit": "gal" },
//         "y": { ... } }
//     ],
//     "target": { "kind": "asce7", "outside": "refuse",
//                 "standard": { "soil": "II", "hazard": "High", "A": 0.3 },
//                 "asce7": { "SDS": 1, "SD1": 0.6, "TL": 8, "MCER": false },
//                 "ec8": { "type": 1, "ground": "B", "agR": 0.25, "importance": 1, "damping": 5 },
//                 "file": { "path": "spectra/site.txt", "size": 812, "fnv1a64": "..." } },
//     "rule": "asce7-16", "measure": "rotd100", "limit": 0.9, "periodLow": 0.2, "periodHigh": 2,
//     "fitLow": 0.25, "fitHigh": 4, "neverBelowOne": false, "suiteFactor": null,
//     "damping": 0.05, "periods": "nga", "refine": "linear", "structurePeriod": 1
//   }
//
// A record's "timeStep", "firstLine" and "unit" are what the user gave for a one-value-per-line
// file (SeriesChoice), each left out where not given; "component" is as for the earthquakes.
// "limit" is the ratio of the limit line to the target (the Sa Scale under the 2800 rule).
// "periods" is "nga" for the NGA-West2 periods, else an array of periods in s. "file" is the
// period-and-Sa file of a "file" target (null when there is none); its points are read when the
// suite runs. The values are JSON numbers (a text holding just a number is read too); measure,
// limit, range and "never below 1" left out take the rule's defaults for the structure's period,
// any other value left out the default of SuiteSettings.

#include "processing/RecordProcessing.h"
#include "records/RecordSeries.h"
#include "scaling/RecordSuite.h"
#include "spectra/DesignSpectrum.h"
#include "spectra/ResponseSpectrum.h"
#include "spectra/SpectrumScaling.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quelvar {

// The version this program writes for a project with a record suite or processing steps, the
// latest it reads; a file of a later version is refused. A project without either is written as
// version 1.
inline constexpr int projectVersion = 2;
inline constexpr int projectVersionWithoutSuite = 1;
// The "format" field of every project file.
inline constexpr std::string_view projectFormat = "quelvar-project";
// The file name extension of project files, with its dot.
inline constexpr std::string_view projectExtension = ".quelvar";

// A file the project depends on (a record file, the design spectrum file).
struct ProjectFileRef {
    std::string path;                // as the project writes it: relative to the project's folder, or absolute
    std::filesystem::path resolved;  // the file itself: `path` taken from the project's folder
    std::uintmax_t size = 0;         // bytes, when the project was saved
    std::uint64_t checksum = 0;      // fnv1a64 of its bytes, when the project was saved
    int component = 0;               // 1-based component of a file of several; 0 for a file of one
    bool operator==(const ProjectFileRef&) const = default;
};

// One earthquake: its two records and the boxes of the record window ("Input file parameters").
struct ProjectEarthquake {
    ProjectFileRef x, y;
    std::string firstLine;      // "First Line"
    std::string lastLine;       // "Last Line"
    std::string timeStep;       // "Time Step dt", s
    std::string scalingFactor;  // "Scaling Factor"
    std::string maxValue;       // "Change Max Value To", g; "" keeps the larger peak of the pair as read
    // The processing steps applied to the X and Y records over firstLine..lastLine with timeStep
    // (version 2); none: the record as read.
    std::optional<ProcessingSteps> processingX, processingY;
    bool operator==(const ProjectEarthquake&) const = default;
};

// The boxes of the design spectrum window ("Standard").
struct ProjectDesign {
    Soil soil = Soil::I;
    Hazard hazard = Hazard::Low;
    std::string a = "0.2";        // "Scale (A)"
    std::string tStart = "0.01";  // the grid's first period: "Standard" shows the step here, so the same value
    std::string tEnd = "4", step = "0.01";
    std::optional<ProjectFileRef> file;  // "From File": the spectrum file, one Sa per line
    bool operator==(const ProjectDesign&) const = default;
};

// The boxes of the response spectrum window.
struct ProjectResponse {
    std::string damping = "0.05";
    SpectrumQuantity quantity = SpectrumQuantity::PseudoAcceleration;
    bool operator==(const ProjectResponse&) const = default;
};

// The boxes of the comparison window.
struct ProjectComparison {
    CombinationRule rule = CombinationRule::Srss;
    std::string saScale = "1.17";  // "Sa Scale"
    std::string tStart = "0.01";   // range of the scale factor search, s
    std::string tEnd = "4";
    bool operator==(const ProjectComparison&) const = default;
};

// One pair of the record suite: its two files, what the user said about each (choiceX.component
// and choiceY.component are those of the references), whether it takes part.
struct ProjectSuitePair {
    std::string name;
    ProjectFileRef x, y;
    SeriesChoice choiceX, choiceY;
    bool used = true;
    bool operator==(const ProjectSuitePair& other) const;
};

// The record suite's section: its pairs and its settings. The points of a file target are not
// held: settings.target.file keeps its `outside` only, and targetFile names the file.
struct ProjectSuite {
    std::vector<ProjectSuitePair> pairs;
    SuiteSettings settings;
    std::optional<ProjectFileRef> targetFile;  // the period-and-Sa file; required for a "file" target
    bool operator==(const ProjectSuite& other) const;
};

struct ProjectFile {
    std::string dataFirstLine = "1";             // the answer to "Data's First Line ?"
    std::vector<ProjectEarthquake> earthquakes;  // 1 to 3; none in a project of a suite alone
    ProjectDesign design;
    ProjectResponse response;
    ProjectComparison comparison;
    std::optional<double> scaleFactor;  // the factor applied, once computed
    std::optional<ProjectSuite> suite;  // the record suite; a project with one is written as version 2
    // Where relative paths start: the folder of the project file.
    std::filesystem::path folder;
    // The JSON text the project was read from ("" for a new one); projectText keeps the fields of it
    // that this version does not know.
    std::string sourceText;
    // Equal in every field but sourceText.
    bool operator==(const ProjectFile& other) const;
};

// The project in a file. Throws quelvar::Error, naming the field ("earthquakes[2].y.path"), for a
// file that cannot be read, is not JSON, is of a later version or holds a value out of range, and
// naming the file for a record or spectrum file that is missing, moved or changed (every such file
// in one message).
ProjectFile readProjectFile(const std::filesystem::path& path);

// The project in a JSON text, its relative paths taken from `projectFolder`. The same checks as
// readProjectFile, without looking at the files it names.
ProjectFile readProjectText(std::string_view text, const std::filesystem::path& projectFolder);

// The JSON text of a project: its fields over those of its sourceText, paths as they stand in it,
// two-space indentation, CR LF line ends.
std::string projectText(const ProjectFile& project);

// Writes projectText to `path` through writeTextFile (a failed write leaves an existing file as it
// was). Paths are written relative to the folder of `path` where the file lies below it. Throws
// quelvar::Error with the reason.
void writeProjectFile(const std::filesystem::path& path, const ProjectFile& project);

// The file reference for `file` as it stands now (size, checksum, path relative to `projectFolder`
// where it lies below it). Throws quelvar::Error when it cannot be read.
ProjectFileRef makeFileRef(const std::filesystem::path& file, const std::filesystem::path& projectFolder,
                           int component = 0);

// A file the project names that is not as it was saved.
struct ChangedFile {
    std::string field;            // "earthquakes[1].x", "design.file", "suite.pairs[2].y", "suite.target.file"
    std::filesystem::path file;   // the resolved path
    std::string reason;           // "is missing", "has changed (size ...)", "is a folder, not a record file"
    bool folder = false;          // the path names a folder
    std::string message() const;  // "earthquakes[1].x: the record file \"...\" is missing"
};

// The record files (and the spectrum file) of the project that are missing or whose size or
// checksum differ from what the project holds, in the project's order; empty when all are as saved.
std::vector<ChangedFile> checkRecordFiles(const ProjectFile& project);

// The project file's name without ".quelvar" (in any letter case), or its whole name: what the
// commands name their exports after.
std::string projectBaseName(const std::filesystem::path& project);

// The 64-bit FNV-1a hash of `bytes` (offset basis 14695981039346656037, prime 1099511628211).
std::uint64_t fnv1a64(std::string_view bytes);

}  // namespace quelvar
