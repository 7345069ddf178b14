// The players of the engine's matches, made from their names on the command line:
//   mestre            the engine's search under the match's budget per move
//   mestre/N          the same with an N-th of the time or nodes (mestre/10: a tenth)
//   mestre,probcut=S  either of them with another margin for the selective cuts (0: none), and
//   mestre,threads=T  or searching on T threads (mestre/2,probcut=0,threads=2 combines them)
//   dificil           the game's level Difícil as the window plays it (positional strategy)
//   dificil-mobility  the same with the mobility strategy
//   alphabeta6        the plain six-ply alpha-beta of bench/AlphaBeta.h
//   random            a legal move drawn at random (seeded, so a game can be replayed)
//   gtp:COMMAND       an engine program spoken to in GTP (GtpPlayer.h), started by /bin/sh for
//                     each game: "gtp:old/vorela-engine --time 1"
#pragma once

#include "Position.h"
#include "Search.h"

#include <cstdint>
#include <memory>
#include <string>

namespace bench {

// Mestre's budget for each move; zero means no limit of that kind. At least one should be set.
struct Budget {
    double seconds = 0;
    std::uint64_t nodes = 0;
    int depth = 0;
    int solveEmpties = engine::SearchLimits{}.solveEmpties; // exact from this many empties down
};

class Player {
public:
    virtual ~Player() = default;
    // The game starts after these moves from the start ("f5d6c3...", no passes); a player that
    // keeps a game of its own (GtpPlayer) needs them.
    virtual void GameStarts(const std::string& openingMoves) { (void)openingMoves; }
    // Every move of the game after the opening, by either side, its own ones too: a square, or
    // kPassMove.
    virtual void MovePlayed(int square) { (void)square; }
    // Called only when the side to move has a legal move; returns one of them.
    virtual int ChooseMove(const engine::Position& p) = 0;
};

// Checks a player's name; says what is wrong in `error` if it is not one of the list above.
bool IsPlayerName(const std::string& name, std::string& error);

// A new player for one game (a fresh search table for Mestre). `seed` is the random player's.
std::unique_ptr<Player> MakePlayer(const std::string& name, const Budget& budget,
                                   std::uint32_t seed);

// What the player's budget is, for the match's report: "mestre (0.5 s/move)".
std::string DescribePlayer(const std::string& name, const Budget& budget);

} // namespace bench
