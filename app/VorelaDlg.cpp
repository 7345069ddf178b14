// The game window: start-up of the first game, painting of the board and the labels, the turn
// flow of a click or of the space bar, the engine's thinking off the window's thread, the history
// of turns, the keyboard's cursor and the menu commands.
#include "VorelaDlg.h"

#include "Credits.h"
#include "MoveTime.h"
#include "Search.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace {

// Everything the window says, in UTF-8; the window layer hands it to the system as UTF-16.
const char kCaptionInfo[] = "INFORMAÇÃO";
const char kCaptionWarning[] = "ATENÇÃO";
const char kCaptionCredits[] = "Créditos";
const char kCaptionAbout[] = "Sobre o Vorela";

const char kTextGameAlreadyOver[] = "O jogo acabou. Comece outro!";
const char kTextInvalidMove[] = "Jogada inválida, tente outra vez!";
const char kTextCpuPasses[] = "O computador não tem jogadas e passa a vez.";
const char kTextPlayerPasses[] = "Você não tem jogadas e passa a vez.";
const char kTextGameEnd[] = "Fim do Jogo!";
const char kTextCredits[] = "Grupo: \n"
                            "\n" VORELA_CREDITS_NAME1 "\n"
                            "E-mail: " VORELA_CREDITS_EMAIL1 "\n"
                            "\n" VORELA_CREDITS_NAME2 "\n"
                            "E-mail: " VORELA_CREDITS_EMAIL2;
const char kTextAboutName[] = "Vorela";
const char kTextAboutVersion[] = "Versão ";

const char kFormatCpuScore[] = "Pontuação da CPU: %d";
const char kFormatPlayerScore[] = "Pontuação do Jogador: %d";

// What screen readers hear: the board, each square's content, the computer's move.
const char kAccessibleBoard[] = "Tabuleiro";
const char kFormatSquare[] = "%c%d";
const char kFormatSquareContent[] = "%s: %s";
const char kContentEmpty[] = "vazia";
const char kContentEmptyPlayable[] = "vazia, jogada possível";
const char kContentPlayer[] = "vermelha";
const char kContentCpu[] = "azul";
const char kFormatComputerMove[] = "Computador jogou %s. Jogador: %d, CPU: %d.";
const char kFormatTakenBack[] = "Jogada desfeita. Jogador: %d, CPU: %d.";
const char kFormatReplayed[] = "Jogada refeita. Jogador: %d, CPU: %d.";
const char kHintPrefix[] = "Dica: ";

// The engine's answer, posted by its thread: wParam the generation, lParam the square.
constexpr UINT kMessageEngineAnswer = WM_APP + 1;
// The system's pointer of a program busy in the background (IDC_APPSTARTING).
constexpr UINT kCursorAppStarting = 32650;
// The node budget per move that the tests of the program give Mestre, for play they can foresee.
const char kMestreNodesVariable[] = "VORELA_MESTRE_NODES";

// The menu items of each setting, in menu order: the order their check marks are set in.
constexpr UINT kLevelItems[] = {ID_FACIL, ID_MEDIO, ID_DIFICIL};
constexpr UINT kStrategyItems[] = {ID_POSICIONAL, ID_MOBILIDADE};

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kCursorBand = RGB(255, 255, 0);

// A system-menu command of the program must keep the low four bits clear and stay below the
// system's own commands.
static_assert((IDM_ABOUTBOX & 0xFFF0) == IDM_ABOUTBOX, "IDM_ABOUTBOX low bits");
static_assert(IDM_ABOUTBOX < 0xF000, "IDM_ABOUTBOX range");

} // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CVorelaDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_SETFOCUS()
    ON_WM_KEYDOWN()
    ON_WM_GETDLGCODE()
    ON_COMMAND(ID_MOBILIDADE, OnMobilidade)
    ON_COMMAND(ID_POSICIONAL, OnPosicional)
    ON_COMMAND(ID_COMPUTADOR, OnComputador)
    ON_COMMAND(ID_JOGADOR, OnJogador)
    ON_COMMAND(ID_DIFICIL, OnDificil)
    ON_COMMAND(ID_FACIL, OnFacil)
    ON_COMMAND(ID_MEDIO, OnMedio)
    ON_COMMAND(ID_SAIR, OnSair)
    ON_COMMAND(ID_CREDITOS, OnCreditos)
    ON_COMMAND(ID_MESTRE, OnMestre)
    ON_COMMAND(ID_DICA, OnDica)
    ON_COMMAND(ID_DESFAZER, OnDesfazer)
    ON_COMMAND(ID_REFAZER, OnRefazer)
    ON_MESSAGE(kMessageEngineAnswer, OnEngineAnswer)
    ON_WM_SETCURSOR()
    ON_WM_SYSCOMMAND()
    ON_WM_DPICHANGED()
