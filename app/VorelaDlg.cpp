// The game window: start-up, painting of the board and the labels, the click, the board keys,
// the readers' grid and the menu commands, each handed to the game session.
#include "VorelaDlg.h"

#include "Credits.h"

#include <cstdlib>
#include <optional>

namespace {

// What the window says itself, in UTF-8; the window layer hands it to the system as UTF-16.
const char kCaptionCredits[] = "Créditos";
const char kCaptionAbout[] = "Sobre o Vorela";
const char kTextCredits[] = "Grupo: \n"
                            "\n" VORELA_CREDITS_NAME1 "\n"
                            "E-mail: " VORELA_CREDITS_EMAIL1 "\n"
                            "\n" VORELA_CREDITS_NAME2 "\n"
                            "E-mail: " VORELA_CREDITS_EMAIL2;
const char kTextAboutName[] = "Vorela";
const char kTextAboutVersion[] = "Versão ";

const char kFormatCpuScore[] = "Pontuação da CPU: %d";
const char kFormatPlayerScore[] = "Pontuação do Jogador: %d";
const char kAccessibleBoard[] = "Tabuleiro";

// The system's pointer of a program busy in the background (IDC_APPSTARTING).
constexpr UINT kCursorAppStarting = 32650;

// The menu items of each setting, in menu order: the order their check marks are set in.
constexpr UINT kLevelItems[] = {ID_FACIL, ID_MEDIO, ID_DIFICIL};
constexpr UINT kStrategyItems[] = {ID_POSICIONAL, ID_MOBILIDADE};

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kCursorBand = RGB(255, 255, 0);
constexpr COLORREF kLastMoveMark = RGB(255, 255, 255);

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
    ON_COMMAND(ID_ANALISE, OnAnalise)
    ON_COMMAND(ID_COPIAR, OnCopiar)
    ON_COMMAND(ID_COLAR, OnColar)
    ON_COMMAND(ID_SALVAR, OnSalvar)
    ON_COMMAND(ID_ABRIR, OnAbrir)
    ON_COMMAND(ID_ULTIMA_JOGADA, OnUltimaJogada)
    ON_MESSAGE(kMessageEngineAnswer, OnEngineAnswer)
    ON_WM_SETCURSOR()
    ON_WM_INITMENUPOPUP()
    ON_WM_SYSCOMMAND()
    ON_WM_DPICHANGED()
END_MESSAGE_MAP()
// clang-format on

CVorelaDlg::CVorelaDlg(CWnd* parent)
    : CDialog(IDD_VORELA_DIALOG, parent), m_engine([this](std::uint64_t ticket, int square) {
          return PostMessageTo(m_answerWindow.load(), kMessageEngineAnswer,
                               static_cast<WPARAM>(ticket), static_cast<LPARAM>(square)) != FALSE;
      }),
      m_game(*this, m_engine), m_review(*this, m_game), m_transfer(*this, m_game) {
    CWinApp* app = AfxGetApp();
    m_hIcon = app ? app->LoadIcon(IDR_MAINFRAME) : nullptr;
    m_review.m_playOnAtMestre = [this] { OnMestre(); };
}

CVorelaDlg::~CVorelaDlg() {
    m_game.ShutDown();
    // The layer asks nothing more of the board once the window's own parts are gone.
    SetAccessibleGrid(nullptr);
}

void CVorelaDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_CPU_SCORE, m_strCpuScore);
    DDX_Text(dx, IDC_PLAYER_SCORE, m_strPlayerScore);
}

