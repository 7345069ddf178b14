// A game as the player plays it, with no window: the game record (a GameState), the history of
// turns for take-back and replay, the level and strategy, the computer's turn (at once at Fácil,
// Médio and Difícil; at Mestre, the engine's answer later, with a ticket per request), the keyboard
// cursor's square, and the scope of a turn in progress. The window hands it the player's commands
// and shows what it is told through a SessionView; the engine thinks behind an EngineThinker.
#pragma once

#include "EngineThinker.h"
#include "GameState.h"
#include "SessionView.h"
#include "Transcript.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A game's line of play: where it began and the moves made since, in order (a pass is no move).
struct GameLine {
    bool fromBoard = false;  // it began on a board set up (pasted or opened), not at our start
    Board start = {};        // the board it began on
    int startTurn = kPlayer; // the side to move there
    GameRecord record;       // the moves; record.firstToMove is the side written as black
};

class GameSession : public GameState {
public:
    GameSession(SessionView& view, EngineThinker& engine);

    // ---- Commands ----

    // Sets up the first game of a run and starts its history.
    void StartFirstGame();
    // The turn flow of the player's move on (col, row), which may lie off the board: the move, the
    // computer's answer, passes, game end. True when it ends the usual way (the view then repaints
    // and the click gets its default processing); false when it ended the game or was refused
    // after the end.
    bool PlaySquare(int col, int row);
    void Hint();
    void TakeBack();
    void Replay();
    // A new game with `firstToMove` (kPlayer or kCpu) moving first; the settings stay.
    void NewGame(int firstToMove);
    // The three levels set the depth of the computer's search; Mestre has the engine play.
    void SetLevel(int depth);
    void SetMestre();
    void SetStrategy(Strategy strategy);
    // The engine's answer to the request with `ticket`; an answer to an older request is dropped.
    void EngineAnswer(std::uint64_t ticket, int square);
    // Every box of the game, the window's own too: while it is open no turn starts, and an engine
    // answer that comes meanwhile waits for the turn to end.
    void Box(const char* text, const char* caption);
    // The engine stops before the game goes.
    void ShutDown();
    // Sets up the game a text holds (GameText::ok()) at its end, the history holding each of the
    // player's turns on the way; the computer answers at once if it is to move there.
    void SetUp(const GameText& game);
    // Whether the last move shows (a mark on its square; the readers hear it with the square).
    void SetShowLastMove(bool show);

    // ---- A second try at a mistake ----
    //
    // TryAgain sets up `reviewed` (the line of a reviewed game) and goes back, as take-back does,
    // to the player's turn before its move `moveNumber` (MoveReview::moveNumber). The player's
    // next move there is played and then waits (Drill::Played): the window has it valued, then
    // either play goes on (ContinueAfterTry, the computer answering at Mestre) or the move is taken
    // back (TakeBackTry) or the reviewed game set up again (SetUpLine).
    enum class Drill { None, Trying, Played };
    bool TryAgain(const GameLine& reviewed, int moveNumber);
    void ContinueAfterTry();
    void TakeBackTry();
    // Ends a try that waits for its move (Drill::Trying): the next move is the game's own.
    void EndTry();
    // The board the tried move was made on and the move, while Drill::Played.
    bool TriedMove(Board& before, GameMove& move) const;
    // Sets up a line at its end, without the computer's answer: the reviewed game again.
    bool SetUpLine(const GameLine& line);

    // ---- What may be done now ----

    bool CanPlay() const { return !IsInputBlocked(); }
    bool CanHint() const;
    bool CanTakeBack() const;
    bool CanReplay() const;
    bool CanChangeSettings() const { return m_nTurnsInProgress == 0; }
    bool CanStartGame() const { return m_nTurnsInProgress == 0; }
    // A review needs a move of the player's in the game, and the engine free.
    bool CanReview() const;
    // No turn starts inside another: while a turn is played or a box is open, and while the engine
    // thinks, the board takes no input.
    bool IsInputBlocked() const {
        return m_nTurnsInProgress > 0 || m_thinking != Thinking::None || m_drill == Drill::Played;
    }
    // Whether the readers may act on the squares: not while the engine thinks, nor from a box
    // until the turn it came in ends. A turn with no box is over before a reader could act, so it
    // changes nothing for them.
    bool ReadersMayAct() const {
        return m_thinking == Thinking::None && !(m_nTurnsInProgress > 0 && m_bBoxInTurn);
    }
    // Whether the player may move on (col, row) now.
    bool IsPlayerMoveNow(int col, int row) const;
    // The ticket of the engine's answer the session waits for while the engine thinks; 0 while it
    // does not. An answer with another ticket is dropped.
    std::uint64_t AwaitedTicket() const { return m_thinking == Thinking::None ? 0 : m_nTicket; }

    // ---- Texts ----

    // The square in the notation Reversi players use: "d4".
    static std::string SquareName(int col, int row);
    // A square and what lies on it: "d4: azul", "c4: vazia, jogada possível".
    std::string SquareDescription(int col, int row) const;
    // What the readers are told of `announcement`, on the record as it stands.
    std::string AnnouncementText(const Announcement& announcement) const;

    // ---- The game as played ----

