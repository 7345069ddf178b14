// The window soak: input applied through the window's message maps, and the checks after it.
#include "WindowSoak.h"

#include "GameFile.h"
#include "PlainRules.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

using headless::Event;
using headless::EventKind;
using headless::Recording;
using Thinking = CVorelaDlg::Thinking;

namespace {

// Mestre's search in the soak: two plies, exact and quick, so that a run can play thousands of its
// moves.
constexpr int kMestreDepth = 2;

// What the window tells the user, in UTF-8 as the window layer takes it.
const char kCaptionInfo[] = "INFORMAÇÃO";
const char kCaptionWarning[] = "ATENÇÃO";
const char kCaptionCredits[] = "Créditos";
const char kTextGameAlreadyOver[] = "O jogo acabou. Comece outro!";
const char kTextInvalidMove[] = "Jogada inválida, tente outra vez!";
const char kTextCpuPasses[] = "O computador não tem jogadas e passa a vez.";
const char kTextPlayerPasses[] = "Você não tem jogadas e passa a vez.";
const char kTextGameEnd[] = "Fim do Jogo!";
const char kFormatCpuScore[] = "Pontuação da CPU: %d";
const char kFormatPlayerScore[] = "Pontuação do Jogador: %d";
// The end of what a reader hears of an action on a square that was dropped.
const char kTextNotPlayed[] = " não foi jogada.";
// The last move's mark: a square of 8 pixels in the middle of its disc, white.
constexpr int kMarkSide = 8;
constexpr int kMarkInset = 11;
constexpr COLORREF kWhite = 0x00FFFFFF;

// The turn flow's boxes and their captions.
struct TurnBox {
    const char* text;
    const char* caption;
};
const TurnBox kTurnBoxes[] = {
    {kTextGameAlreadyOver, kCaptionInfo}, {kTextInvalidMove, kCaptionWarning},
    {kTextCpuPasses, kCaptionInfo},       {kTextPlayerPasses, kCaptionInfo},
    {kTextGameEnd, kCaptionInfo},
};

constexpr UINT kLevelCommands[] = {ID_FACIL, ID_MEDIO, ID_DIFICIL};
constexpr int kLevelDepths[] = {kDepthEasy, kDepthMedium, kDepthHard};
constexpr COLORREF kBlue = 0x00FF0000;
constexpr COLORREF kRed = 0x000000FF;

std::string Label(const char* format, int count) {
    char text[64];
    std::snprintf(text, sizeof text, format, count);
    return text;
}

void Count(const int (&board)[8][8], int& cpu, int& player) {
    cpu = player = 0;
    for (const auto& column : board)
        for (int cell : column) {
            cpu += cell == kCpu;
            player += cell == kPlayer;
        }
}

bool SameBoard(const int (&a)[8][8], const int (&b)[8][8]) {
    return std::memcmp(a, b, sizeof a) == 0;
}

std::string BoardText(const int (&board)[8][8]) {
    std::string text;
    for (int r = 0; r < 8; ++r) {
        text += "  ";
        for (int c = 0; c < 8; ++c) {
            const int cell = board[c][r];
            text += cell == kEmpty ? '.' : cell == kCpu ? 'B' : cell == kPlayer ? 'R' : '?';
        }
        text += '\n';
    }
    return text;
}

bool IsPass(const std::string& text) {
    return text == kTextCpuPasses || text == kTextPlayerPasses;
}

// The square that a click at (x, y) selects, by the truncating division of the turn flow; the
// coordinates travel in the message as 16-bit signed values.
int SquareOf(int coordinate) {
    return (static_cast<std::int16_t>(coordinate) - 10) / 30;
}

// A pixel offset into a square: inside it, and for the first column or row also on the margin
// before it, which belongs to it.
int OffsetInto(int square, int byte) {
    return square == 0 ? byte % 40 - 10 : byte % 30;
}

} // namespace

WindowSoak::WindowSoak(OnFailure onFailure) : m_onFailure(onFailure) {
    Recording().Clear();
    Recording().onMessageBox = [this](const Event& box) { OnMessageBox(box); };
    // The review's boxes, and the file the save and open dialogs pick: one of this soak's own.
    headless::SetModalDriver([this](CDialog& dialog) { DriveDialog(dialog); });
    m_file = (std::filesystem::temp_directory_path() /
              ("vorela-soak-" + std::to_string(::getpid()) + "-" +
               std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".txt"))
                 .string();
    std::filesystem::remove(m_file);
    headless::SetFileDialogAnswer([this](const headless::FileDialogSeen&) { return m_fileAnswer; });
    headless::EmptyClipboard();
    OpenWindow();
}

WindowSoak::~WindowSoak() {
    Recording().onMessageBox = nullptr;
    m_dlg.reset();
    Recording().Clear();
    headless::SetReadersListening(false);
    headless::SetModalDriver(nullptr);
    headless::SetFileDialogAnswer(nullptr);
    headless::EmptyClipboard();
    std::error_code ignored;
    std::filesystem::remove(m_file, ignored);
}

void WindowSoak::OpenWindow() {
    Recording().Clear();
    m_scanned = 0;
    m_inPass = false;
    m_shownValid = false;
    m_occupied = 0;
    m_readerListening = m_windowsOpened++ % 2 == 0;
    headless::SetReadersListening(m_readerListening);
    m_dlg = std::make_unique<CVorelaDlg>();
    m_actionsWaiting = 0;
    m_dlg->SetMestreLimits(kMestreDepth, 0);
    // The review as quick as Mestre: a whole game in milliseconds, the same every run.
    m_dlg->m_review.m_settings.exactEmpties = 8;
    m_dlg->m_review.m_settings.estimateDepth = 1;
    m_dlg->m_review.m_settings.threads = 1;
    m_shownMark = -1;
    if (!headless::Open(*m_dlg)) {
        std::fprintf(stderr, "window soak: the game window did not open\n");
        std::abort(); // nothing more can be checked
    }
    headless::ServePaint(*m_dlg);
    // The reader reads the new window's board once.
    m_heard.clear();
    for (const headless::AccessibleCell& cell : headless::ReadAccessibleTree(*m_dlg).cells)
        m_heard.push_back(cell.name);
    if (m_heard.size() != 64)
        Fail("the board is not a grid of 64 squares to a screen reader");
    if (!m_readerListening)
        m_heard.clear();
    ScanRecording();
    ++m_figures.gamesStarted;

    // Every run starts at level Easy with the positional strategy, the human to move.
    int cpu = 0;
    int player = 0;
    Count(m_dlg->m_game.m_board, cpu, player);
    if (cpu != 2 || player != 2 || m_dlg->m_game.m_nTurn != kPlayer || m_dlg->m_game.m_bGameOver ||
        m_dlg->m_game.m_nMaxDepth != kDepthEasy || !m_dlg->m_game.m_bPositional ||
        m_dlg->m_game.m_bMestre || m_dlg->m_game.m_thinking != Thinking::None)
        Fail("a new window does not start with the first game at level Easy, positional");
    m_turns.assign(1, TurnBoard{});
    std::memcpy(m_turns[0].board, m_dlg->m_game.m_board, sizeof(Board));
    m_turnAt = 0;
    CheckRecord("when the window opened");
    CheckScreen();
    m_occupied = Occupied();
    Recording().Clear();
    m_scanned = 0;
}

void WindowSoak::ReopenWindow() {
    m_dlg.reset();
    if (headless::LiveWindowCount() != 0)
        Fail("a window outlived its dialog");
    OpenWindow();
}

