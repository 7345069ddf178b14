// Multi-ProbCut: the fit of its lines, its table's file and look-ups, the built-in table, and the
// rule that a selective cut never touches a search that sees the end of the game.
#include "Endgame.h"
#include "ProbCut.h"
#include "ProbCutFit.h"
#include "TranspositionTable.h"
#include "TreeSearch.h"

#include "RandomPosition.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace engine;

ProbCutPair Pair(int deep, int shallow, double slope, double intercept, double sigma) {
    ProbCutPair pair;
    pair.deep = deep;
    pair.shallow = shallow;
    pair.slope = slope;
    pair.intercept = intercept;
    pair.sigma = sigma;
    pair.positions = 100;
    return pair;
}

// Deep scores made from shallow ones by a known line and a known spread: the fit finds both.
TEST(ProbCut, FitLineFindsTheLineAndItsError) {
    std::mt19937 random(3);
    std::normal_distribution<double> noise(0, 60);
    std::vector<int> shallow, deep;
    for (int i = 0; i < 20000; ++i) {
        const int x = static_cast<int>(random() % 1601) - 800;
        shallow.push_back(x);
        deep.push_back(static_cast<int>(std::lround(1.1 * x + 40 + noise(random))));
    }
    const ProbCutPair pair = FitLine(shallow, deep);
    EXPECT_NEAR(pair.slope, 1.1, 0.01);
    EXPECT_NEAR(pair.intercept, 40, 2);
    EXPECT_NEAR(pair.sigma, 60, 1.5);
    EXPECT_EQ(pair.positions, 20000);

    // Exact on a line: no error left.
    const ProbCutPair exact = FitLine({-10, 0, 10, 20}, {-15, 5, 25, 45});
    EXPECT_NEAR(exact.slope, 2, 1e-9);
    EXPECT_NEAR(exact.intercept, 5, 1e-9);
    EXPECT_NEAR(exact.sigma, 0, 1e-9);
}

// The whole fit on a tiny data set: the same seed gives the same table with one thread or two,
// another seed another table.
TEST(ProbCut, FitIsTheSameForTheSameSeedWhateverTheThreads) {
    ProbCutFitOptions options;
    options.games = 30;
    options.positionsPerStage = 5;
    options.maxDepth = 6;
    ProbCutFitReport report;
    const std::vector<std::string> lines = FitProbCut(options, report).PairLines();
    EXPECT_EQ(report.positions, 5u * kStages);
    // Depths 3..6, each with the shallow depths an even number of plies above: 1+1+2+2 pairs a
    // stage, but at the last stage, whose positions have too few empty squares for the deepest.
    EXPECT_GE(lines.size(), 6u * (kStages - 1));
    options.threads = 2;
    EXPECT_EQ(FitProbCut(options, report).PairLines(), lines) << "two threads";
    options.seed = 2;
    EXPECT_NE(FitProbCut(options, report).PairLines(), lines) << "another seed";
}

TEST(ProbCut, TableReadsWhatItWritesAndRefusesBadLines) {
    ProbCut table;
    table.Add(4, Pair(8, 4, 1.02, -3.5, 120.25));
    table.Add(4, Pair(6, 2, 0.97, 1, 150));
    table.Add(9, Pair(3, 1, 1.1, 12.75, 80.5));
    std::vector<std::string> lines = {"# a comment", "commit: abc"};
    for (const std::string& line : table.PairLines())
        lines.push_back(line);
    ProbCut read;
    std::string error;
    ASSERT_TRUE(read.Read(lines, error)) << error;
    EXPECT_EQ(read.PairLines(), table.PairLines());
    ASSERT_NE(read.Fitted(4, 8, 4), nullptr);
    EXPECT_DOUBLE_EQ(read.Fitted(4, 8, 4)->sigma, 120.25);

    struct Case {
        const char* name;
        const char* line;
    };
    const Case cases[] = {
        {"a field missing", "pair 4 8 4 1.0 0.0 100.0"},
        {"a field too many", "pair 4 8 4 1.0 0.0 100.0 50 7"},
        {"no such stage", "pair 12 8 4 1.0 0.0 100.0 50"},
        {"shallow not above 0", "pair 4 8 0 1.0 0.0 100.0 50"},
        {"deep not deeper", "pair 4 4 4 1.0 0.0 100.0 50"},
        {"a slope of 0", "pair 4 8 4 0 0.0 100.0 50"},
        {"a negative sigma", "pair 4 8 4 1.0 0.0 -1 50"},
        {"too few positions", "pair 4 8 4 1.0 0.0 100.0 2"},
        {"not a number", "pair 4 8 4 one 0.0 100.0 50"},
    };
    for (const Case& c : cases) {
        ProbCut bad;
        EXPECT_FALSE(bad.Read({"# header", c.line}, error)) << c.name;
        EXPECT_EQ(error.compare(0, 8, "line 2: "), 0) << c.name << ": " << error;
    }
    EXPECT_FALSE(ProbCut().Read({"pair 4 8 4 1 0 100 50", "pair 4 8 4 1 0 90 50"}, error));
    EXPECT_EQ(error, "line 2: a second pair of the same depths");
}

