#pragma once
// Reading and writing the program's plain text files.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quelvar {

// The whole content of a file, bytes as stored. Throws quelvar::Error with the reason when the
// file cannot be opened or read.
std::string readTextFile(const std::filesystem::path& path);

// The same for a file of at most `maxBytes` bytes, named `what` in the message ("record file"): a
// larger file is refused before anything is allocated for it, and one that grows while it is read
// (or whose size the system cannot tell, as a pipe) as soon as it passes the limit.
std::string readTextFile(const std::filesystem::path& path, std::uintmax_t maxBytes, std::string_view what);

// Splits text into lines; a line ends at CR LF, at a lone CR or at a lone LF. A terminator at the
// very end does not start another line, so "1\r\n2\r\n" is two lines and "" none.
// The views point into `text`.
std::vector<std::string_view> splitLines(std::string_view text);

// `text` without the UTF-8 byte order mark that editors on Windows may write before the first
// line; the mark is not part of that line. Every text reader passes over it alike.
constexpr std::string_view withoutByteOrderMark(std::string_view text) {
    return text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text;
}

// The number of lines that splitLines finds in `text`, counted without building them.
std::size_t countLines(std::string_view text);

// The position of the first CR or LF in `text` at or after `from`, or text.size() when there is none.
std::size_t findLineEnd(std::string_view text, std::size_t from);

// Steps through the lines of a text one by one, as splitLines splits them, for a reader that
// handles each line as it comes. The views point into the text.
class LineCursor {
public:
    explicit LineCursor(std::string_view text) : text_(text) {}

    // Sets `line` to the next line; false when there is none left.
    bool next(std::string_view& line) {
        if (start_ >= text_.size()) return false;
        std::size_t end = findLineEnd(text_, start_);
        line = text_.substr(start_, end - start_);
        if (end + 1 < text_.size() && text_[end] == '\r' && text_[end + 1] == '\n') ++end;
        start_ = end + 1;
        return true;
    }

private:
    std::string_view text_;
    std::size_t start_ = 0;
};

// readTextFile followed by splitLines, as owned strings.
std::vector<std::string> readLines(const std::filesystem::path& path);

// Writes `text` as given (callers end lines with CR LF) to a temporary file beside `path`,
// flushes it to disk and renames it over `path`. On any failure the temporary file is removed,
// an existing file at `path` is left untouched, and quelvar::Error tells why.
void writeTextFile(const std::filesystem::path& path, std::string_view text);

// Line end of every written text file.
inline constexpr std::string_view crlf = "\r\n";

}  // namespace quelvar
