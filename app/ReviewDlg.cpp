// The review's list of mistakes.
#include "ReviewDlg.h"

#include "resource.h"

namespace {

// Fills a list box with one row per mistake and hands the caller the index of the chosen one. Rows
// keep the order of m_mistakes, so a list index is also an index into that vector. The button,
// Enter, a double click and a screen reader's action all meet in Choose, the one place that sets
// m_nChosen and ends the box with IDOK. The accessible methods answer from the same vector and
// from the list's current selection.
const char kAccessibleList[] = "Erros da partida";
const char kFormatSummary[] = "%d das suas %d jogadas perderam 2 discos ou mais. Escolha uma para "
                              "tentar de novo:";
const char kFormatOneMistake[] = "1 das suas %d jogadas perdeu 2 discos ou mais. Escolha-a para "
                                 "tentar de novo:";
const char kFormatNoMistake[] = "Nenhuma das suas %d jogadas perdeu 2 discos ou mais.";

} // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CReviewDlg, CDialog)
    ON_LBN_DBLCLK(IDC_ERROS, OnDoubleClick)
    ON_LBN_SELCHANGE(IDC_ERROS, OnSelectionChange)
END_MESSAGE_MAP()
// clang-format on

CReviewDlg::CReviewDlg(CWnd* parent, const std::vector<MoveReview>& mistakes, int reviewed,
                       int selected)
    : CDialog(IDD_ANALISE, parent), m_mistakes(mistakes), m_nReviewed(reviewed),
      m_nSelected(selected) {}

// The list holds a pointer to this object as its grid, and it is cleared while the object is still
// whole: m_list outlives this body.
CReviewDlg::~CReviewDlg() {
    m_list.SetAccessibleGrid(nullptr);
}

// One mistake needs its own singular sentence, whose format takes only the number reviewed: 1 of
// 30 gives "1 das suas 30 jogadas perdeu...".
std::string CReviewDlg::SummaryText(int mistakes, int reviewed) {
    char text[192];
    if (mistakes == 0)
        std::snprintf(text, sizeof text, kFormatNoMistake, reviewed);
    else if (mistakes == 1)
        std::snprintf(text, sizeof text, kFormatOneMistake, reviewed);
    else
        std::snprintf(text, sizeof text, kFormatSummary, mistakes, reviewed);
    return text;
}

void CReviewDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_ERROS, m_list);
}

BOOL CReviewDlg::OnInitDialog() {
    // The base call runs DoDataExchange, which attaches m_list to its control; the list can't be
    // filled before it.
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_RESUMO,
                   SummaryText(static_cast<int>(m_mistakes.size()), m_nReviewed).c_str());
    for (const MoveReview& mistake : m_mistakes)
        m_list.AddString(ReviewRowText(mistake).c_str());
    const int count = static_cast<int>(m_mistakes.size());
    // A selection out of range falls back to the first row: with 3 mistakes, 2 stays 2 and 5
    // becomes 0. An empty list selects nothing (-1).
    m_list.SetCurSel(count == 0 ? -1 : m_nSelected >= 0 && m_nSelected < count ? m_nSelected : 0);
    if (CWnd* tryAgain = GetDlgItem(IDOK))
        tryAgain->EnableWindow(count > 0);
    m_list.SetAccessibleGrid(this);
    // The dialog manager gives the focus to the list, the first control that takes it.
    return TRUE;
}

void CReviewDlg::Choose(int index) {
    // GetCurSel gives -1 when no row is selected, so Enter on an empty list ends here and the box
    // stays open.
    if (index < 0 || index >= static_cast<int>(m_mistakes.size()))
        return;
    m_nChosen = index;
    EndDialog(IDOK);
}

void CReviewDlg::OnOK() {
    Choose(m_list.GetCurSel());
}

void CReviewDlg::OnDoubleClick() {
    Choose(m_list.GetCurSel());
}

void CReviewDlg::OnSelectionChange() {
    m_list.AccessibleFocusChanged();
}

// ---- Screen readers ----

CString CReviewDlg::AccessibleGridName() {
    return kAccessibleList;
}

CRect CReviewDlg::AccessibleGridRect() {
    CRect rect;
    m_list.GetClientRect(&rect);
    return rect;
}

int CReviewDlg::AccessibleRowCount() {
    return static_cast<int>(m_mistakes.size());
}

int CReviewDlg::AccessibleColumnCount() {
    return 1;
}

CString CReviewDlg::AccessibleCellName(int row, int) {
    if (row < 0 || row >= static_cast<int>(m_mistakes.size()))
        return CString();
    return CString(ReviewRowText(m_mistakes[static_cast<size_t>(row)]).c_str());
}

CRect CReviewDlg::AccessibleCellRect(int row, int) {
    return m_list.GetItemRect(row);
}

bool CReviewDlg::AccessibleFocusedCell(int* row, int* column) {
    const int selected = m_list.GetCurSel();
    if (selected < 0)
        return false;
    *row = selected;
    *column = 0;
    return true;
}

bool CReviewDlg::AccessibleFocusCell(int row, int) {
    // SetCurSel sends no LBN_SELCHANGE, so OnSelectionChange doesn't run and the readers are told
    // here instead.
    if (m_list.SetCurSel(row) < 0)
        return false;
    m_list.AccessibleFocusChanged();
    return true;
}

void CReviewDlg::AccessibleInvokeCell(int row, int) {
    Choose(row);
}
