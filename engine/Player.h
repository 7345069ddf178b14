// The computer as a player of engine positions at one of the game's levels: Fácil, Médio and
// Difícil are the window's own search (SpecifiedLevel.h), Mestre the engine's search under a time
// budget (MoveTime.h) or under fixed limits.
#pragma once

#include "MoveTime.h"
#include "Position.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Searcher;

enum class Level { Facil, Medio, Dificil, Mestre };
// How the game's own levels value a move (the game's Posicional and Mobilidade).
enum class LevelStrategy { Positional, Mobility };

struct PlayerSettings {
    Level level = Level::Mestre;
    LevelStrategy strategy = LevelStrategy::Positional; // Mestre has its own evaluation
    // Mestre's pace: seconds a move without a clock, and the most a move may take with one.
    double pace = kDefaultPaceSeconds;
    bool paceGiven = false; // the pace was asked for (--time), so it applies with fixed limits too
    // Fixed limits of Mestre's search (0: none). Either of them alone, without a pace asked for or
    // a clock, makes Mestre's play a function of the game's moves, for tests.
    int depth = 0;
    std::uint64_t nodes = 0;
    int hashMegabytes = 32;
    // Threads of Mestre's search; 0: the machine's cores (MachineThreads), or one under a depth or
    // node limit, whose play then repeats.
    int threads = 0;
};

// Level and strategy names as the game's menus have them, with or without the accents, in either
// case: "facil", "medio", "dificil", "mestre"; "posicional", "mobilidade".
bool ParseLevel(const std::string& text, Level& level);
bool ParseStrategy(const std::string& text, LevelStrategy& strategy);
const char* LevelName(Level level);
// The threads Mestre searches with under these settings.
int SearchThreads(const PlayerSettings& settings);
const char* StrategyName(LevelStrategy strategy);

class Player {
public:
    explicit Player(const PlayerSettings& settings);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    const PlayerSettings& Settings() const { return m_settings; }
    void SetLevel(Level level, LevelStrategy strategy);

    // The move for the side to move, whose clock is `clock`: a square, kPassMove if it has no
    // move, kNoSquare if the game is over.
    int ChooseMove(const Position& p, const PlayerClock& clock);

    // A new game: Mestre forgets what it learned in the last one.
    void NewGame();

private:
    int MestreMove(const Position& p, const PlayerClock& clock);

    PlayerSettings m_settings;
    std::unique_ptr<Searcher> m_searcher; // made on Mestre's first move
};

} // namespace engine
