// The review as the player goes through it in the window: the review of the player's moves with
// its progress box, the list of mistakes, a second try at one of them and its verdict, then play on
// against Mestre or back to the list. The engine works on a thread of the progress box's; the
// window stays painted and the box can be cancelled.
#pragma once

#include "Afx.h"
#include "GameReview.h"
#include "GameSession.h"

#include <functional>
#include <string>
#include <vector>

class ReviewFlow {
public:
    ReviewFlow(CWnd& owner, GameSession& game);

    // The review's budget: the default's, on as many threads as the machine has cores (up to
    // four); tests give it a smaller one (and VORELA_REVIEW_NODES, a node budget of the
    // estimates, the tests of the program).
    ReviewSettings m_settings;
    // Sets the level Mestre, as its menu command does: play goes on against it after a try.
    std::function<void()> m_playOnAtMestre;

    // Análise da partida: the player's moves reviewed, then the list of mistakes.
    void Review();
    // Called after each move the player made on the board: a second try is valued, its verdict
    // shown, and play goes on or the list comes back.
    void AfterMove();

    // What the verdict box says of a try (`tried`) at a mistake.
    static std::string VerdictText(const MoveReview& tried);

private:
    // Shows one of the review's boxes, the game held as a box holds it while it is open.
    INT_PTR ShowDialog(CDialog& dialog);
    // The list of the last review's mistakes, `selected` chosen at the start; a choice goes back
    // to that mistake.
    void ShowList(int selected);

    CWnd& m_owner;
    GameSession& m_game;
    GameLine m_reviewed;
    std::vector<MoveReview> m_mistakes;
    int m_nReviewedMoves = 0;
    int m_nTried = -1; // the mistake tried again
};
