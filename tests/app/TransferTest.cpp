// Games in and out of the window: the copy's two lines, a paste of good texts (set up at their end,
// the computer answering where it is to move) and of texts that are no game (a box saying what is
// wrong, the game left as it was), and files saved and opened through the file dialogs, with the
// files that are no game or cannot be had.
#include "ReviewWindowTest.h"

#include "GameFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

const std::string kPasteFailed = "Não foi possível colar a partida.\n\n";
const std::string kOpenFailed = "Não foi possível abrir a partida.\n\n";
const char kTiger[] = "f5d6c3d3c4";
const std::string kStartLine = "---------------------------OX------XO--------------------------- X";

std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class Transfer : public ReviewWindowTest {
protected:
    void SetUp() override {
        ReviewWindowTest::SetUp();
        // A parameterised test's name holds a '/': one folder, not a folder inside one that
        // would stay behind.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        folder = fs::temp_directory_path() /
                 ("vorela-transfer-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(folder);
        fs::create_directories(folder);
        // Each file dialog picks `chosen`, or is given up while it is empty.
        headless::SetFileDialogAnswer([this](const headless::FileDialogSeen& seen) {
            dialogs.push_back(seen);
            return chosen;
        });
    }
    void TearDown() override {
        headless::SetDiskRoom(-1);
        fs::remove_all(folder);
        ReviewWindowTest::TearDown();
    }

    // Plays `moves` of the player's first legal squares at Fácil in a game `first` began.
    void PlayMoves(int first, int moves) {
        headless::Command(dlg, first == kPlayer ? ID_JOGADOR : ID_COMPUTADOR);
        for (int n = 0; n < moves; ++n)
            ASSERT_TRUE(ClickFirstLegalSquare());
    }

    // The game as it stands, to compare: its moves, its board, the side to move, who is black.
    struct Game {
        std::string moves, board;
        int turn, first;
        bool operator==(const Game& o) const {
            return moves == o.moves && board == o.board && turn == o.turn && first == o.first;
        }
    };
    Game Now() const {
        const GameLine line = dlg.m_game.PlayedLine();
        return {TranscriptOf(line.record), BoardText(), dlg.m_game.m_nTurn,
                line.record.firstToMove};
    }

    fs::path folder;
    std::string chosen;
    std::vector<headless::FileDialogSeen> dialogs;
};

// A copy is the transcript and the board line, as the standard writes them whoever began; read
// back, it is the same game. A clipboard held by another program gets a box, and nothing changes.
TEST_F(Transfer, ACopyIsTheTranscriptAndTheBoardLineForEitherStartingSide) {
    ListenAsReader();
    for (int first : {kPlayer, kCpu}) {
        SCOPED_TRACE(first == kPlayer ? "the player began" : "the computer began");
        PlayMoves(first, 4);
        const size_t mark = Mark();
        headless::PressKey(dlg, 'C', {VK_CONTROL});
        const GameLine line = dlg.m_game.PlayedLine();
        const std::string copy = headless::ClipboardText();
        EXPECT_EQ(copy, TranscriptOf(line.record) + "\r\n" +
                            BoardLineOf(dlg.m_game.m_board, dlg.m_game.m_nTurn, first) + "\r\n");
        EXPECT_EQ(TextsSince(mark, EventKind::SetClipboard), std::vector<std::string>{copy});
        EXPECT_EQ(TextsSince(mark, EventKind::AccessibleAnnounce),
                  std::vector<std::string>{"Partida copiada."});
        const GameText read = ReadGameText(copy, first);
        ASSERT_TRUE(read.ok()) << ProblemText(read);
        EXPECT_EQ(read.game.moves, line.record.moves);
    }
    headless::SetClipboard("something else");
    headless::SetClipboardBusy(true);
    headless::Command(dlg, ID_COPIAR);
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{
                  "A área de transferência está ocupada por outro programa. Tente de novo."});
    headless::SetClipboardBusy(false);
    EXPECT_EQ(headless::ClipboardText(), "something else");
}

// A pasted game is set up at its end, at the level chosen, with the side that began the game on
// the board as black unless the text says otherwise; the computer answers where it is to move.
struct PasteCase {
    const char* name;
    UINT level;
    int first; // who began the game on the board
    std::string text;
    const char* moves; // the line once set up (before any answer)
    int answers;       // the computer's answers (2 moves each: none at Mestre until awaited)
    bool fromBoard;
    int black; // the side written as black
};

