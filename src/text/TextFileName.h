#pragma once
// File names as the record and export dialogs hand them back. The dialogs start with the file
// name "*.txt": an answer that is empty or still "*.txt" means nothing was chosen, and a save
// name that holds ".txt" nowhere (in any letter case) is given the extension.

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace quelvar {

// Whether a dialog answer chose no file: empty, or the preset "*.txt" unchanged (also as the
// last part of a path).
inline bool noFileChosen(std::string_view answer) {
    constexpr std::string_view preset = "*.txt";
    if (answer.empty() || answer == preset) return true;
    return answer.size() > preset.size() && answer.ends_with(preset) &&
           answer[answer.size() - preset.size() - 1] == '/';
}

// `name` with ".txt" appended unless it contains ".txt" somewhere, compared without regard to
// case: "result" gives "result.txt"; "result.TXT" and "old.txt.bak" stay as they are.
inline std::string withTxtExtension(std::string name) {
    constexpr std::string_view extension = ".txt";
    const auto sameLetter = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    if (std::search(name.begin(), name.end(), extension.begin(), extension.end(), sameLetter) == name.end())
        name += extension;
    return name;
}

}  // namespace quelvar
