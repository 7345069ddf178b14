// The review in the window: its boxes one after the other, the game session doing the rest.
#include "ReviewFlow.h"

#include "ReviewDlg.h"
#include "ReviewProgressDlg.h"
#include "VerdictDlg.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <thread>

namespace {

const char kCaptionReview[] = "Análise da partida";
// The node budget of the review's estimates that the tests of the program give it, for reviews of
// a few seconds under Wine that they can foresee.
const char kReviewNodesVariable[] = "VORELA_REVIEW_NODES";
const char kTextNotAGame[] = "Não foi possível analisar a partida: as suas jogadas não formam uma "
                             "partida das regras.";

} // namespace

ReviewFlow::ReviewFlow(CWnd& owner, GameSession& game) : m_owner(owner), m_game(game) {
    m_settings.threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 4);
    // A budget of no nodes would be none at all: the estimates would search without end.
    if (const char* nodes = std::getenv(kReviewNodesVariable))
        if (const std::uint64_t budget = std::strtoull(nodes, nullptr, 10); budget > 0)
            m_settings.estimateNodes = budget;
}

void ReviewFlow::Review() {
    if (!m_game.CanReview())
        return;
    const GameLine line = m_game.PlayedLine();
    CReviewProgressDlg progress(&m_owner, line.start, line.record.moves, m_settings);
    if (ShowDialog(progress) != IDOK)
        return; // cancelled: the game is as it was
    if (!progress.m_review.legal || !progress.m_review.completed) {
        m_game.Box(kTextNotAGame, kCaptionReview);
        return;
    }
    // The list the try under way came from, if any, gives way to this one: that try ends.
    m_nTried = -1;
    m_game.EndTry();
    m_reviewed = line;
    m_mistakes = Mistakes(progress.m_review);
    m_nReviewedMoves = static_cast<int>(progress.m_review.moves.size());
    ShowList(0);
}

void ReviewFlow::ShowList(int selected) {
    CReviewDlg list(&m_owner, m_mistakes, m_nReviewedMoves, selected);
    if (ShowDialog(list) != IDOK || list.m_nChosen < 0)
        return;
    m_nTried = list.m_nChosen;
    m_game.TryAgain(m_reviewed, m_mistakes[static_cast<size_t>(m_nTried)].moveNumber);
}

void ReviewFlow::AfterMove() {
    Board before;
    GameMove move;
    if (m_nTried < 0 || !m_game.TriedMove(before, move))
        return;
    const MoveReview& mistake = m_mistakes[static_cast<size_t>(m_nTried)];
    MoveReview tried = mistake;
    tried.played = move;
    if (move.col == mistake.bestCol && move.row == mistake.bestRow) {
        // The best move: it loses nothing, as the review found.
        tried.playedValue = tried.bestValue;
        tried.loss = 0;
    } else if (!(move == mistake.played)) {
        CReviewProgressDlg progress(&m_owner, before, move, mistake, m_settings);
        if (ShowDialog(progress) != IDOK || !progress.m_bMoveValued) {
            // Cancelled: the try is taken back, and the player may try again.
            m_game.TakeBackTry();
            return;
        }
        tried = progress.m_move;
    }
    CVerdictDlg verdict(&m_owner, VerdictText(tried));
    if (ShowDialog(verdict) == IDOK) {
        m_nTried = -1;
        if (m_playOnAtMestre)
            m_playOnAtMestre();
        m_game.ContinueAfterTry();
        return;
    }
    // Back to the list: the reviewed game as it was, the same mistake selected.
    const int selected = m_nTried;
    m_nTried = -1;
    m_game.SetUpLine(m_reviewed);
    ShowList(selected);
}

INT_PTR ReviewFlow::ShowDialog(CDialog& dialog) {
    const GameSession::DialogOpen open(m_game);
    return dialog.DoModal();
}

std::string ReviewFlow::VerdictText(const MoveReview& tried) {
    return ReviewRowText(tried) + ".";
}
