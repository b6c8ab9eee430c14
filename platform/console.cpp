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

// Reads whatever is available (blocking until at least one byte or EOF).
void fill_pending() {
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(0, buffer, sizeof buffer);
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

bool input_waiting() {
    if (InputClosed || Pending.find('\n') != std::string::npos) return true;
    // A partial line alone would make the reader block for its end; only
    // count it once more bytes arrive.
    struct pollfd fd;
    fd.fd = 0;
    fd.events = POLLIN;
    fd.revents = 0;
    int r = ::poll(&fd, 1, 0);
    // Readable, hung up or in error all count: the next read decides, and
    // a broken input then reads as closed.
    if (r < 0) return errno != EINTR;
    return r > 0;
}

void print_line(const std::string &text) {
    std::lock_guard<std::mutex> guard(OutputLock);
    write_all(1, text + "\n");
}

void print_error(const std::string &text) {
    std::lock_guard<std::mutex> guard(OutputLock);
    write_all(2, text + "\n");
}
