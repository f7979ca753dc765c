#include "pushover/PushoverCurve.h"
#include "pushover/WorkbookParts.h"
#include "pushover/WorkbookReader.h"

#include "base/Error.h"
#include "text/Numbers.h"
#include "text/TextFile.h"

#include <freexl.h>
#include <orcus/exception.hpp>
#include <orcus/orcus_ods.hpp>
#include <orcus/spreadsheet/import_interface.hpp>
#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>

extern char** environ;

namespace quelvar {

namespace {

namespace ss = orcus::spreadsheet;

// A pushover curve of 65,536 rows takes well under a megabyte in any of the formats; 64 MiB
// leaves room for other sheets of an analysis program's workbook.
constexpr std::uintmax_t maxPushoverFileBytes = std::uintmax_t{64} << 20;
// What the parts of a zipped workbook may unpack to, together.
constexpr std::uint64_t maxUnpackedBytes = std::uint64_t{128} << 20;
// Sheet rows kept: the header, the data rows and one more, which tells whether the data go on.
constexpr int keptSheetRows = maxPushoverRows + 2;

std::string quoted(const std::filesystem::path& path) { return "\"" + path.string() + "\""; }

// Stores a cell's text when it lies in columns A to C of the kept rows.
void putCell(SheetCells& cells, long row, long col, std::string text) {
    if (row < 0 || row >= keptSheetRows || col < 0 || col > 2) return;
    const auto r = static_cast<std::size_t>(row);
    if (cells.rows.size() <= r) cells.rows.resize(r + 1);
    cells.rows[r][static_cast<std::size_t>(col)] = std::move(text);
}

const std::string& cellAt(const SheetCells& cells, std::size_t row, std::size_t col) {
    static const std::string empty;
    return row < cells.rows.size() ? cells.rows[row][col] : empty;
}

// ---- Reading in a helper process ----
//
// The workbook libraries stop the whole process on some damaged files (orcus asserts on XML it
// does not expect; freexl can overrun a buffer on a crafted legacy workbook), and orcus may
// allocate whatever a damaged file announces. Every library call on a workbook's bytes therefore
// happens in the helper program quelvar-workbook, which lies beside the running executable: it
// takes the bytes on its standard input (or the path of a legacy workbook, which freexl opens
// itself) and sends the cells back on its standard output. A helper that dies on a file only
// makes that file a read failure. The helper is started with posix_spawn rather than by forking
// this process, which may hold threads of its own.

constexpr const char* helperName = "quelvar-workbook";

// Writes everything or reports false (the other side has gone).
bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == ENOTSOCK) {
            const ssize_t w = ::write(fd, data, size);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            data += w;
            size -= static_cast<std::size_t>(w);
            continue;
        }
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void appendText(std::string& out, std::string_view text) {
    const auto size = static_cast<std::uint32_t>(std::min<std::size_t>(text.size(), 0xFFFFFFFFu));
    out.append(reinterpret_cast<const char*>(&size), sizeof size);
    out.append(text.data(), size);
}

void appendCount(std::string& out, std::size_t count) {
    const auto value = static_cast<std::uint32_t>(std::min<std::size_t>(count, 0xFFFFFFFFu));
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// The helper's message: "C", the row count, the held cells and the uncached formulas, then each
// cell's length and bytes; or "E" and the text of the failure.
std::string cellsMessage(const SheetCells& cells) {
    std::string out = "C";
    appendCount(out, cells.rows.size());
    appendCount(out, cells.heldCells);
    appendCount(out, cells.uncachedFormulas);
    for (const auto& row : cells.rows) {
        for (const std::string& cell : row) appendText(out, cell);
    }
    return out;
}

std::string failureMessage(std::string_view reason) {
    std::string out = "E";
    appendText(out, reason);
    return out;
}

class MessageReader {
public:
    explicit MessageReader(std::string_view message) : message_(message) {}
    bool take(void* out, std::size_t size) {
        if (message_.size() - at_ < size) return false;
        std::memcpy(out, message_.data() + at_, size);
        at_ += size;
        return true;
    }
    bool text(std::string& out) {
        std::uint32_t size = 0;
        if (!take(&size, sizeof size) || message_.size() - at_ < size) return false;
        out.assign(message_.substr(at_, size));
        at_ += size;
        return true;
    }
    bool done() const { return at_ == message_.size(); }

private:
    std::string_view message_;
    std::size_t at_ = 0;
};

// The helper beside the running executable.
std::filesystem::path helperPath() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::path(".") : self.parent_path()) / helperName;
}

class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

std::string secondsText(std::chrono::milliseconds limit) {
    return shortestText(static_cast<double>(limit.count()) / 1000) + " s";
}

void setNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// The helper's reply is the cells of at most keptSheetRows rows; anything far longer is no reply.
constexpr std::size_t maxReplyBytes = std::size_t{512} << 20;

}  // namespace

