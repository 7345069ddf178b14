// Whole games of random legal moves for tests, played with the game's own move rule from our start,
// the passes made where the rules make them.
#pragma once

#include "GameState.h"
#include "Transcript.h"

#include <algorithm>
#include <random>
#include <vector>

// A game to its end; `end` receives the final board.
inline GameRecord RandomGame(std::mt19937& random, int firstToMove, Board& end) {
    GameState game;
    game.ResetGame(firstToMove);
    GameRecord record;
    record.firstToMove = firstToMove;
    int side = firstToMove;
    for (;;) {
        std::vector<GameMove> legal;
        for (int c = 0; c < 8; ++c)
            for (int r = 0; r < 8; ++r)
                if (game.MayMove(side, c, r))
                    legal.push_back({side, c, r});
        if (legal.empty()) {
            if (!game.HasMove(3 - side))
                break;
            side = 3 - side;
            continue;
        }
        const GameMove move = legal[random() % legal.size()];
        game.m_board[move.col][move.row] = side;
        game.ApplyMove(move.col, move.row);
        record.moves.push_back(move);
        side = 3 - side;
    }
    std::copy(&game.m_board[0][0], &game.m_board[0][0] + 64, &end[0][0]);
    return record;
}
