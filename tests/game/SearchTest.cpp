// The computer's search: the move it plays, the work it does and the state it leaves behind,
// including its "no value" and tie-breaking rules.
#include "GameState.h"
#include "Position.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

struct Setting {
    int depth;
    Strategy strategy;
};

const Setting kAllSettings[] = {
    {kDepthEasy, Strategy::Positional},   {kDepthEasy, Strategy::Mobility},
    {kDepthMedium, Strategy::Positional}, {kDepthMedium, Strategy::Mobility},
    {kDepthHard, Strategy::Positional},   {kDepthHard, Strategy::Mobility},
};

std::string Describe(const Setting& s) {
    return "depth " + std::to_string(s.depth) +
           (s.strategy == Strategy::Positional ? " positional" : " mobility");
}

// A game record with a position loaded, the computer to move, and the counts set to values no
// count can give, so that a test sees which of them the search wrote.
GameState Prepare(const PositionText& position, const Setting& setting) {
    GameState g;
    LoadPosition(g.m_board, position);
    g.SetMaxDepth(setting.depth);
    g.SelectStrategy(setting.strategy);
    g.m_nTurn = kCpu;
    g.m_nCpuDiscs = g.m_nPlayerDiscs = g.m_nCpuMobility = g.m_nPlayerMobility = -99;
    return g;
}

TEST(Search, FirstMoveOfTheGameAtEverySetting) {
    // Every line from the initial position is valued 0, so nothing is cut off and the search
    // visits the full tree of 4 x 4 moves per pair of plies.
    struct {
        int depth;
        std::int64_t calls, leaves;
    } const trees[] = {{kDepthEasy, 21, 16}, {kDepthMedium, 341, 256}, {kDepthHard, 5461, 4096}};
    for (const Setting& s : kAllSettings) {
        SCOPED_TRACE(Describe(s));
        GameState g = Prepare(kInitial, s);
        EXPECT_EQ(g.Minimax(1, 0, 0, -1), 1);
        EXPECT_EQ(PositionString(g.m_board), PositionString({
                                                 "........",
                                                 "........",
                                                 "........",
                                                 "...BR...",
                                                 "..BBB...",
                                                 "........",
                                                 "........",
                                                 "........",
                                             }));
        EXPECT_EQ(g.m_nTurn, kPlayer);
        for (const auto& t : trees)
            if (t.depth == s.depth) {
                EXPECT_EQ(g.m_nSearchCalls, t.calls);
                EXPECT_EQ(g.m_nSearchLeaves, t.leaves);
            }
        // Left behind: the work board and the counts of the position before the move.
        EXPECT_EQ(PositionString(g.m_work), PositionString(kInitial));
        EXPECT_EQ(g.m_nCpuDiscs, 2);
        EXPECT_EQ(g.m_nPlayerDiscs, 2);
        const bool mobility = s.strategy == Strategy::Mobility;
        EXPECT_EQ(g.m_nCpuMobility, mobility ? 4 : -99);
        EXPECT_EQ(g.m_nPlayerMobility, mobility ? 4 : -99);
    }
}

TEST(Search, CountersGoOnPastTwoToTheThirtyOne) {
    // A session at Hard passes 2^31 calls after some hundreds of games; the counters must not
    // wrap there, also where long is 32 bits.
    GameState g = Prepare(kInitial, {kDepthEasy, Strategy::Positional});
    const std::int64_t start = INT32_MAX - 5;
    g.m_nSearchCalls = g.m_nSearchLeaves = start;
    EXPECT_EQ(g.Minimax(1, 0, 0, -1), 1);
    EXPECT_EQ(g.m_nSearchCalls, start + 21);
    EXPECT_EQ(g.m_nSearchLeaves, start + 16);
}

struct PlayCase {
    const char* name;
    PositionText position;
    int col, row;
};

const PlayCase kPlayCases[] = {
    // The human can reply: the heaviest legal square wins, whatever the level.
    {"heaviest square",
     {
         "........",
         "........",
         "........",
         "..RRR...",
         "...RB...",
         "........",
         "........",
         "........",
     },
     2,
     2},
    {"heaviest square, first in scan order among equals",
     {
         "...R....",
         "....B.RB",
         "........",
         "...BRRB.",
         "........",
         "......R.",
         "......RB",
         "........",
     },
     5,
     1},
    // The human has no move: every reply is "no value", each root move replaces the one before,
    // and the last legal square in scan order is played although (2, 2) weighs more.
    {"human without a move: last legal square",
     {
         "BR.....B",
         "RR.....R",
         "........",
         "........",
         "........",
         "........",
         "........",
         "........",
     },
     7,
     2},
};

TEST(Search, PlaysTheSameSquareAtEverySetting) {
    for (const PlayCase& pc : kPlayCases)
        for (const Setting& s : kAllSettings) {
            SCOPED_TRACE(std::string(pc.name) + ", " + Describe(s));
            GameState g = Prepare(pc.position, s);
            Board expected;
            LoadPosition(expected, pc.position);
            expected[pc.col][pc.row] = kCpu;
            GameState rules;
            rules.ApplyMoveOn(pc.col, pc.row, expected);

            EXPECT_EQ(g.Minimax(1, 0, 0, -1), 1);
            EXPECT_EQ(PositionString(g.m_board), PositionString(expected));
            EXPECT_EQ(g.m_nTurn, kPlayer);
            EXPECT_EQ(PositionString(g.m_work), PositionString(pc.position));
        }
}

