// Transcripts and board lines: writing them from a game, reading them back into one.
#include "Transcript.h"

#include <algorithm>
#include <cstdio>

namespace {

int Other(int side) {
    return side == kCpu ? kPlayer : kCpu;
}

// Our column of a column of the standard notation, and the other way round: the same mirror.
int MappedColumn(int col, int firstToMove) {
    return firstToMove == kCpu ? 7 - col : col;
}

// A game being replayed from our start, or from a board, passes made where the rules make them.
class Replay {
public:
    explicit Replay(int firstToMove) : m_side(firstToMove) {
        m_rules.ResetGame(firstToMove);
        m_moves.firstToMove = firstToMove;
        std::copy(&m_rules.m_board[0][0], &m_rules.m_board[0][0] + 64, &m_start[0][0]);
    }
    // From `start`, `side` to move there; `firstToMove` the side written as black.
    Replay(const Board& start, int side, int firstToMove) : m_side(side) {
        std::copy(&start[0][0], &start[0][0] + 64, &m_rules.m_board[0][0]);
        std::copy(&start[0][0], &start[0][0] + 64, &m_start[0][0]);
        m_moves.firstToMove = firstToMove;
    }

    // Makes the side to move one that can move, passing if only the other can; false when
    // neither can.
    bool SettleTurn() {
        if (m_rules.HasMove(m_side))
            return true;
        if (!m_rules.HasMove(Other(m_side)))
            return false;
        m_side = Other(m_side);
        return true;
    }

    GameTextProblem Play(int col, int row) {
        if (!SettleTurn())
            return GameTextProblem::MoveAfterEnd;
        if (m_rules.m_board[col][row] != kEmpty)
            return GameTextProblem::SquareTaken;
        if (!m_rules.MayMove(m_side, col, row))
            return GameTextProblem::IllegalMove;
        m_rules.m_board[col][row] = m_side;
        m_rules.ApplyMove(col, row);
        m_moves.moves.push_back({m_side, col, row});
        m_side = Other(m_side);
        return GameTextProblem::None;
    }

    void Finish(GameText& out) {
        std::copy(&m_start[0][0], &m_start[0][0] + 64, &out.start[0][0]);
        out.startSide = m_startSide;
        out.gameOver = !SettleTurn();
        out.sideToMove = m_side;
        out.game = m_moves;
        for (int c = 0; c < 8; ++c)
            for (int r = 0; r < 8; ++r)
                out.board[c][r] = m_rules.m_board[c][r];
    }

private:
    GameState m_rules;
    int m_side;
    int m_startSide = m_side;
    Board m_start;
    GameRecord m_moves;
};

// Walks the text one character (UTF-8 sequence) at a time, counting characters for the messages.
class TextCursor {
public:
    TextCursor(const std::string& text, bool skipComments)
        : m_text(text), m_skipComments(skipComments) {
        // A byte order mark opens many UTF-8 files; it is no character of the game.
        if (m_text.compare(0, 3, "\xEF\xBB\xBF") == 0)
            Advance();
    }

    bool AtEnd() const { return m_pos >= m_text.size(); }
    unsigned char Peek() const { return static_cast<unsigned char>(m_text[m_pos]); }
    // The place of the character under the cursor, 1 for the first.
    int Place() const { return m_place + 1; }

    void Advance() {
        m_lineBlank = m_lineBlank && IsSpace();
        if (Peek() == '\n')
            m_lineBlank = true;
        m_pos += SequenceLength();
        ++m_place;
    }

    // Skips spaces and line breaks (and, where asked, the comment lines and the separators
    // `extra`).
    void SkipBlanks(const char* extra = "") {
        while (!AtEnd()) {
            if (m_skipComments && m_lineBlank && Peek() == '#') {
                while (!AtEnd() && Peek() != '\n')
                    Advance();
                continue;
            }
            if (!IsSpace() && !IsIn(extra))
                return;
            Advance();
        }
    }

    bool IsIn(const char* set) const {
        for (const char* s = set; *s; ++s)
            if (Peek() == static_cast<unsigned char>(*s))
                return true;
        return false;
    }

