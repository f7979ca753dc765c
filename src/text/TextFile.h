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

// readTextFile followed by splitLines, as owned strings.
std::vector<std::string> readLines(const std::filesystem::path& path);

// Writes `text` as given (callers end lines with CR LF) to a temporary file beside `path`,
// flushes it to disk and renames it over `path`. On any failure the temporary file is removed,
// an existing file at `path` is left untouched, and quelvar::Error tells why.
void writeTextFile(const std::filesystem::path& path, std::string_view text);

// Line end of every written text file.
inline constexpr std::string_view crlf = "\r\n";

}  // namespace quelvar