class Paste : public Transfer, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(Paste, SetsUpTheGameAtItsEndAtTheLevelChosen) {
    const PasteCase& k = GetParam();
    headless::Command(dlg, k.level);
    headless::Command(dlg, k.first == kPlayer ? ID_JOGADOR : ID_COMPUTADOR);
    AwaitEngine();
    ListenAsReader();
    headless::SetClipboard(k.text);
    const size_t mark = Mark();
    headless::PressKey(dlg, 'V', {VK_CONTROL});
    AwaitEngine();
    EXPECT_TRUE(boxes.empty()) << BoxTexts()[0];
    EXPECT_TRUE(headless::IsChecked(dlg, k.level)) << "the level stays";
    const GameLine line = dlg.m_game.PlayedLine();
    EXPECT_EQ(line.fromBoard, k.fromBoard);
    EXPECT_EQ(line.record.firstToMove, k.black);
    const std::string moves = TranscriptOf(line.record);
    EXPECT_EQ(moves.substr(0, std::string(k.moves).size()), k.moves);
    EXPECT_EQ(moves.size(), std::string(k.moves).size() + 2 * static_cast<size_t>(k.answers));
    EXPECT_TRUE(dlg.m_game.m_nTurn == kPlayer || dlg.m_game.m_bGameOver);
    const std::vector<std::string> said = TextsSince(mark, EventKind::AccessibleAnnounce);
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.front().substr(0, 18), "Partida carregada.");
    // Take-back walks back through the pasted moves, turn by turn.
    int back = 0;
    while (headless::IsEnabled(dlg, ID_DESFAZER) && back < 64) {
        headless::Command(dlg, ID_DESFAZER);
        ++back;
    }
    EXPECT_EQ(dlg.m_game.m_nMovesPlayed, k.fromBoard || k.black == kPlayer ? 0u : 1u);
}

const PasteCase kPastes[] = {
    {"BlackIsThePlayerTheComputerAnswers", ID_FACIL, kPlayer, kTiger, kTiger, 1, false, kPlayer},
    {"BlackIsTheComputerThePlayerToMove", ID_FACIL, kCpu, kTiger, kTiger, 0, false, kCpu},
    {"AtMestreTheEngineAnswers", ID_MESTRE, kPlayer, kTiger, kTiger, 1, false, kPlayer},
    {"MoveNumbersAndSpaces", ID_MEDIO, kPlayer, "1. F5 d6\r\n2. c3 D3 3. c4", kTiger, 1, false,
     kPlayer},
    {"ACopyOfTheWindowsOwn", ID_FACIL, kCpu,
     std::string(kTiger) + "\r\n" + std::string(16, '-') + "--XO------XXX------OXX-----O----" +
         std::string(16, '-') + " O\r\n",
     kTiger, 0, false, kCpu},
    {"ABoard", ID_DIFICIL, kPlayer, kStartLine, "", 0, true, kPlayer},
    {"AFileWhoseHeaderSaysTheComputerBegan", ID_FACIL, kPlayer,
     "# Vorela: partida em 2026-12-18; nível Fácil; começou o computador; resultado: em "
     "andamento\r\nf5d6c3d3c4\r\n",
     kTiger, 0, false, kCpu},
};
INSTANTIATE_TEST_SUITE_P(Transfer, Paste, ::testing::ValuesIn(kPastes), RowName());

