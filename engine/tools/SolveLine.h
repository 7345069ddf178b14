// The engine program's --solve mode, one line at a time: a position in the text format of
// Position.h, the exact answer out.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

// A line's budget: a solve from the start of the game would take longer than anyone waits.
constexpr double kDefaultSolveSeconds = 60;
struct SolveLimits {
    std::uint64_t nodes = 0; // 0: no limit
    double seconds = kDefaultSolveSeconds;
    int threads = 1; // solving together (Endgame.h)
};

// The answer to line number `lineNumber` of the input: "<best move> <exact score> <nodes>
// <seconds>", the score for the side to move ("pass" where it has no move, the score then that of
// the other side playing on; "pass" and the final score for a finished game); "unsolved <nodes>
// <seconds>" where the limits ran out first; or "error: line N: <what is wrong>". Returns false
// for all but an exact answer.
bool SolveLine(const std::string& line, int lineNumber, const SolveLimits& limits,
               std::string& answer);

} // namespace engine
