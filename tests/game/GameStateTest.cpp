// The new-game reset, the disc count and the work board.
#include "GameState.h"
#include "Position.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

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

// The queries the window asks of the record, on a table of positions: which squares each side may
// move on (listed as "c4", in scan order column by column), whether it has a move, the disc counts;
// and the record stays as it was.
struct QueryCase {
    const char* name;
    PositionText position;
    std::vector<std::string> playerMoves;
    std::vector<std::string> cpuMoves;
    int playerDiscs;
    int cpuDiscs;
};

void PrintTo(const QueryCase& k, std::ostream* os) {
    *os << k.name;
}

const QueryCase kQueryCases[] = {
    {"Start", kInitial, {"c4", "d3", "e6", "f5"}, {"c5", "d6", "e3", "f4"}, 2, 2},
    {"CornerAndEdge",
     {
         "RBB.....",
         "........",
         "........",
         "........",
         "........",
         "........",
         "........",
         "RB......",
     },
     {"c8", "d1"},
     {},
     2,
     3},
    {"FullBoard",
     {
         "RRRRRRRR",
         "RRRRRRRR",
         "BBBBBBBB",
         "RRRRRRRR",
         "RRRRRRRR",
         "RRRRRRRR",
         "RRRRRRRR",
         "BBBBBBBB",
     },
     {},
     {},
     48,
     16},
    {"OneSideGone",
     {
         "........",
         "........",
         "...R....",
         "...RR...",
         "...RR...",
         "........",
         "........",
         "........",
     },
     {},
     {},
     5,
     0},
};

class Queries : public ::testing::TestWithParam<QueryCase> {};

TEST_P(Queries, MovesCountsAndTheRecordUnchanged) {
    const QueryCase& k = GetParam();
    GameState g;
    LoadPosition(g.m_board, k.position);
    g.LoadWorkBoard();
    const std::string before = PositionString(g.m_board);
    for (int side : {kPlayer, kCpu}) {
        std::vector<std::string> moves;
        for (int c = -1; c <= 8; ++c)
            for (int r = -1; r <= 8; ++r)
                if (g.MayMove(side, c, r)) {
                    EXPECT_TRUE(GameState::IsOnBoard(c, r)) << c << "," << r;
                    moves.push_back(std::string{static_cast<char>('a' + c)} +
                                    std::to_string(r + 1));
                }
        EXPECT_EQ(moves, side == kPlayer ? k.playerMoves : k.cpuMoves) << "side " << side;
        EXPECT_EQ(g.HasMove(side), !moves.empty()) << "side " << side;
    }
    EXPECT_EQ(g.CountedDiscs().player, k.playerDiscs);
    EXPECT_EQ(g.CountedDiscs().cpu, k.cpuDiscs);
    EXPECT_EQ(PositionString(g.m_board), before);
    EXPECT_EQ(PositionString(g.m_work), before);
}

INSTANTIATE_TEST_SUITE_P(GameState, Queries, ::testing::ValuesIn(kQueryCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GameState, IsOnBoardAtTheEdges) {
    for (auto [c, r, on] :
         {std::tuple{0, 0, true}, std::tuple{7, 7, true}, std::tuple{-1, 0, false},
          std::tuple{0, 8, false}, std::tuple{8, 3, false}, std::tuple{3, -1, false}})
        EXPECT_EQ(GameState::IsOnBoard(c, r), on) << c << "," << r;
}

} // namespace
