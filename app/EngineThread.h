// The engine behind the game session in the program: it thinks on a thread of its own, so that
// the window goes on painting and answering its menus, and hands each answer to `post`, which puts
// it into the window's queue. The only file of the window that uses the engine's search.
#pragma once

#include "EngineThinker.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace engine {
class Searcher;
}

class EngineThread : public EngineThinker {
public:
    // Puts an answer into the window's queue; false if the queue did not take it.
    using Post = std::function<bool(std::uint64_t ticket, int square)>;
    explicit EngineThread(Post post);
    // Stops the search, if one runs, and waits for its thread.
    ~EngineThread();
    EngineThread(const EngineThread&) = delete;
    EngineThread& operator=(const EngineThread&) = delete;

    // The limits of one move or hint. Without a depth or a node budget it thinks about a second;
    // tests give it a depth, so that its moves are exact and quick, and VORELA_MESTRE_NODES (a node
    // budget) does the same for the tests of the program, on one thread unless
    // VORELA_MESTRE_THREADS says more. (0: no limit of that kind.)
    void SetLimits(int depth, std::uint64_t nodes);

    void Start(std::uint64_t ticket, Purpose purpose, const Board& board) override;
    void Cancel() override;
    void Requeue(std::uint64_t ticket, int square) override;
    void Forget(bool hints) override;

private:
    // Posts the answer, again every 10 ms while the queue refuses it, until it is taken or
    // Cancel stops it. On the engine's thread.
    void PostUntilTaken(std::uint64_t ticket, int square);

    Post m_post;
    // The searches of the computer's moves and of the hints, each made on its first use: what one
    // learns stays out of the other.
    std::unique_ptr<engine::Searcher> m_moveSearcher;
    std::unique_ptr<engine::Searcher> m_hintSearcher;
    int m_depth = 0;
    std::uint64_t m_nodes = 0;
    int m_budgetThreads = 1; // under a depth or node budget
    std::thread m_thread;    // the search's, or the one handing an answer back (Requeue)
    std::atomic<bool> m_cancelled{false}; // the search's stop, and the end of posting
};
