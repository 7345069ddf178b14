// Mestre's time per move and the clock it is taken from.
#include "MoveTime.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Measured with bench/ (SearchBench: the solver's nodes and seconds on the endgame positions from
// 14 to 22 empties, one core of the development machine): the median solve grows about 2.7 times
// with each empty square and takes about 2e7 nodes at 20 empties; the solver visits about 1e7
// nodes a second.
constexpr double kSolveNodesAt20Empties = 2e7;
constexpr double kSolveGrowthPerEmpty = 2.7;
constexpr double kSolverNodesPerSecond = 1e7;
// The solve's estimate may be off by several times either way for one position: it is started
// only when it is expected to take at most this share of what is left, so that a hard one still
// leaves a chance to finish.
constexpr double kSolveShareOfBudget = 0.7;
// One more ply of the midgame search costs about this many times the last (the midgame positions
// of bench/, depths 6 to 12).
constexpr double kIterationGrowth = 3.0;

// A move's share of `seconds` on the clock over `moves` moves, the safety margin kept back.
double Share(double seconds, int moves) {
    return std::max(0.0, seconds * (1 - kClockSafetyFraction) / moves - kMoveOverheadSeconds);
}

} // namespace

PlayerClock PlayerClock::FromSettings(double mainTime, double byoYomiTime, int byoYomiStones) {
    PlayerClock clock;
    // GTP: byo-yomi time without stones means no time limits at all.
    clock.limited = !(byoYomiTime > 0 && byoYomiStones == 0);
    clock.byoYomiTime = byoYomiTime;
    clock.byoYomiStones = byoYomiStones;
    clock.timeLeft = mainTime;
    if (mainTime <= 0 && byoYomiStones > 0) {
        clock.timeLeft = byoYomiTime;
        clock.stonesLeft = byoYomiStones;
    }
    return clock;
}

void PlayerClock::Spend(double seconds) {
    if (!limited)
        return;
    timeLeft -= seconds;
    if (stonesLeft > 0) {
        if (--stonesLeft == 0) {
            timeLeft = byoYomiTime;
            stonesLeft = byoYomiStones;
        }
    } else if (timeLeft <= 0 && byoYomiStones > 0) {
        // The main time ran out during this move: the rest of it counts in the first period.
        timeLeft += byoYomiTime;
        stonesLeft = byoYomiStones - 1;
        if (stonesLeft == 0) {
            timeLeft = byoYomiTime;
            stonesLeft = byoYomiStones;
        }
    }
    timeLeft = std::max(0.0, timeLeft);
}

void PlayerClock::Report(double seconds, int stones) {
    timeLeft = seconds;
    stonesLeft = stones;
}

MoveTime PlanMoveTime(const PlayerClock& clock, int empties, double pace) {
    if (!clock.limited)
        return {pace};
    const int movesToPlay = std::max(1, (empties + 1) / 2);
    double share = 0;
    if (clock.stonesLeft > 0) {
        share = Share(clock.timeLeft, clock.stonesLeft);
    } else {
        share = Share(clock.timeLeft, movesToPlay);
        // Once the main time is gone each move still has its part of a period.
        if (clock.byoYomiStones > 0)
            share = std::max(share, Share(clock.byoYomiTime, clock.byoYomiStones));
    }
    const double budget = std::clamp(share, kMinimumMoveSeconds, pace);
    return {budget};
}

double EstimatedSolveNodes(int empties) {
    return kSolveNodesAt20Empties * std::pow(kSolveGrowthPerEmpty, empties - 20);
}

double EstimatedSolveSeconds(int empties) {
    return EstimatedSolveNodes(empties) / kSolverNodesPerSecond;
}

bool SolveFits(int empties, const BudgetLeft& left) {
    return EstimatedSolveNodes(empties) <= kSolveShareOfBudget * left.nodes &&
           EstimatedSolveSeconds(empties) <= kSolveShareOfBudget * left.seconds;
}

bool StartNextIteration(double secondsSpent, double lastIterationSeconds, double budgetSeconds) {
    return secondsSpent < 0.5 * budgetSeconds ||
           secondsSpent + kIterationGrowth * lastIterationSeconds <= budgetSeconds;
}

} // namespace engine