// Anything else than a game gets a box that says what is wrong, and the game is left as it was.
TEST_F(Transfer, APasteOfWhatIsNoGameSaysWhatIsWrong) {
    const struct {
        const char* name;
        std::string clipboard;
        bool busy;
        std::string box;
    } cases[] = {
        {"an illegal move", "f5 d6 c3 a1", false,
         kPasteFailed + "A jogada 4, a1, não é válida: não vira nenhuma peça."},
        {"a character that is no square", "f5 z6", false,
         kPasteFailed + "«z» (caractere 4) não é uma casa do tabuleiro."},
        {"a character the clipboard could not carry", "f5\xEF\xBF\xBD", false,
         kPasteFailed + "«\xEF\xBF\xBD» (caractere 3) não é uma casa do tabuleiro."},
        {"far too long", std::string(kMaxGameFileBytes + 1, 'a'), false,
         kPasteFailed + "O texto é longo demais para ser uma partida."},
        {"nothing but spaces", " \r\n ", false,
         kPasteFailed + "Não há partida no texto. Cole as jogadas (por exemplo f5d6c3) ou uma "
                        "posição de 64 casas seguida de X ou O."},
        {"a board where neither side can move", std::string(64, '-') + " X", false,
         kPasteFailed + "Nesta posição nenhum dos lados pode jogar."},
        {"a board that is not where the moves lead", std::string(kTiger) + "\r\n" + kStartLine,
         false,
         kPasteFailed + "A posição depois das jogadas (caractere 13) não é aquela a que as "
                        "jogadas levam."},
        {"a clipboard held by another program", kTiger, true,
         "A área de transferência está ocupada por outro programa. Tente de novo."},
    };
    PlayMoves(kPlayer, 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        const Game before = Now();
        headless::SetClipboard(c.clipboard);
        headless::SetClipboardBusy(c.busy);
        headless::Command(dlg, ID_COLAR);
        headless::SetClipboardBusy(false);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.box);
        EXPECT_EQ(boxes[0].caption, kWarning);
        EXPECT_TRUE(Now() == before);
    }
    // What is not text (a picture) is no paste at all: the item is greyed and its key does nothing.
    boxes.clear();
    headless::SetClipboardNonText();
    EXPECT_FALSE(headless::IsEnabled(dlg, ID_COLAR));
    headless::PressKey(dlg, 'V', {VK_CONTROL});
    EXPECT_TRUE(boxes.empty());
}

