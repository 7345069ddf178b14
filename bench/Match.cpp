// vorela-match: plays a match between two players and prints the results, the error margins and
// each player's time per move.
//
//   vorela-match [options] FIRST SECOND
//     --games N      games, even (default 20): N/2 openings, each played with both colours
//     --plies K      random plies of each opening (default 6)
//     --seed S       seed of the openings and of the random player (default 1)
//     --threads T    games played at once, one per thread (default 1)
//     --time SEC     Mestre's time per move (mestre/N: an N-th of it)
//     --nodes N      Mestre's nodes per move (mestre/N: an N-th), reproducible where time is not
//     --depth D      Mestre's deepest iteration
//     --solve E      Mestre solves exactly from E empty squares down (default: the engine's)
//     --games-out    print every game's result and moves as it ends
//     --slice K/N    play only the K-th of N blocks of openings (both games of each)
//     --records FILE write every game to FILE as it ends, one line each
//     --combine      no games played: the report of the games in the record files that follow
//                    the players (the slices of one match, played by as many processes)
//
// Players: mestre, mestre/N, dificil, dificil-mobility, alphabeta6, random (bench/Players.h).
#include "MatchPlay.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace {

int Usage(const std::string& message) {
    std::cerr
        << "vorela-match: " << message << "\n"
        << "usage: vorela-match [--games N] [--plies K] [--seed S] [--threads T]\n"
        << "                    [--time SEC] [--nodes N] [--depth D] [--solve E] [--games-out]\n"
        << "                    [--slice K/N] [--records FILE] FIRST SECOND\n"
        << "       vorela-match [the same options] --combine FIRST SECOND RECORDS...\n"
        << "players: mestre, mestre/N (with ,probcut=S and ,threads=T), dificil,\n"
        << "         dificil-mobility, alphabeta6, random, gtp:COMMAND\n";
    return 2;
}

bool ParseNumber(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0' && value >= 0;
}

} // namespace

// The games of earlier runs' record files, which must be the whole match exactly once.
bool ReadRecordFiles(const std::vector<std::string>& files, int games,
                     std::vector<bench::GameRecord>& records) {
    records.assign(games, bench::GameRecord{});
    std::vector<bool> seen(games, false);
    for (const std::string& file : files) {
        std::ifstream in(file);
        if (!in) {
            std::cerr << "vorela-match: cannot read " << file << "\n";
            return false;
        }
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            bench::GameRecord game;
            if (!bench::ReadRecord(line, game) || game.index >= games || seen[game.index]) {
                std::cerr << "vorela-match: " << file << ":" << number
                          << ": not a game of this match, or one already read\n";
                return false;
            }
            seen[game.index] = true;
            records[game.index] = game;
        }
    }
    const int read = static_cast<int>(std::count(seen.begin(), seen.end(), true));
    if (read != games) {
        std::cerr << "vorela-match: the record files hold " << read << " of the " << games
                  << " games\n";
        return false;
    }
    return true;
}

int main(int argc, char** argv) {
    bench::MatchOptions options;
    bool printGames = false, combine = false;
    std::string recordsPath;
    std::vector<std::string> players;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--games-out") {
            printGames = true;
            continue;
        }
        if (arg == "--combine") {
            combine = true;
            continue;
        }
        if (arg == "--records" || arg == "--slice") {
            if (i + 1 >= argc)
                return Usage(arg + " needs a value");
            const std::string value = argv[++i];
            if (arg == "--records") {
                recordsPath = value;
            } else {
                char slash = 0;
                std::istringstream in(value);
                if (!(in >> options.slice >> slash >> options.slices) || slash != '/' ||
                    options.slices < 1 || options.slice < 1 || options.slice > options.slices)
                    return Usage("--slice needs K/N, 1 <= K <= N");
            }
            continue;
        }
        if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
            double value = 0;
            if (i + 1 >= argc || !ParseNumber(argv[i + 1], value))
                return Usage(arg + " needs a number");
            ++i;
            if (arg == "--games")
                options.games = static_cast<int>(value);
            else if (arg == "--plies")
                options.openingPlies = static_cast<int>(value);
            else if (arg == "--seed")
                options.seed = static_cast<std::uint32_t>(value);
            else if (arg == "--threads")
                options.threads = static_cast<int>(value);
            else if (arg == "--time")
                options.budget.seconds = value;
            else if (arg == "--nodes")
                options.budget.nodes = static_cast<std::uint64_t>(value);
            else if (arg == "--depth")
                options.budget.depth = static_cast<int>(value);
            else if (arg == "--solve")
                options.budget.solveEmpties = static_cast<int>(value);
            else
                return Usage("unknown option " + arg);
            continue;
        }
        players.push_back(arg);
    }
    std::vector<std::string> recordFiles;
    if (combine && players.size() > 2)
        recordFiles.assign(players.begin() + 2, players.end());
    if (combine)
        players.resize(std::min<std::size_t>(players.size(), 2));
    if (players.size() != 2)
        return Usage("two players, please");
    if (combine && recordFiles.empty())
        return Usage("--combine needs the record files");
    for (const std::string& name : players) {
        std::string error;
        if (!bench::IsPlayerName(name, error))
            return Usage(error);
    }
    options.first = players[0];
    options.second = players[1];
    const bool playsMestre =
        options.first.compare(0, 6, "mestre") == 0 || options.second.compare(0, 6, "mestre") == 0;
    if (playsMestre && options.budget.seconds == 0 && options.budget.nodes == 0 &&
        options.budget.depth == 0)
        return Usage("Mestre needs a budget: --time, --nodes or --depth");
    if (options.games < 2 || options.games % 2 != 0)
        return Usage("--games must be even and at least 2");
    if (options.threads < 1)
        return Usage("--threads must be at least 1");

    if (combine) {
        std::vector<bench::GameRecord> games;
        if (!ReadRecordFiles(recordFiles, options.games, games))
            return 1;
        options.slices = 1;
        bench::PrintReport(options, bench::Summarize(games), std::cout);
        return 0;
    }
    std::ofstream records;
    if (!recordsPath.empty()) {
        records.open(recordsPath);
        if (!records)
            return Usage("cannot write " + recordsPath);
    }
    try {
        int finished = 0;
        const std::vector<bench::GameRecord> games =
            bench::PlayMatch(options, [&](int index, const bench::GameRecord& game) {
                ++finished;
                if (records.is_open())
                    records << bench::RecordLine(game) << std::endl;
                if (printGames)
                    std::cout << "game " << index + 1 << " (opening " << game.opening + 1 << ", "
                              << options.first << " " << (game.firstIsBlack ? "black" : "white")
                              << "): " << (game.discDifference > 0 ? "+" : "")
                              << game.discDifference << " " << game.moves << std::endl;
                else
                    std::cerr << "\r" << finished << " games" << std::flush;
            });
        if (!printGames)
            std::cerr << "\n";
        bench::PrintReport(options, bench::Summarize(games), std::cout);
    } catch (const std::exception& error) {
        std::cerr << "\nvorela-match: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