BOOL CVorelaDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_answerWindow = m_hWnd;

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

    m_game.StartFirstGame();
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
    if (m_game.m_bCursorShown)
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
    CBrush own((m_game.m_nCursorCol + m_game.m_nCursorRow) % 2 == 0 ? kBlack : kWhite);

    CWnd* board = GetDlgItem(IDC_BOARD);
    CDC* dc = board ? board->GetDC() : nullptr;
    if (!dc)
        return;
    const BoardGeometry g = Geometry();
    const int left = g.Edge(m_game.m_nCursorCol);
    const int top = g.Edge(m_game.m_nCursorRow);
    const int right = g.Edge(m_game.m_nCursorCol + 1);
    const int bottom = g.Edge(m_game.m_nCursorRow + 1);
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
    CBrush player(m_game.m_crPlayer);
    CBrush cpu(m_game.m_crCpu);
    // The last move's mark, only while it shows: otherwise nothing more is drawn than ever was.
    int lastCol = 0;
    int lastRow = 0;
    const bool markLastMove = m_game.m_bShowLastMove && m_game.LastMove(&lastCol, &lastRow) &&
                              m_game.m_board[lastCol][lastRow] != kEmpty;
    std::optional<CBrush> mark;
    if (markLastMove)
        mark.emplace(kLastMoveMark);

    CWnd* board = GetDlgItem(IDC_BOARD);
    CDC* dc = board ? board->GetDC() : nullptr;
    if (dc) {
        board->Invalidate(TRUE);
        board->UpdateWindow();
        const BoardGeometry g = Geometry();
        for (int c = 0; c < 8; ++c)
            for (int r = 0; r < 8; ++r) {
                if (m_game.m_board[c][r] == kEmpty)
                    continue;
                dc->SelectObject(m_game.m_board[c][r] == kCpu ? &cpu : &player);
                dc->Ellipse(g.Edge(c) + g.discInset, g.Edge(r) + g.discInset,
                            g.Edge(c + 1) - g.discInset, g.Edge(r + 1) - g.discInset);
            }
        if (mark) {
            // A small square in the middle of the disc, outlined as every figure is.
            dc->SelectObject(&*mark);
            dc->Rectangle(g.Edge(lastCol) + g.lastMoveInset, g.Edge(lastRow) + g.lastMoveInset,
                          g.Edge(lastCol + 1) - g.lastMoveInset,
                          g.Edge(lastRow + 1) - g.lastMoveInset);
        }
    }

    m_game.CountDiscs();
    m_strCpuScore.Format(kFormatCpuScore, m_game.m_nCpuDiscs);
    m_strPlayerScore.Format(kFormatPlayerScore, m_game.m_nPlayerDiscs);
    UpdateData(FALSE);

    // The surface goes back first; the brushes go when the function returns, computer's first.
    if (dc)
        board->ReleaseDC(dc);
}

// ---- Input ----

void CVorelaDlg::OnLButtonDown(UINT flags, CPoint point) {
    if (m_game.IsInputBlocked())
        return;
    // The square drawn under the point; the margin left of and above the board belongs to column 0
    // and row 0.
    const BoardGeometry g = Geometry();
    const int col = g.SquareAt(point.x);
    const int row = g.SquareAt(point.y);

    // A mouse player sees no cursor; keys go on from the square clicked.
    if (m_game.m_bCursorShown) {
        m_game.m_bCursorShown = false;
        Invalidate(FALSE);
    }
    if (GameState::IsOnBoard(col, row)) {
        m_game.m_nCursorCol = col;
        m_game.m_nCursorRow = row;
    }

    if (PlayAt(col, row))
        CDialog::OnLButtonDown(flags, point);
}

bool CVorelaDlg::PlayAt(int col, int row) {
    const bool played = m_game.PlaySquare(col, row);
    m_review.AfterMove();
    return played;
}

