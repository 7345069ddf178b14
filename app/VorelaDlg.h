// The game window: a modal dialog that shows a game session (GameSession) and hands it the
// player's clicks, keys, readers' actions and menu commands. It paints the board and the labels,
// keeps the keyboard cursor's keys, speaks to screen readers through the board's grid and shows the
// busy pointer while the engine thinks on its thread (EngineThread). The review of the game and
// its second tries go through ReviewFlow, games in and out through GameTransfer.
#pragma once

#include "Afx.h"
#include "BoardGeometry.h"
#include "EngineThread.h"
#include "GameSession.h"
#include "GameTransfer.h"
#include "ReviewFlow.h"
#include "resource.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class CVorelaDlg : public CDialog, private AccessibleGrid, private SessionView {
public:
    explicit CVorelaDlg(CWnd* parent = nullptr);
    // Stops the engine's search, if one runs, and lets go of the board's grid.
    ~CVorelaDlg() override;

    // The texts of the two score labels and the window's icon, after the game record.
    CString m_strCpuScore;
    CString m_strPlayerScore;
    HICON m_hIcon;

    // The window the engine's answers are posted to, read by the engine's thread.
    std::atomic<HWND> m_answerWindow{nullptr};
    // The engine's thread, and the game it plays in.
    EngineThread m_engine;
    GameSession m_game;
    using Thinking = GameSession::Thinking;
    // The engine's limits for one move or hint (EngineThread::SetLimits).
    void SetMestreLimits(int depth, std::uint64_t nodes) { m_engine.SetLimits(depth, nodes); }
    // The review of the game, its list and second tries; the games in and out.
    ReviewFlow m_review;
    GameTransfer m_transfer;

    // Where a board key takes the keyboard's cursor from (col, row): the arrows one square, up to
    // the board's edges; Home and End to the row's ends (with Ctrl, the board's corners); Page Up
    // and Page Down to the column's ends. False for a key that does not move the cursor.
    static bool CursorKeyTarget(UINT key, bool ctrl, int* col, int* row);

    // Whether a reader may act on the squares now (GameSession::ReadersMayAct; the layer adds the
    // window's open boxes).
    bool AccessibleCellsEnabled() override;

    // The engine's answer, posted by its thread: wParam the ticket, lParam the square.
    static constexpr UINT kMessageEngineAnswer = WM_APP + 1;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    // Called on WM_PAINT: the icon while minimised, then the whole board and the labels.
    void OnPaint();
    // The board's place and size for the dialog's current base units.
    BoardGeometry Geometry() const;
    void DrawSquares();
    void DrawCursor();
    // The discs, and the mark of the last move on its disc when it shows.
    void DrawDiscs();

    // Called on a left-button press: hides the cursor and puts it on the square clicked, then
    // plays that square.
    void OnLButtonDown(UINT flags, CPoint point);
    // The player's move on (col, row), by click, key or reader, then a second try's verdict.
    bool PlayAt(int col, int row);

    // The board as screen readers see it: a grid of 8 rows and 8 columns whose cells are the
    // squares, each named by GameSession::SquareDescription; the focused cell is the cursor's while
    // it shows.
    CString AccessibleGridName() override;
    CRect AccessibleGridRect() override;
    int AccessibleRowCount() override;
    int AccessibleColumnCount() override;
    CString AccessibleCellName(int row, int column) override;
    CRect AccessibleCellRect(int row, int column) override;
    bool AccessibleFocusedCell(int* row, int* column) override;
    // Called when a reader moves its focus to a square: the cursor goes there and shows; not
    // during a turn in progress.
    bool AccessibleFocusCell(int row, int column) override;
    // Called when a reader acts on a square: the cursor goes there and the square is played, as
    // the space bar plays it.
    void AccessibleInvokeCell(int row, int column) override;
    // Called when a reader's action on a square came too late to be played: the reader hears
    // that the square was not played.
    void AccessibleInvokeDropped(int row, int column) override;

    // What the session tells the window.
    void Repaint() override;
    void Tell(const Announcement& announcement, bool focus) override;
    void ShowBox(const char* text, const char* caption) override;
    void CommandsChanged() override;
    void BusyChanged(bool busy) override;

    // Called when the window gets the keyboard focus: it keeps it, so the keys come to it.
    void OnSetFocus(HWND previous);
    // Called on a key that the dialog manager passes on: the board keys move the cursor, the space
    // bar plays its square; the first board key only shows it. H, Ctrl+Z and Ctrl+Y are the hint,
    // take-back and replay; Ctrl+A the review; Ctrl+C, Ctrl+V, Ctrl+S and Ctrl+O copy, paste,
    // save and open.
    void OnKeyDown(UINT key, UINT repeatCount, UINT flags);
    // Called when the dialog manager asks which keys the window takes: the arrows too, so they
    // reach OnKeyDown; Enter and Escape stay with the dialog manager.
    UINT OnGetDlgCode();

    // Called when the window has moved to a display of another scale: the dialog manager scales the
    // font and the controls, the window takes the place the system suggests, and the board, which
    // follows the dialog's units, is drawn again.
    void OnDpiChanged(UINT dpiX, UINT dpiY, LPCRECT suggested);

    // Called on a system-menu command: the about box, or the default handling.
    void OnSysCommand(UINT id, LPARAM lParam);
    void ShowAboutBox();

    // Called when a menu opens: its items of the commands that would do nothing now are greyed.
    void OnInitMenuPopup(HMENU popup, UINT index, BOOL systemMenu);
    void UpdateCommandItems();

    // Called on the level and strategy commands.
    void OnFacil();
    void OnMedio();
    void OnDificil();
    void OnMestre();
    void SetLevel(int depth, UINT item);
    void OnPosicional();
    void OnMobilidade();
    // Checks `chosen` and unchecks the other items of its group, one item at a time in order.
    template <std::size_t N> void CheckOneOf(const UINT (&group)[N], UINT chosen);

    // Called on the game commands.
    void OnJogador();
    void OnComputador();
    void OnDica();
    void OnDesfazer();
    void OnRefazer();
    void OnAnalise();
    void OnCopiar();
    void OnColar();
    void OnSalvar();
    void OnAbrir();
    void OnUltimaJogada();
    void OnCreditos();
    void OnSair();

    // Called on kMessageEngineAnswer.
    LRESULT OnEngineAnswer(WPARAM ticket, LPARAM square);

    // Called when the mouse pointer moves over the window: while the engine thinks, the pointer of
    // a program busy in the background.
    BOOL OnSetCursor(HWND wnd, UINT hitTest, UINT message);

    // Called on Enter, Escape and the close box: the engine stops before the dialog ends.
    void OnOK() override;
    void OnCancel() override;

    DECLARE_MESSAGE_MAP()
};