namespace detail {

// Starts the helper, then sends the input and takes the reply side by side (the helper reads all
// of its input before it writes, but one that does not read must not stop this side), all within
// the limit; a helper still running at the limit is killed.
SheetCells readWorkbookInHelper(const std::vector<std::string>& arguments, std::string_view input,
                                std::chrono::milliseconds limit) {
    const std::filesystem::path helper = helperPath();
    if (::access(helper.c_str(), X_OK) != 0) {
        throw Error("The workbook reader " + quoted(helper) + " is missing; it belongs beside the program.");
    }
    const auto cannotStart = [&](int error) {
        return Error("The workbook reader " + quoted(helper) + " cannot be started: " + std::strerror(error) + ".");
    };
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The input goes through a socket, so that a helper that has stopped reading gives an error
    // on the write rather than a SIGPIPE to this process.
    int inputPair[2], outputPipe[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, inputPair) != 0) throw cannotStart(errno);
    Descriptor inputOurs(inputPair[0]), inputTheirs(inputPair[1]);
    if (::pipe2(outputPipe, O_CLOEXEC) != 0) throw cannotStart(errno);
    Descriptor outputOurs(outputPipe[0]), outputTheirs(outputPipe[1]);
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    Descriptor errorTheirs(devNull);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inputTheirs.get(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outputTheirs.get(), STDOUT_FILENO);
    // The helper's own diagnostics (a sanitizer's report among them) would only repeat that it
    // stopped; run it by hand to see them.
    if (devNull >= 0) posix_spawn_file_actions_adddup2(&actions, devNull, STDERR_FILENO);
    std::vector<std::string> argumentTexts{helper.string()};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : argumentTexts) argv.push_back(text.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, helper.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw cannotStart(spawned);
    inputTheirs.reset();
    outputTheirs.reset();
    errorTheirs.reset();
    setNonBlocking(inputOurs.get());
    setNonBlocking(outputOurs.get());

    const auto remainingMs = [&]() -> int {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        return left.count() <= 0 ? 0 : static_cast<int>(std::min<std::int64_t>(left.count(), 1 << 30));
    };
    std::string message;
    std::size_t sent = 0;
    bool replyEnded = false, tooLong = false;
    if (input.empty()) inputOurs.reset();
    while (!replyEnded && remainingMs() > 0) {
        pollfd fds[2];
        nfds_t count = 0;
        fds[count++] = {outputOurs.get(), POLLIN, 0};
        if (inputOurs.get() >= 0) fds[count++] = {inputOurs.get(), POLLOUT, 0};
        const int ready = ::poll(fds, count, remainingMs());
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) break;
        if (count == 2 && fds[1].revents != 0) {
            const ssize_t n = ::send(inputOurs.get(), input.data() + sent, input.size() - sent, MSG_NOSIGNAL);
            if (n > 0) sent += static_cast<std::size_t>(n);
            // All sent, or the helper has stopped reading: it sees the end of its input.
            if (sent == input.size() || (n < 0 && errno != EAGAIN && errno != EINTR)) inputOurs.reset();
        }
        if (fds[0].revents != 0) {
            char buffer[65536];
            const ssize_t n = ::read(outputOurs.get(), buffer, sizeof buffer);
            if (n > 0) {
                message.append(buffer, static_cast<std::size_t>(n));
                tooLong = message.size() > maxReplyBytes;
                replyEnded = tooLong;
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                replyEnded = true;
            }
        }
    }
    inputOurs.reset();
    outputOurs.reset();
    // The helper ends right after its reply; one that does not by the limit is killed.
    int status = 0;
    bool finished = false;
    while (!finished) {
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child || (done < 0 && errno != EINTR)) {
            finished = true;
        } else if (remainingMs() <= 0 || tooLong) {
            break;
        } else {
            ::usleep(1000);
        }
    }
    if (!finished) {
        ::kill(child, SIGKILL);
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        if (!tooLong) {
            throw Error("The workbook reader did not finish within " + secondsText(limit) +
                        " and was stopped; the file was not read.");
        }
    }
    const bool exited = finished && WIFEXITED(status) && WEXITSTATUS(status) == 0;

    MessageReader in(message);
    char kind = 0;
    if (exited && in.take(&kind, 1)) {
        if (kind == 'E') {
            std::string reason;
            if (in.text(reason) && in.done()) throw Error(reason);
        } else if (kind == 'C') {
            std::uint32_t rows = 0, held = 0, uncached = 0;
            SheetCells cells;
            if (in.take(&rows, sizeof rows) && in.take(&held, sizeof held) && in.take(&uncached, sizeof uncached) &&
                rows <= static_cast<std::uint32_t>(keptSheetRows)) {
                cells.rows.resize(rows);
                cells.heldCells = held;
                cells.uncachedFormulas = uncached;
                bool whole = true;
                for (auto& row : cells.rows) {
                    for (std::string& cell : row) whole = whole && in.text(cell);
                }
                if (whole && in.done()) return cells;
            }
        }
    }
    std::string how;
    if (WIFSIGNALED(status)) how = " (signal " + std::to_string(WTERMSIG(status)) + ")";
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        how = " (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
    throw Error("The file is damaged: the workbook reader stopped on it" + how + ".");
}

}  // namespace detail

