// The review of a game, or of one move tried again, on a thread of its own, so that the window goes
// on painting and answering while the engine works: it reports its progress and its end through
// `post`, which puts them into a window's queue, and keeps its result for the window to take.
#pragma once

#include "GameReview.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class ReviewThread {
public:
    // Puts a report into the window's queue: `done` of `total` moves reviewed, or the end
    // (kFinished). False if the queue did not take it.
    static constexpr int kFinished = -1;
    using Post = std::function<bool(int done, int total)>;
    explicit ReviewThread(Post post);
    // Stops the review, if one runs, and waits for its thread.
    ~ReviewThread();
    ReviewThread(const ReviewThread&) = delete;
    ReviewThread& operator=(const ReviewThread&) = delete;

    // Reviews the player's moves of a game that began on `start` (ReviewMoves).
    void StartGame(const Board& start, const std::vector<GameMove>& moves,
                   const ReviewSettings& settings);
    // Reviews one move made on `board` (ReviewMove), `row` carrying its number.
    void StartMove(const Board& board, const GameMove& move, const MoveReview& row,
                   const ReviewSettings& settings);
    // Stops the review, in the search under way, and waits until its thread has ended.
    void Cancel();

    // What the review found, once its end was reported: the game's, or the move's (false if
    // it could not be valued).
    GameReview TakeGame();
    bool TakeMove(MoveReview& row);

private:
    void Run(std::function<void()> work);

    Post m_post;
    std::thread m_thread;
    std::atomic<bool> m_cancelled{false};
    std::mutex m_lock; // the results, written by the thread, taken by the window
    GameReview m_game;
    MoveReview m_move;
    bool m_bMoveValued = false;
};