WindowSoak::Record WindowSoak::Take() const {
    Record r{};
    std::memcpy(r.board, m_dlg->m_game.m_board, sizeof r.board);
    r.turn = m_dlg->m_game.m_nTurn;
    r.over = m_dlg->m_game.m_bGameOver;
    r.positional = m_dlg->m_game.m_bPositional;
    r.mobility = m_dlg->m_game.m_bMobility;
    r.depth = m_dlg->m_game.m_nMaxDepth;
    r.mestre = m_dlg->m_game.m_bMestre;
    r.thinking = m_dlg->m_game.m_thinking;
    r.awaited = m_dlg->m_game.AwaitedTicket();
    r.drill = m_dlg->m_game.m_drill;
    r.reviewable = m_dlg->m_game.CanReview();
    const GameLine line = m_dlg->m_game.PlayedLine();
    r.moves = TranscriptOf(line.record);
    r.black = line.record.firstToMove;
    r.lastMoveShown = m_dlg->m_game.m_bShowLastMove;
    return r;
}

bool WindowSoak::SameGame(const Record& a) const {
    return SameBoard(a.board, m_dlg->m_game.m_board) && a.turn == m_dlg->m_game.m_nTurn &&
           a.over == m_dlg->m_game.m_bGameOver &&
           a.moves == TranscriptOf(m_dlg->m_game.PlayedLine().record);
}

bool WindowSoak::SameSettings(const Record& a) const {
    return a.positional == m_dlg->m_game.m_bPositional && a.mobility == m_dlg->m_game.m_bMobility &&
           a.depth == m_dlg->m_game.m_nMaxDepth && a.mestre == m_dlg->m_game.m_bMestre;
}

std::uint64_t WindowSoak::Occupied() const {
    std::uint64_t mask = 0;
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 8; ++r)
            if (m_dlg->m_game.m_board[c][r] != kEmpty)
                mask |= std::uint64_t{1} << (8 * c + r);
    return mask;
}

void WindowSoak::Run(ByteStream& bytes, long limit) {
    for (long i = 0; i < limit && !bytes.AtEnd(); ++i)
        Apply(DecodeInput(bytes));
}

// ---- One input ----

void WindowSoak::Apply(const Input& input) {
    m_recent[static_cast<std::size_t>(m_applied++) % m_recent.size()] = input;
    ++m_figures.inputs;
    m_boxes.clear();
    m_repaintRequested = false;
    m_actionTakenIn = false;
    m_actionPlayed = false;
    m_notPlayedHeard = 0;
    m_taken.reset();
    m_current = input;
    m_dialogs.clear();
    const Record before = Take();
    CVorelaDlg& dlg = *m_dlg;
    if (before.thinking != Thinking::None)
        ++m_figures.inputsThinking;
    // A game set up, or gone back to, may have none of the discs on the board now; so may the
    // reviewed game that a try's verdict brings back.
    const bool click = input.kind == InputKind::LegalClick ||
                       input.kind == InputKind::SquareClick ||
                       input.kind == InputKind::PointClick || input.kind == InputKind::EdgeClick ||
                       input.kind == InputKind::TakePosted;
    if (input.kind == InputKind::Review || input.kind == InputKind::Paste ||
        input.kind == InputKind::Open || (click && before.drill != GameSession::Drill::None))
        m_occupied = 0;

    Input done = input;
    switch (input.kind) {
    case InputKind::LegalClick:
        if (before.over) {
            // The game is over: the person starts the next one.
            done.kind = InputKind::NewGame;
            done.a = input.a % 2;
            headless::Command(dlg, done.a ? ID_COMPUTADOR : ID_JOGADOR);
        } else {
            const std::vector<int> legal = plain::LegalSquares(before.board, kPlayer);
            const int square = legal.empty() ? 8 * 3 + 3 : legal[input.a % legal.size()];
            const int c = square / 8;
            const int r = square % 8;
            Click(10 + 30 * c + OffsetInto(c, input.b), 10 + 30 * r + OffsetInto(r, input.c),
                  before);
        }
        break;
    case InputKind::SquareClick: {
        const int c = input.a / 8 % 8;
        const int r = input.a % 8;
        Click(10 + 30 * c + OffsetInto(c, input.b), 10 + 30 * r + OffsetInto(r, input.c), before);
        break;
    }
    case InputKind::PointClick:
        Click(input.a, input.b, before);
        break;
    case InputKind::EdgeClick:
        Click(EdgeCoordinate(input.a), EdgeCoordinate(input.b), before);
        break;
    case InputKind::Repaint:
        dlg.Invalidate(TRUE);
        break;
    case InputKind::Idle:
        headless::ServePaint(dlg);
        break;
    case InputKind::Level:
        headless::Command(dlg, kLevelCommands[input.a % 3]);
        break;
    case InputKind::Strategy:
        headless::Command(dlg, input.a % 2 ? ID_MOBILIDADE : ID_POSICIONAL);
        break;
    case InputKind::NewGame:
        headless::Command(dlg, input.a % 2 ? ID_COMPUTADOR : ID_JOGADOR);
        break;
    case InputKind::Credits:
        headless::Command(dlg, ID_CREDITOS);
        break;
    case InputKind::About:
        headless::SysCommand(dlg, IDM_ABOUTBOX);
        break;
    case InputKind::StrayCommand:
        headless::Dispatch(dlg, WM_COMMAND,
                           MAKEWPARAM(static_cast<UINT>(input.a), static_cast<UINT>(input.b)), 0);
        break;
    case InputKind::StraySysCommand:
        headless::SysCommand(dlg, static_cast<UINT>(input.a));
        break;
    case InputKind::Enter:
        headless::PressKey(dlg, VK_RETURN);
        break;
    case InputKind::Escape:
        headless::PressKey(dlg, VK_ESCAPE);
        break;
    case InputKind::CloseBox:
        headless::SysCommand(dlg, SC_CLOSE);
        break;
    case InputKind::Mestre:
        headless::Command(dlg, ID_MESTRE);
        break;
    case InputKind::Hint:
        if (input.a % 2)
            headless::PressKey(dlg, 'H');
        else
            headless::Command(dlg, ID_DICA);
        break;
    case InputKind::TakeBack:
        if (input.a % 2)
            headless::PressKey(dlg, 'Z', {VK_CONTROL});
        else
            headless::Command(dlg, ID_DESFAZER);
        break;
    case InputKind::Replay:
        if (input.a % 2)
            headless::PressKey(dlg, 'Y', {VK_CONTROL});
        else
            headless::Command(dlg, ID_REFAZER);
        break;
    case InputKind::TakePosted: {
        // The answer the session waits for was posted after the input that asked for it.
        const std::vector<headless::Posted> waiting = headless::Waiting(dlg);
        if (!waiting.empty()) {
            m_taken = waiting.front();
            headless::DeliverPosted(dlg, 1);
        }
        break;
    }
    case InputKind::ReaderInvoke: {
        const headless::ReaderAnswer answer =
            headless::InvokeAccessibleCell(dlg, input.a % 8, input.a / 8 % 8);
        const bool mayAct = before.thinking == Thinking::None;
        if (answer != (mayAct ? headless::ReaderAnswer::Done : headless::ReaderAnswer::NotEnabled))
            Fail("a reader's action on a square was not answered done while the squares may be "
                 "played, and not enabled while the engine thinks");
        m_actionTakenIn = answer == headless::ReaderAnswer::Done;
        if (m_actionTakenIn)
            ++m_figures.readerActions;
        break;
    }
    case InputKind::Review:
        if (input.a % 2)
            headless::PressKey(dlg, 'A', {VK_CONTROL});
        else
            headless::Command(dlg, ID_ANALISE);
        break;
    case InputKind::Copy:
        if (input.a % 2)
            headless::PressKey(dlg, 'C', {VK_CONTROL});
        else
            headless::Command(dlg, ID_COPIAR);
        break;
    case InputKind::Paste:
        if (input.b == 0)
            headless::SetClipboard(m_lastCopy);
        else if (input.b == 1)
            headless::SetClipboard(PastedText(input.c));
        else if (input.b == 2)
            headless::EmptyClipboard();
        else
            headless::SetClipboardNonText();
        if (input.a % 2)
            headless::PressKey(dlg, 'V', {VK_CONTROL});
        else
            headless::Command(dlg, ID_COLAR);
        break;
    case InputKind::Save:
        m_fileAnswer = input.b ? m_file : std::string();
        if (input.a % 2)
            headless::PressKey(dlg, 'S', {VK_CONTROL});
        else
            headless::Command(dlg, ID_SALVAR);
        break;
    case InputKind::Open:
        m_fileAnswer = input.b == 0 ? std::string() : input.b == 1 ? m_file : m_file + ".nada";
        if (input.a % 2)
            headless::PressKey(dlg, 'O', {VK_CONTROL});
        else
            headless::Command(dlg, ID_ABRIR);
        break;
    case InputKind::LastMove:
        headless::Command(dlg, ID_ULTIMA_JOGADA);
        break;
    }
    ScanRecording();
    // The discs of a dropped game, or of the turns taken back, may go.
    if (done.kind == InputKind::NewGame || done.kind == InputKind::TakeBack)
        m_occupied = 0;

    if (headless::HasEnded(dlg)) {
        CheckEnd(done);
        return;
    }
    WaitForEngine();
    CheckInput(done, before);
    CheckReaderActions();

    if (input.idleAfter)
        headless::ServePaint(dlg);
    ScanRecording();
    CheckRecord("after the input");
    CheckScreen();
    CheckReader("after the input");
    if (headless::OpenSurfaceCount() != 0 || headless::LiveBrushCount() != 0)
        Fail("a drawing surface or a brush outlived the input");

    m_occupied = Occupied();
    Recording().Clear();
    m_scanned = 0;
}

