/*
 * Runs a chess engine as a child process and trades text lines with it over two pipes. After the
 * start, the handshake must succeed before games and searches; stopping or killing reaps the
 * process and resets the Engine for another start. Output gathers in pending and is cut into lines
 * there, so the handshake and search waits share one reading loop that checks deadline and cancel
 * flag. A descriptor of -1 marks a closed pipe, a pid of -1 no process. Engines with the Xboard
 * protocol branch off to the xboard functions.
 */
#include "tools/match/engine.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "tools/match/xboard.h"

namespace {

using Clock = EngineClock;

// A longer line is handed out in pieces, so junk without line feeds
// cannot grow memory without bound.
constexpr size_t MaxLineLength = 1 << 16;
// Waits wake up this often to look at the cancel flag.
constexpr int PollSliceMs = 100;

long long ms_until(Clock::time_point deadline) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
}

void close_fd(int &fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

std::string first_word(const std::string &line) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    return word;
}

// The program to run: a name with a slash is taken from the current
// directory (the engine itself runs elsewhere), any other is looked up
// in PATH. Empty when there is nothing executable by that name.
std::string resolve_program(const std::string &name) {
    if (name.find('/') != std::string::npos) {
        char buffer[PATH_MAX];
        // An absolute path is needed because the child changes to its working directory before it
        // executes the program.
        if (!::realpath(name.c_str(), buffer) || ::access(buffer, X_OK) != 0) return "";
        return buffer;
    }
    const char *path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/local/bin:/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        struct stat st;
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return "";
}

}  // namespace

bool send_command(Engine &e, const std::string &line) {
    if (e.input_fd < 0) return false;
    std::string text = line + "\n";
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(e.input_fd, text.data() + done, text.size() - done);
        // The pipe is non-blocking, so a write may take only part of the text; done marks where
        // the next one resumes.
        if (n > 0) {
            done += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            // An engine that stops reading its input for a whole second
            // is as good as gone.
            pollfd p{e.input_fd, POLLOUT, 0};
            if (::poll(&p, 1, 1000) > 0) continue;
        }
        // With the descriptor closed, later calls fail at once instead of waiting another second.
        // The process itself is left for kill_engine or stop_engine.
        close_fd(e.input_fd);
        return false;
    }
    return true;
}

