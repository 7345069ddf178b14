// The review's progress box: starts the review's thread, follows its reports, ends with it.
#include "ReviewProgressDlg.h"

#include "resource.h"

#include <algorithm>
#include <cstdio>

namespace {

// The review's reports, posted by its thread: a move done (wParam done, lParam total), the end.
constexpr UINT kMessageReviewProgress = WM_APP + 2;
constexpr UINT kMessageReviewFinished = WM_APP + 3;

const char kTextWholeGame[] = "Analisando as suas jogadas...";
const char kFormatProgress[] = "Analisando as suas jogadas: %d de %d.";
const char kTextOneMove[] = "Analisando a sua jogada...";

} // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CReviewProgressDlg, CDialog)
    ON_MESSAGE(kMessageReviewProgress, OnReviewProgress)
    ON_MESSAGE(kMessageReviewFinished, OnReviewFinished)
END_MESSAGE_MAP()
// clang-format on

CReviewProgressDlg::CReviewProgressDlg(CWnd* parent, const Board& start,
                                       const std::vector<GameMove>& moves,
                                       const ReviewSettings& settings)
    : CDialog(IDD_ANALISANDO, parent), m_bWholeGame(true), m_thread([this](int done, int total) {
          // Runs on the review's thread, so it only posts and touches no control. The end arrives
          // as done = -1 and becomes the finished message with wParam 0; a report of 12 of 30
          // becomes a progress message with 12 and 30. The result matters: ReviewThread posts the
          // end again while this returns false.
          return PostMessageTo(m_reportWindow.load(),
                               done == ReviewThread::kFinished ? kMessageReviewFinished
                                                               : kMessageReviewProgress,
                               static_cast<WPARAM>(std::max(done, 0)),
                               static_cast<LPARAM>(total)) != FALSE;
      }) {
    // Board is an 8 by 8 array, which can't be assigned, so its 64 cells are copied one by one.
    std::copy(&start[0][0], &start[0][0] + 64, &m_job.board[0][0]);
    m_job.moves = moves;
    m_job.settings = settings;
}

CReviewProgressDlg::CReviewProgressDlg(CWnd* parent, const Board& board, const GameMove& move,
                                       const MoveReview& row, const ReviewSettings& settings)
    : CReviewProgressDlg(parent, board, {}, settings) {
    m_bWholeGame = false;
    m_job.move = move;
    m_job.row = row;
}

void CReviewProgressDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_PROGRESSO, m_progress);
}

BOOL CReviewProgressDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Set before the thread starts, since its first report may come at once and needs a window to
    // go to.
    m_reportWindow = m_hWnd;
    SetDlgItemText(IDC_PROGRESSO_TEXTO, m_bWholeGame ? kTextWholeGame : kTextOneMove);
    // An empty bar until the first report brings the real total. StartMove reports no progress, so
    // for a single move it stays empty to the end.
    m_progress.SetRange32(0, 1);
    m_progress.SetPos(0);
    if (m_bWholeGame)
        m_thread.StartGame(m_job.board, m_job.moves, m_job.settings);
    else
        m_thread.StartMove(m_job.board, m_job.move, m_job.row, m_job.settings);
    return TRUE;
}

LRESULT CReviewProgressDlg::OnReviewProgress(WPARAM done, LPARAM total) {
    char text[96];
    std::snprintf(text, sizeof text, kFormatProgress, static_cast<int>(done),
                  static_cast<int>(total));
    SetDlgItemText(IDC_PROGRESSO_TEXTO, text);
    // The range goes first because the bar clips a position to its current range: with 0 to 1
    // still set, 12 would show as 1.
    m_progress.SetRange32(0, static_cast<int>(total));
    m_progress.SetPos(static_cast<int>(done));
    return 0;
}

LRESULT CReviewProgressDlg::OnReviewFinished(WPARAM, LPARAM) {
    m_thread.Cancel(); // it has ended: joined now
    // The thread stores its result before it posts the end, so both results are complete here. The
    // kind of review that wasn't run leaves its default: an empty m_review, or m_bMoveValued
    // false.
    m_review = m_thread.TakeGame();
    m_bMoveValued = m_thread.TakeMove(m_move);
    EndDialog(IDOK);
    return 0;
}

void CReviewProgressDlg::OnCancel() {
    // Blocks until the thread has ended, so nothing posts to the window once the box starts to
    // close.
    m_thread.Cancel();
    m_reportWindow = nullptr;
    CDialog::OnCancel();
}
