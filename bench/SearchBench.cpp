// Times the program's search against the literal one on every position of the corpus at each of the
// six settings, side by side, and ends with a summary of the times and their ratio.
//
//   search_bench [benchmark flags] [corpus file]        (default: bench/corpus.txt)
//
// Each benchmark is one search from one position: "literal/<setting>/<n>" for the literal one,
// "fast/<setting>/<n>" for the program's, n counting the corpus from 1. A fast run also checks
// that it played the same square with the same calls as the literal run before it, and reports an
// error if not.
#include "Corpus.h"
#include "GameState.h"
#include "LiteralSearch.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

struct Setting {
    const char* name;
    int depth;
    Strategy strategy;
};

const Setting kSettings[] = {
    {"easy-positional", kDepthEasy, Strategy::Positional},
    {"easy-mobility", kDepthEasy, Strategy::Mobility},
    {"medium-positional", kDepthMedium, Strategy::Positional},
    {"medium-mobility", kDepthMedium, Strategy::Mobility},
    {"hard-positional", kDepthHard, Strategy::Positional},
    {"hard-mobility", kDepthHard, Strategy::Mobility},
};

// What a search did, for the check of the fast one against the literal one.
struct Outcome {
    int result;
    std::string board;
    std::int64_t calls;
    std::int64_t leaves;
    bool operator==(const Outcome& o) const {
        return result == o.result && board == o.board && calls == o.calls && leaves == o.leaves;
    }
};

std::vector<CorpusPosition> g_corpus;
std::map<std::string, Outcome> g_literalOutcomes; // by "<setting>/<n>"

std::string Key(const Setting& s, int n) {
    return std::string(s.name) + "/" + std::to_string(n);
}

int LiteralSearch(GameState& g) {
    return LiteralMinimax(g, kCpu, 0, 0, -1);
}
int FastSearch(GameState& g) {
    return g.Minimax(kCpu, 0, 0, -1);
}

// One search per iteration from the position, as the game starts it: the computer to move.
void BM_Search(benchmark::State& state, int (*search)(GameState&), bool literal,
               const Setting& setting, int n) {
    GameState g;
    g.SetMaxDepth(setting.depth);
    g.SelectStrategy(setting.strategy);
    const Board& position = g_corpus[n - 1].board;
    Outcome outcome{};
    for (auto _ : state) {
        std::memcpy(g.m_board, position, sizeof g.m_board);
        g.m_nTurn = kCpu;
        g.m_nSearchCalls = 0;
        g.m_nSearchLeaves = 0;
        outcome.result = search(g);
        benchmark::DoNotOptimize(g.m_board);
    }
    outcome.board = PositionString(g.m_board);
    outcome.calls = g.m_nSearchCalls;
    outcome.leaves = g.m_nSearchLeaves;
    state.counters["calls"] = static_cast<double>(outcome.calls);

    const std::string key = Key(setting, n);
    if (literal) {
        g_literalOutcomes[key] = outcome;
        return;
    }
    const auto expected = g_literalOutcomes.find(key);
    if (expected != g_literalOutcomes.end() && !(expected->second == outcome))
        state.SkipWithError("the fast search differs from the literal one");
}

// The console output, and at the end a summary: per setting the total time of the corpus's
// searches for each search and their ratio, then the two figures that matter most. The summary
// takes CPU time, the search's own cost whatever else the machine is running.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    explicit SummaryReporter(OutputOptions options) : ConsoleReporter(options) {}

    // Keeps each benchmark's CPU time per search, the least of its repetitions.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            const double seconds =
                run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            const auto it = m_seconds.find(run.run_name.function_name);
            if (it == m_seconds.end() || seconds < it->second)
                m_seconds[run.run_name.function_name] = seconds;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        const int count = static_cast<int>(g_corpus.size());
        std::printf("\nSummary over the corpus of %d positions (CPU ms for all the searches of a "
                    "setting)\n",
                    count);
        std::printf("%-18s %12s %12s %10s\n", "setting", "literal", "fast", "ratio");
        for (const Setting& s : kSettings) {
            double literal = 0;
            double fast = 0;
            bool complete = true;
            for (int n = 1; n <= count; ++n) {
                complete = complete && Has("literal", s, n) && Has("fast", s, n);
                literal += Seconds("literal", s, n);
                fast += Seconds("fast", s, n);
            }
            if (complete)
                std::printf("%-18s %12.3f %12.4f %9.0fx\n", s.name, 1e3 * literal, 1e3 * fast,
                            literal / fast);
        }

        // The most expensive position for the literal search at Hard with the mobility strategy
        // (the one where it makes the most calls), and the slowest fast search at Hard.
        const Setting& hardMobility = kSettings[5];
        int worst = 0;
        std::int64_t worstCalls = -1;
        for (int n = 1; n <= count; ++n) {
            const auto it = g_literalOutcomes.find(Key(hardMobility, n));
            if (it != g_literalOutcomes.end() && it->second.calls > worstCalls &&
                Has("literal", hardMobility, n) && Has("fast", hardMobility, n)) {
                worst = n;
                worstCalls = it->second.calls;
            }
        }
        if (worst != 0) {
            const double literal = Seconds("literal", hardMobility, worst);
            const double fast = Seconds("fast", hardMobility, worst);
            std::printf("Most expensive position, hard-mobility: #%d (%ld calls), literal %.1f ms, "
                        "fast %.3f ms, %.0fx\n",
                        worst, worstCalls, 1e3 * literal, 1e3 * fast, literal / fast);
        }
        double slowest = -1;
        std::string slowestName;
        for (const Setting* s : {&kSettings[4], &kSettings[5]})
            for (int n = 1; n <= count; ++n)
                if (Has("fast", *s, n) && Seconds("fast", *s, n) > slowest) {
                    slowest = Seconds("fast", *s, n);
                    slowestName = Name("fast", *s, n);
                }
        if (slowest >= 0)
            std::printf("Slowest fast search at Hard: %s, %.3f ms\n", slowestName.c_str(),
                        1e3 * slowest);
    }

private:
    static std::string Name(const char* search, const Setting& s, int n) {
        return std::string(search) + "/" + s.name + "/" + std::to_string(n);
    }
    bool Has(const char* search, const Setting& s, int n) const {
        return m_seconds.count(Name(search, s, n)) != 0;
    }
    double Seconds(const char* search, const Setting& s, int n) const {
        const auto it = m_seconds.find(Name(search, s, n));
        return it == m_seconds.end() ? 0 : it->second;
    }

    std::map<std::string, double> m_seconds; // per search, by benchmark name
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const std::string path = argc > 1 ? argv[1] : VORELA_CORPUS;
    try {
        g_corpus = ReadCorpus(path);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "search_bench: %s\n", e.what());
        return 1;
    }

    for (const Setting& s : kSettings)
        for (int n = 1; n <= static_cast<int>(g_corpus.size()); ++n) {
            const std::string suffix = std::string(s.name) + "/" + std::to_string(n);
            benchmark::RegisterBenchmark(("literal/" + suffix).c_str(), BM_Search, LiteralSearch,
                                         true, s, n)
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.2);
            benchmark::RegisterBenchmark(("fast/" + suffix).c_str(), BM_Search, FastSearch, false,
                                         s, n)
                ->Unit(benchmark::kMicrosecond)
                ->MinTime(0.2);
        }

    SummaryReporter reporter(isatty(fileno(stdout)) ? SummaryReporter::OO_ColorTabular
                                                    : SummaryReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
