// The exact endgame solver: the final disc difference with perfect play by both sides, as the
// Othello community counts it (the empty squares go to the winner), and a move that reaches it.
#pragma once

#include "Position.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace engine {

class TranspositionTable;

struct SolveResult {
    int score = 0;           // exact final disc difference for the side to move, in discs
    int move = kNoSquare;    // a best move; kPassMove if the side to move must pass, kNoSquare if
                             // the game is over
    std::uint64_t nodes = 0; // positions visited
    bool completed = true;   // false if stopped before the end; score and move then mean nothing
    // Only win, loss or draw was asked: the score is a bound of the right sign (above 0: at
    // least that win; below 0: at most that loss; 0: a draw, exact) and the move wins or draws
    // when any does.
    bool winLossDraw = false;
};

// Any stop condition (the caller's stop, a deadline, a node budget), asked every few thousand
// nodes with the nodes visited so far, by all threads together; always from the thread that
// called Solve.
using SolveStopCheck = std::function<bool(std::uint64_t nodes)>;

struct SolveOptions {
    SolveStopCheck shouldStop;
    // The table to keep and find positions in: the midgame search's, shared; without one the
    // solve makes its own, sized for the position.
    TranspositionTable* table = nullptr;
    // Prove only whether the side to move wins, loses or draws: a search with the window around
    // 0, a few times cheaper than the exact score.
    bool winLossDraw = false;
    // Threads searching together (Endgame.cpp says how). With one, the solve is the same on
    // every run, node for node, and so is where a node budget stops it.
    int threads = 1;
};

// Solves `p` exactly; once a stop condition holds it returns with completed = false.
SolveResult Solve(const Position& p, const SolveOptions& options = SolveOptions{});

// The same with the caller's stop flag (polled, never cleared) as the only condition.
SolveResult SolveExact(const Position& p, const std::atomic<bool>* stop = nullptr);

} // namespace engine
