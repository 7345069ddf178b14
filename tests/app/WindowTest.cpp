// The window around the game: what opening it does, the keys and the close box that end it, the
// about box of the system menu, the command routing to the application, and the main routine.
#include "GameWindowTest.h"
#include "Vorela.h"

#include <functional>

namespace {

TEST(WindowOpen, InitialisesTheWindowAndTheFirstGameBeforeAnyPaint) {
    Recording().Clear();
    CVorelaDlg dlg;
    ASSERT_TRUE(headless::Open(dlg));

    // Both labels empty until the first paint.
    EXPECT_EQ(headless::ControlText(dlg, IDC_PLAYER_SCORE), "");
    EXPECT_EQ(headless::ControlText(dlg, IDC_CPU_SCORE), "");
    EXPECT_EQ(Recording().Count(EventKind::Ellipse), 0u);

    const std::vector<Event> appended = Recording().Of(EventKind::AppendMenu);
    ASSERT_EQ(appended.size(), 2u);
    EXPECT_EQ(appended[0].flags, static_cast<UINT>(MF_SEPARATOR));
    EXPECT_EQ(appended[1].id, static_cast<UINT>(IDM_ABOUTBOX));
    EXPECT_EQ(appended[1].text, "&About Vorela...");

    const std::vector<Event> icons = Recording().Of(EventKind::SetIcon);
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0].flags, 1u) << "big icon first";
    EXPECT_EQ(icons[1].flags, 0u);
    EXPECT_EQ(icons[0].id, static_cast<UINT>(IDR_MAINFRAME));
    EXPECT_EQ(icons[1].id, static_cast<UINT>(IDR_MAINFRAME));

    EXPECT_EQ(PositionString(dlg.m_game.m_board), PositionString(kInitial));
    EXPECT_EQ(dlg.m_game.m_nTurn, kPlayer);
    EXPECT_FALSE(dlg.m_game.m_bGameOver);
    EXPECT_EQ(Recording().events.back().kind, EventKind::Invalidate);
    EXPECT_TRUE(headless::IsPaintPending(dlg));
}

struct EndCase {
    const char* name;
    std::function<void(CVorelaDlg&)> action;
    int endCode;
};

// Cases print as their names in test output.
void PrintTo(const EndCase& k, std::ostream* os) {
    *os << k.name;
}

class DialogEnd : public GameWindowTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(DialogEnd, EndsWithoutAQuestion) {
    const EndCase& k = GetParam();
    ClickSquare(3, 2);
    headless::SetControlText(dlg, IDC_CPU_SCORE, "cpu label");
    headless::SetControlText(dlg, IDC_PLAYER_SCORE, "player label");
    const CString cpuBefore = dlg.m_strCpuScore;

    k.action(dlg);

    EXPECT_TRUE(headless::HasEnded(dlg));
    EXPECT_EQ(headless::EndCode(dlg), k.endCode);
    EXPECT_EQ(Recording().Count(EventKind::EndDialog), 1u);
    EXPECT_TRUE(boxes.empty());
    if (k.endCode == IDOK) {
        // OnOK copies the label texts back into the members before it ends the dialog.
        EXPECT_EQ(dlg.m_strCpuScore, "cpu label");
        EXPECT_EQ(dlg.m_strPlayerScore, "player label");
    } else {
        EXPECT_EQ(dlg.m_strCpuScore, cpuBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Window, DialogEnd,
    ::testing::Values(
        EndCase{"Enter", [](CVorelaDlg& d) { headless::PressKey(d, VK_RETURN); }, IDOK},
        EndCase{"Escape", [](CVorelaDlg& d) { headless::PressKey(d, VK_ESCAPE); }, IDCANCEL},
        EndCase{"CloseBox", [](CVorelaDlg& d) { headless::SysCommand(d, SC_CLOSE); }, IDCANCEL},
        EndCase{"AltF4", [](CVorelaDlg& d) { headless::Dispatch(d, WM_CLOSE); }, IDCANCEL}),
    RowName());

using Window = GameWindowTest;

TEST_F(Window, AboutBoxShowsNameAndVersion) {
    ClickSquare(3, 2);
    headless::ServePaint(dlg);
    const std::string board = BoardText();
    const size_t mark = Mark();

    headless::SysCommand(dlg, IDM_ABOUTBOX);

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Vorela\nVersão 1.0.0.1");
    EXPECT_EQ(boxes[0].caption, "Sobre o Vorela");
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK));
    EXPECT_EQ(Since(mark).size(), 1u) << "the box and nothing else";
    EXPECT_EQ(BoardText(), board);
    EXPECT_FALSE(headless::HasEnded(dlg));
}

