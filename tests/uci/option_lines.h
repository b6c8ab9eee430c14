// The "uci" option block as a GUI must see it, written out by hand.
#pragma once

#include <string>
#include <vector>

// Builds the reference copy of the engine's option block, one string for each option in the order
// the engine must print them. Only the defaults of "Threads" and "Minimum Split Depth" depend on
// the processor count; the rest is fixed text. The strings share no table or constant with the
// engine, so a changed name, range, default or position there shows up as a mismatch until it is
// changed here too. The count must be at least 1: a 0 would come out as a thread default of 0,
// below the option's minimum of 1.
inline std::vector<std::string> expected_option_lines(int processors) {
    // Both derived defaults start from the count capped at 8, so 8, 16 and 64 processors all give
    // the same block. With 16, c is 8, which leads to 7 threads and a split depth of 6.
    int c = processors > 8 ? 8 : processors;
    // The default stops at 7 although the option accepts up to 8. So 5 processors give "5", 7 give
    // "7", and 8 or more still give "7".
    std::string threads = std::to_string(c > 7 ? 7 : c);
    // The step lies between 4 and 5 processors: 4 give "4" and 5 give "6". Both values stay inside
    // the option's range of 4 to 7.
    std::string split_depth = c > 4 ? "6" : "4";
    // Tests compare this list with the printed block index by index, so a new option belongs at
    // the place where the engine prints it, and blanks and letter case count. The entry for the
    // main search's futility scale factor is two literals without a comma between them, which the
    // language joins into one string; a comma there would make two entries and shift all that
    // follow.
    return {
        "option name Use Search Log type check default false",
        "option name Search Log Filename type string default SearchLog.txt",
        "option name Book File type string default book.bin",
        "option name Mobility (Middle Game) type spin default 100 min 0 max 200",
        "option name Mobility (Endgame) type spin default 100 min 0 max 200",
        "option name Pawn Structure (Middle Game) type spin default 100 min 0 max 200",
        "option name Pawn Structure (Endgame) type spin default 100 min 0 max 200",
        "option name Passed Pawns (Middle Game) type spin default 100 min 0 max 200",
        "option name Passed Pawns (Endgame) type spin default 100 min 0 max 200",
        "option name Space type spin default 100 min 0 max 200",
        "option name Aggressiveness type spin default 100 min 0 max 200",
        "option name Cowardice type spin default 100 min 0 max 200",
        "option name King Safety Curve type combo default Quadratic var Quadratic var Linear",
        "option name King Safety Coefficient type spin default 40 min 1 max 100",
        "option name King Safety X Intercept type spin default 0 min 0 max 20",
        "option name King Safety Max Slope type spin default 30 min 10 max 100",
        "option name King Safety Max Value type spin default 500 min 100 max 1000",
        "option name Full Depth Moves (PV nodes) type spin default 14 min 1 max 100",
        "option name Full Depth Moves (non-PV nodes) type spin default 3 min 1 max 100",
        "option name Threat Depth type spin default 5 min 0 max 100",
        "option name Selective Plies type spin default 7 min 0 max 10",
        "option name Null driven IID type check default false",
        "option name Futility Pruning (Main Search) type check default true",
        "option name Futility Pruning (Quiescence Search) type check default true",
        "option name Futility Margin (Quiescence Search) type spin default 50 min 0 max 1000",
        "option name Futility Margin Scale Factor (Main Search) type spin default 100 min 0 max "
        "1000",
        "option name Maximum Razoring Depth type spin default 3 min 0 max 4",
        "option name Razoring Margin type spin default 300 min 150 max 600",
        "option name LSN filtering type check default false",
        "option name LSN Time Margin (sec) type spin default 4 min 1 max 10",
        "option name LSN Value Margin type spin default 200 min 100 max 600",
        "option name Randomness type spin default 0 min 0 max 10",
        "option name Minimum Split Depth type spin default " + split_depth + " min 4 max 7",
        "option name Maximum Number of Threads per Split Point type spin default 5 min 4 max 8",
        "option name Threads type spin default " + threads + " min 1 max 8",
        "option name Hash type spin default 32 min 4 max 4096",
        "option name Clear Hash type button",
        "option name Ponder type check default true",
        "option name OwnBook type check default true",
        "option name MultiPV type spin default 1 min 1 max 500",
        "option name UCI_ShowCurrLine type check default false",
        "option name UCI_Chess960 type check default false",
        // The extensions and futility margins, after the 42 that came first.
        "option name Check Extension (PV nodes) type spin default 2 min 0 max 2",
        "option name Check Extension (non-PV nodes) type spin default 1 min 0 max 2",
        "option name Single Reply Extension (PV nodes) type spin default 2 min 0 max 2",
        "option name Single Reply Extension (non-PV nodes) type spin default 1 min 0 max 2",
        "option name Pawn Push to 7th Extension (PV nodes) type spin default 1 min 0 max 2",
        "option name Pawn Push to 7th Extension (non-PV nodes) type spin default 1 min 0 max 2",
        "option name Passed Pawn Extension (PV nodes) type spin default 1 min 0 max 2",
        "option name Passed Pawn Extension (non-PV nodes) type spin default 0 min 0 max 2",
        "option name Pawn Endgame Extension (PV nodes) type spin default 2 min 0 max 2",
        "option name Pawn Endgame Extension (non-PV nodes) type spin default 2 min 0 max 2",
        "option name Mate Threat Extension (PV nodes) type spin default 2 min 0 max 2",
        "option name Mate Threat Extension (non-PV nodes) type spin default 2 min 0 max 2",
        "option name Futility Margin 0 type spin default 0 min 0 max 1000",
        "option name Futility Margin 1 type spin default 0 min 0 max 1000",
        "option name Futility Margin 2 type spin default 0 min 0 max 1000",
        "option name Futility Pruning (Split Points) type check default false",
        "option name Share Root Moves type check default true",
        "option name Late Move Reduction Scale type spin default 100 min 0 max 300",
        "option name Static Null Move Margin type spin default 80 min 0 max 1000",
        "option name Losing Quiet Pruning Plies type spin default 3 min 0 max 10",
        "option name Null Move Reduction Divisor type spin default 0 min 0 max 20",
        "option name Increment Time Plan Moves type spin default 30 min 10 max 100",
    };
}
