// Runs the built engine as a child process behind three pipes, the way a
// GUI does. Every read has a timeout, so a hung engine fails the test
// instead of blocking it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

constexpr int EngineTimeoutMs = 30000;

struct EngineProcess {
    pid_t pid = -1;
    int input_fd = -1;   // the engine's standard input (we write)
    int output_fd = -1;  // its standard output (we read)
    int error_fd = -1;   // its standard error
    std::string unsent;  // input not yet taken by the pipe
    std::string output;  // output read but not yet handed out as lines
    std::string errors;  // everything read from standard error
    bool output_closed = false;
    int exit_status = -1;
    // When not 0, the engine's address space is capped at this many bytes
    // (set before start_engine), to show what it does when memory runs out.
    unsigned long long address_space_limit = 0;

    EngineProcess() = default;
    EngineProcess(const EngineProcess &) = delete;
    EngineProcess &operator=(const EngineProcess &) = delete;
    ~EngineProcess();  // kills an engine that is still running
};

// Starts VORPELT_BINARY with the arguments, in working_directory when it
// is not empty. False if the process could not be started.
bool start_engine(EngineProcess &engine, const std::vector<std::string> &args = {},
                  const std::string &working_directory = "");

// Queues text plus a line feed; it is written while we wait for output,
// so a long input can never deadlock against a full output pipe.
void send_line(EngineProcess &engine, const std::string &line);
// The same for text as it is, without a line feed added.
void send_text(EngineProcess &engine, const std::string &text);

// The next line of standard output without its line feed; false at the
// end of the output or after timeout_ms without a complete line.
bool next_line(EngineProcess &engine, std::string &line, int timeout_ms = EngineTimeoutMs);

// Reads lines until one starts with prefix; every line read (that one
// included) is appended to seen when given. False on timeout or end.
bool wait_for_line(EngineProcess &engine, const std::string &prefix,
                   std::vector<std::string> *seen = nullptr, int timeout_ms = EngineTimeoutMs);

// Sends the rest of the queued input, then closes the engine's stdin.
void close_input(EngineProcess &engine);

// Reads all remaining output (kept, for next_line) and waits for the
// process to end. Returns its exit status, 128 + signal when it was
// killed by a signal, or -1 after a timeout (the engine is then killed).
int wait_exit(EngineProcess &engine, int timeout_ms = EngineTimeoutMs);

// Everything the engine printed on stdout until it ended, as lines.
std::vector<std::string> remaining_lines(EngineProcess &engine);

// One complete run: starts the engine, sends input (lines separated by
// line feeds, given as one text), closes stdin and collects everything.
struct EngineRun {
    std::vector<std::string> lines;  // stdout, without the banner line
    std::string errors;
    int exit_status = -1;
};
EngineRun run_engine(const std::string &input, const std::vector<std::string> &args = {},
                     const std::string &working_directory = "", int timeout_ms = EngineTimeoutMs);
