// The engine's midgame search.
//
// Iterative deepening: depth 1, 2, 3, ... each a principal-variation search with multi-ProbCut
// (TreeSearch.h) over a transposition table that keeps each position's bounds and best move from
// one iteration to the next, so that every iteration starts with the best line of the one before.
//
// Budgets: the caller's stop, a node count and a deadline, all checked every
// TreeSearch::kPollInterval nodes; a search that stops keeps the best move of its last finished
// iteration (or of the unfinished one, if it had already changed its mind for a move searched in
// full). A depth or node budget alone makes the search deterministic. When to start another
// iteration and when to hand over to the exact solver (Endgame.h) is the time policy's
// (MoveTime.h); the solver shares the table.
//
// Several threads: a shared-table search ("lazy SMP"). Every helper thread runs iterative
// deepening of its own on the same root, one ply deeper than the main thread's iteration (the
// odd helpers) or at the same depth (the even ones), over the one lockless table; they share
// nothing else but the budget and the deepest iteration any of them has finished. What one
// thread stores, the others find: the main thread's next iteration starts from the bounds and
// moves a helper left, and when a helper finishes an iteration deeper than the main thread's,
// the main thread takes its move and goes on from there. Chosen over splitting the tree (young
// brothers wait) because it needs no synchronisation inside the search, keeps one thread's search
// exactly as it is (the tests and the fingerprint rely on it), and on two cores, where a split
// point would wait on every other node, the shared table gives most of what the second core can.
#include "Search.h"

#include "Endgame.h"
#include "Evaluation.h"
#include "MoveTime.h"
#include "ProbCut.h"
#include "TranspositionTable.h"
#include "TreeSearch.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMaxDepth = 60;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

struct Searcher::Impl {
    explicit Impl(int megabytes) : table(static_cast<std::size_t>(megabytes) << 20) {}

    TranspositionTable table;

    // What is left of the budget (nodes as far as the threads have told them).
    static BudgetLeft Left(const TreeSearch::Budget& budget) {
        constexpr double kUnlimited = std::numeric_limits<double>::infinity();
        const std::uint64_t spent = budget.nodes.load();
        return BudgetLeft{
            budget.nodeLimit
                ? static_cast<double>(spent < budget.nodeLimit ? budget.nodeLimit - spent : 0)
                : kUnlimited,
            budget.hasDeadline
                ? std::max(0.0,
                           std::chrono::duration<double>(budget.deadline - Clock::now()).count())
                : kUnlimited};
    }

    // The deepest iteration any thread of the search under way has finished: its depth, move
    // and score.
    std::mutex deepestLock;
    int deepestDepth = 0, deepestSquare = kNoSquare, deepestValue = 0;

    void OfferIteration(int depth, int square, int value) {
        std::lock_guard<std::mutex> guard(deepestLock);
        if (depth > deepestDepth) {
            deepestDepth = depth;
            deepestSquare = square;
            deepestValue = value;
        }
    }
    // Whether one deeper than `depth` was finished; if so, its depth, move and score.
    bool DeeperIteration(int& depth, int& square, int& value) {
        std::lock_guard<std::mutex> guard(deepestLock);
        if (deepestDepth <= depth)
            return false;
        depth = deepestDepth;
        square = deepestSquare;
        value = deepestValue;
        return true;
    }

    std::vector<int> PrincipalVariation(Position p, int first, int length) const {
        std::vector<int> line;
        int move = first;
        while (move >= 0 && move < 64 && static_cast<int>(line.size()) < length) {
            if (!(LegalMoves(p) & SquareBit(move)))
                break;
            line.push_back(move);
            p = PlayMove(p, move);
            if (!LegalMoves(p)) {
                if (IsGameOver(p))
                    break;
                line.push_back(kPassMove);
                p = PassMove(p);
            }
            const std::optional<TableEntry> entry = table.Find(p.player, p.opponent);
            move = entry ? entry->move : kNoSquare;
        }
        return line;
    }
};

