// Copy, paste, save and open.
#include "GameTransfer.h"

#include "CFile.h"
#include "CFileDialog.h"
#include "Clipboard.h"
#include "GameFile.h"

#include <ctime>
#include <vector>

namespace {

const char kCaptionWarning[] = "ATENÇÃO";
const char kTextClipboardBusy[] =
    "A área de transferência está ocupada por outro programa. Tente de novo.";
const char kTextNoText[] = "A área de transferência não tem texto. Copie uma partida (por exemplo "
                           "f5d6c3) ou uma posição de 64 casas seguida de X ou O.";
const char kTextPasteFailed[] = "Não foi possível colar a partida.";
const char kTextOpenFailed[] = "Não foi possível abrir a partida.";
const char kTextCannotOpen[] = "O arquivo não pôde ser aberto.";
const char kTextTooBig[] = "O arquivo é grande demais para ser uma partida.";
const char kTextCannotRead[] = "O arquivo não pôde ser lido até o fim.";
const char kTextSaveFailed[] = "Não foi possível salvar a partida: o arquivo não pôde ser escrito.";
const char kFormatDialogFailed[] =
    "A janela de arquivos do sistema não pôde ser aberta (erro %lu).";
const char kTextCopied[] = "Partida copiada.";
const char kTextSaved[] = "Partida salva.";

const char kTitleSave[] = "Salvar partida";
const char kTitleOpen[] = "Abrir partida";
const char kFilter[] = "Partidas (*.txt)|*.txt|Todos os arquivos (*.*)|*.*||";
const char kExtension[] = "txt";
const char kProposedName[] = "partida.txt";
// A new file beside the one saved to, which takes its place once whole: named after it, with a
// number where a file of the player's (or one a save left behind) has the first names.
const char kNewFileSuffix[] = ".novo";
// For partida.txt the names tried are partida.txt.novo, partida.txt.1.novo and so on up to
// partida.txt.15.novo. When none of them can be created the save fails and the player's file keeps
// its contents.
constexpr int kNewFileNames = 16;

// The local date as YYYY-MM-DD, ten characters and the terminator, which fit the buffer. If the
// local time cannot be had, the result is an empty string.
std::string Today() {
    const std::time_t now = std::time(nullptr);
    char date[16] = "";
    if (const std::tm* local = std::localtime(&now))
        std::strftime(date, sizeof date, "%Y-%m-%d", local);
    return date;
}

} // namespace

GameTransfer::GameTransfer(CWnd& owner, GameSession& game) : m_owner(owner), m_game(game) {}

std::string GameTransfer::LevelName(const GameSession& game) {
    // Tested before the depth, because at Mestre m_nMaxDepth still holds the depth of the last of
    // the other levels and would name that one.
    if (game.m_bMestre)
        return "Mestre";
    // A depth that is neither kDepthHard nor kDepthMedium reads as Fácil.
    return game.m_nMaxDepth == kDepthHard     ? "Difícil"
           : game.m_nMaxDepth == kDepthMedium ? "Médio"
                                              : "Fácil";
}

// The box goes through the session, so that it counts as a turn in progress while it is open.
void GameTransfer::Warn(const std::string& text) {
    m_game.Box(text.c_str(), kCaptionWarning);
}

// Success shows no box: the text goes to accessibility clients, and only if some are listening.
void GameTransfer::Tell(const char* text) {
    if (m_owner.AccessibleClientsListening())
        m_owner.AccessibleAnnounce(text);
}

bool GameTransfer::ChooseFile(CFileDialog& dialog) {
    INT_PTR answer = IDCANCEL;
    {
        // The scope covers just the modal loop. It ends before the answer is looked at, and Warn
        // below opens a scope of its own through Box.
        const GameSession::DialogOpen open(m_game);
        answer = dialog.DoModal();
    }
    if (answer == IDOK)
        return true;
    // A cancelled dialog reports error 0 and passes in silence; another value means that the
    // dialog itself failed, and the player is told the number. The caller gets false either way.
    if (dialog.GetError() != 0) {
        char text[128];
        std::snprintf(text, sizeof text, kFormatDialogFailed,
                      static_cast<unsigned long>(dialog.GetError()));
        Warn(text);
    }
    return false;
}

// Needs no CanStartGame check, unlike the other commands, since it only reads the game.
void GameTransfer::Copy() {
    if (!SetClipboardText(m_owner, GameLineText(m_game.Standing(), true).c_str())) {
        Warn(kTextClipboardBusy);
        return;
    }
    Tell(kTextCopied);
}

// Paste and Open both end here. `failure` is the first paragraph of the box if the text holds no
// valid game, and the reason follows it.
void GameTransfer::SetUpFrom(const std::string& text, const char* failure) {
    // The side written as black is the one that began the game on the board, unless the text says
    // otherwise (a file's header).
    const GameFileRead read = ReadGameFile(text, m_game.m_line.record.firstToMove);
    // The text is read in full before the session is touched, so a bad one leaves the game on the
    // board as it was.
    if (!read.game.ok()) {
        Warn(std::string(failure) + "\n\n" + ProblemText(read.game));
        return;
    }
    m_game.SetUp(read.game);
}

bool GameTransfer::CanPaste() const {
    return m_game.CanStartGame() && IsClipboardTextAvailable();
}

