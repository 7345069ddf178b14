// The game session: the turn flow of the player's move and the computer's answer, the engine's
// requests and answers, the history of turns and the commands' rules.
#include "GameSession.h"

#include "GameReview.h"

#include <cstdio>
#include <cstring>

namespace {

// Everything the session says, in UTF-8.
const char kCaptionInfo[] = "INFORMAÇÃO";
const char kCaptionWarning[] = "ATENÇÃO";
const char kTextGameAlreadyOver[] = "O jogo acabou. Comece outro!";
const char kTextInvalidMove[] = "Jogada inválida, tente outra vez!";
const char kTextCpuPasses[] = "O computador não tem jogadas e passa a vez.";
const char kTextPlayerPasses[] = "Você não tem jogadas e passa a vez.";
const char kTextGameEnd[] = "Fim do Jogo!";

// What screen readers hear: each square's content, the computer's move, the commands.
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
const char kFormatNotPlayed[] = "%s não foi jogada.";
const char kFormatSetUp[] = "Partida carregada. Jogador: %d, CPU: %d.";
const char kFormatTryAgain[] = "De volta à jogada %d: tente outra vez. Jogador: %d, CPU: %d.";
const char kFormatBackToReviewed[] = "De volta à partida analisada. Jogador: %d, CPU: %d.";
const char kLastMoveSuffix[] = ", última jogada";

int Other(int side) {
    return side == kCpu ? kPlayer : kCpu;
}

} // namespace

GameSession::TurnInProgress::TurnInProgress(GameSession& session) : m_session(session) {
    ++m_session.m_nTurnsInProgress;
}

GameSession::TurnInProgress::~TurnInProgress() {
    if (--m_session.m_nTurnsInProgress > 0)
        return;
    m_session.m_bBoxInTurn = false;
    // The readers hear what the turn left untold; an answer held back goes back into the queue,
    // to be taken once what is being done now is done.
    m_session.m_view.Tell(Announcement(), false);
    if (m_session.m_bAnswerHeld) {
        m_session.m_bAnswerHeld = false;
        m_session.m_engine.Requeue(m_session.m_heldTicket, m_session.m_heldSquare);
    }
}

GameSession::DialogOpen::DialogOpen(GameSession& session) : m_turn(session) {
    session.m_bBoxInTurn = true;
    // The readers hear that the squares take no input until it closes.
    session.m_view.Tell(Announcement(), false);
}

GameSession::GameSession(SessionView& view, EngineThinker& engine)
    : m_view(view), m_engine(engine) {
    StartLine(kPlayer);
    StartTurns();
}

void GameSession::StartFirstGame() {
    GameState::StartFirstGame();
    StartLine(kPlayer);
    StartTurns();
}

// ---- The turn flow ----

bool GameSession::PlaySquare(int col, int row) {
    const TurnInProgress turn(*this);
    if (m_bGameOver) {
        Box(kTextGameAlreadyOver, kCaptionInfo);
        return false;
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
            if (m_drill == Drill::Trying) {
                // A try may be taken back (TakeBackTry): the reviewed game's later turns with it.
                m_turnsBeforeTry = m_turns;
                m_lineBeforeTry = m_line;
            }
            // A new move: what was taken back can no longer be replayed.
            m_turns.resize(m_nTurnIndex + 1);
            m_board[col][row] = kPlayer;
            ApplyMove(col, row);
            AddMove(kPlayer, col, row);
            m_nTurn = kCpu;
            m_view.Repaint();
            if (m_drill == Drill::Trying) {
                // The tried move waits for its value; the computer answers only if play goes on.
                m_drill = Drill::Played;
                m_view.CommandsChanged();
                return true;
            }
            const TurnEnd end = FollowComputerTurn(ComputerTurn());
            if (end != TurnEnd::Thinking)
                RecordTurn();
            if (end == TurnEnd::GameOver) {
                m_view.CommandsChanged();
                return false;
            }
        }
    }

    // The squares the player may move on now, after a pass of the computer.
    ShowRecord();
    return true;
}