void WindowSoak::Click(int x, int y, const Record& before) {
    ++m_figures.clicks;
    headless::Click(*m_dlg, x, y);
    ScanRecording();
    CheckClick(SquareOf(x), SquareOf(y), before);
}

// Until the engine's answer that the session waits for has been posted (it waits in the window's
// queue), so that the stream says where the loop takes it, behind what was posted before, the
// same on every run however fast the thread. A session that says it thinks where no request can
// stand behind it (about the computer's move on the player's turn, or a hint on the computer's)
// is the record's fault, which CheckRecord names: nothing is waited for then.
void WindowSoak::WaitForEngine() {
    const GameSession& game = m_dlg->m_game;
    const std::uint64_t ticket = game.AwaitedTicket();
    if (ticket == 0 || game.m_nTurn != (game.m_thinking == Thinking::Hint ? kPlayer : kCpu))
        return;
    const bool posted = headless::IsPosted(*m_dlg, 60.0, [ticket](const headless::Posted& m) {
        return m.message == CVorelaDlg::kMessageEngineAnswer && m.wParam == ticket;
    });
    if (!posted)
        Fail("the engine did not answer within a minute");
}

long WindowSoak::ReaderActionsWaiting() {
    long waiting = 0;
    for (const headless::Posted& m : headless::Waiting(*m_dlg))
        waiting += m.message == headless::kReaderInvokeMessage;
    return waiting;
}

// What the loop's taking of one posted message must have done: the engine's answer, the one the
// session waits for, what CheckEngineAnswer says; a reader's action, what a click on its square
// does, with the cursor shown there, or nothing while the engine thinks (it is heard as not
// played: CheckReaderActions); a late answer, or nothing taken, nothing.
void WindowSoak::CheckTaken(const headless::Posted* taken, const Record& before) {
    const std::size_t n = m_boxes.size();
    if (taken && taken->message == headless::kReaderInvokeMessage) {
        const int row = static_cast<int>(taken->wParam);
        const int col = static_cast<int>(taken->lParam);
        if (before.thinking != Thinking::None) {
            if (n != 0 || !SameGame(before) || m_dlg->m_game.m_thinking != before.thinking)
                Fail("a reader's action taken while the engine thinks changed the game or showed "
                     "a box");
            return;
        }
        m_actionPlayed = true;
        ++m_figures.readerMoves;
        CheckClick(col, row, before);
        const GameSession& game = m_dlg->m_game;
        if (!game.m_bCursorShown || game.m_nCursorCol != col || game.m_nCursorRow != row)
            Fail("a reader's action did not leave the cursor shown on its square");
        return;
    }
    if (taken && taken->message == CVorelaDlg::kMessageEngineAnswer && before.awaited != 0 &&
        taken->wParam == before.awaited) {
        CheckEngineAnswer(before);
        return;
    }
    if (!SameGame(before) || n != 0 || m_dlg->m_game.m_thinking != before.thinking)
        Fail("the loop took a late answer of the engine, or nothing, and the game changed");
}

// Every reader's action the window took in is played or heard: those that left the queue during
// the input, but the one the loop played, were dropped, and a listening reader heard each of them
// as not played (and nothing else as such).
void WindowSoak::CheckReaderActions() {
    const long waiting = ReaderActionsWaiting();
    const long taken = m_actionsWaiting + (m_actionTakenIn ? 1 : 0) - waiting;
    const long dropped = taken - (m_actionPlayed ? 1 : 0);
    m_figures.readerDropped += dropped;
    if (m_readerListening && m_notPlayedHeard != dropped)
        Fail("the reader's actions dropped when taken (" + std::to_string(dropped) +
             ") are not what it heard as not played (" + std::to_string(m_notPlayedHeard) + ")");
    m_actionsWaiting = waiting;
}

