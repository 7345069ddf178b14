// The program's search against the literal one over positions from seeded random games: the same
// result, the same square played, the same calls and leaves, and the same record left behind.
#include "GameState.h"
#include "LiteralSearch.h"
#include "Position.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Setting {
    int depth;
    bool positional;
};

std::string SettingName(const Setting& s) {
    const char* level = s.depth == kDepthEasy     ? "Easy"
                        : s.depth == kDepthMedium ? "Medium"
                                                  : "Hard";
    return std::string(level) + (s.positional ? ", positional" : ", mobility");
}

// One search: the record before it, the setting and the call.
struct Case {
    Board board;
    Board work;
    int turn;
    int counts[4]; // discs and mobility, computer's then human's
    std::int64_t counters;
    Setting setting;
    int player, depth, score, bound;
};

// Puts the case on g. Everything else that g holds stays from its earlier searches, so a search
// that keeps something from one search to the next shows up as a difference.
void Load(GameState& g, const Case& k) {
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 8; ++r) {
            g.m_board[c][r] = k.board[c][r];
            g.m_work[c][r] = k.work[c][r];
        }
    g.m_nTurn = k.turn;
    g.m_nCpuDiscs = k.counts[0];
    g.m_nPlayerDiscs = k.counts[1];
    g.m_nCpuMobility = k.counts[2];
    g.m_nPlayerMobility = k.counts[3];
    g.m_nSearchCalls = k.counters;
    g.m_nSearchLeaves = k.counters;
    g.SetMaxDepth(k.setting.depth);
    g.SelectStrategy(k.setting.positional ? Strategy::Positional : Strategy::Mobility);
}

template <typename T>
void Compare(std::ostringstream& out, const char* field, const T& expected, const T& actual) {
    if (!(expected == actual))
        out << "  " << field << ": literal " << expected << ", fast " << actual << "\n";
}

void CompareBoards(std::ostringstream& out, const char* name, const Board& expected,
                   const Board& actual) {
    const std::string a = PositionString(expected);
    const std::string b = PositionString(actual);
    if (a == b)
        return;
    out << "  " << name << ", literal | fast:\n";
    for (int r = 0; r < 8; ++r)
        out << "  " << a.substr(9 * r, 8) << " | " << b.substr(9 * r, 8) << "\n";
}

// What differs between the record the literal search left and the one the fast search left.
std::string Differences(const GameState& literal, const GameState& fast) {
    std::ostringstream out;
    CompareBoards(out, "board after", literal.m_board, fast.m_board);
    CompareBoards(out, "work board", literal.m_work, fast.m_work);
    Compare(out, "turn", literal.m_nTurn, fast.m_nTurn);
    Compare(out, "computer discs", literal.m_nCpuDiscs, fast.m_nCpuDiscs);
    Compare(out, "human discs", literal.m_nPlayerDiscs, fast.m_nPlayerDiscs);
    Compare(out, "computer mobility", literal.m_nCpuMobility, fast.m_nCpuMobility);
    Compare(out, "human mobility", literal.m_nPlayerMobility, fast.m_nPlayerMobility);
    Compare(out, "calls", literal.m_nSearchCalls, fast.m_nSearchCalls);
    Compare(out, "leaves", literal.m_nSearchLeaves, fast.m_nSearchLeaves);
    return out.str();
}

// Plays random games and hands out their positions, with the side to move in each. In one game
// of four a side takes the move that leaves it the most discs, which gives lopsided games where
// one side runs out of moves long before the board is full.
class RandomGames {
public:
    explicit RandomGames(std::uint32_t seed) : m_rng(seed) {}

    std::uint32_t Next(std::uint32_t n) { return m_rng() % n; }

    struct Position {
        Board board;
        int toMove;
    };

    std::vector<Position> PlayGame() {
        GameState g;
        g.ResetGame(Next(2) ? kCpu : kPlayer);
        const int greedySide = Next(4) == 0 ? 1 + static_cast<int>(Next(2)) : 0;
        std::vector<Position> positions;
        int side = g.m_nTurn;
        for (int passes = 0; passes < 2;) {
            Position p;
            std::copy(&g.m_board[0][0], &g.m_board[0][0] + 64, &p.board[0][0]);
            p.toMove = side;
            positions.push_back(p);
            std::vector<Position> next;
            std::vector<int> discs;
            for (int c = 0; c < 8; ++c)
                for (int r = 0; r < 8; ++r) {
                    if (g.m_board[c][r] != kEmpty)
                        continue;
                    Board trial;
                    std::copy(&g.m_board[0][0], &g.m_board[0][0] + 64, &trial[0][0]);
                    trial[c][r] = side;
                    if (!g.ApplyMoveOn(c, r, trial))
                        continue;
                    next.emplace_back();
                    std::copy(&trial[0][0], &trial[0][0] + 64, &next.back().board[0][0]);
                    discs.push_back(
                        static_cast<int>(std::count(&trial[0][0], &trial[0][0] + 64, side)));
                }
            if (next.empty()) {
                ++passes;
            } else {
                passes = 0;
                std::size_t pick = Next(static_cast<std::uint32_t>(next.size()));
                if (side == greedySide)
                    pick = std::max_element(discs.begin(), discs.end()) - discs.begin();
                std::copy(&next[pick].board[0][0], &next[pick].board[0][0] + 64, &g.m_board[0][0]);
            }
            side = 3 - side;
        }
        return positions;
    }

private:
    std::mt19937 m_rng;
};