    // The character under the cursor as the player can be shown it: as it is, or by its code
    // where it would not show (a control or formatting character) or is no UTF-8 at all.
    std::string Written() const {
        char code[16];
        const std::size_t length = SequenceLength();
        if (length == 1 && Peek() >= 0x80) {
            std::snprintf(code, sizeof code, "0x%02X", Peek());
            return code;
        }
        const unsigned point = CodePoint(length);
        const bool invisible = point < 0x20 || (point >= 0x7F && point < 0xA0) ||
                               (point >= 0x2000 && point < 0x2070) || point == 0xFEFF;
        if (invisible) {
            std::snprintf(code, sizeof code, "U+%04X", point);
            return code;
        }
        return m_text.substr(m_pos, length);
    }

private:
    // Spaces, tabs, line breaks, and the no-break space that text copied from web pages carries.
    bool IsSpace() const {
        const unsigned char byte = Peek();
        return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\v' ||
               byte == '\f' || m_text.compare(m_pos, 2, "\xC2\xA0") == 0;
    }

    // The bytes of the UTF-8 sequence under the cursor; 1 for a byte that starts none (or a
    // sequence that is too long for its character, or a surrogate, or past U+10FFFF).
    std::size_t SequenceLength() const {
        const unsigned char lead = Peek();
        const std::size_t length = lead < 0xC2   ? 1
                                   : lead < 0xE0 ? 2
                                   : lead < 0xF0 ? 3
                                   : lead < 0xF5 ? 4
                                                 : 1;
        if (length == 1 || m_pos + length > m_text.size())
            return 1;
        const unsigned char second = static_cast<unsigned char>(m_text[m_pos + 1]);
        const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
        if (second < low || second > high)
            return 1;
        for (std::size_t i = 2; i < length; ++i)
            if ((static_cast<unsigned char>(m_text[m_pos + i]) & 0xC0) != 0x80)
                return 1;
        return length;
    }

    unsigned CodePoint(std::size_t length) const {
        const unsigned char lead = Peek();
        unsigned point = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t i = 1; i < length; ++i)
            point = (point << 6) | (static_cast<unsigned char>(m_text[m_pos + i]) & 0x3F);
        return point;
    }

    const std::string& m_text;
    bool m_skipComments;
    std::size_t m_pos = 0;
    int m_place = 0;
    bool m_lineBlank = true; // only spaces so far on this line
};

bool IsColumnLetter(unsigned char c) {
    return (c >= 'a' && c <= 'h') || (c >= 'A' && c <= 'H');
}

GameText Problem(GameTextProblem problem, int place, std::string written, int moveNumber = 0) {
    GameText read;
    read.problem = problem;
    read.place = place;
    read.written = std::move(written);
    read.moveNumber = moveNumber;
    return read;
}

int SquareValue(unsigned char c, int firstToMove) {
    switch (c) {
    case 'X':
    case 'x':
        return firstToMove;
    case 'O':
    case 'o':
        return Other(firstToMove);
    default:
        return kEmpty;
    }
}

// The squares of a board line and the side after them, as written: no check that either side can
// move. With `toTheEnd`, nothing but blanks (or a ';') may follow them.
GameText ParseBoardLine(TextCursor& cursor, int firstToMove, bool toTheEnd) {
    GameText read;
    read.fromBoard = true;
    read.game.firstToMove = firstToMove;
    int squares = 0;
    for (; squares < 64; ++squares) {
        cursor.SkipBlanks();
        if (cursor.AtEnd())
            return Problem(GameTextProblem::BoardSize, cursor.Place(), std::to_string(squares));
        if (!cursor.IsIn("XxOo-."))
            return Problem(GameTextProblem::NotASquare, cursor.Place(), cursor.Written());
        read.board[MappedColumn(squares % 8, firstToMove)][squares / 8] =
            SquareValue(cursor.Peek(), firstToMove);
        cursor.Advance();
    }
    cursor.SkipBlanks();
    if (cursor.AtEnd())
        return Problem(GameTextProblem::NoSideToMove, cursor.Place(), "");
    if (cursor.IsIn("-.")) {
        while (!cursor.AtEnd() && cursor.IsIn("-.")) {
            ++squares;
            cursor.Advance();
            cursor.SkipBlanks();
        }
        return Problem(GameTextProblem::BoardSize, cursor.Place(), std::to_string(squares));
    }
    if (!cursor.IsIn("XxOo"))
        return Problem(GameTextProblem::NotASquare, cursor.Place(), cursor.Written());
    read.sideToMove = SquareValue(cursor.Peek(), firstToMove);
    cursor.Advance();
    cursor.SkipBlanks(";");
    if (toTheEnd && !cursor.AtEnd())
        return Problem(GameTextProblem::NotASquare, cursor.Place(), cursor.Written());
    return read;
}