// What a click must have done, judged from the record before it and the move rule.
void WindowSoak::CheckClick(int col, int row, const Record& before) {
    const std::size_t n = m_boxes.size();
    if (before.thinking != Thinking::None) {
        if (n != 0)
            Fail("a click while the engine thinks showed a box");
        if (!SameGame(before) || m_dlg->m_game.m_thinking != before.thinking)
            Fail("a click while the engine thinks changed the game");
        return;
    }
    if (before.drill != GameSession::Drill::None) {
        // A second try: its verdict's boxes answered, play went on or the reviewed game came
        // back; the record's checks that follow every input hold it.
        TakeTurnsFromGame();
        return;
    }
    if (before.over) {
        if (n != 1 || m_boxes[0].text != kTextGameAlreadyOver)
            Fail("a click after the end of the game is not answered by exactly one "
                 "\"O jogo acabou\" box");
        if (!SameGame(before))
            Fail("a click after the end of the game changed the game");
        if (m_repaintRequested)
            Fail("a click after the end of the game asked for a repaint");
        return;
    }

    if (col < 0 || col > 7 || row < 0 || row > 7) {
        // Off the board the click may be ignored or called invalid, but it changes nothing.
        if (n > 1 || (n == 1 && m_boxes[0].text != kTextInvalidMove))
            Fail("a click off the board showed an unexpected box");
        if (!SameGame(before))
            Fail("a click off the board changed the game");
        return;
    }

    if (!plain::IsLegal(before.board, col, row, kPlayer)) {
        if (n != 1 || m_boxes[0].text != kTextInvalidMove)
            Fail("an illegal square is not answered by exactly one \"Jogada inválida\" box");
        if (!SameGame(before))
            Fail("a click on an illegal square changed the game");
        return;
    }

    // The move stands: the computer's pass may come first, then the human's passes, and the end
    // of the game only right after a pass.
    ++m_figures.movesStood;
    std::size_t i = 0;
    if (i < n && m_boxes[i].text == kTextCpuPasses)
        ++i;
    while (i < n && m_boxes[i].text == kTextPlayerPasses)
        ++i;
    const bool ended = i < n && m_boxes[i].text == kTextGameEnd;
    if (ended)
        ++i;
    if (i != n || (ended && n < 2))
        Fail("the boxes after a move that stood are out of order");
    if (ended != m_dlg->m_game.m_bGameOver)
        Fail("the game-over flag does not follow \"Fim do Jogo!\"");
    if (m_dlg->m_game.m_board[col][row] == kEmpty)
        Fail("the square of a move that stood is empty");
    if (m_dlg->m_game.m_thinking == Thinking::Hint ||
        (m_dlg->m_game.m_thinking == Thinking::Move) != (n == 0 && before.mestre))
        Fail("a move that stood at Mestre did not leave the engine thinking, or one elsewhere did");

    // A new move: what was taken back can no longer be replayed; the turn is the player's next
    // one, or, while the engine thinks, becomes it with the answer.
    m_turns.resize(m_turnAt + 1);
    if (m_dlg->m_game.m_thinking == Thinking::None) {
        m_turns.push_back(TurnBoard{});
        std::memcpy(m_turns.back().board, m_dlg->m_game.m_board, sizeof(Board));
        m_turnAt = m_turns.size() - 1;
    }
}

// What the other inputs must have done.
void WindowSoak::CheckInput(const Input& input, const Record& before) {
    const std::size_t n = m_boxes.size();
    switch (input.kind) {
    case InputKind::LegalClick:
    case InputKind::SquareClick:
    case InputKind::PointClick:
    case InputKind::EdgeClick:
        return; // CheckClick
    case InputKind::NewGame: {
        int cpu = 0;
        int player = 0;
        Count(m_dlg->m_game.m_board, cpu, player);
        const bool computerFirst = input.a % 2 == 1;
        // At Mestre the engine thinks about the computer's first move; a search under way for the
        // game dropped is abandoned.
        const bool engineOpens = computerFirst && m_dlg->m_game.m_bMestre;
        if (engineOpens) {
            if (m_dlg->m_game.m_bGameOver || m_dlg->m_game.m_nTurn != kCpu || cpu != 2 ||
                player != 2 || m_dlg->m_game.m_thinking != Thinking::Move)
                Fail("\"&Computador\" at Mestre did not start a game in the initial position "
                     "with the engine thinking");
        } else if (m_dlg->m_game.m_bGameOver || m_dlg->m_game.m_nTurn != kPlayer ||
                   cpu != (computerFirst ? 4 : 2) || player != (computerFirst ? 1 : 2) ||
                   m_dlg->m_game.m_thinking != Thinking::None)
            Fail(computerFirst ? "\"&Computador\" did not start a game with the computer's "
                                 "first move made and the human to move"
                               : "\"&Jogador\" did not start a game in the initial position");
        m_turns.clear();
        m_turnAt = 0;
        if (!engineOpens) {
            m_turns.push_back(TurnBoard{});
            std::memcpy(m_turns.back().board, m_dlg->m_game.m_board, sizeof(Board));
        }
        if (!SameSettings(before))
            Fail("a new game changed the level or the strategy");
        if (n != 0)
            Fail("a new game showed a box");
        ++m_figures.gamesStarted;
        return;
    }
    case InputKind::Level:
    case InputKind::Strategy:
    case InputKind::Mestre: {
        Record expected = before;
        if (input.kind == InputKind::Level) {
            expected.depth = kLevelDepths[input.a % 3];
            expected.mestre = false;
        } else if (input.kind == InputKind::Mestre) {
            expected.mestre = true;
        } else {
            expected.positional = input.a % 2 == 0;
            expected.mobility = !expected.positional;
        }
        if (!SameSettings(expected))
            Fail("a level or strategy command did not set what it names");
        if (input.kind == InputKind::Level && before.mestre && before.thinking == Thinking::Move) {
            // The computer's move the engine was thinking about is played at once, at the new
            // level, with what follows it.
            if (m_dlg->m_game.m_thinking != Thinking::None)
                Fail("a level command left the engine thinking about the computer's move");
            CheckEngineAnswer(before);
            return;
        }
        if (!SameGame(before) || m_dlg->m_game.m_thinking != before.thinking || n != 0)
            Fail("a level or strategy command touched the game or showed a box");
        return;
    }
    case InputKind::Hint: {
        const bool canHint = before.thinking == Thinking::None && !before.over &&
                             before.turn == kPlayer && plain::HasMove(before.board, kPlayer);
        if (m_dlg->m_game.m_thinking != (canHint ? Thinking::Hint : before.thinking))
            Fail(canHint ? "the hint did not set the engine thinking"
                         : "the hint did something where it has nothing to do");
        if (n != 0)
            Fail("the hint showed a box");
        break;
    }
    case InputKind::TakeBack:
    case InputKind::Replay:
        CheckHistory(input, before);
        return;
    case InputKind::TakePosted:
        CheckTaken(m_taken ? &*m_taken : nullptr, before);
        return;
    case InputKind::ReaderInvoke:
        // Posted: nothing is played before the loop takes it.
        if (n != 0)
            Fail("a reader's action showed a box before the loop took it");
        break;
    case InputKind::Review: {
        if (!before.reviewable) {
            if (!m_dialogs.empty())
                Fail("a review that may not run opened a box");
            break;
        }
        if (m_dialogs.empty() || m_dialogs[0] != IDD_ANALISANDO)
            Fail("the review did not show its progress");
        const bool listed = m_dialogs.size() > 1 && m_dialogs[1] == IDD_ANALISE;
        if (input.b == 0 ? m_dialogs.size() != 1 : !listed)
            Fail("the review's list did not follow its end, or followed its cancel");
        if (n != 0)
            Fail("the review showed a message box");
        if (listed)
            ++m_figures.reviews;
        if (m_dlg->m_game.m_drill == GameSession::Drill::Trying && listed && input.c != 0) {
            // Back to a mistake: the player's turn before it, a move of the line taken back.
            if (m_dlg->m_game.m_nTurn != kPlayer ||
                m_dlg->m_game.m_nMovesPlayed >= m_dlg->m_game.m_line.record.moves.size())
                Fail("a try did not go back to the player's turn before a move of the game");
            TakeTurnsFromGame();
            return;
        }
        break;
    }
    case InputKind::Copy:
    case InputKind::Paste:
    case InputKind::Save:
    case InputKind::Open:
        CheckTransfer(input, before);
        return;
    case InputKind::LastMove:
        if (m_dlg->m_game.m_bShowLastMove == before.lastMoveShown)
            Fail("the last move's item did not turn its mark on or off");
        if (n != 0)
            Fail("the last move's item showed a box");
        break;
    case InputKind::Credits:
        if (n != 1 || m_boxes[0].caption != kCaptionCredits ||
            m_boxes[0].text.rfind("Grupo: \n", 0) != 0)
            Fail("\"Créditos\" did not show exactly the credits box");
        break;
    case InputKind::About:
        if (n != 1)
            Fail("the about item did not show exactly one box");
        break;
    case InputKind::StraySysCommand:
        if (n != ((input.a & 0xFFF0) == IDM_ABOUTBOX ? 1u : 0u))
            Fail("a system command showed an unexpected box");
        break;
    case InputKind::Enter:
    case InputKind::Escape:
    case InputKind::CloseBox:
        Fail("the dialog did not end");
        break;
    default:
        if (n != 0)
            Fail("an input without a box of its own showed one");
        break;
    }
    if (!SameGame(before) || !SameSettings(before))
        Fail("an input that is no move, new game or setting changed the game record");
}

