// The match players: Mestre under a budget, the game's level Difícil, the plain alpha-beta and a
// random mover.
#include "Players.h"

#include "AlphaBeta.h"
#include "Search.h"
#include "SpecifiedLevel.h"

#include <random>
#include <sstream>
#include <vector>

namespace bench {
namespace {

using engine::Position;

class MestrePlayer : public Player {
public:
    explicit MestrePlayer(const engine::SearchLimits& limits) : m_limits(limits) {}
    int ChooseMove(const Position& p) override { return m_searcher.Think(p, m_limits).move; }

private:
    engine::Searcher m_searcher;
    engine::SearchLimits m_limits;
};

class DificilPlayer : public Player {
public:
    explicit DificilPlayer(engine::LevelStrategy strategy) : m_strategy(strategy) {}
    int ChooseMove(const Position& p) override {
        return engine::SpecifiedLevelMove(p, kDepthHard, m_strategy);
    }

private:
    engine::LevelStrategy m_strategy;
};

class AlphaBetaPlayer : public Player {
public:
    int ChooseMove(const Position& p) override { return AlphaBetaMove(p, kAlphaBetaDepth); }
};

class RandomPlayer : public Player {
public:
    explicit RandomPlayer(std::uint32_t seed) : m_random(seed) {}
    int ChooseMove(const Position& p) override {
        std::vector<int> squares;
        for (engine::Bitboard moves = engine::LegalMoves(p); moves;)
            squares.push_back(engine::PopSquare(moves));
        return squares[m_random() % squares.size()];
    }

private:
    std::mt19937 m_random;
};

// The divisor of "mestre/N": 1 for "mestre", 0 if the name is not Mestre's.
int MestreDivisor(const std::string& name) {
    if (name == "mestre")
        return 1;
    const std::string prefix = "mestre/";
    if (name.compare(0, prefix.size(), prefix) != 0 || name.size() == prefix.size() ||
        name.size() > prefix.size() + 6)
        return 0;
    int divisor = 0;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9')
            return 0;
        divisor = 10 * divisor + (name[i] - '0');
    }
    return divisor;
}

engine::SearchLimits MestreLimits(const Budget& budget, int divisor) {
    engine::SearchLimits limits;
    limits.seconds = budget.seconds / divisor;
    limits.nodes = budget.nodes / static_cast<std::uint64_t>(divisor);
    if (budget.nodes > 0 && limits.nodes == 0)
        limits.nodes = 1;
    limits.depth = budget.depth;
    limits.solveEmpties = budget.solveEmpties;
    return limits;
}

} // namespace

bool IsPlayerName(const std::string& name, std::string& error) {
    if (MestreDivisor(name) > 0 || name == "dificil" || name == "dificil-mobility" ||
        name == "alphabeta6" || name == "random")
        return true;
    error = "unknown player '" + name +
            "' (mestre, mestre/N, dificil, dificil-mobility, alphabeta6, random)";
    return false;
}

std::unique_ptr<Player> MakePlayer(const std::string& name, const Budget& budget,
                                   std::uint32_t seed) {
    if (const int divisor = MestreDivisor(name))
        return std::make_unique<MestrePlayer>(MestreLimits(budget, divisor));
    if (name == "dificil")
        return std::make_unique<DificilPlayer>(engine::LevelStrategy::Positional);
    if (name == "dificil-mobility")
        return std::make_unique<DificilPlayer>(engine::LevelStrategy::Mobility);
    if (name == "alphabeta6")
        return std::make_unique<AlphaBetaPlayer>();
    if (name == "random")
        return std::make_unique<RandomPlayer>(seed);
    return nullptr;
}

std::string DescribePlayer(const std::string& name, const Budget& budget) {
    const int divisor = MestreDivisor(name);
    if (divisor == 0)
        return name;
    const engine::SearchLimits limits = MestreLimits(budget, divisor);
    std::ostringstream text;
    text << name << " (";
    const char* separator = "";
    if (limits.seconds > 0) {
        text << limits.seconds << " s";
        separator = ", ";
    }
    if (limits.nodes > 0) {
        text << separator << limits.nodes << " nodes";
        separator = ", ";
    }
    if (limits.depth > 0)
        text << separator << "depth " << limits.depth;
    text << " a move)";
    return text.str();
}

} // namespace bench
