#include "base/ProjectState.h"

#include "base/Error.h"

#include <filesystem>
#include <system_error>

namespace quelvar {

namespace {

void requireQuakeNumber(int n) {
    if (n < 1) throw Error("Earthquake " + std::to_string(n) + " does not exist (1, 2, ...)");
}

void requireWindowQuake(int quake) {
    if (quake < 1 || quake > maxQuakes) throw Error("Earthquake " + std::to_string(quake) + " does not exist (1 to 3)");
}

}  // namespace

QuakePair& ProjectState::quake(int n) {
    requireQuakeNumber(n);
    if (quakes.size() < std::size_t(n)) quakes.resize(std::size_t(n));
    return quakes[std::size_t(n) - 1];
}

const QuakePair& ProjectState::quake(int n) const {
    requireQuakeNumber(n);
    static const QuakePair none;
    return std::size_t(n) <= quakes.size() ? quakes[std::size_t(n) - 1] : none;
}

QuakePair& ProjectState::windowQuake(int quake) {
    requireWindowQuake(quake);
    return this->quake(quake);
}

const QuakePair& ProjectState::windowQuake(int quake) const {
    requireWindowQuake(quake);
    return this->quake(quake);
}

std::vector<double>& ProjectState::acc(int quake, Component c) { return windowQuake(quake).acc(c); }
const std::vector<double>& ProjectState::acc(int quake, Component c) const { return windowQuake(quake).acc(c); }
std::vector<double>& ProjectState::aux(int quake, Component c) { return windowQuake(quake).aux(c); }
const std::vector<double>& ProjectState::aux(int quake, Component c) const { return windowQuake(quake).aux(c); }
std::vector<double>& ProjectState::resp(int quake, Component c) { return windowQuake(quake).resp(c); }
const std::vector<double>& ProjectState::resp(int quake, Component c) const { return windowQuake(quake).resp(c); }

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