// A game set up from a board and played on goes out as that board and the moves made since, and
// comes back the same game, history and all: take-back walks back through its moves to the board
// set up. Played to its end too, where the board alone would be a position no side can move in.
TEST_F(Transfer, AGameFromABoardGoesOutWithItsMovesAndComesBackTheSame) {
    const fs::path path = folder / "partida.txt";
    chosen = path.string();
    const struct {
        const char* name;
        bool toTheEnd;
        bool file; // saved and opened, else copied and pasted
    } cases[] = {
        {"copied and pasted, under way", false, false},
        {"copied and pasted, over", true, false},
        {"saved and opened, under way", false, true},
        {"saved and opened, over", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        headless::Command(dlg, ID_JOGADOR);
        headless::SetClipboard(kStartLine);
        headless::Command(dlg, ID_COLAR);
        ASSERT_TRUE(dlg.m_game.PlayedLine().fromBoard);
        if (c.toTheEnd) {
            PlayToTheEnd();
        } else {
            for (int n = 0; n < 3; ++n)
                ASSERT_TRUE(ClickFirstLegalSquare());
        }
        const Game played = Now();
        const GameLine line = dlg.m_game.PlayedLine();
        const std::size_t turns = dlg.m_game.m_nTurnIndex;
        boxes.clear();
        headless::PressKey(dlg, c.file ? 'S' : 'C', {VK_CONTROL});
        headless::Command(dlg, ID_JOGADOR);
        headless::PressKey(dlg, c.file ? 'O' : 'V', {VK_CONTROL});
        EXPECT_TRUE(boxes.empty()) << BoxTexts()[0];
        EXPECT_TRUE(Now() == played);
        const GameLine again = dlg.m_game.PlayedLine();
        EXPECT_TRUE(again.fromBoard);
        EXPECT_EQ(PositionString(again.start), PositionString(line.start));
        EXPECT_EQ(again.record.moves, line.record.moves);
        std::size_t back = 0;
        while (headless::IsEnabled(dlg, ID_DESFAZER) && back < 64) {
            headless::Command(dlg, ID_DESFAZER);
            ++back;
        }
        EXPECT_EQ(back, turns);
        EXPECT_EQ(BoardText(), PositionString(line.start));
    }
}

// Saved through the save dialog and opened through the open dialog, a game comes back as it was,
// whoever began it; a save over a file replaces it whole, leaving nothing beside it; a dialog given
// up does nothing.
TEST_F(Transfer, ASavedGameOpensAsItWasSaved) {
    const fs::path path = folder / "partida.txt";
    chosen = path.string();
    for (int first : {kPlayer, kCpu}) {
        SCOPED_TRACE(first == kPlayer ? "the player began" : "the computer began");
        PlayMoves(first, 5);
        const Game saved = Now();
        dialogs.clear();
        headless::PressKey(dlg, 'S', {VK_CONTROL});
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_FALSE(dialogs[0].open);
        EXPECT_EQ(dialogs[0].title, "Salvar partida");
        EXPECT_EQ(dialogs[0].fileName, "partida.txt");
        EXPECT_EQ(dialogs[0].defaultExtension, "txt");
        EXPECT_NE(dialogs[0].flags & OFN_OVERWRITEPROMPT, 0u);
        EXPECT_TRUE(boxes.empty());
        const std::string text = FileText(path);
        EXPECT_EQ(text.substr(0, 21), "# Vorela: partida em ");
        EXPECT_EQ(text.substr(text.find('\n') + 1), saved.moves + "\r\n");
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
            << "nothing left beside the file";

        headless::Command(dlg, first == kPlayer ? ID_COMPUTADOR : ID_JOGADOR);
        dialogs.clear();
        headless::PressKey(dlg, 'O', {VK_CONTROL});
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_TRUE(dialogs[0].open);
        EXPECT_EQ(dialogs[0].title, "Abrir partida");
        EXPECT_NE(dialogs[0].flags & OFN_FILEMUSTEXIST, 0u);
        EXPECT_TRUE(boxes.empty());
        EXPECT_TRUE(Now() == saved);
    }
    // Given up: nothing is written, nothing opened.
    chosen.clear();
    const std::string before = FileText(path);
    const Game now = Now();
    headless::Command(dlg, ID_JOGADOR);
    const Game fresh = Now();
    headless::Command(dlg, ID_SALVAR);
    headless::Command(dlg, ID_ABRIR);
    EXPECT_EQ(FileText(path), before);
    EXPECT_TRUE(Now() == fresh);
    EXPECT_FALSE(now == fresh);
    EXPECT_TRUE(boxes.empty());
}

// Mestre's answer that comes while a file dialog is open waits for it to close, as it waits for a
// box: the board behind the dialog stays as it was, a save writes the game as the dialog found it,
// and the computer moves once the dialog is gone (unless a game opened meanwhile takes the board).
TEST_F(Transfer, MestresAnswerWaitsForAFileDialogToClose) {
    const fs::path saved = folder / "salva.txt";
    const fs::path other = folder / "outra.txt";
    WriteFile(other, kTiger);
    const struct {
        const char* name;
        UINT command;
        std::string answer; // the file chosen, or none
        bool answered;      // the computer's answer played after the dialog
    } cases[] = {
        {"a save", ID_SALVAR, saved.string(), true},
        {"an open given up", ID_ABRIR, "", true},
        {"a game opened", ID_ABRIR, other.string(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        headless::Command(dlg, ID_MESTRE);
        headless::Command(dlg, ID_JOGADOR);
        ASSERT_TRUE(ClickFirstLegalSquare());
        ASSERT_EQ(dlg.m_game.m_thinking, CVorelaDlg::Thinking::Move);
        ASSERT_TRUE(headless::IsPosted(dlg, 30, [](const headless::Posted& m) {
            return m.message == CVorelaDlg::kMessageEngineAnswer;
        })) << "the engine answers";
        const Game before = Now();
        Game inDialog{};
        boxes.clear();
        headless::SetFileDialogAnswer([&](const headless::FileDialogSeen&) {
            inDialog = Now();
            return c.answer;
        });
        headless::Command(dlg, c.command);
        EXPECT_TRUE(inDialog == before) << "the computer moved behind the dialog";
        EXPECT_TRUE(boxes.empty()) << BoxTexts()[0];
        if (c.command == ID_SALVAR) {
            const std::string text = FileText(saved);
            EXPECT_EQ(text.substr(text.find('\n') + 1), before.moves + "\r\n");
        }
        AwaitEngine();
        // The computer's answer, to the game as it was or to the game opened (the answer that
        // came during the dialog then dropped).
        const std::string line = c.answered ? before.moves : kTiger;
        EXPECT_EQ(Now().moves.substr(0, line.size()), line);
        EXPECT_EQ(Now().moves.size(), line.size() + 2);
    }
}

// A file that cannot be had, or holds no game, gets a box that says so; the game stays.
TEST_F(Transfer, OpeningWhatIsNoGameSaysWhy) {
    const struct {
        const char* name;
        std::function<fs::path(const fs::path&)> make;
        std::string box;
    } cases[] = {
        {"no such file", [](const fs::path& f) { return f / "nada.txt"; },
         kOpenFailed + "O arquivo não pôde ser aberto."},
        {"a folder",
         [](const fs::path& f) {
             fs::create_directory(f / "pasta");
             return f / "pasta";
         },
         kOpenFailed + "O arquivo não pôde ser aberto."},
        {"a pipe that would never end",
         [](const fs::path& f) {
             ::mkfifo((f / "cano").c_str(), 0600);
             return f / "cano";
         },
         kOpenFailed + "O arquivo não pôde ser aberto."},
        {"too big",
         [](const fs::path& f) {
             WriteFile(f / "grande.txt", "f5" + std::string(kMaxGameFileBytes, ' '));
             return f / "grande.txt";
         },
         kOpenFailed + "O arquivo é grande demais para ser uma partida."},
        {"empty",
         [](const fs::path& f) {
             WriteFile(f / "vazio.txt", "");
             return f / "vazio.txt";
         },
         kOpenFailed + "Não há partida no texto. Cole as jogadas (por exemplo f5d6c3) ou uma "
                       "posição de 64 casas seguida de X ou O."},
        {"a character that is no square",
         [](const fs::path& f) {
             WriteFile(f / "ruim.txt", "# a comment\nf5 z6\n");
             return f / "ruim.txt";
         },
         kOpenFailed + "«z» (caractere 16) não é uma casa do tabuleiro."},
    };
    PlayMoves(kPlayer, 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        const Game before = Now();
        chosen = c.make(folder).string();
        headless::Command(dlg, ID_ABRIR);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.box);
        EXPECT_TRUE(Now() == before);
    }
}

// A save writes its new file under a name no file has: what the player keeps beside the file
// saved to, under any name a save might choose, is left as it was, whatever it is.
TEST_F(Transfer, ASaveLeavesTheFilesBesideItAlone) {
    const fs::path path = folder / "partida.txt";
    chosen = path.string();
    const struct {
        const char* name;
        std::function<void()> make;
    } besides[] = {
        {"a file of the player's named as the save's new file",
         [&] { WriteFile(folder / "partida.txt.novo", "the player's own\r\n"); }},
        {"a folder of that name", [&] { fs::create_directory(folder / "partida.txt.1.novo"); }},
    };
    PlayMoves(kPlayer, 2);
    for (const auto& beside : besides) {
        SCOPED_TRACE(beside.name);
        beside.make();
        std::vector<fs::path> before;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            before.push_back(entry.path());
        headless::Command(dlg, ID_SALVAR);
        EXPECT_TRUE(boxes.empty()) << BoxTexts()[0];
        const std::string text = FileText(path);
        EXPECT_EQ(text.substr(text.find('\n') + 1), Now().moves + "\r\n");
        EXPECT_EQ(FileText(folder / "partida.txt.novo"), "the player's own\r\n");
        std::vector<fs::path> after;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            after.push_back(entry.path());
        if (std::find(before.begin(), before.end(), path) == before.end())
            before.push_back(path);
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before) << "nothing left beside the file, nothing taken away";
    }
}

// A save that cannot be written says so, and the file there before is left whole.
TEST_F(Transfer, ASaveThatFailsSaysSoAndKeepsTheFileThere) {
    const fs::path path = folder / "partida.txt";
    WriteFile(path, "the game saved before\r\n");
    chosen = path.string();
    PlayMoves(kPlayer, 2);
    // The disk fills up half-way through the new file.
    headless::SetDiskRoom(10);
    headless::Command(dlg, ID_SALVAR);
    headless::SetDiskRoom(-1);
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{
                  "Não foi possível salvar a partida: o arquivo não pôde ser escrito."});
    EXPECT_EQ(FileText(path), "the game saved before\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
        << "the new file's half is gone";
    // Nor in a folder that is not there.
    boxes.clear();
    chosen = (folder / "nenhuma" / "partida.txt").string();
    headless::Command(dlg, ID_SALVAR);
    EXPECT_EQ(boxes.size(), 1u);
}

} // namespace