END_MESSAGE_MAP()
// clang-format on

CVorelaDlg::CVorelaDlg(CWnd* parent) : CDialog(IDD_VORELA_DIALOG, parent) {
    CWinApp* app = AfxGetApp();
    m_hIcon = app ? app->LoadIcon(IDR_MAINFRAME) : nullptr;
    if (const char* nodes = std::getenv(kMestreNodesVariable))
        m_nMestreNodes = std::strtoull(nodes, nullptr, 10);
}

CVorelaDlg::~CVorelaDlg() {
    AbandonThinking();
}

void CVorelaDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_CPU_SCORE, m_strCpuScore);
    DDX_Text(dx, IDC_PLAYER_SCORE, m_strPlayerScore);
}

BOOL CVorelaDlg::OnInitDialog() {
    CDialog::OnInitDialog();

    if (CMenu* systemMenu = GetSystemMenu(FALSE)) {
        CString about;
        about.LoadString(IDS_ABOUTBOX);
        if (!about.IsEmpty()) {
            systemMenu->AppendMenu(MF_SEPARATOR);
            systemMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, about);
        }
    }

    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    StartFirstGame();
    StartHistory();
    SetAccessibleGrid(this);
    UpdateCommandItems();
    Invalidate(TRUE);
    // The window takes the focus itself when it is shown and keeps it (OnSetFocus): the board keys
    // go to the window. The default would give it to the first label.
    return FALSE;
}

// ---- Painting ----

void CVorelaDlg::OnPaint() {
    if (IsIconic()) {
        CPaintDC dc(this);
        SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);

        const int cxIcon = GetSystemMetrics(SM_CXICON);
        const int cyIcon = GetSystemMetrics(SM_CYICON);
        CRect rect;
        GetClientRect(&rect);
        const int x = (rect.Width() - cxIcon + 1) / 2;
        const int y = (rect.Height() - cyIcon + 1) / 2;
        dc.DrawIcon(x, y, m_hIcon);
    } else {
        CDialog::OnPaint();
    }
    DrawSquares();
    if (m_bCursorShown)
        DrawCursor();
    DrawDiscs();
}

BoardGeometry CVorelaDlg::Geometry() const {
    // 4 by 8 dialog units are the base units of the dialog's font, in pixels.
    CRect units(0, 0, 4, 8);
    MapDialogRect(&units);
    return BoardGeometry::FromBaseUnits(units.Width(), units.Height());
}

void CVorelaDlg::DrawSquares() {
    CBrush black(kBlack);
    CBrush white(kWhite);

    CWnd* board = GetDlgItem(IDC_BOARD);
    CDC* dc = board ? board->GetDC() : nullptr;
    if (!dc)
        return;
    board->Invalidate(TRUE);
    board->UpdateWindow();

    const BoardGeometry g = Geometry();
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 8; ++r) {
            dc->SelectObject((c + r) % 2 == 0 ? &black : &white);
            dc->Rectangle(g.Edge(c), g.Edge(r), g.Edge(c + 1), g.Edge(r + 1));
        }

    // The surface goes back first; the brushes go when the function returns, white then black.
    board->ReleaseDC(dc);
}

