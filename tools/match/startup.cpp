/*
 * Readies a match tool before its first game: signals and tables, the folder for the engines, a
 * trial engine start and the openings. Steps that can fail return false and leave the exit to the
 * caller. The folder and opening steps print their reason on stderr, while the trial start hands
 * its own back in a string.
 */
#include "tools/match/startup.h"

#include <signal.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>

#include "tools/match/engine.h"
#include "tools/match/rules.h"

namespace {

constexpr size_t MaxWarningsShown = 20;

}  // namespace

void start_tool() {
    signal(SIGPIPE, SIG_IGN);
    init_rules_tables();
}

void print(const std::string &line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

void on_interrupt(void (*handler)(int)) {
    // The empty braces zero sa_flags, so SA_RESTART is off and a blocking read can return with
    // EINTR once the handler has run.
    struct sigaction action {};
    action.sa_handler = handler;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool ScratchDir::make(const std::string &given, const std::string &tool) {
    path = given;
    own = false;
    if (!path.empty()) return true;
    // mkdtemp writes over the six X's in place, so name must be a writable buffer and holds the
    // real path afterwards.
    std::string name = "/tmp/" + tool + "-XXXXXX";
    if (!mkdtemp(name.data())) {
        std::perror((tool + ": mkdtemp").c_str());
        return false;
    }
    path = name;
    own = true;
    return true;
}

void ScratchDir::remove() const {
    std::error_code ignored;
    if (own) std::filesystem::remove_all(path, ignored);
}

bool engine_starts(const std::vector<std::string> &argv, const std::string &dir,
                   std::string &error) {
    Engine engine;
    if (!start_engine(engine, argv, dir, error)) return false;
    kill_engine(engine);
    return true;
}

bool load_openings_shown(const std::string &tool, const std::string &path, OpeningList &list) {
    if (!load_openings(path, list)) {
        std::fprintf(stderr, "%s: cannot read %s\n", tool.c_str(), path.c_str());
        return false;
    }
    for (size_t i = 0; i < list.warnings.size() && i < MaxWarningsShown; i++)
        std::fprintf(stderr, "warning: %s:%s\n", path.c_str(), list.warnings[i].c_str());
    if (list.warnings.size() > MaxWarningsShown)
        std::fprintf(stderr, "warning: %s: %zu more lines skipped\n", path.c_str(),
                     list.warnings.size() - MaxWarningsShown);
    if (list.openings.empty()) {
        std::fprintf(stderr, "%s: no usable opening in %s\n", tool.c_str(), path.c_str());
        return false;
    }
    return true;
}