    // The line as far as it was played or replayed: what a copy, a file or a review holds.
    GameLine PlayedLine() const;
    // The game as it stands, as a text would hold it: where it began (our start, or the board it
    // was set up on) and the moves made since, the board, the side to move and whether it is over.
    GameText Standing() const;
    // The square of the last move on the board, by either side; false before the first.
    bool LastMove(int* col, int* row) const;

    // ---- State ----

    // Mestre: the computer's moves come from the engine (m_nMaxDepth keeps the depth of the last
    // of the other levels, to which the strategy applies).
    bool m_bMestre = false;
    // What the engine thinks about now: the computer's move or a hint.
    enum class Thinking { None, Move, Hint };
    Thinking m_thinking = Thinking::None;

    // The keyboard's cursor: the square the space bar plays (column 3, row 3, the top left square
    // of the centre four, at the start), and whether it shows; the window draws it, the history
    // keeps its square, the hint moves it.
    static constexpr int kCursorStartCol = 3;
    static constexpr int kCursorStartRow = 3;
    int m_nCursorCol = kCursorStartCol;
    int m_nCursorRow = kCursorStartRow;
    bool m_bCursorShown = false;

    // Each of the player's turns in this game (and its end), as far as they were played or
    // replayed. The first is the start of the game, or the position after the computer's first
    // move in a game it opened.
    struct TurnSnapshot {
        Board board;
        int turn;
        bool gameOver;
        int cursorCol;
        int cursorRow;
        std::size_t moves; // of the line, made by then
    };
    std::vector<TurnSnapshot> m_turns;
    std::size_t m_nTurnIndex = 0; // the turn on the board, or whose move the engine answers
    // Starts the history, and the line, at the record as it stands: a position set up by a test.
    void StartHistory();

    // The game's line: its moves beyond m_nMovesPlayed are those taken back, to be replayed.
    GameLine m_line;
    std::size_t m_nMovesPlayed = 0;
    bool m_bShowLastMove = false;
    Drill m_drill = Drill::None;
    // The history of turns and the line as they were before the tried move (Drill::Played), put
    // back if the try is taken back.
    std::vector<TurnSnapshot> m_turnsBeforeTry;
    GameLine m_lineBeforeTry;

private:
    // The scope of a turn, or of a box: input waits until the outermost ends, and so does an
    // engine answer that came meanwhile.
    class TurnInProgress {
    public:
        explicit TurnInProgress(GameSession& session);
        ~TurnInProgress();
        TurnInProgress(const TurnInProgress&) = delete;
        TurnInProgress& operator=(const TurnInProgress&) = delete;

    private:
        GameSession& m_session;
    };

    // The turn flow after the computer's turn began: `moved` is 1 when it moved, 0 when it has no
    // move, kThinking when the engine thinks.
    static constexpr int kThinking = -1;
    enum class TurnEnd { PlayerToMove, GameOver, Thinking };
    TurnEnd FollowComputerTurn(int moved);
    // The computer's turn: its move now at the three levels; at Mestre the engine starts thinking
    // (kThinking) unless the computer has no move (0).
    int ComputerTurn();
    // Minimax(1, 0, 0, -1), with the square it took told to the readers.
    int PlayComputerMove();
    // Everything that follows the computer's move by the engine on (col, row).
    // (col < 0: the engine had no move, the computer passes.)
    void FinishEngineMove(int col, int row);
    // The rest of the computer's turn, `moved` as FollowComputerTurn takes it, within a turn.
    void FinishComputerTurn(int moved);
    void ShowHint(int col, int row);
    // What the player sees after a command: the readers are told, the board drawn, the commands'
    // state given.
    void ShowRecord(const Announcement& announcement = Announcement(), bool focus = false);

    void StartThinking(Thinking purpose);
    // Stops the engine, if it thinks, and makes any answer still on its way stale.
    void AbandonThinking();
    void SetThinking(Thinking thinking);

    TurnSnapshot Snapshot() const;
    void Restore(const TurnSnapshot& snapshot);
    void RecordTurn();
    // The history of turns starts at the record as it stands (the line goes on).
    void StartTurns();
    // The line starts at our start, `firstToMove` to move.
    void StartLine(int firstToMove);
    // A move made on the board goes into the line; what could be replayed goes.
    void AddMove(int side, int col, int row);
    // Puts `line` on the board at its end, the history holding each of the player's turns.
    bool LoadLine(const GameLine& line);

public:
    // A dialog of the window's own that the session does not open itself (a file dialog, the
    // review's boxes), for as long as it is open: as inside the session's boxes, no turn starts and
    // no game or setting changes, the readers do not act on the squares, and an engine answer that
    // comes meanwhile waits for it to close.
    class DialogOpen {
    public:
        explicit DialogOpen(GameSession& session);

    private:
        TurnInProgress m_turn;
    };

private:
    SessionView& m_view;
    EngineThinker& m_engine;
    std::uint64_t m_nTicket = 0;
    int m_nTurnsInProgress = 0;
    bool m_bBoxInTurn = false; // a box came during the turn in progress
    // The answer that came during a turn in progress: handed back when the outermost turn ends.
    bool m_bAnswerHeld = false;
    std::uint64_t m_heldTicket = 0;
    int m_heldSquare = 0;
};
