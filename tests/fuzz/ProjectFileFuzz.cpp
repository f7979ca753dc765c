// Project files read from any bytes.
// Input: the project file's text.

#include "FuzzInput.h"

#include "base/Error.h"
#include "project/ProjectFile.h"

#include <nlohmann/json.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quelvar;
    using fuzz::require;
    if (size > 65536) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // A folder that does not exist: reading the text never looks at the files it names.
    const std::filesystem::path folder = "/nonexistent/quelvar-fuzz";

    ProjectFile project;
    if (fuzz::failureOf([&] { project = readProjectText(text, folder); })) return 0;
    require(project.earthquakes.size() <= 3, "a project read has at most 3 earthquakes");
    require(!project.earthquakes.empty() || project.suite, "only a project of a suite alone has no earthquakes");

    // Written and read again, it is the same project, and writing it again gives the same text.
    std::string written;
    if (fuzz::failureOf([&] { written = projectText(project); })) return 0;  // a text that is not UTF-8
    ProjectFile again;
    const auto failure = fuzz::failureOf([&] { again = readProjectText(written, folder); });
    if (failure) fuzz::fail("a written project is refused: " + *failure);
    require(again == project, "a written project reads back as the same project");
    require(projectText(again) == written, "writing a project read back gives the same text");

    // Every field of the input's object is written again. A number beyond the double range, which
    // the project reads as its text, is no JSON for the parser alone: that input is checked above.
    nlohmann::ordered_json input;
    try {
        input = nlohmann::ordered_json::parse(text.begin(), text.end());
    } catch (const nlohmann::ordered_json::out_of_range&) {
        return 0;
    }
    const auto output = nlohmann::ordered_json::parse(written);
    for (const auto& [key, value] : input.items())
        require(output.contains(key), "a field of the project is written again");
    return 0;
}
