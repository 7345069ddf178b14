// vorela-train: runs the training pipeline and writes the weights file with its report, fits
// Multi-ProbCut's table, or plays a match between two evaluations. scripts/train.sh builds and
// runs it.
#include "Evaluation.h"
#include "Match.h"
#include "ProbCutFit.h"
#include "Training.h"
#include "WeightsFile.h"

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

using namespace engine;

const char kUsage[] =
    "usage: vorela-train [--seed N] [--games N] [--out FILE] [--report FILE] [--commit TEXT]\n"
    "                    [--solve-empties N] [--play-depth N] [--labels bootstrap|outcome]\n"
    "                    [--label-depth N] [--passes N] [--penalty X] [--iterations N]\n"
    "       vorela-train --probcut [--seed N] [--games N] [--positions N] [--max-depth N]\n"
    "                    [--threads N] [--out FILE] [--commit TEXT]\n"
    "       vorela-train --match OPENINGS [--depth N] [--opening-plies N] [--seed N]\n"
    "                    [--weights FILE] [--against heuristic|FILE]\n"
    "The match sets the built-in evaluation (or --weights FILE) against the heuristic one (or\n"
    "--against FILE), both searching --depth moves deep. --probcut writes Multi-ProbCut's\n"
    "table (default probcut.txt) from --positions per stage of --games self-play games.\n";

class BuiltInEvaluator : public Evaluator {
public:
    int operator()(const Position& p) const override { return Evaluate(p); }
};

bool ReadWeights(const std::string& path, std::vector<std::int16_t>& weights) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    std::string error;
    if (!in.good() && !in.eof()) {
        std::cerr << "vorela-train: cannot read " << path << "\n";
        return false;
    }
    if (!DecodeWeights(bytes.data(), bytes.size(), weights, error)) {
        std::cerr << "vorela-train: " << path << ": " << error << "\n";
        return false;
    }
    return true;
}

int RunMatch(int openings, int depth, int openingPlies, std::uint64_t seed,
             const std::string& weightsPath, const std::string& against) {
    std::vector<std::int16_t> firstWeights, secondWeights;
    BuiltInEvaluator builtIn;
    HeuristicEvaluator heuristic;
    if (!weightsPath.empty() && !ReadWeights(weightsPath, firstWeights))
        return 1;
    if (against != "heuristic" && !ReadWeights(against, secondWeights))
        return 1;
    WeightsEvaluator firstFromFile(firstWeights.data()), secondFromFile(secondWeights.data());
    const Evaluator& first =
        weightsPath.empty() ? static_cast<const Evaluator&>(builtIn) : firstFromFile;
    const Evaluator& second =
        against == "heuristic" ? static_cast<const Evaluator&>(heuristic) : secondFromFile;
    const auto start = std::chrono::steady_clock::now();
    const MatchResult result = PlayMatch(first, second, openings, depth, openingPlies, seed);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << (weightsPath.empty() ? "built-in" : weightsPath) << " against " << against
              << ", depth " << depth << ", " << result.games << " games from " << openings
              << " openings of " << openingPlies << " random moves, colours swapped:\n"
              << "  wins " << result.wins << ", draws " << result.draws << ", losses "
              << result.losses << "; score " << 100 * result.Score() << "% +- "
              << 100 * result.TwoSigma() << "% (2 sigma); mean disc margin "
              << static_cast<double>(result.discMargin) / result.games << "; " << seconds << " s\n";
    return 0;
}

std::string Describe(const TrainingOptions& options, const TrainingReport& report,
                     const std::string& commit, std::size_t bytes, double seconds,
                     double cpuSeconds) {
    std::ostringstream out;
    out << "# The learned evaluation's weights (evaluation.bin), written by scripts/train.sh.\n"
        << "commit: " << commit << "\n"
        << "seed: " << options.seed << "\n"
        << "games: " << options.games << " (random openings of " << options.randomPliesMin << "-"
        << options.randomPliesMax << " moves, then depth " << options.playDepth
        << " over the heuristic evaluation with " << options.randomMovePercent
        << "% random moves)\n"
        << "positions: " << report.positions << " (fitted " << report.trainPositions
        << ", held out " << report.heldOutPositions << "; solved exactly " << report.exactPositions
        << ", those with " << options.solveEmpties << " empties or fewer)\n"
        << "labels: "
        << (options.labels == LabelKind::Bootstrap
                ? "exact solves, then searches of depth " + std::to_string(options.labelDepth) +
                      " over the later stages' weights, " +
                      std::to_string(options.bootstrapPasses) + " passes per stage"
                : std::string("exact solves, then the game's solved result"))
        << "\n"
        << "fit: conjugate gradient least squares, " << options.fit.iterations
        << " iterations, L2 penalty " << options.fit.penalty << "\n"
        << "time: " << cpuSeconds << " s of processor time, one thread; " << seconds
        << " s on the clock (play " << report.playSeconds << ", solve " << report.solveSeconds
        << ", label " << report.labelSeconds << ", fit " << report.fitSeconds << ")\n"
        << "held-out error: rms " << report.heldOutRms << " discs, mean absolute "
        << report.heldOutMae << " (solved positions: rms " << report.exactHeldOutRms
        << ", mean absolute " << report.exactHeldOutMae << ")\n";
    for (int stage = 0; stage < static_cast<int>(report.stages.size()); ++stage) {
        const StageReport& s = report.stages[stage];
        out << "stage " << stage << " (" << 60 - 5 * stage << "-" << std::max(56 - 5 * stage, 0)
            << " empties): " << s.trainPositions << " fitted, " << s.heldOutPositions
            << " held out, rms " << s.heldOutRms << ", mean absolute " << s.heldOutMae << "\n";
    }
    out << "size: " << bytes << " bytes\n";
    return out.str();
}