// A check uses its own depths' pair; deeper than any pair fitted, the deepest one of its parity,
// with its shallow search as far above; none below the least depth, or where nothing fitted.
TEST(ProbCut, ChecksTakeTheirPairOrTheDeepestOfTheirParity) {
    ProbCut table;
    const int stage = StageOf(30);
    for (int deep = ProbCut::kMinDepth; deep <= 10; ++deep)
        for (int shallow = deep - 2; shallow >= 1; shallow -= 2)
            table.Add(stage, Pair(deep, shallow, 1, deep, 10 * deep + shallow));
    for (int depth = 0; depth < ProbCut::kMinDepth; ++depth)
        EXPECT_EQ(table.Check(30, depth), nullptr) << "depth " << depth;
    for (int depth = ProbCut::kMinDepth; depth <= 20; ++depth) {
        const ProbCutPair* check = table.Check(30, depth);
        ASSERT_NE(check, nullptr) << "depth " << depth;
        const int deep = depth <= 10 ? depth : 10 - depth % 2; // the pair taken
        const int apart = deep - ProbCut::ShallowDepth(deep);
        EXPECT_EQ(apart % 2, 0) << "depth " << depth;
        EXPECT_EQ(check->deep, depth) << "depth " << depth;
        EXPECT_EQ(check->shallow, depth - apart) << "depth " << depth;
        EXPECT_DOUBLE_EQ(check->sigma, 10 * deep + ProbCut::ShallowDepth(deep))
            << "depth " << depth;
    }
    EXPECT_EQ(table.Check(50, 6), nullptr) << "a stage without pairs";
}

// The table built into the engine has a check at every depth the search uses, in every stage
// whose positions are searched that deep, with lines near deep = shallow.
TEST(ProbCut, BuiltInTableCoversEveryStage) {
    const ProbCut& table = ProbCut::BuiltIn();
    for (int empties = 60; empties >= 12; --empties)
        for (int depth = ProbCut::kMinDepth; depth < std::min(empties, 30); ++depth) {
            const ProbCutPair* check = table.Check(empties, depth);
            ASSERT_NE(check, nullptr) << empties << " empties, depth " << depth;
            EXPECT_GT(check->slope, 0.5) << empties << " empties, depth " << depth;
            EXPECT_LT(check->slope, 2) << empties << " empties, depth " << depth;
            EXPECT_GT(check->sigma, 0) << empties << " empties, depth " << depth;
            EXPECT_LT(check->sigma, 20 * kScorePerDisc) << empties << " empties, depth " << depth;
        }
}

// A table that predicts every deep score far above the shallow one cuts nearly everything: the
// search changes where it cannot see the end, never where it can (the table keeps such scores as
// exact, and the solver trusts them).
TEST(ProbCut, NoCutWhereTheSearchSeesTheEnd) {
    ProbCut liar;
    for (int stage = 0; stage < kStages; ++stage)
        for (int deep = ProbCut::kMinDepth; deep <= 12; ++deep)
            liar.Add(stage, Pair(deep, ProbCut::ShallowDepth(deep), 1, 40 * kScorePerDisc, 1));
    std::mt19937 random(11);
    int changed = 0;
    for (int i = 0; i < 6; ++i) {
        const Position p = RandomPosition(random, 10 + i);
        if (!LegalMoves(p))
            continue;
        const int empties = p.EmptyCount();
        TranspositionTable fullTable(1 << 20), lyingTable(1 << 20);
        TreeSearch::Budget budget;
        TreeSearch full(fullTable, budget);
        TreeSearch lying(lyingTable, budget, &liar, 1.0);
        const int inf = TreeSearch::kInfinity;
        EXPECT_EQ(lying.Score(p, empties, -inf, inf), SolveExact(p).score * kScorePerDisc)
            << "case " << i << ": " << BoardText(p, true);
        changed += lying.Score(p, empties - 2, -inf, inf) != full.Score(p, empties - 2, -inf, inf);
    }
    EXPECT_GT(changed, 2) << "the lying table made no cut";
}

} // namespace
