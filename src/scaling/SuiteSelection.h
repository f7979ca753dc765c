#pragma once
// Choosing a suite from a folder of downloaded records: every pair the folder's files make (as
// "Add Files..." pairs them), each pair's spectrum at the suite's measure, its best factor to the
// target (the ASCE 7 fit, exp(mean over the range of ln(target / S))) and its misfit (the RMS of
// ln(factor S / target) over the range), filters on time step, D5-95, PGA, the factor and the pairs
// of one event, and the N best that pass marked. The engine behind "Select from Folder..." and
// `quelvar select`. Spectra are kept in a cache in the user's cache folder, so that a second
// selection on the same folder with another target computes none again.

#include "base/ProgressSink.h"
#include "base/WorkerPool.h"
#include "records/RecordPairing.h"
#include "scaling/RecordSuite.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quelvar {

struct SelectionFilters {
    std::optional<double> maxTimeStep;                 // s: a pair of a coarser time step fails
    std::optional<double> durationMin, durationMax;    // s: the mean of the components' D5-95
    std::optional<double> pgaMin, pgaMax;              // g: the larger component's PGA
    std::size_t perEvent = 3;                          // pairs of one event marked at most (0: no limit)
    double factorMin = 0.25, factorMax = 4;            // the best factor must lie within these
    std::size_t count = 11;                            // the N best marked
};

// Throws quelvar::Error, with the reason, for bounds that are not numbers above 0 or whose
// minimum exceeds the maximum, and a count of 0.
void checkSelectionFilters(const SelectionFilters& filters);

// One pair of the folder, its measures and its fit.
struct SelectionCandidate {
    std::string name;                 // the pairing's name (the common stem of the files)
    PairedComponent x, y;             // files and components as pairRecordFiles gives them
    std::string event, station;       // from the headers; "" where they do not say
    double dt = 0;                    // s
    std::size_t points = 0;
    double pgaX = 0, pgaY = 0;        // g
    double d595X = 0, d595Y = 0;      // s
    double ariasX = 0, ariasY = 0;    // m/s
    // spectra[c][k] in g at the selection's periods: one spectrum (the measure), or x and y under
    // "each component"; unscaled.
    std::vector<std::vector<double>> spectra;
    double factor = 1;   // the best factor, not held within the bounds (the filter judges it)
    double misfit = 0;   // RMS of ln(factor S / target) over the range's periods (and components)
    bool passes = true;  // passes every filter
    std::string rejectedBy;  // the first filter it fails: "time step 0.02 s above 0.01 s", ...
    bool marked = false;     // among the N best that pass, within the per-event limit
    double pga() const;      // the larger of pgaX, pgaY
    double d595() const;     // the mean of d595X, d595Y
};

// A file or pair that takes no part, with the reason.
struct SelectionProblem {
    std::filesystem::path file;
    std::string message;  // "\"a.AT2\": a vertical component (UP)", "\"b.AT2\": cannot be read: ..."
};

struct SuiteSelection {
    std::vector<double> periods;  // s, suitePeriods(settings)
    std::size_t firstInRange = 0, lastInRange = 0;  // indices of the range's ends in periods
    std::vector<double> target;   // g at each period (0 where the target has none)
    std::vector<SelectionCandidate> candidates;  // by misfit, smallest first; ties by name
    std::vector<SelectionProblem> problems;      // files not read or not paired, pairs not loaded
    std::size_t filesRead = 0;
    std::size_t spectraComputed = 0, spectraFromCache = 0;  // pairs
};

// Where the cache lives: $XDG_CACHE_HOME/quelvar, else $HOME/.cache/quelvar; none without either.
std::optional<std::filesystem::path> selectionCacheFolder();

// The record files of `folder` and its subfolders, in name order (a path's text), hidden files and
// folders (a name starting with '.') left out. Throws quelvar::Error when the folder cannot be read.
std::vector<std::filesystem::path> folderRecordFiles(const std::filesystem::path& folder);

// The selection over the files of `folder`: each file read (recordComponents) and paired
// (pairRecordFiles); each pair loaded, measured and its spectra computed (or taken from the cache
// at `cacheFolder`, when given, where the files' size, time of change and checksum and the
// settings' measure, damping, periods and refinement are the same), then fitted, filtered, ranked
// and the best marked. Throws quelvar::Error for settings checkSuiteSettings refuses or filters
// checkSelectionFilters refuses (before anything is read), and for a folder that cannot be read.
// Progress: begin(files), advance() per file read, end; then begin(pairs), advance() per pair's
// spectra done (computed or from the cache), end. A sink that throws (Cancel) stops the run: the
// exception reaches the caller, nothing is returned and the cache is not written. The numbers are
// the same on any number of workers.
SuiteSelection selectFromFolder(const std::filesystem::path& folder, const SuiteSettings& settings,
                                const SelectionFilters& filters, ProgressSink& progress, WorkerPool& pool,
                                const std::optional<std::filesystem::path>& cacheFolder = selectionCacheFolder());

// Fits, filters, ranks and marks the candidates anew for other settings' target, range or filters
// (the spectra as they are; the measure, damping and periods must be those they were computed
// at). Throws quelvar::Error as selectFromFolder.
void rankCandidates(SuiteSelection& selection, const SuiteSettings& settings, const SelectionFilters& filters);

// The marked candidates as suite pairs (not loaded), in rank order: name, files, components.
std::vector<SuitePair> markedPairs(const SuiteSelection& selection);

// The candidate table: a header "rank\tpair\tfile x\tfile y\tevent\tstation\tdt(s)\tpoints\t
// PGA(g)\tD5-95(s)\tIa(m/s)\tfactor\tmisfit\tpasses\tmarked\treason", one row per candidate in rank
// order (PGA and Ia of the larger component, D5-95 the mean of the two; "yes"/"no"; a file of
// several with its component in brackets), then an empty line and one line per problem. Numbers by roundTripText; a tab,
// CR or LF in a text written as a blank; lines end with CR LF.
std::string selectionTable(const SuiteSelection& selection);

// The cache file's contents: the spectra of pairs keyed by their files and the settings.
struct CachedPair {
    std::string key;  // files (path, size, time of change, checksum, component) and settings
    std::string event, station;
    double dt = 0;
    std::uint64_t points = 0;
    double pgaX = 0, pgaY = 0, d595X = 0, d595Y = 0, ariasX = 0, ariasY = 0;
    std::vector<std::vector<double>> spectra;
};
// The bytes of a cache file holding `pairs`, and the pairs read back from such bytes. A damaged or
// foreign text gives none (never an exception; lengths are checked before anything is allocated).
std::string cacheBytes(const std::vector<CachedPair>& pairs);
std::optional<std::vector<CachedPair>> readCacheBytes(std::string_view bytes);

}  // namespace quelvar
