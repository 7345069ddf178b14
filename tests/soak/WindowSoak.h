// Drives one game window on the headless back end with a stream of input, answers every message
// box at once, and checks after every input, and while every box is open, that the game record
// and the window stay sound: only 0, 1 and 2 on the boards, one strategy, a level of 2, 4 or 6,
// the human to move in a running game, no disc of a game taken off the board, labels that count
// the discs drawn, check marks that follow the settings, each input doing what it should, and,
// where a screen reader listens (every other window, the first among them), that it hears of
// every square that changed, so that what it was told of the board is the board; where none
// listens, that nothing is told. A reader's actions on the squares wait in the window's one
// posted queue with the engine's answers, and each is played as a click when the loop takes it, or
// dropped and heard as not played when the squares cannot be played then. The review's boxes are
// answered as the input says; a second try's verdict box plays on and goes back to the list in
// turn. A copy reads back as the game; a paste or an opened file sets up the game it holds, or
// says in one box what is wrong and leaves the game; a saved file reads back as the game; the last
// move's mark is drawn on its square exactly while it shows.
//
// The soak test, the long soak runs and the fuzzer all drive the window through this one class.
#pragma once

#include "ByteStream.h"
#include "Headless.h"
#include "Input.h"
#include "VorelaDlg.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class WindowSoak {
public:
    // What a failed check does: counted and logged (soak), or reported and the process aborted
    // (fuzzer, which then keeps the input).
    enum class OnFailure { Count, Abort };

    struct Figures {
        long inputs = 0;
        long clicks = 0;
        long movesStood = 0; // clicks on which the human's move stood
        long gamesStarted = 0;
        long gamesFinished = 0; // "Fim do Jogo!" shown
        long dialogEnds = 0;    // Enter, Escape, the close box: each followed by a new window
        long boxes = 0;
        long paints = 0;
        long engineMoves = 0;    // the engine's moves at Mestre delivered to the window
        long hints = 0;          // hints delivered
        long readerActions = 0;  // a reader's actions on a square the window took in
        long readerMoves = 0;    // ... played as a click when the loop took them
        long readerDropped = 0;  // ... dropped when taken, and heard as not played
        long inputsThinking = 0; // inputs applied while the engine thought
        long takenBack = 0;      // take-backs and replays that changed the board
        long replayed = 0;
        long reviews = 0; // reviews that got to their list
        long tries = 0;   // second tries valued
        long setUps = 0;  // games set up from a paste or a file
        long refused = 0; // pastes and files that were no game
        long failures = 0;
    };

    struct GameResult {
        bool finished = false;
        int cpuDiscs = 0; // as the labels show them at the end
        int playerDiscs = 0;
        int clicks = 0;
    };

    explicit WindowSoak(OnFailure onFailure);
    ~WindowSoak();
    WindowSoak(const WindowSoak&) = delete;
    WindowSoak& operator=(const WindowSoak&) = delete;

    // Applies the inputs of `bytes` until the stream ends or `limit` inputs have been applied.
    void Run(ByteStream& bytes, long limit);

    // One input, with all its checks.
    void Apply(const Input& input);

    // A whole game at one setting (level 0 to 2, or 3 for Mestre; strategy 0 positional or 1
    // mobility), played through the click handler with the human's legal squares picked by
    // `choices`; at Mestre each of the engine's answers is delivered as it comes. Checks that it
    // ends with a pass and "Fim do Jogo!", and that the labels then count every disc on the board.
    GameResult PlayGame(int level, int strategy, bool computerFirst, ByteStream& choices);

    const Figures& figures() const { return m_figures; }
    // The first failures, each with the inputs that led to it.
    const std::vector<std::string>& failureLog() const { return m_failureLog; }
    CVorelaDlg& dialog() { return *m_dlg; }

