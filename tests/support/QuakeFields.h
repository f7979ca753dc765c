#pragma once
// Sets one per-earthquake field of earthquakes 1 to 3 at once, as a test fixture writes them.

#include "base/ProjectState.h"

namespace quelvar {

// (state.*field)(n) = values[n] for n = 1 to 3; values[0] is not used.
template <class T>
void setEach(ProjectState& state, T& (ProjectState::*field)(int), const PerQuake<T>& values) {
    for (int n = 1; n <= maxQuakes; ++n) (state.*field)(n) = values[std::size_t(n)];
}

}  // namespace quelvar
