"""The game window as a screen reader hears it, under a Wine with a UI Automation client (Wine 10
in the Debian 13 root): the whole keyboard game of test_window.KeyboardTest, played while
UiaListen.exe listens from another process of the same Wine session, with these checks added:
- after every board key, the reader hears the focus move to the cell of the cursor that the
  screen shows: the event's element is a data item named after that square, and its rectangle is
  the square on the screen;
- after every move, the reader's tree has one data grid "Tabuleiro" with the 64 squares as data
  items, row by row, each named after what the screen shows on it ("d4: azul", "c4: vazia, jogada
  possível" where the player may move), each rectangle its square, and the cursor's cell the only
  one with the keyboard focus where the client reads that property;
- after every move, the reader heard each of the computer's moves spoken: Wine 10 raises no
  notification events (its UiaRaiseNotificationEvent answers that it is not implemented), so the
  game announces through a polite live region, a text element whose name becomes "Computador
  jogou f5. Jogador: 3, CPU: 3." as its event comes, one per move of the computer, with the
  counts of the board on the screen (Wine 10's client gives no value for its live setting, and
  where the computer moved twice in one turn it may read the first text again at the second
  event);
- the program ends normally while the reader holds its window's element, which then shows no
  grid or cell.

Wine 10's client gives no name-change or notification events to a client (it cannot add those
handlers), answers GetFocusedElement with the desktop and gives no value for an element's keyboard
focus, so those are printed or left out, not checked.

Run:          python3 test_accessibility.py AccessibleKeyboardTest
Environment:  those of test_window.py, and VORELA_UIA_LISTEN (UiaListen.exe).
"""

import os
import queue
import subprocess
import sys
import threading
import time
import unittest

sys.dont_write_bytecode = True  # no cache files in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import test_window  # noqa: E402  (as a module: its test classes are not run from here)
from gamewindow import WindowError, board_rows  # noqa: E402

LISTEN = os.environ.get("VORELA_UIA_LISTEN", "")

DATA_GRID, DATA_ITEM, TEXT = 50028, 50029, 50020
POLITE = "1"
COLOURS = {"B": "azul", "R": "vermelha"}


def square_name(col, row):
    return "abcdefgh"[col] + str(row + 1)


class Reader:
    """UiaListen.exe running beside the game: its event lines, collected as they come, and the
    tree read on demand."""

    def __init__(self, session):
        self.process = subprocess.Popen(["wine", LISTEN], env=session.env,
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL)
        self.lines = queue.Queue()
        self.events = []
        self.listening = {}
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()
        while True:
            line = self._next(60, "UiaListen to start")
            if line[0] == "aware" and line[1] not in ("per-monitor-v2", "per-monitor"):
                # Its rectangles would not be the screen's pixels.
                raise WindowError("UiaListen is not aware of the display's scale: " + line[1])
            if line[0] == "listening":
                self.listening[line[1]] = line[2]
            elif line[0] == "ready":
                break

    def _read(self):
        for raw in self.process.stdout:
            self.lines.put(raw.decode("utf-8", "replace").rstrip("\r\n").split("\t"))
        self.lines.put(None)

    def _next(self, timeout, what):
        try:
            line = self.lines.get(timeout=timeout)
        except queue.Empty:
            raise WindowError("timed out after %gs waiting for %s" % (timeout, what))
        if line is None:
            raise WindowError("UiaListen ended (status %s) while waiting for %s"
                              % (self.process.wait(), what))
        if line[0] == "event":
            self.events.append(line[1:])
        return line

    def pump(self):
        """Takes in the events that came meanwhile."""
        while True:
            try:
                line = self.lines.get_nowait()
            except queue.Empty:
                return
            if line is None:
                self.lines.put(None)
                return
            if line[0] == "event":
                self.events.append(line[1:])

    def ask(self, command, timeout=60):
        """The lines that answer `command`, events apart."""
        self.process.stdin.write((command + "\n").encode())
        self.process.stdin.flush()
        answer = []
        while True:
            line = self._next(timeout, "the answer to " + command)
            if line[0] == "done":
                return answer
            if line[0] != "event":
                answer.append(line)

    def tree(self):
        """[(depth, type, name, rect, focused)] of the elements under the window."""
        return [(int(e[1]), int(e[2]), e[3], tuple(int(v) for v in e[4].split()),
                 {"1": True, "0": False}.get(e[5])) for e in self.ask("tree") if e[0] == "element"]

    def close(self):
        """Asks it to quit; returns its exit status (0: it ran to its end; None: it was killed)."""
        status = self.process.poll()
        if status is None:
            try:
                self.process.stdin.write(b"quit\n")
                self.process.stdin.close()
                status = self.process.wait(timeout=10)
            except (OSError, subprocess.TimeoutExpired):
                self.process.kill()
                self.process.wait()
        self.thread.join(timeout=10)  # it ends at the output's end
        self.process.stdout.close()
        return status


