"""The level Mestre, the hint and the take-back in a real window under Wine, played as a person
would:
- MestreTest, one Wine session for three scenarios:
  - a whole game at Mestre by the mouse, the human clicking random legal squares: every move of
    the computer read from the screen is legal by the move rule, the boxes of passes and the end
    come as the turn flow gives them, and the computer wins;
  - the hint (H) shows the cursor on a legal square and the space bar plays it; Ctrl+Z takes back
    the last move and the computer's answer, board and labels, Ctrl+Y replays them, and after
    another move there is nothing to replay;
  - while the computer thinks (a large node budget), the window repaints, its menu opens over the
    board and closes again, a click, the space bar and the hint do nothing and open no box, and a
    new game abandons the search.
- AccessibleHintTest (Wine 10, with UiaListen.exe): after H a screen reader hears the focus go to
  the hint's square.

Mestre's node budget per move comes from VORELA_MESTRE_NODES, which each class sets for the game
it starts: small, its moves are quick and the same on every run.

Run one group:  python3 test_mestre.py MestreTest
Environment:    those of test_window.py; VORELA_UIA_LISTEN (UiaListen.exe) for the last group.
"""

import os
import random
import sys
import unittest

sys.dont_write_bytecode = True  # no cache files in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import test_window  # noqa: E402  (as a module: its test classes are not run from here)
from gamewindow import INITIAL_BOARD, WindowError, board_rows, wait_for  # noqa: E402
from test_window import expected, labels_for  # noqa: E402

NIVEL = 1

# Nodes per move: enough for the engine to beat a random player, few enough for a game of a few
# seconds' thinking under Wine; and more than it could search while the test looks at the window.
QUICK_NODES = 20000
ENDLESS_NODES = 4000000000


def legal_moves(side, board):
    """{(col, row): board after the move} of every legal move of `side` ("human" or
    "computer"), by the game library's move rule."""
    return {(int(c), int(r)): after for c, r, after in
            (value.split() for kind, value in expected("moves", side, board) if kind == "move")}


class MestreWindowTest(test_window.WindowTest):
    """A fresh game per test with Mestre's node budget `nodes`."""

    nodes = QUICK_NODES

    def setUp(self):
        self.session.env["VORELA_MESTRE_NODES"] = str(self.nodes)
        super().setUp()

    def set_mestre(self):
        """Level Mestre by its access key in the menu Nível."""
        self.game.open_menu(NIVEL)
        self.game.key("m")
        wait_for("the menu to close", lambda: not self.game.probe().popups, 10)

    def assertNoBoxAndLabels(self, board, what):
        """One reading of the window: no box open, and the labels count `board`."""
        p = self.game.probe()
        self.assertEqual([b[1:3] for b in p.boxes], [], what + ": no box")
        self.assertEqual((p.player_label, p.cpu_label), labels_for(board), what + ": labels")

    def play_mestre(self, col, row, what, before=None, labels=True, move=None):
        """Clicks a legal square of the human at Mestre and follows the turn: each move of the
        computer, read from the screen, must be one of its legal moves; a pass or the end comes
        in its box when the move rule says so (answered with Enter: a click on the same OK
        button twice would make xdotool wait for a pointer that does not move). `before`: the
        board on the screen, if known; `labels`: whether to check the labels and that no box is
        open at the end; `move`: plays the square instead of a click. Returns the board after
        the turn."""
        before = before or self.game.board()
        human = legal_moves("human", before)
        self.assertIn((col, row), human, "%s: a legal square on\n%s" % (what, board_rows(before)))
        (move or (lambda: self.game.click_square(col, row)))()
        board = human[(col, row)]
        last, human_passed = None, False
        while True:
            replies = legal_moves("computer", board)
            if not replies:
                if not human_passed:
                    box = self.game.wait_box(not_handle=last)
                    self.assertBox(box, "computer-passes", what + ": the computer has no move")
                    self.assertBoard(board, what + ": the position under the pass", timeout=10)
                    self.game.answer_box(box)
                    last = box[0]
                if human_passed or not legal_moves("human", board):
                    box = self.game.wait_box(not_handle=last)
                    self.assertBox(box, "game-over", what + ": neither side can move")
                    self.assertBoard(board, what + ": the final position", timeout=10)
                    self.game.shot("mestre-game-over-box")
                    self.game.answer_box(box)
                    self.over = True
                break
            try:
                board = wait_for("a legal move of the computer",
                                 lambda: (lambda b: b if b in replies.values() else None)(
                                     self.game.board()), 60, 0.05)
            except WindowError:
                self.fail("%s: the screen shows\n%s\nwhich no legal move of the computer makes "
                          "from\n%s" % (what, board_rows(self.game.board()), board_rows(board)))
            if legal_moves("human", board):
                break
            # The human passes; the computer moves again, or the game ends.
            box = self.game.wait_box(not_handle=last)
            self.assertBox(box, "human-passes", what + ": the human has no move")
            self.game.answer_box(box)
            last, human_passed = box[0], True
        if labels:
            self.assertNoBoxAndLabels(board, what)
        return board


