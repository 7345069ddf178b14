// The new-game reset, the disc count and the work board.
#include "GameState.h"
#include "Position.h"

#include <gtest/gtest.h>

namespace {

TEST(GameState, FirstGameHasInitialPositionAndSettings) {
    GameState g;
    EXPECT_EQ(PositionString(g.m_board), PositionString(kInitial));
    EXPECT_EQ(g.m_nTurn, kPlayer);
    EXPECT_FALSE(g.m_bGameOver);
    EXPECT_TRUE(g.m_bPositional);
    EXPECT_FALSE(g.m_bMobility);
    EXPECT_EQ(g.m_nMaxDepth, 2);
    EXPECT_EQ(g.m_crPlayer, 0x000000FFu);
    EXPECT_EQ(g.m_crCpu, 0x00FF0000u);
}

TEST(GameState, ResetStartsNewGameAndKeepsSettings) {
    for (int firstToMove : {kCpu, kPlayer}) {
        SCOPED_TRACE(firstToMove);
        GameState g;
        g.SetMaxDepth(kDepthHard);
        g.SelectStrategy(Strategy::Mobility);
        LoadPosition(g.m_board, {
                                    "RRRRRRRR",
                                    "BBBBBBBB",
                                    "RRRRRRRR",
                                    "BBBBBBBB",
                                    "RRRRRRRR",
                                    "BBBBBBBB",
                                    "RRRRRRRR",
                                    "BBBBBBBB",
                                });
        g.m_bGameOver = true;
        g.m_nTurn = 3 - firstToMove;

        g.ResetGame(firstToMove);

        EXPECT_EQ(PositionString(g.m_board), PositionString(kInitial));
        EXPECT_EQ(g.m_nTurn, firstToMove);
        EXPECT_FALSE(g.m_bGameOver);
        EXPECT_EQ(g.m_nMaxDepth, kDepthHard);
        EXPECT_TRUE(g.m_bMobility);
        EXPECT_FALSE(g.m_bPositional);
        g.CountDiscs();
        EXPECT_EQ(g.m_nCpuDiscs, 2);
        EXPECT_EQ(g.m_nPlayerDiscs, 2);
    }
}

TEST(GameState, CountDiscsReadsGameBoardOnly) {
    GameState g;
    LoadPosition(g.m_board, {
                                "RRRRRRRR",
                                "RRRRRRRR",
                                "BBBBBBBB",
                                "RRRRRRRR",
                                "RRRRRRRR",
                                "RRRRRRRR",
                                "RRRRRRRR",
                                "BRBRBRBR",
                            });
    g.CountDiscs();
    EXPECT_EQ(g.m_nCpuDiscs, 12);
    EXPECT_EQ(g.m_nPlayerDiscs, 52);

    // The counts lag behind the board until the next count, and trial moves on the work board
    // never show in them.
    g.ResetGame(kPlayer);
    EXPECT_EQ(g.m_nCpuDiscs, 12);
    g.LoadWorkBoard();
    g.m_work[2][3] = kPlayer;
    ASSERT_EQ(g.ApplyMoveOn(2, 3, g.m_work), 1);
    g.CountDiscs();
    EXPECT_EQ(g.m_nCpuDiscs, 2);
    EXPECT_EQ(g.m_nPlayerDiscs, 2);
}

TEST(GameState, LoadWorkBoardUndoesTrialMoves) {
    GameState g;
    g.LoadWorkBoard();
    for (auto [c, r] : {std::pair{2, 3}, std::pair{2, 2}, std::pair{1, 1}}) {
        g.m_work[c][r] = kPlayer;
        g.ApplyMoveOn(c, r, g.m_work);
    }
    g.LoadWorkBoard();
    EXPECT_EQ(PositionString(g.m_work), PositionString(g.m_board));
}

} // namespace
