// The endgame solver against a plain negamax over whole game trees, its proof of win, loss or
// draw, and its stop flag.
#include "Endgame.h"

#include "RandomPosition.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using namespace engine;

// Minimax by the rules alone: every move, no pruning, no tables.
int PlainSolve(const Position& p, bool passed = false) {
    Bitboard moves = LegalMoves(p);
    if (!moves)
        return passed ? -FinalScore(PassMove(p)) : -PlainSolve(PassMove(p), true);
    int best = -64;
    while (moves)
        best = std::max(best, -PlainSolve(PlayMove(p, PopSquare(moves))));
    return best;
}

TEST(Endgame, AgreesWithPlainMinimaxAndItsMoveKeepsTheScore) {
    std::mt19937 random(11);
    for (int i = 0; i < 120; ++i) {
        const int empties = 1 + i % 10;
        const Position p = RandomPosition(random, empties);
        const SolveResult solved = SolveExact(p);
        ASSERT_TRUE(solved.completed);
        ASSERT_EQ(solved.score, PlainSolve(p)) << "case " << i << ": " << BoardText(p, true);
        // The move it names reaches the score it says.
        if (solved.move == kNoSquare) {
            EXPECT_TRUE(IsGameOver(p)) << "case " << i;
        } else if (solved.move == kPassMove) {
            EXPECT_EQ(LegalMoves(p), 0u) << "case " << i;
            EXPECT_EQ(-PlainSolve(PassMove(p), true), solved.score) << "case " << i;
        } else {
            ASSERT_TRUE(LegalMoves(p) & SquareBit(solved.move)) << "case " << i;
            EXPECT_EQ(-PlainSolve(PlayMove(p, solved.move)), solved.score) << "case " << i;
        }
    }
}

// Deeper positions, where the tables and the ordering matter, against the solver's own score of
// every move searched one by one with a full window.
TEST(Endgame, BestMoveIsAsGoodAsEveryOtherMoveAtFourteenEmpties) {
    std::mt19937 random(5);
    for (int i = 0; i < 6; ++i) {
        const Position p = RandomPosition(random, 14);
        const SolveResult solved = SolveExact(p);
        Bitboard moves = LegalMoves(p);
        int best = -64;
        while (moves) {
            const int square = PopSquare(moves);
            best = std::max(best, -SolveExact(PlayMove(p, square)).score);
        }
        if (LegalMoves(p)) {
            EXPECT_EQ(solved.score, best) << "case " << i << ": " << BoardText(p, true);
        }
    }
}

// The proof of win, loss or draw alone: the sign of the exact score, and where the side to move
// can win or draw, a move that does.
TEST(Endgame, WinLossDrawHasTheExactScoresSignAndAMoveThatKeepsIt) {
    std::mt19937 random(17);
    for (int i = 0; i < 16; ++i) {
        const Position p = RandomPosition(random, 10 + i % 5);
        const int exact = SolveExact(p).score;
        SolveOptions options;
        options.winLossDraw = true;
        const SolveResult proved = Solve(p, options);
        ASSERT_TRUE(proved.completed && proved.winLossDraw);
        const auto sign = [](int score) { return (score > 0) - (score < 0); };
        EXPECT_EQ(sign(proved.score), sign(exact)) << "case " << i << ": " << BoardText(p, true);
        if (exact >= 0 && proved.move >= 0 && proved.move < 64) {
            EXPECT_EQ(sign(-SolveExact(PlayMove(p, proved.move)).score), sign(exact))
                << "case " << i;
        }
    }
}

TEST(Endgame, StopsWhenAsked) {
    std::atomic<bool> stop{true};
    std::mt19937 random(3);
    const SolveResult solved = SolveExact(RandomPosition(random, 24), &stop);
    EXPECT_FALSE(solved.completed);
}

} // namespace
