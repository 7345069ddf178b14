// The game session without a window or a thread: a view that writes down what it is told and an
// engine that answers only when the test says, so that an answer can come during a box, after a
// level change or for a position no longer on the board.
#include "GameSession.h"
#include "Position.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// What the view was told, one line each: "repaint", "tell", "tell:<announcement>", "focus",
// "box:<text>", "commands", "busy", "idle".
class RecordingView : public SessionView {
public:
    std::vector<std::string> told;
    GameSession* session = nullptr;
    // Run while a box is open or the readers are told something, as a message loop would.
    std::function<void()> duringBox;
    std::function<void()> duringTell;

    void Repaint() override { told.push_back("repaint"); }
    void Tell(const Announcement& announcement, bool focus) override {
        told.push_back(announcement.kind == Announcement::Kind::None
                           ? "tell"
                           : "tell:" + session->AnnouncementText(announcement));
        if (focus)
            told.push_back("focus");
        if (duringTell) {
            const std::function<void()> once = std::move(duringTell);
            duringTell = nullptr;
            once();
        }
    }
    void ShowBox(const char* text, const char*) override {
        told.push_back(std::string("box:") + text);
        if (duringBox) {
            const std::function<void()> once = std::move(duringBox);
            duringBox = nullptr;
            once();
        }
    }
    void CommandsChanged() override { told.push_back("commands"); }
    void BusyChanged(bool busy) override { told.push_back(busy ? "busy" : "idle"); }
};

// Thinks about nothing: it notes each request, and what the session hands back to the queue.
class ScriptedEngine : public EngineThinker {
public:
    struct Request {
        std::uint64_t ticket;
        Purpose purpose;
    };
    std::vector<Request> started;
    int cancels = 0;
    std::vector<std::pair<std::uint64_t, int>> requeued;
    std::vector<bool> forgot; // each Forget, with whether the hints' memory went too

    void Start(std::uint64_t ticket, Purpose purpose, const Board&) override {
        started.push_back({ticket, purpose});
    }
    void Cancel() override { ++cancels; }
    void Requeue(std::uint64_t ticket, int square) override {
        requeued.push_back({ticket, square});
    }
    void Forget(bool hints) override { forgot.push_back(hints); }
};

int Square(int col, int row) {
    return 8 * col + row;
}

// A session over its view and engine.
struct Game {
    Game() { view.session = &session; }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // The player's move at Mestre: the engine is asked for the computer's answer.
    std::uint64_t PlayAtMestre(int col, int row) {
        session.SetMestre();
        EXPECT_TRUE(session.PlaySquare(col, row));
        EXPECT_EQ(session.m_thinking, GameSession::Thinking::Move);
        return engine.started.back().ticket;
    }
    int Discs(int side) const {
        int count = 0;
        for (const auto& column : session.m_board)
            for (int cell : column)
                count += cell == side;
        return count;
    }
    bool Told(const std::string& line) const {
        for (const std::string& t : view.told)
            if (t == line)
                return true;
        return false;
    }

    RecordingView view;
    ScriptedEngine engine;
    GameSession session{view, engine};
};

// An answer that comes while a turn is in progress waits until the outermost one ends, and is then
// handed back to the queue, whether the turn was a box or the readers being told (a reader's call
// may pump messages).
TEST(Session, AnAnswerDuringATurnIsHeldUntilTheTurnEnds) {
    struct Case {
        const char* name;
        bool inBox; // during the credits' box, else while the readers hear the player's move
    };
    for (const Case k : {Case{"box", true}, Case{"readers", false}}) {
        Game g;
        GameSession& game = g.session;
        RecordingView& freshView = g.view;
        ScriptedEngine& freshEngine = g.engine;
        game.SetMestre();
        std::uint64_t ticket = 0;
        const int answer = Square(2, 4); // c5, the computer's answer to c4
        if (k.inBox) {
            ASSERT_TRUE(game.PlaySquare(2, 3));
            ticket = freshEngine.started.back().ticket;
            freshView.duringBox = [&] { game.EngineAnswer(ticket, answer); };
            game.Box("Créditos", "Créditos");
        } else {
            // The first Tell of the turn comes after the engine has been asked.
            freshView.duringTell = [&] {
                game.EngineAnswer(freshEngine.started.back().ticket, answer);
            };
            ASSERT_TRUE(game.PlaySquare(2, 3));
            ticket = freshEngine.started.back().ticket;
        }
        EXPECT_EQ(game.m_thinking, GameSession::Thinking::Move) << k.name << ": played inside";
        ASSERT_EQ(freshEngine.requeued.size(), 1u) << k.name << ": the answer was lost";
        EXPECT_EQ(freshEngine.requeued[0].first, ticket) << k.name;
        game.EngineAnswer(freshEngine.requeued[0].first, freshEngine.requeued[0].second);
        EXPECT_EQ(game.m_thinking, GameSession::Thinking::None) << k.name;
        EXPECT_EQ(game.m_board[2][4], kCpu) << k.name;
    }
}

