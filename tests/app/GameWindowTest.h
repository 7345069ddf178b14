// The one fixture of the game window's tests: a window opened on the headless back end with its
// first paint served, as the user first sees it; one call to put it at a level with a board; and
// readers of the recording: the message boxes with what the window showed while each was open, the
// discs of the latest paint, the texts of the events since a mark. A new test is a table row or a
// few lines over it:
//
//     using Mestre = EngineWindowTest;        // the engine at a fixed depth, and AwaitEngine
//     TEST_F(Mestre, TheComputerPassesAtOnce) {
//         Begin(ID_MESTRE, kComputerPasses); // the level's command, the board, the history
//         ClickSquare("d1");
//         AwaitEngine();                     // the engine's answers taken from the queue, if any
//         EXPECT_EQ(BoxTexts(), std::vector<std::string>{kCpuPasses});
//     }
#pragma once

#include "Headless.h"
#include "VorelaDlg.h"
#include "WindowPositions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using headless::Event;
using headless::EventKind;
using headless::Recording;

// Colours as the window paints them.
constexpr COLORREF kBlackSquare = 0x00000000;
constexpr COLORREF kWhiteSquare = 0x00FFFFFF;
constexpr COLORREF kRedDisc = 0x000000FF;
constexpr COLORREF kBlueDisc = 0x00FF0000;

// The discs drawn by the latest drawing pass (GetDC to ReleaseDC) among events[0, end), as
// position text: 'B' for a blue disc, 'R' for a red one, '?' for any other figure.
inline std::string ShownPosition(const std::vector<Event>& events, size_t end) {
    std::vector<Event> pass;
    std::vector<Event> shown;
    for (size_t i = 0; i < end && i < events.size(); ++i) {
        const Event& e = events[i];
        if (e.kind == EventKind::GetDC)
            pass.clear();
        else if (e.kind == EventKind::Ellipse)
            pass.push_back(e);
        else if (e.kind == EventKind::ReleaseDC)
            shown = pass;
    }
    std::string rows(8 * 9, '.');
    for (int r = 0; r < 8; ++r)
        rows[r * 9 + 8] = '\n';
    for (const Event& e : shown) {
        const int c = (e.rect.left - 15) / 30;
        const int r = (e.rect.top - 15) / 30;
        if (c < 0 || c > 7 || r < 0 || r > 7 || e.rect.left != 15 + 30 * c ||
            e.rect.top != 15 + 30 * r) {
            rows[0] = '?';
            continue;
        }
        rows[r * 9 + c] = e.color == kBlueDisc ? 'B' : e.color == kRedDisc ? 'R' : '?';
    }
    return rows;
}

// A click in the middle of square (c, r) of `window`.
inline void ClickSquareOf(CVorelaDlg& window, int c, int r) {
    headless::Click(window, 25 + 30 * c, 25 + 30 * r);
}

// A message box as the user met it.
struct BoxSeen {
    std::string text;
    std::string caption;
    UINT type;
    std::string shown; // the position the window showed while the box was open
    std::string board; // the game board while the box was open
};

// Names the tests of a table after its rows' `name`.
struct RowName {
    template <typename Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
        return info.param.name;
    }
};

class GameWindowTest : public ::testing::Test {
protected:
    // Whether a screen reader listens from before the window opens (it hears the first board as
    // the window sets its grid), or not until a test says.
    enum class Reader { Later, FromTheStart };
    explicit GameWindowTest(Reader reader = Reader::Later) {
        headless::SetReadersListening(reader == Reader::FromTheStart);
    }

    void SetUp() override {
        Recording().Clear();
        Recording().onMessageBox = [this](const Event& box) {
            boxes.push_back({box.text, box.caption, box.flags,
                             ShownPosition(Recording().events, Recording().events.size()),
                             PositionString(dlg.m_game.m_board)});
            // A copy: what the test does may open another box.
            const BoxSeen seen = boxes.back();
            if (whileBoxOpen)
                whileBoxOpen(seen);
        };
        ASSERT_TRUE(headless::Open(dlg));
        ASSERT_TRUE(headless::ServePaint(dlg));
    }

    void TearDown() override {
        Recording().onMessageBox = nullptr;
        Recording().onAccessibleEvent = nullptr;
        headless::SetModalDriver(nullptr);
        headless::SetReadersListening(false);
        headless::SetNotifications(headless::Notifications::Raised);
        headless::RefusePosts(0);
        // Whatever path a handler took, no surface or brush outlives it.
        EXPECT_EQ(headless::OpenSurfaceCount(), 0);
        EXPECT_EQ(headless::LiveBrushCount(), 0);
    }

