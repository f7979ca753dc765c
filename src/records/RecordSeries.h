#pragma once
// One component of a record file as an acceleration series in g with its time step, for the
// computations that take a record as downloaded (the pair spectra, the command line): any layout
// readRecordOrLayouts recognises, or one value per line with the time step, first line and unit
// the user gives.

#include "records/RecordFormats.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quelvar {

// What the user says about a file: needed for one value per line (dt; first line, unit), and the
// component of a file of several (1-based; 0 = not chosen).
struct SeriesChoice {
    std::optional<double> dt;          // s; a layout's own time step wins where the file gives one
    int firstLine = 1;                 // of a one-value-per-line file
    std::optional<std::string> unit;   // as knownUnit reads it; a layout's own unit wins
    int component = 0;
};

struct SeriesRecord {
    std::vector<double> acceleration;  // g
    double dt = 0;                     // s
    RecordInfo info;                   // as read (layout, points, unit as written, station, ...)
    std::string unit;                  // canonical unit the samples were converted from
};

// g per one of the canonical unit (knownUnit): "g" 1, "g/10" 0.1, "gal" and "cm/s^2" 1/980.665,
// "m/s^2" 1/9.80665, "mm/s^2" 1/9806.65.
double gPerUnit(const std::string& canonicalUnit);

// The components a file holds (one for a one-value-per-line file), as "Open/Add Record" reads it.
// Throws quelvar::Error as readRecordOrLayouts does.
std::vector<RecordInfo> recordComponents(const std::filesystem::path& path);

// The chosen component of the file in g. Throws quelvar::Error, naming the file (and the line
// where the reader names one), for a file that cannot be read, a one-value-per-line file without
// a time step, a unit that is not known, a component that is not chosen among several (the
// message lists them, one per line) or is not in the file.
SeriesRecord loadRecordSeries(const std::filesystem::path& path, const SeriesChoice& choice);

}  // namespace quelvar
