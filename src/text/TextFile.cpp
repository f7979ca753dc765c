#include "text/TextFile.h"

#include "base/Error.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    const bool regular = ::fstat(::fileno(file), &info) == 0 && S_ISREG(info.st_mode);
    if (regular && static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        std::fclose(file);
        throw tooLarge(std::to_string(info.st_size));
    }
    std::string text;
    // The size the file has now is room enough unless it grows, so the text is not copied as it grows.
    if (regular) text.reserve(static_cast<std::size_t>(info.st_size));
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
    lines.reserve(countLines(text));
    LineCursor cursor(text);
    for (std::string_view line; cursor.next(line);) lines.push_back(line);
    return lines;
}

// Both scans look at 16 bytes at a time where the processor offers it (SSE2 on every x86-64): a
// record line is about as long, so a line end is mostly found with one comparison.
std::size_t countLines(std::string_view text) {
    const char* const data = text.data();
    const std::size_t size = text.size();
    // Every LF, every CR that no LF follows, and a last line that ends with the text.
    std::size_t count = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    // Each byte of `lanes` counts the line ends seen at its place in up to 255 blocks of 16 bytes
    // (a match is -1, subtracted); the sums of the 16 counts are taken before they can overflow.
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    while (i + 17 <= size) {
        __m128i lanes = zero;
        for (int block = 0; block < 255 && i + 17 <= size; ++block, i += 16) {
            const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 1));
            const __m128i loneCr = _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(here, cr));
            lanes = _mm_sub_epi8(lanes, _mm_or_si128(_mm_cmpeq_epi8(here, lf), loneCr));
        }
        const __m128i sums = _mm_sad_epu8(lanes, zero);
        count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
    }
#endif
    for (; i < size; ++i) {
        if (data[i] == '\n' || (data[i] == '\r' && !(i + 1 < size && data[i + 1] == '\n'))) ++count;
    }
    if (size > 0 && data[size - 1] != '\r' && data[size - 1] != '\n') ++count;
    return count;
}

std::size_t findLineEnd(std::string_view text, std::size_t from) {
    const char* const data = text.data();
    const std::size_t size = text.size();
    std::size_t i = from;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; i + 16 <= size; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const auto ends = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf))));
        if (ends != 0) return i + static_cast<std::size_t>(std::countr_zero(ends));
    }
#endif
    while (i < size && data[i] != '\r' && data[i] != '\n') ++i;
    return std::min(i, size);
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