void CVorelaDlg::DrawCursor() {
    // The band, then the square's own colour inside it, where the disc goes over it.
    CBrush band(kCursorBand);
    CBrush own((m_nCursorCol + m_nCursorRow) % 2 == 0 ? kBlack : kWhite);

    CWnd* board = GetDlgItem(IDC_BOARD);
    CDC* dc = board ? board->GetDC() : nullptr;
    if (!dc)
        return;
    const BoardGeometry g = Geometry();
    const int left = g.Edge(m_nCursorCol);
    const int top = g.Edge(m_nCursorRow);
    const int right = g.Edge(m_nCursorCol + 1);
    const int bottom = g.Edge(m_nCursorRow + 1);
    dc->SelectObject(&band);
    dc->Rectangle(left + g.cursorInset, top + g.cursorInset, right - g.cursorInset,
                  bottom - g.cursorInset);
    dc->SelectObject(&own);
    dc->Rectangle(left + g.cursorInnerInset, top + g.cursorInnerInset, right - g.cursorInnerInset,
                  bottom - g.cursorInnerInset);

    // The surface goes back first; the brushes go when the function returns.
    board->ReleaseDC(dc);
}

void CVorelaDlg::DrawDiscs() {
    CBrush player(m_crPlayer);
    CBrush cpu(m_crCpu);

    CWnd* board = GetDlgItem(IDC_BOARD);
    CDC* dc = board ? board->GetDC() : nullptr;
    if (dc) {
        board->Invalidate(TRUE);
        board->UpdateWindow();
        const BoardGeometry g = Geometry();
        for (int c = 0; c < 8; ++c)
            for (int r = 0; r < 8; ++r) {
                if (m_board[c][r] == kEmpty)
                    continue;
                dc->SelectObject(m_board[c][r] == kCpu ? &cpu : &player);
                dc->Ellipse(g.Edge(c) + g.discInset, g.Edge(r) + g.discInset,
                            g.Edge(c + 1) - g.discInset, g.Edge(r + 1) - g.discInset);
            }
    }

    CountDiscs();
    m_strCpuScore.Format(kFormatCpuScore, m_nCpuDiscs);
    m_strPlayerScore.Format(kFormatPlayerScore, m_nPlayerDiscs);
    UpdateData(FALSE);

    // The surface goes back first; the brushes go when the function returns, computer's first.
    if (dc)
        board->ReleaseDC(dc);
}

// ---- The turn flow ----

void CVorelaDlg::OnLButtonDown(UINT flags, CPoint point) {
    if (IsInputBlocked())
        return;
    // The square drawn under the point; the margin left of and above the board belongs to column 0
    // and row 0.
    const BoardGeometry g = Geometry();
    const int col = g.SquareAt(point.x);
    const int row = g.SquareAt(point.y);

    // A mouse player sees no cursor; keys go on from the square clicked.
    if (m_bCursorShown) {
        m_bCursorShown = false;
        Invalidate(FALSE);
    }
    if (IsOnBoard(col, row)) {
        m_nCursorCol = col;
        m_nCursorRow = row;
    }

    if (PlaySquare(col, row))
        CDialog::OnLButtonDown(flags, point);
}

BOOL CVorelaDlg::PlaySquare(int col, int row) {
    const TurnInProgress turn(*this);
    if (m_bGameOver) {
        Box(kTextGameAlreadyOver, kCaptionInfo);
        return FALSE;
    }

    if (!IsOnBoard(col, row)) {
        // Off the board (the labels below it, the strip right of it): no square, no message; the
        // click ends like any other that makes no move.
    } else if (m_board[col][row] != kEmpty) {
        Box(kTextInvalidMove, kCaptionWarning);
    } else if (m_nTurn == kPlayer) {
        // Tried on a copy first, so that the box shows the board as it was.
        if (!MayMove(kPlayer, col, row)) {
            Box(kTextInvalidMove, kCaptionWarning);
        } else {
            // A new move: what was taken back can no longer be replayed.
            m_turns.resize(m_nTurnIndex + 1);
            m_board[col][row] = kPlayer;
            ApplyMove(col, row);
            m_nTurn = kCpu;
            Invalidate(TRUE);
            const TurnEnd end = FollowComputerTurn(ComputerTurn());
            if (end != TurnEnd::Thinking)
                RecordTurn();
            if (end == TurnEnd::GameOver) {
                UpdateCommandItems();
                return FALSE;
            }
        }
    }

    // The squares the human may move on now, after a pass of the computer.
    ShowRecord();
    return TRUE;
}

int CVorelaDlg::ComputerTurn() {
    if (!m_bMestre)
        return PlayComputerMove();
    if (!HasMove(kCpu))
        return 0;
    StartThinking(Thinking::Move);
    return kThinking;
}

