// The game window: a modal dialog that owns the whole game record (it is a GameState) and holds
// the handlers of the menu commands, the click, the board keys and the paint; at the level Mestre,
// and for a hint, it has the engine think on a thread of its own.
#pragma once

#include "Afx.h"
#include "BoardGeometry.h"
#include "GameState.h"
#include "resource.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace engine {
class Searcher;
}

class CVorelaDlg : public CDialog, public GameState, private AccessibleGrid {
public:
    explicit CVorelaDlg(CWnd* parent = nullptr);
    // Stops the engine's search, if one runs, and waits for its thread.
    ~CVorelaDlg() override;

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
    // Whether a reader may act on the squares now: not while a box is open, a turn is played or
    // the engine thinks.
    bool AccessibleCellsEnabled() override;

    // The level Mestre: the computer's moves come from the engine (m_nMaxDepth keeps the depth of
    // the last of the other levels, to which the strategy applies).
    bool m_bMestre = false;
    // What the engine thinks about, off the window's thread: the computer's move, or a hint for
    // the player. Nothing while it answers.
    enum class Thinking { None, Move, Hint };
    Thinking m_thinking = Thinking::None;
    // The engine's limits for one move or hint. Without a depth or a node budget it thinks about a
    // second, as Mestre does everywhere; tests give it a depth, so that its moves are exact and
    // quick, and VORELA_MESTRE_NODES (a node budget) does the same for the tests of the program.
    // (0: no limit of that kind.)
    void SetMestreLimits(int depth, std::uint64_t nodes);

    // Each of the player's turns in this game (and its end), as far as they were played or
    // replayed: take-back and replay move along this list. The first is the start of the game, or
    // the position after the computer's first move in a game it opened.
    struct TurnSnapshot {
        Board board;
        int turn;
        bool gameOver;
        int cursorCol;
        int cursorRow;
        bool cursorShown;
    };
    std::vector<TurnSnapshot> m_turns;
    std::size_t m_nTurnIndex = 0; // the turn on the board, or whose move the engine answers
    // Starts the history at the record as it stands: a new game, or a position set up by a test.
    void StartHistory();

    // Whether each command would do anything now; its menu item is greyed otherwise.
    bool CanHint() const;
    bool CanTakeBack() const;
    bool CanReplay() const;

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
    // game. An engine answer that arrived while it was open is delivered after it.
    int Box(LPCSTR text, LPCSTR caption);

    // Every change of the record reaches the screen and the readers here: the readers are told the
    // squares that changed, then, if there is one, the announcement; with `focus`, the cursor's
    // square is their focus. ShowRecord also repaints and sets the menu items' states: a command
    // ends with it.
    void TellReaders(const CString& announcement = CString(), bool focus = false);
    void ShowRecord(const CString& announcement = CString(), bool focus = false);
    // Greys the items of the commands that would do nothing now, and enables the others.
    void UpdateCommandItems();

    // The turn flow after the computer's turn began: `moved` is 1 when it moved, 0 when it has no
    // move, kThinking when the engine thinks. The boxes of passes and the end come as they come at
    // every level; where the computer must move again after the player passes, it moves (or, at
    // Mestre, the engine thinks again).
    static constexpr int kThinking = -1;
    enum class TurnEnd { PlayerToMove, GameOver, Thinking };
    TurnEnd FollowComputerTurn(int moved);
    // The computer's turn: its move now at the other levels; at Mestre the engine starts
    // thinking (kThinking) unless the computer has no move (0).
    int ComputerTurn();

    // The engine, off the window's thread. StartThinking copies the position for the side to
    // move and starts the thread, which posts the answer (kMessageEngineAnswer, with the
    // generation it was started with) to the window; an answer of an older generation is
    // dropped. AbandonThinking stops the search, waits for the thread and makes any answer still
    // on its way stale.
    void StartThinking(Thinking purpose);
    void AbandonThinking();
    LRESULT OnEngineAnswer(WPARAM generation, LPARAM square);
    // The computer's move on (col, row), the engine's answer, as the turn flow plays it.
    void PlayEngineMove(int col, int row);
    // The player's hint on (col, row): the cursor goes there and shows.
    void ShowHint(int col, int row);

    // The searches of the computer's moves and of the hints, each made on its first use. What one
    // learns stays out of the other, and both forget a game at a new game; the moves' also forget
    // the line taken back. So with a depth or a node budget, Mestre's moves follow from the
    // game's moves alone, as the engine's own player's do.
    std::unique_ptr<engine::Searcher> m_moveSearcher;
    std::unique_ptr<engine::Searcher> m_hintSearcher;
    engine::Searcher* m_runningSearcher = nullptr;
    // Forgets what the searches learned; `hints` too or the moves' alone.
    void ForgetSearches(bool hints);
    int m_nMestreDepth = 0;
    std::uint64_t m_nMestreNodes = 0;
    std::thread m_thinker;
    std::atomic<bool> m_bThinkerDone{true};   // the thread has posted its answer and ends
    std::atomic<bool> m_bStopThinking{false}; // the search's stop: raised to abandon it
    WPARAM m_nGeneration = 0;
    // The answer that came while a box was open: delivered when the box closes.
    bool m_bAnswerDeferred = false;
    WPARAM m_deferredGeneration = 0;
    LPARAM m_deferredSquare = 0;

    // The history of turns: a new game starts it, the player's turn (or the end) adds to it, a new
    // move cuts what could be replayed.
    TurnSnapshot Snapshot() const;
    void Restore(const TurnSnapshot& snapshot);
    void RecordTurn();

    // Called when the mouse pointer moves over the window: while the engine thinks, the pointer of
    // a program busy in the background.
    BOOL OnSetCursor(HWND wnd, UINT hitTest, UINT message);

    // Called on Enter, Escape and the close box: the engine stops before the dialog ends.
    void OnOK() override;
    void OnCancel() override;

    // Called on the level Mestre and on the commands of the hint, take-back and replay.
    void OnMestre();
    // Clears Mestre's check mark when one of the other levels is chosen.
    void LeaveMestre();
    void OnDica();
    void OnDesfazer();
    void OnRefazer();

    // No turn starts inside another: while a turn is played or a box of the game is open (their
    // boxes' own message loops still deliver the window's messages), and while the engine thinks,
    // a click, a board key or a reader's action does nothing.
    bool IsInputBlocked() const;
    int m_nTurnsInProgress = 0;
    class TurnInProgress {
    public:
        explicit TurnInProgress(CVorelaDlg& dlg) : m_dlg(dlg) { ++m_dlg.m_nTurnsInProgress; }
        // When the last one ends the squares take input again: readers are told so.
        ~TurnInProgress() {
            if (--m_dlg.m_nTurnsInProgress == 0)
                m_dlg.AccessibleCellsChanged();
        }
        TurnInProgress(const TurnInProgress&) = delete;
        TurnInProgress& operator=(const TurnInProgress&) = delete;

    private:
        CVorelaDlg& m_dlg;
    };

    DECLARE_MESSAGE_MAP()
};