// A copy reads back as the game, a save's file too; a paste or an opened file sets up the game it
// holds, or says what is wrong; a dialog given up, or a clipboard without text, does nothing.
void WindowSoak::CheckTransfer(const Input& input, const Record& before) {
    const std::size_t n = m_boxes.size();
    const auto sameGameOnly = [&](const char* what) {
        if (n != 0 || !SameGame(before) || !SameSettings(before))
            Fail(what);
    };
    const auto readsBack = [&](const std::string& text, const char* what) {
        const GameFileRead read = ReadGameFile(text, before.black);
        // A game before its first move goes out as its board alone, read back as a game from it.
        const GameLine line = m_dlg->m_game.PlayedLine();
        const bool same = read.game.ok() &&
                          (read.game.fromBoard == line.fromBoard || before.moves.empty()) &&
                          SameBoard(read.game.start, line.start) &&
                          SameBoard(read.game.board, m_dlg->m_game.m_board) &&
                          TranscriptOf(read.game.game) == before.moves;
        if (!same)
            Fail(what);
    };
    switch (input.kind) {
    case InputKind::Copy:
        sameGameOnly("a copy changed the game or showed a box");
        m_lastCopy = headless::ClipboardText();
        readsBack(m_lastCopy, "a copy does not read back as the game");
        return;
    case InputKind::Paste:
        if (input.b >= 2) {
            sameGameOnly("a paste without text on the clipboard did something");
            return;
        }
        CheckSetUp(input.b == 0 ? m_lastCopy : PastedText(input.c), before);
        return;
    case InputKind::Save: {
        sameGameOnly("a save changed the game or showed a box");
        if (input.b == 0)
            return;
        std::ifstream in(m_file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        readsBack(text.str(), "a saved file does not read back as the game");
        return;
    }
    case InputKind::Open: {
        if (input.b == 0) {
            sameGameOnly("an open given up did something");
            return;
        }
        std::ifstream in(m_fileAnswer, std::ios::binary);
        if (!in) {
            if (n != 1 || m_boxes[0].caption != kCaptionWarning || !SameGame(before))
                Fail("a file that is not there was not answered by one box, the game left");
            ++m_figures.refused;
            return;
        }
        std::stringstream text;
        text << in.rdbuf();
        CheckSetUp(text.str(), before);
        return;
    }
    default:
        return;
    }
}

void WindowSoak::CheckSetUp(const std::string& text, const Record& before) {
    const std::size_t n = m_boxes.size();
    const GameFileRead read = ReadGameFile(text, before.black);
    if (!read.game.ok()) {
        if (n != 1 || m_boxes[0].caption != kCaptionWarning)
            Fail("a text that is no game was not answered by exactly one box");
        if (!SameGame(before) || !SameSettings(before))
            Fail("a text that is no game changed the game");
        ++m_figures.refused;
        return;
    }
    // Set up at its end; the computer's answer and its passes may follow.
    const GameLine line = m_dlg->m_game.PlayedLine();
    const std::string moves = TranscriptOf(read.game.game);
    if (line.fromBoard != read.game.fromBoard || !SameBoard(line.start, read.game.start) ||
        TranscriptOf(line.record).compare(0, moves.size(), moves) != 0 ||
        line.record.firstToMove != read.game.game.firstToMove)
        Fail("a game set up from a text is not the text's");
    for (const Box& box : m_boxes)
        if (box.text != kTextCpuPasses && box.text != kTextPlayerPasses && box.text != kTextGameEnd)
            Fail("a game set up from a text showed a box that is not the turn flow's");
    if (!SameSettings(before))
        Fail("a game set up from a text changed the level or the strategy");
    ++m_figures.setUps;
    TakeTurnsFromGame();
}

void WindowSoak::TakeTurnsFromGame() {
    const GameSession& game = m_dlg->m_game;
    m_turns.clear();
    for (const GameSession::TurnSnapshot& turn : game.m_turns) {
        m_turns.push_back(TurnBoard{});
        std::memcpy(m_turns.back().board, turn.board, sizeof(Board));
    }
    m_turnAt = game.m_nTurnIndex;
}

// The review's boxes as the input under way says: the progress awaited or cancelled, the list
// closed or a row of it tried; a try's verdict plays on and goes back to the list in turn.
void WindowSoak::DriveDialog(CDialog& dialog) {
    m_dialogs.push_back(dialog.m_nIDTemplate);
    const bool review = m_current.kind == InputKind::Review;
    switch (dialog.m_nIDTemplate) {
    case IDD_ANALISANDO:
        if (review && m_current.b == 0) {
            headless::ClickButton(dialog, IDCANCEL);
            return;
        }
        for (int reports = 0; reports < 200 && !headless::HasEnded(dialog); ++reports)
            if (headless::WaitForPosted(dialog, 60) == 0)
                break;
        if (!headless::HasEnded(dialog))
            Fail("the review did not end within a minute");
        return;
    case IDD_ANALISE: {
        const std::vector<std::string> items = headless::ListItems(dialog, IDC_ERROS);
        CWnd* list = headless::AccessibleControl(dialog, IDC_ERROS);
        const headless::AccessibleTree tree =
            list ? headless::ReadAccessibleTree(*list) : headless::AccessibleTree{};
        bool readAsShown = tree.present && tree.cells.size() == items.size();
        for (std::size_t i = 0; readAsShown && i < items.size(); ++i)
            readAsShown = tree.cells[i].name == items[i];
        if (!readAsShown)
            Fail("the review's list is not read as it shows");
        if (!review || m_current.c == 0 || items.empty()) {
            headless::PressKey(dialog, VK_ESCAPE);
            return;
        }
        headless::SelectListItem(dialog, IDC_ERROS,
                                 (m_current.c - 1) % static_cast<int>(items.size()));
        headless::PressKey(dialog, VK_RETURN);
        return;
    }
    case IDD_TENTATIVA:
        ++m_figures.tries;
        headless::PressKey(dialog, m_verdicts++ % 2 == 0 ? VK_RETURN : VK_ESCAPE);
        return;
    default:
        Fail("an unknown dialog opened");
        headless::PressKey(dialog, VK_ESCAPE);
        return;
    }
}

// A take-back shows the board of the player's turn before the one on the board (or, while the
// engine thinks about its answer, of the turn whose move it answers); a replay the turn after.
// With nothing to take back or replay, nothing changes.
void WindowSoak::CheckHistory(const Input& input, const Record& before) {
    const bool takeBack = input.kind == InputKind::TakeBack;
    const bool answering = before.thinking == Thinking::Move;
    const bool can = takeBack ? (answering ? !m_turns.empty()
                                           : before.thinking == Thinking::None && m_turnAt > 0)
                              : before.thinking == Thinking::None && m_turnAt + 1 < m_turns.size();
    if (!m_boxes.empty())
        Fail("a take-back or replay showed a box");
    if (!SameSettings(before))
        Fail("a take-back or replay changed the settings");
    if (!can) {
        if (!SameGame(before) || m_dlg->m_game.m_thinking != before.thinking)
            Fail(takeBack ? "a take-back with nothing to take back changed the game"
                          : "a replay with nothing to replay changed the game");
        return;
    }
    if (takeBack && !answering)
        --m_turnAt;
    else if (!takeBack)
        ++m_turnAt;
    ++(takeBack ? m_figures.takenBack : m_figures.replayed);
    if (!SameBoard(m_turns[m_turnAt].board, m_dlg->m_game.m_board))
        Fail(takeBack ? "a take-back does not show the board of the player's turn before"
                      : "a replay does not show the board of the turn taken back");
    if (m_dlg->m_game.m_thinking != Thinking::None)
        Fail("the engine thinks after a take-back or replay");
    if (takeBack && (m_dlg->m_game.m_bGameOver || m_dlg->m_game.m_nTurn != kPlayer))
        Fail("a take-back does not leave the human to move in a running game");
}

// The engine's answer delivered: a hint puts the cursor on a legal square of the human and
// changes nothing else; the computer's move is a legal one, with the boxes of the human's passes
// and the end after it; where nothing was thought about, nothing happens.
void WindowSoak::CheckEngineAnswer(const Record& before) {
    const std::size_t n = m_boxes.size();
    if (before.thinking == Thinking::None) {
        if (!SameGame(before) || n != 0 || m_dlg->m_game.m_thinking != Thinking::None)
            Fail("a delivery of the loop changed the game while the engine did not think");
        return;
    }
    if (m_dlg->m_game.m_thinking == before.thinking && before.thinking == Thinking::Hint)
        Fail("the engine's answer did not reach the window");
    ++(before.thinking == Thinking::Hint ? m_figures.hints : m_figures.engineMoves);
    if (before.thinking == Thinking::Hint) {
        const CVorelaDlg& dlg = *m_dlg;
        if (!SameGame(before) || n != 0)
            Fail("the hint changed the game or showed a box");
        if (!dlg.m_game.m_bCursorShown ||
            !plain::IsLegal(dlg.m_game.m_board, dlg.m_game.m_nCursorCol, dlg.m_game.m_nCursorRow,
                            kPlayer))
            Fail("the hint's cursor is not on a legal square of the human");
        return;
    }

    // The computer's move: exactly one legal move of the computer when no box came, as it is
    // then the only thing that changed.
    if (n == 0) {
        bool legal = false;
        for (int square : plain::LegalSquares(before.board, kCpu)) {
            Board after;
            std::memcpy(after, before.board, sizeof after);
            plain::Play(after, square / 8, square % 8, kCpu);
            legal = legal || SameBoard(after, m_dlg->m_game.m_board);
        }
        if (!legal)
            Fail("the engine's move is no legal move of the computer");
    }
    std::size_t i = 0;
    while (i < n && m_boxes[i].text == kTextPlayerPasses)
        ++i;
    const bool ended = i < n && m_boxes[i].text == kTextGameEnd;
    if (ended)
        ++i;
    if (i != n || (ended && n < 2))
        Fail("the boxes after the engine's move are out of order");
    if (ended != m_dlg->m_game.m_bGameOver)
        Fail("the game-over flag does not follow \"Fim do Jogo!\"");
    if (m_dlg->m_game.m_thinking == Thinking::None) {
        if (m_turns.empty())
            m_turnAt = 0;
        else
            m_turns.resize(m_turnAt + 1);
        m_turns.push_back(TurnBoard{});
        std::memcpy(m_turns.back().board, m_dlg->m_game.m_board, sizeof(Board));
        m_turnAt = m_turns.size() - 1;
    }
}

// The dialog has ended: only its keys, the close box and their commands may do that. The next
// run of the program opens a new window.
void WindowSoak::CheckEnd(const Input& input) {
    const int code = headless::EndCode(*m_dlg);
    bool expected = false;
    int expectedCode = IDCANCEL;
    switch (input.kind) {
    case InputKind::Enter:
        expected = true;
        expectedCode = IDOK;
        break;
    case InputKind::Escape:
    case InputKind::CloseBox:
        expected = true;
        break;
    case InputKind::StrayCommand:
        expected = (input.a == IDOK || input.a == IDCANCEL) && input.b <= 1;
        expectedCode = input.a;
        break;
    case InputKind::StraySysCommand:
        expected = (input.a & 0xFFF0) == SC_CLOSE;
        break;
    default:
        break;
    }
    if (!expected)
        Fail("the dialog ended on an input that should not end it");
    else if (code != expectedCode)
        Fail("the dialog ended with the wrong code");
    if (code == IDOK &&
        (m_dlg->m_strCpuScore.str() != headless::ControlText(*m_dlg, IDC_CPU_SCORE) ||
         m_dlg->m_strPlayerScore.str() != headless::ControlText(*m_dlg, IDC_PLAYER_SCORE)))
        Fail("Enter did not take the label texts back into the strings");
    if (!m_boxes.empty())
        Fail("the end of the dialog showed a box");
    CheckRecord("when the dialog ended");
    ++m_figures.dialogEnds;
    ReopenWindow();
}

// ---- While a box is open ----

void WindowSoak::OnMessageBox(const Event& box) {
    ++m_figures.boxes;
    m_boxes.push_back({box.text, box.caption, box.flags});
    ScanRecording();

    if (box.flags != MB_OK)
        Fail("a box is not a plain OK box");
    for (const TurnBox& known : kTurnBoxes)
        if (box.text == known.text && box.caption != known.caption)
            Fail("a box has the wrong caption: " + box.text);

    // Inside a turn the side to move may be either; the boards and the discs placed must hold.
    CheckBoardsOnly("while a box was open");
    if ((m_occupied & ~Occupied()) != 0)
        Fail("a disc of the game was taken off the board");

    const Board& board = m_dlg->m_game.m_board;
    if (box.text == kTextCpuPasses && plain::HasMove(board, kCpu))
        Fail("the computer was said to pass while it had a move");
    if (box.text == kTextPlayerPasses && plain::HasMove(board, kPlayer))
        Fail("the human was said to pass while they had a move");
    if (box.text == kTextGameEnd) {
        if (plain::HasMove(board, kCpu) || plain::HasMove(board, kPlayer))
            Fail("\"Fim do Jogo!\" while a side could still move");
        if (m_boxes.size() < 2 || !IsPass(m_boxes[m_boxes.size() - 2].text))
            Fail("\"Fim do Jogo!\" does not follow a pass");
        ++m_figures.gamesFinished;
    }
    // A pass or the end is shown over the position it is about.
    if ((IsPass(box.text) || box.text == kTextGameEnd) &&
        (!m_shownValid || !SameBoard(m_shown, board)))
        Fail("the window does not show the position while \"" + box.text + "\" is open");
}

// ---- Checks ----

// Follows the recording from where it was last read: repaint requests of the window, and each
// drawing pass. A pass that draws no squares draws the discs; each disc must lie on a square and
// have a side's colour, and the labels set during or after it must count its discs.
void WindowSoak::ScanRecording() {
    const std::vector<Event>& events = Recording().events;
    for (; m_scanned < events.size(); ++m_scanned) {
        const Event& e = events[m_scanned];
        switch (e.kind) {
        case EventKind::AccessibleAnnounce:
        case EventKind::AccessibleLiveRegion:
            if (e.text.size() > std::strlen(kTextNotPlayed) &&
                e.text.compare(e.text.size() - std::strlen(kTextNotPlayed), std::string::npos,
                               kTextNotPlayed) == 0)
                ++m_notPlayedHeard;
            if (!m_readerListening)
                Fail("a screen reader was told something while none listens");
            break;
        case EventKind::AccessibleFocus:
            if (!m_readerListening)
                Fail("a screen reader was told something while none listens");
            break;
        case EventKind::AccessibleNameChange:
            if (!m_readerListening)
                Fail("a screen reader was told something while none listens");
            else if (e.id >= m_heard.size() || m_heard[e.id] != e.caption)
                Fail("a square's name changed from a name the reader had not heard");
            else
                m_heard[e.id] = e.text;
            break;
        case EventKind::Invalidate:
            // The turn flow's, which erases; the cursor's own (shown, hidden) erases nothing.
            if (e.window == 0 && e.flags == 1)
                m_repaintRequested = true;
            break;
        case EventKind::GetDC:
            m_inPass = true;
            m_passDrewSquares = false;
            m_passMark = -1;
            std::memset(m_pass, 0, sizeof m_pass);
            break;
        case EventKind::Rectangle: {
            if (e.rect.Width() != kMarkSide || e.rect.Height() != kMarkSide) {
                m_passDrewSquares = true;
                break;
            }
            // The last move's mark, on a disc drawn in this pass.
            const int c = (e.rect.left - 10 - kMarkInset) / 30;
            const int r = (e.rect.top - 10 - kMarkInset) / 30;
            if (!m_inPass || c < 0 || c > 7 || r < 0 || r > 7 ||
                e.rect.left != 10 + 30 * c + kMarkInset || e.rect.top != 10 + 30 * r + kMarkInset ||
                e.color != kWhite || m_pass[c][r] == kEmpty || m_passMark >= 0)
                Fail("the last move's mark is not one white square on a disc");
            m_passMark = 8 * c + r;
            break;
        }
        case EventKind::Ellipse: {
            const int c = (e.rect.left - 15) / 30;
            const int r = (e.rect.top - 15) / 30;
            const bool onSquare = c >= 0 && c < 8 && r >= 0 && r < 8 &&
                                  e.rect.left == 15 + 30 * c && e.rect.top == 15 + 30 * r &&
                                  e.rect.right == 35 + 30 * c && e.rect.bottom == 35 + 30 * r;
            if (!m_inPass || !onSquare || (e.color != kBlue && e.color != kRed)) {
                Fail("a disc was drawn off its square, outside a pass or in a third colour");
                break;
            }
            if (m_pass[c][r] != kEmpty)
                Fail("a square got two discs in one pass");
            m_pass[c][r] = e.color == kBlue ? kCpu : kPlayer;
            break;
        }
        case EventKind::ReleaseDC:
            if (m_inPass && !m_passDrewSquares) {
                std::memcpy(m_shown, m_pass, sizeof m_shown);
                m_shownMark = m_passMark;
                m_shownValid = true;
                ++m_figures.paints;
            }
            m_inPass = false;
            break;
        case EventKind::SetText: {
            const bool cpuLabel = e.window == IDC_CPU_SCORE;
            if (!cpuLabel && e.window != IDC_PLAYER_SCORE)
                break;
            std::string expected;
            const bool inDiscPass = m_inPass && !m_passDrewSquares;
            if (inDiscPass || m_shownValid) {
                int cpu = 0;
                int player = 0;
                Count(inDiscPass ? m_pass : m_shown, cpu, player);
                expected =
                    cpuLabel ? Label(kFormatCpuScore, cpu) : Label(kFormatPlayerScore, player);
            }
            if (e.text != expected)
                Fail("a label shows \"" + e.text + "\" where the discs drawn make \"" + expected +
                     "\"");
            break;
        }
        default:
            break;
        }
    }
}

void WindowSoak::CheckBoardsOnly(const char* when) {
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 8; ++r) {
            const int cells[] = {m_dlg->m_game.m_board[c][r], m_dlg->m_game.m_work[c][r]};
            for (int cell : cells)
                if (cell != kEmpty && cell != kCpu && cell != kPlayer) {
                    Fail(std::string("a cell holds ") + std::to_string(cell) + " " + when);
                    return;
                }
        }
    if (m_dlg->m_game.m_nTurn != kCpu && m_dlg->m_game.m_nTurn != kPlayer)
        Fail(std::string("the side to move is ") + std::to_string(m_dlg->m_game.m_nTurn) + " " +
             when);
}