CVorelaDlg::TurnEnd CVorelaDlg::FollowComputerTurn(int moved) {
    if (moved == kThinking)
        return TurnEnd::Thinking;
    if (!moved) {
        TellReaders();
        Box(kTextCpuPasses, kCaptionInfo);
        m_nTurn = kPlayer;
        CountMobility();
        if (m_nPlayerMobility == 0) {
            Invalidate(TRUE);
            Box(kTextGameEnd, kCaptionInfo);
            m_bGameOver = true;
            return TurnEnd::GameOver;
        }
    }
    // The human passes for as long as the computer can go on moving.
    CountMobility();
    while (m_nPlayerMobility == 0) {
        Box(kTextPlayerPasses, kCaptionInfo);
        m_nTurn = kCpu;
        const int again = ComputerTurn();
        if (again == kThinking)
            return TurnEnd::Thinking;
        if (!again) {
            Invalidate(TRUE);
            Box(kTextGameEnd, kCaptionInfo);
            m_bGameOver = true;
            return TurnEnd::GameOver;
        }
        m_nTurn = kPlayer;
        Invalidate(TRUE);
        CountMobility();
    }
    return TurnEnd::PlayerToMove;
}

// ---- The engine ----
//
// The engine thinks on a thread of its own, so that the window goes on painting and answering its
// menus. The thread touches only its own copy of the position, the searcher (which the window
// leaves alone while the thread runs), the flag that says it is done and, reading it only, the
// window's stop; it hands its answer back as a posted message, which the window's thread handles
// like any other.
// Every start and every abandon moves the generation on, so an answer that comes back for a
// position no longer on the board (a new game, a take-back, the window closing) is dropped.

void CVorelaDlg::SetMestreLimits(int depth, std::uint64_t nodes) {
    m_nMestreDepth = depth;
    m_nMestreNodes = nodes;
}

void CVorelaDlg::StartThinking(Thinking purpose) {
    std::unique_ptr<engine::Searcher>& searcher =
        purpose == Thinking::Hint ? m_hintSearcher : m_moveSearcher;
    if (!searcher)
        searcher = std::make_unique<engine::Searcher>();
    m_runningSearcher = searcher.get();
    // The side to move as the engine's player.
    const int mover = purpose == Thinking::Hint ? kPlayer : kCpu;
    engine::Position position;
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 8; ++r) {
            const engine::Bitboard bit = engine::SquareBit(engine::SquareOf(c, r));
            if (m_board[c][r] == mover)
                position.player |= bit;
            else if (m_board[c][r] != kEmpty)
                position.opponent |= bit;
        }
    engine::SearchLimits limits;
    limits.depth = m_nMestreDepth;
    limits.nodes = m_nMestreNodes;
    if (limits.depth > 0 || limits.nodes > 0) {
        // A search of so many plies reaches the end from as many empty squares: solving is the
        // same search, done by the solver.
        if (limits.depth > 0 && limits.depth < limits.solveEmpties)
            limits.solveEmpties = limits.depth;
    } else {
        limits.seconds = engine::PlanMoveTime(engine::PlayerClock{}, position.EmptyCount()).budget;
    }
    const WPARAM generation = ++m_nGeneration;
    const HWND window = m_hWnd;
    m_thinking = purpose;
    m_bThinkerDone = false;
    m_bStopThinking = false;
    limits.stop = &m_bStopThinking;
    m_thinker = std::thread([searcher = m_runningSearcher, position, limits, window, generation,
                             done = &m_bThinkerDone] {
        const int square = searcher->Think(position, limits).move;
        CWnd::PostMessageTo(window, kMessageEngineAnswer, generation, square);
        done->store(true);
    });
    UpdateCommandItems();
}

void CVorelaDlg::ForgetSearches(bool hints) {
    if (m_moveSearcher)
        m_moveSearcher->Clear();
    if (hints && m_hintSearcher)
        m_hintSearcher->Clear();
}

void CVorelaDlg::AbandonThinking() {
    if (m_thinker.joinable()) {
        // The search sees the stop whenever it is raised, even before it has begun.
        m_bStopThinking = true;
        m_thinker.join();
    }
    m_thinking = Thinking::None;
    ++m_nGeneration;
    m_bAnswerDeferred = false;
}

