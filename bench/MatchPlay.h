// Matches between two players: games from a seeded list of distinct openings, each opening played
// twice with the colours swapped, optionally on several threads, and the report of the results
// with their error margins and the time each player took per move.
#pragma once

#include "Players.h"
#include "Position.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace bench {

struct Opening {
    engine::Position position;
    bool blackToMove = true;
    std::string moves; // "f5d6c3..."
};

// `count` distinct positions after `plies` random moves from the start (no passes on the way, the
// game still open), the same for the same seed.
std::vector<Opening> MakeOpenings(int count, int plies, std::uint32_t seed);

struct MatchOptions {
    std::string first;
    std::string second;
    int games = 20; // even: every opening is played twice
    int openingPlies = 6;
    std::uint32_t seed = 1;
    int threads = 1;
    Budget budget;
    // Play only part `slice` (1 to `slices`) of the games: a block of openings of its own, both
    // games of each, so that several processes share a match out and --combine joins them.
    int slice = 1;
    int slices = 1;
};

// Time per move of one player over one game or a whole match.
struct MoveTimes {
    int moves = 0;
    double totalSeconds = 0;
    double maxSeconds = 0;
    double MeanSeconds() const { return moves ? totalSeconds / moves : 0; }
    void Add(double seconds);
    void Add(const MoveTimes& other);
};

struct GameRecord {
    int index = 0; // the game's number in the whole match, from 0
    int opening = 0;
    bool firstIsBlack = true;
    // The final disc difference from the first player's side, the empty squares to the winner.
    int discDifference = 0;
    MoveTimes times[2]; // [0] the first player's, [1] the second's
    std::string moves;  // the whole game from the start, passes as "--"
};

// Plays game `index` of a match: opening index / 2, the first player black in the even games.
// Fails with std::runtime_error if a player makes an illegal move.
GameRecord PlayGame(const MatchOptions& options, const std::vector<Opening>& openings, int index);

// Plays every game of the match (of its slice), on options.threads threads; the records are in
// game order and do not depend on the threads' timing, except for the times. `onGame` is called
// (under a lock) as each game ends.
std::vector<GameRecord> PlayMatch(const MatchOptions& options,
                                  const std::function<void(int, const GameRecord&)>& onGame = {});

struct MatchSummary {
    int wins = 0, draws = 0, losses = 0; // of the first player
    double score = 0;                    // (wins + draws / 2) / games
    double scoreMargin = 0;              // two standard errors of `score`
    double discMean = 0;                 // mean disc difference, the first player's side
    double discMargin = 0;               // two standard errors of `discMean`
    MoveTimes times[2];
    double worstGameMean[2] = {0, 0}; // the largest mean time per move over one game
};

MatchSummary Summarize(const std::vector<GameRecord>& games);

// A game as one line of a record file, and back: its number, opening, colours, result, each
// player's times and the moves, separated by tabs. ReadRecord fails on anything else.
std::string RecordLine(const GameRecord& game);
bool ReadRecord(const std::string& line, GameRecord& game);

void PrintReport(const MatchOptions& options, const MatchSummary& summary, std::ostream& out);

} // namespace bench
