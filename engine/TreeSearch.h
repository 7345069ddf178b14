// One thread's alpha-beta search to a fixed depth: principal-variation search over the shared
// transposition table, with multi-ProbCut's selective cuts (ProbCut.h), under a budget that all
// the threads of one search share. The midgame search (Search.h) runs one on each of its threads.
// (The exact solver orders its moves without it: a selective search of each move, or of the node
// for its best move first, cost the solver more nodes than it saved, from 20 or 22 empties at
// depths 4 to 8.)
#pragma once

#include "Evaluation.h"
#include "Position.h"

#include <atomic>
#include <chrono>
#include <cstdint>

namespace engine {

class ProbCut;
class TranspositionTable;

// A node's children, best guesses first.
struct MoveChoice {
    int square;
    Bitboard flips;
    int order; // higher first
};

class TreeSearch {
public:
    using Clock = std::chrono::steady_clock;

    // What all the threads of one search may spend, and the stops that end it: checked every
    // kPollInterval nodes of each thread.
    struct Budget {
        const std::atomic<bool>* callerStop = nullptr; // the caller's, never cleared here
        std::uint64_t nodeLimit = 0;                   // 0: none
        bool hasDeadline = false;
        Clock::time_point deadline;
        std::atomic<std::uint64_t> nodes{0}; // all threads' nodes, as far as they have told
        // With several threads: the positions some thread is searching now (a hash of each, in
        // a slot of its own; kBusySlots of them), so that another one searches its other moves
        // first. Null for one thread.
        std::atomic<std::uint64_t>* busy = nullptr;

        // The stop, the nodes (with `extraNodes` more than told) or the deadline.
        bool Spent(std::uint64_t extraNodes = 0) const;
    };
    static constexpr std::size_t kBusySlots = std::size_t{1} << 15;

    static constexpr std::uint64_t kPollInterval = 1024;
    // Scores beyond any a position can have: a bound that is not there.
    static constexpr int kInfinity = kScoreMax + 1;

    // `probCut` null: a full-width search. `sigmas` is how sure a selective cut must be: the
    // deep search is predicted outside the window by this many standard errors of the prediction.
    TreeSearch(TranspositionTable& table, Budget& budget, const ProbCut* probCut = nullptr,
               double sigmas = 0);
    // A flag that stops this search alone, whatever is left of the budget (the helper threads'
    // of a parallel search, raised when the main thread is done).
    void HaltWhen(const std::atomic<bool>* halt) { m_halt = halt; }
    ~TreeSearch();
    TreeSearch(const TreeSearch&) = delete;
    TreeSearch& operator=(const TreeSearch&) = delete;

    // The score of `p` searched `depth` plies deep, fail-soft with respect to (alpha, beta); 0 once
    // the budget has run out (Aborted()).
    int Score(const Position& p, int depth, int alpha, int beta, bool passed = false);

    // One iteration at the root: the best move and its value, or false if the budget ran out
    // before the first move was searched in full. `bestSquare` is searched first. With
    // `mustFinish` the budget is not checked (an iteration that must give a move).
    bool SearchRoot(const Position& p, int depth, int& bestSquare, int& bestValue, bool mustFinish);

    // The moves of the side to move, best guesses first, into `list`; their number.
    int OrderMoves(const Position& p, Bitboard moves, int depth, int tableMove, MoveChoice* list);

    bool Aborted() const { return m_aborted; }
    // Checks the budget now (whatever the node count), and says whether the search must stop.
    bool OutOfBudget();
    // This thread's nodes since it was made; and the count told to the budget so far.
    std::uint64_t Nodes() const { return m_nodes; }
    void TellNodes();

private:
    bool Poll();
    bool ProbCutCuts(const Position& p, int depth, int alpha, int beta, int& value);

    TranspositionTable& m_table;
    Budget& m_budget;
    const ProbCut* m_probCut;
    double m_sigmas;
    const std::atomic<bool>* m_halt = nullptr;
    std::uint64_t m_nodes = 0;
    std::uint64_t m_toldNodes = 0;
    bool m_aborted = false;
    bool m_suspended = false; // the budget is not checked (the first iteration)
};

} // namespace engine