namespace {

// ---- Legacy workbooks (freexl) ----

const char* freexlReason(int code) {
    switch (code) {
        case FREEXL_FILE_NOT_FOUND: return "the file does not exist or cannot be opened";
        case FREEXL_INSUFFICIENT_MEMORY: return "there is not enough memory to read it";
        case FREEXL_INVALID_CFBF_HEADER:
        case FREEXL_CFBF_INVALID_SIGNATURE:
        case FREEXL_CFBF_INVALID_SECTOR_SIZE:
            return "it is not a legacy Excel workbook (no valid compound document header)";
        case FREEXL_BIFF_WORKBOOK_NOT_FOUND: return "it holds no workbook";
        case FREEXL_UNSUPPORTED_CHARSET:
        case FREEXL_INVALID_CHARACTER: return "it holds text in a character set that cannot be read";
        case FREEXL_CRAFTED_FILE: return "it is damaged (its structure is not that of a workbook)";
        default: return "it is damaged or not a legacy Excel workbook";
    }
}

class FreexlHandle {
public:
    explicit FreexlHandle(const std::filesystem::path& path) : code_(freexl_open(path.c_str(), &handle_)) {}
    ~FreexlHandle() {
        if (handle_) freexl_close(handle_);
    }
    FreexlHandle(const FreexlHandle&) = delete;
    FreexlHandle& operator=(const FreexlHandle&) = delete;
    int code() const { return code_; }
    const void* get() const { return handle_; }

private:
    const void* handle_ = nullptr;
    int code_;
};

std::string freexlCellText(const FreeXL_CellValue& value) {
    switch (value.type) {
        case FREEXL_CELL_INT: return shortestText(static_cast<double>(value.value.int_value));
        case FREEXL_CELL_DOUBLE: return shortestText(value.value.double_value);
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME: return value.value.text_value ? std::string(value.value.text_value) : std::string();
        default: return {};
    }
}

// ---- Zipped workbooks (orcus) ----

std::uint32_t le32(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}
std::uint16_t le16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1])
                                                                                  << 8);
}

// The zip reader allocates each part at the size its headers declare: the directory entry's and,
// when it unpacks the part, the local header's. Both are therefore checked first, the way the
// reader finds them (the last end record of the file, the directory at the offset it gives, each
// local header at its entry's offset): every entry present and whole, not ZIP64, and all of them
// unpacking to at most maxUnpackedBytes by the larger of their two announced sizes.
void checkZipDirectory(std::string_view zip, const std::string& kind) {
    const auto damaged = [&](const char* why) { return Error("The file is not a readable " + kind + ": " + why); };
    constexpr std::string_view endMark = "PK\x05\x06";
    const std::size_t end = zip.size() < 22 ? std::string_view::npos : zip.rfind(endMark, zip.size() - 22);
    if (end == std::string_view::npos) throw damaged("its zip directory is missing (the file is truncated or damaged)");
    const std::uint16_t entries = le16(zip, end + 10);
    std::size_t at = le32(zip, end + 16);
    std::uint64_t unpacked = 0;
    const auto count = [&](std::uint32_t packedSize, std::uint32_t size) {
        if (packedSize == 0xFFFFFFFFu || size == 0xFFFFFFFFu) throw damaged("it uses ZIP64 archive entries");
        if (packedSize > zip.size()) throw damaged("an archive entry is larger than the file (the file is truncated)");
        if (size > maxUnpackedBytes) throw damaged("its parts unpack to more than 128 MiB");
    };
    for (std::uint16_t entry = 0; entry < entries; ++entry) {
        if (at > zip.size() || zip.size() - at < 46 || le32(zip, at) != 0x02014b50u) {
            throw damaged("its zip directory is cut short (the file is truncated or damaged)");
        }
        const std::uint32_t packedSize = le32(zip, at + 20), size = le32(zip, at + 24);
        count(packedSize, size);
        std::uint32_t largest = size;
        const std::size_t local = le32(zip, at + 42);
        if (local <= zip.size() && zip.size() - local >= 30 && le32(zip, local) == 0x04034b50u) {
            const std::uint32_t localPacked = le32(zip, local + 18), localSize = le32(zip, local + 22);
            count(localPacked, localSize);
            largest = std::max(largest, localSize);
        }
        unpacked += largest;
        if (unpacked > maxUnpackedBytes) throw damaged("its parts unpack to more than 128 MiB");
        at += 46u + le16(zip, at + 28) + le16(zip, at + 30) + le16(zip, at + 32);
    }
}

}  // namespace

void detail::checkZipArchive(std::string_view zip, const std::string& kind) { checkZipDirectory(zip, kind); }

namespace {

// Shared strings of a workbook, by index.
class SharedStrings final : public ss::iface::import_shared_strings {
public:
    const std::string& at(std::size_t index) const {
        static const std::string empty;
        return index < strings_.size() ? strings_[index] : empty;
    }

    std::size_t append(std::string_view s) override {
        strings_.emplace_back(s);
        return strings_.size() - 1;
    }
    std::size_t add(std::string_view s) override {
        const auto found = index_.find(std::string(s));
        if (found != index_.end()) return found->second;
        const std::size_t i = append(s);
        index_.emplace(strings_.back(), i);
        return i;
    }
    void set_segment_font(std::size_t) override {}
    void set_segment_bold(bool) override {}
    void set_segment_italic(bool) override {}
    void set_segment_font_name(std::string_view) override {}
    void set_segment_font_size(double) override {}
    void set_segment_font_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    void append_segment(std::string_view s) override { segments_.append(s); }
    std::size_t commit_segments() override {
        const std::size_t i = append(segments_);
        segments_.clear();
        return i;
    }

private:
    std::vector<std::string> strings_;
    std::unordered_map<std::string, std::size_t> index_;
    std::string segments_;
};

std::string dateTimeText(int year, int month, int day, int hour, int minute, double second) {
    char text[64];
    if (hour == 0 && minute == 0 && second == 0) {
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    } else {
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute,
                      static_cast<int>(second));
    }
    return text;
}

