// The long soak runs, started by scripts/soak.sh:
//
//   vorela_soak [--inputs N] [--games N] [--seed S]
//
// --inputs N: N random inputs through one game window (default 10000000);
// --games N: N whole games of self-play, the six settings taken in turn and either side first in
//            turn (default 100000).
// Either may be 0. Prints progress and the figures; the exit status is 1 if any check failed.
#include "WindowSoak.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void PrintFailures(const WindowSoak& soak) {
    for (const std::string& entry : soak.failureLog())
        std::printf("FAILURE %s", entry.c_str());
}

long RunInputs(long count, std::uint64_t seed) {
    if (count <= 0)
        return 0;
    std::printf("== random input: %ld inputs, seed %llu\n", count,
                static_cast<unsigned long long>(seed));
    const Clock::time_point start = Clock::now();
    WindowSoak soak(WindowSoak::OnFailure::Count);
    ByteStream bytes(seed);
    const long step = 1000000;
    for (long done = 0; done < count;) {
        const long chunk = count - done < step ? count - done : step;
        soak.Run(bytes, chunk);
        done += chunk;
        const WindowSoak::Figures& f = soak.figures();
        std::printf("  %ld inputs, %ld games finished, %ld failures, %.0f s\n", done,
                    f.gamesFinished, f.failures, SecondsSince(start));
        std::fflush(stdout);
    }
    const WindowSoak::Figures& f = soak.figures();
    std::printf("inputs %ld\nclicks %ld\nmoves that stood %ld\ngames started %ld\n"
                "games finished %ld\ndialog ends (reopened) %ld\nmessage boxes %ld\npaints %ld\n"
                "Mestre's moves %ld, hints %ld, inputs while the engine thought %ld\n"
                "take-backs %ld, replays %ld\n"
                "a reader's actions %ld: played %ld, dropped and heard %ld\n"
                "reviews listed %ld, second tries valued %ld\n"
                "games set up from a paste or a file %ld, texts and files refused %ld\n"
                "invariant failures %ld\ntime %.1f s\n",
                f.inputs, f.clicks, f.movesStood, f.gamesStarted, f.gamesFinished, f.dialogEnds,
                f.boxes, f.paints, f.engineMoves, f.hints, f.inputsThinking, f.takenBack,
                f.replayed, f.readerActions, f.readerMoves, f.readerDropped, f.reviews, f.tries,
                f.setUps, f.refused, f.failures, SecondsSince(start));
    PrintFailures(soak);
    return f.failures;
}

long RunGames(long count, std::uint64_t seed) {
    if (count <= 0)
        return 0;
    std::printf("== self-play: %ld games, seed %llu\n", count,
                static_cast<unsigned long long>(seed));
    static const char* const kNames[6] = {"easy positional", "easy mobility",   "medium positional",
                                          "medium mobility", "hard positional", "hard mobility"};
    struct Tally {
        long games = 0;
        long finished = 0;
        long cpuWins = 0;
        long playerWins = 0;
        long draws = 0;
        long clicks = 0;
        double seconds = 0;
    } tally[6];

    const Clock::time_point start = Clock::now();
    WindowSoak soak(WindowSoak::OnFailure::Count);
    ByteStream choices(seed);
    for (long i = 0; i < count; ++i) {
        const int setting = static_cast<int>(i % 6);
        const Clock::time_point gameStart = Clock::now();
        const WindowSoak::GameResult r =
            soak.PlayGame(setting / 2, setting % 2, i / 6 % 2 == 1, choices);
        Tally& t = tally[setting];
        t.seconds += SecondsSince(gameStart);
        ++t.games;
        t.clicks += r.clicks;
        if (r.finished) {
            ++t.finished;
            t.cpuWins += r.cpuDiscs > r.playerDiscs;
            t.playerWins += r.playerDiscs > r.cpuDiscs;
            t.draws += r.cpuDiscs == r.playerDiscs;
        }
        if ((i + 1) % 10000 == 0 || i + 1 == count) {
            std::printf("  %ld games, %ld failures, %.0f s\n", i + 1, soak.figures().failures,
                        SecondsSince(start));
            std::fflush(stdout);
        }
    }
    std::printf("%-18s %8s %8s %8s %8s %8s %8s %9s\n", "setting", "games", "finished", "cpu won",
                "you won", "drawn", "clicks", "ms/game");
    for (int s = 0; s < 6; ++s) {
        const Tally& t = tally[s];
        std::printf("%-18s %8ld %8ld %8ld %8ld %8ld %8ld %9.2f\n", kNames[s], t.games, t.finished,
                    t.cpuWins, t.playerWins, t.draws, t.clicks,
                    t.games ? 1000 * t.seconds / t.games : 0.0);
    }
    const WindowSoak::Figures& f = soak.figures();
    std::printf("games %ld\ngames finished (\"Fim do Jogo!\") %ld\nmessage boxes %ld\n"
                "invariant failures %ld\ntime %.1f s\n",
                count, f.gamesFinished, f.boxes, f.failures, SecondsSince(start));
    PrintFailures(soak);
    return f.failures;
}

} // namespace

int main(int argc, char** argv) {
    long inputs = 10000000;
    long games = 100000;
    std::uint64_t seed = 1;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (hasValue && std::strcmp(argv[i], "--inputs") == 0) {
            inputs = std::atol(argv[++i]);
        } else if (hasValue && std::strcmp(argv[i], "--games") == 0) {
            games = std::atol(argv[++i]);
        } else if (hasValue && std::strcmp(argv[i], "--seed") == 0) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else {
            std::fprintf(stderr, "usage: %s [--inputs N] [--games N] [--seed S]\n", argv[0]);
            return 2;
        }
    }
    const long failures = RunInputs(inputs, seed) + RunGames(games, seed);
    std::printf("== %s\n", failures == 0 ? "no failures" : "FAILURES");
    return failures == 0 ? 0 : 1;
}
