// Exact solutions of positions given as text lines.
#include "SolveLine.h"

#include "Endgame.h"
#include "Position.h"

#include <chrono>
#include <cstdio>

namespace engine {

bool SolveLine(const std::string& line, int lineNumber, const SolveLimits& limits,
               std::string& answer) {
    ParsedPosition parsed;
    std::string error;
    if (!ParsePositionLine(line, parsed, error)) {
        answer = "error: line " + std::to_string(lineNumber) + ": " + error;
        return false;
    }
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(limits.seconds));
    SolveOptions options;
    options.threads = limits.threads;
    options.shouldStop = [&](std::uint64_t nodes) {
        return (limits.nodes && nodes >= limits.nodes) ||
               (limits.seconds > 0 && Clock::now() >= deadline);
    };
    const SolveResult result = Solve(parsed.position, options);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    char time[32];
    std::snprintf(time, sizeof time, "%.3f", seconds);
    const std::string cost = std::to_string(result.nodes) + " " + time;
    if (!result.completed) {
        answer = "unsolved " + cost;
        return false;
    }
    answer = SquareName(result.move == kNoSquare ? kPassMove : result.move) + " " +
             std::to_string(result.score) + " " + cost;
    return true;
}

} // namespace engine