// The side that moves on `board` when `written` is said to: the other where `written` cannot
// move and the other can; `gameOver` when neither can.
int SettledSide(const Board& board, int written, bool* gameOver) {
    GameState rules;
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 8; ++r)
            rules.m_board[c][r] = board[c][r];
    *gameOver = !rules.HasMove(written) && !rules.HasMove(Other(written));
    return rules.HasMove(written) || *gameOver ? written : Other(written);
}

// The end of a transcript followed by a board line: the game, if the board is where its moves
// lead (the same squares, and the same side to move unless the game is over).
GameText EndWithBoard(Replay& replay, const GameText& board, int place) {
    GameText read;
    replay.Finish(read);
    bool over = false;
    const int side = SettledSide(board.board, board.sideToMove, &over);
    bool same = over == read.gameOver && (over || side == read.sideToMove);
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 8; ++r)
            same = same && board.board[c][r] == read.board[c][r];
    return same ? read : Problem(GameTextProblem::BoardDiffers, place, "");
}

// The moves of a transcript, replayed by `replay`, and the board line of their end if one follows.
GameText ReadTranscript(TextCursor& cursor, Replay& replay, int firstToMove) {
    int moveNumber = 0;
    for (;;) {
        cursor.SkipBlanks(",;");
        if (cursor.AtEnd())
            break;
        const unsigned char c = cursor.Peek();
        if (c >= '0' && c <= '9') {
            // A move number: its digits and the dots or parenthesis after them.
            while (!cursor.AtEnd() && cursor.Peek() >= '0' && cursor.Peek() <= '9')
                cursor.Advance();
            while (!cursor.AtEnd() && cursor.IsIn(".)"))
                cursor.Advance();
            continue;
        }
        const int place = cursor.Place();
        if (!IsColumnLetter(c)) {
            // The board line a copy of the game puts after its moves; it must be their end.
            if (moveNumber > 0 && cursor.IsIn("XxOo-.")) {
                TextCursor rest = cursor;
                const GameText board = ParseBoardLine(rest, firstToMove, true);
                if (board.ok())
                    return EndWithBoard(replay, board, place);
            }
            return Problem(GameTextProblem::NotASquare, place, cursor.Written());
        }
        std::string written(1, static_cast<char>(c));
        cursor.Advance();
        const bool digitFollows = !cursor.AtEnd() && cursor.Peek() >= '0' && cursor.Peek() <= '9';
        if (digitFollows)
            written += static_cast<char>(cursor.Peek());
        if (!digitFollows || written[1] < '1' || written[1] > '8')
            return Problem(GameTextProblem::NotASquare, place, written);
        cursor.Advance();
        ++moveNumber;
        const int col = MappedColumn((c | 0x20) - 'a', firstToMove);
        const int row = written[1] - '1';
        const GameTextProblem problem = replay.Play(col, row);
        if (problem != GameTextProblem::None)
            return Problem(problem, place, written, moveNumber);
    }
    if (moveNumber == 0)
        return Problem(GameTextProblem::Empty, 0, "");
    GameText read;
    replay.Finish(read);
    return read;
}

// A board line, and the moves made from it if a transcript follows.
GameText ReadBoardLine(TextCursor& cursor, int firstToMove) {
    GameText read = ParseBoardLine(cursor, firstToMove, false);
    if (!read.ok())
        return read;
    bool neither = false;
    read.sideToMove = SettledSide(read.board, read.sideToMove, &neither);
    if (neither)
        return Problem(GameTextProblem::NoMoveForEither, 0, "");
    std::copy(&read.board[0][0], &read.board[0][0] + 64, &read.start[0][0]);
    read.startSide = read.sideToMove;
    if (cursor.AtEnd())
        return read;
    // A transcript begins with a square or a move number; anything else names no square.
    const unsigned char c = cursor.Peek();
    if (!IsColumnLetter(c) && !(c >= '0' && c <= '9'))
        return Problem(GameTextProblem::NotASquare, cursor.Place(), cursor.Written());
    Replay replay(read.board, read.sideToMove, firstToMove);
    GameText played = ReadTranscript(cursor, replay, firstToMove);
    if (played.problem == GameTextProblem::Empty)
        return read; // move numbers, and no move
    played.fromBoard = played.ok();
    return played;
}

} // namespace