int GameSession::ComputerTurn() {
    if (!m_bMestre)
        return PlayComputerMove();
    if (!HasMove(kCpu))
        return 0;
    StartThinking(Thinking::Move);
    return kThinking;
}

int GameSession::PlayComputerMove() {
    Board before;
    std::memcpy(before, m_board, sizeof before);
    const int moved = Minimax(kCpu, 0, 0, -1);
    if (!moved)
        return moved;
    // The computer's disc is the one on a square that was empty.
    Announcement told;
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 8; ++r)
            if (before[c][r] == kEmpty && m_board[c][r] == kCpu)
                told = {Announcement::Kind::ComputerMoved, c, r};
    AddMove(kCpu, told.col, told.row);
    m_view.Tell(told, false);
    return moved;
}

GameSession::TurnEnd GameSession::FollowComputerTurn(int moved) {
    if (moved == kThinking)
        return TurnEnd::Thinking;
    if (!moved) {
        m_view.Tell(Announcement(), false);
        Box(kTextCpuPasses, kCaptionInfo);
        m_nTurn = kPlayer;
        CountMobility();
        if (m_nPlayerMobility == 0) {
            m_view.Repaint();
            Box(kTextGameEnd, kCaptionInfo);
            m_bGameOver = true;
            return TurnEnd::GameOver;
        }
    }
    // The player passes for as long as the computer can go on moving.
    CountMobility();
    while (m_nPlayerMobility == 0) {
        Box(kTextPlayerPasses, kCaptionInfo);
        m_nTurn = kCpu;
        const int again = ComputerTurn();
        if (again == kThinking)
            return TurnEnd::Thinking;
        if (!again) {
            m_view.Repaint();
            Box(kTextGameEnd, kCaptionInfo);
            m_bGameOver = true;
            return TurnEnd::GameOver;
        }
        m_nTurn = kPlayer;
        m_view.Repaint();
        CountMobility();
    }
    return TurnEnd::PlayerToMove;
}

void GameSession::Box(const char* text, const char* caption) {
    const TurnInProgress box(*this);
    m_bBoxInTurn = true;
    m_view.ShowBox(text, caption);
}

void GameSession::ShowRecord(const Announcement& announcement, bool focus) {
    m_view.Tell(announcement, focus);
    m_view.Repaint();
    m_view.CommandsChanged();
}

// ---- The engine ----
//
// Every request and every abandon moves the ticket on, so an answer that comes back for a position
// no longer on the board (a new game, a take-back, another level, the window closing) is dropped.

void GameSession::SetThinking(Thinking thinking) {
    const bool busy = thinking != Thinking::None;
    const bool changed = busy != (m_thinking != Thinking::None);
    m_thinking = thinking;
    if (changed)
        m_view.BusyChanged(busy);
}

void GameSession::StartThinking(Thinking purpose) {
    m_engine.Start(++m_nTicket,
                   purpose == Thinking::Hint ? EngineThinker::Purpose::Hint
                                             : EngineThinker::Purpose::Move,
                   m_board);
    SetThinking(purpose);
    m_view.CommandsChanged();
}

void GameSession::AbandonThinking() {
    m_engine.Cancel();
    ++m_nTicket;
    m_bAnswerHeld = false;
    SetThinking(Thinking::None);
}

void GameSession::EngineAnswer(std::uint64_t ticket, int square) {
    if (ticket != m_nTicket || m_thinking == Thinking::None)
        return;
    if (m_nTurnsInProgress > 0) {
        // A turn or a box is in progress: the answer waits until it ends.
        m_bAnswerHeld = true;
        m_heldTicket = ticket;
        m_heldSquare = square;
        return;
    }
    const Thinking purpose = m_thinking;
    m_engine.Cancel(); // it has answered: its thread ends now

    // The side's legal square: the engine's, or the first one if the engine had none to give.
    const int mover = purpose == Thinking::Hint ? kPlayer : kCpu;
    int col = -1;
    int row = -1;
    if (square >= 0 && square < 64 && MayMove(mover, square / 8, square % 8)) {
        col = square / 8;
        row = square % 8;
    } else {
        for (int s = 0; s < 64 && col < 0; ++s)
            if (MayMove(mover, s / 8, s % 8)) {
                col = s / 8;
                row = s % 8;
            }
    }

    SetThinking(Thinking::None);
    if (purpose == Thinking::Hint) {
        if (col < 0)
            ShowRecord(); // nothing to hint: the board takes input again
        else
            ShowHint(col, row);
        return;
    }
    FinishEngineMove(col, row);
}