// The game record between inputs, and the check marks.
void WindowSoak::CheckRecord(const char* when) {
    CVorelaDlg& dlg = *m_dlg;
    CheckBoardsOnly(when);
    if (dlg.m_game.m_bPositional == dlg.m_game.m_bMobility)
        Fail(std::string("not exactly one strategy is set ") + when);
    if (dlg.m_game.m_nMaxDepth != kDepthEasy && dlg.m_game.m_nMaxDepth != kDepthMedium &&
        dlg.m_game.m_nMaxDepth != kDepthHard)
        Fail(std::string("the level is ") + std::to_string(dlg.m_game.m_nMaxDepth) + " " + when);
    if ((m_occupied & ~Occupied()) != 0)
        Fail(std::string("a disc of the game was taken off the board ") + when);
    // A dialog that ended abandoned the engine, maybe with the computer to move.
    const bool ended = headless::HasEnded(dlg);
    if (ended) {
    } else if (!dlg.m_game.m_bGameOver && dlg.m_game.m_thinking == Thinking::Move) {
        if (dlg.m_game.m_nTurn != kCpu || !plain::HasMove(dlg.m_game.m_board, kCpu))
            Fail(std::string("the engine thinks about a move the computer does not have ") + when);
    } else if (!dlg.m_game.m_bGameOver) {
        if (dlg.m_game.m_nTurn != kPlayer)
            Fail(std::string("a running game has the computer to move ") + when);
        if (!plain::HasMove(dlg.m_game.m_board, kPlayer))
            Fail(std::string("a running game leaves the human without a move ") + when);
    } else if (plain::HasMove(dlg.m_game.m_board, kCpu) ||
               plain::HasMove(dlg.m_game.m_board, kPlayer)) {
        Fail(std::string("a game is over while a side can move ") + when);
    }

    // Under Mestre the depth of the last other level is kept, unchecked.
    const bool mestre = dlg.m_game.m_bMestre;
    const bool marks[] = {
        headless::IsChecked(dlg, ID_FACIL),         headless::IsChecked(dlg, ID_MEDIO),
        headless::IsChecked(dlg, ID_DIFICIL),       headless::IsChecked(dlg, ID_POSICIONAL),
        headless::IsChecked(dlg, ID_MOBILIDADE),    headless::IsChecked(dlg, ID_MESTRE),
        headless::IsChecked(dlg, ID_ULTIMA_JOGADA),
    };
    if (marks[0] != (!mestre && dlg.m_game.m_nMaxDepth == kDepthEasy) ||
        marks[1] != (!mestre && dlg.m_game.m_nMaxDepth == kDepthMedium) ||
        marks[2] != (!mestre && dlg.m_game.m_nMaxDepth == kDepthHard) ||
        marks[3] != dlg.m_game.m_bPositional || marks[4] != dlg.m_game.m_bMobility ||
        marks[5] != mestre || marks[6] != dlg.m_game.m_bShowLastMove)
        Fail(std::string("the check marks do not follow the settings ") + when);

    // The hint, take-back and replay items are enabled exactly when they would do something.
    if (ended)
        return;
    const bool canHint = dlg.m_game.m_thinking == Thinking::None && !dlg.m_game.m_bGameOver &&
                         dlg.m_game.m_nTurn == kPlayer &&
                         plain::HasMove(dlg.m_game.m_board, kPlayer);
    const bool canTakeBack = dlg.m_game.m_thinking == Thinking::Move
                                 ? !m_turns.empty()
                                 : dlg.m_game.m_thinking == Thinking::None && m_turnAt > 0;
    const bool canReplay = dlg.m_game.m_thinking == Thinking::None && m_turnAt + 1 < m_turns.size();
    if (headless::IsEnabled(dlg, ID_DICA) != canHint ||
        headless::IsEnabled(dlg, ID_DESFAZER) != canTakeBack ||
        headless::IsEnabled(dlg, ID_REFAZER) != canReplay)
        Fail(std::string("the hint, take-back and replay items are not enabled exactly when they "
                         "would act ") +
             when);
    // The review needs a move of the player's in the game as played, and the engine free.
    bool playerMoved = false;
    for (const GameMove& move : dlg.m_game.PlayedLine().record.moves)
        playerMoved = playerMoved || move.side == kPlayer;
    if (headless::IsEnabled(dlg, ID_ANALISE) !=
        (dlg.m_game.m_thinking == Thinking::None && playerMoved))
        Fail(std::string("the review's item is not enabled exactly when it would act ") + when);
}

