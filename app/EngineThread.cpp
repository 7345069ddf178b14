// The engine's thread. It touches only its own copy of the position, the searcher (which nobody
// else touches while the thread runs) and its stop.
#include "EngineThread.h"

#include "MoveTime.h"
#include "Search.h"
#include "SpecifiedLevel.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace {

// The node budget per move that the tests of the program give Mestre, for play they can foresee.
const char kMestreNodesVariable[] = "VORELA_MESTRE_NODES";
// The threads that search under such a budget (one if unset, so the moves repeat): the latency
// benchmark gives Mestre a budget it never reaches and thinks on every core meanwhile.
const char kMestreThreadsVariable[] = "VORELA_MESTRE_THREADS";

} // namespace

EngineThread::EngineThread(Post post) : m_post(std::move(post)) {
    if (const char* nodes = std::getenv(kMestreNodesVariable))
        m_nodes = std::strtoull(nodes, nullptr, 10);
    if (const char* threads = std::getenv(kMestreThreadsVariable))
        m_budgetThreads = std::max(1, std::atoi(threads));
}

EngineThread::~EngineThread() {
    Cancel();
}

void EngineThread::SetLimits(int depth, std::uint64_t nodes) {
    m_depth = depth;
    m_nodes = nodes;
}

void EngineThread::Start(std::uint64_t ticket, Purpose purpose, const Board& board) {
    // One search at a time: a thread still there is stopped and joined before another starts.
    Cancel();
    std::unique_ptr<engine::Searcher>& searcher =
        purpose == Purpose::Hint ? m_hintSearcher : m_moveSearcher;
    if (!searcher)
        searcher = std::make_unique<engine::Searcher>();
    engine::Searcher* const running = searcher.get();
    // The side to move as the engine's player.
    const engine::Position position =
        engine::FromGameBoard(board, purpose == Purpose::Hint ? kPlayer : kCpu);
    engine::SearchLimits limits;
    limits.depth = m_depth;
    limits.nodes = m_nodes;
    if (limits.depth > 0 || limits.nodes > 0) {
        // A search of so many plies reaches the end from as many empty squares: solving is the
        // same search, done by the solver.
        if (limits.depth > 0 && limits.depth < limits.solveEmpties)
            limits.solveEmpties = limits.depth;
        limits.threads = m_budgetThreads;
    } else {
        // Thinking against the clock, on every core; a depth or node budget keeps to one thread
        // (unless told otherwise), so that the tests see the same moves every run.
        limits.seconds = engine::PlanMoveTime(engine::PlayerClock{}, position.EmptyCount()).budget;
        limits.threads = engine::MachineThreads();
    }
    m_cancelled = false;
    limits.stop = &m_cancelled;
    m_thread = std::thread([this, searcher = running, position, limits, ticket] {
        const int answer = searcher->Think(position, limits).move;
        const int square =
            answer >= 0 && answer < 64 ? 8 * engine::ColumnOf(answer) + engine::RowOf(answer) : -1;
        PostUntilTaken(ticket, square);
    });
}

void EngineThread::PostUntilTaken(std::uint64_t ticket, int square) {
    // A queue that refuses the answer (full, for a moment) is asked again until it takes it or the
    // search is abandoned: the game never waits for an answer that was lost.
    while (!m_post(ticket, square) && !m_cancelled.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void EngineThread::Cancel() {
    if (!m_thread.joinable())
        return;
    // The search sees the stop whenever it is raised, even before it has begun.
    m_cancelled = true;
    m_thread.join();
}

void EngineThread::Requeue(std::uint64_t ticket, int square) {
    // The answer goes back the way it came, from a thread of the engine's that offers it again
    // while the queue refuses it: the window's thread, which empties that queue, never waits on
    // it. The search's thread has posted the answer already and ends at once.
    Cancel();
    m_cancelled = false;
    m_thread = std::thread([this, ticket, square] { PostUntilTaken(ticket, square); });
}

void EngineThread::Forget(bool hints) {
    if (m_moveSearcher)
        m_moveSearcher->Clear();
    if (hints && m_hintSearcher)
        m_hintSearcher->Clear();
}