// The cached result of a formula cell is the cell's value.
class FormulaResults final : public ss::iface::import_formula {
public:
    explicit FormulaResults(SheetCells* cells) : cells_(cells) {}
    void set_position(ss::row_t row, ss::col_t col) override {
        row_ = row;
        col_ = col;
        result_.clear();
        cached_ = false;
    }
    void set_formula(ss::formula_grammar_t, std::string_view) override {}
    void set_shared_formula_index(std::size_t) override {}
    void set_result_string(std::string_view value) override { cache(std::string(value)); }
    void set_result_value(double value) override { cache(shortestText(value)); }
    void set_result_bool(bool value) override { cache(value ? "TRUE" : "FALSE"); }
    void set_result_empty() override { cache({}); }
    void commit() override {
        if (!cells_) return;
        if (col_ >= 0 && col_ <= 2) {
            ++cells_->heldCells;
            if (!cached_) ++cells_->uncachedFormulas;
        }
        putCell(*cells_, row_, col_, result_);
    }

private:
    void cache(std::string text) {
        result_ = std::move(text);
        cached_ = true;
    }
    SheetCells* cells_;
    ss::row_t row_ = 0;
    ss::col_t col_ = 0;
    std::string result_;
    bool cached_ = false;
};

class ArrayFormulaResults final : public ss::iface::import_array_formula {
public:
    explicit ArrayFormulaResults(SheetCells* cells) : cells_(cells) {}
    void set_range(const ss::range_t&) override {}
    void set_formula(ss::formula_grammar_t, std::string_view) override {}
    void set_result_string(ss::row_t row, ss::col_t col, std::string_view value) override {
        put(row, col, std::string(value));
    }
    void set_result_value(ss::row_t row, ss::col_t col, double value) override { put(row, col, shortestText(value)); }
    void set_result_bool(ss::row_t row, ss::col_t col, bool value) override { put(row, col, value ? "TRUE" : "FALSE"); }
    void set_result_empty(ss::row_t row, ss::col_t col) override { put(row, col, {}); }
    void commit() override {}

private:
    void put(ss::row_t row, ss::col_t col, std::string text) {
        if (cells_) putCell(*cells_, row, col, std::move(text));
    }
    SheetCells* cells_;
};

// One worksheet; with no cells given (a later sheet) it takes everything and keeps nothing.
class CellSheet final : public ss::iface::import_sheet {
public:
    CellSheet(SheetCells* cells, const SharedStrings& strings)
        : cells_(cells), strings_(strings), formula_(cells), arrayFormula_(cells) {}

    ss::iface::import_formula* get_formula() override { return &formula_; }
    ss::iface::import_array_formula* get_array_formula() override { return &arrayFormula_; }

    void set_auto(ss::row_t row, ss::col_t col, std::string_view s) override { put(row, col, std::string(s)); }
    void set_string(ss::row_t row, ss::col_t col, ss::string_id_t index) override { put(row, col, strings_.at(index)); }
    void set_value(ss::row_t row, ss::col_t col, double value) override { put(row, col, shortestText(value)); }
    void set_bool(ss::row_t row, ss::col_t col, bool value) override { put(row, col, value ? "TRUE" : "FALSE"); }
    void set_date_time(ss::row_t row, ss::col_t col, int year, int month, int day, int hour, int minute,
                       double second) override {
        put(row, col, dateTimeText(year, month, day, hour, minute, second));
    }
    void set_format(ss::row_t, ss::col_t, std::size_t) override {}
    void set_format(ss::row_t, ss::col_t, ss::row_t, ss::col_t, std::size_t) override {}
    // Repeated rows of an OpenDocument sheet: the source cell's value goes to the rows below it,
    // as far as rows are kept.
    void fill_down_cells(ss::row_t row, ss::col_t col, ss::row_t count) override {
        if (!cells_ || col < 0 || col > 2 || row < 0 || row >= keptSheetRows) return;
        const std::string text = cellAt(*cells_, static_cast<std::size_t>(row), static_cast<std::size_t>(col));
        const long last = std::min<long>(static_cast<long>(row) + count, keptSheetRows - 1);
        for (long r = row + 1L; r <= last; ++r) putCell(*cells_, r, col, text);
    }
    ss::range_size_t get_sheet_size() const override { return {1048576, 16384}; }

private:
    void put(ss::row_t row, ss::col_t col, std::string text) {
        if (!cells_) return;
        if (col >= 0 && col <= 2 && !text.empty()) ++cells_->heldCells;
        putCell(*cells_, row, col, std::move(text));
    }
    SheetCells* cells_;
    const SharedStrings& strings_;
    FormulaResults formula_;
    ArrayFormulaResults arrayFormula_;
};

// Cell references in A1 notation ("C7", "$A$1", "A1:C7"), which the .xlsx reader asks for where a
// sheet states its used range; a sheet name before "!" is ignored, as only one sheet is kept.
class A1References final : public ss::iface::import_reference_resolver {
public:
    ss::src_address_t resolve_address(std::string_view address) override {
        const std::size_t bang = address.rfind('!');
        if (bang != std::string_view::npos) address.remove_prefix(bang + 1);
        ss::src_address_t result{0, 0, 0};
        std::size_t i = 0;
        long column = 0, row = 0;
        if (i < address.size() && address[i] == '$') ++i;
        for (; i < address.size() && std::isalpha(static_cast<unsigned char>(address[i])); ++i) {
            column = std::min(column * 26 + (std::toupper(static_cast<unsigned char>(address[i])) - 'A' + 1), 1L << 20);
        }
        if (i < address.size() && address[i] == '$') ++i;
        for (; i < address.size() && std::isdigit(static_cast<unsigned char>(address[i])); ++i) {
            row = std::min(row * 10 + (address[i] - '0'), 1L << 24);
        }
        if (column == 0 || row == 0 || i != address.size()) throw orcus::invalid_arg_error("not an A1 address");
        result.row = static_cast<ss::row_t>(row - 1);
        result.column = static_cast<ss::col_t>(column - 1);
        return result;
    }
    ss::src_range_t resolve_range(std::string_view range) override {
        const std::size_t colon = range.find(':');
        const ss::src_address_t first = resolve_address(range.substr(0, colon));
        return {first, colon == std::string_view::npos ? first : resolve_address(range.substr(colon + 1))};
    }
};

