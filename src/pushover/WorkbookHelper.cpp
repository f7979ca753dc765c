// The workbook reader helper (quelvar-workbook): the program that starts it for each workbook and
// waits for its reply, and the helper's own main, which runs the readers on the bytes it is given.

#include "pushover/WorkbookParts.h"
#include "pushover/WorkbookReader.h"

#include "base/Error.h"
#include "text/Numbers.h"

#include <orcus/orcus_ods.hpp>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <string>
#include <system_error>

extern char** environ;

namespace quelvar {

using detail::keptSheetRows;
using detail::maxPushoverFileBytes;
using detail::odsKind;
using detail::quoted;
using detail::xlsxKind;

namespace {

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
    if (detected(orcus::orcus_ods::detect) || detail::encryptedOpenDocument(content))
        return detail::odsCellsHere(content);
    if (detail::holdsXlsxWorkbook(content)) return detail::xlsxCellsHere(content);
    throw Error("It is a zip archive that holds no Excel (.xlsx) or OpenDocument (.ods) workbook.");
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
            detail::checkZipArchive(content, kind == "ods" ? odsKind : xlsxKind);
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

}  // namespace quelvar
