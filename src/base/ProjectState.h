#pragma once
// The shared record through which the windows of the record scaling workflow hand data on.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quelvar {

// The two horizontal components of an earthquake.
enum class Component { X, Y };

// Earthquakes are numbered 1 to 3; per-earthquake arrays have four elements and index 0 is unused.
inline constexpr int maxQuakes = 3;
template <class T>
using PerQuake = std::array<T, maxQuakes + 1>;

struct ProjectState {
    std::string startDir;            // working directory at start-up; made current before file access
    std::string recordPath;          // file most recently chosen in an open or save dialog
    std::int32_t quakeCount = 0;     // earthquakes announced; 0 = none yet, 1 to 3 valid
    std::int32_t quakeIndex = 0;     // earthquake the record window works on (1-based)
    std::string componentTag = "X";  // "X", "Y" = component the next file goes to, "Z" = both read
    std::vector<double> accX1, accY1, accX2, accY2, accX3, accY3;  // working series in g, index = line
    std::int32_t specCount = 0;                                    // number of period steps of the design spectrum
    std::vector<double> designSa;                                  // design spectrum in g, index 1 to specCount
    std::vector<double> designT;           // period of each designSa element (coefficient and capacity methods)
    double scaleA = 0;                     // design base acceleration ratio A of the latest spectrum
    double specStep = 0;                   // period step of the grid, s
    PerQuake<double> dtOf{};               // time step of each record, s
    double specTStart = 0;                 // first period of the grid, s
    double specTEnd = 0;                   // last period of the grid, s
    PerQuake<std::int32_t> firstLineOf{};  // first record line of each earthquake (1-based)
    PerQuake<std::int32_t> lastLineOf{};   // last record line of each earthquake
    PerQuake<double> stepOf{};             // time step as typed, to refill the box on "Back"
    std::vector<double> respX1, respY1, respX2, respY2, respX3, respY3;  // response spectra, index 0 to specCount
    std::vector<double> auxX1, auxY1, auxX2, auxY2, auxX3, auxY3;        // base copies of the series
    double dataFirstLine = 0;                                            // first data line of the record files
    // Whether each earthquake's records were read from a recognised record layout (PEER, K-NET, ...):
    // their tables hold only the samples, from line 1, whatever dataFirstLine says.
    PerQuake<bool> layoutRecordOf{};

    // The series of earthquake `quake` (1 to 3) and `component`; throws quelvar::Error for another number.
    std::vector<double>& acc(int quake, Component component);
    const std::vector<double>& acc(int quake, Component component) const;
    std::vector<double>& aux(int quake, Component component);
    const std::vector<double>& aux(int quake, Component component) const;
    std::vector<double>& resp(int quake, Component component);
    const std::vector<double>& resp(int quake, Component component) const;
};

// Start-up: quakeCount 0, componentTag "X", startDir the given working directory; every other
// number 0, every text empty, every series empty.
void initializeAtStartup(ProjectState& state, const std::string& workingDirectory);

// Closing the record window: quakeCount 0 and componentTag "X"; everything else keeps its value.
void resetOnRecordWindowClose(ProjectState& state);

// Makes startDir the current directory again before a file is opened; an empty or vanished
// startDir leaves the current directory as it is.
void enterStartDir(const ProjectState& state);

}  // namespace quelvar
