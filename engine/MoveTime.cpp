// Mestre's time per move and the clock it is taken from.
#include "MoveTime.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Measured by `engine_bench solvecost` (nine random positions reached from the start at each
// even count of empties, solved by one thread pinned to a core of the development machine, load
// about 11 on its 15 cores): the median solve took 12,600 nodes at 12 empties, 92,000 at 14,
// 780,000 at 16, 1.5 million at 18, 7.2 million at 20, 35 million at 22 and 147 million at 24
// (about 2.2 times as many for each empty square more; the largest of nine took 4 to 10 times
// the median), at 29 to 41 million nodes a second. A machine busy with other work, or the
// window's own thread, gives less: 20 million is the middle way. Two threads solve about 1.8
// times as fast; the estimate leaves that as a margin.
constexpr double kSolveNodesAt20Empties = 7e6;
constexpr double kSolveGrowthPerEmpty = 2.2;
constexpr double kSolverNodesPerSecond = 2e7;
// A solve that runs out costs the time it took and no more (the midgame's move stays): it is
// started when its median cost fits in this share of what is left, so that one of the harder
// positions still finishes.
constexpr double kSolveShareOfBudget = 0.7;
// Proving only win, loss or draw took 8 times fewer nodes than the exact score (the median at 14
// empties; about 50 times at 16 and 18) on random positions, as little as 2 times in close ones
// (where it matters): 4 taken.
constexpr double kWinLossDrawSaving = 4;
// With the selective cuts, one more ply of the midgame search visits 0.55 to 0.9 times as many
// nodes as all the iterations before it together (over bench/midgame-positions.txt at depths 10
// to 17; it was 1.8 to 2.5 at full width): an iteration started with a share s of the budget spent
// ends near 1.75 s, so one started before about 57 % is expected to finish. One started later is
// cut by the deadline, but it searches the best move first and may still prove a better one, so
// an iteration is started whenever some of the budget is left. At 1 s a move on two threads,
// against the engine of cd55264 (200 games from the same openings each time): starting them up
// to half the budget scored 75.5 % +- 8.5 % (100 games), up to 75 % 73.0 % +- 6.1 %, up to all of
// it 78.2 % +- 5.7 %, for 0.50, 0.58 and 0.61 s a move on average (the solved endgame moves take
// less).
constexpr double kIterationStartShare = 1.0;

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

bool WinLossDrawFits(int empties, const BudgetLeft& left) {
    const double share = kSolveShareOfBudget * kWinLossDrawSaving;
    return EstimatedSolveNodes(empties) <= share * left.nodes &&
           EstimatedSolveSeconds(empties) <= share * left.seconds;
}

bool StartNextIteration(double secondsSpent, double budgetSeconds) {
    return secondsSpent < kIterationStartShare * budgetSeconds;
}

} // namespace engine
