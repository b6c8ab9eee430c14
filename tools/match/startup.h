// The start-up that the match runner, the soak and the tuner share:
// signals, the rules' tables, the scratch folder, a first engine start
// and the openings.
#pragma once

#include <string>
#include <vector>

#include "tools/match/openings.h"

// First thing after the options: a write to an engine that died is an
// error rather than SIGPIPE, and the rules' tables are built.
void start_tool();
// A line on standard output, flushed at once: the runs are followed live.
void print(const std::string &line);
// SIGINT and SIGTERM call handler from now on.
void on_interrupt(void (*handler)(int));

// The folder the engines' working folders go in.
struct ScratchDir {
    std::string path;
    bool own = false;  // made by make, so removed by remove

    // given, or else a new folder /tmp/<tool>-XXXXXX; false (with a
    // message on stderr) when it cannot be made.
    bool make(const std::string &given, const std::string &tool);
    // Removes the folder and what is in it when make created it.
    void remove() const;
};

// Starts the engine in dir and kills it again: false, with the reason in
// error, when it does not start.
bool engine_starts(const std::vector<std::string> &argv, const std::string &dir,
                   std::string &error);

// load_openings, showing the skipped lines on stderr (the first 20, then
// how many more); false, after "<tool>: cannot read PATH" or "<tool>: no
// usable opening in PATH", when there is nothing to play.
bool load_openings_shown(const std::string &tool, const std::string &path, OpeningList &list);