// Answers that no longer fit are dropped: after a take-back, a new game, another level, or a
// second delivery of the same answer.
TEST(Session, StaleAnswersAreDropped) {
    struct Case {
        const char* name;
        std::function<void(GameSession&)> then;
    };
    const Case cases[] = {
        {"take-back", [](GameSession& s) { s.TakeBack(); }},
        {"new game", [](GameSession& s) { s.NewGame(kPlayer); }},
        {"level", [](GameSession& s) { s.SetLevel(kDepthMedium); }},
        {"shut down", [](GameSession& s) { s.ShutDown(); }},
    };
    for (const Case& k : cases) {
        Game g;
        const std::uint64_t ticket = g.PlayAtMestre(2, 3);
        k.then(g.session);
        EXPECT_GE(g.engine.cancels, 1) << k.name << ": the search goes on";
        const std::string before = PositionString(g.session.m_board);
        g.session.EngineAnswer(ticket, Square(2, 4));
        EXPECT_EQ(PositionString(g.session.m_board), before) << k.name;
        EXPECT_EQ(g.session.m_thinking, GameSession::Thinking::None) << k.name;
    }
}

// Leaving Mestre while it thinks: the computer plays that turn at once at the new level, and a
// strategy changes no search of Mestre's.
TEST(Session, ALevelChosenWhileMestreThinksPlaysTheTurnAtThatLevel) {
    Game g;
    GameSession& session = g.session;
    ScriptedEngine& engine = g.engine;
    g.PlayAtMestre(2, 3);
    session.SetStrategy(Strategy::Mobility);
    EXPECT_EQ(session.m_thinking, GameSession::Thinking::Move);
    EXPECT_EQ(engine.cancels, 0);

    session.SetLevel(kDepthEasy);
    EXPECT_EQ(engine.cancels, 1);
    EXPECT_EQ(session.m_thinking, GameSession::Thinking::None);
    EXPECT_FALSE(session.m_bMestre);
    EXPECT_EQ(session.m_nTurn, kPlayer);
    EXPECT_EQ(g.Discs(kCpu), 3) << "the computer's move at Fácil";
    EXPECT_EQ(session.m_nTurnIndex, 1u) << "the turn is in the history";
    EXPECT_TRUE(g.Told("idle"));
}

// The engine's answer as the session plays it: its square when legal, else the first legal one,
// and where the side has none at all (a board changed under it), no move and no write outside.
TEST(Session, TheEnginesAnswerIsALegalSquareOrNone) {
    struct Case {
        const char* name;
        int answer;
        bool emptyBoardAfterStart; // the computer has no move when the answer comes
        int col, row;              // where the computer's disc lands; -1: nowhere
    };
    const Case cases[] = {
        {"its square", Square(2, 4), false, 2, 4},
        {"illegal: the first legal", Square(0, 0), false, 2, 2},
        {"off the board: the first legal", 99, false, 2, 2},
        {"no square", -1, false, 2, 2},
        {"none legal: a pass", 99, true, -1, -1},
    };
    for (const Case& k : cases) {
        Game g;
        GameSession& game = g.session;
        const std::uint64_t ticket = g.PlayAtMestre(2, 3);
        if (k.emptyBoardAfterStart) {
            // Only the player's discs: the computer cannot move, nor can the player after it.
            LoadPosition(game.m_board, {"RR......", "........", "........", "........", "........",
                                        "........", "........", "........"});
        }
        const std::string before = PositionString(game.m_board);
        game.EngineAnswer(ticket, k.answer);
        EXPECT_EQ(game.m_thinking, GameSession::Thinking::None) << k.name;
        if (k.col >= 0) {
            EXPECT_EQ(game.m_board[k.col][k.row], kCpu) << k.name;
        } else {
            EXPECT_EQ(PositionString(game.m_board), before) << k.name;
            EXPECT_TRUE(game.m_bGameOver) << k.name << ": nobody can move";
        }
    }
}

