// The game session: the turn flow of the player's move and the computer's answer, the engine's
// requests and answers, the history of turns and the commands' rules.
#include "GameSession.h"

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

GameSession::GameSession(SessionView& view, EngineThinker& engine)
    : m_view(view), m_engine(engine) {
    StartHistory();
}

void GameSession::StartFirstGame() {
    GameState::StartFirstGame();
    StartHistory();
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
            // A new move: what was taken back can no longer be replayed.
            m_turns.resize(m_nTurnIndex + 1);
            m_board[col][row] = kPlayer;
            ApplyMove(col, row);
            m_nTurn = kCpu;
            m_view.Repaint();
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
    ResetGame(firstToMove);
    if (firstToMove == kPlayer) {
        StartHistory();
    } else {
        // In the initial position the computer always has a move; at Mestre the history starts
        // once the engine has played it.
        m_turns.clear();
        m_nTurnIndex = 0;
        if (ComputerTurn() != kThinking)
            StartHistory();
    }
    ShowRecord();
}

// ---- The history of turns ----

GameSession::TurnSnapshot GameSession::Snapshot() const {
    TurnSnapshot snapshot{};
    std::memcpy(snapshot.board, m_board, sizeof snapshot.board);
    snapshot.turn = m_nTurn;
    snapshot.gameOver = m_bGameOver;
    snapshot.cursorCol = m_nCursorCol;
    snapshot.cursorRow = m_nCursorRow;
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
}

void GameSession::StartHistory() {
    m_turns.assign(1, Snapshot());
    m_nTurnIndex = 0;
}

void GameSession::RecordTurn() {
    if (m_turns.empty()) {
        // The computer's first move in a game it opened, at Mestre: the history starts after it.
        StartHistory();
        return;
    }
    m_turns.resize(m_nTurnIndex + 1);
    m_turns.push_back(Snapshot());
    m_nTurnIndex = m_turns.size() - 1;
}

bool GameSession::CanHint() const {
    return m_nTurnsInProgress == 0 && m_thinking == Thinking::None && !m_bGameOver &&
           m_nTurn == kPlayer && HasMove(kPlayer);
}

bool GameSession::CanTakeBack() const {
    if (m_nTurnsInProgress > 0)
        return false;
    // While the engine thinks about its answer, the player's move is what goes.
    if (m_thinking == Thinking::Move)
        return !m_turns.empty();
    return m_thinking == Thinking::None && m_nTurnIndex > 0;
}

bool GameSession::CanReplay() const {
    return m_nTurnsInProgress == 0 && m_thinking == Thinking::None &&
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
    Restore(m_turns[m_nTurnIndex]);
    ShowRecord({Announcement::Kind::TakenBack, 0, 0}, true);
}

void GameSession::Replay() {
    if (!CanReplay())
        return;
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
    case Announcement::Kind::NotPlayed:
        std::snprintf(text, sizeof text, kFormatNotPlayed,
                      SquareName(announcement.col, announcement.row).c_str());
        return text;
    }
    return std::string();
}
