// The window soak in the test command: seeded streams of random input, every edge click in a
// running and in a finished game, a few hundred whole games at the six settings, and proof that
// the checks do catch a broken record.
#include "WindowSoak.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

std::string FailureLog(const WindowSoak& soak) {
    std::string log;
    for (const std::string& entry : soak.failureLog())
        log += entry;
    return log;
}

// Sizes of the bounded runs; the sanitizer stage may ask for smaller ones.
long SizeFromEnv(const char* name, long fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::atol(value) : fallback;
}

TEST(WindowSoak, RandomInputKeepsTheGameSound) {
    const long inputs = SizeFromEnv("VORELA_SOAK_TEST_INPUTS", 5000);
    long finished = 0;
    long ends = 0;
    for (std::uint64_t seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        WindowSoak soak(WindowSoak::OnFailure::Count);
        ByteStream bytes(seed);
        soak.Run(bytes, inputs);
        EXPECT_EQ(soak.figures().failures, 0) << FailureLog(soak);
        finished += soak.figures().gamesFinished;
        ends += soak.figures().dialogEnds;
    }
    // The stream does what it is for: games played to their end, and the dialog ended by its keys.
    EXPECT_GT(finished, 0);
    EXPECT_GT(ends, 0);
}

TEST(WindowSoak, EdgeClicksInARunningAndAFinishedGame) {
    WindowSoak soak(WindowSoak::OnFailure::Count);
    auto clickEveryEdge = [&soak] {
        for (int x = 0; x < EdgeCount(); ++x)
            for (int y = 0; y < EdgeCount(); ++y)
                soak.Apply({InputKind::EdgeClick, x, y, 0, true});
    };
    clickEveryEdge();
    ByteStream choices(7);
    EXPECT_TRUE(soak.PlayGame(0, 0, false, choices).finished);
    clickEveryEdge();
    EXPECT_EQ(soak.figures().failures, 0) << FailureLog(soak);
}

TEST(SelfPlay, GamesAtEverySettingEndWithAPassAndFimDoJogo) {
    const long games = SizeFromEnv("VORELA_SOAK_TEST_GAMES", 240);
    WindowSoak soak(WindowSoak::OnFailure::Count);
    ByteStream choices(2024);
    for (long i = 0; i < games; ++i) {
        const int setting = static_cast<int>(i % 6);
        const bool computerFirst = i / 6 % 2 == 1;
        const WindowSoak::GameResult result =
            soak.PlayGame(setting / 2, setting % 2, computerFirst, choices);
        ASSERT_TRUE(result.finished) << "game " << i << "\n" << FailureLog(soak);
    }
    EXPECT_EQ(soak.figures().gamesFinished, games);
    EXPECT_EQ(soak.figures().failures, 0) << FailureLog(soak);
}

TEST(SelfPlay, GamesAtMestreEndWithAPassAndFimDoJogo) {
    WindowSoak soak(WindowSoak::OnFailure::Count);
    ByteStream choices(2025);
    for (int i = 0; i < 4; ++i) {
        const WindowSoak::GameResult result = soak.PlayGame(3, i % 2, i / 2 == 1, choices);
        ASSERT_TRUE(result.finished) << "game " << i << "\n" << FailureLog(soak);
    }
    EXPECT_EQ(soak.figures().failures, 0) << FailureLog(soak);
}

// Each corruption of the record or the window is noticed at the next input.
TEST(WindowSoak, ChecksCatchABrokenRecord) {
    struct Corruption {
        const char* name;
        std::function<void(CVorelaDlg&)> apply;
    };
    const Corruption corruptions[] = {
        {"a cell holding 3", [](CVorelaDlg& d) { d.m_game.m_board[5][2] = 3; }},
        {"a work cell holding -1", [](CVorelaDlg& d) { d.m_game.m_work[7][7] = -1; }},
        {"both strategies", [](CVorelaDlg& d) { d.m_game.m_bMobility = true; }},
        {"level 5", [](CVorelaDlg& d) { d.m_game.m_nMaxDepth = 5; }},
        {"the computer to move", [](CVorelaDlg& d) { d.m_game.m_nTurn = kCpu; }},
        {"the engine said to think about the human's move",
         [](CVorelaDlg& d) { d.m_game.m_thinking = CVorelaDlg::Thinking::Move; }},
        {"a disc taken off", [](CVorelaDlg& d) { d.m_game.m_board[3][3] = kEmpty; }},
        {"game over with moves left", [](CVorelaDlg& d) { d.m_game.m_bGameOver = true; }},
        {"a stale label",
         [](CVorelaDlg& d) { headless::SetControlText(d, IDC_CPU_SCORE, "Pontuação"); }},
        {"a check mark gone",
         [](CVorelaDlg& d) { d.GetMenu()->CheckMenuItem(ID_FACIL, MF_UNCHECKED); }},
        // A disc that came and went unheard: the reader's board is stale.
        {"a move the reader did not hear",
         [](CVorelaDlg& d) {
             d.m_game.m_board[2][3] = kPlayer;
             d.m_game.ApplyMove(2, 3);
         }},
    };
    for (const Corruption& corruption : corruptions) {
        WindowSoak soak(WindowSoak::OnFailure::Count);
        corruption.apply(soak.dialog());
        soak.Apply({InputKind::Idle, 0, 0, 0, true});
        EXPECT_GT(soak.figures().failures, 0) << corruption.name;
    }
}

} // namespace
