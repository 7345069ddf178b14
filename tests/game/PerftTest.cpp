// Perft: the number of positions reached over whole game trees from the initial position, a
// check of the move rule against published Reversi figures.
#include "GameState.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Counts the positions `plies` moves deep; a side without a move passes, and a position where
// neither side can move ends its line.
long Perft(GameState& g, const Board& position, int mover, int plies, bool passed = false) {
    if (plies == 0)
        return 1;
    long count = 0;
    bool moved = false;
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 8; ++r) {
            if (position[c][r] != kEmpty)
                continue;
            Board next;
            std::memcpy(next, position, sizeof next);
            next[c][r] = mover;
            if (!g.ApplyMoveOn(c, r, next))
                continue;
            moved = true;
            count += Perft(g, next, 3 - mover, plies - 1);
        }
    if (!moved)
        return passed ? 1 : Perft(g, position, 3 - mover, plies - 1, true);
    return count;
}

TEST(Perft, MatchesPublishedCounts) {
    const long expected[] = {4, 12, 56, 244, 1396, 8200, 55092};
    GameState g;
    // The initial position is symmetric, so either side may move first.
    for (int plies = 1; plies <= 7; ++plies)
        EXPECT_EQ(Perft(g, g.m_board, kPlayer, plies), expected[plies - 1]) << "depth " << plies;
}

} // namespace
