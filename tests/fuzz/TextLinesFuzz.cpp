// Line splitting of any text, and reading a file against a size limit.
// Input: the size limit (one byte), then the text.

#include "FuzzInput.h"

#include "base/Error.h"
#include "text/TextFile.h"

#include <cstdint>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quelvar;
    using fuzz::require;
    if (size > 16384) return 0;
    static fuzz::ScratchFile file("text");

    fuzz::ByteReader in(data, size);
    const std::uint8_t limitChoice = in.byte();
    const std::string_view text = in.rest();

    // The lines lie back to back in the text, each followed by CR LF, a lone CR or a lone LF; only
    // the last may end at the end of the text, and a terminator there starts no further line.
    const std::vector<std::string_view> lines = splitLines(text);
    std::size_t pos = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::string_view line = lines[k];
        require(line.data() == text.data() + pos, "a line starts where the previous one ended");
        require(line.find_first_of("\r\n") == std::string_view::npos, "a line holds no line end");
        pos += line.size();
        if (text.substr(pos, 2) == "\r\n") {
            pos += 2;
        } else if (pos < text.size()) {
            require(text[pos] == '\r' || text[pos] == '\n', "a line ends at a line end");
            pos += 1;
        } else {
            require(k + 1 == lines.size(), "only the last line ends at the end of the text");
        }
    }
    require(pos == text.size(), "the lines and their ends make up the whole text");
    require(lines.empty() == text.empty(), "only the empty text has no line");
    require(countLines(text) == lines.size(), "countLines counts the lines of splitLines");

    // A file within the limit is read as stored; a larger one is refused.
    const std::uintmax_t limits[] = {
        0, 1, text.size() / 2, text.size(), text.size() + 1, std::numeric_limits<std::uintmax_t>::max()};
    const std::uintmax_t limit = limits[limitChoice % std::size(limits)];
    const auto& path = file.write(text);
    try {
        const std::string read = readTextFile(path, limit, "text file");
        require(text.size() <= limit, "a file beyond the limit is refused");
        require(read == text, "a file is read as stored");
    } catch (const Error&) {
        require(text.size() > limit, "a file within the limit is read");
    }
    require(readTextFile(path) == text, "a file is read as stored");
    return 0;
}
