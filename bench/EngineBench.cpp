// The engine's speed and behaviour on fixed work, as Markdown tables:
//
//   engine_bench perft [--from D] [--depth D] [--runs R]
//       perft from the start at each depth: the count, the median time, moves per second
//   engine_bench search [--depth D] [--runs R] [--positions FILE] [--probcut SIGMAS]
//                       [--threads T]
//       a fixed-depth search of every midgame position (depth 8 unless told): nodes, median
//       time, nodes per second, and the total node count, the search's fingerprint;
//       --probcut 0 searches without selective cuts, another margin with that one; --threads
//       searches on T threads (the nodes then vary from run to run)
//   engine_bench fingerprint [--depth D] [--positions FILE] [--probcut SIGMAS]
//       that total alone: it changes only when the search's behaviour does
//   engine_bench endgame [--runs R] [--positions FILE] [--max-empties E] [--threads T]
//       the exact solve of every endgame position against its known score and best moves (by
//       default the published set, bench/endgame-ffo.txt; ours is bench/endgame-positions.txt),
//       by T threads together (default 1)
//   engine_bench solvecost [--count N] [--from E] [--max-empties E] [--threads T]
//       what an exact solve costs by the number of empty squares (every second number from E,
//       default 12, to 20 unless told): N positions each (default 9) reached from the start by
//       seeded random moves, the median and largest nodes, the median seconds and the nodes per
//       second, which the time policy's constants (engine/MoveTime.cpp) come from
//
// The midgame positions are bench/midgame-positions.txt unless --positions says otherwise.
//
// Times are the median of R runs (default 3), taken in turns over the whole set so that a slow
// spell of a shared machine spreads over the positions.
#include "BenchPositions.h"
#include "Endgame.h"
#include "Evaluation.h"
#include "Search.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

using engine::Position;

struct Options {
    int from = 0;  // 0: the command's default
    int count = 0; // 0: the command's default
    int depth = 0; // 0: the command's default
    int runs = 3;
    int maxEmpties = 64;
    double probCutSigmas = engine::kProbCutSigmas;
    int threads = 1;
    std::string positions;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

template <class F> double Seconds(F&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return took.count();
}

std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Nodes per second in millions, the unit of the tables.
std::string Mnps(double nodes, double seconds) {
    return seconds > 0 ? Fixed(nodes / seconds / 1e6, 1) : "-";
}

std::string Signed(int score) {
    return (score > 0 ? "+" : "") + std::to_string(score);
}

int Perft(const Options& options) {
    const int depth = options.depth ? options.depth : 11;
    std::cout << "| perft depth | moves | seconds (median of " << options.runs
              << ") | million moves/s |\n|---:|---:|---:|---:|\n";
    for (int d = std::min(options.from ? options.from : 9, depth); d <= depth; ++d) {
        std::uint64_t count = 0;
        std::vector<double> times;
        for (int run = 0; run < options.runs; ++run)
            times.push_back(Seconds([&] { count = engine::Perft(engine::StartPosition(), d); }));
        const double seconds = Median(times);
        std::cout << "| " << d << " | " << count << " | " << Fixed(seconds, 3) << " | "
                  << Mnps(static_cast<double>(count), seconds) << " |\n";
    }
    return 0;
}

// One search of each position at a fixed depth, from a cleared table.
std::vector<engine::SearchResult> SearchAll(const std::vector<bench::BenchPosition>& positions,
                                            int depth, const Options& options,
                                            engine::Searcher& searcher) {
    engine::SearchLimits limits;
    limits.depth = depth;
    limits.probCutSigmas = options.probCutSigmas;
    limits.threads = options.threads;
    std::vector<engine::SearchResult> results;
    for (const bench::BenchPosition& b : positions) {
        searcher.Clear();
        results.push_back(searcher.Think(b.position, limits));
    }
    return results;
}

int Search(const Options& options, bool fingerprintOnly) {
    const int depth = options.depth ? options.depth : 8;
    const std::vector<bench::BenchPosition> positions =
        bench::ReadBenchPositions(options.positions);
    engine::Searcher searcher;
    if (fingerprintOnly) {
        std::uint64_t total = 0;
        for (const engine::SearchResult& r : SearchAll(positions, depth, options, searcher))
            total += r.nodes;
        std::cout << total << "\n";
        return 0;
    }
    std::vector<std::vector<double>> times(positions.size());
    std::vector<engine::SearchResult> first;
    bool repeatable = true;
    for (int run = 0; run < options.runs; ++run) {
        for (std::size_t i = 0; i < positions.size(); ++i) {
            engine::SearchResult r;
            times[i].push_back(
                Seconds([&] { r = SearchAll({positions[i]}, depth, options, searcher)[0]; }));
            if (run == 0)
                first.push_back(r);
            else if (r.nodes != first[i].nodes || r.move != first[i].move)
                repeatable = false;
        }
    }
    std::cout << "| position | empties | depth | move | score | nodes | seconds (median of "
              << options.runs
              << ") | million nodes/s |\n|---:|---:|---:|:---:|---:|---:|---:|---:|\n";
    std::uint64_t totalNodes = 0;
    double totalSeconds = 0;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const engine::SearchResult& r = first[i];
        const double seconds = Median(times[i]);
        totalNodes += r.nodes;
        totalSeconds += seconds;
        std::cout << "| " << positions[i].label << " | " << positions[i].position.EmptyCount()
                  << " | " << r.depth << " | " << engine::SquareName(r.move) << " | "
                  << Fixed(static_cast<double>(r.score) / engine::kScorePerDisc, 2) << " | "
                  << r.nodes << " | " << Fixed(seconds, 3) << " | "
                  << Mnps(static_cast<double>(r.nodes), seconds) << " |\n";
    }
    std::cout << "| all " << positions.size() << " | | " << depth << " | | | " << totalNodes
              << " | " << Fixed(totalSeconds, 3) << " | "
              << Mnps(static_cast<double>(totalNodes), totalSeconds) << " |\n\n";
    // Threads share out the work as their timing goes: only one thread repeats its node counts.
    if (options.threads > 1) {
        std::cout << options.threads << " threads: the nodes are the first run's\n";
        return 0;
    }
    std::cout << "Fingerprint (total nodes at depth " << depth << "): " << totalNodes << "\n";
    if (!repeatable) {
        std::cout << "The runs differ in nodes or moves: the search is not repeatable.\n";
        return 1;
    }
    return 0;
}