int RunProbCutFit(const ProbCutFitOptions& options, const std::string& out,
                  const std::string& commit) {
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();
    ProbCutFitReport report;
    const ProbCut table = FitProbCut(options, report, &std::cout);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    std::ostringstream text;
    text << "# Multi-ProbCut's table (probcut.txt), written by scripts/train.sh --probcut.\n"
         << "commit: " << commit << "\n"
         << "seed: " << options.seed << "\n"
         << "games: " << options.games << " (the evaluation's self-play games, same seed)\n"
         << "positions: " << report.positions << " (up to " << options.positionsPerStage
         << " a stage, each from another game:";
    for (std::size_t count : report.stagePositions)
        text << " " << count;
    text << ")\n"
         << "searches: full width, every depth from 1 to " << options.maxDepth
         << " (below the empty squares), " << report.nodes << " nodes\n"
         << "time: " << cpuSeconds << " s of processor time, " << options.threads << " threads; "
         << seconds << " s on the clock (play " << report.playSeconds << ", searches "
         << report.searchSeconds << ")\n"
         << "# pair stage deep shallow slope intercept sigma positions: deep = slope * shallow +\n"
         << "# intercept, in 1/32 disc, sigma the standard deviation of its error\n";
    for (const std::string& line : table.PairLines())
        text << line << "\n";
    std::ofstream file(out);
    file << text.str();
    if (!file) {
        std::cerr << "vorela-train: cannot write " << out << "\n";
        return 1;
    }
    std::cout << "wrote " << out << " (" << table.PairLines().size() << " pairs)\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    TrainingOptions options;
    std::string out = "evaluation.bin", reportPath, commit = "unknown", weightsPath;
    std::string against = "heuristic";
    int matchOpenings = 0, matchDepth = 4, openingPlies = 8;
    bool probCut = false, gamesGiven = false;
    ProbCutFitOptions probCutOptions;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--probcut") {
            probCut = true;
            continue;
        }
        if (i + 1 >= argc) {
            std::cerr << kUsage;
            return 2;
        }
        const std::string value = argv[++i];
        const int number = std::atoi(value.c_str());
        if (arg == "--seed")
            options.seed = std::strtoull(value.c_str(), nullptr, 10);
        else if (arg == "--games") {
            options.games = number;
            gamesGiven = true;
        } else if (arg == "--out")
            out = value;
        else if (arg == "--report")
            reportPath = value;
        else if (arg == "--commit")
            commit = value;
        else if (arg == "--solve-empties")
            options.solveEmpties = number;
        else if (arg == "--play-depth")
            options.playDepth = number;
        else if (arg == "--labels" && (value == "bootstrap" || value == "outcome"))
            options.labels = value == "bootstrap" ? LabelKind::Bootstrap : LabelKind::Outcome;
        else if (arg == "--label-depth")
            options.labelDepth = number;
        else if (arg == "--passes")
            options.bootstrapPasses = number;
        else if (arg == "--penalty")
            options.fit.penalty = std::atof(value.c_str());
        else if (arg == "--iterations")
            options.fit.iterations = number;
        else if (arg == "--match")
            matchOpenings = number;
        else if (arg == "--depth")
            matchDepth = number;
        else if (arg == "--opening-plies")
            openingPlies = number;
        else if (arg == "--weights")
            weightsPath = value;
        else if (arg == "--against")
            against = value;
        else if (arg == "--positions")
            probCutOptions.positionsPerStage = number;
        else if (arg == "--max-depth")
            probCutOptions.maxDepth = number;
        else if (arg == "--threads")
            probCutOptions.threads = number;
        else {
            std::cerr << kUsage;
            return 2;
        }
    }
    if (probCut) {
        probCutOptions.seed = options.seed;
        if (gamesGiven)
            probCutOptions.games = options.games;
        if (out == "evaluation.bin")
            out = "probcut.txt";
        if (probCutOptions.positionsPerStage < 3 || probCutOptions.threads < 1 ||
            probCutOptions.maxDepth < ProbCut::kMinDepth ||
            probCutOptions.maxDepth > ProbCut::kMaxDepth) {
            std::cerr << kUsage;
            return 2;
        }
        return RunProbCutFit(probCutOptions, out, commit);
    }
    if (matchOpenings > 0)
        return RunMatch(matchOpenings, matchDepth, openingPlies, options.seed, weightsPath,
                        against);

    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();
    const TrainingReport report = Train(options, &std::cout);
    const std::vector<std::uint8_t> bytes = EncodeWeights(report.weights);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    std::ofstream file(out, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        std::cerr << "vorela-train: cannot write " << out << "\n";
        return 1;
    }
    const std::string description =
        Describe(options, report, commit, bytes.size(), seconds, cpuSeconds);
    std::cout << description;
    if (!reportPath.empty()) {
        std::ofstream text(reportPath);
        text << description;
        if (!text) {
            std::cerr << "vorela-train: cannot write " << reportPath << "\n";
            return 1;
        }
    }
    return 0;
}
