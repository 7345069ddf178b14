// The review of a game: for each of the player's moves, the best move there was, the value of the
// move played and of the best, and what the move lost in discs: exact where the position is small
// enough to solve, estimated by the engine's search elsewhere. No window and no thread of its own:
// the caller runs it on a thread, follows it through the progress callback and may cancel it.
#pragma once

#include "Transcript.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ReviewSettings {
    // Positions with at most this many empty squares are solved exactly, before the move and after.
    int exactEmpties = 20;
    // The search that estimates the others: from the position before the move, for the best
    // move, then from the positions after the best and after the move played, for their values.
    // A budget of nodes per search and, if not 0, a depth; in nodes, not seconds, so that a review
    // is the same on every machine.
    std::uint64_t estimateNodes = 1000000;
    int estimateDepth = 0;
    // How many of the player's moves are reviewed at once, each on a thread of its own; the values
    // are the same for any number.
    int threads = 1;
};

// One of the player's moves, reviewed. Values are final disc differences for the player (the
// player's discs minus the computer's at the end, the empty squares going to the winner), with best
// play by both sides from there: exact, or the search's estimate rounded to whole discs.
struct MoveReview {
    int moveNumber = 0; // 1 for the game's first move from our start, counting both sides' moves
                        // (not passes): 61 less the empty squares before it
    GameMove played;
    int bestCol = 0;
    int bestRow = 0;
    int playedValue = 0;
    int bestValue = 0;
    int loss = 0; // bestValue - playedValue, never below 0
    bool exact = false;
};

struct GameReview {
    std::vector<MoveReview> moves; // the player's moves in the order played
    bool legal = true;             // false: the record is no game of our rules; nothing reviewed
    bool completed = false;        // every move reviewed (not cancelled)
};

// The number in the game of the move made on `board`: 1 for the first move from our start, as the
// discs on the board count (passes are no moves).
int MoveNumber(const Board& board);

// Called after each reviewed move: how many are done, of how many.
using ReviewProgress = std::function<void(int done, int total)>;

// Reviews the player's (kPlayer's) moves of `game`. `cancel`, if given, may be set from any
// thread: the review stops at once, in the search or solve under way, and returns the moves it
// has reviewed from the first on, completed false. `progress` is called on the threads of the
// review, one call at a time.
GameReview ReviewGame(const GameRecord& game, const ReviewSettings& settings = {},
                      const std::atomic<bool>* cancel = nullptr,
                      const ReviewProgress& progress = nullptr);

// The same for a game that began on `start` (a board set up, or our start) with `moves` in order,
// each by the side the rules give the turn (the first by the side that made it); legal false if
// the moves are not such a game.
GameReview ReviewMoves(const Board& start, const std::vector<GameMove>& moves,
                       const ReviewSettings& settings = {},
                       const std::atomic<bool>* cancel = nullptr,
                       const ReviewProgress& progress = nullptr);

// Reviews one move on `board`, for the side that makes it: a second try at a mistake. Keeps
// row.moveNumber; false, with the values unset, if the move is not legal there or the review was
// cancelled.
bool ReviewMove(const Board& board, const GameMove& move, MoveReview& row,
                const ReviewSettings& settings = {}, const std::atomic<bool>* cancel = nullptr);

// The moves that lost at least `minLoss` discs, the largest loss first (the earlier move first
// among equals).
std::vector<MoveReview> Mistakes(const GameReview& review, int minLoss = 2);

// The row of a reviewed move as the player reads or hears it:
// "Jogada 23: você jogou b7, melhor era a8, perdeu 12 discos (exato)".
std::string ReviewRowText(const MoveReview& move);