bool CVorelaDlg::CursorKeyTarget(UINT key, bool ctrl, int* col, int* row) {
    switch (key) {
    case VK_LEFT:
        *col = *col > 0 ? *col - 1 : *col;
        return true;
    case VK_RIGHT:
        *col = *col < 7 ? *col + 1 : *col;
        return true;
    case VK_UP:
        *row = *row > 0 ? *row - 1 : *row;
        return true;
    case VK_DOWN:
        *row = *row < 7 ? *row + 1 : *row;
        return true;
    case VK_HOME:
        *col = 0;
        *row = ctrl ? 0 : *row;
        return true;
    case VK_END:
        *col = 7;
        *row = ctrl ? 7 : *row;
        return true;
    case VK_PRIOR:
        *row = 0;
        return true;
    case VK_NEXT:
        *row = 7;
        return true;
    default:
        return false;
    }
}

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
    if (ctrl && (key == 'A' || key == 'C' || key == 'V' || key == 'S' || key == 'O')) {
        key == 'A'   ? OnAnalise()
        : key == 'C' ? OnCopiar()
        : key == 'V' ? OnColar()
        : key == 'S' ? OnSalvar()
                     : OnAbrir();
        return;
    }
    int col = m_game.m_nCursorCol;
    int row = m_game.m_nCursorRow;
    if (key != VK_SPACE && !CursorKeyTarget(key, ctrl, &col, &row)) {
        CDialog::OnKeyDown(key, repeatCount, flags);
        return;
    }
    if (m_game.IsInputBlocked())
        return;

    if (!m_game.m_bCursorShown) {
        // The player sees the square before a key moves the cursor or plays it; a screen reader
        // speaks it.
        m_game.m_bCursorShown = true;
        Invalidate(FALSE);
        AccessibleFocusChanged();
        return;
    }
    if (key == VK_SPACE) {
        PlayAt(m_game.m_nCursorCol, m_game.m_nCursorRow);
    } else if (col != m_game.m_nCursorCol || row != m_game.m_nCursorRow) {
        m_game.m_nCursorCol = col;
        m_game.m_nCursorRow = row;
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

// ---- What the session tells ----

void CVorelaDlg::Repaint() {
    Invalidate(TRUE);
}

void CVorelaDlg::Tell(const Announcement& announcement, bool focus) {
    AccessibleCellsChanged();
    if (focus)
        AccessibleFocusChanged();
    // Worked out only for a reader that listens.
    if (announcement.kind != Announcement::Kind::None && AccessibleClientsListening())
        AccessibleAnnounce(CString(m_game.AnnouncementText(announcement).c_str()));
}

void CVorelaDlg::ShowBox(const char* text, const char* caption) {
    MessageBox(text, caption, MB_OK);
}

void CVorelaDlg::CommandsChanged() {
    UpdateCommandItems();
}

void CVorelaDlg::BusyChanged(bool) {
    // The pointer changes now, not at the next mouse move.
    UpdateCursor();
}

LRESULT CVorelaDlg::OnEngineAnswer(WPARAM ticket, LPARAM square) {
    m_game.EngineAnswer(static_cast<std::uint64_t>(ticket), static_cast<int>(square));
    return 0;
}

BOOL CVorelaDlg::OnSetCursor(HWND wnd, UINT hitTest, UINT message) {
    if (m_game.m_thinking == Thinking::None || hitTest != HTCLIENT)
        return CDialog::OnSetCursor(wnd, hitTest, message);
    if (CWinApp* app = AfxGetApp())
        ::SetCursor(app->LoadStandardCursor(kCursorAppStarting));
    return TRUE;
}

void CVorelaDlg::OnInitMenuPopup(HMENU, UINT, BOOL) {
    UpdateCommandItems();
}

void CVorelaDlg::UpdateCommandItems() {
    CMenu* menu = GetMenu();
    if (!menu)
        return;
    menu->EnableMenuItem(ID_DICA, m_game.CanHint() ? MF_ENABLED : MF_GRAYED);
    menu->EnableMenuItem(ID_DESFAZER, m_game.CanTakeBack() ? MF_ENABLED : MF_GRAYED);
    menu->EnableMenuItem(ID_REFAZER, m_game.CanReplay() ? MF_ENABLED : MF_GRAYED);
    menu->EnableMenuItem(ID_ANALISE, m_game.CanReview() ? MF_ENABLED : MF_GRAYED);
    menu->EnableMenuItem(ID_COLAR, m_transfer.CanPaste() ? MF_ENABLED : MF_GRAYED);
    menu->EnableMenuItem(ID_SALVAR, m_game.CanStartGame() ? MF_ENABLED : MF_GRAYED);
    menu->EnableMenuItem(ID_ABRIR, m_game.CanStartGame() ? MF_ENABLED : MF_GRAYED);
}

// ---- Screen readers ----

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
    return CString(m_game.SquareDescription(column, row).c_str());
}

CRect CVorelaDlg::AccessibleCellRect(int row, int column) {
    const BoardGeometry g = Geometry();
    return CRect(g.Edge(column), g.Edge(row), g.Edge(column + 1), g.Edge(row + 1));
}

bool CVorelaDlg::AccessibleFocusedCell(int* row, int* column) {
    if (!m_game.m_bCursorShown)
        return false;
    *row = m_game.m_nCursorRow;
    *column = m_game.m_nCursorCol;
    return true;
}

bool CVorelaDlg::AccessibleCellsEnabled() {
    return m_game.ReadersMayAct();
}

