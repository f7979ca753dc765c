#pragma once
// The shared record through which the windows of the record scaling workflow hand data on.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quelvar {

// The two horizontal components of an earthquake.
enum class Component { X, Y };

// The 2800 windows work on earthquakes 1 to 3; their per-earthquake arrays have four elements and
// index 0 is unused.
inline constexpr int maxQuakes = 3;
template <class T>
using PerQuake = std::array<T, maxQuakes + 1>;

// One earthquake of the scaling workflow: its pair of horizontal records and all that is built
// from them.
struct QuakePair {
    std::string fileX, fileY;          // where the X and Y records were read from (absolute, from the read on)
    std::int32_t firstLine = 0;        // first record line of the built series (1-based)
    std::int32_t lastLine = 0;         // last record line of the built series
    double dt = 0;                     // time step of the records, s
    double step = 0;                   // time step as typed, to refill the box on "Back"
    double factor = 0;                 // the scaling factor s the series were built with
    double tx = 0, ty = 0;             // peak targets handed on to the spectrum windows, g
    bool layoutRecord = false;         // both records from a recognised layout: their tables start at line 1
    std::vector<double> accX, accY;    // working series in g, index = line
    std::vector<double> auxX, auxY;    // base copies of the series
    std::vector<double> respX, respY;  // response spectra, index 0 to specCount

    std::string& file(Component c) { return c == Component::Y ? fileY : fileX; }
    const std::string& file(Component c) const { return c == Component::Y ? fileY : fileX; }
    std::vector<double>& acc(Component c) { return c == Component::Y ? accY : accX; }
    const std::vector<double>& acc(Component c) const { return c == Component::Y ? accY : accX; }
    std::vector<double>& aux(Component c) { return c == Component::Y ? auxY : auxX; }
    const std::vector<double>& aux(Component c) const { return c == Component::Y ? auxY : auxX; }
    std::vector<double>& resp(Component c) { return c == Component::Y ? respY : respX; }
    const std::vector<double>& resp(Component c) const { return c == Component::Y ? respY : respX; }
};

struct ProjectState {
    std::string startDir;            // working directory at start-up; made current before file access
    std::string recordPath;          // file most recently chosen in an open or save dialog
    std::int32_t quakeCount = 0;     // earthquakes announced; 0 = none yet, 1 to 3 valid
    std::int32_t quakeIndex = 0;     // earthquake the record window works on (1-based)
    std::string componentTag = "X";  // "X", "Y" = component the next file goes to, "Z" = both read
    std::int32_t specCount = 0;      // number of period steps of the design spectrum
    std::vector<double> designSa;    // design spectrum in g, index 1 to specCount
    std::vector<double> designT;     // period of each designSa element (coefficient and capacity methods)
    double scaleA = 0;               // design base acceleration ratio A of the latest spectrum
    double specStep = 0;             // period step of the grid, s
    double specTStart = 0;           // first period of the grid, s
    double specTEnd = 0;             // last period of the grid, s
    double dataFirstLine = 0;        // first data line of the record files
    // The earthquakes: earthquake n is quakes[n - 1]. The list grows as earthquakes are filled.
    std::vector<QuakePair> quakes;

    // Earthquake n (1, 2, ...): the list grows to hold it; throws quelvar::Error for n < 1.
    QuakePair& quake(int n);
    // Earthquake n; an empty pair when the list does not reach it; throws quelvar::Error for n < 1.
    const QuakePair& quake(int n) const;

    // The per-earthquake names of the 2800 windows, earthquakes 1 to 3; throws quelvar::Error for
    // another number.
    std::vector<double>& acc(int quake, Component component);
    const std::vector<double>& acc(int quake, Component component) const;
    std::vector<double>& aux(int quake, Component component);
    const std::vector<double>& aux(int quake, Component component) const;
    std::vector<double>& resp(int quake, Component component);
    const std::vector<double>& resp(int quake, Component component) const;
    double& dtOf(int quake) { return windowQuake(quake).dt; }
    double dtOf(int quake) const { return windowQuake(quake).dt; }
    std::int32_t& firstLineOf(int quake) { return windowQuake(quake).firstLine; }
    std::int32_t firstLineOf(int quake) const { return windowQuake(quake).firstLine; }
    std::int32_t& lastLineOf(int quake) { return windowQuake(quake).lastLine; }
    std::int32_t lastLineOf(int quake) const { return windowQuake(quake).lastLine; }
    double& stepOf(int quake) { return windowQuake(quake).step; }
    double stepOf(int quake) const { return windowQuake(quake).step; }
    // Whether each earthquake's records were read from a recognised record layout (PEER, K-NET, ...):
    // their tables hold only the samples, from line 1, whatever dataFirstLine says.
    bool& layoutRecordOf(int quake) { return windowQuake(quake).layoutRecord; }
    bool layoutRecordOf(int quake) const { return windowQuake(quake).layoutRecord; }

    // accX1 ... respY3: the series and spectra of earthquakes 1 to 3 by their names.
#define QUELVAR_NAMED_SERIES(field, n)                               \
    std::vector<double>& field##n() { return windowQuake(n).field; } \
    const std::vector<double>& field##n() const { return windowQuake(n).field; }
#define QUELVAR_NAMED_QUAKE(n)                                                                \
    QUELVAR_NAMED_SERIES(accX, n)                                                             \
    QUELVAR_NAMED_SERIES(accY, n) QUELVAR_NAMED_SERIES(auxX, n) QUELVAR_NAMED_SERIES(auxY, n) \
        QUELVAR_NAMED_SERIES(respX, n) QUELVAR_NAMED_SERIES(respY, n)
    QUELVAR_NAMED_QUAKE(1)
    QUELVAR_NAMED_QUAKE(2)
    QUELVAR_NAMED_QUAKE(3)
#undef QUELVAR_NAMED_QUAKE
#undef QUELVAR_NAMED_SERIES

private:
    // Earthquake `quake` of the 2800 windows (1 to 3); throws quelvar::Error for another number.
    QuakePair& windowQuake(int quake);
    const QuakePair& windowQuake(int quake) const;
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
