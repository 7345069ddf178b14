// A game window whose engine thinks to a fixed depth (exact and quick), and a wait for its answer.
#pragma once

#include "GameWindowTest.h"

// The depth the tests give the engine: a few milliseconds a move, and an exact solve from as many
// empty squares.
constexpr int kTestDepth = 4;

class EngineWindowTest : public GameWindowTest {
protected:
    using GameWindowTest::GameWindowTest;

    void SetUp() override {
        GameWindowTest::SetUp();
        dlg.SetMestreLimits(kTestDepth, 0);
    }

    // Delivers the engine's answers, as the window's message loop does, until it no longer
    // thinks (an answer may start another search, after a pass of the player).
    void AwaitEngine() {
        for (int answers = 0; answers < 64 && dlg.m_game.m_thinking != CVorelaDlg::Thinking::None;
             ++answers)
            ASSERT_GT(headless::WaitForPosted(dlg, 30), 0) << "no answer from the engine";
        ASSERT_EQ(dlg.m_game.m_thinking, CVorelaDlg::Thinking::None)
            << "the engine goes on thinking";
    }
};
