#include "text/TextFile.h"

#include "base/Error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quelvar {

namespace {

std::string describe(const std::string& what, const std::filesystem::path& path, int error) {
    return what + " \"" + path.string() + "\": " + std::strerror(error);
}

}  // namespace

std::string readTextFile(const std::filesystem::path& path) {
    return readTextFile(path, std::numeric_limits<std::uintmax_t>::max(), "file");
}

std::string readTextFile(const std::filesystem::path& path, std::uintmax_t maxBytes, std::string_view what) {
    const auto tooLarge = [&](const std::string& size) {
        return Error("The " + std::string(what) + " \"" + path.string() + "\" holds " + size + " bytes; at most " +
                     std::to_string(maxBytes) + " bytes can be read");
    };
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) throw Error(describe("Cannot open", path, errno));
    struct stat info {};
    if (::fstat(::fileno(file), &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        std::fclose(file);
        throw tooLarge(std::to_string(info.st_size));
    }
    std::string text;
    char buffer[1 << 16];
    std::size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        if (count > maxBytes - text.size()) {
            std::fclose(file);
            throw tooLarge("more than " + std::to_string(maxBytes));
        }
        text.append(buffer, count);
    }
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (failed) throw Error(describe("Cannot read", path, error));
    return text;
}

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    const std::size_t size = text.size();
    while (start < size) {
        std::size_t end = start;
        while (end < size && text[end] != '\r' && text[end] != '\n') ++end;
        lines.push_back(text.substr(start, end - start));
        if (end < size && text[end] == '\r' && end + 1 < size && text[end + 1] == '\n') ++end;
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> readLines(const std::filesystem::path& path) {
    const std::string text = readTextFile(path);
    std::vector<std::string> lines;
    for (std::string_view line : splitLines(text)) lines.emplace_back(line);
    return lines;
}

void writeTextFile(const std::filesystem::path& path, std::string_view text) {
    const std::filesystem::path target = std::filesystem::absolute(path);
    std::string temporary = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) throw Error(describe("Cannot write", target, errno));

    auto fail = [&](int error) {
        ::close(fd);
        ::unlink(temporary.c_str());
        throw Error(describe("Cannot write", target, error));
    };
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    if (::fsync(fd) != 0) fail(errno);
    // mkstemp creates the file readable by its owner only; give it the usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        throw Error(describe("Cannot write", target, error));
    }
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        throw Error(describe("Cannot write", target, error));
    }
}

}  // namespace quelvar
