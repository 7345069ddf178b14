// How long the review of a whole game takes at the default budget, with one thread and with two:
// the same seeded games reviewed both ways in one run, the wall time of each game and the ratio.
//
//   review_bench [games] [seed]      (default: 6 games, seed 1)
//
// The games are random legal games to their end, each side moving first in turn; a review costs
// most in its exact part, the last 20 empty squares, which every whole game has.
#include "GameReview.h"
#include "RandomGame.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double Seconds(const GameRecord& game, int threads) {
    ReviewSettings settings;
    settings.threads = threads;
    const auto start = std::chrono::steady_clock::now();
    const GameReview review = ReviewGame(game, settings);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (!review.completed)
        std::fprintf(stderr, "review_bench: a review did not complete\n");
    return took.count();
}

} // namespace

int main(int argc, char** argv) {
    const int games = argc > 1 ? std::atoi(argv[1]) : 6;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 1;
    std::mt19937 random(seed);
    double total[3] = {0, 0, 0};
    double slowest[3] = {0, 0, 0};
    std::printf("game\tplayer moves\tone thread (s)\ttwo threads (s)\n");
    for (int n = 0; n < games; ++n) {
        Board end;
        const GameRecord game = RandomGame(random, n % 2 == 0 ? kPlayer : kCpu, end);
        int moves = 0;
        for (const GameMove& move : game.moves)
            moves += move.side == kPlayer;
        double took[3] = {0, 0, 0};
        for (int threads : {1, 2}) {
            took[threads] = Seconds(game, threads);
            total[threads] += took[threads];
            if (took[threads] > slowest[threads])
                slowest[threads] = took[threads];
        }
        std::printf("%d\t%d\t%.2f\t%.2f\n", n + 1, moves, took[1], took[2]);
    }
    std::printf("mean\t\t%.2f\t%.2f\nslowest\t\t%.2f\t%.2f\nratio one / two threads: %.2f\n",
                total[1] / games, total[2] / games, slowest[1], slowest[2],
                total[2] > 0 ? total[1] / total[2] : 0.0);
    return 0;
}
