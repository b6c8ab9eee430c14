// The xboard/CECP side of an engine, behind the calls of engine.h: the
// runner hands it UCI "position" and "go" lines and reads its "move" as a
// "bestmove". Pondering is off ("easy"); "post" thinking lines give the
// scores.
#pragma once

#include <string>

#include "tools/match/engine.h"

// "xboard", "protover 2", the features up to "feature done=1" (two seconds
// for an engine that sends none, up to timeout_ms after "done=0"), the
// options ("option NAME=VALUE"), then "ping" .. "pong" when featured.
bool xboard_initialise(Engine &engine, const EngineConfig &config, int timeout_ms);
// "new", "force", "easy", "post", and "ping" .. "pong" when featured.
bool xboard_new_game(Engine &engine, int timeout_ms);
// From a UCI position and go: "level" and "setboard" (or the moves from the
// start position) once a game, then "force", the moves it has not seen,
// "time" and "otim", "go", and the wait for "move". A "resign" comes back
// as the move "resign".
SearchReply xboard_search(Engine &engine, const std::string &position, const std::string &go,
                          int timeout_ms);
// "result R {reason}".
void xboard_end_game(Engine &engine, const std::string &result, const std::string &reason);

// The score of a thinking line ("depth score time nodes pv"), from the
// side to move; unknown for any other line.
EngineScore parse_thinking_score(const std::string &line);
