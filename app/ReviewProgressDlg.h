// The box that shows a review under way: what is being reviewed, a progress bar, and Cancelar.
// The review runs on its own thread (ReviewThread), so the game window behind stays painted; the
// box ends with IDOK when the review is done, IDCANCEL when the player cancelled it (the thread is
// stopped and gone before the box ends).
#pragma once

#include "Afx.h"
#include "CProgressCtrl.h"
#include "GameReview.h"
#include "ReviewThread.h"

#include <atomic>

class CReviewProgressDlg : public CDialog {
public:
    // The review of the player's moves of a game that began on `start`.
    CReviewProgressDlg(CWnd* parent, const Board& start, const std::vector<GameMove>& moves,
                       const ReviewSettings& settings);
    // The value of one move tried again on `board`; `row` carries its number.
    CReviewProgressDlg(CWnd* parent, const Board& board, const GameMove& move,
                       const MoveReview& row, const ReviewSettings& settings);

    // What the review found, after IDOK.
    GameReview m_review;
    MoveReview m_move;
    bool m_bMoveValued = false;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    // Called when the box opens: the review starts.
    BOOL OnInitDialog() override;
    // Called on Cancelar, Escape and the close box: the review stops, then the box ends.
    void OnCancel() override;
    // Enter does not end the box: only the review's end or Cancelar do.
    void OnOK() override {}

    // The review's reports, posted by its thread: wParam moves done, lParam of how many; the end.
    LRESULT OnReviewProgress(WPARAM done, LPARAM total);
    LRESULT OnReviewFinished(WPARAM, LPARAM);

    DECLARE_MESSAGE_MAP()

private:
    bool m_bWholeGame;
    struct Job {
        Board board;
        std::vector<GameMove> moves;
        GameMove move;
        MoveReview row;
        ReviewSettings settings;
    } m_job{};
    CProgressCtrl m_progress;
    // The box's window, where the thread posts; read on the review's thread.
    std::atomic<HWND> m_reportWindow{nullptr};
    ReviewThread m_thread;
};