LRESULT CVorelaDlg::OnEngineAnswer(WPARAM generation, LPARAM square) {
    if (generation != m_nGeneration || m_thinking == Thinking::None)
        return 0;
    if (m_nTurnsInProgress > 0) {
        // A box (the credits, the about box) is open: the answer waits until it closes.
        m_bAnswerDeferred = true;
        m_deferredGeneration = generation;
        m_deferredSquare = square;
        return 0;
    }
    const Thinking purpose = m_thinking;
    m_thinker.join(); // it has posted: it ends now
    m_thinking = Thinking::None;

    // The side's legal square: the engine's, or the first one if the engine had none to give.
    const int mover = purpose == Thinking::Hint ? kPlayer : kCpu;
    int col = engine::ColumnOf(static_cast<int>(square));
    int row = engine::RowOf(static_cast<int>(square));
    if (square < 0 || square > 63 || !MayMove(mover, col, row))
        for (int s = 0; s < 64; ++s)
            if (MayMove(mover, engine::ColumnOf(s), engine::RowOf(s))) {
                col = engine::ColumnOf(s);
                row = engine::RowOf(s);
                break;
            }

    if (purpose == Thinking::Hint) {
        ShowHint(col, row);
        return 0;
    }
    const TurnInProgress turn(*this);
    PlayEngineMove(col, row);
    Invalidate(TRUE);
    const TurnEnd end = FollowComputerTurn(1);
    if (end != TurnEnd::Thinking)
        RecordTurn();
    if (end == TurnEnd::GameOver)
        UpdateCommandItems();
    else
        ShowRecord();
    return 0;
}

void CVorelaDlg::PlayEngineMove(int col, int row) {
    m_board[col][row] = kCpu;
    ApplyMove(col, row);
    m_nTurn = kPlayer;
    TellReaders(ComputerMoveAnnouncement(col, row));
}

void CVorelaDlg::ShowHint(int col, int row) {
    m_nCursorCol = col;
    m_nCursorRow = row;
    m_bCursorShown = true;
    CString hint(kHintPrefix);
    hint += SquareDescription(col, row);
    ShowRecord(hint, true);
}

BOOL CVorelaDlg::OnSetCursor(HWND wnd, UINT hitTest, UINT message) {
    if (m_thinking == Thinking::None || hitTest != HTCLIENT)
        return CDialog::OnSetCursor(wnd, hitTest, message);
    if (CWinApp* app = AfxGetApp())
        ::SetCursor(app->LoadStandardCursor(kCursorAppStarting));
    return TRUE;
}

// ---- The history of turns ----

CVorelaDlg::TurnSnapshot CVorelaDlg::Snapshot() const {
    TurnSnapshot snapshot{};
    std::memcpy(snapshot.board, m_board, sizeof snapshot.board);
    snapshot.turn = m_nTurn;
    snapshot.gameOver = m_bGameOver;
    snapshot.cursorCol = m_nCursorCol;
    snapshot.cursorRow = m_nCursorRow;
    snapshot.cursorShown = m_bCursorShown;
    return snapshot;
}

void CVorelaDlg::Restore(const TurnSnapshot& snapshot) {
    std::memcpy(m_board, snapshot.board, sizeof m_board);
    m_nTurn = snapshot.turn;
    m_bGameOver = snapshot.gameOver;
    m_nCursorCol = snapshot.cursorCol;
    m_nCursorRow = snapshot.cursorRow;
    m_bCursorShown = snapshot.cursorShown;
}

void CVorelaDlg::StartHistory() {
    m_turns.assign(1, Snapshot());
    m_nTurnIndex = 0;
}

void CVorelaDlg::RecordTurn() {
    if (m_turns.empty()) {
        // The computer's first move in a game it opened, at Mestre: the history starts after it.
        StartHistory();
        return;
    }
    m_turns.resize(m_nTurnIndex + 1);
    m_turns.push_back(Snapshot());
    m_nTurnIndex = m_turns.size() - 1;
}

bool CVorelaDlg::CanHint() const {
    return m_thinking == Thinking::None && !m_bGameOver && m_nTurn == kPlayer && HasMove(kPlayer);
}