class MestreTest(MestreWindowTest):
    """One Wine session for the scenarios at Mestre, a fresh game for each."""

    def setUp(self):
        self.nodes = ENDLESS_NODES if self._testMethodName.endswith("thinks") else QUICK_NODES
        super().setUp()

    def test_whole_game_by_the_mouse(self):
        self.set_mestre()
        chooser = random.Random(1)
        board, n = INITIAL_BOARD, 0
        while not self.over:
            n += 1
            col, row = chooser.choice(sorted(legal_moves("human", board)))
            # The labels and the absence of a box are read every tenth click (a reading takes
            # half a second): a box left open would stop the next click's move anyway.
            board = self.play_mestre(col, row, "click %d (%d, %d)" % (n, col, row), board,
                                     labels=n % 10 == 0)
            if n == 10:
                self.game.shot("mestre-mid-game")
        self.assertNoBoxAndLabels(board, "the end")
        self.game.shot("mestre-end")
        self.assertGreater(board.count("B"), board.count("R"),
                           "Mestre wins against random clicks:\n" + board_rows(board))
        print("Mestre %d, random clicks %d, in %d clicks"
              % (board.count("B"), board.count("R"), n))

    def hint(self, board, what):
        """H: the cursor shows on one of the human's legal squares, which it returns."""
        self.game.key("h")
        # The cursor may still show on the square last played: the hint's is an empty one.
        cursor = wait_for("the hint's cursor on an empty square",
                          lambda: (lambda c: c if c and board[8 * c[1] + c[0]] == "." else None)(
                              self.game.cursor()), 30)
        self.assertIn(cursor, legal_moves("human", board),
                      "%s: the hint's square is legal on\n%s" % (what, board_rows(board)))
        # The cursor's band moves between two squares, painted one after the other.
        self.assertBoard(board, what + ": the hint plays nothing")
        return cursor

    def assertShows(self, board, what):
        self.assertBoard(board, what)
        self.assertNoBoxAndLabels(board, what)

    def test_hint_take_back_and_replay_by_the_keys(self):
        self.set_mestre()
        boards = [INITIAL_BOARD]
        for n in (1, 2):
            col, row = self.hint(boards[-1], "hint %d" % n)
            if n == 1:
                self.game.shot("hint")
            boards.append(self.play_mestre(col, row, "hint %d played with the space bar" % n,
                                           boards[-1], move=lambda: self.game.key("space")))
            self.assertEqual(self.game.cursor(), (col, row), "the cursor stays on the square")

        # Back two turns, forward two, and no further: each shows the board of its turn.
        for key, turn in [("ctrl+z", 1), ("ctrl+z", 0), ("ctrl+y", 1), ("ctrl+y", 2),
                          ("ctrl+y", 2)]:
            self.game.key(key)
            self.assertShows(boards[turn], "%s to turn %d" % (key, turn))

        # Taken back, another move is played from there; then there is nothing to replay.
        self.game.key("ctrl+z")
        self.assertShows(boards[1], "ctrl+z before another move")
        col, row = sorted(set(legal_moves("human", boards[1])) - {self.game.cursor()})[0]
        after = self.play_mestre(col, row, "another move after the take-back", boards[1])
        self.game.key("ctrl+y")
        self.assertShows(after, "ctrl+y with nothing to replay")

    def test_window_answers_while_the_computer_thinks(self):
        self.set_mestre()
        col, row = self.first_legal_move(INITIAL_BOARD)
        moved = legal_moves("human", INITIAL_BOARD)[(col, row)]
        self.game.click_square(col, row)
        self.assertBoard(moved, "the human's move shows while the computer thinks")

        # The drop-down menu opens over the board; once it closes, the board is drawn again.
        popup = self.game.open_menu(NIVEL, by="mouse")
        self.assertTrue(popup, "the menu opens while the computer thinks")
        self.game.shot("mestre-thinking-menu")
        self.game.close_menu()
        self.assertBoard(moved, "the board drawn again after the menu, still thinking")

        # A click on an empty square, on an occupied one, the space bar and the hint: nothing.
        empty = moved.index(".")
        for name, action in [
                ("a click on an empty square", lambda: self.game.click_square(empty % 8, empty // 8)),
                ("a click on an occupied square", lambda: self.game.click_square(col, row)),
                ("the space bar", lambda: self.game.key("space")),
                ("H", lambda: self.game.key("h"))]:
            action()
            self.assertTrue(self.game.no_box_for(0.5), name + " while thinking opens no box")
            self.assertEqual(self.game.board(), moved, name + " while thinking changes nothing")
        self.assertNoBoxAndLabels(moved, "while thinking")

        # A new game abandons the search: its answer never comes.
        self.game.pick(0, 0)
        self.assertBoard(INITIAL_BOARD, "a new game while thinking")
        self.assertTrue(self.game.no_box_for(1.0), "no box after the new game")
        self.assertEqual(self.game.board(), INITIAL_BOARD, "no answer of the abandoned search")
        self.assertNoBoxAndLabels(INITIAL_BOARD, "the new game")


class AccessibleHintTest(MestreWindowTest):
    """Under a Wine with a UI Automation client: the reader hears the hint's square."""

    @classmethod
    def setUpClass(cls):
        if not os.environ.get("VORELA_UIA_LISTEN"):
            raise RuntimeError("VORELA_UIA_LISTEN is not set (the test's CMake sets it)")
        super().setUpClass()

    def setUp(self):
        super().setUp()
        import test_accessibility
        self.accessibility = test_accessibility
        self.reader = test_accessibility.Reader(self.session)

    def tearDown(self):
        self.reader.close()
        super().tearDown()

    def test_focus_goes_to_the_hint(self):
        self.reader.pump()
        since = len(self.reader.events)
        self.game.key("h")
        cursor = wait_for("the hint's cursor", lambda: self.game.cursor(), 30)
        self.assertIn(cursor, legal_moves("human", INITIAL_BOARD), "the hint is a legal square")
        # The focus event's element: the hint's cell, on its square, named as a square where the
        # player may move.
        check = self.accessibility.AccessibleKeyboardTest.assertFocusHeard
        check(self, since, cursor, "H")
        focus = [e for e in self.reader.events[since:] if e[0] == "focus"][-1]
        self.assertEqual(focus[2], "%s: vazia, jogada possível"
                         % self.accessibility.square_name(*cursor), "the focused cell's name")

    def square_rect(self, col, row):
        return self.accessibility.AccessibleKeyboardTest.square_rect(self, col, row)


if __name__ == "__main__":
    unittest.main(verbosity=2)