TEST(Search, NoLeafWhenHumanHasNoMoveLeavesCountsAlone) {
    GameState g = Prepare(kPlayCases[2].position, {kDepthHard, Strategy::Mobility});
    EXPECT_EQ(g.Minimax(1, 0, 0, -1), 1);
    EXPECT_EQ(g.m_nSearchCalls, 5); // the root and one human node per computer move
    EXPECT_EQ(g.m_nSearchLeaves, 0);
    EXPECT_EQ(g.m_nCpuDiscs, -99);
    EXPECT_EQ(g.m_nPlayerDiscs, -99);
    EXPECT_EQ(g.m_nCpuMobility, -99);
    EXPECT_EQ(g.m_nPlayerMobility, -99);
}

TEST(Search, ComputerWithoutAMoveTouchesNothing) {
    // clang-format off
    const PositionText position = {
        "RB......",
        "BB......",
        "........",
        "........",
        "........",
        "........",
        "........",
        "........",
    };
    // clang-format on
    for (const Setting& s : kAllSettings) {
        SCOPED_TRACE(Describe(s));
        GameState g = Prepare(position, s);
        EXPECT_EQ(g.Minimax(1, 0, 0, -1), 0);
        EXPECT_EQ(PositionString(g.m_board), PositionString(position));
        EXPECT_EQ(g.m_nTurn, kCpu);
        EXPECT_EQ(g.m_nCpuDiscs, -99);
        EXPECT_EQ(g.m_nCpuMobility, -99);
        EXPECT_EQ(g.m_nSearchCalls, 1);
    }
}

TEST(Search, CutOffIsStrict) {
    // Computer moves of weight 7, 5, 7 against human replies of weight 5, 9, 3. The first root
    // move is worth 10 * (7 - 9) = -20. The second root move's human node stops at its second
    // reply, valued -40 < -20; the third one's second reply is valued exactly -20, which does not
    // stop it, so all three replies are searched: 1 + (1 + 3) + (1 + 2) + (1 + 3) calls.
    GameState g = Prepare(kPlayCases[1].position, {kDepthEasy, Strategy::Positional});
    EXPECT_EQ(g.Minimax(1, 0, 0, -1), 1);
    EXPECT_EQ(g.m_nSearchCalls, 12);
    EXPECT_EQ(g.m_nSearchLeaves, 8);
    EXPECT_EQ(g.m_board[5][1], kCpu);
}

struct HumanNodeCase {
    const char* name;
    PositionText position; // the human's legal squares weigh, in scan order, as named
    int score;             // handed to the human node; chosen to give the child values named
    int expected;
    long leaves;
};

const HumanNodeCase kHumanNodeCases[] = {
    // Weights 2, 8, 9, 4 and equal mobility counts: child values 6, 0, -1, 4. The -1 becomes
    // the best value and is then replaced by 4, although 4 is worse for the human.
    {"6, 0, -1, 4 gives 4",
     {
         "........",
         "...B..R.",
         ".B..R.B.",
         "..R.....",
         "..B.....",
         "........",
         "........",
         "........",
     },
     8,
     4,
     4},
    // Weights 2, 8, 9 and a mobility term of -10: child values 6, 0, -1, and -1 stays.
    {"6, 0, -1 gives -1",
     {
         "RB......",
         "........",
         "B.......",
         "R.R.....",
         "..B.....",
         "........",
         "........",
         "........",
     },
     18,
     -1,
     3},
};

TEST(Search, NoValueIsReplacedByTheNextChild) {
    for (const HumanNodeCase& hc : kHumanNodeCases) {
        SCOPED_TRACE(hc.name);
        GameState g = Prepare(hc.position, {kDepthEasy, Strategy::Mobility});
        EXPECT_EQ(g.Minimax(kPlayer, 1, hc.score, -1), hc.expected);
        EXPECT_EQ(g.m_nSearchLeaves, hc.leaves);
        EXPECT_EQ(PositionString(g.m_board), PositionString(hc.position));
    }
}

struct RootCase {
    const char* name;
    PositionText position;
    int col, row;
    bool
        positionalDiffers; // the positional strategy, which never values a line -1, plays elsewhere
};

const RootCase kRootCases[] = {
    // Equal mobility counts, three computer moves: -3 is replaced by the better -1, which as
    // "no value" is replaced by the worse -7, so the third move is played.
    {"-3, -1, -7 plays the third move",
     {
         "........",
         "........",
         ".....R..",
         "....B...",
         "........",
         ".....B..",
         "...R..RB",
         "..B....R",
     },
     6,
     1,
     true},
    // 3 stands: the -1 of the second move is worse, and the third move's human node is cut off
    // at -5.
    {"3, -1, -5 plays the first move",
     {
         "...B....",
         "..R.R...",
         ".....B..",
         "........",
         "B.......",
         ".R..B...",
         "....R...",
         "......BR",
     },
     1,
     2,
     false},
};

TEST(Search, NoValueAtTheRoot) {
    for (const RootCase& rc : kRootCases) {
        SCOPED_TRACE(rc.name);
        GameState g = Prepare(rc.position, {kDepthEasy, Strategy::Mobility});
        EXPECT_EQ(g.Minimax(1, 0, 0, -1), 1);
        EXPECT_EQ(g.m_board[rc.col][rc.row], kCpu);
        EXPECT_EQ(g.m_nCpuMobility, g.m_nPlayerMobility);
        GameState p = Prepare(rc.position, {kDepthEasy, Strategy::Positional});
        EXPECT_EQ(p.Minimax(1, 0, 0, -1), 1);
        EXPECT_EQ(p.m_board[rc.col][rc.row] != kCpu, rc.positionalDiffers);
    }
}

} // namespace
