// The endgame solver against a plain negamax over whole game trees, its proof of win, loss or
// draw, and its stop flag.
#include "Endgame.h"

#include "PlainSolver.h"
#include "RandomPosition.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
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

// A board of random squares with `empties` empty squares, which no game need reach: runs along
// every line up to the board's edges, passes, and games that end with empty squares.
Position RandomBoard(std::mt19937& random, int empties) {
    Bitboard empty = 0;
    while (PopCount(empty) < empties)
        empty |= SquareBit(static_cast<int>(random() % 64));
    Bitboard player = 0;
    for (int square = 0; square < 64; ++square)
        if (!(empty & SquareBit(square)) && random() % 2)
            player |= SquareBit(square);
    return Position{player, ~empty & ~player};
}

// The solver against the plain one of bench/, which shares only the move rule with it: the score
// of the position and that of the move it names, over positions of games and random boards,
// through every layer of the solver (the last square counted, two to five squares in a list, the
// ordered moves, the table, the evaluated ordering and the root's window).
TEST(Endgame, AgreesWithThePlainSolverOnRandomPositions) {
    struct Set {
        const char* name;
        Position (*make)(std::mt19937&, int);
        int count, fewest, most;
    };
    const Set sets[] = {
        {"game", RandomPosition, 600, 1, 9},
        {"random board", RandomBoard, 3000, 1, 7},
        {"game, table and evaluated ordering", RandomPosition, 24, 12, 14},
    };
    std::mt19937 random(41);
    for (const Set& set : sets) {
        for (int i = 0; i < set.count; ++i) {
            const Position p = set.make(random, set.fewest + i % (set.most - set.fewest + 1));
            const std::string where =
                std::string(set.name) + " " + std::to_string(i) + ": " + BoardText(p, true) + " X";
            const SolveResult solved = SolveExact(p);
            ASSERT_TRUE(solved.completed) << where;
            std::uint64_t nodes = 0;
            ASSERT_TRUE(bench::PlainSolverAgrees(p, solved.score, nodes))
                << where << " scored " << solved.score;
            if (solved.move >= 0 && solved.move < 64) {
                ASSERT_TRUE(LegalMoves(p) & SquareBit(solved.move)) << where;
                EXPECT_TRUE(
                    bench::PlainSolverAgrees(PlayMove(p, solved.move), -solved.score, nodes))
                    << where << " move " << SquareName(solved.move);
            } else {
                EXPECT_EQ(LegalMoves(p), 0u) << where;
                EXPECT_EQ(solved.move == kNoSquare, IsGameOver(p)) << where;
            }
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

// A wipe-out many plies away: the ordering seeks it once the window asks for nearly every disc
// (the published position 59, 34 empties, once took 815 million nodes; now about 81,000).
TEST(Endgame, FindsADistantWipeOutInFewNodes) {
    ParsedPosition parsed;
    std::string error;
    ASSERT_TRUE(ParsePositionLine(
        "-----------------------O--OOOOO---OOOOOXOOOOXXXX--XXOOXX--XX-O-X X", parsed, error))
        << error;
    SolveOptions budget;
    budget.shouldStop = [](std::uint64_t nodes) { return nodes >= 2000000; };
    const SolveResult solved = Solve(parsed.position, budget);
    ASSERT_TRUE(solved.completed);
    EXPECT_EQ(solved.score, 64);
}

TEST(Endgame, StopsWhenAsked) {
    std::atomic<bool> stop{true};
    std::mt19937 random(3);
    const SolveResult solved = SolveExact(RandomPosition(random, 24), &stop);
    EXPECT_FALSE(solved.completed);
}

// Several threads share the moves of the upper nodes: the same scores as one thread, a move that
// reaches them, and the same answer for the proof of win, loss or draw.
TEST(Endgame, ThreadsTogetherFindTheScoresOfOne) {
    std::mt19937 random(43);
    for (int i = 0; i < 10; ++i) {
        const Position p = RandomPosition(random, 14 + i % 4);
        const SolveResult alone = SolveExact(p);
        for (int threads : {2, 4}) {
            const std::string where = "case " + std::to_string(i) + ", " + std::to_string(threads) +
                                      " threads: " + BoardText(p, true);
            SolveOptions options;
            options.threads = threads;
            const SolveResult together = Solve(p, options);
            ASSERT_TRUE(together.completed) << where;
            EXPECT_EQ(together.score, alone.score) << where;
            if (together.move >= 0 && together.move < 64) {
                EXPECT_EQ(-SolveExact(PlayMove(p, together.move)).score, alone.score)
                    << where << " move " << SquareName(together.move);
            } else {
                EXPECT_EQ(together.move, alone.move) << where;
            }
            options.winLossDraw = true;
            const SolveResult proved = Solve(p, options);
            const auto sign = [](int score) { return (score > 0) - (score < 0); };
            EXPECT_EQ(sign(proved.score), sign(alone.score)) << where << ", win, loss or draw";
        }
    }
}

// One thread under a node budget stops at the same node on every run, with the same answer; the
// threads together stop too, under the budget or the caller's stop, and leave nothing running.
TEST(Endgame, OneThreadRepeatsItselfAndThreadsStopTogether) {
    std::mt19937 random(47);
    const Position p = RandomPosition(random, 18);
    SolveOptions budget;
    budget.shouldStop = [](std::uint64_t nodes) { return nodes >= 100000; };
    const SolveResult first = Solve(p, budget), second = Solve(p, budget);
    EXPECT_FALSE(first.completed);
    EXPECT_EQ(first.nodes, second.nodes);
    const SolveResult whole = SolveExact(p), again = SolveExact(p);
    EXPECT_EQ(whole.nodes, again.nodes);
    EXPECT_EQ(whole.move, again.move);

    budget.threads = 2;
    const SolveResult together = Solve(p, budget);
    EXPECT_FALSE(together.completed);
    EXPECT_GE(together.nodes, 100000u);
    std::atomic<bool> stop{false};
    SolveOptions stopped;
    stopped.threads = 2;
    stopped.shouldStop = [&stop](std::uint64_t) { return stop.load(); };
    std::thread caller([&stop] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        stop = true;
    });
    const SolveResult cut = Solve(RandomPosition(random, 26), stopped);
    caller.join();
    EXPECT_FALSE(cut.completed);
}

} // namespace
