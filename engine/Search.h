// The engine's search: iterative deepening with alpha-beta (principal-variation search) over a
// transposition table, under a budget of time, depth or nodes and the caller's stop; the exact
// endgame solver takes over once the position is small enough to solve in the time left.
#pragma once

#include "Position.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

// Multi-ProbCut's margin in play, in standard errors of the prediction. At 1,000,000 nodes a
// move, against the full-width search, 400 games: 1.0 scored 68.6 % +- 4.5 %, 1.5 65.2 % +- 4.6 %;
// 0.7 against 1.0 48.2 % +- 4.9 %, 1.0 against 1.5 52 % +- 6.8 %: flat between 0.7 and 1.5.
constexpr double kProbCutSigmas = 1.0;

struct SearchLimits {
    int depth = 0;           // deepest iteration; 0: no limit but the others
    std::uint64_t nodes = 0; // stop after about this many nodes; 0: no limit
    double seconds = 0;      // time for this move; 0: no limit
    // Solve exactly from this many empty squares down (0: never), once the midgame search has
    // a move to fall back on and the solve is expected to fit the budget left (MoveTime.h).
    int solveEmpties = 20;
    // The caller's stop: polled, never cleared by the search. Raised before, during or after the
    // start of Think, it makes Think return as soon as it can with its best move yet.
    const std::atomic<bool>* stop = nullptr;
    // Threads searching at once over the shared table. One, the default, keeps the search's
    // result a function of the position and the limits; more search deeper in the same time.
    int threads = 1;
    // Multi-ProbCut's margin (TreeSearch.h): a node is cut by a shallow search when the deep one
    // is predicted beyond the window by this many standard errors; 0: no selective cuts, every
    // line searched to the full depth.
    double probCutSigmas = kProbCutSigmas;
};

// The threads the machine can run at once (its cores, counting hyper-threads), at least 1.
int MachineThreads();

struct SearchResult {
    int move = kNoSquare;    // best move; kPassMove if the side to move must pass; kNoSquare if
                             // the game is over
    int score = 0;           // in score units (Evaluation.h), for the side to move; after a proof
                             // of win or draw alone, a bound of that sign
    bool exact = false;      // the score is the exact final disc difference (times kScorePerDisc)
    int depth = 0;           // last iteration completed
    std::uint64_t nodes = 0; // positions visited
    double seconds = 0;
    std::vector<int> principalVariation;
};

class Searcher {
public:
    explicit Searcher(int hashMegabytes = 32);
    ~Searcher();
    Searcher(const Searcher&) = delete;
    Searcher& operator=(const Searcher&) = delete;

    // Finds a move for the side to move. With only a depth or node limit the result depends on
    // the position and the limits alone (and what Clear() last reset), so tests can compare it.
    SearchResult Think(const Position& p, const SearchLimits& limits);

    // Forgets everything learned from earlier searches (a new game).
    void Clear();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace engine
