// The computer's move search written plainly, step by step as the game's rules describe it: the
// reference that the tests and the benchmark hold the program's search against.
#pragma once

#include "GameState.h"

// Does on `game` exactly what game.Minimax(player, depth, score, bound) must do: the same result,
// the same move played, the same counters, and the same work board, turn and counts left behind.
// Every node scans all 64 squares with the move rule and reloads the work board after each move
// it tries; with the mobility strategy every leaf runs a full mobility count.
int LiteralMinimax(GameState& game, int player, int depth, int score, int bound);