// The formats of a workbook, which are not needed: everything is taken and nothing kept.
class IgnoredStyles final : public ss::iface::import_styles {
public:
    void set_font_count(std::size_t) override {}
    void set_font_bold(bool) override {}
    void set_font_italic(bool) override {}
    void set_font_name(std::string_view) override {}
    void set_font_size(double) override {}
    void set_font_underline(ss::underline_t) override {}
    void set_font_underline_width(ss::underline_width_t) override {}
    void set_font_underline_mode(ss::underline_mode_t) override {}
    void set_font_underline_type(ss::underline_type_t) override {}
    void set_font_underline_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    void set_font_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    void set_strikethrough_style(ss::strikethrough_style_t) override {}
    void set_strikethrough_type(ss::strikethrough_type_t) override {}
    void set_strikethrough_width(ss::strikethrough_width_t) override {}
    void set_strikethrough_text(ss::strikethrough_text_t) override {}
    std::size_t commit_font() override { return 0; }
    void set_fill_count(std::size_t) override {}
    void set_fill_pattern_type(ss::fill_pattern_t) override {}
    void set_fill_fg_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    void set_fill_bg_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    std::size_t commit_fill() override { return 0; }
    void set_border_count(std::size_t) override {}
    void set_border_style(ss::border_direction_t, ss::border_style_t) override {}
    void set_border_color(ss::border_direction_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t,
                          ss::color_elem_t) override {}
    void set_border_width(ss::border_direction_t, double, orcus::length_unit_t) override {}
    std::size_t commit_border() override { return 0; }
    void set_cell_hidden(bool) override {}
    void set_cell_locked(bool) override {}
    void set_cell_print_content(bool) override {}
    void set_cell_formula_hidden(bool) override {}
    std::size_t commit_cell_protection() override { return 0; }
    void set_number_format_count(std::size_t) override {}
    void set_number_format_identifier(std::size_t) override {}
    void set_number_format_code(std::string_view) override {}
    std::size_t commit_number_format() override { return 0; }
    void set_cell_xf_count(std::size_t) override {}
    void set_cell_style_xf_count(std::size_t) override {}
    void set_dxf_count(std::size_t) override {}
    void set_xf_font(std::size_t) override {}
    void set_xf_fill(std::size_t) override {}
    void set_xf_border(std::size_t) override {}
    void set_xf_protection(std::size_t) override {}
    void set_xf_number_format(std::size_t) override {}
    void set_xf_style_xf(std::size_t) override {}
    void set_xf_apply_alignment(bool) override {}
    void set_xf_horizontal_alignment(ss::hor_alignment_t) override {}
    void set_xf_vertical_alignment(ss::ver_alignment_t) override {}
    std::size_t commit_cell_xf() override { return 0; }
    std::size_t commit_cell_style_xf() override { return 0; }
    std::size_t commit_dxf() override { return 0; }
    void set_cell_style_count(std::size_t) override {}
    void set_cell_style_name(std::string_view) override {}
    void set_cell_style_xf(std::size_t) override {}
    void set_cell_style_builtin(std::size_t) override {}
    void set_cell_style_parent_name(std::string_view) override {}
    std::size_t commit_cell_style() override { return 0; }
};

// The workbook's settings; the readers ask for the formula grammar before they read a formula.
class Settings final : public ss::iface::import_global_settings {
public:
    void set_origin_date(int, int, int) override {}
    void set_default_formula_grammar(ss::formula_grammar_t grammar) override { grammar_ = grammar; }
    ss::formula_grammar_t get_default_formula_grammar() const override { return grammar_; }
    void set_character_set(orcus::character_set_t) override {}

private:
    ss::formula_grammar_t grammar_ = ss::formula_grammar_t::unknown;
};

// Gives orcus the first worksheet to fill and a sheet that keeps nothing for every other.
class FirstSheetFactory final : public ss::iface::import_factory {
public:
    FirstSheetFactory() : first_(&cells, strings_), others_(nullptr, strings_) {}

    ss::iface::import_shared_strings* get_shared_strings() override { return &strings_; }
    ss::iface::import_global_settings* get_global_settings() override { return &settings_; }
    ss::iface::import_styles* get_styles() override { return &styles_; }
    ss::iface::import_reference_resolver* get_reference_resolver(ss::formula_ref_context_t) override {
        return &references_;
    }
    ss::iface::import_sheet* append_sheet(ss::sheet_t index, std::string_view name) override {
        if (index == 0) firstName_ = name;
        return index == 0 ? &first_ : &others_;
    }
    ss::iface::import_sheet* get_sheet(std::string_view name) override {
        return name == firstName_ ? &first_ : &others_;
    }
    ss::iface::import_sheet* get_sheet(ss::sheet_t index) override { return index == 0 ? &first_ : &others_; }
    void finalize() override {}

    SheetCells cells;

private:
    SharedStrings strings_;
    A1References references_;
    Settings settings_;
    IgnoredStyles styles_;
    CellSheet first_, others_;
    std::string firstName_;
};

// The readers below call the libraries; only the helper runs them.

const std::string xlsxKind = "Excel workbook (.xlsx)";
const std::string odsKind = "OpenDocument spreadsheet (.ods)";

