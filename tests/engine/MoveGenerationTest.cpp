// The engine's move generation against the game's own move rule, and perft from the start.
#include "GameState.h"
#include "Position.h"
#include "SpecifiedLevel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace {

using namespace engine;

TEST(EngineMoves, PerftFromTheStartMatchesPublishedCounts) {
    const std::uint64_t expected[] = {4, 12, 56, 244, 1396, 8200, 55092, 390216, 3005288, 24571284};
    for (int plies = 1; plies <= 10; ++plies)
        EXPECT_EQ(Perft(StartPosition(), plies), expected[plies - 1]) << "depth " << plies;
}

TEST(EngineMoves, StartIsBlackToMoveWithTheFourStandardMoves) {
    Bitboard expected = 0;
    for (const char* square : {"d3", "c4", "f5", "e6"})
        expected |= SquareBit(ParseMove(square));
    EXPECT_EQ(LegalMoves(StartPosition()), expected);
    EXPECT_EQ(BoardText(StartPosition(), true),
              "---------------------------OX------XO---------------------------");
}

// One position held against the game's rule: the same legal squares, and for each of them the
// same board after the move; both sides' moves at once the same as each side's alone.
void ExpectTheGameRules(const Position& p, const std::string& where) {
    Board board;
    ToGameBoard(p, board);
    const Bitboard moves = LegalMoves(p);
    const BothMoves both = LegalMovesOfBoth(p);
    ASSERT_EQ(both.player, moves) << where << "\n" << BoardText(p, true);
    ASSERT_EQ(both.opponent, LegalMoves(p.opponent, p.player)) << where << "\n"
                                                               << BoardText(p, true);
    for (int square = 0; square < 64; ++square) {
        const int column = ColumnOf(square), row = RowOf(square);
        Board tried;
        std::memcpy(tried, board, sizeof tried);
        bool legal = false;
        if (tried[column][row] == kEmpty) {
            tried[column][row] = kCpu;
            legal = GameState::ApplyMoveOn(column, row, tried) == 1;
        }
        ASSERT_EQ(legal, (moves & SquareBit(square)) != 0)
            << where << " square " << SquareName(square) << "\n"
            << BoardText(p, true);
        if (!legal)
            continue;
        Board after;
        // The game's board keeps the mover as kCpu; the engine's position swaps sides.
        ToGameBoard(PassMove(PlayMove(p, square)), after);
        ASSERT_EQ(std::memcmp(after, tried, sizeof after), 0)
            << where << " move " << SquareName(square) << "\n"
            << BoardText(p, true);
    }
}

// Random games, every position held against the game's rule.
TEST(EngineMoves, AgreeWithTheGameRulesOverRandomGames) {
    std::mt19937 random(2026);
    int positions = 0;
    for (int game = 0; game < 300; ++game) {
        Position p = StartPosition();
        while (!IsGameOver(p)) {
            ASSERT_NO_FATAL_FAILURE(ExpectTheGameRules(p, "game " + std::to_string(game)));
            ++positions;
            const Bitboard moves = LegalMoves(p);
            if (!moves) {
                p = PassMove(p);
                continue;
            }
            std::vector<int> squares;
            for (Bitboard m = moves; m;)
                squares.push_back(PopSquare(m));
            p = PlayMove(p, squares[random() % squares.size()]);
        }
    }
    EXPECT_GT(positions, 15000);
}

// The game's board and the engine's position are one board: out and back, with either side to move.
TEST(EngineMoves, TheGamesBoardAndThePositionConvertBothWays) {
    std::mt19937 random(31);
    for (int game = 0; game < 50; ++game) {
        Position p = StartPosition();
        while (!IsGameOver(p)) {
            Board board;
            ToGameBoard(p, board);
            const Position computer = FromGameBoard(board, kCpu);
            const Position player = FromGameBoard(board, kPlayer);
            ASSERT_TRUE(computer.player == p.player && computer.opponent == p.opponent)
                << "game " << game << "\n"
                << BoardText(p, true);
            ASSERT_TRUE(player.player == p.opponent && player.opponent == p.player)
                << "game " << game << "\n"
                << BoardText(p, true);
            std::vector<int> squares;
            for (Bitboard m = LegalMoves(p); m;)
                squares.push_back(PopSquare(m));
            p = squares.empty() ? PassMove(p) : PlayMove(p, squares[random() % squares.size()]);
        }
    }
}

// Boards of random squares, which no game reaches: long runs along every line and every edge,
// where a shift that wrapped around the board would show.
TEST(EngineMoves, AgreeWithTheGameRulesOnRandomBoards) {
    std::mt19937_64 random(29);
    for (int i = 0; i < 3000; ++i) {
        const Bitboard filled = i % 3 ? random() | random() : random();
        const Bitboard player = filled & random() & (i % 2 ? random() : ~Bitboard{0});
        ASSERT_NO_FATAL_FAILURE(
            ExpectTheGameRules(Position{player, filled & ~player}, "board " + std::to_string(i)));
    }
}

TEST(EngineMoves, FinalScoreGivesTheEmptySquaresToTheWinner) {
    struct Case {
        const char* name;
        int mine, theirs, expected;
    };
    const Case cases[] = {
        {"win with empties", 40, 20, 24},
        {"loss with empties", 10, 30, -44},
        {"draw with empties", 30, 30, 0},
        {"full board", 33, 31, 2},
    };
    for (const Case& c : cases) {
        Position p;
        for (int s = 0; s < c.mine; ++s)
            p.player |= SquareBit(s);
        for (int s = c.mine; s < c.mine + c.theirs; ++s)
            p.opponent |= SquareBit(s);
        EXPECT_EQ(FinalScore(p), c.expected) << c.name;
    }
}

TEST(EngineMoves, StableDiscsAreNeverTurnedOverInRandomGames) {
    std::mt19937 random(7);
    for (int game = 0; game < 200; ++game) {
        Position p = StartPosition();
        bool blackToMove = true;
        Bitboard stableBlack = 0, stableWhite = 0;
        while (!IsGameOver(p)) {
            const Bitboard black = blackToMove ? p.player : p.opponent;
            const Bitboard white = blackToMove ? p.opponent : p.player;
            ASSERT_EQ(black & stableBlack, stableBlack) << "game " << game;
            ASSERT_EQ(white & stableWhite, stableWhite) << "game " << game;
            stableBlack |= StableDiscs(black, white);
            stableWhite |= StableDiscs(white, black);
            Bitboard moves = LegalMoves(p);
            if (moves) {
                std::vector<int> squares;
                while (moves)
                    squares.push_back(PopSquare(moves));
                p = PlayMove(p, squares[random() % squares.size()]);
            } else {
                p = PassMove(p);
            }
            blackToMove = !blackToMove;
        }
    }
}

} // namespace
