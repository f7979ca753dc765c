#include "base/ProjectState.h"

#include "base/Error.h"

#include <filesystem>
#include <system_error>

namespace quelvar {

namespace {

template <class State>
auto& seriesOf(State& state, int quake, Component component, auto x1, auto y1, auto x2, auto y2, auto x3, auto y3) {
    const bool y = component == Component::Y;
    switch (quake) {
        case 1: return y ? state.*y1 : state.*x1;
        case 2: return y ? state.*y2 : state.*x2;
        case 3: return y ? state.*y3 : state.*x3;
        default: throw Error("Earthquake " + std::to_string(quake) + " does not exist (1 to 3)");
    }
}

}  // namespace

#define QUELVAR_SERIES(name, X1, Y1, X2, Y2, X3, Y3)                                                      \
    std::vector<double>& ProjectState::name(int quake, Component component) {                             \
        return seriesOf(*this, quake, component, &ProjectState::X1, &ProjectState::Y1, &ProjectState::X2, \
                        &ProjectState::Y2, &ProjectState::X3, &ProjectState::Y3);                         \
    }                                                                                                     \
    const std::vector<double>& ProjectState::name(int quake, Component component) const {                 \
        return seriesOf(*this, quake, component, &ProjectState::X1, &ProjectState::Y1, &ProjectState::X2, \
                        &ProjectState::Y2, &ProjectState::X3, &ProjectState::Y3);                         \
    }

QUELVAR_SERIES(acc, accX1, accY1, accX2, accY2, accX3, accY3)
QUELVAR_SERIES(aux, auxX1, auxY1, auxX2, auxY2, auxX3, auxY3)
QUELVAR_SERIES(resp, respX1, respY1, respX2, respY2, respX3, respY3)
#undef QUELVAR_SERIES

void initializeAtStartup(ProjectState& state, const std::string& workingDirectory) {
    state = ProjectState{};
    state.quakeCount = 0;
    state.componentTag = "X";
    state.startDir = workingDirectory;
}

void resetOnRecordWindowClose(ProjectState& state) {
    state.quakeCount = 0;
    state.componentTag = "X";
}

void enterStartDir(const ProjectState& state) {
    if (state.startDir.empty()) return;
    std::error_code ignored;
    std::filesystem::current_path(state.startDir, ignored);
}

}  // namespace quelvar