TEST_F(Window, SurfacesGivenBackAfterTheWindowIsGone) {
    // Surfaces of the window and of the board, still out when the window is destroyed: giving
    // them back afterwards must not reach the deleted window records (the sanitizer build sees
    // that), and closes them.
    CDC* own = dlg.GetDC();
    CDC* board = dlg.GetDlgItem(IDC_BOARD)->GetDC();
    ASSERT_TRUE(own && board);
    ASSERT_TRUE(dlg.DestroyWindow());
    const size_t mark = Mark();
    EXPECT_EQ(dlg.ReleaseDC(board), 1);
    EXPECT_EQ(dlg.ReleaseDC(own), 1);
    EXPECT_EQ(Since(mark, EventKind::ReleaseDC).size(), 2u);
    EXPECT_EQ(headless::OpenSurfaceCount(), 0);
}

TEST_F(Window, OtherSystemCommandsGetTheDefaultHandling) {
    const size_t mark = Mark();
    headless::SysCommand(dlg, SC_MOVE);
    EXPECT_TRUE(boxes.empty());
    const std::vector<Event> defaults = Since(mark, EventKind::Default);
    ASSERT_EQ(defaults.size(), 1u);
    EXPECT_EQ(defaults[0].id, static_cast<UINT>(WM_SYSCOMMAND));
    EXPECT_EQ(defaults[0].flags, static_cast<UINT>(SC_MOVE));
    EXPECT_FALSE(headless::HasEnded(dlg));
}

TEST_F(Window, CommandsTheWindowLacksGoToTheApplicationThenTheDefault) {
    const size_t mark = Mark();
    headless::Command(dlg, ID_HELP);
    EXPECT_TRUE(Since(mark, EventKind::Default).empty()) << "the application's table has ID_HELP";
    headless::Command(dlg, 40000);
    EXPECT_EQ(Since(mark, EventKind::Default).size(), 1u);
    EXPECT_TRUE(Since(mark, EventKind::MessageBox).empty());
}

// The whole program through its main routine: the modal loop gets its input from the driver.
struct RunCase {
    const char* name;
    UINT key;
    int endCode;
};

// Cases print as their names in test output.
void PrintTo(const RunCase& k, std::ostream* os) {
    *os << k.name;
}

class ProgramRun : public ::testing::TestWithParam<RunCase> {
protected:
    void TearDown() override { headless::SetModalDriver(nullptr); }
};

TEST_P(ProgramRun, MainRoutineReturns0WhenTheDialogEnds) {
    const RunCase& k = GetParam();
    Recording().Clear();
    bool wasMainWindow = false;
    headless::SetModalDriver([&](CDialog& dlg) {
        wasMainWindow = theApp.m_pMainWnd == &dlg;
        headless::Click(dlg, 115, 85);
        headless::ServePaint(dlg);
        headless::PressKey(dlg, k.key);
    });

    EXPECT_EQ(AfxWinMain(nullptr, nullptr, nullptr, 0), 0);

    EXPECT_TRUE(wasMainWindow);
    EXPECT_EQ(theApp.m_pMainWnd, nullptr) << "the dialog object is gone";
    const std::vector<Event> ends = Recording().Of(EventKind::EndDialog);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].id, static_cast<UINT>(k.endCode));
    EXPECT_EQ(Recording().events.back().kind, EventKind::DestroyWindow);
    EXPECT_EQ(headless::LiveWindowCount(), 0);
    EXPECT_STREQ(theApp.m_pszAppName, "Vorela");
}

INSTANTIATE_TEST_SUITE_P(Window, ProgramRun,
                         ::testing::Values(RunCase{"Enter", VK_RETURN, IDOK},
                                           RunCase{"Escape", VK_ESCAPE, IDCANCEL}),
                         RowName());

} // namespace
