// The match players: Mestre under a budget, the game's level Difícil, the plain alpha-beta and a
// random mover.
#include "Players.h"

#include "AlphaBeta.h"
#include "GtpPlayer.h"
#include "Search.h"
#include "SpecifiedLevel.h"

#include <cstdlib>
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

// What a Mestre player's name asks for: "mestre", "mestre/N" (an N-th of the budget), then any of
// ",probcut=S" (the selective cuts' margin, 0 for none) and ",threads=T".
struct MestreVariant {
    int divisor = 1;
    double probCutSigmas = engine::kProbCutSigmas;
    int threads = 1;
};

bool ParseMestre(const std::string& name, MestreVariant& variant) {
    std::istringstream in(name);
    std::string head;
    std::getline(in, head, ',');
    const std::string prefix = "mestre/";
    if (head.compare(0, prefix.size(), prefix) == 0) {
        const std::string digits = head.substr(prefix.size());
        if (digits.empty() || digits.size() > 6 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        variant.divisor = std::stoi(digits);
        if (variant.divisor < 1)
            return false;
    } else if (head != "mestre") {
        return false;
    }
    for (std::string option; std::getline(in, option, ',');) {
        const std::size_t equals = option.find('=');
        if (equals == std::string::npos)
            return false;
        const std::string key = option.substr(0, equals), value = option.substr(equals + 1);
        char* end = nullptr;
        const double number = std::strtod(value.c_str(), &end);
        if (value.empty() || *end != '\0' || !(number >= 0))
            return false;
        if (key == "probcut")
            variant.probCutSigmas = number;
        else if (key == "threads" && number >= 1 && number <= 256 && number == int(number))
            variant.threads = static_cast<int>(number);
        else
            return false;
    }
    return true;
}

engine::SearchLimits MestreLimits(const Budget& budget, const MestreVariant& variant) {
    engine::SearchLimits limits;
    limits.seconds = budget.seconds / variant.divisor;
    limits.nodes = budget.nodes / static_cast<std::uint64_t>(variant.divisor);
    if (budget.nodes > 0 && limits.nodes == 0)
        limits.nodes = 1;
    limits.depth = budget.depth;
    limits.solveEmpties = budget.solveEmpties;
    limits.probCutSigmas = variant.probCutSigmas;
    limits.threads = variant.threads;
    return limits;
}

bool IsGtpName(const std::string& name) {
    return name.compare(0, 4, "gtp:") == 0 && name.size() > 4;
}

} // namespace

bool IsPlayerName(const std::string& name, std::string& error) {
    MestreVariant variant;
    if (ParseMestre(name, variant) || IsGtpName(name) || name == "dificil" ||
        name == "dificil-mobility" || name == "alphabeta6" || name == "random")
        return true;
    error = "unknown player '" + name +
            "' (mestre, mestre/N, with ,probcut=S or ,threads=T; dificil, dificil-mobility, "
            "alphabeta6, random, gtp:COMMAND)";
    return false;
}

std::unique_ptr<Player> MakePlayer(const std::string& name, const Budget& budget,
                                   std::uint32_t seed) {
    MestreVariant variant;
    if (ParseMestre(name, variant))
        return std::make_unique<MestrePlayer>(MestreLimits(budget, variant));
    if (IsGtpName(name))
        return std::make_unique<GtpPlayer>(name.substr(4));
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
    MestreVariant variant;
    if (!ParseMestre(name, variant))
        return name;
    const engine::SearchLimits limits = MestreLimits(budget, variant);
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
    text << " a move";
    if (limits.probCutSigmas != engine::kProbCutSigmas)
        text << ", ProbCut " << limits.probCutSigmas << " sigma";
    if (limits.threads > 1)
        text << ", " << limits.threads << " threads";
    text << ")";
    return text.str();
}

} // namespace bench
