// The engine's search: exact where it sees the end, deterministic under a depth or node budget,
// stopped by its caller's stop whenever that is raised, with a legal move in hand, and never left
// with less than its midgame search found when a solve runs out.
#include "Endgame.h"
#include "Evaluation.h"
#include "MoveTime.h"
#include "Search.h"

#include "RandomPosition.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace engine;

// Searched to the end of the game, the midgame search must find the solver's exact score, with
// a move that keeps it.
TEST(Search, SearchedToTheEndItAgreesWithTheSolver) {
    std::mt19937 random(21);
    Searcher searcher(4);
    for (int i = 0; i < 12; ++i) {
        const Position p = RandomPosition(random, 9 + i % 3);
        if (!LegalMoves(p))
            continue;
        SearchLimits limits;
        limits.depth = 20;
        limits.solveEmpties = 0;
        searcher.Clear();
        const SearchResult result = searcher.Think(p, limits);
        const int exact = SolveExact(p).score;
        EXPECT_EQ(result.score, exact * kScorePerDisc)
            << "case " << i << ": " << BoardText(p, true);
        EXPECT_TRUE(result.exact) << "case " << i;
        EXPECT_EQ(-SolveExact(PlayMove(p, result.move)).score, exact) << "case " << i;
    }
}

TEST(Search, SolvesExactlyWithinTheSolvingRange) {
    std::mt19937 random(4);
    Searcher searcher(4);
    const Position p = RandomPosition(random, 12);
    SearchLimits limits;
    limits.depth = 2;
    limits.solveEmpties = 12;
    const SearchResult result = searcher.Think(p, limits);
    EXPECT_TRUE(result.exact);
    EXPECT_EQ(result.score, SolveExact(p).score * kScorePerDisc);
}

TEST(Search, SameBudgetSameAnswer) {
    std::mt19937 random(8);
    const Position p = RandomPosition(random, 40);
    for (const bool byNodes : {false, true}) {
        SearchLimits limits;
        limits.depth = byNodes ? 0 : 7;
        limits.nodes = byNodes ? 50000 : 0;
        SearchResult results[2];
        for (SearchResult& result : results) {
            Searcher searcher(4);
            result = searcher.Think(p, limits);
        }
        const char* name = byNodes ? "node budget" : "depth budget";
        EXPECT_EQ(results[0].move, results[1].move) << name;
        EXPECT_EQ(results[0].score, results[1].score) << name;
        EXPECT_EQ(results[0].nodes, results[1].nodes) << name;
        EXPECT_TRUE(LegalMoves(p) & SquareBit(results[0].move)) << name;
    }
}

TEST(Search, PassesAndFinishedGames) {
    // clang-format off
    struct Case { const char* name; const char* position; int move; };
    const Case cases[] = {
        // White to move has no move; Black has.
        {"must pass", "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXOOOOOO--- O", kPassMove},
        {"game over", "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX- O", kNoSquare},
    };
    // clang-format on
    Searcher searcher(4);
    for (const Case& c : cases) {
        ParsedPosition parsed;
        std::string error;
        ASSERT_TRUE(ParsePositionLine(c.position, parsed, error)) << c.name << ": " << error;
        SearchLimits limits;
        limits.depth = 4;
        EXPECT_EQ(searcher.Think(parsed.position, limits).move, c.move) << c.name;
    }
}

// The caller's stop, raised before the search starts or while it runs, on one thread or several:
// the search returns with a legal move (its first iteration always finishes), and the stop stays
// raised.
TEST(Search, CallersStopEndsTheSearchWheneverItIsRaised) {
    std::mt19937 random(9);
    const Position p = RandomPosition(random, 36);
    for (const int threads : {1, 2, 3})
        for (const bool beforeTheStart : {true, false}) {
            const std::string name =
                std::to_string(threads) + " threads, " +
                (beforeTheStart ? "raised before the start" : "raised while it runs");
            std::atomic<bool> stop{beforeTheStart};
            Searcher searcher(4);
            SearchResult result;
            std::thread thinker([&] {
                SearchLimits limits;
                limits.nodes =
                    50000000; // a few seconds: only there to end a search the stop missed
                limits.solveEmpties = 0;
                limits.stop = &stop;
                limits.threads = threads;
                result = searcher.Think(p, limits);
            });
            if (!beforeTheStart) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                stop = true;
            }
            thinker.join();
            EXPECT_TRUE(LegalMoves(p) & SquareBit(result.move)) << name;
            EXPECT_LT(result.nodes, 50000000u) << name;
            EXPECT_TRUE(stop) << name;
            if (beforeTheStart) {
                EXPECT_EQ(result.depth, 1) << name;
            }
        }
}

