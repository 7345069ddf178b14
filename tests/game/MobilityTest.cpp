// The mobility count: the human's moves, and the squares legal for the computer alone.
#include "GameState.h"
#include "Position.h"

#include <gtest/gtest.h>

namespace {

// Loads positions into a GameState, runs CountMobility and compares the two counts it leaves in
// the object. The computer's count leaves out squares the human could also take, so it can be 0
// while the computer still has a move. Counting also reloads the work board, which trial moves
// share, so the second test starts from a work board that differs from the game board.
struct MobilityCase {
    const char* name;
    PositionText position;
    int player, cpu;
};

// In the last case the human can play (2,0) and (5,0). The computer can play (2,0) as well,
// turning (3,0), but a shared square is not counted for it, hence 2 and 0.
const MobilityCase kMobilityCases[] = {
    {"initial position", kInitial, 4, 4},
    {"full board",
     {
         "RRRRRRRR",
         "BBBBBBBB",
         "RRRRRRRR",
         "BBBBBBBB",
         "RRRRRRRR",
         "BBBBBBBB",
         "RRRRRRRR",
         "BBBBBBBB",
     },
     0,
     0},
    {"one colour left",
     {
         "RRRR....",
         "........",
         "...R....",
         "........",
         "........",
         "........",
         "........",
         "........",
     },
     0,
     0},
    {"a square legal for both counts for the human only",
     {
         "RB.RB...",
         "........",
         "........",
         "........",
         "........",
         "........",
         "........",
         "........",
     },
     2,
     0},
};

TEST(Mobility, Table) {
    for (const MobilityCase& mc : kMobilityCases) {
        SCOPED_TRACE(mc.name);
        GameState g;
        LoadPosition(g.m_board, mc.position);
        g.CountMobility();
        EXPECT_EQ(g.m_nPlayerMobility, mc.player);
        EXPECT_EQ(g.m_nCpuMobility, mc.cpu);
        // Counting again gives the same, and the game board is never touched.
        g.CountMobility();
        EXPECT_EQ(g.m_nPlayerMobility, mc.player);
        EXPECT_EQ(g.m_nCpuMobility, mc.cpu);
        EXPECT_EQ(PositionString(g.m_board), PositionString(mc.position));
    }
}

TEST(Mobility, CountsGameBoardWhileWorkBoardHoldsTrialPosition) {
    GameState g;
    g.LoadWorkBoard();
    g.m_work[2][3] = kPlayer;
    ASSERT_EQ(g.ApplyMoveOn(2, 3, g.m_work), 1);
    // Counting the trial position would give 3 and 3, so 4 and 4 can only come from the game
    // board.
    g.CountMobility();
    EXPECT_EQ(g.m_nPlayerMobility, 4);
    EXPECT_EQ(g.m_nCpuMobility, 4);
    EXPECT_EQ(PositionString(g.m_work), PositionString(g.m_board));
}

} // namespace