// The readers hear that the squares take no input when a hint's search starts, and the session
// says it is busy then and idle after, once each.
TEST(Session, AHintTellsTheReadersAndTheViewItIsBusy) {
    Game g;
    GameSession& session = g.session;
    ScriptedEngine& engine = g.engine;
    RecordingView& view = g.view;
    session.Hint();
    ASSERT_EQ(engine.started.size(), 1u);
    EXPECT_EQ(engine.started[0].purpose, EngineThinker::Purpose::Hint);
    EXPECT_EQ(view.told, (std::vector<std::string>{"busy", "commands", "tell"}));
    view.told.clear();
    session.EngineAnswer(engine.started[0].ticket, Square(2, 3));
    EXPECT_EQ(view.told, (std::vector<std::string>{"idle", "tell:Dica: c4: vazia, jogada possível",
                                                   "focus", "repaint", "commands"}));
    EXPECT_TRUE(session.m_bCursorShown);
    EXPECT_EQ(session.m_nCursorCol, 2);
    EXPECT_EQ(session.m_nCursorRow, 3);
}

// Take-back and replay move the cursor back to its square, leave it shown or hidden, and move the
// readers' focus once.
TEST(Session, TakeBackAndReplayKeepWhetherTheCursorShows) {
    for (const bool shown : {false, true}) {
        Game g;
        GameSession& game = g.session;
        RecordingView& freshView = g.view;
        game.m_nCursorCol = 5;
        game.StartHistory();
        game.m_nCursorCol = 2;
        ASSERT_TRUE(game.PlaySquare(2, 3));
        game.m_bCursorShown = shown;
        freshView.told.clear();
        game.TakeBack();
        EXPECT_EQ(game.m_nCursorCol, 5);
        EXPECT_EQ(game.m_bCursorShown, shown);
        game.Replay();
        EXPECT_EQ(game.m_nCursorCol, 2);
        EXPECT_EQ(game.m_bCursorShown, shown);
        int focus = 0;
        for (const std::string& t : freshView.told)
            focus += t == "focus";
        EXPECT_EQ(focus, 2) << "one focus each";
    }
}

// What the engine forgets: a take-back the memory of Mestre's moves alone, so that under a depth
// or node budget its moves follow from the game's moves whatever was taken back (the hints keep
// theirs); a new game everything.
TEST(Session, ATakeBackForgetsTheMovesSearchAndANewGameBothSearches) {
    Game g;
    g.PlayAtMestre(2, 3);
    g.session.EngineAnswer(g.engine.started.back().ticket, Square(2, 4));
    g.session.TakeBack();
    EXPECT_EQ(g.engine.forgot, std::vector<bool>{false}) << "take-back";
    g.engine.forgot.clear();
    g.session.NewGame(kPlayer);
    EXPECT_EQ(g.engine.forgot, std::vector<bool>{true}) << "new game";
}

// What may be done now: nothing starts during a turn in progress (a box of the window's own), and
// while Mestre thinks only take-back and the settings remain.
TEST(Session, WhatMayBeDoneNow) {
    struct Case {
        const char* name;
        std::function<void(Game&)> setUp;
        bool hint, takeBack, replay, play;
    };
    const Case cases[] = {
        {"start", [](Game&) {}, true, false, false, true},
        {"after a move", [](Game& t) { t.session.PlaySquare(2, 3); }, true, true, false, true},
        {"after a take-back",
         [](Game& t) {
             t.session.PlaySquare(2, 3);
             t.session.TakeBack();
         },
         true, false, true, true},
        {"Mestre thinks", [](Game& t) { t.PlayAtMestre(2, 3); }, false, true, false, false},
        {"a hint is thought about", [](Game& t) { t.session.Hint(); }, false, false, false, false},
    };
    for (const Case& k : cases) {
        Game t;
        k.setUp(t);
        EXPECT_EQ(t.session.CanHint(), k.hint) << k.name;
        EXPECT_EQ(t.session.CanTakeBack(), k.takeBack) << k.name;
        EXPECT_EQ(t.session.CanReplay(), k.replay) << k.name;
        EXPECT_EQ(t.session.CanPlay(), k.play) << k.name;
        // Inside a box nothing may be done.
        bool anyInBox = true;
        t.view.duringBox = [&] {
            anyInBox = t.session.CanHint() || t.session.CanTakeBack() || t.session.CanReplay() ||
                       t.session.CanPlay() || t.session.CanStartGame() ||
                       t.session.CanChangeSettings();
        };
        t.session.Box("Créditos", "Créditos");
        EXPECT_FALSE(anyInBox) << k.name;
    }
}