int Endgame(const Options& options) {
    std::vector<bench::BenchPosition> positions;
    for (const bench::BenchPosition& b : bench::ReadBenchPositions(options.positions))
        if (b.solved && b.position.EmptyCount() <= options.maxEmpties)
            positions.push_back(b);
    std::vector<std::vector<double>> times(positions.size());
    std::vector<engine::SolveResult> results(positions.size());
    for (int run = 0; run < options.runs; ++run)
        for (std::size_t i = 0; i < positions.size(); ++i)
            times[i].push_back(Seconds([&] {
                engine::SolveOptions solve;
                solve.threads = options.threads;
                results[i] = engine::Solve(positions[i].position, solve);
            }));
    std::cout << options.threads << (options.threads == 1 ? " thread" : " threads") << "\n\n"
              << "| position | empties | score | right | move | right | nodes | seconds (median of "
              << options.runs
              << ") | million nodes/s |\n|---:|---:|---:|:---:|:---:|:---:|---:|---:|---:|\n";
    int scoresRight = 0, movesRight = 0;
    std::uint64_t totalNodes = 0;
    double totalSeconds = 0;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const bench::BenchPosition& b = positions[i];
        const engine::SolveResult& r = results[i];
        const bool scoreRight = r.score == b.score;
        const bool moveRight =
            std::find(b.bestMoves.begin(), b.bestMoves.end(), r.move) != b.bestMoves.end();
        scoresRight += scoreRight;
        movesRight += moveRight;
        const double seconds = Median(times[i]);
        totalNodes += r.nodes;
        totalSeconds += seconds;
        std::cout << "| " << b.label << " | " << b.position.EmptyCount() << " | " << Signed(r.score)
                  << " | " << (scoreRight ? "yes" : "NO (" + Signed(b.score) + ")") << " | "
                  << engine::SquareName(r.move) << " | " << (moveRight ? "yes" : "NO") << " | "
                  << r.nodes << " | " << Fixed(seconds, 3) << " | "
                  << Mnps(static_cast<double>(r.nodes), seconds) << " |\n";
    }
    std::cout << "| all " << positions.size() << " | | | " << scoresRight << "/" << positions.size()
              << " | | " << movesRight << "/" << positions.size() << " | " << totalNodes << " | "
              << Fixed(totalSeconds, 3) << " | "
              << Mnps(static_cast<double>(totalNodes), totalSeconds) << " |\n";
    return scoresRight == static_cast<int>(positions.size()) &&
                   movesRight == static_cast<int>(positions.size())
               ? 0
               : 1;
}