bool CVorelaDlg::CanTakeBack() const {
    // While the engine thinks about its answer, the player's move is what goes.
    if (m_thinking == Thinking::Move)
        return !m_turns.empty();
    return m_thinking == Thinking::None && m_nTurnIndex > 0;
}

bool CVorelaDlg::CanReplay() const {
    return m_thinking == Thinking::None && m_nTurnIndex + 1 < m_turns.size();
}

void CVorelaDlg::OnDica() {
    if (m_nTurnsInProgress > 0 || !CanHint())
        return;
    StartThinking(Thinking::Hint);
}

void CVorelaDlg::OnDesfazer() {
    if (m_nTurnsInProgress > 0 || !CanTakeBack())
        return;
    if (m_thinking == Thinking::Move)
        AbandonThinking();
    else
        --m_nTurnIndex;
    ForgetSearches(false);
    Restore(m_turns[m_nTurnIndex]);
    const DiscCount discs = CountedDiscs();
    CString text;
    text.Format(kFormatTakenBack, discs.player, discs.cpu);
    ShowRecord(text, true);
}

void CVorelaDlg::OnRefazer() {
    if (m_nTurnsInProgress > 0 || !CanReplay())
        return;
    Restore(m_turns[++m_nTurnIndex]);
    const DiscCount discs = CountedDiscs();
    CString text;
    text.Format(kFormatReplayed, discs.player, discs.cpu);
    ShowRecord(text, true);
}

// ---- The keyboard ----

void CVorelaDlg::OnKeyDown(UINT key, UINT repeatCount, UINT flags) {
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    // The commands' keys, as their menu items.
    if (key == 'H' && !ctrl) {
        OnDica();
        return;
    }
    if ((key == 'Z' || key == 'Y') && ctrl) {
        key == 'Z' ? OnDesfazer() : OnRefazer();
        return;
    }
    const bool boardKey = (key >= VK_PRIOR && key <= VK_DOWN) || key == VK_SPACE;
    if (boardKey && IsInputBlocked())
        return;
    int col = m_nCursorCol;
    int row = m_nCursorRow;
    switch (key) {
    case VK_LEFT:
        col = col > 0 ? col - 1 : col;
        break;
    case VK_RIGHT:
        col = col < 7 ? col + 1 : col;
        break;
    case VK_UP:
        row = row > 0 ? row - 1 : row;
        break;
    case VK_DOWN:
        row = row < 7 ? row + 1 : row;
        break;
    case VK_HOME:
        col = 0;
        row = ctrl ? 0 : row;
        break;
    case VK_END:
        col = 7;
        row = ctrl ? 7 : row;
        break;
    case VK_PRIOR:
        row = 0;
        break;
    case VK_NEXT:
        row = 7;
        break;
    case VK_SPACE:
        break;
    default:
        CDialog::OnKeyDown(key, repeatCount, flags);
        return;
    }

    if (!m_bCursorShown) {
        // The player sees the square before a key moves the cursor or plays it; a screen reader
        // speaks it.
        m_bCursorShown = true;
        Invalidate(FALSE);
        AccessibleFocusChanged();
        return;
    }
    if (key == VK_SPACE) {
        PlaySquare(m_nCursorCol, m_nCursorRow);
    } else if (col != m_nCursorCol || row != m_nCursorRow) {
        m_nCursorCol = col;
        m_nCursorRow = row;
        // Every square is drawn again, so nothing needs erasing.
        Invalidate(FALSE);
        AccessibleFocusChanged();
    }
}

void CVorelaDlg::OnSetFocus(HWND) {
    // The focus stays with the window. Not handed to the default processing, which for a dialog
    // passes the focus on to its first control, the board's label.
}

UINT CVorelaDlg::OnGetDlgCode() {
    return CDialog::OnGetDlgCode() | DLGC_WANTARROWS;
}

// ---- Boxes and turns ----

int CVorelaDlg::Box(LPCSTR text, LPCSTR caption) {
    int answer;
    {
        const TurnInProgress box(*this);
        answer = MessageBox(text, caption, MB_OK);
    }
    if (m_nTurnsInProgress == 0 && m_bAnswerDeferred) {
        m_bAnswerDeferred = false;
        PostMessageTo(m_hWnd, kMessageEngineAnswer, m_deferredGeneration, m_deferredSquare);
    }
    return answer;
}

