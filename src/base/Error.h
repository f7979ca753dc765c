#pragma once
// The failure type of every core computation; its text is what the window shows.

#include <stdexcept>
#include <string>

namespace quelvar {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& description) : std::runtime_error(description) {}
};

}  // namespace quelvar
