// The review's list: the player's mistakes of the game, the largest first, in a list box that
// mouse, keys and screen readers use as any list of Windows (each item read in full, as its row
// text); Tentar de novo (Enter, a double click, a reader's action on an item) goes back to the
// chosen mistake, Fechar (Escape) leaves the game as it is.
#pragma once

#include "Afx.h"
#include "CListBox.h"
#include "GameReview.h"

#include <vector>

class CReviewDlg : public CDialog, private AccessibleGrid {
public:
    // `mistakes` largest first; `reviewed` how many of the player's moves the review went over;
    // `selected` the item selected at the start.
    CReviewDlg(CWnd* parent, const std::vector<MoveReview>& mistakes, int reviewed,
               int selected = 0);
    ~CReviewDlg() override;

    // The mistake to try again (an index into the mistakes), after IDOK; -1 if none.
    int m_nChosen = -1;

    // What the box says above the list.
    static std::string SummaryText(int mistakes, int reviewed);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    // Called when the box opens: the list filled, its first item selected, the list read.
    BOOL OnInitDialog() override;
    // Called on Tentar de novo and Enter: the selected mistake is chosen.
    void OnOK() override;
    // Called on a double click on an item: it is chosen.
    void OnDoubleClick();
    // Called when the user selects another item: the readers hear it.
    void OnSelectionChange();

    // The list as the readers see it: one column, an item a row, named by its row text; the
    // focused item the selected one.
    CString AccessibleGridName() override;
    CRect AccessibleGridRect() override;
    int AccessibleRowCount() override;
    int AccessibleColumnCount() override;
    CString AccessibleCellName(int row, int column) override;
    CRect AccessibleCellRect(int row, int column) override;
    bool AccessibleFocusedCell(int* row, int* column) override;
    bool AccessibleFocusCell(int row, int column) override;
    void AccessibleInvokeCell(int row, int column) override;
    // The list's box opens no box of its own: an action taken in is never dropped.
    void AccessibleInvokeDropped(int, int) override {}
    bool AccessibleGridIsList() override { return true; }

    DECLARE_MESSAGE_MAP()

private:
    void Choose(int index);

    std::vector<MoveReview> m_mistakes;
    int m_nReviewed;
    int m_nSelected;
    CListBox m_list;
};
