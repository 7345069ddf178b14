// The game window: a modal dialog that owns the whole game record (it is a GameState) and holds
// the handlers of the menu commands, the click and the paint.
#pragma once

#include "Afx.h"
#include "BoardGeometry.h"
#include "GameState.h"
#include "resource.h"

#include <cstddef>

class CVorelaDlg : public CDialog, public GameState {
public:
    explicit CVorelaDlg(CWnd* parent = nullptr);
    ~CVorelaDlg() override = default;

    // The texts of the two score labels and the window's icon, after the game record.
    CString m_strCpuScore;
    CString m_strPlayerScore;
    HICON m_hIcon;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    // Called on WM_PAINT: the icon while minimised, then the whole board and the labels.
    void OnPaint();
    // The board's place and size for the dialog's current base units.
    BoardGeometry Geometry() const;
    void DrawSquares();
    void DrawDiscs();

    // Called on a left-button press: the human's move, the computer's answer, passes, game end.
    void OnLButtonDown(UINT flags, CPoint point);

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

    DECLARE_MESSAGE_MAP()
};
