// Positions written as 8 text rows, top row first, for tests: 'B' a computer (blue) disc, 'R' a
// human (red) disc, '.' an empty square. The character at index c of row r is square (c, r).
// In test tables each position ends with a comma after its last row, or stands in a
// `clang-format off` block, so that the formatter keeps its rows one under the other, as a board.
#pragma once

#include "GameState.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

using PositionText = std::array<const char*, 8>;

// clang-format off
inline const PositionText kInitial = {
    "........",
    "........",
    "........",
    "...BR...",
    "...RB...",
    "........",
    "........",
    "........",
};
// clang-format on

inline void LoadPosition(Board& board, const PositionText& rows) {
    for (int r = 0; r < 8; ++r) {
        const std::string row = rows[r];
        if (row.size() != 8)
            throw std::invalid_argument("position row is not 8 squares: " + row);
        for (int c = 0; c < 8; ++c) {
            switch (row[c]) {
            case '.':
                board[c][r] = kEmpty;
                break;
            case 'B':
                board[c][r] = kCpu;
                break;
            case 'R':
                board[c][r] = kPlayer;
                break;
            default:
                throw std::invalid_argument("bad square in position row: " + row);
            }
        }
    }
}

// The board as 8 rows separated by newlines, in the same notation.
inline std::string PositionString(const Board& board) {
    std::string text;
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c)
            text += board[c][r] == kEmpty    ? '.'
                    : board[c][r] == kCpu    ? 'B'
                    : board[c][r] == kPlayer ? 'R'
                                             : '?';
        text += '\n';
    }
    return text;
}

inline std::string PositionString(const PositionText& rows) {
    Board board;
    LoadPosition(board, rows);
    return PositionString(board);
}

// The squares where `side` may move on `board`, as 8 * column + row in scan order, tried with the
// game's own move rule on a copy of the board (`rules` lends the rule and is not changed).
inline std::vector<int> LegalSquares(GameState& rules, const Board& board, int side) {
    std::vector<int> squares;
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 8; ++r) {
            if (board[c][r] != kEmpty)
                continue;
            Board trial;
            std::copy(&board[0][0], &board[0][0] + 64, &trial[0][0]);
            trial[c][r] = side;
            if (rules.ApplyMoveOn(c, r, trial))
                squares.push_back(8 * c + r);
        }
    return squares;
}