// ---- The game as played: set up from a text, the last move, a second try ----

// The moves of the line as far as played, in the standard notation.
std::string Played(const GameSession& session) {
    return TranscriptOf(session.PlayedLine().record);
}

// A text set up at its end: the computer answers where it is to move, and the history holds each
// of the player's turns on the way, which take-back walks back to the first.
TEST(Session, ASetUpGameEndsWhereItsTextDoesWithEachTurnInTheHistory) {
    struct Case {
        const char* name;
        const char* text;
        int firstToMove; // the side written as black
        bool mestre;
        const char* played; // the line after the set-up (and the computer's answer at Fácil)
        std::size_t turns;  // the player's turns in the history
        bool thinking, over;
    };
    const Case cases[] = {
        // Black is the player: white, the computer, answers the Tiger at once.
        {"the computer answers", "f5d6c3d3c4", kPlayer, false, "f5d6c3d3c4", 4, false, false},
        {"at Mestre the engine is asked", "f5d6c3d3c4", kPlayer, true, "f5d6c3d3c4", 3, true,
         false},
        // Black is the computer: the player, white, is to move.
        {"the player to move", "f5d6c3d3c4", kCpu, false, "f5d6c3d3c4", 3, false, false},
        {"a finished game", "c4c3c2b4a5f4g4c5d6", kPlayer, false, "c4c3c2b4a5f4g4c5d6", 6, false,
         true},
        {"a board", "---------------------------OX------XO--------------------------- X", kPlayer,
         false, "", 1, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Game g;
        GameSession& game = g.session;
        if (k.mestre)
            game.SetMestre();
        const GameText read = ReadGameText(k.text, k.firstToMove);
        ASSERT_TRUE(read.ok()) << ProblemText(read);
        game.SetUp(read);
        EXPECT_EQ(game.m_line.fromBoard, read.fromBoard);
        EXPECT_EQ(game.m_bGameOver, k.over);
        EXPECT_EQ(game.m_thinking != GameSession::Thinking::None, k.thinking);
        EXPECT_TRUE(g.Told("tell:Partida carregada. Jogador: " + std::to_string(g.Discs(kPlayer)) +
                           ", CPU: " + std::to_string(g.Discs(kCpu)) + ".") ||
                    !k.thinking);
        const std::string played = Played(game);
        EXPECT_EQ(played.substr(0, std::string(k.played).size()), k.played);
        if (!k.thinking && !k.over && k.firstToMove == kPlayer && !read.fromBoard) {
            EXPECT_EQ(played.size(), std::string(k.played).size() + 2) << "the computer's answer";
        }
        EXPECT_EQ(game.m_turns.size(), k.turns);
        EXPECT_EQ(game.m_nTurnIndex, k.turns - 1);
        // Back through every turn to the first, each with the moves made by then.
        std::size_t steps = 0;
        while (game.CanTakeBack()) {
            game.TakeBack();
            ++steps;
            EXPECT_EQ(game.m_nMovesPlayed, game.m_turns[game.m_nTurnIndex].moves);
            EXPECT_EQ(game.m_nTurn, kPlayer);
        }
        EXPECT_EQ(steps, k.thinking ? k.turns : k.turns - 1);
        EXPECT_EQ(game.m_nTurnIndex, 0u);
        EXPECT_EQ(game.m_nMovesPlayed, k.firstToMove == kCpu && !read.fromBoard ? 1u : 0u);
    }
}

// The last move is the line's, by either side, through take-back and replay; the readers hear it
// with its square only while the mark shows.
TEST(Session, TheLastMoveIsToldWithItsSquareOnlyWhenShown) {
    Game g;
    GameSession& game = g.session;
    int col = -1;
    int row = -1;
    EXPECT_FALSE(game.LastMove(&col, &row));
    ASSERT_TRUE(game.PlaySquare(2, 3)); // c4; Fácil answers
    ASSERT_TRUE(game.LastMove(&col, &row));
    EXPECT_EQ(game.m_board[col][row], kCpu);
    const std::string name = GameSession::SquareName(col, row);
    EXPECT_EQ(game.SquareDescription(col, row), name + ": azul");
    game.SetShowLastMove(true);
    EXPECT_EQ(game.SquareDescription(col, row), name + ": azul, última jogada");
    EXPECT_EQ(game.SquareDescription(2, 3), "c4: vermelha");
    game.TakeBack();
    EXPECT_FALSE(game.LastMove(&col, &row));
    game.Replay();
    ASSERT_TRUE(game.LastMove(&col, &row));
    EXPECT_EQ(game.SquareDescription(col, row), name + ": azul, última jogada");
    game.SetShowLastMove(false);
    EXPECT_EQ(game.SquareDescription(col, row), name + ": azul");
}

// A second try: back to the player's turn before the mistake, the history kept; the move made
// there waits for its value, and then either play goes on against Mestre or the move is taken
// back; the reviewed game comes back whole.
TEST(Session, ATryAgainGoesBackToTheMistakeAndWaitsForItsValue) {
    Game g;
    GameSession& game = g.session;
    EXPECT_FALSE(game.CanReview()) << "no move of the player's yet";
    // Five moves of the player's at Fácil, each on its first legal square.
    for (int n = 0; n < 5; ++n)
        for (int s = 0; s < 64; ++s)
            if (game.IsPlayerMoveNow(s / 8, s % 8)) {
                ASSERT_TRUE(game.PlaySquare(s / 8, s % 8));
                break;
            }
    EXPECT_TRUE(game.CanReview());
    const GameLine reviewed = game.PlayedLine();
    const std::string end = PositionString(game.m_board);
    const GameMove mistake = reviewed.record.moves[4]; // the player's third move, move 5

    EXPECT_FALSE(game.TryAgain(reviewed, 4)) << "move 4 is the computer's";
    g.view.told.clear();
    ASSERT_TRUE(game.TryAgain(reviewed, 5));
    EXPECT_EQ(game.m_drill, GameSession::Drill::Trying);
    EXPECT_EQ(game.m_nMovesPlayed, 4u);
    EXPECT_EQ(game.m_nTurnIndex, 2u);
    EXPECT_TRUE(game.CanReplay()) << "the history is kept, as take-back keeps it";
    EXPECT_TRUE(g.Told(
        "tell:De volta à jogada 5: tente outra vez. Jogador: " + std::to_string(g.Discs(kPlayer)) +
        ", CPU: " + std::to_string(g.Discs(kCpu)) + "."));
    EXPECT_TRUE(g.Told("focus"));

    // Another square than the mistake's.
    int col = -1;
    int row = -1;
    for (int s = 0; s < 64 && col < 0; ++s)
        if (game.IsPlayerMoveNow(s / 8, s % 8) && !(s / 8 == mistake.col && s % 8 == mistake.row)) {
            col = s / 8;
            row = s % 8;
        }
    ASSERT_GE(col, 0);
    const std::string before = PositionString(game.m_board);
    const int cpuBefore = g.Discs(kCpu);
    ASSERT_TRUE(game.PlaySquare(col, row));
    EXPECT_EQ(game.m_drill, GameSession::Drill::Played);
    EXPECT_EQ(game.m_nTurn, kCpu) << "the computer waits";
    EXPECT_LT(g.Discs(kCpu), cpuBefore);
    EXPECT_TRUE(game.IsInputBlocked());
    EXPECT_FALSE(game.CanTakeBack() || game.CanReplay() || game.CanHint() || game.CanReview());
    EXPECT_FALSE(game.CanReplay()) << "a new move cuts what could be replayed";
    Board tried;
    GameMove move;
    ASSERT_TRUE(game.TriedMove(tried, move));
    EXPECT_EQ(PositionString(tried), before);
    EXPECT_EQ(move, (GameMove{kPlayer, col, row}));

    game.TakeBackTry();
    EXPECT_EQ(PositionString(game.m_board), before);
    EXPECT_EQ(game.m_drill, GameSession::Drill::Trying);
    EXPECT_EQ(game.m_nTurn, kPlayer);

    ASSERT_TRUE(game.PlaySquare(col, row));
    game.ContinueAfterTry();
    EXPECT_EQ(game.m_drill, GameSession::Drill::None);
    EXPECT_TRUE(game.m_bMestre);
    ASSERT_EQ(game.m_thinking, GameSession::Thinking::Move);
    EXPECT_EQ(g.engine.started.back().purpose, EngineThinker::Purpose::Move);

    // The reviewed game again, at its end: what a return to the list sets up.
    game.TakeBack();
    ASSERT_TRUE(game.SetUpLine(reviewed));
    EXPECT_EQ(PositionString(game.m_board), end);
    EXPECT_EQ(Played(game), TranscriptOf(reviewed.record));
    EXPECT_EQ(game.m_drill, GameSession::Drill::None);
}

} // namespace