    // The window at `level` (the level's menu command) with `position` on the board, `turn` to
    // move and the game running or over, shown; the history of turns starts there.
    void Begin(UINT level, const PositionText& position = kInitial, int turn = kPlayer,
               bool gameOver = false) {
        headless::Command(dlg, level);
        Show(position, turn);
        dlg.m_game.m_bGameOver = gameOver;
        dlg.m_game.StartHistory();
    }

    // Puts a position on the game board and has the window show it.
    void Show(const PositionText& rows, int turn = kPlayer) {
        LoadPosition(dlg.m_game.m_board, rows);
        dlg.m_game.m_nTurn = turn;
        dlg.Invalidate(TRUE);
        headless::ServePaint(dlg);
    }

    // A screen reader listens from now on; what it was told of the board so far is nothing.
    void ListenAsReader() { headless::SetReadersListening(true); }

    // A click in the middle of square (c, r), or of the square named as Reversi players write it
    // ("c4").
    void ClickSquare(int c, int r) { ClickSquareOf(dlg, c, r); }
    void ClickSquare(const std::string& name) { ClickSquare(name[0] - 'a', name[1] - '1'); }
    // A click on the player's first legal square, column by column; false if there is none.
    bool ClickFirstLegalSquare() {
        const std::vector<int> legal = LegalSquares(dlg.m_game, dlg.m_game.m_board, kPlayer);
        if (legal.empty())
            return false;
        ClickSquare(legal[0] / 8, legal[0] % 8);
        return true;
    }

    // Asks for a repaint and serves it; returns the mark of the paint's first event.
    size_t Repaint() {
        const size_t mark = Mark();
        dlg.Invalidate(TRUE);
        headless::ServePaint(dlg);
        return mark;
    }

    size_t Mark() const { return Recording().events.size(); }

    std::vector<Event> Since(size_t mark) const {
        const auto& events = Recording().events;
        return std::vector<Event>(events.begin() + static_cast<std::ptrdiff_t>(mark), events.end());
    }

    std::vector<Event> Since(size_t mark, EventKind kind) const {
        std::vector<Event> found;
        for (const Event& e : Since(mark))
            if (e.kind == kind)
                found.push_back(e);
        return found;
    }

    // The texts of the events of `kind` since `mark`: what the readers were told, in order.
    std::vector<std::string> TextsSince(size_t mark, EventKind kind) const {
        std::vector<std::string> texts;
        for (const Event& e : Since(mark, kind))
            texts.push_back(e.text);
        return texts;
    }

    // The texts of the boxes met so far, in order.
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const BoxSeen& box : boxes)
            texts.push_back(box.text);
        return texts;
    }

    std::string BoardText() const { return PositionString(dlg.m_game.m_board); }

    // The 64 names as a reader reads them now, by square (8 * column + row).
    std::vector<std::string> NamesRead() {
        const headless::AccessibleTree tree = headless::ReadAccessibleTree(dlg);
        std::vector<std::string> names(64);
        for (const headless::AccessibleCell& cell : tree.cells)
            names[static_cast<size_t>(8 * cell.column + cell.row)] = cell.name;
        return names;
    }

    // The record that an input may not change: the game, the cursor and the settings.
    struct Seen {
        std::string board;
        int turn;
        bool over;
        int cursorCol, cursorRow;
        bool cursorShown;
        int depth;
        bool mestre, mobility;
        bool operator==(const Seen& o) const {
            return board == o.board && turn == o.turn && over == o.over &&
                   cursorCol == o.cursorCol && cursorRow == o.cursorRow &&
                   cursorShown == o.cursorShown && depth == o.depth && mestre == o.mestre &&
                   mobility == o.mobility;
        }
    };
    Seen Look() const {
        return {BoardText(),
                dlg.m_game.m_nTurn,
                dlg.m_game.m_bGameOver,
                dlg.m_game.m_nCursorCol,
                dlg.m_game.m_nCursorRow,
                dlg.m_game.m_bCursorShown,
                dlg.m_game.m_nMaxDepth,
                dlg.m_game.m_bMestre,
                dlg.m_game.m_bMobility};
    }

    CVorelaDlg dlg;
    // The boxes met so far, and what a test does while each is open (after it was noted), as the
    // box's own message loop would: the window's state can be read and input sent from there.
    std::vector<BoxSeen> boxes;
    std::function<void(const BoxSeen&)> whileBoxOpen;
};
