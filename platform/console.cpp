#include "platform/console.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace {

std::mutex OutputLock;

// Bytes read from fd 0 but not yet handed out as lines.
std::string Pending;
bool InputClosed = false;
int InputFd = 0;

// Reads whatever is available (blocking until at least one byte or EOF).
void fill_pending() {
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(InputFd, buffer, sizeof buffer);
        if (n > 0) {
            Pending.append(buffer, size_t(n));
            return;
        }
        if (n < 0 && errno == EINTR) continue;
        InputClosed = true;
        return;
    }
}

void write_all(int fd, const std::string &text) {
    const char *p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;  // the GUI is gone; nothing sensible to do
        }
        p += n;
        left -= size_t(n);
    }
}

}  // namespace

bool read_line(std::string &line, size_t max_length) {
    line.clear();
    bool dropping = false;
    for (;;) {
        size_t nl = Pending.find('\n');
        size_t take = nl == std::string::npos ? Pending.size() : nl;
        if (!dropping) {
            size_t room = max_length - line.size();
            if (take > room) {
                if (max_length < MaxLineLength) {
                    // Hand out one piece; the rest stays for the next call.
                    line.append(Pending, 0, room);
                    Pending.erase(0, room);
                    return true;
                }
                line.append(Pending, 0, room);
                dropping = true;
            } else {
                line.append(Pending, 0, take);
            }
        }
        if (nl != std::string::npos) {
            Pending.erase(0, nl + 1);
            return true;
        }
        Pending.clear();
        if (InputClosed) return !line.empty() || dropping;
        fill_pending();
        if (InputClosed && Pending.empty()) return !line.empty() || dropping;
    }
}

bool input_waiting(size_t max_length) {
    size_t scanned = 0;
    for (;;) {
        if (InputClosed || Pending.find('\n', scanned) != std::string::npos) return true;
        // read_line hands out a piece once more than max_length characters
        // of a line are there.
        if (max_length < MaxLineLength && Pending.size() > max_length) return true;
        // Beyond the longest line kept, reading on would only grow the
        // buffer: the reader drops the rest of such a line anyway.
        if (Pending.size() > MaxLineLength) return false;
        scanned = Pending.size();
        struct pollfd fd;
        fd.fd = InputFd;
        fd.events = POLLIN;
        fd.revents = 0;
        int r = ::poll(&fd, 1, 0);
        if (r < 0 && errno == EINTR) continue;
        // A broken input counts as waiting: the next read decides, and
        // then reads as closed.
        if (r < 0) return true;
        if (r == 0) return false;
        // Readable or hung up: this read does not block.
        fill_pending();
    }
}

void set_input_fd(int fd) {
    InputFd = fd;
    Pending.clear();
    InputClosed = false;
}

void print_line(const std::string &text) {
    std::lock_guard<std::mutex> guard(OutputLock);
    write_all(1, text + "\n");
}

void print_error(const std::string &text) {
    std::lock_guard<std::mutex> guard(OutputLock);
    write_all(2, text + "\n");
}