void GameTransfer::Paste() {
    if (!CanPaste())
        return;
    CString text;
    switch (GetClipboardText(m_owner, kMaxGameFileBytes, text)) {
    // CanPaste saw text a moment ago, but another program can take or change the clipboard in
    // between, so both this case and NoText still have to be handled.
    case ClipboardRead::Busy:
        Warn(kTextClipboardBusy);
        return;
    case ClipboardRead::NoText:
        Warn(kTextNoText);
        return;
    case ClipboardRead::TooLong: {
        // The text was never handed over, so there is nothing to parse. A GameText carrying just
        // the problem gets the wording from ProblemText.
        GameText tooLong;
        tooLong.problem = GameTextProblem::TooLong;
        Warn(std::string(kTextPasteFailed) + "\n\n" + ProblemText(tooLong));
        return;
    }
    case ClipboardRead::Text:
        SetUpFrom(text.str(), kTextPasteFailed);
        return;
    }
}

void GameTransfer::Save() {
    if (!m_game.CanStartGame())
        return;
    CFileDialog dialog(FALSE, kExtension, kProposedName,
                       OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, kFilter,
                       &m_owner);
    dialog.SetTitle(kTitleSave);
    if (!ChooseFile(dialog))
        return;
    // Built only after the dialog has closed, so that the file holds the game, date and level as
    // they are at the moment of writing.
    const std::string file = GameFileText(m_game.Standing(), {Today(), LevelName(m_game)});
    if (!WriteWholeFile(dialog.GetPathName().str(), file)) {
        Warn(kTextSaveFailed);
        return;
    }
    Tell(kTextSaved);
}

void GameTransfer::Open() {
    if (!m_game.CanStartGame())
        return;
    CFileDialog dialog(TRUE, kExtension, nullptr,
                       OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY, kFilter, &m_owner);
    dialog.SetTitle(kTitleOpen);
    if (!ChooseFile(dialog))
        return;
    std::string text;
    switch (ReadWholeFile(dialog.GetPathName().str(), kMaxGameFileBytes, text)) {
    case FileRead::CannotOpen:
        Warn(std::string(kTextOpenFailed) + "\n\n" + kTextCannotOpen);
        return;
    case FileRead::TooLong:
        Warn(std::string(kTextOpenFailed) + "\n\n" + kTextTooBig);
        return;
    case FileRead::CannotRead:
        Warn(std::string(kTextOpenFailed) + "\n\n" + kTextCannotRead);
        return;
    case FileRead::Done:
        SetUpFrom(text, kTextOpenFailed);
        return;
    }
}

GameTransfer::FileRead GameTransfer::ReadWholeFile(const std::string& path, std::size_t maxBytes,
                                                   std::string& text) {
    // Cleared first, so that every result but Done leaves the caller an empty text.
    text.clear();
    CFile file;
    if (!file.Open(path.c_str(), CFile::modeRead))
        return FileRead::CannotOpen;
    const std::uint64_t length = file.GetLength();
    // The failure value is also greater than any limit, so it has to be tested before the size, or
    // it would be reported as too long.
    if (length == UINT64_MAX)
        return FileRead::CannotRead;
    // Tested before the buffer is made, which keeps the allocation to maxBytes + 1 at most.
    if (length > maxBytes)
        return FileRead::TooLong;
    // As much as the file says it holds, and one byte more to see that it ends there (a file that
    // grows meanwhile is too long all the same).
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    std::size_t got = 0;
    // A read may bring less than asked, so it goes on until the buffer is full or nothing more
    // comes. With a length of 10 the buffer has 11 bytes: an unchanged file stops at 10, one that
    // has grown fills all 11.
    while (got < buffer.size()) {
        const UINT read = file.Read(buffer.data() + got, static_cast<UINT>(buffer.size() - got));
        if (read == 0)
            break;
        got += read;
    }
    if (got > maxBytes)
        return FileRead::TooLong;
    // The file shrank, grew within the limit or stopped giving data: a partial text is not passed
    // on.
    if (got != length)
        return FileRead::CannotRead;
    text.assign(buffer.data(), got);
    return FileRead::Done;
}

bool GameTransfer::WriteWholeFile(const std::string& path, const std::string& text) {
    // Created only under a name that nothing has yet: no file of the player's is ever written
    // over, and the one saved to is replaced whole by the new file.
    std::string fresh;
    CFile file;
    bool created = false;
    for (int n = 0; n < kNewFileNames && !created; ++n) {
        fresh = path + (n == 0 ? std::string() : "." + std::to_string(n)) + kNewFileSuffix;
        created = file.Open(fresh.c_str(), CFile::modeCreateNew | CFile::modeWrite) != FALSE;
    }
    if (!created)
        return false;
    // Closing is part of the success, as an error may show only then, and the file has to be
    // closed before it is renamed. The first step that fails skips the rest.
    const bool written =
        file.Write(text.data(), static_cast<UINT>(text.size())) && file.Flush() && file.Close();
    if (!written || !CFile::Rename(fresh.c_str(), path.c_str())) {
        // After a failed write or flush the file is still open, and Windows would normally refuse
        // to delete it. Removing it also frees its name for the next save.
        file.Close();
        CFile::Remove(fresh.c_str());
        return false;
    }
    return true;
}
