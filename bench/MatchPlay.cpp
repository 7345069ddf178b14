// Openings, games on worker threads, and the match's totals and report.
#include "MatchPlay.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <exception>
#include <iomanip>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

namespace bench {
namespace {

using engine::Bitboard;
using engine::Position;

double StandardError(double sum, double sumOfSquares, int count) {
    if (count < 2)
        return 0;
    const double mean = sum / count;
    const double variance = (sumOfSquares - count * mean * mean) / (count - 1);
    return variance > 0 ? std::sqrt(variance / count) : 0;
}

// The Elo difference that a score (0..1) stands for; a bound of the margin beyond 0 or 1 is
// clipped to about ±1200.
double Elo(double score) {
    const double clipped = std::min(std::max(score, 0.001), 0.999);
    return -400 * std::log10(1 / clipped - 1);
}

} // namespace

void MoveTimes::Add(double seconds) {
    ++moves;
    totalSeconds += seconds;
    maxSeconds = std::max(maxSeconds, seconds);
}

void MoveTimes::Add(const MoveTimes& other) {
    moves += other.moves;
    totalSeconds += other.totalSeconds;
    maxSeconds = std::max(maxSeconds, other.maxSeconds);
}

std::vector<Opening> MakeOpenings(int count, int plies, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<Opening> openings;
    std::set<std::pair<Bitboard, Bitboard>> seen;
    // Few distinct positions exist after one or two plies; stop rather than loop for ever.
    for (int tries = 0; static_cast<int>(openings.size()) < count && tries < 1000 * count;
         ++tries) {
        Opening opening{engine::StartPosition(), true, ""};
        bool open = true;
        for (int ply = 0; ply < plies && open; ++ply) {
            std::vector<int> squares;
            for (Bitboard moves = engine::LegalMoves(opening.position); moves;)
                squares.push_back(engine::PopSquare(moves));
            if (squares.empty()) {
                open = false;
                break;
            }
            const int square = squares[random() % squares.size()];
            opening.moves += engine::SquareName(square);
            opening.position = engine::PlayMove(opening.position, square);
            opening.blackToMove = !opening.blackToMove;
        }
        if (!open || !engine::LegalMoves(opening.position) ||
            !seen.insert({opening.position.player, opening.position.opponent}).second)
            continue;
        openings.push_back(opening);
    }
    if (static_cast<int>(openings.size()) < count)
        throw std::runtime_error("only " + std::to_string(openings.size()) +
                                 " distinct openings of " + std::to_string(plies) + " plies");
    return openings;
}

GameRecord PlayGame(const MatchOptions& options, const std::vector<Opening>& openings, int index) {
    GameRecord record;
    record.index = index;
    record.opening = index / 2;
    record.firstIsBlack = index % 2 == 0;
    const Opening& opening = openings.at(record.opening);
    // Each player's random stream depends on the game alone, so that any game can be replayed.
    const std::uint32_t gameSeed = options.seed * 1000003u + static_cast<std::uint32_t>(index) * 2;
    std::unique_ptr<Player> players[2] = {MakePlayer(options.first, options.budget, gameSeed),
                                          MakePlayer(options.second, options.budget, gameSeed + 1)};
    for (const std::unique_ptr<Player>& player : players)
        player->GameStarts(opening.moves);
    Position p = opening.position;
    bool blackToMove = opening.blackToMove;
    record.moves = opening.moves;
    while (!engine::IsGameOver(p)) {
        const Bitboard legal = engine::LegalMoves(p);
        if (!legal) {
            record.moves += "--";
            for (const std::unique_ptr<Player>& player : players)
                player->MovePlayed(engine::kPassMove);
            p = engine::PassMove(p);
            blackToMove = !blackToMove;
            continue;
        }
        const int mover = blackToMove == record.firstIsBlack ? 0 : 1;
        const auto start = std::chrono::steady_clock::now();
        const int square = players[mover]->ChooseMove(p);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        record.times[mover].Add(took.count());
        if (square < 0 || square > 63 || !(legal & engine::SquareBit(square)))
            throw std::runtime_error(
                (mover == 0 ? options.first : options.second) + " played the illegal move " +
                engine::SquareName(square) + " in game " + std::to_string(index + 1) + " at " +
                engine::BoardText(p, blackToMove) + (blackToMove ? " X" : " O"));
        record.moves += engine::SquareName(square);
        for (const std::unique_ptr<Player>& player : players)
            player->MovePlayed(square);
        p = engine::PlayMove(p, square);
        blackToMove = !blackToMove;
    }
    const int forSideToMove = engine::FinalScore(p);
    const bool firstToMove = blackToMove == record.firstIsBlack;
    record.discDifference = firstToMove ? forSideToMove : -forSideToMove;
    return record;
}

std::vector<GameRecord> PlayMatch(const MatchOptions& options,
                                  const std::function<void(int, const GameRecord&)>& onGame) {
    if (options.games < 2 || options.games % 2 != 0)
        throw std::runtime_error("a match is an even number of games, at least 2");
    if (options.slices < 1 || options.slice < 1 || options.slice > options.slices)
        throw std::runtime_error("a slice is 1 to the number of slices");
    const std::vector<Opening> openings =
        MakeOpenings(options.games / 2, options.openingPlies, options.seed);
    // The slice's openings: a block of them, the blocks as even as they can be.
    const int openingCount = options.games / 2;
    const int firstGame = 2 * (openingCount * (options.slice - 1) / options.slices);
    const int endGame = 2 * (openingCount * options.slice / options.slices);
    std::vector<GameRecord> records(endGame - firstGame);
    std::atomic<int> next{firstGame};
    std::mutex lock;
    std::exception_ptr failure;
    auto work = [&] {
        for (int index = next++; index < endGame; index = next++) {
            try {
                GameRecord record = PlayGame(options, openings, index);
                std::lock_guard<std::mutex> guard(lock);
                records[index - firstGame] = std::move(record);
                if (onGame)
                    onGame(index, records[index - firstGame]);
            } catch (...) {
                std::lock_guard<std::mutex> guard(lock);
                if (!failure)
                    failure = std::current_exception();
                next = endGame; // the other threads stop after their game
            }
        }
    };
    std::vector<std::thread> threads;
    for (int t = 1; t < std::max(1, options.threads); ++t)
        threads.emplace_back(work);
    work();
    for (std::thread& thread : threads)
        thread.join();
    if (failure)
        std::rethrow_exception(failure);
    return records;
}

MatchSummary Summarize(const std::vector<GameRecord>& games) {
    MatchSummary summary;
    double points = 0, pointSquares = 0, discs = 0, discSquares = 0;
    for (const GameRecord& game : games) {
        const double point = game.discDifference > 0 ? 1 : game.discDifference < 0 ? 0 : 0.5;
        summary.wins += game.discDifference > 0;
        summary.draws += game.discDifference == 0;
        summary.losses += game.discDifference < 0;
        points += point;
        pointSquares += point * point;
        discs += game.discDifference;
        discSquares += static_cast<double>(game.discDifference) * game.discDifference;
        for (int player = 0; player < 2; ++player) {
            summary.times[player].Add(game.times[player]);
            summary.worstGameMean[player] =
                std::max(summary.worstGameMean[player], game.times[player].MeanSeconds());
        }
    }
    const int count = static_cast<int>(games.size());
    if (count > 0) {
        summary.score = points / count;
        summary.discMean = discs / count;
    }
    summary.scoreMargin = 2 * StandardError(points, pointSquares, count);
    summary.discMargin = 2 * StandardError(discs, discSquares, count);
    return summary;
}

std::string RecordLine(const GameRecord& game) {
    std::ostringstream line;
    line << std::setprecision(17) << game.index << '\t' << game.opening << '\t'
         << (game.firstIsBlack ? "black" : "white") << '\t' << game.discDifference;
    for (const MoveTimes& times : game.times)
        line << '\t' << times.moves << '\t' << times.totalSeconds << '\t' << times.maxSeconds;
    line << '\t' << game.moves;
    return line.str();
}

bool ReadRecord(const std::string& line, GameRecord& game) {
    std::istringstream in(line);
    std::string colour, rest;
    game = GameRecord{};
    in >> game.index >> game.opening >> colour >> game.discDifference;
    for (MoveTimes& times : game.times)
        in >> times.moves >> times.totalSeconds >> times.maxSeconds;
    in >> game.moves;
    game.firstIsBlack = colour == "black";
    return in && !(in >> rest) && (colour == "black" || colour == "white") && game.index >= 0 &&
           game.opening == game.index / 2 && game.moves.size() % 2 == 0;
}

void PrintReport(const MatchOptions& options, const MatchSummary& summary, std::ostream& out) {
    const std::string names[2] = {DescribePlayer(options.first, options.budget),
                                  DescribePlayer(options.second, options.budget)};
    out << std::fixed;
    const int openings = options.games / 2;
    out << names[0] << " against " << names[1] << ": " << options.games << " games from "
        << openings << (openings == 1 ? " opening" : " openings") << " of " << options.openingPlies
        << " random plies (seed " << options.seed << "), colours swapped, " << options.threads
        << " thread" << (options.threads == 1 ? "" : "s") << "\n";
    if (options.slices > 1)
        out << "slice " << options.slice << " of " << options.slices << ": "
            << summary.wins + summary.draws + summary.losses << " of the games\n";
    out << options.first << ": won " << summary.wins << ", drawn " << summary.draws << ", lost "
        << summary.losses << "\n";
    out << std::setprecision(1) << "score " << 100 * summary.score << "% ± "
        << 100 * summary.scoreMargin << "% (2σ), ";
    if (summary.score > 0 && summary.score < 1)
        out << "Elo " << std::showpos << Elo(summary.score) << " ("
            << Elo(summary.score - summary.scoreMargin) << " to "
            << Elo(summary.score + summary.scoreMargin) << ")" << std::noshowpos << "\n";
    else
        out << "no Elo estimate from a score of 0 or 100%\n";
    out << "disc difference per game " << std::showpos << summary.discMean << std::noshowpos
        << " ± " << summary.discMargin << " (2σ)\n";
    out << std::setprecision(3);
    for (int player = 0; player < 2; ++player) {
        const MoveTimes& times = summary.times[player];
        out << "time per move, " << (player == 0 ? options.first : options.second) << ": mean "
            << times.MeanSeconds() << " s, max " << times.maxSeconds << " s, worst game's mean "
            << summary.worstGameMean[player] << " s, over " << times.moves << " moves\n";
    }
    out << std::defaultfloat;
}

} // namespace bench
