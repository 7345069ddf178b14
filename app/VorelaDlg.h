// The game window: a modal dialog that owns the whole game record (it is a GameState) and holds
// the handlers of the menu commands, the click, the board keys and the paint.
#pragma once

#include "Afx.h"
#include "BoardGeometry.h"
#include "GameState.h"
#include "resource.h"

#include <cstddef>

class CVorelaDlg : public CDialog, public GameState, private AccessibleGrid {
public:
    explicit CVorelaDlg(CWnd* parent = nullptr);
    ~CVorelaDlg() override = default;

    // The texts of the two score labels and the window's icon, after the game record.
    CString m_strCpuScore;
    CString m_strPlayerScore;
    HICON m_hIcon;

    // The keyboard's cursor: the square that the space bar plays, column 3, row 3 (the top left
    // square of the centre four) at the start. It is drawn only once the player has used a board
    // key, until the next click, as focus rectangles are. (The window keeps this itself: the
    // system's UI state cannot hide focus cues while the system shows them always, which is
    // Wine's default and a choice on Windows, and the mouse player's window must stay as it is.)
    static constexpr int kCursorStartCol = 3;
    static constexpr int kCursorStartRow = 3;
    int m_nCursorCol = kCursorStartCol;
    int m_nCursorRow = kCursorStartRow;
    bool m_bCursorShown = false;

    // What the window says to a screen reader, in the notation Reversi players use: column letters
    // a to h from the left, row numbers 1 to 8 from the top ("d4").
    static CString SquareName(int col, int row);
    // A square and what lies on it: "d4: azul", "c4: vazia, jogada possível".
    CString SquareDescription(int col, int row);
    // What the computer's move on (col, row) did, with both disc counts:
    // "Computador jogou f5. Jogador: 3, CPU: 3."
    CString ComputerMoveAnnouncement(int col, int row) const;
    // Whether the human may move on (col, row) now: the human's turn, the game running, the square
    // empty and a disc would flip.
    bool IsPlayerMoveNow(int col, int row) const;
    // Whether a reader may act on the squares now: not while a box is open or a turn is played.
    bool AccessibleCellsEnabled() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    // Called on WM_PAINT: the icon while minimised, then the whole board and the labels.
    void OnPaint();
    // The board's place and size for the dialog's current base units.
    BoardGeometry Geometry() const;
    void DrawSquares();
    void DrawCursor();
    void DrawDiscs();

    // Called on a left-button press: hides the cursor and puts it on the square clicked, then
    // plays that square.
    void OnLButtonDown(UINT flags, CPoint point);
    // The turn flow of the human's move on square (col, row), which may lie off the board: the
    // move, the computer's answer, passes, game end. Returns TRUE when it ends the usual way, with
    // a repaint request, after which a click gets its default processing; FALSE when it ended the
    // game or was refused after the end.
    BOOL PlaySquare(int col, int row);

    // The computer's move, Minimax(1, 0, 0, -1), with what a listening screen reader is told of it:
    // the squares that changed and the square played. Returns what Minimax returns.
    int PlayComputerMove();
    // `before` is the board just before the computer's move.
    void TellComputerMove(const Board& before);

    // The board as screen readers see it: a grid of 8 rows and 8 columns whose cells are the
    // squares, each named by SquareDescription; the focused cell is the cursor's while it shows.
    CString AccessibleGridName() override;
    CRect AccessibleGridRect() override;
    int AccessibleRowCount() override;
    int AccessibleColumnCount() override;
    CString AccessibleCellName(int row, int column) override;
    CRect AccessibleCellRect(int row, int column) override;
    bool AccessibleFocusedCell(int* row, int* column) override;
    // Called when a reader moves its focus to a square: the cursor goes there and shows.
    void AccessibleFocusCell(int row, int column) override;
    // Called when a reader acts on a square: the cursor goes there and the square is played, as
    // the space bar plays it.
    void AccessibleInvokeCell(int row, int column) override;

    // Called when the window gets the keyboard focus: it keeps it, so the keys come to it.
    void OnSetFocus(HWND previous);
    // Called on a key that the dialog manager passes on: the arrows, Home, End, Page Up and Page
    // Down move the cursor, the space bar plays its square; the first board key only shows it.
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

    // Called on the level and strategy commands.
    void OnFacil();
    void OnMedio();
    void OnDificil();
    void OnPosicional();
    void OnMobilidade();
    // Checks `chosen` and unchecks the other items of its group, one item at a time in order.
    template <std::size_t N> void CheckOneOf(const UINT (&group)[N], UINT chosen);

    // Called on the new-game, credits and exit commands.
    void OnJogador();
    void OnComputador();
    void OnCreditos();
    void OnSair();

    // Every box of the game: a message box with an OK button, during which no input reaches the
    // game.
    int Box(LPCSTR text, LPCSTR caption);

    // No turn starts inside another: while a turn is played or a box of the game is open (their
    // boxes' own message loops still deliver the window's messages), a click, a board key or a
    // reader's action does nothing.
    bool IsInputBlocked() const;
    int m_nTurnsInProgress = 0;
    class TurnInProgress {
    public:
        explicit TurnInProgress(CVorelaDlg& dlg) : m_dlg(dlg) { ++m_dlg.m_nTurnsInProgress; }
        ~TurnInProgress() { --m_dlg.m_nTurnsInProgress; }
        TurnInProgress(const TurnInProgress&) = delete;
        TurnInProgress& operator=(const TurnInProgress&) = delete;

    private:
        CVorelaDlg& m_dlg;
    };

    DECLARE_MESSAGE_MAP()
};