void GameSession::FinishEngineMove(int col, int row) {
    const TurnInProgress turn(*this);
    int moved = 0;
    if (col >= 0) {
        m_board[col][row] = kCpu;
        ApplyMove(col, row);
        AddMove(kCpu, col, row);
        m_nTurn = kPlayer;
        m_view.Tell({Announcement::Kind::ComputerMoved, col, row}, false);
        m_view.Repaint();
        moved = 1;
    }
    FinishComputerTurn(moved);
}

void GameSession::FinishComputerTurn(int moved) {
    const TurnEnd end = FollowComputerTurn(moved);
    if (end != TurnEnd::Thinking)
        RecordTurn();
    if (end == TurnEnd::GameOver)
        m_view.CommandsChanged();
    else
        ShowRecord();
}

void GameSession::ShowHint(int col, int row) {
    m_nCursorCol = col;
    m_nCursorRow = row;
    m_bCursorShown = true;
    ShowRecord({Announcement::Kind::Hint, col, row}, true);
}

void GameSession::ShutDown() {
    AbandonThinking();
}

// ---- Settings and new games ----

void GameSession::SetLevel(int depth) {
    SetMaxDepth(depth);
    const bool wasMestre = m_bMestre;
    m_bMestre = false;
    // The computer's move the engine was thinking about is played at the new level instead, so
    // that one turn never mixes two levels.
    if (wasMestre && m_thinking == Thinking::Move) {
        AbandonThinking();
        const TurnInProgress turn(*this);
        m_view.Repaint();
        FinishComputerTurn(ComputerTurn());
    }
}

void GameSession::SetMestre() {
    m_bMestre = true;
}

void GameSession::SetStrategy(Strategy strategy) {
    // Mestre has an evaluation of its own: a search it runs is not concerned.
    SelectStrategy(strategy);
}

void GameSession::NewGame(int firstToMove) {
    AbandonThinking();
    m_engine.Forget(true);
    m_drill = Drill::None;
    ResetGame(firstToMove);
    StartLine(firstToMove);
    if (firstToMove == kPlayer) {
        StartTurns();
    } else {
        // In the initial position the computer always has a move; at Mestre the history starts
        // once the engine has played it.
        m_turns.clear();
        m_nTurnIndex = 0;
        if (ComputerTurn() != kThinking)
            StartTurns();
    }
    ShowRecord();
}

void GameSession::SetUp(const GameText& game) {
    if (!CanStartGame() || !game.ok())
        return;
    GameLine line;
    line.fromBoard = game.fromBoard;
    std::memcpy(line.start, game.start, sizeof line.start);
    line.startTurn = game.startSide;
    line.record = game.game;
    // The board changes only once the line has been found to be a game; a search under way
    // (about the game left) is abandoned then.
    if (!LoadLine(line))
        return;
    AbandonThinking();
    m_engine.Forget(true);
    const TurnInProgress turn(*this);
    ShowRecord({Announcement::Kind::SetUp, 0, 0}, true);
    if (!m_bGameOver && m_nTurn == kCpu)
        FinishComputerTurn(ComputerTurn());
}

bool GameSession::SetUpLine(const GameLine& line) {
    if (!CanStartGame())
        return false;
    if (!LoadLine(line))
        return false;
    AbandonThinking();
    m_engine.Forget(false);
    // The game the player reviewed, not a game loaded: the readers hear where they are back.
    ShowRecord({Announcement::Kind::BackToReviewed, 0, 0}, true);
    return true;
}