bool CVorelaDlg::AccessibleFocusCell(int row, int column) {
    if (!GameState::IsOnBoard(column, row) || m_game.IsInputBlocked())
        return false;
    m_game.m_nCursorCol = column;
    m_game.m_nCursorRow = row;
    m_game.m_bCursorShown = true;
    Invalidate(FALSE);
    AccessibleFocusChanged();
    return true;
}

void CVorelaDlg::AccessibleInvokeCell(int row, int column) {
    if (!GameState::IsOnBoard(column, row))
        return;
    // A turn under way that showed no box (a reader's call pumped the queue while it was told
    // something) takes no input either.
    if (m_game.IsInputBlocked()) {
        AccessibleInvokeDropped(row, column);
        return;
    }
    AccessibleFocusCell(row, column);
    PlayAt(column, row);
}

void CVorelaDlg::AccessibleInvokeDropped(int row, int column) {
    Tell({Announcement::Kind::NotPlayed, column, row}, false);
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
    m_game.Box(text, kCaptionAbout);
}

// ---- Level and strategy ----

void CVorelaDlg::OnFacil() {
    SetLevel(kDepthEasy, ID_FACIL);
}

void CVorelaDlg::OnMedio() {
    SetLevel(kDepthMedium, ID_MEDIO);
}

void CVorelaDlg::OnDificil() {
    SetLevel(kDepthHard, ID_DIFICIL);
}

void CVorelaDlg::SetLevel(int depth, UINT item) {
    if (!m_game.CanChangeSettings())
        return;
    const bool wasMestre = m_game.m_bMestre;
    CheckOneOf(kLevelItems, item);
    // Mestre's check mark goes only where it was set, so that the three levels' commands touch
    // their own items alone, as they always have.
    if (wasMestre)
        if (CMenu* menu = GetMenu())
            menu->CheckMenuItem(ID_MESTRE, MF_UNCHECKED);
    m_game.SetLevel(depth);
}

void CVorelaDlg::OnMestre() {
    if (!m_game.CanChangeSettings())
        return;
    m_game.SetMestre();
    CheckOneOf(kLevelItems, 0);
    if (CMenu* menu = GetMenu())
        menu->CheckMenuItem(ID_MESTRE, MF_CHECKED);
}

void CVorelaDlg::OnPosicional() {
    if (!m_game.CanChangeSettings())
        return;
    m_game.SetStrategy(Strategy::Positional);
    CheckOneOf(kStrategyItems, ID_POSICIONAL);
}

void CVorelaDlg::OnMobilidade() {
    if (!m_game.CanChangeSettings())
        return;
    m_game.SetStrategy(Strategy::Mobility);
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
    if (m_game.CanStartGame())
        m_game.NewGame(kPlayer);
}

void CVorelaDlg::OnComputador() {
    if (m_game.CanStartGame())
        m_game.NewGame(kCpu);
}

void CVorelaDlg::OnDica() {
    m_game.Hint();
}

void CVorelaDlg::OnDesfazer() {
    m_game.TakeBack();
}

void CVorelaDlg::OnRefazer() {
    m_game.Replay();
}

void CVorelaDlg::OnAnalise() {
    m_review.Review();
}

void CVorelaDlg::OnCopiar() {
    m_transfer.Copy();
}

void CVorelaDlg::OnColar() {
    m_transfer.Paste();
}

void CVorelaDlg::OnSalvar() {
    m_transfer.Save();
}

void CVorelaDlg::OnAbrir() {
    m_transfer.Open();
}

void CVorelaDlg::OnUltimaJogada() {
    const bool show = !m_game.m_bShowLastMove;
    if (CMenu* menu = GetMenu())
        menu->CheckMenuItem(ID_ULTIMA_JOGADA, show ? MF_CHECKED : MF_UNCHECKED);
    m_game.SetShowLastMove(show);
}

void CVorelaDlg::OnOK() {
    m_game.ShutDown();
    CDialog::OnOK();
}

void CVorelaDlg::OnCancel() {
    m_game.ShutDown();
    CDialog::OnCancel();
}

void CVorelaDlg::OnCreditos() {
    m_game.Box(kTextCredits, kCaptionCredits);
}

void CVorelaDlg::OnSair() {
    // Ends the process here, window and all; what is registered for process exit still runs, and
    // the engine's thread is gone before it.
    m_game.ShutDown();
    std::exit(1);
}
