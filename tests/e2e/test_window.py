"""The Windows program in a real window under Wine, played as a person would: start-up, moves,
invalid clicks, settings, new games, a whole game to its end, a whole game with the keyboard
alone, the credits, the ways out, and the resources built into the program file.

Run one group:  python3 test_window.py StartTest   (CTest runs each group as one test)
Environment:    VORELA_EXE, VORELA_PROBE (WindowProbe.exe), VORELA_EXPECT (ExpectedPlay),
                VORELA_E2E_PREFIX (a prefix made by scripts/wine-env.sh in "desktop" mode),
                VORELA_E2E_SHOTS (folder for screenshots).
"""

import os
import struct
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # no cache files in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gamewindow import BOXES, INITIAL_BOARD, Session, WindowError, board_rows, wait_for  # noqa: E402

EXE = os.environ.get("VORELA_EXE", "")
PROBE = os.environ.get("VORELA_PROBE", "")
EXPECT = os.environ.get("VORELA_EXPECT", "")
PREFIX = os.environ.get("VORELA_E2E_PREFIX", "")
SHOTS = os.environ.get("VORELA_E2E_SHOTS", tempfile.gettempdir())

NIVEL, ESTRATEGIA = 1, 2
LEVEL_DEPTHS = [2, 4, 6]


def expected(*args):
    """Runs ExpectedPlay; returns its lines split into words (the first word being the kind)."""
    out = subprocess.run([EXPECT] + [str(a) for a in args], capture_output=True, text=True,
                         check=True).stdout
    return [line.split(" ", 1) for line in out.splitlines()]


def expected_click(depth, strategy, board, col, row, over=False, under=None):
    """(boxes, board after, game over) that the game library predicts for a click; the boards
    shown under the boxes, in their order, go into the list `under`."""
    boxes, after, ended = [], None, False
    for kind, value in expected("click", depth, strategy, int(over), col, row, board):
        if kind == "box":
            boxes.append(value)
        elif kind == "under" and under is not None:
            under.append(value)
        elif kind == "board":
            after = value
        elif kind == "over":
            ended = value == "1"
    return boxes, after, ended


def labels_for(board):
    return ("Pontuação do Jogador: %d" % board.count("R"), "Pontuação da CPU: %d" % board.count("B"))


def cell_names(board, depth, strategy, over):
    """What a screen reader must hear each square called, row by row, for `board`: the square as
    players write it, then what lies on it ("d4: azul", "c4: vazia, jogada possível" where the
    human may move, as the game library's move rule says: one run of ExpectedPlay for the board,
    not one for each empty square)."""
    legal = set() if over else {tuple(int(v) for v in value.split()[:2])
                                for kind, value in expected("moves", "human", board)
                                if kind == "move"}
    names = []
    for i, square in enumerate(board):
        col, row = i % 8, i // 8
        if square in "BR":
            what = {"B": "azul", "R": "vermelha"}[square]
        elif (col, row) not in legal:
            what = "vazia"
        else:
            what = "vazia, jogada possível"
        names.append("%s%d: %s" % ("abcdefgh"[col], row + 1, what))
    return names


