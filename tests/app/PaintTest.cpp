// Painting: the squares and discs with their colours and rectangles, the order of brushes and
// surfaces, the score labels, and the icon while the window is minimised.
#include "GameWindowTest.h"

namespace {

using Paint = GameWindowTest;

TEST_F(Paint, FirstPaintShowsTheStartPositionAndBothScores) {
    // SetUp served the first paint.
    EXPECT_EQ(ShownPosition(Recording().events, Mark()), PositionString(kInitial));
    EXPECT_EQ(headless::ControlText(dlg, IDC_PLAYER_SCORE), "Pontuação do Jogador: 2");
    EXPECT_EQ(headless::ControlText(dlg, IDC_CPU_SCORE), "Pontuação da CPU: 2");
    EXPECT_EQ(dlg.m_strCpuScore, "Pontuação da CPU: 2");
    EXPECT_EQ(dlg.m_strPlayerScore, "Pontuação do Jogador: 2");
}

TEST_F(Paint, SquaresInScanOrderWithTheirColoursAndRectangles) {
    const size_t mark = Repaint();
    const std::vector<Event> squares = Since(mark, EventKind::Rectangle);
    ASSERT_EQ(squares.size(), 64u);
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 8; ++r) {
            const Event& square = squares[static_cast<size_t>(8 * c + r)];
            SCOPED_TRACE("square (" + std::to_string(c) + ", " + std::to_string(r) + ")");
            EXPECT_EQ(square.window, 0) << "drawn in the main window's client area";
            EXPECT_TRUE(square.rect == CRect(10 + 30 * c, 10 + 30 * r, 40 + 30 * c, 40 + 30 * r));
            EXPECT_EQ(square.color, (c + r) % 2 == 0 ? kBlackSquare : kWhiteSquare);
        }
}

TEST_F(Paint, DiscsOnlyOnOccupiedSquaresInScanOrder) {
    Show({
        "B.......",
        "........",
        "........",
        "........",
        "........",
        "........",
        "........",
        ".......R",
    });
    const size_t mark = Repaint();
    const std::vector<Event> discs = Since(mark, EventKind::Ellipse);
    ASSERT_EQ(discs.size(), 2u);
    EXPECT_TRUE(discs[0].rect == CRect(15, 15, 35, 35));
    EXPECT_EQ(discs[0].color, kBlueDisc);
    EXPECT_TRUE(discs[1].rect == CRect(225, 225, 245, 245));
    EXPECT_EQ(discs[1].color, kRedDisc);
}

// The order of one paint: default painting with the background erased, then the squares pass and
// the discs pass, each giving its surface back before destroying its brushes.
TEST_F(Paint, ResourceOrderOfOnePaint) {
    const size_t mark = Repaint();
    const std::vector<Event> events = Since(mark);

    std::vector<std::string> trace;
    for (const Event& e : events) {
        std::string line = headless::KindName(e.kind);
        switch (e.kind) {
        case EventKind::Rectangle:
        case EventKind::Ellipse:
        case EventKind::SelectBrush:
            continue; // checked by the tests above
        case EventKind::Default:
            line += " " + std::to_string(e.id) + " erase " + std::to_string(e.flags);
            break;
        case EventKind::CreateBrush:
        case EventKind::DeleteBrush:
            line += " " + std::to_string(e.color) + (e.flags ? " still selected" : "");
            break;
        case EventKind::GetDC:
        case EventKind::ReleaseDC:
            line += " of " + std::to_string(e.id) + " window " + std::to_string(e.window);
            break;
        case EventKind::Invalidate:
        case EventKind::UpdateWindow:
        case EventKind::SetText:
            line += " " + std::to_string(e.window) + " " + e.text;
            break;
        default:
            break;
        }
        trace.push_back(line);
    }

    const std::string board = std::to_string(IDC_BOARD);
    const std::vector<std::string> expected = {
        "Invalidate 0 ",
        "Default 15 erase 1",
        // DrawSquares: black, then white; the board's surface is the main window's.
        "CreateBrush 0",
        "CreateBrush 16777215",
        "GetDC of " + board + " window 0",
        "Invalidate " + board + " ",
        "UpdateWindow " + board + " ",
        "ReleaseDC of " + board + " window 0",
        "DeleteBrush 16777215",
        "DeleteBrush 0",
        // DrawDiscs: the human's colour, then the computer's.
        "CreateBrush 255",
        "CreateBrush 16711680",
        "GetDC of " + board + " window 0",
        "Invalidate " + board + " ",
        "UpdateWindow " + board + " ",
        "SetText " + std::to_string(IDC_CPU_SCORE) + " Pontuação da CPU: 2",
        "SetText " + std::to_string(IDC_PLAYER_SCORE) + " Pontuação do Jogador: 2",
        "ReleaseDC of " + board + " window 0",
        "DeleteBrush 16711680",
        "DeleteBrush 255",
    };
    EXPECT_EQ(trace, expected);
    EXPECT_FALSE(headless::IsPaintPending(dlg)) << "a paint asks for no paint of the window";
}