// Threads sharing one table: searched to the end they find the solver's exact score, with a move
// that keeps it, and a node budget is the budget of all of them together.
TEST(Search, SeveralThreadsFindTheExactScoreAndShareTheBudget) {
    std::mt19937 random(23);
    for (int i = 0; i < 6; ++i) {
        const Position p = RandomPosition(random, 12 + i % 3);
        if (!LegalMoves(p))
            continue;
        Searcher searcher(4);
        SearchLimits limits;
        limits.solveEmpties = 0;
        limits.threads = 2 + i % 2;
        const SearchResult result = searcher.Think(p, limits);
        const int exact = SolveExact(p).score;
        EXPECT_TRUE(result.exact) << "case " << i;
        EXPECT_EQ(result.score, exact * kScorePerDisc)
            << "case " << i << ": " << BoardText(p, true);
        EXPECT_EQ(-SolveExact(PlayMove(p, result.move)).score, exact) << "case " << i;
    }
    const Position p = RandomPosition(random, 40);
    for (const int threads : {1, 2, 4}) {
        SearchLimits limits;
        limits.nodes = 300000;
        limits.threads = threads;
        const SearchResult result = Searcher(4).Think(p, limits);
        // Each thread tells its nodes every poll interval, so the threads may overshoot by
        // about that much each.
        EXPECT_GE(result.nodes, limits.nodes) << threads << " threads";
        EXPECT_LE(result.nodes, limits.nodes + 2 * threads * 1024) << threads << " threads";
        EXPECT_TRUE(LegalMoves(p) & SquareBit(result.move)) << threads << " threads";
    }
}

// A budget spent by the first iteration alone: the search stops there, and neither starts another
// iteration nor a solve (the nodes left were once taken as limit - spent, which wrapped around).
TEST(Search, ABudgetSpentByTheFirstIterationEndsThere) {
    std::mt19937 random(12);
    const Position p = RandomPosition(random, 12);
    SearchLimits depthOne;
    depthOne.depth = 1;
    depthOne.solveEmpties = 0;
    const SearchResult first = Searcher(4).Think(p, depthOne);
    SearchLimits oneNode;
    oneNode.nodes = 1;
    const SearchResult result = Searcher(4).Think(p, oneNode);
    EXPECT_EQ(result.depth, 1);
    EXPECT_EQ(result.nodes, first.nodes);
    EXPECT_EQ(result.move, first.move);
}

// A solve that runs out of its budget leaves the move of the midgame search in place, searched as
// deep as it went before the hand-over, never the move of a one-ply search. The budget lets the
// midgame search reach the hand-over and gives the solve twice its estimate: the solve is tried,
// and this position's takes more.
TEST(Search, SolveThatRunsOutKeepsTheMidgameMove) {
    std::mt19937 random(3);
    const Position p = RandomPosition(random, 16); // its solve takes about a million nodes
    SearchLimits midgame;
    midgame.depth = kDepthBeforeSolving;
    midgame.solveEmpties = 0;
    const SearchResult beforeSolving = Searcher(4).Think(p, midgame);
    SearchLimits limits;
    limits.nodes = beforeSolving.nodes + static_cast<std::uint64_t>(2 * EstimatedSolveNodes(16));
    limits.solveEmpties = 16;
    const SearchResult result = Searcher(4).Think(p, limits);
    ASSERT_FALSE(result.exact) << "the solve fitted: the test needs a harder position";
    EXPECT_EQ(result.depth, kDepthBeforeSolving);
    EXPECT_EQ(result.move, beforeSolving.move);
    EXPECT_EQ(result.score, beforeSolving.score);
}

// A position with more moves than a game is likely to reach (34): the move lists of the search
// and of the solver hold them all.
TEST(Search, PositionWithThirtyFourMoves) {
    ParsedPosition parsed;
    std::string error;
    ASSERT_TRUE(ParsePositionLine(
        "-----XX--OO-OXO--OX-OX---XX-O-X-XO--X-O---XX-OOX-OOOXXO--------- X", parsed, error));
    const Position& p = parsed.position;
    ASSERT_EQ(PopCount(LegalMoves(p)), 34);
    SearchLimits limits;
    limits.nodes = 200000;
    limits.solveEmpties = 64;
    EXPECT_TRUE(LegalMoves(p) & SquareBit(Searcher(4).Think(p, limits).move));
    SolveOptions options;
    options.shouldStop = [](std::uint64_t nodes) { return nodes >= 200000; };
    EXPECT_FALSE(Solve(p, options).completed);
}

} // namespace