// A position reached from the start by random legal moves, passes played where they fall, with
// `empties` empty squares left; false if the game ended before.
bool RandomPosition(std::mt19937& random, int empties, Position& p) {
    p = engine::StartPosition();
    while (p.EmptyCount() > empties) {
        engine::Bitboard moves = engine::LegalMoves(p);
        if (!moves) {
            if (engine::IsGameOver(p))
                return false;
            p = engine::PassMove(p);
            continue;
        }
        for (int skip = static_cast<int>(random() % engine::PopCount(moves)); skip > 0; --skip)
            moves &= moves - 1;
        p = engine::PlayMove(p, engine::FirstSquare(moves));
    }
    return true;
}

int SolveCost(const Options& options) {
    const int from = options.from ? options.from : 12;
    const int to = options.maxEmpties == 64 ? 20 : options.maxEmpties;
    const int count = options.count ? options.count : 9;
    std::cout << options.threads << (options.threads == 1 ? " thread" : " threads") << ", " << count
              << " positions a row\n\n"
              << "| empties | median nodes | most nodes | median seconds | million nodes/s |\n"
                 "|---:|---:|---:|---:|---:|\n";
    engine::Evaluate(engine::StartPosition()); // the first call decodes the built-in weights
    std::mt19937 random(2026);
    for (int empties = from; empties <= to; empties += 2) {
        std::vector<double> nodes, seconds;
        double allNodes = 0, allSeconds = 0;
        while (static_cast<int>(nodes.size()) < count) {
            Position p;
            if (!RandomPosition(random, empties, p))
                continue;
            engine::SolveOptions solve;
            solve.threads = options.threads;
            engine::SolveResult r;
            seconds.push_back(Seconds([&] { r = engine::Solve(p, solve); }));
            nodes.push_back(static_cast<double>(r.nodes));
            allNodes += nodes.back();
            allSeconds += seconds.back();
        }
        std::cout << "| " << empties << " | " << Fixed(Median(nodes), 0) << " | "
                  << Fixed(*std::max_element(nodes.begin(), nodes.end()), 0) << " | "
                  << Fixed(Median(seconds), 4) << " | " << Mnps(allNodes, allSeconds) << " |\n";
    }
    return 0;
}

int Usage() {
    std::cerr << "usage: engine_bench perft [--from D] [--depth D] [--runs R]\n"
                 "       engine_bench search [--depth D] [--runs R] [--positions FILE] "
                 "[--probcut SIGMAS] [--threads T]\n"
                 "       engine_bench fingerprint [--depth D] [--positions FILE] "
                 "[--probcut SIGMAS]\n"
                 "       engine_bench endgame [--runs R] [--positions FILE] [--max-empties E] "
                 "[--threads T]\n"
                 "       engine_bench solvecost [--count N] [--from E] [--max-empties E] "
                 "[--threads T]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc % 2 != 0)
        return Usage();
    const std::string command = argv[1];
    Options options;
    options.positions = command == "endgame" ? VORELA_ENDGAME_POSITIONS : VORELA_MIDGAME_POSITIONS;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const char* value = argv[i + 1];
        if (option == "--positions") {
            options.positions = value;
            continue;
        }
        if (option == "--probcut") {
            char* end = nullptr;
            options.probCutSigmas = std::strtod(value, &end);
            if (*end != '\0' || options.probCutSigmas < 0)
                return Usage();
            continue;
        }
        const int number = std::atoi(value);
        if (number < 1)
            return Usage();
        if (option == "--from")
            options.from = number;
        else if (option == "--count")
            options.count = number;
        else if (option == "--depth")
            options.depth = number;
        else if (option == "--runs")
            options.runs = number;
        else if (option == "--max-empties")
            options.maxEmpties = number;
        else if (option == "--threads")
            options.threads = number;
        else
            return Usage();
    }
    try {
        if (command == "perft")
            return Perft(options);
        if (command == "search" || command == "fingerprint")
            return Search(options, command == "fingerprint");
        if (command == "endgame")
            return Endgame(options);
        if (command == "solvecost")
            return SolveCost(options);
    } catch (const std::exception& error) {
        std::cerr << "engine_bench: " << error.what() << "\n";
        return 1;
    }
    return Usage();
}
