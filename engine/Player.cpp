// The computer's move at each level.
#include "Player.h"

#include "Search.h"
#include "SpecifiedLevel.h"

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

// Lower case, with the accents of the menu names (UTF-8) taken off their letters.
std::string Folded(const std::string& text) {
    std::string folded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == 0xC3 && i + 1 < text.size()) {
            const unsigned char next = static_cast<unsigned char>(text[i + 1]) | 0x20;
            const char plain = next == 0xA1 ? 'a' : next == 0xA9 ? 'e' : next == 0xAD ? 'i' : 0;
            if (plain) {
                folded += plain;
                ++i;
                continue;
            }
        }
        folded += static_cast<char>(std::tolower(c));
    }
    return folded;
}

int LevelDepth(Level level) {
    return level == Level::Facil ? kDepthEasy : level == Level::Medio ? kDepthMedium : kDepthHard;
}

} // namespace

int SearchThreads(const PlayerSettings& settings) {
    if (settings.threads > 0)
        return settings.threads;
    return settings.depth > 0 || settings.nodes > 0 ? 1 : MachineThreads();
}

bool ParseLevel(const std::string& text, Level& level) {
    const std::string name = Folded(text);
    for (Level candidate : {Level::Facil, Level::Medio, Level::Dificil, Level::Mestre})
        if (name == LevelName(candidate)) {
            level = candidate;
            return true;
        }
    return false;
}

bool ParseStrategy(const std::string& text, LevelStrategy& strategy) {
    const std::string name = Folded(text);
    for (LevelStrategy candidate : {LevelStrategy::Positional, LevelStrategy::Mobility})
        if (name == StrategyName(candidate)) {
            strategy = candidate;
            return true;
        }
    return false;
}

const char* LevelName(Level level) {
    switch (level) {
    case Level::Facil:
        return "facil";
    case Level::Medio:
        return "medio";
    case Level::Dificil:
        return "dificil";
    case Level::Mestre:
        break;
    }
    return "mestre";
}

const char* StrategyName(LevelStrategy strategy) {
    return strategy == LevelStrategy::Mobility ? "mobilidade" : "posicional";
}

Player::Player(const PlayerSettings& settings) : m_settings(settings) {}
Player::~Player() = default;

void Player::SetLevel(Level level, LevelStrategy strategy) {
    m_settings.level = level;
    m_settings.strategy = strategy;
}

void Player::NewGame() {
    if (m_searcher)
        m_searcher->Clear();
}

int Player::ChooseMove(const Position& p, const PlayerClock& clock) {
    if (!LegalMoves(p))
        return LegalMoves(p.opponent, p.player) ? kPassMove : kNoSquare;
    if (m_settings.level != Level::Mestre)
        return SpecifiedLevelMove(p, LevelDepth(m_settings.level), m_settings.strategy);
    const int move = MestreMove(p, clock);
    // A search stopped before it had a move still owes one.
    if (move < 0 || move > 63 || !(LegalMoves(p) & SquareBit(move)))
        return FirstSquare(LegalMoves(p));
    return move;
}

int Player::MestreMove(const Position& p, const PlayerClock& clock) {
    if (!m_searcher)
        m_searcher = std::make_unique<Searcher>(m_settings.hashMegabytes);
    SearchLimits limits;
    limits.depth = m_settings.depth;
    limits.nodes = m_settings.nodes;
    limits.threads = SearchThreads(m_settings);
    // A search of so many plies reaches the end from as many empty squares: solving is the same
    // search, done by the solver.
    if (limits.depth > 0)
        limits.solveEmpties = std::min(limits.solveEmpties, limits.depth);
    const bool fixedLimits = m_settings.depth > 0 || m_settings.nodes > 0;
    if (fixedLimits && !m_settings.paceGiven && !clock.limited)
        return m_searcher->Think(p, limits).move;

    // The budget is a deadline to the search: whatever it is doing, an iteration or a solve, it
    // stops there with its best move so far.
    limits.seconds = PlanMoveTime(clock, p.EmptyCount(), m_settings.pace).budget;
    return m_searcher->Think(p, limits).move;
}

} // namespace engine