namespace {

bool take_line(Engine &e, std::string &line) {
    size_t nl = e.pending.find('\n');
    if (nl == std::string::npos) {
        // Without a line feed the text waits for more, unless it has reached the limit or the
        // output is closed. With 70000 such bytes pending, one call hands out 65536 and the other
        // 4464 stay until a line feed or the end of output completes them.
        if (e.pending.size() < MaxLineLength && e.output_fd >= 0) return false;
        if (e.pending.empty()) return false;
        nl = std::min(e.pending.size(), MaxLineLength);  // a piece, or the last unended line
        line = e.pending.substr(0, nl);
        e.pending.erase(0, nl);
    } else {
        line = e.pending.substr(0, nl);
        e.pending.erase(0, nl + 1);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

// Buffered lines come before the other tests, so what the engine wrote just before it quit is
// still delivered, and only then is Closed reported. A line already in pending is therefore
// returned even after the deadline or a cancel.
ReplyStatus read_line(Engine &e, std::string &line, Clock::time_point deadline) {
    for (;;) {
        if (take_line(e, line)) return ReplyStatus::Ok;
        if (e.output_fd < 0) return ReplyStatus::Closed;
        if (e.cancel && e.cancel->load()) return ReplyStatus::Cancelled;
        long long left = ms_until(deadline);
        if (left <= 0) return ReplyStatus::Timeout;
        pollfd p{e.output_fd, POLLIN, 0};
        int r = ::poll(&p, 1, int(left < PollSliceMs ? left : PollSliceMs));
        if (r <= 0) continue;
        char chunk[65536];
        // A read of 0 is the end of output. Closing here does not return yet: the next round lets
        // take_line hand out a last line without a line feed.
        ssize_t n = ::read(e.output_fd, chunk, sizeof chunk);
        if (n > 0)
            e.pending.append(chunk, size_t(n));
        else if (n == 0 || (errno != EINTR && errno != EAGAIN))
            close_fd(e.output_fd);
    }
}

// The lines read here share one deadline, so an engine that keeps chattering gains no extra time.
// Lines that do not start with the word are dropped.
ReplyStatus wait_for_word(Engine &e, const std::string &word, Clock::time_point deadline) {
    std::string line;
    for (;;) {
        ReplyStatus status = read_line(e, line, deadline);
        if (status != ReplyStatus::Ok) return status;
        if (first_word(line) == word) return ReplyStatus::Ok;
    }
}

Clock::time_point after_ms(int ms) { return Clock::now() + std::chrono::milliseconds(ms); }

}  // namespace

ReplyStatus read_engine_line(Engine &e, std::string &line, Clock::time_point deadline) {
    return read_line(e, line, deadline);
}

std::vector<std::string> split_command(const std::string &text) {
    std::vector<std::string> words;
    std::string word;
    // Tells an empty quoted word from no word: a "" b gives three words, the middle one empty.
    bool in_word = false;
    char quote = 0;
    for (char c : text) {
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                word += c;
        } else if (c == '"' || c == '\'') {
            quote = c;
            in_word = true;
        } else if (c == ' ' || c == '\t') {
            if (in_word) words.push_back(word);
            word.clear();
            in_word = false;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (quote) return {};
    if (in_word) words.push_back(word);
    return words;
}

EngineScore parse_info_score(const std::string &line) {
    std::istringstream in(line);
    std::string word;
    if (!(in >> word) || word != "info") return {};
    while (in >> word) {
        if (word == "string") return {};  // free text follows
        if (word != "score") continue;
        std::string kind;
        long long value = 0;
        if (!(in >> kind >> value)) return {};
        if (kind == "cp" && value > -MateScoreCp && value < MateScoreCp) return {true, int(value)};
        // A nearer mate lies further from zero: mate 3 gives 99997 and mate -3 gives -99997. Mate
        // 0, the side to move already mated, gives -100000.
        if (kind == "mate" && value > -1000 && value < 1000)
            return {true, value > 0 ? MateScoreCp - int(value) : -MateScoreCp - int(value)};
        return {};
    }
    return {};
}

bool start_engine(Engine &e, const std::vector<std::string> &argv, const std::string &working_dir,
                  std::string &error) {
    // Writing to an engine that has quit must fail, not kill the runner.
    ::signal(SIGPIPE, SIG_IGN);
    if (argv.empty()) {
        error = "empty command";
        return false;
    }
    std::string program = resolve_program(argv[0]);
    if (program.empty()) {
        error = argv[0] + ": no such executable";
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(working_dir, ec);
    if (ec) {
        error = working_dir + ": " + ec.message();
        return false;
    }
    std::string log_path = working_dir + "/stderr.txt";
    // Appending keeps the output of earlier starts. Close-on-exec drops the descriptors opened
    // here, while the copies dup2 makes in the child lack that flag and survive.
    int log_fd = ::open(log_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    int in[2], out[2], status[2];
    if (log_fd < 0 || ::pipe2(in, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        if (log_fd >= 0) ::close(log_fd);
        return false;
    }
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(status, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        ::close(log_fd);
        ::close(in[0]);
        ::close(in[1]);
        return false;
    }

    // Built before fork: the child may only make async-signal-safe calls.
    std::vector<char *> args;
    // execv wants writable char pointers, so they point into this copy, which must stay unchanged
    // until the fork.
    std::vector<std::string> words = argv;
    for (std::string &w : words) args.push_back(&w[0]);
    args.push_back(nullptr);

    // Parent and child both call setpgid, so the group exists whichever of them runs first and a
    // later kill of -pid finds it.
    pid_t pid = ::fork();
    if (pid == 0) {
        // Its own process group, so that killing it takes its children too.
        ::setpgid(0, 0);
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(log_fd, 2);
        if (::chdir(working_dir.c_str()) == 0) ::execv(program.c_str(), args.data());
        int code = errno;
        ssize_t ignored = ::write(status[1], &code, sizeof code);
        (void)ignored;
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(status[1]);
    ::close(log_fd);
    if (pid < 0) {
        error = std::strerror(errno);
        ::close(in[1]);
        ::close(out[0]);
        ::close(status[0]);
        return false;
    }
    ::setpgid(pid, pid);

    // The status pipe closes on a successful exec and carries errno otherwise.
    int code = 0;
    // The parent has closed its own write end by now; with that still open, the read would never
    // see the end after a successful exec.
    ssize_t n;
    do {
        n = ::read(status[0], &code, sizeof code);
    } while (n < 0 && errno == EINTR);
    ::close(status[0]);
    if (n == sizeof code) {
        error = program + ": " + std::strerror(code);
        ::waitpid(pid, nullptr, 0);
        ::close(in[1]);
        ::close(out[0]);
        return false;
    }

    // Set only after exec has succeeded, so a failed start leaves the Engine as it was.
    e.pid = pid;
    e.input_fd = in[1];
    e.output_fd = out[0];
    e.pending.clear();
    ::fcntl(e.input_fd, F_SETFL, ::fcntl(e.input_fd, F_GETFL) | O_NONBLOCK);
    ::fcntl(e.output_fd, F_SETFL, ::fcntl(e.output_fd, F_GETFL) | O_NONBLOCK);
    return true;
}

bool engine_running(const Engine &e) { return e.pid > 0; }

bool initialise_engine(Engine &e, const EngineConfig &config, int timeout_ms) {
    e.protocol = config.protocol;
    if (e.protocol == Protocol::Xboard) return xboard_initialise(e, config, timeout_ms);
    // uciok and readyok each get their own timeout_ms, so the handshake can take about twice that
    // long.
    Clock::time_point deadline = after_ms(timeout_ms);
    if (!send_command(e, "uci") || wait_for_word(e, "uciok", deadline) != ReplyStatus::Ok)
        return false;
    // Options go out between uciok and isready, so readyok also shows that the engine has got
    // through them.
    for (const auto &[name, value] : config.options)
        if (!send_command(e, "setoption name " + name + " value " + value)) return false;
    return send_command(e, "isready") &&
           wait_for_word(e, "readyok", after_ms(timeout_ms)) == ReplyStatus::Ok;
}

bool start_new_game(Engine &e, int timeout_ms) {
    if (e.protocol == Protocol::Xboard) return xboard_new_game(e, timeout_ms);
    return send_command(e, "ucinewgame") && send_command(e, "isready") &&
           wait_for_word(e, "readyok", after_ms(timeout_ms)) == ReplyStatus::Ok;
}

SearchReply await_bestmove(Engine &e, Clock::time_point since, Clock::time_point deadline) {
    SearchReply reply;
    std::string line;
    for (;;) {
        reply.status = read_line(e, line, deadline);
        if (reply.status != ReplyStatus::Ok) break;
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "info") {
            EngineScore score = parse_info_score(line);
            if (score.known) reply.score = score;
        } else if (word == "bestmove") {
            in >> reply.move;
            if (in >> word && word == "ponder") in >> reply.ponder;
            break;
        }
    }
    reply.spent_ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
    return reply;
}

SearchReply run_search(Engine &e, const std::string &position, const std::string &go,
                       int timeout_ms) {
    if (e.protocol == Protocol::Xboard) return xboard_search(e, position, go, timeout_ms);
    // The default reply has status Closed, so a failed send looks like an engine that has gone.
    if (!send_command(e, position) || !send_command(e, go)) return {};
    // Time counts from here, after both writes, so a wait on a full pipe is not charged to the
    // engine.
    Clock::time_point sent = Clock::now();
    return await_bestmove(e, sent, sent + std::chrono::milliseconds(timeout_ms));
}

void end_game(Engine &e, const std::string &result, const std::string &reason) {
    if (e.protocol == Protocol::Xboard && e.pid > 0) xboard_end_game(e, result, reason);
}

void kill_engine(Engine &e) {
    if (e.pid > 0) {
        ::kill(-e.pid, SIGKILL);
        ::kill(e.pid, SIGKILL);
        ::waitpid(e.pid, nullptr, 0);
    }
    // Everything tied to the dead process is cleared, so a second call does nothing and
    // start_engine can reuse the Engine; protocol and cancel are kept.
    e.pid = -1;
    close_fd(e.input_fd);
    close_fd(e.output_fd);
    e.pending.clear();
    e.xboard = XboardState{};
}

void stop_engine(Engine &e) {
    if (e.pid <= 0) return;
    send_command(e, "quit");
    close_fd(e.input_fd);
    Clock::time_point deadline = after_ms(1000);
    while (ms_until(deadline) > 0) {
        if (::waitpid(e.pid, nullptr, WNOHANG) == e.pid) {
            // Anything it left behind in its group goes too.
            ::kill(-e.pid, SIGKILL);
            // The process is reaped and its number may be reused; -1 stops kill_engine below from
            // signalling or waiting for it, which then only closes and clears.
            e.pid = -1;
            break;
        }
        ::usleep(5000);
    }
    kill_engine(e);
}
