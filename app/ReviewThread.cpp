// The review's thread. It touches only its own copies of the game, its results (under the lock)
// and its stop.
#include "ReviewThread.h"

#include <chrono>

ReviewThread::ReviewThread(Post post) : m_post(std::move(post)) {}

ReviewThread::~ReviewThread() {
    Cancel();
}

void ReviewThread::Run(std::function<void()> work) {
    // One review at a time: a thread still there is stopped and joined before another starts.
    Cancel();
    m_cancelled = false;
    m_thread = std::thread([this, work = std::move(work)] {
        work();
        // The end is handed over until the queue takes it or the review is abandoned: the window
        // never waits for an end that was lost.
        while (!m_post(kFinished, 0) && !m_cancelled.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
}

void ReviewThread::StartGame(const Board& start, const std::vector<GameMove>& moves,
                             const ReviewSettings& settings) {
    struct Copy {
        Board start;
    } copy{};
    std::copy(&start[0][0], &start[0][0] + 64, &copy.start[0][0]);
    Run([this, copy, moves, settings] {
        // A report that the queue does not take is not asked again: the next one follows.
        GameReview review = ReviewMoves(copy.start, moves, settings, &m_cancelled,
                                        [this](int done, int total) { m_post(done, total); });
        const std::lock_guard<std::mutex> lock(m_lock);
        m_game = std::move(review);
    });
}

void ReviewThread::StartMove(const Board& board, const GameMove& move, const MoveReview& row,
                             const ReviewSettings& settings) {
    struct Copy {
        Board board;
    } copy{};
    std::copy(&board[0][0], &board[0][0] + 64, &copy.board[0][0]);
    Run([this, copy, move, row, settings] {
        MoveReview valued = row;
        const bool done = ReviewMove(copy.board, move, valued, settings, &m_cancelled);
        const std::lock_guard<std::mutex> lock(m_lock);
        m_move = valued;
        m_bMoveValued = done;
    });
}

void ReviewThread::Cancel() {
    if (!m_thread.joinable())
        return;
    // The review sees the stop whenever it is raised, even in a search.
    m_cancelled = true;
    m_thread.join();
}

GameReview ReviewThread::TakeGame() {
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_game;
}

bool ReviewThread::TakeMove(MoveReview& row) {
    const std::lock_guard<std::mutex> lock(m_lock);
    if (m_bMoveValued)
        row = m_move;
    return m_bMoveValued;
}