// Runs a reader of the file's bytes; a failure names the kind of file it is not.
template <class Read>
SheetCells readAsKind(const std::string& kind, Read read) {
    try {
        return read();
    } catch (const std::exception& e) {
        throw Error("The file is not a readable " + kind + ": " + e.what());
    }
}

SheetCells xlsxCellsHere(std::string_view content) {
    return readAsKind(xlsxKind, [&] { return detail::xlsxSheetCells(content); });
}

// An OpenDocument file saved with a password keeps its manifest readable and its content encrypted.
bool encryptedOpenDocument(std::string_view content) {
    try {
        orcus::zip_archive_stream_blob stream(reinterpret_cast<const std::uint8_t*>(content.data()), content.size());
        orcus::zip_archive archive(&stream);
        archive.load();
        std::vector<unsigned char> manifest;
        if (!archive.read_file_entry("META-INF/manifest.xml", manifest)) return false;
        const std::string_view text(reinterpret_cast<const char*>(manifest.data()), manifest.size());
        return text.find("encryption-data") != std::string_view::npos;
    } catch (const std::exception&) {
        return false;
    }
}

SheetCells odsCellsHere(std::string_view content) {
    if (encryptedOpenDocument(content)) {
        throw Error("The spreadsheet is password-protected (encrypted); save it without a password.");
    }
    return readAsKind(odsKind, [&] {
        detail::checkOdsDeclaredSize(content);
        FirstSheetFactory factory;
        orcus::orcus_ods filter(&factory);
        filter.read_stream(content);
        return std::move(factory.cells);
    });
}

// A zip archive of either kind, told by its content.
SheetCells zippedWorkbookCellsHere(std::string_view content) {
    const auto* blob = reinterpret_cast<const unsigned char*>(content.data());
    const auto detected = [&](auto detect) {
        try {
            return detect(blob, content.size());
        } catch (const std::exception&) {
            return false;
        }
    };
    if (detected(orcus::orcus_ods::detect) || encryptedOpenDocument(content)) return odsCellsHere(content);
    if (detail::holdsXlsxWorkbook(content)) return xlsxCellsHere(content);
    throw Error("It is a zip archive that holds no Excel (.xlsx) or OpenDocument (.ods) workbook.");
}

// ---- Text exports ----

void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// UTF-16 text (after its byte order mark) as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size() / 2);
    const auto unit = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<std::uint32_t>(bigEndian ? a << 8 | b : b << 8 | a);
    };
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        std::uint32_t code = unit(i);
        if (code >= 0xD800 && code < 0xDC00 && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) < 0xE000) {
            code = 0x10000 + ((code - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        } else if (code >= 0xD800 && code < 0xE000) {
            code = 0xFFFD;
        }
        appendUtf8(out, code);
    }
    return out;
}

char separatorOf(std::string_view header) {
    if (header.find('\t') != std::string_view::npos) return '\t';
    if (header.find(';') != std::string_view::npos && header.find(',') == std::string_view::npos) return ';';
    return ',';
}

// The first three fields of a line.
std::array<std::string, 3> splitFields(std::string_view line, char separator) {
    std::array<std::string, 3> fields;
    std::size_t field = 0, i = 0;
    while (field < 3) {
        std::string& out = fields[field];
        if (i < line.size() && line[i] == '"') {
            ++i;
            while (i < line.size()) {
                if (line[i] == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        out += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                out += line[i++];
            }
            // Anything between the closing quote and the separator belongs to the field too.
            while (i < line.size() && line[i] != separator) out += line[i++];
        } else {
            const std::size_t end = std::min(line.find(separator, i), line.size());
            out.assign(line.substr(i, end - i));
            i = end;
        }
        if (i >= line.size()) break;
        ++i;  // the separator
        ++field;
    }
    return fields;
}

bool startsWith(std::string_view content, std::string_view mark) { return content.substr(0, mark.size()) == mark; }

std::string lowerExtension(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return extension;
}

constexpr std::string_view compoundMark = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

}  // namespace

PushoverTable pushoverTableFromCells(const SheetCells& cells) {
    PushoverTable table;
    for (std::size_t row = 1;; ++row) {
        const std::string& step = cellAt(cells, row, 0);
        if (step.empty()) break;
        if (row > static_cast<std::size_t>(maxPushoverRows)) {
            throw Error("The pushover file has more than " + std::to_string(maxPushoverRows) + " data rows; at most " +
                        std::to_string(maxPushoverRows) + " steps can be read.");
        }
        const std::string& displacement = cellAt(cells, row, 1);
        const std::string& baseForce = cellAt(cells, row, 2);
        const double stepValue = roundHalfEven(leadingNumber(step), 0);
        if (!(stepValue >= -32768 && stepValue <= 32767)) {
            throw Error("The step number \"" + step + "\" in row " + std::to_string(row + 1) +
                        " lies outside -32768 to 32767.");
        }
        PushoverPoint point{static_cast<std::int16_t>(stepValue), leadingNumber(displacement),
                            leadingNumber(baseForce)};
        if (row == 1) {
            table.curve.front() = point;
        } else {
            table.curve.push_back(point);
        }
        table.rows.push_back(StepRow{step, displacement, baseForce});
    }
    return table;
}

namespace {
// The file's bytes, for the BIFF record scan (freexl opens the file itself).
std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes;
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > maxPushoverFileBytes) throw Error("The workbook is larger than a pushover file can be.");
    }
    return bytes;
}