bool CVorelaDlg::IsInputBlocked() const {
    return m_nTurnsInProgress > 0 || m_thinking != Thinking::None;
}

void CVorelaDlg::TellReaders(const CString& announcement, bool focus) {
    AccessibleCellsChanged();
    if (focus)
        AccessibleFocusChanged();
    if (!announcement.IsEmpty())
        AccessibleAnnounce(announcement);
}

void CVorelaDlg::ShowRecord(const CString& announcement, bool focus) {
    TellReaders(announcement, focus);
    Invalidate(TRUE);
    UpdateCommandItems();
}

void CVorelaDlg::UpdateCommandItems() {
    CMenu* menu = GetMenu();
    if (!menu)
        return;
    menu->EnableMenuItem(ID_DICA, CanHint() ? MF_ENABLED : MF_GRAYED);
    menu->EnableMenuItem(ID_DESFAZER, CanTakeBack() ? MF_ENABLED : MF_GRAYED);
    menu->EnableMenuItem(ID_REFAZER, CanReplay() ? MF_ENABLED : MF_GRAYED);
}

// ---- Screen readers ----

CString CVorelaDlg::SquareName(int col, int row) {
    CString name;
    name.Format(kFormatSquare, 'a' + col, row + 1);
    return name;
}

bool CVorelaDlg::IsPlayerMoveNow(int col, int row) const {
    return !m_bGameOver && m_nTurn == kPlayer && MayMove(kPlayer, col, row);
}

CString CVorelaDlg::SquareDescription(int col, int row) {
    const int cell = m_board[col][row];
    const char* content = cell == kCpu                ? kContentCpu
                          : cell == kPlayer           ? kContentPlayer
                          : IsPlayerMoveNow(col, row) ? kContentEmptyPlayable
                                                      : kContentEmpty;
    CString description;
    description.Format(kFormatSquareContent, static_cast<LPCSTR>(SquareName(col, row)), content);
    return description;
}

CString CVorelaDlg::ComputerMoveAnnouncement(int col, int row) const {
    const DiscCount discs = CountedDiscs();
    CString text;
    text.Format(kFormatComputerMove, static_cast<LPCSTR>(SquareName(col, row)), discs.player,
                discs.cpu);
    return text;
}

int CVorelaDlg::PlayComputerMove() {
    if (!AccessibleClientsListening())
        return Minimax(kCpu, 0, 0, -1);
    Board before;
    std::memcpy(before, m_board, sizeof before);
    const int moved = Minimax(kCpu, 0, 0, -1);
    if (moved)
        TellComputerMove(before);
    return moved;
}

void CVorelaDlg::TellComputerMove(const Board& before) {
    // The computer's disc is the one on a square that was empty.
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 8; ++r)
            if (before[c][r] == kEmpty && m_board[c][r] == kCpu) {
                TellReaders(ComputerMoveAnnouncement(c, r));
                return;
            }
    TellReaders();
}

CString CVorelaDlg::AccessibleGridName() {
    return kAccessibleBoard;
}

CRect CVorelaDlg::AccessibleGridRect() {
    const BoardGeometry g = Geometry();
    return CRect(g.Edge(0), g.Edge(0), g.Edge(8), g.Edge(8));
}

int CVorelaDlg::AccessibleRowCount() {
    return 8;
}

int CVorelaDlg::AccessibleColumnCount() {
    return 8;
}

CString CVorelaDlg::AccessibleCellName(int row, int column) {
    return SquareDescription(column, row);
}

CRect CVorelaDlg::AccessibleCellRect(int row, int column) {
    const BoardGeometry g = Geometry();
    return CRect(g.Edge(column), g.Edge(row), g.Edge(column + 1), g.Edge(row + 1));
}

bool CVorelaDlg::AccessibleFocusedCell(int* row, int* column) {
    if (!m_bCursorShown)
        return false;
    *row = m_nCursorRow;
    *column = m_nCursorCol;
    return true;
}

bool CVorelaDlg::AccessibleCellsEnabled() {
    return !IsInputBlocked();
}

