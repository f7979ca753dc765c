#pragma once
// What the comparison window reads from the response spectrum window that opened it, without
// either window including the other's header.

#include <optional>

class QWidget;

namespace quelvar {

class DampingSource {
public:
    virtual ~DampingSource() = default;
    // The damping ratio of the spectra as typed, or no value when its box does not begin with a number.
    virtual std::optional<double> damping() const = 0;
};

}  // namespace quelvar
