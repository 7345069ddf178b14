// The move rule written out once more, plainly, so that the soak can tell by itself whether a
// square is legal, which clicks should stand, when a side has to pass and what the engine's move
// made of the board.
#pragma once

#include "GameState.h"

#include <vector>

namespace plain {

// Whether `side` may put a disc on (c, r): the square is empty and closes at least one line.
inline bool IsLegal(const Board& board, int c, int r, int side) {
    if (board[c][r] != kEmpty)
        return false;
    const int other = side == kCpu ? kPlayer : kCpu;
    for (int dc = -1; dc <= 1; ++dc)
        for (int dr = -1; dr <= 1; ++dr) {
            if (dc == 0 && dr == 0)
                continue;
            int x = c + dc;
            int y = r + dr;
            int between = 0;
            while (x >= 0 && x < 8 && y >= 0 && y < 8 && board[x][y] == other) {
                x += dc;
                y += dr;
                ++between;
            }
            if (between > 0 && x >= 0 && x < 8 && y >= 0 && y < 8 && board[x][y] == side)
                return true;
        }
    return false;
}

// The legal squares of `side` as 8 * column + row, in scan order.
inline std::vector<int> LegalSquares(const Board& board, int side) {
    std::vector<int> squares;
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 8; ++r)
            if (IsLegal(board, c, r, side))
                squares.push_back(8 * c + r);
    return squares;
}

// `side` moves on (c, r), which must be legal: the disc and every line it closes.
inline void Play(Board& board, int c, int r, int side) {
    const int other = side == kCpu ? kPlayer : kCpu;
    for (int dc = -1; dc <= 1; ++dc)
        for (int dr = -1; dr <= 1; ++dr) {
            int x = c + dc;
            int y = r + dr;
            while (x >= 0 && x < 8 && y >= 0 && y < 8 && board[x][y] == other) {
                x += dc;
                y += dr;
            }
            if (x < 0 || x > 7 || y < 0 || y > 7 || board[x][y] != side)
                continue;
            for (x -= dc, y -= dr; x != c || y != r; x -= dc, y -= dr)
                board[x][y] = side;
        }
    board[c][r] = side;
}

inline bool HasMove(const Board& board, int side) {
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 8; ++r)
            if (IsLegal(board, c, r, side))
                return true;
    return false;
}

} // namespace plain