class WindowTest(unittest.TestCase):
    """One Xvfb display and Wine session for the tests of a class; a fresh game per test."""

    @classmethod
    def setUpClass(cls):
        for name, value in [("VORELA_EXE", EXE), ("VORELA_PROBE", PROBE),
                            ("VORELA_EXPECT", EXPECT), ("VORELA_E2E_PREFIX", PREFIX)]:
            if not value:
                raise RuntimeError(name + " is not set (the test's CMake sets it)")
        cls.session = Session(EXE, PROBE, PREFIX, SHOTS).__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    def setUp(self):
        self.depth, self.strategy, self.over = 2, "positional", False
        self.game = self.session.start_game()

    def tearDown(self):
        if self.game.process.poll() is None:
            self.game.process.kill()
            self.game.process.wait()

    # -- helpers --------------------------------------------------------------------------

    def assertBoard(self, want, what, timeout=30):
        """The screen shows `want` within `timeout` seconds. Under a box just found open, too: the
        box may show before the board under it is painted again (the window paints from the box's
        message loop)."""
        try:
            wait_for("the board", lambda: self.game.board() == want, timeout)
        except WindowError:
            self.fail("%s: board on the screen\n%s\nexpected\n%s"
                      % (what, board_rows(self.game.board()), board_rows(want)))

    def assertLabels(self, board, what):
        p = self.game.probe()
        self.assertEqual((p.player_label, p.cpu_label), labels_for(board), what)

    def assertBox(self, box, event, what):
        self.assertEqual((box[1], box[2]), BOXES[event], what)
        self.assertEqual(box[3], "OK", what + ": the box has one OK button")

    def play(self, col, row, what, by="keys", move=None):
        """Clicks a square (or plays it with `move`, called with the column and the row) and
        goes through what follows as the game library predicts for a click: each box in order,
        with the board the game shows under it (answered with Enter, or by clicking OK when `by`
        is "mouse"), then the board and the labels. Returns the board after the click."""
        before = self.game.board()
        unders = []
        boxes, after, over = expected_click(self.depth, self.strategy, before, col, row,
                                            self.over, unders)
        self.assertEqual(len(unders), len(boxes), what + ": ExpectedPlay gives a board per box")
        (move or self.game.click_square)(col, row)
        last = None
        for i, (event, under) in enumerate(zip(boxes, unders)):
            box = self.game.wait_box(not_handle=last)
            name = "%s: box %d of %s" % (what, i + 1, boxes)
            self.assertBox(box, event, name)
            self.assertBoard(under, "%s: the board while '%s' is open" % (name, box[2]),
                             timeout=10)
            if event == "game-over":
                self.game.shot("game-over-box")
            self.game.answer_box(box, by)
            last = box[0]
        self.assertBoard(after, what)
        self.assertTrue(self.game.no_box_for(0.5), what + ": no further box after %s" % boxes)
        self.assertLabels(after, what)
        self.over = over
        return after

    def first_legal_move(self, board):
        for i in range(64):
            if board[i] == "." and "invalid" not in expected_click(
                    self.depth, self.strategy, board, i % 8, i // 8)[0]:
                return i % 8, i // 8
        self.fail("no legal move on\n" + board_rows(board))

    def set_level(self, level, by="keys"):
        self.game.pick(NIVEL, level, by)
        self.depth = LEVEL_DEPTHS[level]

    def set_strategy(self, mobility, by="keys"):
        self.game.pick(ESTRATEGIA, 1 if mobility else 0, by)
        self.strategy = "mobility" if mobility else "positional"


class StartTest(WindowTest):
    def test_first_position_labels_and_menu(self):
        p = self.game.probe()
        self.assertEqual(p.client, (258, 284), "client area")
        self.assertEqual(self.game.board(), INITIAL_BOARD, "first position")
        self.assertEqual((p.player_label, p.cpu_label), labels_for(INITIAL_BOARD), "labels")
        # The dialog manager rounds each of x, y, width and height from dialog units (6 x 13
        # pixels per 4 x 8 units); the headless back end places the labels the same way.
        self.assertEqual(p.label_rects[1001], (9, 252, 144, 265), "human's label")
        self.assertEqual(p.label_rects[1002], (9, 271, 152, 284), "computer's label")
        WS_THICKFRAME, WS_MINIMIZEBOX, WS_MAXIMIZEBOX = 0x40000, 0x20000, 0x10000
        self.assertEqual(p.style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0,
                         "fixed size, no minimise or maximise box")
        self.assertEqual(self.game.checks(NIVEL), [True, False, False, False], "level checks")
        self.assertEqual(self.game.checks(ESTRATEGIA), [True, False], "strategy checks")
        # Painted again where the menus were.
        self.assertBoard(INITIAL_BOARD, "looking at the menus changes nothing")
        self.game.shot("start")


class MoveTest(WindowTest):
    def test_legal_move_and_invalid_clicks(self):
        # A legal move, clicked on the last pixel inside its square: the human's disc and the
        # computer's answer appear together, without a box.
        col, row = self.first_legal_move(INITIAL_BOARD)
        _, after, _ = expected_click(2, "positional", INITIAL_BOARD, col, row)
        self.game.click_client(10 + 30 * col + 29, 10 + 30 * row + 29)
        self.assertBoard(after, "legal move clicked at its square's last pixel")
        self.assertTrue(self.game.no_box_for(0.5), "a move that stands shows no box")
        self.assertLabels(after, "labels after the first move")
        self.game.shot("mid-game-1")

        # An occupied square and an empty square that flips nothing: one box each, no change.
        occupied = after.index("B")
        no_flip = next(i for i in range(64) if after[i] == "." and
                       expected_click(2, "positional", after, i % 8, i // 8)[0] == ["invalid"])
        for name, i, by in [("occupied square", occupied, "keys"),
                            ("square that flips nothing", no_flip, "mouse")]:
            self.game.click_square(i % 8, i // 8)
            box = self.game.wait_box()
            self.assertBox(box, "invalid", name)
            self.game.answer_box(box, by)
            self.assertTrue(self.game.no_box_for(0.5), name + ": exactly one box")
            self.assertEqual(self.game.board(), after, name + ": the board is unchanged")
            self.assertLabels(after, name)

        # The human is still to move: a second legal move is played as predicted.
        board = after
        for step in range(2, 5):
            board = self.play(*self.first_legal_move(board), what="move %d" % step)
        self.game.shot("mid-game")


class SettingsTest(WindowTest):
    def test_check_marks_follow_the_settings(self):
        cases = [  # (name, action, level checks, strategy checks)
            ("Médio by keys", lambda: self.set_level(1), [False, True, False, False], [True, False]),
            ("Difícil by mouse", lambda: self.set_level(2, "mouse"), [False, False, True, False],
             [True, False]),
            ("Difícil again", lambda: self.set_level(2), [False, False, True, False], [True, False]),
            ("Mobilidade by keys", lambda: self.set_strategy(True), [False, False, True, False],
             [False, True]),
            ("Posicional by mouse", lambda: self.set_strategy(False, "mouse"),
             [False, False, True, False], [True, False]),
            ("Fácil by mouse", lambda: self.set_level(0, "mouse"), [True, False, False, False],
             [True, False]),
        ]
        for name, action, levels, strategies in cases:
            action()
            self.assertEqual(self.game.checks(NIVEL), levels, name + ": level checks")
            self.assertEqual(self.game.checks(ESTRATEGIA), strategies, name + ": strategy checks")
            self.assertBoard(INITIAL_BOARD, name + ": the board is unchanged")

    def test_a_change_counts_from_the_next_move(self):
        # Each case: a game with the settings in force up to a position where the new setting
        # answers some move differently; the setting changes there and that move is played.
        # The settings carry over from case to case, through the new game each case starts.
        cases = [  # (name, change, settings after it)
            ("Mobilidade", lambda: self.set_strategy(True), (2, "mobility")),
            ("Médio", lambda: self.set_level(1, "mouse"), (4, "mobility")),
            ("Difícil", lambda: self.set_level(2), (6, "mobility")),
        ]
        for name, change, settings in cases:
            self.game.pick(0, 0)
            self.assertBoard(INITIAL_BOARD, name + ": new game")
            script = expected("differ", self.depth, self.strategy, settings[0], settings[1], 1)
            board = INITIAL_BOARD
            for kind, value in script:
                if kind == "seed":
                    continue
                col, row = (int(v) for v in value.split())
                if kind == "click":
                    board = self.play(col, row, "%s: on the way, (%d, %d)" % (name, col, row))
                elif kind == "differ":
                    before = expected_click(self.depth, self.strategy, board, col, row)
                    change()
                    self.assertEqual((self.depth, self.strategy), settings)
                    self.assertNotEqual(expected_click(*settings, board, col, row), before)
                    self.play(col, row, "%s: first move after the change, (%d, %d)"
                              % (name, col, row))


class NewGameTest(WindowTest):
    def test_new_games_keep_the_settings(self):
        self.set_level(2)
        self.set_strategy(True, "mouse")
        board = self.play(*self.first_legal_move(INITIAL_BOARD), what="first move, Hard mobility")

        # Computer first: four blue discs and one red, the computer's opening as predicted.
        self.game.pick(0, 1)
        opening = expected("computer-first", self.depth, self.strategy)[0][1]
        self.assertEqual((opening.count("B"), opening.count("R")), (4, 1))
        self.assertBoard(opening, "&Computador")
        self.assertLabels(opening, "&Computador")
        self.assertEqual(self.game.checks(NIVEL), [False, False, True, False], "level kept")
        self.assertEqual(self.game.checks(ESTRATEGIA), [False, True], "strategy kept")
        self.play(*self.first_legal_move(opening), what="move in the computer's game")

        # Human first, by mouse: the first position again, settings still in force.
        self.game.pick(0, 0, "mouse")
        self.assertBoard(INITIAL_BOARD, "&Jogador")
        self.assertLabels(INITIAL_BOARD, "&Jogador")
        self.assertEqual(self.game.checks(NIVEL), [False, False, True, False], "level kept")
        self.assertEqual(self.game.checks(ESTRATEGIA), [False, True], "strategy kept")
        self.play(*self.first_legal_move(INITIAL_BOARD), what="first move of the new game")


class WholeGameTest(WindowTest):
    def test_game_to_the_end_and_after(self):
        script = expected("game", self.depth, self.strategy, 1, "passes")
        clicks = [tuple(int(v) for v in value.split()) for kind, value in script if kind == "click"]
        events = [value for kind, value in script if kind == "box"]
        self.assertIn("computer-passes", events[:-2], "the game has a pass of the computer")
        self.assertIn("human-passes", events[:-2], "the game has a pass of the human")
        board = INITIAL_BOARD
        for n, (col, row) in enumerate(clicks, 1):
            board = self.play(col, row, "click %d (%d, %d)" % (n, col, row),
                              by="mouse" if n % 2 else "keys")
            if n == len(clicks) // 2:
                self.game.shot("whole-game-middle")
        self.assertTrue(self.over, "the game has ended")
        self.game.shot("whole-game-end")

        # After the end every click, on an empty or an occupied square, gets only this box.
        empty = board.find(".")
        for i in ([empty] if empty >= 0 else []) + [board.index("B"), board.index("R")]:
            self.game.click_square(i % 8, i // 8)
            box = self.game.wait_box()
            self.assertBox(box, "game-already-over", "click on (%d, %d) after the end"
                           % (i % 8, i // 8))
            self.game.answer_box(box)
            self.assertTrue(self.game.no_box_for(0.5), "one box only")
            self.assertEqual(self.game.board(), board, "nothing changes after the end")

        # A new game takes clicks again.
        self.game.pick(0, 0)
        self.assertBoard(INITIAL_BOARD, "new game after the end")
        self.over = False
        self.play(*self.first_legal_move(INITIAL_BOARD), what="first move after the end")


ARROWS = {"Left", "Right", "Up", "Down"}
# The keys that move the cursor or play its square, as xdotool names them.
BOARD_KEYS = ARROWS | {"Home", "End", "ctrl+Home", "ctrl+End", "Prior", "Next", "space"}


class KeyboardTest(WindowTest):
    def setUp(self):
        super().setUp()
        self.shown = None       # the cursor's square last seen on the screen
        self.pressed = set()    # the board keys pressed, each followed by a check of the screen
        self.stayed = set()     # the arrows pressed against an edge, the cursor staying

    def assertCursor(self, want, what, timeout=10):
        """The screen shows the cursor on square `want` (None: no cursor) within `timeout`
        seconds."""
        try:
            wait_for("the cursor", lambda: self.game.cursor() == want, timeout)
        except WindowError:
            self.fail("%s: the cursor on the screen is at %s, expected %s"
                      % (what, self.game.cursor(), want))
        self.shown = want

    def press(self, key, want, what):
        """Presses a board key; the screen shows the cursor on square `want` then."""
        if key in ARROWS and want == self.shown:
            self.stayed.add(key)
        self.game.key(key)
        self.assertCursor(want, "%s: %s" % (what, key))
        self.pressed.add(key)

    def walk(self, col, row, what):
        """Moves the cursor to (col, row) with the board keys, checking it on the screen after
        every key: Ctrl+Home or Ctrl+End for a corner, Home or End for the first or last
        column, Page Up or Page Down for the top or bottom row, then the arrows."""
        c, r = self.cursor
        if (col, row) == (0, 0) and (c, r) != (0, 0):
            c, r = 0, 0
            self.press("ctrl+Home", (c, r), what)
        elif (col, row) == (7, 7) and (c, r) != (7, 7):
            c, r = 7, 7
            self.press("ctrl+End", (c, r), what)
        if col in (0, 7) and c != col:
            c = col
            self.press("Home" if col == 0 else "End", (c, r), what)
        if row in (0, 7) and r != row:
            r = row
            self.press("Prior" if row == 0 else "Next", (c, r), what)
        while (c, r) != (col, row):
            if c != col:
                key, c = ("Right", c + 1) if col > c else ("Left", c - 1)
            else:
                key, r = ("Down", r + 1) if row > r else ("Up", r - 1)
            self.press(key, (c, r), what)
        self.cursor = (col, row)

    def play_by_keys(self, col, row, what):
        """Walks the cursor to the square and plays it with the space bar, as play() expects."""
        def move(c, r):
            self.walk(c, r, what)
            self.game.key("space")
            self.pressed.add("space")
        after = self.play(col, row, what, move=move)
        self.assertCursor((col, row), what + ": the cursor stays on the square played")
        self.assertEqual(self.game.probe().focus, "main", what + ": the window keeps the focus")
        return after

    def test_whole_game_with_the_keyboard_alone(self):
        # A mouse player's window: no cursor until the first board key, which only shows it.
        p = self.game.probe()
        self.assertEqual(p.focus, "main", "the game window has the keyboard focus at the start")
        self.assertEqual(self.game.read(), (INITIAL_BOARD, None), "no cursor at the start")
        self.game.shot("keyboard-start")
        self.cursor = (3, 3)
        self.press("Right", (3, 3), "the first key shows the cursor where it is")
        self.assertEqual(self.game.board(), INITIAL_BOARD, "the first key plays nothing")

        # The corners by Ctrl+Home and Ctrl+End; at each of the four edges, an arrow that would
        # leave the board leaves the cursor where it is.
        for key, square in [("ctrl+Home", (0, 0)), ("Left", (0, 0)), ("Up", (0, 0)),
                            ("ctrl+End", (7, 7)), ("Right", (7, 7)), ("Down", (7, 7))]:
            self.press(key, square, "at the board's edges")
        self.cursor = (7, 7)

        # The whole game by the keys, its boxes answered with Enter.
        script = expected("game", self.depth, self.strategy, 1, "passes")
        moves = [tuple(int(v) for v in value.split()) for kind, value in script if kind == "click"]
        events = [value for kind, value in script if kind == "box"]
        self.assertIn("computer-passes", events[:-2], "the game has a pass of the computer")
        self.assertIn("human-passes", events[:-2], "the game has a pass of the human")
        board = INITIAL_BOARD
        for n, (col, row) in enumerate(moves, 1):
            board = self.play_by_keys(col, row, "move %d (%d, %d)" % (n, col, row))
            if n == len(moves) // 2:
                self.game.shot("keyboard-mid-game")
        self.assertTrue(self.over, "the game has ended")

        # After the end the space bar, like a click, gets only this box.
        self.game.key("space")
        box = self.game.wait_box()
        self.assertBox(box, "game-already-over", "space bar after the end")
        self.game.answer_box(box)
        self.assertTrue(self.game.no_box_for(0.5), "one box only")
        self.assertEqual(self.game.board(), board, "nothing changes after the end")

        # A new game from the menu by its access keys keeps the cursor where it was.
        self.game.pick(0, 0)
        self.assertBoard(INITIAL_BOARD, "new game by Alt+I, J")
        self.assertCursor(self.cursor, "the new game keeps the cursor")
        self.over = False

        # A click hides the cursor and puts it on the square clicked; a key shows it there.
        self.game.click_square(3, 3)
        box = self.game.wait_box()
        self.assertBox(box, "invalid", "click on an occupied square")
        self.game.answer_box(box)
        self.assertCursor(None, "a click hides the cursor")
        self.cursor = (3, 3)
        self.press("Down", (3, 3), "the first key after a click shows the cursor on its square")
        self.play_by_keys(*self.first_legal_move(INITIAL_BOARD), what="first move of the new game")

        # The game went through every board key, and each arrow met an edge.
        self.assertEqual(sorted(BOARD_KEYS - self.pressed), [], "board keys never pressed")
        self.assertEqual(sorted(ARROWS - self.stayed), [], "arrows never pressed at an edge")


class CreditsTest(WindowTest):
    def test_credits_box_changes_nothing(self):
        board = self.play(*self.first_legal_move(INITIAL_BOARD), what="first move")
        for by in ["keys", "mouse"]:
            self.game.pick(3, 0, by)
            box = self.game.wait_box()
            self.assertEqual(box[1], "Créditos", "caption")
            lines = box[2].split("\n")
            self.assertEqual(len(lines), 7, "seven lines: %r" % box[2])
            self.assertEqual(lines[0], "Grupo: ")
            self.assertEqual((lines[1], lines[4]), ("", ""), "empty lines")
            self.assertTrue(lines[3].startswith("E-mail: ") and lines[6].startswith("E-mail: "),
                            "e-mail lines: %r" % box[2])
            self.assertTrue(lines[2] and lines[5], "two names")
            self.game.answer_box(box, by)
            # Painted again where the box was.
            self.assertBoard(board, "the credits change nothing")
        self.play(*self.first_legal_move(board), what="the game goes on after the credits")


class ExitTest(WindowTest):
    def setUp(self):
        self.depth, self.strategy, self.over = 2, "positional", False
        self.game = None

    def tearDown(self):
        if self.game:
            super().tearDown()

    def test_ways_out_and_their_status(self):
        def close_box():
            p = self.game.probe()
            left, top, right, bottom = p.window
            dx, dy = self.game.desktop
            self.session.xdotool("mousemove", "--sync", dx + right - 12, dy + top + 12, "click", "1")

        cases = [  # (name, action, exit status)
            ("&Sair by keys", lambda: self.game.pick(4, 0), 1),
            ("&Sair by mouse", lambda: self.game.pick(4, 0, "mouse"), 1),
            ("Escape", lambda: self.game.key("Escape"), 0),
            ("Enter", lambda: self.game.key("Return"), 0),
            ("close box", close_box, 0),
        ]
        for name, action, status in cases:
            with self.subTest(name):
                self.game = self.session.start_game()
                self.over = False
                self.play(*self.first_legal_move(INITIAL_BOARD), what=name + ": a move first")
                action()
                self.assertEqual(self.game.wait_exit(), status, name + ": exit status")
                self.assertFalse(self.game.probe().found, name + ": the window has gone")


# -- resources of the program file ------------------------------------------------------------

def read_resources(exe):
    """The program's resources, {(type, name, language): bytes}, read from the resource
    directory of the PE file (three levels: type, name, language; ids only)."""
    with open(exe, "rb") as f:
        data = f.read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (112 if magic == 0x20B else 96)
    rsrc_rva = struct.unpack_from("<I", data, directories + 2 * 8)[0]
    for s in range(sections):
        entry = optional + optional_size + 40 * s
        size, rva, _, raw = struct.unpack_from("<IIII", data, entry + 8)
        if rva <= rsrc_rva < rva + size:
            base = raw + rsrc_rva - rva
            delta = raw - rva
            break
    else:
        raise AssertionError("the program has no resources")

    def entries(offset):
        named, ids = struct.unpack_from("<HH", data, base + offset + 12)
        for k in range(named + ids):
            ident, target = struct.unpack_from("<II", data, base + offset + 16 + 8 * k)
            yield ident, target & 0x7FFFFFFF

    found = {}
    for kind, names in entries(0):
        for name, languages in entries(names):
            for language, leaf in entries(languages):
                at, size = struct.unpack_from("<II", data, base + leaf)
                found[(kind, name, language)] = data[at + delta:at + delta + size]
    return found


def utf16z(data, o):
    """A zero-terminated UTF-16 text at `o`; returns it and the offset after it."""
    end = o
    while data[end:end + 2] != b"\0\0":
        end += 2
    return data[o:end].decode("utf-16-le"), end + 2


def sz_or_ord(data, o):
    if struct.unpack_from("<H", data, o)[0] == 0xFFFF:
        return struct.unpack_from("<H", data, o + 2)[0], o + 4
    if struct.unpack_from("<H", data, o)[0] == 0:
        return "", o + 2
    return utf16z(data, o)


def parse_dialog(data):
    (ver, sig, help_id, exstyle, style, count, x, y, cx, cy) = struct.unpack_from("<HHIIIHhhhh", data)
    o = 26
    menu, o = sz_or_ord(data, o)
    cls, o = sz_or_ord(data, o)
    title, o = utf16z(data, o)
    point, weight, italic, charset = struct.unpack_from("<HHBB", data, o)
    face, o = utf16z(data, o + 6)
    controls = []
    for _ in range(count):
        o = (o + 3) & ~3
        c_help, c_ex, c_style, cx_, cy_, cw, ch, cid = struct.unpack_from("<IIIhhhhI", data, o)
        o += 24
        c_cls, o = sz_or_ord(data, o)
        c_text, o = sz_or_ord(data, o)
        extra = struct.unpack_from("<H", data, o)[0]
        o += 2 + extra
        controls.append((cid, c_cls, c_text, c_style, c_ex, c_help, (cx_, cy_, cw, ch)))
    return dict(version=(ver, sig), style=style, exstyle=exstyle, rect=(x, y, cx, cy),
                menu=menu, cls=cls, title=title, font=(point, weight, italic, charset, face),
                controls=controls)


def parse_menu(data):
    """A standard menu as [(popup text, [(item text, id, flags)])]."""
    MF_POPUP, MF_END = 0x10, 0x80
    o = 4
    popups = []

    def items(o):
        found = []
        while True:
            flags = struct.unpack_from("<H", data, o)[0]
            o += 2
            if flags & MF_POPUP:
                text, o = utf16z(data, o)
                sub, o = items(o)
                found.append((text, sub, flags & ~MF_END))
            else:
                item_id = struct.unpack_from("<H", data, o)[0]
                text, o = utf16z(data, o + 2)
                found.append((text, item_id, flags & ~MF_END))
            if flags & MF_END:
                return found, o
    popups, _ = items(o)
    return popups


def parse_version(data):
    """The fixed part and the strings of a version block."""
    fixed_at = data.index(struct.pack("<I", 0xFEEF04BD))
    fixed = struct.unpack_from("<13I", data, fixed_at)
    strings = {}
    sfi = data.index("StringFileInfo".encode("utf-16-le"))
    block_key = data.index("040904B0".encode("utf-16-le"), sfi)
    o = (block_key + 18 + 3) & ~3
    block_len = struct.unpack_from("<H", data, block_key - 6)[0]
    end = block_key - 6 + block_len
    while o < end:
        length, value_len, _ = struct.unpack_from("<HHH", data, o)
        key, p = utf16z(data, o + 6)
        p = (p + 3) & ~3
        value = data[p:p + 2 * value_len].decode("utf-16-le").rstrip("\0") if value_len else ""
        strings[key] = value
        o = (o + length + 3) & ~3
    translation_at = data.index("Translation".encode("utf-16-le"))
    tp = (translation_at + 24 + 3) & ~3
    translation = struct.unpack_from("<HH", data, tp)
    return fixed, strings, translation


class ResourcesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not EXE:
            raise RuntimeError("VORELA_EXE is not set (the test's CMake sets it)")
        cls.res = read_resources(EXE)

    def resource(self, type_id, name, language):
        key = (type_id, name, language)
        if key not in self.res:
            self.fail("no resource of type %s, name %s, language %s; the program has %s"
                      % (key + (sorted(self.res),)))
        return self.res[key]

    def test_window_template(self):
        d = parse_dialog(self.resource(5, 102, 1033))
        self.assertEqual(d["version"], (1, 0xFFFF), "extended template")
        self.assertEqual(d["rect"], (0, 0, 172, 175))
        self.assertEqual(hex(d["style"]), hex(0x90C800C0))
        self.assertEqual(hex(d["exstyle"]), hex(0x00040000))
        self.assertEqual((d["menu"], d["cls"], d["title"]), (129, "", "Vorela"))
        self.assertEqual(d["font"], (8, 0, 0, 1, "MS Sans Serif"))
        want = [(1000, (0, 0, 8, 8)), (1001, (6, 155, 90, 8)), (1002, (6, 167, 95, 8))]
        self.assertEqual(len(d["controls"]), 3)
        for (cid, rect), control in zip(want, d["controls"]):
            self.assertEqual(control, (cid, 0x82, "", 0x50020000, 0, 0, rect), "control %d" % cid)

    def test_menu_bar(self):
        MF_CHECKED, MF_POPUP = 0x8, 0x10
        SEPARATOR = ("", 0, 0)
        want = [
            ("&Iniciar", [("&Jogador", 32771, 0), ("&Computador", 32772, 0), SEPARATOR,
                          ("D&ica\tH", 32783, 0), ("&Desfazer jogada\tCtrl+Z", 32784, 0),
                          ("&Refazer jogada\tCtrl+Y", 32785, 0), SEPARATOR,
                          ("A&nálise da partida\tCtrl+A", 32786, 0), SEPARATOR,
                          ("Co&piar partida\tCtrl+C", 32787, 0),
                          ("Co&lar partida\tCtrl+V", 32788, 0),
                          ("&Salvar partida...\tCtrl+S", 32789, 0),
                          ("A&brir partida...\tCtrl+O", 32790, 0), SEPARATOR,
                          ("Mos&trar última jogada", 32791, 0)]),
            ("&Nível", [("Fácil", 32773, MF_CHECKED), ("Médio", 32774, 0), ("Difícil", 32775, 0),
                        SEPARATOR, ("&Mestre", 32782, 0)]),
            ("&Estratégia", [("&Posicional", 32777, MF_CHECKED), ("&Mobilidade", 32778, 0)]),
            ("&Créditos", [("Créditos", 32781, 0)]),
            ("&Sair", [("&Sair", 32780, 0)]),
        ]
        got = parse_menu(self.resource(4, 129, 1046))
        self.assertEqual([(text, sub) for text, sub, flags in got], want)
        self.assertTrue(all(flags == MF_POPUP for _, _, flags in got))

    def test_system_menu_string(self):
        block = self.resource(6, 101 // 16 + 1, 1033)
        o = 0
        for _ in range(101 % 16):
            o += 2 + 2 * struct.unpack_from("<H", block, o)[0]
        n = struct.unpack_from("<H", block, o)[0]
        self.assertEqual(block[o + 2:o + 2 + 2 * n].decode("utf-16-le"), "&About Vorela...")

    def test_icon(self):
        group = self.resource(14, 128, 1046)
        reserved, kind, count = struct.unpack_from("<HHH", group)
        self.assertEqual((kind, count), (1, 2))
        sizes = []
        for i in range(count):
            w, h, colours, _, planes, bits, size, icon_id = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
            image = self.resource(3, icon_id, 1046)
            header = struct.unpack_from("<IiiHH", image)
            sizes.append((w, h, colours, bits, header[1], header[2] // 2, header[4]))
        self.assertEqual(sizes, [(32, 32, 16, 4, 32, 32, 4), (16, 16, 16, 4, 16, 16, 4)])

    def test_manifest(self):
        import xml.etree.ElementTree as ET
        root = ET.fromstring(self.resource(24, 1, 1033))
        asm1, asm3 = "{urn:schemas-microsoft-com:asm.v1}", "{urn:schemas-microsoft-com:asm.v3}"
        compat = "{urn:schemas-microsoft-com:compatibility.v1}"
        ws2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
        ws2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"
        level = root.find(".//%srequestedExecutionLevel" % asm3)
        self.assertEqual(level.get("level"), "asInvoker")
        self.assertEqual({e.get("Id") for e in root.iter(compat + "supportedOS")}, {
            "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  # Windows 7
            "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  # Windows 8
            "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  # Windows 8.1
            "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  # Windows 10 and 11
        })
        self.assertEqual(root.find(".//%sdpiAwareness" % ws2016).text.replace(" ", ""),
                         "PerMonitorV2,PerMonitor")
        self.assertEqual(root.find(".//%sdpiAware" % ws2005).text, "true/pm")
        controls = [a.get("name") for a in root.iter(asm1 + "assemblyIdentity")]
        self.assertEqual(controls, ["Microsoft.Windows.Common-Controls"])

    def test_version_block(self):
        fixed, strings, translation = parse_version(self.resource(16, 1, 1033))
        (_, _, fv_ms, fv_ls, pv_ms, pv_ls, mask, flags, os_, ftype, subtype, date_ms, date_ls) = fixed
        self.assertEqual((fv_ms, fv_ls, pv_ms, pv_ls), (0x10000, 1, 0x10000, 1), "versions 1.0.0.1")
        self.assertEqual((mask, flags, os_, ftype, subtype, date_ms, date_ls),
                         (0x3F, 0x1, 0x4, 0x1, 0, 0, 0))
        self.assertEqual(strings, {
            "CompanyName": "", "FileDescription": "Vorela MFC Application",
            "FileVersion": "1, 0, 0, 1", "InternalName": "Vorela", "LegalTrademarks": "",
            "OriginalFilename": "Vorela.EXE", "ProductName": "Vorela Application",
            "ProductVersion": "1, 0, 0, 1"})
        self.assertEqual(translation, (0x409, 1200))


if __name__ == "__main__":
    unittest.main(verbosity=2)