// Runs a case on both searches; returns a description of the case and its differences, or an
// empty string if there are none.
std::string RunCase(GameState& literal, GameState& fast, const Case& k) {
    Load(literal, k);
    Load(fast, k);
    const int expected = LiteralMinimax(literal, k.player, k.depth, k.score, k.bound);
    const int actual = fast.Minimax(k.player, k.depth, k.score, k.bound);
    std::string diff = Differences(literal, fast);
    if (expected != actual)
        diff = "  result: literal " + std::to_string(expected) + ", fast " +
               std::to_string(actual) + "\n" + diff;
    if (diff.empty())
        return diff;
    std::ostringstream out;
    out << SettingName(k.setting) << ", Minimax(" << k.player << ", " << k.depth << ", " << k.score
        << ", " << k.bound << "), turn " << k.turn << ", position:\n"
        << PositionString(k.board) << diff;
    return out.str();
}

// How positions and searches are chosen. Every position of every game is searched, with the
// side to move as the game had it; the literal search's cost grows with c * h, the numbers of legal
// moves of the computer and the human (at most (c * h)^(depth / 2) leaves), so the deeper levels
// go only to positions where that product is small, which are mostly openings, endgames with
// few empty squares and positions where a side has no move (c * h = 0, all taken at every level):
// - Easy, both strategies: every position, plus one call with other arguments (either side,
//   depth from -1, any score, a bound or none), as the tests of the search make;
// - Medium, both strategies: c * h <= kMediumLimit, plus one call with other arguments;
// - Hard, both strategies: c * h <= kHardLimit, and one position in kHardSample of those with
//   c * h <= kHardSampleLimit, for some trees deep and wide enough to cut off at every depth.
// Games are played until there are at least kSearches searches.
constexpr int kMediumLimit = 48;
constexpr int kHardLimit = 9;
constexpr int kHardSampleLimit = 30;
constexpr std::uint32_t kHardSample = 50;
constexpr int kSearches = 100000;

TEST(Search, AgreesWithLiteralSearchOverRandomGames) {
    RandomGames games(20261216);
    GameState literal;
    GameState fast;
    int searches = 0;
    int failures = 0;
    int bySetting[3][2] = {};
    int cpuWithoutMove = 0;
    int humanWithoutMove = 0;
    int fewEmpty = 0;

    auto run = [&](Case& k) {
        ++searches;
        ++bySetting[k.setting.depth / 2 - 1][k.setting.positional ? 0 : 1];
        const std::string diff = RunCase(literal, fast, k);
        if (!diff.empty() && ++failures <= 5)
            ADD_FAILURE() << diff;
    };

    while (searches < kSearches) {
        for (const RandomGames::Position& p : games.PlayGame()) {
            const int c = static_cast<int>(LegalSquares(literal, p.board, kCpu).size());
            const int h = static_cast<int>(LegalSquares(literal, p.board, kPlayer).size());
            const int empty = static_cast<int>(std::count(&p.board[0][0], &p.board[0][0] + 64, 0));
            Case k;
            std::copy(&p.board[0][0], &p.board[0][0] + 64, &k.board[0][0]);
            for (int i = 0; i < 64; ++i)
                (&k.work[0][0])[i] = static_cast<int>(games.Next(3));
            k.turn = p.toMove;
            for (int& count : k.counts)
                count = static_cast<int>(games.Next(70)) - 5;
            k.counters = games.Next(1000);

            auto search = [&](int depth, bool oddArguments) {
                for (bool positional : {true, false}) {
                    k.setting = {depth, positional};
                    k.player = kCpu;
                    k.depth = 0;
                    k.score = 0;
                    k.bound = -1;
                    run(k);
                }
                if (!oddArguments)
                    return;
                k.setting = {depth, games.Next(2) == 0};
                k.player = games.Next(2) ? kCpu : kPlayer;
                k.depth = static_cast<int>(games.Next(depth + 2)) - 1;
                k.score = static_cast<int>(games.Next(61)) - 30;
                k.bound = games.Next(2) ? -1 : static_cast<int>(games.Next(401)) - 200;
                run(k);
            };
            search(kDepthEasy, true);
            if (c * h <= kMediumLimit)
                search(kDepthMedium, true);
            if (c * h <= kHardLimit || (c * h <= kHardSampleLimit && games.Next(kHardSample) == 0))
                search(kDepthHard, false);

            cpuWithoutMove += c == 0 && h > 0;
            humanWithoutMove += h == 0 && c > 0;
            fewEmpty += empty <= 8;
        }
    }
    EXPECT_EQ(failures, 0) << "differences in " << failures << " of " << searches << " searches";

    // The mix covers what it claims to.
    for (int level = 0; level < 3; ++level)
        for (int strategy = 0; strategy < 2; ++strategy)
            EXPECT_GE(bySetting[level][strategy], 2000)
                << "level " << level << " strategy " << strategy;
    EXPECT_GE(cpuWithoutMove, 100);
    EXPECT_GE(humanWithoutMove, 100);
    EXPECT_GE(fewEmpty, 1000);
}

} // namespace
