// The computer's settings and the square weights.
#include "GameState.h"
#include "Tables.h"

#include <gtest/gtest.h>

namespace {

// Checks that the setters for search depth and strategy leave the board, turn and game-over flag
// alone, and that the weight table is symmetric with the expected values.
TEST(Settings, LevelAndStrategyChangeOnlyTheirFields) {
    GameState g;
    g.m_board[0][0] = kPlayer;
    g.m_nTurn = kCpu;
    g.m_bGameOver = true;

    // Two calls in a row show that the later depth replaces the earlier one.
    g.SetMaxDepth(kDepthHard);
    g.SetMaxDepth(kDepthMedium);
    EXPECT_EQ(g.m_nMaxDepth, 4);
    g.SelectStrategy(Strategy::Mobility);
    EXPECT_TRUE(g.m_bMobility);
    EXPECT_FALSE(g.m_bPositional);
    // Selecting the same strategy twice must not toggle it, and the two flags must stay opposite.
    g.SelectStrategy(Strategy::Positional);
    g.SelectStrategy(Strategy::Positional);
    EXPECT_TRUE(g.m_bPositional);
    EXPECT_FALSE(g.m_bMobility);
    EXPECT_EQ(g.m_nMaxDepth, 4);

    EXPECT_EQ(g.m_board[0][0], kPlayer);
    EXPECT_EQ(g.m_nTurn, kCpu);
    EXPECT_TRUE(g.m_bGameOver);
}

TEST(Settings, WeightTable) {
    struct {
        int col, row, weight;
    } const cases[] = {
        {0, 0, 10}, {0, 7, 10}, {7, 0, 10}, {7, 7, 10}, {1, 1, 1}, {6, 6, 1}, {2, 2, 9},
        {5, 5, 9},  {3, 3, 0},  {4, 4, 0},  {2, 4, 5},  {4, 2, 5}, {1, 0, 2}, {0, 3, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(g_positionalWeights[c.col][c.row], c.weight)
            << "(" << c.col << ", " << c.row << ")";

    // The three symmetries leave ten independent squares, and the cases above fix seven of them.
    // The sum fixes only the total of the other three, (0,2), (1,2) and (1,3): 4 * (20 + 2 * (10 +
    // 19)) = 312, so they add up to 19.
    int sum = 0;
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 8; ++r) {
            sum += g_positionalWeights[c][r];
            EXPECT_EQ(g_positionalWeights[c][r], g_positionalWeights[r][c]) << c << "," << r;
            EXPECT_EQ(g_positionalWeights[c][r], g_positionalWeights[7 - c][r]) << c << "," << r;
            EXPECT_EQ(g_positionalWeights[c][r], g_positionalWeights[c][7 - r]) << c << "," << r;
        }
    EXPECT_EQ(sum, 312);
}

} // namespace
