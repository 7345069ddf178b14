// The board's geometry against the dialog's base units: the reference board, other fonts and
// display scales, the click as the exact inverse of the drawing, and the board above the labels.
#include "BoardGeometry.h"
#include "GameWindowTest.h"

#include <string>

namespace {

// Pixels of `units` dialog units at `base` pixels per `per` units, rounded as the dialog manager
// rounds them.
int DialogPixels(int units, int base, int per) {
    return (2 * units * base + per) / (2 * per);
}

struct ScaleCase {
    const char* name;
    int baseX, baseY;
    int margin, square, discInset;
    int cursorInset, cursorInnerInset;
};

void PrintTo(const ScaleCase& k, std::ostream* os) {
    *os << k.name;
}

class Scale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(Scale, BoardFromBaseUnits) {
    const ScaleCase& k = GetParam();
    const BoardGeometry g = BoardGeometry::FromBaseUnits(k.baseX, k.baseY);
    EXPECT_EQ(g.margin, k.margin);
    EXPECT_EQ(g.square, k.square);
    EXPECT_EQ(g.discInset, k.discInset);
    EXPECT_EQ(g.cursorInset, k.cursorInset);
    EXPECT_EQ(g.cursorInnerInset, k.cursorInnerInset);
}

INSTANTIATE_TEST_SUITE_P(
    Geometry, Scale,
    ::testing::Values(
        // 8-point MS Sans Serif at 96 DPI: the board as it has always been.
        ScaleCase{"Reference", 6, 13, 10, 30, 5, 1, 4},
        // Wine's substitute for the face when the bitmap font is missing: lower lines.
        ScaleCase{"ShorterFont", 6, 12, 9, 27, 4, 0, 3},
        // Wider than tall against the reference: the height decides.
        ScaleCase{"WideFont", 7, 13, 10, 30, 5, 1, 4},
        ScaleCase{"Scale150", 9, 20, 15, 45, 7, 1, 6},
        ScaleCase{"Scale200", 12, 26, 20, 60, 10, 2, 8},
        ScaleCase{"Scale200ShortFont", 12, 25, 19, 57, 9, 1, 7},
        // No units (no dialog): the reference board.
        ScaleCase{"NoUnits", 0, 0, 10, 30, 5, 1, 4}),
    RowName());

// Over a range of fonts and scales: squares of positive size, discs inside them, every pixel of a
// square mapping back to it, and the board left of the window's right edge and above the first
// label (IDC_PLAYER_SCORE, 155 units down).
TEST(Geometry, ClicksInvertTheDrawingAndTheBoardFitsAtEveryScale) {
    for (int baseX = 4; baseX <= 24; ++baseX)
        for (int baseY = 8; baseY <= 52; ++baseY) {
            SCOPED_TRACE("base units " + std::to_string(baseX) + " x " + std::to_string(baseY));
            const BoardGeometry g = BoardGeometry::FromBaseUnits(baseX, baseY);
            ASSERT_GT(g.square, 0);
            ASSERT_LT(2 * g.discInset, g.square);
            // The cursor's band lies inside the square and outside the disc; from the reference
            // scale up it shows at least the reference's 2 pixels between its black edges.
            ASSERT_GE(g.cursorInset, 0);
            ASSERT_LT(g.cursorInset, g.cursorInnerInset);
            ASSERT_LE(g.cursorInnerInset, g.discInset);
            if (baseX >= 6 && baseY >= 13) {
                ASSERT_GE(g.cursorInnerInset - g.cursorInset - 1, 2);
            }
            for (int i = 0; i < 8; ++i) {
                ASSERT_EQ(g.SquareAt(g.Edge(i)), i);
                ASSERT_EQ(g.SquareAt(g.Edge(i + 1) - 1), i);
            }
            ASSERT_EQ(g.SquareAt(0), 0) << "the margin belongs to the first square";
            ASSERT_EQ(g.SquareAt(g.Edge(8)), 8) << "past the board";
            EXPECT_LT(g.Edge(8), DialogPixels(155, baseY, 8)) << "board above the first label";
            EXPECT_LE(g.Edge(8), DialogPixels(172, baseX, 4)) << "board inside the window";
        }
}

// The window opened with another dialog font: the board it draws, the click on the last pixel of
// a square, the labels below the board, and the keyboard's cursor.
class OtherFont : public GameWindowTest {
protected:
    void SetUp() override {
        headless::SetDialogBaseUnits(6, 12);
        GameWindowTest::SetUp();
    }
    void TearDown() override {
        GameWindowTest::TearDown();
        headless::SetDialogBaseUnits(BoardGeometry::kReferenceBaseX,
                                     BoardGeometry::kReferenceBaseY);
    }
};

TEST_F(OtherFont, BoardAndClicksFollowTheDialogUnits) {
    const size_t mark = Repaint();
    const std::vector<Event> squares = Since(mark, EventKind::Rectangle);
    ASSERT_EQ(squares.size(), 64u);
    EXPECT_TRUE(squares[0].rect == CRect(9, 9, 36, 36));
    EXPECT_TRUE(squares[63].rect == CRect(198, 198, 225, 225));
    const std::vector<Event> discs = Since(mark, EventKind::Ellipse);
    ASSERT_EQ(discs.size(), 4u);
    EXPECT_TRUE(discs[0].rect == CRect(94, 94, 113, 113)) << "disc on (3, 3), inset 4";

    const CRect label = headless::ControlRect(dlg, IDC_PLAYER_SCORE);
    EXPECT_EQ(label.top, 233);
    EXPECT_GT(label.top, squares[63].rect.bottom - 1) << "the first label starts below the board";

    // (2, 3) is legal at the start; its last pixel at this scale is (9 + 27 * 3 - 1, ...).
    headless::Click(dlg, 9 + 27 * 3 - 1, 9 + 27 * 4 - 1);
    EXPECT_EQ(dlg.m_game.m_board[2][3], kPlayer);
    EXPECT_TRUE(boxes.empty());
}

// Moved to a display at 150 %: the window takes the suggested rectangle, and the next paint draws
// the board at the dialog's new units, still above the labels laid out anew.
TEST_F(GameWindowTest, DpiChangeTakesTheSuggestedPlaceAndRedrawsAtTheNewScale) {
    const RECT suggested{300, 200, 300 + 393, 200 + 470};
    const size_t mark = Mark();
    headless::DpiChanged(dlg, 144, suggested);
    EXPECT_TRUE(headless::WindowRect(dlg) == CRect(300, 200, 693, 670));
    ASSERT_EQ(Since(mark, EventKind::SetWindowPos).size(), 1u);
    EXPECT_TRUE(headless::IsPaintPending(dlg)) << "the board is drawn again";

    CRect units(0, 0, 4, 8);
    dlg.MapDialogRect(&units);
    EXPECT_TRUE(units == CRect(0, 0, 9, 20)) << "6 x 13 at 96 DPI is 9 x 19.5 at 144";

    headless::ServePaint(dlg);
    const std::vector<Event> squares = Since(mark, EventKind::Rectangle);
    ASSERT_EQ(squares.size(), 64u);
    EXPECT_TRUE(squares[0].rect == CRect(15, 15, 60, 60));
    EXPECT_TRUE(squares[63].rect == CRect(330, 330, 375, 375));
    EXPECT_EQ(headless::ControlRect(dlg, IDC_PLAYER_SCORE).top, 388);

    // A click on the last pixel of (2, 3) at the new scale plays there.
    headless::Click(dlg, 15 + 45 * 3 - 1, 15 + 45 * 4 - 1);
    EXPECT_EQ(dlg.m_game.m_board[2][3], kPlayer);
}

TEST_F(OtherFont, CursorFollowsTheDialogUnits) {
    // Square (3, 3) spans 90 to 117; the band starts 0 pixels in, the square's colour 3.
    headless::PressKey(dlg, VK_RIGHT);
    std::vector<Event> cursor;
    for (const Event& e : Since(Repaint(), EventKind::Rectangle))
        if (e.color == 0x0000FFFF || (!cursor.empty() && cursor.size() < 2))
            cursor.push_back(e);
    ASSERT_EQ(cursor.size(), 2u);
    EXPECT_TRUE(cursor[0].rect == CRect(90, 90, 117, 117)) << "the band";
    EXPECT_TRUE(cursor[1].rect == CRect(93, 93, 114, 114)) << "the square's colour inside it";
    EXPECT_EQ(cursor[1].color, kBlackSquare);
}

TEST_F(GameWindowTest, ReferenceFontGivesTheTemplatesPixels) {
    CRect client;
    dlg.GetClientRect(&client);
    EXPECT_EQ(client.Width(), 258);
    EXPECT_EQ(client.Height(), 284);
    // Each of x, y, width and height rounded on its own, as the dialog manager does: 155 * 13 / 8
    // = 251.875 gives 252, and the height 8 units 13 pixels.
    EXPECT_TRUE(headless::ControlRect(dlg, IDC_PLAYER_SCORE) == CRect(9, 252, 144, 265));
    EXPECT_TRUE(headless::ControlRect(dlg, IDC_CPU_SCORE) == CRect(9, 271, 152, 284));
    CRect units(0, 0, 4, 8);
    dlg.MapDialogRect(&units);
    EXPECT_TRUE(units == CRect(0, 0, 6, 13));
}

} // namespace
