/*
 * Spawns the engine behind non-blocking pipes and drives all traffic through one poll loop, so
 * neither side can stall the other for good. Text to send collects in unsent, and what the engine
 * prints collects in output and errors. Whichever call is waiting, pump moves data in every
 * direction that is ready, and next_line then cuts lines from output. A run starts with
 * start_engine; wait_exit must have reaped the child before exit_status means anything.
 */
#include "engine_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#ifndef VORPELT_BINARY
#error "VORPELT_BINARY must name the engine binary"
#endif

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, since poll takes a negative timeout as "wait forever". Fractions are cut off, so
// 0.9 ms left already counts as expired.
int remaining_ms(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? int(left.count()) : 0;
}

// Resetting to -1 makes a second call harmless; otherwise it could close an unrelated descriptor
// that had been given the same number.
void close_fd(int &fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Appends what is readable on fd to text; closes fd at end of file.
void drain(int &fd, std::string &text, bool *closed) {
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // The usual way out: the pipe is empty for now but still open. On a blocking descriptor
        // the loop would hang here instead.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        close_fd(fd);
        if (closed) *closed = true;
        return;
    }
}

void flush_unsent(EngineProcess &e) {
    while (!e.unsent.empty() && e.input_fd >= 0) {
        ssize_t n = ::write(e.input_fd, e.unsent.data(), e.unsent.size());
        if (n > 0) {
            // A pipe may take only part of the text: if 4096 of 10000 bytes go in, the other 5904
            // stay queued in order.
            e.unsent.erase(0, size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        e.unsent.clear();  // the engine has gone; its input no longer matters
        close_fd(e.input_fd);
    }
}

// One round of waiting: writes queued input and reads output and errors,
// for at most timeout_ms. False when there was nothing left to wait for.
bool pump(EngineProcess &e, int timeout_ms) {
    pollfd fds[3];
    int count = 0;
    int out_at = -1, err_at = -1, in_at = -1;
    if (e.output_fd >= 0) {
        out_at = count;
        fds[count++] = {e.output_fd, POLLIN, 0};
    }
    if (e.error_fd >= 0) {
        err_at = count;
        fds[count++] = {e.error_fd, POLLIN, 0};
    }
    // Input is polled only while something is queued. An idle pipe is nearly always writable, so
    // poll would return at once and the callers would spin.
    if (e.input_fd >= 0 && !e.unsent.empty()) {
        in_at = count;
        fds[count++] = {e.input_fd, POLLOUT, 0};
    }
    if (count == 0) return false;
    int r = ::poll(fds, nfds_t(count), timeout_ms);
    // A timeout or an interrupting signal still counts as a round, so callers go on and check
    // their own deadline.
    if (r <= 0) return r == 0 || errno == EINTR;
    // Any event counts, not just POLLIN: a hangup may arrive alone, and only the read in drain
    // turns it into a closed descriptor.
    if (out_at >= 0 && fds[out_at].revents) drain(e.output_fd, e.output, &e.output_closed);
    if (err_at >= 0 && fds[err_at].revents) drain(e.error_fd, e.errors, nullptr);
    if (in_at >= 0 && fds[in_at].revents) flush_unsent(e);
    return true;
}

bool take_line(EngineProcess &e, std::string &line) {
    size_t nl = e.output.find('\n');
    if (nl == std::string::npos) return false;
    line = e.output.substr(0, nl);
    e.output.erase(0, nl + 1);
    return true;
}

void set_nonblocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

}  // namespace

EngineProcess::~EngineProcess() {
    // A child already reaped must not be signalled, as its pid may belong to another process by
    // now.
    if (pid > 0 && exit_status < 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    close_fd(input_fd);
    close_fd(output_fd);
    close_fd(error_fd);
}

bool start_engine(EngineProcess &e, const std::vector<std::string> &args,
                  const std::string &working_directory) {
    // Writing to an engine that has already quit must fail, not kill us.
    ::signal(SIGPIPE, SIG_IGN);
    int in[2], out[2], err[2];
    // Close-on-exec removes the child's spare pipe ends. If the engine kept a write end of its own
    // input, it would never see the end of that input. The dup2 copies do not inherit the flag.
    if (::pipe2(in, O_CLOEXEC) != 0) return false;
    if (::pipe2(out, O_CLOEXEC) != 0) return false;
    if (::pipe2(err, O_CLOEXEC) != 0) return false;

    std::vector<std::string> words{VORPELT_BINARY};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char *> argv;
    // These pointers reach into words, which must stay unchanged until execv.
    for (std::string &w : words) argv.push_back(&w[0]);
    argv.push_back(nullptr);

    pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        // Failures in the child show up only as exit status 126 or 127, since start_engine has
        // already returned true in the parent.
        if (!working_directory.empty() && ::chdir(working_directory.c_str()) != 0) ::_exit(126);
        if (e.address_space_limit != 0) {
            // Set after the fork, so the limit binds the engine and not the test process.
            rlimit limit{rlim_t(e.address_space_limit), rlim_t(e.address_space_limit)};
            if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(126);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    e.pid = pid;
    e.input_fd = in[1];
    e.output_fd = out[0];
    e.error_fd = err[0];
    set_nonblocking(e.input_fd);
    set_nonblocking(e.output_fd);
    set_nonblocking(e.error_fd);
    return true;
}

void send_line(EngineProcess &e, const std::string &line) { send_text(e, line + "\n"); }

void send_text(EngineProcess &e, const std::string &text) {
    e.unsent += text;
    flush_unsent(e);
}

bool next_line(EngineProcess &e, std::string &line, int timeout_ms) {
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        // Buffered lines come before the deadline check, so even a timeout of 0 hands out a line
        // that has already been read.
        if (take_line(e, line)) return true;
        if (e.output_closed) {
            // A last line without a line feed still counts.
            if (e.output.empty()) return false;
            line = e.output;
            e.output.clear();
            return true;
        }
        int left = remaining_ms(deadline);
        if (left == 0 || !pump(e, left)) return false;
    }
}

bool wait_for_line(EngineProcess &e, const std::string &prefix, std::vector<std::string> *seen,
                   int timeout_ms) {
    // One deadline covers all lines: after 12000 of 30000 ms, the next line gets at most 18000. A
    // chatty engine cannot extend the wait.
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    std::string line;
    while (next_line(e, line, remaining_ms(deadline))) {
        if (seen) seen->push_back(line);
        if (line.compare(0, prefix.size(), prefix) == 0) return true;
    }
    return false;
}

void close_input(EngineProcess &e) {
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(EngineTimeoutMs);
    // Pumping also empties the engine's output, without which it could block on printing and stop
    // reading its input.
    while (!e.unsent.empty() && e.input_fd >= 0 && remaining_ms(deadline) > 0)
        if (!pump(e, remaining_ms(deadline))) break;
    close_fd(e.input_fd);
}

int wait_exit(EngineProcess &e, int timeout_ms) {
    if (e.pid <= 0 || e.exit_status >= 0) return e.exit_status;
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        int status = 0;
        // Must not block: an engine stuck on a full output pipe exits only once pump has read from
        // it.
        pid_t r = ::waitpid(e.pid, &status, WNOHANG);
        if (r == e.pid) {
            // Collect what is still in the pipes.
            while ((e.output_fd >= 0 || e.error_fd >= 0) && pump(e, 100)) {
            }
            if (WIFEXITED(status))
                e.exit_status = WEXITSTATUS(status);
            else if (WIFSIGNALED(status))
                e.exit_status = 128 + WTERMSIG(status);
            else
                e.exit_status = 255;
            return e.exit_status;
        }
        int left = remaining_ms(deadline);
        if (left == 0) {
            ::kill(e.pid, SIGKILL);
            ::waitpid(e.pid, nullptr, 0);
            // Tells the destructor that the child is already reaped, and makes later calls return
            // -1 at once.
            e.pid = -1;
            return -1;
        }
        // Short slices let waitpid look again soon even when the engine is silent. With no pipe
        // left to poll, the sleep prevents a busy loop.
        if (!pump(e, left < 20 ? left : 20)) ::usleep(1000);
    }
}

std::vector<std::string> remaining_lines(EngineProcess &e) {
    std::vector<std::string> lines;
    std::string line;
    while (next_line(e, line, EngineTimeoutMs)) lines.push_back(line);
    return lines;
}

EngineRun run_engine(const std::string &input, const std::vector<std::string> &args,
                     const std::string &working_directory, int timeout_ms) {
    EngineRun run;
    EngineProcess engine;
    if (!start_engine(engine, args, working_directory)) return run;
    // Only queued here; close_input does the writing, under its own time limit and not timeout_ms.
    engine.unsent = input;
    if (!input.empty() && input.back() != '\n') engine.unsent += "\n";
    close_input(engine);
    run.exit_status = wait_exit(engine, timeout_ms);
    run.lines = remaining_lines(engine);
    // The banner opens UCI mode; bench mode prints none.
    if (!run.lines.empty() && run.lines[0].compare(0, 8, "Vorpelt ") == 0)
        run.lines.erase(run.lines.begin());
    run.errors = engine.errors;
    return run;
}