SheetCells xlsCellsHere(const std::filesystem::path& path) {
    const std::string name = quoted(path);
    // Formula results, and the declared sizes checked before freexl allocates by them.
    const detail::LegacySheetScan scan = [&] {
        try {
            return detail::scanLegacyWorkbook(fileBytes(path));
        } catch (const Error& e) {
            throw Error("The file " + name + " cannot be read as a legacy Excel workbook. " + e.what());
        }
    }();
    const FreexlHandle workbook(path);
    if (workbook.code() != FREEXL_OK) {
        throw Error("The file " + name +
                    " cannot be read as a legacy Excel workbook: " + freexlReason(workbook.code()) + ".");
    }
    // freexl gives no handle for a workbook it cannot decode, a password-protected one among them.
    unsigned int protection = 0, sheets = 0;
    if (!workbook.get() || freexl_get_info(workbook.get(), FREEXL_BIFF_PASSWORD, &protection) != FREEXL_OK ||
        protection == FREEXL_BIFF_OBFUSCATED) {
        throw Error("The workbook " + name +
                    " is password-protected (encrypted) or damaged; save it without a password.");
    }
    if (freexl_get_info(workbook.get(), FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0 ||
        freexl_select_active_worksheet(workbook.get(), 0) != FREEXL_OK) {
        throw Error("The workbook " + name + " has no worksheet.");
    }
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(workbook.get(), &rows, &columns) != FREEXL_OK) {
        throw Error("The first worksheet of " + name + " cannot be read.");
    }
    SheetCells cells;
    const unsigned int keptRows = std::min<unsigned int>(rows, keptSheetRows);
    const unsigned short keptColumns = std::min<unsigned short>(columns, 3);
    for (unsigned int r = 0; r < keptRows; ++r) {
        for (unsigned short c = 0; c < keptColumns; ++c) {
            FreeXL_CellValue value{};
            if (freexl_get_cell_value(workbook.get(), r, c, &value) != FREEXL_OK) {
                throw Error("Cell " + std::string(1, static_cast<char>('A' + c)) + std::to_string(r + 1) + " of " +
                            name + " cannot be read.");
            }
            putCell(cells, r, c, freexlCellText(value));
        }
    }
    // A formula cell, which freexl gives as empty, reads as its cached result.
    for (const auto& result : scan.formulaResults) {
        if (cellAt(cells, result.row, result.column).empty()) putCell(cells, result.row, result.column, result.text);
    }
    cells.heldCells = scan.heldCells;
    return cells;
}
}  // namespace

namespace detail {

int workbookReaderMain(int argc, char** argv) {
    const std::string kind = argc >= 2 ? argv[1] : "";
    const bool zipped = kind == "xlsx" || kind == "ods" || kind == "zipped";
    if (kind == "wait" && argc == 2) {
        for (;;) ::pause();
    }
    if (!(kind == "xls" && argc == 3) && !(zipped && argc == 2)) {
        static constexpr std::string_view usage =
            "usage: quelvar-workbook xls FILE | quelvar-workbook xlsx|ods|zipped < FILE | quelvar-workbook wait\n"
            "Reads columns A to C of a workbook's first worksheet for Quelvar.\n";
        writeAll(STDERR_FILENO, usage.data(), usage.size());
        return 2;
    }
    std::string message;
    try {
        if (kind == "xls") {
            message = cellsMessage(xlsCellsHere(argv[2]));
        } else {
            std::string content;
            char buffer[65536];
            for (;;) {
                const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) throw Error(std::string("The workbook cannot be read: ") + std::strerror(errno) + ".");
                if (n == 0) break;
                if (content.size() + static_cast<std::size_t>(n) > maxPushoverFileBytes) {
                    throw Error("The workbook is larger than a pushover file can be.");
                }
                content.append(buffer, static_cast<std::size_t>(n));
            }
            // Checked here as well, so that nothing reaches orcus unchecked whoever started the helper.
            checkZipDirectory(content, kind == "ods" ? odsKind : xlsxKind);
            message = cellsMessage(kind == "xlsx"  ? xlsxCellsHere(content)
                                   : kind == "ods" ? odsCellsHere(content)
                                                   : zippedWorkbookCellsHere(content));
        }
    } catch (const std::exception& e) {
        message = failureMessage(e.what());
    } catch (...) {
        message = failureMessage("The workbook cannot be read.");
    }
    if (!writeAll(STDOUT_FILENO, message.data(), message.size())) return 3;
    // The message is the result: the process ends at once, without running the libraries'
    // destructors and exit handlers on a state a damaged file may have left behind.
    ::_exit(0);
}

}  // namespace detail

SheetCells readXlsCells(const std::filesystem::path& path, std::chrono::milliseconds limit) {
    return detail::readWorkbookInHelper({"xls", path.string()}, {}, limit);
}

SheetCells xlsxCells(std::string_view content, std::chrono::milliseconds limit) {
    checkZipDirectory(content, xlsxKind);
    return detail::readWorkbookInHelper({"xlsx"}, content, limit);
}

SheetCells odsCells(std::string_view content, std::chrono::milliseconds limit) {
    checkZipDirectory(content, odsKind);
    return detail::readWorkbookInHelper({"ods"}, content, limit);
}

