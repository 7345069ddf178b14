// A game window whose review works to a small budget (milliseconds a game, the same every run),
// with what the player does in each dialog the window opens: the review's progress box, its list,
// a second try's verdict. A dialog the test says nothing about is closed with Escape, as the
// headless modal loop does; the progress box's reports are taken until the review ends.
#pragma once

#include "EngineWindowTest.h"
#include "GameReview.h"

#include <functional>
#include <map>

class ReviewWindowTest : public EngineWindowTest {
protected:
    void SetUp() override {
        EngineWindowTest::SetUp();
        dlg.m_review.m_settings = QuickReview();
        inDialog[IDD_ANALISANDO] = [](CDialog& progress) { AwaitReview(progress); };
        headless::SetModalDriver([this](CDialog& dialog) {
            dialogsOpened.push_back(dialog.m_nIDTemplate);
            const auto found = inDialog.find(dialog.m_nIDTemplate);
            if (found != inDialog.end())
                found->second(dialog);
        });
        headless::EmptyClipboard();
    }

    void TearDown() override {
        headless::SetFileDialogAnswer(nullptr);
        headless::SetClipboardBusy(false);
        headless::EmptyClipboard();
        EngineWindowTest::TearDown();
    }

    static ReviewSettings QuickReview() {
        ReviewSettings settings;
        settings.exactEmpties = 10;
        settings.estimateDepth = 2;
        return settings;
    }

    // Takes the progress box's reports, as its loop does, until the review has ended it.
    static void AwaitReview(CDialog& progress) {
        for (int reports = 0; reports < 200 && !headless::HasEnded(progress); ++reports)
            ASSERT_GT(headless::WaitForPosted(progress, 60), 0) << "the review sends nothing";
        ASSERT_TRUE(headless::HasEnded(progress)) << "the review goes on";
    }

    // Plays the player's first legal square, turn after turn, to the end of the game.
    void PlayToTheEnd() {
        for (int moves = 0; moves < 64 && !dlg.m_game.m_bGameOver; ++moves) {
            ASSERT_TRUE(ClickFirstLegalSquare());
            AwaitEngine();
        }
        ASSERT_TRUE(dlg.m_game.m_bGameOver);
    }

    // The mistakes the review of the game on the board finds, largest first.
    std::vector<MoveReview> ExpectedMistakes() const {
        const GameLine line = dlg.m_game.PlayedLine();
        return Mistakes(ReviewMoves(line.start, line.record.moves, QuickReview()));
    }

    // What the test does in each dialog as it opens, by its template; and the dialogs opened.
    std::map<UINT, std::function<void(CDialog&)>> inDialog;
    std::vector<UINT> dialogsOpened;
};