std::string SquareName(int col, int row) {
    return {static_cast<char>('a' + col), static_cast<char>('1' + row)};
}

std::string TranscriptOf(const GameRecord& game) {
    std::string text;
    for (const GameMove& move : game.moves)
        text += SquareName(MappedColumn(move.col, game.firstToMove), move.row);
    return text;
}

std::string BoardLineOf(const Board& board, int sideToMove, int firstToMove) {
    std::string line;
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
            const int cell = board[MappedColumn(col, firstToMove)][row];
            line += cell == kEmpty ? '-' : cell == firstToMove ? 'X' : 'O';
        }
    line += sideToMove == firstToMove ? " X" : " O";
    return line;
}

GameText ReadGameText(const std::string& text, int firstToMove, bool skipComments) {
    if (text.size() > (skipComments ? kMaxGameFileBytes : kMaxGameTextBytes))
        return Problem(GameTextProblem::TooLong, 0, "");
    TextCursor cursor(text, skipComments);
    cursor.SkipBlanks();
    if (cursor.AtEnd())
        return Problem(GameTextProblem::Empty, 0, "");
    // A transcript begins with a square or a move number, a board with a square's content.
    if (cursor.IsIn("XxOo-."))
        return ReadBoardLine(cursor, firstToMove);
    Replay replay(firstToMove);
    return ReadTranscript(cursor, replay, firstToMove);
}

std::string GameLineText(const GameText& game, bool endBoard) {
    const int first = game.game.firstToMove;
    const bool moved = !game.game.moves.empty();
    std::string text;
    if (game.fromBoard)
        text += BoardLineOf(game.start, game.startSide, first) + "\r\n";
    if (moved)
        text += TranscriptOf(game.game) + "\r\n";
    if (endBoard && (moved || !game.fromBoard))
        text += BoardLineOf(game.board, game.sideToMove, first) + "\r\n";
    return text;
}

bool ReplayGame(const GameRecord& game, GameText& result, std::size_t* badMove) {
    Replay replay(game.firstToMove);
    for (std::size_t i = 0; i < game.moves.size(); ++i) {
        const GameMove& move = game.moves[i];
        const bool onBoard = GameState::IsOnBoard(move.col, move.row);
        if (!onBoard || replay.Play(move.col, move.row) != GameTextProblem::None) {
            if (badMove)
                *badMove = i;
            return false;
        }
    }
    result = GameText();
    replay.Finish(result);
    // A record whose sides disagree with the rules' turns is no game either.
    for (std::size_t i = 0; i < game.moves.size(); ++i)
        if (result.game.moves[i].side != game.moves[i].side) {
            if (badMove)
                *badMove = i;
            return false;
        }
    return true;
}

std::string ProblemText(const GameText& read) {
    const std::string move =
        "A jogada " + std::to_string(read.moveNumber) + ", " + read.written + ", ";
    const std::string character =
        "«" + read.written + "» (caractere " + std::to_string(read.place) + ")";
    switch (read.problem) {
    case GameTextProblem::None:
        return "";
    case GameTextProblem::Empty:
        return "Não há partida no texto. Cole as jogadas (por exemplo f5d6c3) ou uma posição de "
               "64 casas seguida de X ou O.";
    case GameTextProblem::TooLong:
        return "O texto é longo demais para ser uma partida.";
    case GameTextProblem::NotASquare:
        return character + " não é uma casa do tabuleiro.";
    case GameTextProblem::IllegalMove:
        return move + "não é válida: não vira nenhuma peça.";
    case GameTextProblem::SquareTaken:
        return move + "não é válida: a casa já está ocupada.";
    case GameTextProblem::MoveAfterEnd:
        return move + "vem depois do fim da partida.";
    case GameTextProblem::BoardSize:
        return "A posição tem " + read.written + " casas; devem ser 64.";
    case GameTextProblem::NoSideToMove:
        return "Falta dizer quem joga: X ou O depois das 64 casas.";
    case GameTextProblem::NoMoveForEither:
        return "Nesta posição nenhum dos lados pode jogar.";
    case GameTextProblem::BoardDiffers:
        return "A posição depois das jogadas (caractere " + std::to_string(read.place) +
               ") não é aquela a que as jogadas levam.";
    }
    return "";
}