void GameSession::SetShowLastMove(bool show) {
    m_bShowLastMove = show;
    ShowRecord();
}

// ---- A second try ----

bool GameSession::TryAgain(const GameLine& reviewed, int moveNumber) {
    if (!CanStartGame() || m_thinking != Thinking::None)
        return false;
    if (!LoadLine(reviewed))
        return false;
    AbandonThinking();
    m_engine.Forget(false);
    // The player's turn whose board has the move's number.
    for (std::size_t i = 0; i < m_turns.size(); ++i) {
        if (MoveNumber(m_turns[i].board) != moveNumber || m_turns[i].gameOver ||
            m_turns[i].turn != kPlayer)
            continue;
        m_nTurnIndex = i;
        Restore(m_turns[i]);
        m_drill = Drill::Trying;
        Announcement told{Announcement::Kind::TryAgain, 0, 0};
        told.moveNumber = moveNumber;
        ShowRecord(told, true);
        return true;
    }
    ShowRecord();
    return false;
}

void GameSession::EndTry() {
    if (m_drill == Drill::Trying)
        m_drill = Drill::None;
}

bool GameSession::TriedMove(Board& before, GameMove& move) const {
    if (m_drill != Drill::Played || m_nMovesPlayed == 0)
        return false;
    std::memcpy(before, m_turns[m_nTurnIndex].board, sizeof(Board));
    move = m_line.record.moves[m_nMovesPlayed - 1];
    return true;
}

void GameSession::ContinueAfterTry() {
    if (m_drill != Drill::Played)
        return;
    m_drill = Drill::None;
    SetMestre();
    const TurnInProgress turn(*this);
    FinishComputerTurn(ComputerTurn());
}

void GameSession::TakeBackTry() {
    if (m_drill != Drill::Played)
        return;
    m_drill = Drill::Trying;
    // As before the try: Refazer jogada replays the reviewed game again.
    m_turns = std::move(m_turnsBeforeTry);
    m_line = std::move(m_lineBeforeTry);
    Restore(m_turns[m_nTurnIndex]);
    ShowRecord({Announcement::Kind::TakenBack, 0, 0}, true);
}

// ---- The history of turns ----

GameSession::TurnSnapshot GameSession::Snapshot() const {
    TurnSnapshot snapshot{};
    std::memcpy(snapshot.board, m_board, sizeof snapshot.board);
    snapshot.turn = m_nTurn;
    snapshot.gameOver = m_bGameOver;
    snapshot.cursorCol = m_nCursorCol;
    snapshot.cursorRow = m_nCursorRow;
    snapshot.moves = m_nMovesPlayed;
    return snapshot;
}

void GameSession::Restore(const TurnSnapshot& snapshot) {
    std::memcpy(m_board, snapshot.board, sizeof m_board);
    m_nTurn = snapshot.turn;
    m_bGameOver = snapshot.gameOver;
    // The cursor goes back to its square; whether it shows stays as the player left it, so a
    // reader's focus stays on the board.
    m_nCursorCol = snapshot.cursorCol;
    m_nCursorRow = snapshot.cursorRow;
    m_nMovesPlayed = snapshot.moves;
}

void GameSession::StartHistory() {
    m_line = GameLine();
    m_line.fromBoard = true;
    std::memcpy(m_line.start, m_board, sizeof m_line.start);
    m_line.startTurn = m_nTurn;
    m_line.record.firstToMove = kPlayer;
    m_nMovesPlayed = 0;
    StartTurns();
}

void GameSession::StartTurns() {
    m_drill = Drill::None;
    m_turns.assign(1, Snapshot());
    m_nTurnIndex = 0;
}

void GameSession::StartLine(int firstToMove) {
    m_line = GameLine();
    std::memcpy(m_line.start, m_board, sizeof m_line.start);
    m_line.startTurn = firstToMove;
    m_line.record.firstToMove = firstToMove;
    m_nMovesPlayed = 0;
}

