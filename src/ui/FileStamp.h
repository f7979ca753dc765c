#pragma once
// The size and time of change of a file a window reads, taken when it is read, so that a run
// saved later can tell whether the file is still the one the window holds.

#include <cstdint>
#include <filesystem>
#include <system_error>

namespace quelvar {

struct FileStamp {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified{};
    bool operator==(const FileStamp&) const = default;
};

// The stamp of `path` now; an empty stamp for a file that cannot be looked at.
inline FileStamp fileStamp(const std::filesystem::path& path) {
    std::error_code error;
    FileStamp stamp;
    stamp.size = std::filesystem::file_size(path, error);
    if (error) return {};
    stamp.modified = std::filesystem::last_write_time(path, error);
    if (error) return {};
    return stamp;
}

}  // namespace quelvar