// With no repaint pending the window shows the game board, and the labels count its discs.
// What the reader was told of each square is what the square says now; the focus, if any, is the
// cursor's square.
void WindowSoak::CheckReader(const char* when) {
    if (!m_readerListening)
        return;
    const headless::AccessibleTree tree = headless::ReadAccessibleTree(*m_dlg);
    for (std::size_t i = 0; i < tree.cells.size() && i < m_heard.size(); ++i)
        if (tree.cells[i].name != m_heard[i]) {
            Fail(std::string("a screen reader was not told that ") + tree.cells[i].name +
                 " (it heard " + m_heard[i] + ") " + when);
            m_heard[i] = tree.cells[i].name;
        }
    const CVorelaDlg& dlg = *m_dlg;
    const int cursor =
        dlg.m_game.m_bCursorShown ? dlg.m_game.m_nCursorRow * 8 + dlg.m_game.m_nCursorCol : -1;
    if (tree.focused != cursor)
        Fail(std::string("the reader's focus is not the cursor's square ") + when);
}

void WindowSoak::CheckScreen() {
    if (headless::IsPaintPending(*m_dlg))
        return;
    if (!m_shownValid || !SameBoard(m_shown, m_dlg->m_game.m_board)) {
        Fail("no repaint is pending, yet the window does not show the game board");
        return;
    }
    int col = 0;
    int row = 0;
    const int mark =
        m_dlg->m_game.m_bShowLastMove && m_dlg->m_game.LastMove(&col, &row) ? 8 * col + row : -1;
    if (m_shownMark != mark)
        Fail("the last move's mark is not on the last move's square alone, or shows while off");
    int cpu = 0;
    int player = 0;
    Count(m_dlg->m_game.m_board, cpu, player);
    if (headless::ControlText(*m_dlg, IDC_CPU_SCORE) != Label(kFormatCpuScore, cpu) ||
        headless::ControlText(*m_dlg, IDC_PLAYER_SCORE) != Label(kFormatPlayerScore, player))
        Fail("no repaint is pending, yet the labels do not count the discs on the board");
}