private:
    // What an input may change, taken before it.
    struct Record {
        Board board;
        int turn;
        bool over;
        bool positional;
        bool mobility;
        int depth;
        bool mestre;
        CVorelaDlg::Thinking thinking;
        std::uint64_t awaited; // the engine's answer the session waits for (0: none)
        GameSession::Drill drill;
        bool reviewable;   // the review may be run
        std::string moves; // the game's line as played, in the standard notation
        int black;         // the side written as black
        bool lastMoveShown;
    };

    struct Box {
        std::string text;
        std::string caption;
        unsigned type;
    };

    void OpenWindow();
    void ReopenWindow();
    Record Take() const;

    void Click(int x, int y, const Record& before);
    void CheckClick(int col, int row, const Record& before);
    void CheckInput(const Input& input, const Record& before);
    void CheckHistory(const Input& input, const Record& before);
    void CheckEngineAnswer(const Record& before);
    void CheckTaken(const headless::Posted* taken, const Record& before);
    void CheckReaderActions();
    // The new game set up by a paste or a file from `text`, or its refusal.
    void CheckSetUp(const std::string& text, const Record& before);
    void CheckTransfer(const Input& input, const Record& before);
    // What the review's boxes do, as the current input says (Review), or in turn (a try's verdict).
    void DriveDialog(CDialog& dialog);
    // The history of turns taken from the game, after what sets up a game or goes back in one.
    void TakeTurnsFromGame();
    // How many of the reader's actions wait in the window's queue now.
    long ReaderActionsWaiting();
    void WaitForEngine();
    void CheckEnd(const Input& input);
    void OnMessageBox(const headless::Event& box);

    void ScanRecording();
    void CheckRecord(const char* when);
    void CheckBoardsOnly(const char* when);
    void CheckScreen();
    void CheckReader(const char* when);

    bool SameGame(const Record& a) const;
    bool SameSettings(const Record& a) const;
    std::uint64_t Occupied() const;

    void Fail(const std::string& what);

    OnFailure m_onFailure;
    std::unique_ptr<CVorelaDlg> m_dlg;
    Figures m_figures;
    std::vector<std::string> m_failureLog;

    // The latest inputs, for the failure log.
    std::array<Input, 12> m_recent{};
    long m_applied = 0;

    // Squares that held a disc at the end of some input since the current game began.
    std::uint64_t m_occupied = 0;
    std::vector<Box> m_boxes; // of the current input
    // What the loop took from the queue at a TakePosted, if anything.
    std::optional<headless::Posted> m_taken;

    // The reader's actions on squares that wait in the window's queue, before the input; whether
    // the input's own one was taken in (Done) and whether the loop played one it took; how many
    // were heard as not played during the input.
    long m_actionsWaiting = 0;
    bool m_actionTakenIn = false;
    bool m_actionPlayed = false;
    long m_notPlayedHeard = 0;

    // The player's turns of the current game along the line played, as take-back and replay walk
    // it, and the one on the board (or whose move the engine answers). Empty until the engine has
    // made the first move of a game it opened at Mestre.
    struct TurnBoard {
        Board board;
    };
    std::vector<TurnBoard> m_turns;
    std::size_t m_turnAt = 0;

    // Reading the recording: how far, whether the window asked for a repaint with the background
    // erased (the turn flow's), the drawing pass under way and the discs of the latest finished
    // pass that drew discs.
    std::size_t m_scanned = 0;
    bool m_repaintRequested = false;
    bool m_inPass = false;
    bool m_passDrewSquares = false;
    int m_pass[8][8] = {};
    int m_shown[8][8] = {};
    bool m_shownValid = false;

    // Whether a screen reader listens to the current window, and the name of each cell (row by
    // row) as it last heard it.
    bool m_readerListening = false;
    std::vector<std::string> m_heard;
    long m_windowsOpened = 0;

    // The review's and the games' transfer: the input whose boxes are being answered, the dialogs
    // opened by it, the verdicts answered so far, the window's last copy, the file of the save and
    // open dialogs.
    Input m_current;
    std::vector<UINT> m_dialogs;
    long m_verdicts = 0;
    std::string m_lastCopy;
    std::string m_file;
    std::string m_fileAnswer; // what the next file dialog picks ("" gives it up)
    // The last move's mark as drawn by the pass under way and by the last disc pass: its square
    // (8 * column + row), or -1.
    int m_passMark = -1;
    int m_shownMark = -1;
};
