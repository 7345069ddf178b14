// The move rule: flips in every direction, edges, broken lines, and the take-back convention.
#include "GameState.h"
#include "Position.h"
#include "Tables.h"

#include <gtest/gtest.h>

namespace {

// Runs each position through the move rule twice, once with ApplyMove on the game's own board and
// once with ApplyMoveOn on a board passed in, and expects the same result and the same discs. The
// caller puts the mover's disc down first, and the rule takes the colour from that square. When
// nothing flips, the call returns 0 and leaves the disc where it is, so taking it back is the
// caller's job. A last test fixes the order of the direction table.
struct MoveCase {
    const char* name;
    PositionText before;
    int col, row, mover;
    int result;
    PositionText after; // the board after the call; left out: the board before plus the placed disc
};

// The result tells only whether anything flipped, not how many discs did: the eight-direction case
// turns 17 discs (two in seven directions, three to the right) and still expects 1. Cases that
// expect 0 end their lines in different ways: at the edge, at an empty square, or at an own disc
// right beside the move.
const MoveCase kMoveCases[] = {
    {"initial position, human at (2,3) flips (3,3)",
     kInitial,
     2,
     3,
     kPlayer,
     1,
     {
         "........",
         "........",
         "........",
         "..RRR...",
         "...RB...",
         "........",
         "........",
         "........",
     }},
    {"initial position, human at (2,2): diagonal ends on an empty square",
     kInitial,
     2,
     2,
     kPlayer,
     0,
     {
         "........",
         "........",
         "..R.....",
         "...BR...",
         "...RB...",
         "........",
         "........",
         "........",
     }},
    {"a move closing lines in all eight directions flips them all",
     {
         "R..R..R.",
         ".B.B.B..",
         "..BBB...",
         "RBB.BBBR",
         "..BBB...",
         ".B.B.B..",
         "R..R..R.",
         "........",
     },
     3,
     3,
     kPlayer,
     1,
     {
         "R..R..R.",
         ".R.R.R..",
         "..RRR...",
         "RRRRRRRR",
         "..RRR...",
         ".R.R.R..",
         "R..R..R.",
         "........",
     }},
    {"line running to the edge without a closing disc flips nothing",
     {
         "......BB",
         "........",
         "........",
         "........",
         "........",
         "........",
         "........",
         "........",
     },
     5,
     0,
     kPlayer,
     0,
     {}},
    {"line broken by an empty square flips nothing",
     {
         "RB.BB...",
         "........",
         "........",
         "........",
         "........",
         "........",
         "........",
         "........",
     },
     5,
     0,
     kPlayer,
     0,
     {}},
    {"own disc next to the square ends that direction",
     {
         "...RBR..",
         "........",
         "........",
         "........",
         "........",
         "........",
         "........",
         "........",
     },
     2,
     0,
     kPlayer,
     0,
     {}},
    {"corner: only the three directions on the board count, nothing wraps",
     {
         ".BR.....",
         "BB......",
         "R.R.....",
         "........",
         "........",
         "........",
         "........",
         "BBBBBBBR",
     },
     0,
     0,
     kPlayer,
     1,
     {
         "RRR.....",
         "RR......",
         "R.R.....",
         "........",
         "........",
         "........",
         "........",
         "BBBBBBBR",
     }},
    {"far edge square, long line of six flips",
     {
         "........",
         "........",
         "........",
         "........",
         "........",
         "........",
         "........",
         "RBBBBBB.",
     },
     7,
     7,
     kPlayer,
     1,
     {
         "........",
         "........",
         "........",
         "........",
         "........",
         "........",
         "........",
         "RRRRRRRR",
     }},
    {"only the closed one of three directions flips",
     {
         "...RR...",
         "..RR....",
         "..B.....",
         "........",
         "........",
         "........",
         "........",
         "........",
     },
     2,
     0,
     kCpu,
     1,
     {
         "..BRR...",
         "..BR....",
         "..B.....",
         "........",
         "........",
         "........",
         "........",
         "........",
     }},
};

TEST(MoveRule, Table) {
    for (const MoveCase& mc : kMoveCases) {
        SCOPED_TRACE(mc.name);
        Board expected;
        // An `after` left as {} has null row pointers, so its first row tells whether a board was
        // given. Without one, nothing may flip and the board before is the basis.
        LoadPosition(expected, mc.after[0] != nullptr ? mc.after : mc.before);
        // Needed for the cases without an `after` board: the placed disc must still be there when
        // the call returns 0. Where `after` is given, its text already shows this disc.
        expected[mc.col][mc.row] = mc.mover;

        // On the game board.
        GameState g;
        LoadPosition(g.m_board, mc.before);
        // The disc must be down before the call, because ApplyMove gets only the square and no
        // mover.
        g.m_board[mc.col][mc.row] = mc.mover;
        EXPECT_EQ(g.ApplyMove(mc.col, mc.row), mc.result);
        EXPECT_EQ(PositionString(g.m_board), PositionString(expected));

        // On a board passed in: same outcome, and the game board is left alone.
        GameState h;
        Board other;
        LoadPosition(other, mc.before);
        other[mc.col][mc.row] = mc.mover;
        EXPECT_EQ(h.ApplyMoveOn(mc.col, mc.row, other), mc.result);
        EXPECT_EQ(PositionString(other), PositionString(expected));
        // A newly made game serves as the reference: if ApplyMoveOn had written to h's own board
        // as well, the two would differ.
        GameState fresh;
        EXPECT_EQ(PositionString(h.m_board), PositionString(fresh.m_board));
    }
}

TEST(MoveRule, DirectionTableGoesClockwiseFromUp) {
    // Rows are numbered downwards, so up is dr = -1. Entry 1 is {1, -1}, up and to the right, and
    // the opposite of entry i is entry (i + 4) % 8.
    const Direction expected[8] = {{0, -1}, {1, -1}, {1, 0},  {1, 1},
                                   {0, 1},  {-1, 1}, {-1, 0}, {-1, -1}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(g_directions[i].dc, expected[i].dc) << "direction " << i;
        EXPECT_EQ(g_directions[i].dr, expected[i].dr) << "direction " << i;
    }
}

} // namespace