SheetCells delimitedCells(std::string_view content) {
    std::string decoded;
    if (startsWith(content, "\xFF\xFE") || startsWith(content, "\xFE\xFF")) {
        decoded = utf16ToUtf8(content.substr(2), content[0] == '\xFE');
        content = decoded;
    } else if (startsWith(content, "\xEF\xBB\xBF")) {
        content.remove_prefix(3);
    }
    if (content.find('\0') != std::string_view::npos) {
        throw Error("The file is neither a workbook nor a text export of one (it holds NUL bytes).");
    }
    const std::vector<std::string_view> lines = splitLines(content);
    SheetCells cells;
    if (lines.empty()) return cells;
    const char separator = separatorOf(lines.front());
    const std::size_t kept = std::min<std::size_t>(lines.size(), keptSheetRows);
    cells.rows.reserve(kept);
    for (std::size_t i = 0; i < kept; ++i) cells.rows.push_back(splitFields(lines[i], separator));
    // A field that is a number as a whole is a number cell: it shows as the workbook readers show
    // one ("1.50" as 1.5, "1000000000000000" as 1E+15), so a curve reads alike from every kind.
    for (auto& row : cells.rows) {
        for (std::string& field : row) {
            const std::optional<double> value = strictNumber(field);
            if (value && std::isfinite(*value)) field = shortestText(*value);
        }
    }
    return cells;
}

namespace {
// A workbook's cells as the curve: a first worksheet with cells in columns A to C of which the
// reader took none is a read failure, not an empty curve; so is one that gives no data rows where
// formulas without stored results stand (a writer such as openpyxl stores none).
PushoverTable workbookTable(const SheetCells& cells) {
    const bool anyText = std::any_of(cells.rows.begin(), cells.rows.end(), [](const std::array<std::string, 3>& row) {
        return std::any_of(row.begin(), row.end(), [](const std::string& cell) { return !cell.empty(); });
    });
    const std::string uncached = std::to_string(cells.uncachedFormulas) +
                                 " are formulas whose results the file does not store (open and save it in a "
                                 "spreadsheet program to store them)";
    if (cells.heldCells > 0 && !anyText) {
        std::string reason = "Its first worksheet has " + std::to_string(cells.heldCells) +
                             " cells in columns A to C, but none of them could be read";
        if (cells.uncachedFormulas > 0) reason += ": " + uncached;
        throw Error(reason + ".");
    }
    PushoverTable table = pushoverTableFromCells(cells);
    if (table.rows.empty() && cells.uncachedFormulas > 0) {
        throw Error("Its first worksheet gives no data rows from row 2 on, and " + std::to_string(cells.heldCells) +
                    " of its cells in columns A to C hold something: " + uncached + ".");
    }
    return table;
}
}  // namespace

PushoverTable readPushoverFile(const std::filesystem::path& path, std::chrono::milliseconds limit) {
    const std::string name = quoted(path);
    const std::string extension = lowerExtension(path);
    // Every kind is refused beyond the size limit before anything is allocated for it.
    const std::string content = readTextFile(path, maxPushoverFileBytes, "pushover file");
    try {
        if (startsWith(content, compoundMark)) {
            // Excel keeps a password-protected .xlsx as an encrypted package in a compound document.
            constexpr char encryptedPackage[] = "E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0";
            if (content.find(std::string_view(encryptedPackage, sizeof encryptedPackage - 1)) != std::string::npos) {
                throw Error("The workbook is password-protected (encrypted); save it without a password.");
            }
            return workbookTable(readXlsCells(path, limit));
        }
        if (startsWith(content, "PK\x03\x04") || startsWith(content, "PK\x05\x06")) {
            checkZipDirectory(content, extension == ".ods" ? odsKind : xlsxKind);
            return workbookTable(detail::readWorkbookInHelper({"zipped"}, content, limit));
        }
        if (extension == ".xls") {
            // Workbooks of Excel 2 to 4 are a bare record stream; freexl tells them from other files.
            return workbookTable(readXlsCells(path, limit));
        }
        if (extension == ".xlsx" || extension == ".xlsm" || extension == ".ods") {
            throw Error("It is not a workbook (it is no zip archive).");
        }
        return pushoverTableFromCells(delimitedCells(content));
    } catch (const Error& e) {
        const std::string reason = e.what();
        if (reason.find(name) != std::string::npos) throw;
        throw Error("The file " + name + " cannot be read. " + reason);
    }
}

CurveMaxima curveMaxima(const PushoverCurve& curve) {
    CurveMaxima maxima;
    for (const PushoverPoint& point : curve) {
        maxima.displacement = std::max(maxima.displacement, point.displacement);
        maxima.baseForce = std::max(maxima.baseForce, point.baseForce);
    }
    return maxima;
}

double xTickStep(double maxDisplacement) {
    const double step = roundHalfEven(maxDisplacement, 3) / 10;
    return step > 0 ? step : 0.001;
}

double yTickStep(double maxBaseForce) {
    std::string whole = formatPattern(maxBaseForce, 0);
    std::fill(whole.begin() + 1, whole.end(), '0');
    const double step = leadingNumber(whole) / 10;
    return step > 0 ? step : 1;
}

namespace {
std::vector<double> ticks(double step, double limit) {
    std::vector<double> values;
    for (double v = 0; v <= limit; v += step) values.push_back(v);
    return values;
}
bool drawable(double largest) { return largest > 0 && std::isfinite(largest) && largest < 1e300; }
}  // namespace

std::vector<double> xTicks(double maxDisplacement) {
    if (!drawable(maxDisplacement)) return {};
    return ticks(xTickStep(maxDisplacement), 1.5 * maxDisplacement);
}

std::vector<double> yTicks(double maxBaseForce) {
    if (!drawable(maxBaseForce)) return {};
    return ticks(yTickStep(maxBaseForce), 1.7 * maxBaseForce);
}

}  // namespace quelvar
