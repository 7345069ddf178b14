// Multi-ProbCut's fit.
#include "ProbCutFit.h"

#include "Random.h"
#include "Training.h"
#include "TranspositionTable.h"
#include "TreeSearch.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace engine {
namespace {

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each position's table: a fresh one per position, so that its scores do not depend on which
// positions the thread searched before.
constexpr std::size_t kTableBytes = std::size_t{16} << 20;

// The full-width score of `p` at every depth from 1 to `maxDepth` (iterative deepening over one
// table, as the search itself goes).
std::vector<int> ScoresByDepth(const Position& p, int maxDepth, TranspositionTable& table,
                               std::uint64_t& nodes) {
    table.Clear();
    TreeSearch::Budget budget;
    TreeSearch search(table, budget);
    std::vector<int> scores(maxDepth + 1, 0);
    for (int depth = 1; depth <= maxDepth; ++depth)
        scores[depth] = search.Score(p, depth, -TreeSearch::kInfinity, TreeSearch::kInfinity);
    nodes += search.Nodes();
    return scores;
}

} // namespace

ProbCutPair FitLine(const std::vector<int>& shallow, const std::vector<int>& deep) {
    const std::size_t n = shallow.size();
    ProbCutPair pair;
    pair.positions = static_cast<int>(n);
    if (n < 3)
        return pair;
    double meanX = 0, meanY = 0;
    for (std::size_t i = 0; i < n; ++i) {
        meanX += shallow[i];
        meanY += deep[i];
    }
    meanX /= n;
    meanY /= n;
    double xx = 0, xy = 0;
    for (std::size_t i = 0; i < n; ++i) {
        xx += (shallow[i] - meanX) * (shallow[i] - meanX);
        xy += (shallow[i] - meanX) * (deep[i] - meanY);
    }
    pair.slope = xx > 0 ? xy / xx : 1;
    pair.intercept = meanY - pair.slope * meanX;
    double squares = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double error = deep[i] - (pair.slope * shallow[i] + pair.intercept);
        squares += error * error;
    }
    pair.sigma = std::sqrt(squares / static_cast<double>(n - 2)); // two parameters fitted
    return pair;
}

ProbCut FitProbCut(const ProbCutFitOptions& options, ProbCutFitReport& report, std::ostream* log) {
    // The pipeline's games; no position needs its exact score here.
    TrainingOptions play;
    play.seed = options.seed;
    play.games = options.games;
    play.solveEmpties = 0;
    TrainingReport playReport;
    const std::vector<Sample> samples = PlayGames(play, playReport);
    report.playSeconds = playReport.playSeconds;

    // Per stage, positions of distinct games in a seeded random order, with room for a check
    // (a search shallower than the empty squares).
    std::vector<Position> positions;
    std::vector<int> stageOf;
    report.stagePositions.assign(kStages, 0);
    for (int stage = 0; stage < kStages; ++stage) {
        std::vector<std::size_t> candidates;
        for (std::size_t i = 0; i < samples.size(); ++i)
            if (StageOf(samples[i].position.EmptyCount()) == stage &&
                samples[i].position.EmptyCount() > ProbCut::kMinDepth)
                candidates.push_back(i);
        Random random(options.seed * 0xD1B54A32D192ED03ULL + static_cast<std::uint64_t>(stage));
        for (std::size_t i = candidates.size(); i > 1; --i)
            std::swap(candidates[i - 1], candidates[random.Below(static_cast<int>(i))]);
        std::vector<int> gamesTaken;
        for (std::size_t i : candidates) {
            if (static_cast<int>(report.stagePositions[stage]) == options.positionsPerStage)
                break;
            if (std::find(gamesTaken.begin(), gamesTaken.end(), samples[i].game) !=
                gamesTaken.end())
                continue;
            gamesTaken.push_back(samples[i].game);
            positions.push_back(samples[i].position);
            stageOf.push_back(stage);
            ++report.stagePositions[stage];
        }
    }
    report.positions = positions.size();
    if (log)
        *log << "played " << options.games << " games in " << report.playSeconds << " s; "
             << positions.size() << " positions to search" << std::endl;

    // Every position's scores; threads take positions in turn, each into its own slot.
    const auto searchStart = std::chrono::steady_clock::now();
    std::vector<std::vector<int>> scores(positions.size());
    std::atomic<std::size_t> next{0};
    std::atomic<std::uint64_t> nodes{0};
    auto work = [&] {
        TranspositionTable table(kTableBytes);
        std::uint64_t own = 0;
        for (std::size_t i; (i = next++) < positions.size();) {
            const int depth = std::min(options.maxDepth, positions[i].EmptyCount() - 1);
            scores[i] = ScoresByDepth(positions[i], depth, table, own);
            if (log && (i + 1) % 100 == 0)
                *log << "searched " << i + 1 << " of " << positions.size() << " positions, "
                     << SecondsSince(searchStart) << " s" << std::endl;
        }
        nodes += own;
    };
    std::vector<std::thread> threads;
    for (int t = 1; t < options.threads; ++t)
        threads.emplace_back(work);
    work();
    for (std::thread& thread : threads)
        thread.join();
    report.searchSeconds = SecondsSince(searchStart);
    report.nodes = nodes;

    ProbCut table;
    for (int stage = 0; stage < kStages; ++stage)
        for (int deep = ProbCut::kMinDepth; deep <= options.maxDepth; ++deep)
            for (int shallow = deep - 2; shallow >= 1; shallow -= 2) {
                std::vector<int> x, y;
                for (std::size_t i = 0; i < positions.size(); ++i)
                    if (stageOf[i] == stage && static_cast<int>(scores[i].size()) > deep) {
                        x.push_back(scores[i][shallow]);
                        y.push_back(scores[i][deep]);
                    }
                ProbCutPair pair = FitLine(x, y);
                if (pair.positions < 3)
                    continue;
                pair.deep = deep;
                pair.shallow = shallow;
                table.Add(stage, pair);
            }
    return table;
}

} // namespace engine