void GameSession::AddMove(int side, int col, int row) {
    m_line.record.moves.resize(m_nMovesPlayed);
    m_line.record.moves.push_back({side, col, row});
    ++m_nMovesPlayed;
}

bool GameSession::LoadLine(const GameLine& line) {
    GameState rules;
    std::memcpy(rules.m_board, line.start, sizeof rules.m_board);
    std::vector<TurnSnapshot> turns;
    int side = line.startTurn;
    bool over = false;
    // Each position the line passes through: a player's turn is kept, as the game keeps it.
    const auto settle = [&] {
        if (!rules.HasMove(side))
            side = Other(side);
        over = !rules.HasMove(side);
    };
    const auto keep = [&](std::size_t moves) {
        if (side != kPlayer && !over)
            return;
        TurnSnapshot snapshot{};
        std::memcpy(snapshot.board, rules.m_board, sizeof snapshot.board);
        snapshot.turn = side;
        snapshot.gameOver = over;
        snapshot.cursorCol = m_nCursorCol;
        snapshot.cursorRow = m_nCursorRow;
        snapshot.moves = moves;
        turns.push_back(snapshot);
    };
    settle();
    keep(0);
    for (std::size_t i = 0; i < line.record.moves.size(); ++i) {
        const GameMove& move = line.record.moves[i];
        if (over || move.side != side || !IsOnBoard(move.col, move.row) ||
            !rules.MayMove(side, move.col, move.row))
            return false;
        rules.m_board[move.col][move.row] = side;
        rules.ApplyMove(move.col, move.row);
        side = Other(side);
        settle();
        keep(i + 1);
    }
    std::memcpy(m_board, rules.m_board, sizeof m_board);
    m_nTurn = side;
    m_bGameOver = over;
    m_line = line;
    m_nMovesPlayed = line.record.moves.size();
    m_turns = std::move(turns);
    m_nTurnIndex = m_turns.empty() ? 0 : m_turns.size() - 1;
    m_drill = Drill::None;
    return true;
}

void GameSession::RecordTurn() {
    if (m_turns.empty()) {
        // The computer's first move in a game it opened, at Mestre: the history starts after it.
        StartTurns();
        return;
    }
    m_turns.resize(m_nTurnIndex + 1);
    m_turns.push_back(Snapshot());
    m_nTurnIndex = m_turns.size() - 1;
}

bool GameSession::CanReview() const {
    if (m_nTurnsInProgress > 0 || m_thinking != Thinking::None || m_drill == Drill::Played)
        return false;
    for (std::size_t i = 0; i < m_nMovesPlayed; ++i)
        if (m_line.record.moves[i].side == kPlayer)
            return true;
    return false;
}

bool GameSession::CanHint() const {
    return m_nTurnsInProgress == 0 && m_thinking == Thinking::None && !m_bGameOver &&
           m_nTurn == kPlayer && HasMove(kPlayer);
}

bool GameSession::CanTakeBack() const {
    if (m_nTurnsInProgress > 0 || m_drill == Drill::Played)
        return false;
    // While the engine thinks about its answer, the player's move is what goes.
    if (m_thinking == Thinking::Move)
        return !m_turns.empty();
    return m_thinking == Thinking::None && m_nTurnIndex > 0;
}

bool GameSession::CanReplay() const {
    return m_nTurnsInProgress == 0 && m_thinking == Thinking::None && m_drill != Drill::Played &&
           m_nTurnIndex + 1 < m_turns.size();
}

void GameSession::Hint() {
    if (!CanHint())
        return;
    StartThinking(Thinking::Hint);
    // The readers hear that the squares take no input until the hint comes.
    m_view.Tell(Announcement(), false);
}

void GameSession::TakeBack() {
    if (!CanTakeBack())
        return;
    if (m_thinking == Thinking::Move)
        AbandonThinking();
    else
        --m_nTurnIndex;
    // Mestre's moves forget the line taken back, so that with a depth or a node budget they follow
    // from the game's moves alone, whatever was taken back before.
    m_engine.Forget(false);
    m_drill = Drill::None;
    Restore(m_turns[m_nTurnIndex]);
    ShowRecord({Announcement::Kind::TakenBack, 0, 0}, true);
}