int MachineThreads() {
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

Searcher::Searcher(int hashMegabytes) : m_impl(new Impl(hashMegabytes)) {}
Searcher::~Searcher() = default;

void Searcher::Clear() {
    m_impl->table.Clear();
}

SearchResult Searcher::Think(const Position& p, const SearchLimits& limits) {
    Impl& s = *m_impl;
    const Clock::time_point start = Clock::now();
    TreeSearch::Budget budget;
    budget.callerStop = limits.stop;
    budget.nodeLimit = limits.nodes;
    budget.hasDeadline = limits.seconds > 0;
    budget.deadline = start + std::chrono::duration_cast<Clock::duration>(
                                  std::chrono::duration<double>(limits.seconds));
    s.table.NewSearch();
    const ProbCut* probCut = limits.probCutSigmas > 0 ? &ProbCut::BuiltIn() : nullptr;
    TreeSearch search(s.table, budget, probCut, limits.probCutSigmas);

    SearchResult result;
    std::vector<std::thread> helpers;
    std::atomic<bool> helpersHalt{false};
    auto stopHelpers = [&] {
        helpersHalt = true;
        for (std::thread& helper : helpers)
            helper.join();
        helpers.clear();
    };
    auto finish = [&]() -> SearchResult {
        stopHelpers();
        search.TellNodes();
        result.nodes = budget.nodes.load();
        result.seconds = SecondsSince(start);
        return result;
    };

    const Bitboard moves = LegalMoves(p);
    if (!moves) {
        result.move = LegalMoves(p.opponent, p.player) ? kPassMove : kNoSquare;
        if (result.move == kNoSquare) {
            result.score = FinalScore(p) * kScorePerDisc;
            result.exact = true;
        } else {
            result.score = Evaluate(p);
        }
        return finish();
    }

    const int empties = p.EmptyCount();
    const bool solvable = limits.solveEmpties > 0 && empties <= limits.solveEmpties;
    const int maxDepth = std::min(limits.depth > 0 ? limits.depth : kMaxDepth, empties);
    const int depthBeforeSolving = std::min(kDepthBeforeSolving, maxDepth);

    // The helper threads, each with a search of its own over the shared table and budget.
    std::unique_ptr<std::atomic<std::uint64_t>[]> busy;
    if (limits.threads > 1) {
        busy = std::make_unique<std::atomic<std::uint64_t>[]>(TreeSearch::kBusySlots);
        budget.busy = busy.get();
    }
    s.deepestDepth = 0;
    std::atomic<int> mainDepth{1}; // the main thread's iteration under way
    for (int helper = 1; helper < limits.threads; ++helper)
        helpers.emplace_back([&, helper] {
            TreeSearch own(s.table, budget, probCut, limits.probCutSigmas);
            own.HaltWhen(&helpersHalt);
            int square = kNoSquare, value = 0;
            // At the deepest iteration allowed, all threads search it together.
            for (int depth = 1; depth <= maxDepth; ++depth) {
                depth = std::max(depth, std::min(maxDepth, mainDepth.load() + helper % 2));
                if (own.OutOfBudget() || !own.SearchRoot(p, depth, square, value, false) ||
                    own.Aborted())
                    break;
                s.OfferIteration(depth, square, value);
            }
            own.TellNodes();
        });

    int bestSquare = kNoSquare, bestValue = 0;
    for (int depth = 1; depth <= maxDepth; ++depth) {
        mainDepth = depth;
        // The first iteration always finishes (a few dozen nodes), so there is always a move.
        const bool mustFinish = depth == 1;
        int square = bestSquare, value = bestValue;
        const bool finished =
            search.SearchRoot(p, depth, square, value, mustFinish) && !search.Aborted();
        if (square != kNoSquare && (finished || square != bestSquare || bestSquare == kNoSquare)) {
            bestSquare = square;
            bestValue = value;
        }
        if (!finished)
            break;
        // A helper that went deeper gives its move, and the next iteration goes deeper still.
        s.DeeperIteration(depth, bestSquare, bestValue);
        result.depth = depth;
        // As deep as the position has empty squares, the search has seen every line to its end.
        result.exact = depth == empties;
        if (result.exact || search.OutOfBudget())
            break;
        if (solvable && depth >= depthBeforeSolving && WinLossDrawFits(empties, s.Left(budget)))
            break; // a solve below is worth more than another iteration
        if (budget.hasDeadline && !StartNextIteration(SecondsSince(start), limits.seconds))
            break;
    }
    stopHelpers();
    // A helper may have finished a deeper iteration while the main one was cut short.
    int deepestDepth = result.depth;
    if (s.DeeperIteration(deepestDepth, bestSquare, bestValue)) {
        result.depth = deepestDepth;
        result.exact = deepestDepth == empties;
    }
    search.TellNodes();
    result.move = bestSquare;
    result.score = bestValue;
    result.principalVariation = s.PrincipalVariation(p, bestSquare, result.depth);

    // The exact score where it should fit, else whether the position is won, lost or drawn. A
    // solve that runs out leaves the midgame's move in place; so does a proven loss, where the
    // midgame's move keeps the most chances.
    if (solvable && !result.exact && !search.Aborted() &&
        WinLossDrawFits(empties, s.Left(budget))) {
        SolveOptions options;
        options.table = &s.table;
        options.shouldStop = [&budget](std::uint64_t solverNodes) {
            return budget.Spent(solverNodes);
        };
        options.winLossDraw = !SolveFits(empties, s.Left(budget));
        options.threads = limits.threads;
        const SolveResult solved = Solve(p, options);
        budget.nodes += solved.nodes;
        if (solved.completed && !solved.winLossDraw) {
            result.move = solved.move;
            result.score = solved.score * kScorePerDisc;
            result.exact = true;
            result.depth = empties;
            result.principalVariation = s.PrincipalVariation(p, solved.move, empties);
        } else if (solved.completed && solved.score >= 0) {
            result.move = solved.move;
            result.score = solved.score * kScorePerDisc;
            result.principalVariation = s.PrincipalVariation(p, solved.move, result.depth);
        }
    }
    return finish();
}

} // namespace engine
