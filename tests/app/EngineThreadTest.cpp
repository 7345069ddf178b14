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

// Waits until the engine's thread has handed its answer over; false after 30 seconds.
bool AwaitDone(const EngineThread& engine) {
    for (int i = 0; i < 3000 && !engine.Done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return engine.Done();
}

TEST(EngineThread, AnAnswerTheQueueRefusesIsPostedAgain) {
    std::atomic<int> tries{0};
    std::atomic<int> taken{-2};
    EngineThread engine([&](std::uint64_t, int square) {
        if (++tries < 3)
            return false; // the queue is full for a moment
        taken = square;
        return true;
    });
    engine.SetLimits(2, 0);
    Board board;
    LoadPosition(board, kInitial);
    engine.Start(1, EngineThinker::Purpose::Move, board);
    ASSERT_TRUE(AwaitDone(engine));
    engine.Cancel();
    EXPECT_EQ(tries.load(), 3);
    EXPECT_GE(taken.load(), 0);
    EXPECT_LT(taken.load(), 64);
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
    ASSERT_TRUE(AwaitDone(engine));
    engine.Cancel();
    ASSERT_FALSE(tickets.empty());
    EXPECT_EQ(tickets.back(), 2u) << "the second search answers last";
}

// A search abandoned while the queue refuses its answer ends: nothing waits on a closed window.
TEST(EngineThread, CancelEndsAThreadWhoseAnswerIsRefused) {
    EngineThread engine([](std::uint64_t, int) { return false; });
    engine.SetLimits(2, 0);
    Board board;
    LoadPosition(board, kInitial);
    engine.Start(1, EngineThinker::Purpose::Move, board);
    engine.Cancel();
    EXPECT_TRUE(engine.Done());
}

} // namespace