void CVorelaDlg::AccessibleFocusCell(int row, int column) {
    if (!IsOnBoard(column, row) || IsInputBlocked())
        return;
    m_nCursorCol = column;
    m_nCursorRow = row;
    m_bCursorShown = true;
    Invalidate(FALSE);
    AccessibleFocusChanged();
}

void CVorelaDlg::AccessibleInvokeCell(int row, int column) {
    if (!IsOnBoard(column, row) || IsInputBlocked())
        return;
    AccessibleFocusCell(row, column);
    PlaySquare(column, row);
}

// ---- Display scale ----

void CVorelaDlg::OnDpiChanged(UINT, UINT, LPCRECT suggested) {
    Default();
    if (suggested)
        SetWindowPos(nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    Invalidate(TRUE);
}

// ---- System menu ----

void CVorelaDlg::OnSysCommand(UINT id, LPARAM lParam) {
    if ((id & 0xFFF0) == IDM_ABOUTBOX)
        ShowAboutBox();
    else
        CDialog::OnSysCommand(id, lParam);
}

void CVorelaDlg::ShowAboutBox() {
    CString text(kTextAboutName);
    const CString version = AfxGetFileVersion();
    if (!version.IsEmpty()) {
        text += "\n";
        text += kTextAboutVersion;
        text += version;
    }
    Box(text, kCaptionAbout);
}

// ---- Level and strategy ----

void CVorelaDlg::OnFacil() {
    SetMaxDepth(kDepthEasy);
    CheckOneOf(kLevelItems, ID_FACIL);
    LeaveMestre();
}

void CVorelaDlg::OnMedio() {
    SetMaxDepth(kDepthMedium);
    CheckOneOf(kLevelItems, ID_MEDIO);
    LeaveMestre();
}

void CVorelaDlg::OnDificil() {
    SetMaxDepth(kDepthHard);
    CheckOneOf(kLevelItems, ID_DIFICIL);
    LeaveMestre();
}

void CVorelaDlg::OnMestre() {
    m_bMestre = true;
    CheckOneOf(kLevelItems, 0);
    if (CMenu* menu = GetMenu())
        menu->CheckMenuItem(ID_MESTRE, MF_CHECKED);
}

void CVorelaDlg::LeaveMestre() {
    // Mestre's check mark goes only where it was set, so that the three levels' commands touch
    // their own items alone, as they always have.
    if (!m_bMestre)
        return;
    m_bMestre = false;
    if (CMenu* menu = GetMenu())
        menu->CheckMenuItem(ID_MESTRE, MF_UNCHECKED);
}

void CVorelaDlg::OnPosicional() {
    SelectStrategy(Strategy::Positional);
    CheckOneOf(kStrategyItems, ID_POSICIONAL);
}

void CVorelaDlg::OnMobilidade() {
    SelectStrategy(Strategy::Mobility);
    CheckOneOf(kStrategyItems, ID_MOBILIDADE);
}

template <std::size_t N> void CVorelaDlg::CheckOneOf(const UINT (&group)[N], UINT chosen) {
    CMenu* menu = GetMenu();
    if (!menu)
        return;
    for (UINT id : group)
        menu->CheckMenuItem(id, id == chosen ? MF_CHECKED : MF_UNCHECKED);
}

// ---- Game commands ----

void CVorelaDlg::OnJogador() {
    AbandonThinking();
    ForgetSearches(true);
    ResetGame(kPlayer);
    StartHistory();
    ShowRecord();
}

void CVorelaDlg::OnComputador() {
    AbandonThinking();
    ForgetSearches(true);
    ResetGame(kCpu);
    // In the initial position the computer always has a move; at Mestre the history starts once
    // the engine has played it.
    m_turns.clear();
    m_nTurnIndex = 0;
    if (ComputerTurn() != kThinking)
        StartHistory();
    ShowRecord();
}

void CVorelaDlg::OnOK() {
    AbandonThinking();
    CDialog::OnOK();
}

void CVorelaDlg::OnCancel() {
    AbandonThinking();
    CDialog::OnCancel();
}

void CVorelaDlg::OnCreditos() {
    Box(kTextCredits, kCaptionCredits);
}

void CVorelaDlg::OnSair() {
    // Ends the process here, window and all; what is registered for process exit still runs, and
    // the engine's thread is gone before it.
    AbandonThinking();
    std::exit(1);
}
