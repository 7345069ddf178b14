// Mestre's time policy, all of it: how long it thinks about one move (a pure function of the clock,
// the moves still to play and the pace, and the bookkeeping of a clock under GTP's time settings:
// main time, then Canadian byo-yomi periods of so many seconds for so many moves), when it hands
// over to the exact solver, and when it starts another iteration of the midgame search.
#pragma once

namespace engine {

// The pace of a game without a clock: about a second a move, which a whole game keeps to about
// half a minute for each side.
constexpr double kDefaultPaceSeconds = 1.0;
// Kept back from any clock time: a share for the answer to reach the front end and for its own
// bookkeeping, and a fixed allowance per move for the pipes and the process.
constexpr double kClockSafetyFraction = 0.1;
constexpr double kMoveOverheadSeconds = 0.05;
// Even a player out of time gets a few milliseconds, so that it still answers a legal move.
constexpr double kMinimumMoveSeconds = 0.01;

// One side's clock, as time_settings sets it up and time_left reports it.
struct PlayerClock {
    bool limited = false;   // false: no time settings, or GTP's "no time limits"
    double timeLeft = 0;    // seconds: of the main time, or of the current byo-yomi period
    int stonesLeft = 0;     // 0 while the main time runs; else moves still due in the period
    double byoYomiTime = 0; // the periods that follow the main time: so many seconds ...
    int byoYomiStones = 0;  // ... for so many moves (0: none, the main time is all)

    // The clock after time_settings.
    static PlayerClock FromSettings(double mainTime, double byoYomiTime, int byoYomiStones);
    // Takes the seconds a move took off the clock, starting a new byo-yomi period where one ends.
    void Spend(double seconds);
    // The clock as the controller reports it (time_left): the time and stones left. A clock
    // without limits stays without them.
    void Report(double seconds, int stones);
};

struct MoveTime {
    double budget = 0; // the search stops there, whatever it is doing
};

// The time for a move with `empties` empty squares. Without a limited clock, the pace; with one,
// the time left shared over the moves still to play (half the empties; in a byo-yomi period, its
// stones), less a safety margin, never more than the pace.
MoveTime PlanMoveTime(const PlayerClock& clock, int empties, double pace = kDefaultPaceSeconds);

// ---- Within a move ----

// The midgame search always reaches this depth (or the end of its budget) before the exact
// solver takes over, so that a solve which runs out leaves a move searched this deep to play.
constexpr int kDepthBeforeSolving = 6;

// What a move's search has left: nodes and seconds, infinity where it has no such limit.
struct BudgetLeft {
    double nodes;
    double seconds;
};

// Roughly what an exact solve of a position with `empties` empty squares costs (the median of
// the solver's nodes over the project's positions), and the solver's pace on one core.
double EstimatedSolveNodes(int empties);
double EstimatedSolveSeconds(int empties);

// The exact solve is expected to finish in a share of what is left.
bool SolveFits(int empties, const BudgetLeft& left);
// The same for the proof of win, loss or draw alone, several times cheaper: tried where the
// exact solve does not fit.
bool WinLossDrawFits(int empties, const BudgetLeft& left);

// Another iteration is started while some of the budget is left (MoveTime.cpp says why): a move
// takes all of its budget, unless the search reaches the end sooner, and the deadline stops the
// last iteration where it is.
bool StartNextIteration(double secondsSpent, double budgetSeconds);

} // namespace engine