void GameSession::Replay() {
    if (!CanReplay())
        return;
    m_drill = Drill::None;
    Restore(m_turns[++m_nTurnIndex]);
    ShowRecord({Announcement::Kind::Replayed, 0, 0}, true);
}

// ---- Texts ----

std::string GameSession::SquareName(int col, int row) {
    char name[16];
    std::snprintf(name, sizeof name, kFormatSquare, 'a' + col, row + 1);
    return name;
}

bool GameSession::IsPlayerMoveNow(int col, int row) const {
    return !m_bGameOver && m_nTurn == kPlayer && MayMove(kPlayer, col, row);
}

std::string GameSession::SquareDescription(int col, int row) const {
    const int cell = m_board[col][row];
    const char* content = cell == kCpu                ? kContentCpu
                          : cell == kPlayer           ? kContentPlayer
                          : IsPlayerMoveNow(col, row) ? kContentEmptyPlayable
                                                      : kContentEmpty;
    char description[64];
    std::snprintf(description, sizeof description, kFormatSquareContent,
                  SquareName(col, row).c_str(), content);
    int lastCol = 0;
    int lastRow = 0;
    if (m_bShowLastMove && LastMove(&lastCol, &lastRow) && lastCol == col && lastRow == row)
        return description + std::string(kLastMoveSuffix);
    return description;
}

std::string GameSession::AnnouncementText(const Announcement& announcement) const {
    const DiscCount discs = CountedDiscs();
    char text[128];
    switch (announcement.kind) {
    case Announcement::Kind::None:
        return std::string();
    case Announcement::Kind::ComputerMoved:
        std::snprintf(text, sizeof text, kFormatComputerMove,
                      SquareName(announcement.col, announcement.row).c_str(), discs.player,
                      discs.cpu);
        return text;
    case Announcement::Kind::TakenBack:
        std::snprintf(text, sizeof text, kFormatTakenBack, discs.player, discs.cpu);
        return text;
    case Announcement::Kind::Replayed:
        std::snprintf(text, sizeof text, kFormatReplayed, discs.player, discs.cpu);
        return text;
    case Announcement::Kind::Hint:
        return kHintPrefix + SquareDescription(announcement.col, announcement.row);
    case Announcement::Kind::SetUp:
        std::snprintf(text, sizeof text, kFormatSetUp, discs.player, discs.cpu);
        return text;
    case Announcement::Kind::TryAgain:
        std::snprintf(text, sizeof text, kFormatTryAgain, announcement.moveNumber, discs.player,
                      discs.cpu);
        return text;
    case Announcement::Kind::BackToReviewed:
        std::snprintf(text, sizeof text, kFormatBackToReviewed, discs.player, discs.cpu);
        return text;
    case Announcement::Kind::NotPlayed:
        std::snprintf(text, sizeof text, kFormatNotPlayed,
                      SquareName(announcement.col, announcement.row).c_str());
        return text;
    }
    return std::string();
}

// ---- The game as played ----

GameLine GameSession::PlayedLine() const {
    GameLine line = m_line;
    line.record.moves.resize(m_nMovesPlayed);
    return line;
}

GameText GameSession::Standing() const {
    const GameLine line = PlayedLine();
    GameText game;
    game.fromBoard = line.fromBoard;
    std::memcpy(game.start, line.start, sizeof game.start);
    game.startSide = line.startTurn;
    game.game = line.record;
    std::memcpy(game.board, m_board, sizeof game.board);
    game.sideToMove = m_nTurn;
    game.gameOver = m_bGameOver;
    return game;
}

bool GameSession::LastMove(int* col, int* row) const {
    if (m_nMovesPlayed == 0)
        return false;
    const GameMove& move = m_line.record.moves[m_nMovesPlayed - 1];
    *col = move.col;
    *row = move.row;
    return true;
}