void WindowSoak::Fail(const std::string& what) {
    ++m_figures.failures;
    if (m_onFailure == OnFailure::Count && m_failureLog.size() >= 20)
        return;

    std::string entry = "input " + std::to_string(m_applied) + ": " + what + "\n";
    if (m_dlg)
        entry += BoardText(m_dlg->m_game.m_board);
    entry += "  inputs, latest last:\n";
    const long first = m_applied > static_cast<long>(m_recent.size())
                           ? m_applied - static_cast<long>(m_recent.size())
                           : 0;
    for (long i = first; i < m_applied; ++i)
        entry += "    " + Describe(m_recent[static_cast<std::size_t>(i) % m_recent.size()]) + "\n";
    for (const Box& box : m_boxes)
        entry += "  box: " + box.text + "\n";

    if (m_onFailure == OnFailure::Abort) {
        std::fprintf(stderr, "window soak: %s", entry.c_str());
        std::abort();
    }
    m_failureLog.push_back(entry);
}

// ---- Whole games ----

WindowSoak::GameResult WindowSoak::PlayGame(int level, int strategy, bool computerFirst,
                                            ByteStream& choices) {
    Input input;
    input.kind = level == 3 ? InputKind::Mestre : InputKind::Level;
    input.a = level;
    Apply(input);
    input.kind = InputKind::Strategy;
    input.a = strategy;
    Apply(input);
    input.kind = InputKind::NewGame;
    input.a = computerFirst ? 1 : 0;
    Apply(input);

    GameResult result;
    const long finishedBefore = m_figures.gamesFinished;
    Input answer;
    answer.kind = InputKind::TakePosted;
    for (int answers = 0; m_dlg->m_game.m_thinking != Thinking::None && answers < 64; ++answers)
        Apply(answer);
    while (!m_dlg->m_game.m_bGameOver && result.clicks < 64) {
        input.kind = InputKind::LegalClick;
        input.a = choices.Byte();
        input.b = choices.Byte();
        input.c = choices.Byte();
        Apply(input);
        ++result.clicks;
        for (int answers = 0; m_dlg->m_game.m_thinking != Thinking::None && answers < 64; ++answers)
            Apply(answer);
    }
    result.finished = m_dlg->m_game.m_bGameOver;
    if (!result.finished || m_figures.gamesFinished != finishedBefore + 1 || m_boxes.size() < 2 ||
        !IsPass(m_boxes[m_boxes.size() - 2].text) || m_boxes.back().text != kTextGameEnd) {
        Fail("a game did not end with a pass and \"Fim do Jogo!\"");
        return result;
    }

    // The labels of the final position count every disc on the board.
    const std::string cpuText = headless::ControlText(*m_dlg, IDC_CPU_SCORE);
    const std::string playerText = headless::ControlText(*m_dlg, IDC_PLAYER_SCORE);
    const std::size_t cpuAt = cpuText.rfind(' ');
    const std::size_t playerAt = playerText.rfind(' ');
    if (cpuAt != std::string::npos && playerAt != std::string::npos) {
        result.cpuDiscs = std::atoi(cpuText.c_str() + cpuAt + 1);
        result.playerDiscs = std::atoi(playerText.c_str() + playerAt + 1);
    }
    int cpu = 0;
    int player = 0;
    Count(m_dlg->m_game.m_board, cpu, player);
    if (result.cpuDiscs + result.playerDiscs != cpu + player)
        Fail("the final labels do not add up to the discs on the board");
    return result;
}
