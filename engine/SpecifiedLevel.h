// The game's own levels (Fácil, Médio, Difícil) as a player of engine positions: the window's
// search from game/, run on a record set up from the position, so that it plays exactly as the
// window does.
#pragma once

#include "GameState.h"
#include "Player.h"
#include "Position.h"

namespace engine {

// The move the game's search makes for the side to move at the given depth (kDepthEasy,
// kDepthMedium or kDepthHard) and strategy; kPassMove if that side has no move, kNoSquare if the
// game is over.
int SpecifiedLevelMove(const Position& p, int depth, LevelStrategy strategy);

// The game's name for a strategy.
Strategy ToGameStrategy(LevelStrategy strategy);

// The game's board with the side to move as the computer (kCpu) and the other side as the human.
void ToGameBoard(const Position& p, Board& board);
// The position on the game's board with `side` (kCpu or kPlayer) to move.
Position FromGameBoard(const Board& board, int side);

} // namespace engine