struct ScoreCase {
    const char* name;
    char fill;
    const char* player;
    const char* cpu;
};

// Cases print as their names in test output.
void PrintTo(const ScoreCase& k, std::ostream* os) {
    *os << k.name;
}

class Scores : public GameWindowTest, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(Scores, FullBoardOfOneSide) {
    const ScoreCase& k = GetParam();
    const std::string row(8, k.fill);
    Show({row.c_str(), row.c_str(), row.c_str(), row.c_str(), row.c_str(), row.c_str(), row.c_str(),
          row.c_str()});
    EXPECT_EQ(headless::ControlText(dlg, IDC_PLAYER_SCORE), k.player);
    EXPECT_EQ(headless::ControlText(dlg, IDC_CPU_SCORE), k.cpu);
}

INSTANTIATE_TEST_SUITE_P(
    Paint, Scores,
    ::testing::Values(ScoreCase{"AllRed", 'R', "Pontuação do Jogador: 64", "Pontuação da CPU: 0"},
                      ScoreCase{"AllBlue", 'B', "Pontuação do Jogador: 0", "Pontuação da CPU: 64"}),
    RowName());

TEST_F(Paint, MinimisedDrawsTheIconCentredThenTheBoard) {
    headless::SetIconic(dlg, true);
    headless::SetClientSize(dlg, 37, 40);
    const size_t mark = Repaint();
    const std::vector<Event> events = Since(mark);

    std::vector<EventKind> kinds;
    for (const Event& e : events)
        if (e.kind == EventKind::BeginPaint || e.kind == EventKind::Default ||
            e.kind == EventKind::DrawIcon || e.kind == EventKind::EndPaint ||
            e.kind == EventKind::GetDC)
            kinds.push_back(e.kind);
    EXPECT_EQ(kinds, (std::vector<EventKind>{EventKind::BeginPaint, EventKind::Default,
                                             EventKind::DrawIcon, EventKind::EndPaint,
                                             EventKind::GetDC, EventKind::GetDC}));

    const std::vector<Event> erase = Since(mark, EventKind::Default);
    ASSERT_EQ(erase.size(), 1u);
    EXPECT_EQ(erase[0].id, static_cast<UINT>(WM_ICONERASEBKGND));
    EXPECT_NE(erase[0].flags, 0u) << "the paint context's device handle";

    const std::vector<Event> icon = Since(mark, EventKind::DrawIcon);
    ASSERT_EQ(icon.size(), 1u);
    EXPECT_EQ(icon[0].id, static_cast<UINT>(IDR_MAINFRAME));
    // x = (37 - 32 + 1) / 2 = 3, y = (40 - 32 + 1) / 2 = 4
    EXPECT_TRUE(icon[0].rect == CRect(3, 4, 35, 36));
    EXPECT_EQ(Since(mark, EventKind::Rectangle).size(), 64u);
    EXPECT_FALSE(headless::IsPaintPending(dlg));
}

} // namespace
