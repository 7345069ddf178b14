// A game window opened on the headless back end with its first paint served, as the user first
// sees it, and readers of the recording: the message boxes with what the window showed while each
// was open, and the discs of the latest paint.
#pragma once

#include "Headless.h"
#include "Position.h"
#include "VorelaDlg.h"

#include <gtest/gtest.h>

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

// A message box as the user met it.
struct BoxSeen {
    std::string text;
    std::string caption;
    UINT type;
    std::string shown; // the position the window showed while the box was open
    std::string board; // the game board while the box was open
};

class GameWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Recording().Clear();
        Recording().onMessageBox = [this](const Event& box) {
            boxes.push_back({box.text, box.caption, box.flags,
                             ShownPosition(Recording().events, Recording().events.size()),
                             PositionString(dlg.m_game.m_board)});
        };
        ASSERT_TRUE(headless::Open(dlg));
        ASSERT_TRUE(headless::ServePaint(dlg));
    }

    void TearDown() override {
        Recording().onMessageBox = nullptr;
        headless::SetModalDriver(nullptr);
        // Whatever path a handler took, no surface or brush outlives it.
        EXPECT_EQ(headless::OpenSurfaceCount(), 0);
        EXPECT_EQ(headless::LiveBrushCount(), 0);
    }

    // Puts a position on the game board and has the window show it.
    void Show(const PositionText& rows, int turn = kPlayer) {
        LoadPosition(dlg.m_game.m_board, rows);
        dlg.m_game.m_nTurn = turn;
        dlg.Invalidate(TRUE);
        headless::ServePaint(dlg);
    }

    // A click in the middle of square (c, r).
    void ClickSquare(int c, int r) { headless::Click(dlg, 25 + 30 * c, 25 + 30 * r); }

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

    std::string BoardText() const { return PositionString(dlg.m_game.m_board); }

    CVorelaDlg dlg;
    std::vector<BoxSeen> boxes;
};