class AccessibleKeyboardTest(test_window.KeyboardTest):
    @classmethod
    def setUpClass(cls):
        if not LISTEN:
            raise RuntimeError("VORELA_UIA_LISTEN is not set (the test's CMake sets it)")
        super().setUpClass()

    def setUp(self):
        super().setUp()
        self.reader = Reader(self.session)
        print("UiaListen: handlers %s" % self.reader.listening)

    def tearDown(self):
        status = self.reader.close()
        print("UiaListen: %d events, of kinds %s" % (len(self.reader.events),
                                                     sorted({e[0] for e in self.reader.events})))
        super().tearDown()
        self.assertEqual(status, 0, "UiaListen's exit status: it answered to its end and quit")

    def square_rect(self, col, row):
        """The square on the screen in the reader's coordinates (Wine's desktop)."""
        ox, oy = self.game.origin[0] - self.game.desktop[0], self.game.origin[1] - self.game.desktop[1]
        m, s = self.game.margin, self.game.square
        return (ox + m + s * col, oy + m + s * row, ox + m + s * (col + 1), oy + m + s * (row + 1))

    def assertTreeShows(self, board, what):
        tree = self.reader.tree()
        grids = [e for e in tree if e[1] == DATA_GRID]
        self.assertEqual([(e[0], e[2]) for e in grids], [(1, "Tabuleiro")],
                         what + ": one data grid under the window")
        cells = [e for e in tree if e[1] == DATA_ITEM]
        self.assertEqual([e[0] for e in cells], [2] * 64, what + ": 64 data items in the grid")
        want = test_window.cell_names(board, self.depth, self.strategy, self.over)
        got = [e[2] for e in cells]
        self.assertEqual(got, want, "%s: the cells' names, for the board on the screen\n%s"
                         % (what, board_rows(board)))
        self.assertEqual([e[3] for e in cells],
                         [self.square_rect(i % 8, i // 8) for i in range(64)],
                         what + ": each cell's rectangle is its square on the screen")
        if all(e[4] is None for e in cells):
            return  # the client gives no keyboard focus property (Wine 10)
        focused = [i for i, e in enumerate(cells) if e[4]]
        cursor = self.game.cursor()
        self.assertEqual(focused, [cursor[1] * 8 + cursor[0]] if cursor else [],
                         what + ": the cursor's cell alone has the keyboard focus")

    def assertFocusHeard(self, since, square, what, timeout=10):
        """A focus event on the cell of `square` came after the first `since` events, and it is
        the last focus event so far."""
        col, row = square
        name = square_name(col, row) + ":"
        deadline = time.monotonic() + timeout
        while True:
            self.reader.pump()
            heard = [e for e in self.reader.events[since:] if e[0] == "focus"]
            if heard and heard[-1][2].startswith(name):
                break
            if time.monotonic() > deadline:
                self.fail("%s: the reader heard the focus go to %s, expected the cell %s"
                          % (what, [e[1:3] for e in heard], name))
            time.sleep(0.05)
        event = heard[-1]
        self.assertEqual((int(event[1]), tuple(int(v) for v in event[3].split())),
                         (DATA_ITEM, self.square_rect(col, row)),
                         what + ": the focused cell is a data item on its square")

    # The keyboard game's steps, with what the reader hears checked after each.

    def assertNoFocusMove(self, since, square, what, seconds=0.5):
        """During `seconds`, no focus event after the first `since` events names a cell other
        than the one of `square`."""
        name = square_name(*square) + ":"
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self.reader.pump()
            moved = [e[1:3] for e in self.reader.events[since:]
                     if e[0] == "focus" and not e[2].startswith(name)]
            self.assertEqual(moved, [], "%s: the cursor stays, and the reader's focus with it"
                             % what)
            time.sleep(0.05)

    def press(self, key, want, what):
        self.reader.pump()
        since = len(self.reader.events)
        stays = want == self.shown
        super().press(key, want, what)
        if stays:
            self.assertNoFocusMove(since, want, "%s: %s" % (what, key))
        elif want is not None:
            self.assertFocusHeard(since, want, "%s: %s" % (what, key))

    def assertMovesSpoken(self, since, before, after, square, what, timeout=10):
        """The live region told each move of the computer between `before` and `after` (the
        squares empty before and blue after but the player's `square`, which the computer may
        have turned), the last with the counts of `after`."""
        played = {square_name(i % 8, i // 8) for i in range(64)
                  if before[i] == "." and after[i] == "B" and i != square[1] * 8 + square[0]}
        deadline = time.monotonic() + timeout
        while True:
            self.reader.pump()
            heard = [e for e in self.reader.events[since:] if e[0] == "live"]
            if len(heard) >= len(played) or time.monotonic() > deadline:
                break
            time.sleep(0.05)
        # Wine 10's client gives no value for the live setting ("-").
        self.assertEqual({(int(e[1]), e[3].replace("-", POLITE)) for e in heard},
                         {(TEXT, POLITE)} if heard else set(),
                         what + ": a polite live region of type text speaks")
        names = [e[2] for e in heard]
        self.assertEqual(len(names), len(played),
                         "%s: one event per move of the computer, %s" % (what, names))
        self.assertLessEqual({n[len("Computador jogou "):][:2] for n in names}, played,
                             "%s: the computer's moves spoken, %s" % (what, names))
        # Two moves in one turn (the player passed between them): Wine 10's client may read the
        # first text again at the second event, so the score is checked where there was one.
        if len(played) == 1:
            self.assertEqual(names[-1][len("Computador jogou xx"):],
                             ". Jogador: %d, CPU: %d." % (after.count("R"), after.count("B")),
                             what + ": the score after the move")

    def play(self, col, row, what, by="keys", move=None):
        self.reader.pump()
        since = len(self.reader.events)
        before = self.game.board()
        after = super().play(col, row, what, by, move)
        # The tree is read once the events have come: Wine 10's client can hang when an event
        # comes while it walks the tree.
        self.assertMovesSpoken(since, before, after, (col, row), what)
        self.assertTreeShows(after, what)
        return after

    def test_whole_game_with_the_keyboard_alone(self):
        self.assertTreeShows(test_window.INITIAL_BOARD, "at the start")
        super().test_whole_game_with_the_keyboard_alone()

    def test_the_window_goes_while_a_reader_holds_it(self):
        # The reader holds the window's element; the program ends by its menu as always, and the
        # reader, asking again, gets no cell and no hang.
        self.assertTreeShows(test_window.INITIAL_BOARD, "before the end")
        self.game.pick(4, 0)
        self.assertEqual(self.game.wait_exit(), 1, "exit status of Sair")
        tree = self.reader.tree()
        self.assertEqual([e for e in tree if e[1] in (DATA_GRID, DATA_ITEM)], [],
                         "no grid or cell once the window has gone")


if __name__ == "__main__":
    unittest.main()
