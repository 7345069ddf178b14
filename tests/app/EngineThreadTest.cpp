// The engine's thread behind the session: one search at a time, and an answer the window's queue
// refuses for a while is posted again rather than lost.
#include "EngineThread.h"
#include "Position.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Waits until `done` says so, as a window waits for the engine's answer in its queue; false after
// 30 seconds.
template <typename Done> bool AwaitPost(Done done) {
    for (int i = 0; i < 3000 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
}

// Both ways an answer goes into the queue: from the search, and handed back by the session after
// a box (Requeue).
TEST(EngineThread, AnAnswerTheQueueRefusesIsPostedAgain) {
    const struct {
        const char* name;
        bool requeued;
    } cases[] = {{"TheSearchsAnswer", false}, {"AnAnswerHandedBack", true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        std::atomic<int> tries{0};
        std::atomic<int> taken{-2};
        std::atomic<bool> full{!k.requeued};
        EngineThread engine([&](std::uint64_t, int square) {
            if (full && ++tries < 3)
                return false; // the queue is full for a moment
            taken = square;
            return true;
        });
        engine.SetLimits(2, 0);
        Board board;
        LoadPosition(board, kInitial);
        engine.Start(1, EngineThinker::Purpose::Move, board);
        ASSERT_TRUE(AwaitPost([&] { return taken.load() != -2; }));
        if (k.requeued) {
            taken = -2;
            full = true;
            engine.Requeue(1, 19);
            ASSERT_TRUE(AwaitPost([&] { return taken.load() != -2; }));
            EXPECT_EQ(taken.load(), 19);
        }
        engine.Cancel();
        EXPECT_EQ(tries.load(), 3);
        EXPECT_GE(taken.load(), 0);
        EXPECT_LT(taken.load(), 64);
    }
}

TEST(EngineThread, AStartWhileAThreadIsThereStopsThatOneFirst) {
    std::mutex lock;
    std::vector<std::uint64_t> tickets;
    EngineThread engine([&](std::uint64_t ticket, int) {
        const std::lock_guard<std::mutex> guard(lock);
        tickets.push_back(ticket);
        return true;
    });
    engine.SetLimits(6, 0);
    Board board;
    LoadPosition(board, kInitial);
    engine.Start(1, EngineThinker::Purpose::Move, board);
    engine.Start(2, EngineThinker::Purpose::Hint, board);
    ASSERT_TRUE(AwaitPost([&] {
        const std::lock_guard<std::mutex> guard(lock);
        return !tickets.empty() && tickets.back() == 2u;
    })) << "the second search answers last";
    engine.Cancel();
    EXPECT_LE(tickets.size(), 2u) << "each search answers once";
}

// A search abandoned while the queue refuses its answer ends: Cancel returns, and nothing is
// posted after it, so nothing waits on a closed window.
TEST(EngineThread, CancelEndsAThreadWhoseAnswerIsRefused) {
    std::atomic<int> tries{0};
    EngineThread engine([&](std::uint64_t, int) {
        ++tries;
        return false;
    });
    engine.SetLimits(2, 0);
    Board board;
    LoadPosition(board, kInitial);
    engine.Start(1, EngineThinker::Purpose::Move, board);
    ASSERT_TRUE(AwaitPost([&] { return tries.load() > 0; })) << "the answer is offered";
    engine.Cancel();
    const int offered = tries.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(tries.load(), offered) << "posted after the cancel";
}

} // namespace
