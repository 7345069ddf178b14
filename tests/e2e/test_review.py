"""The review of a game in a real window under Wine 10, as a screen reader hears it:
- AccessibleReviewTest: six moves at Fácil, then Ctrl+A; the review's progress box comes, then
  its list of mistakes, a standard list box. A screen reader (UiaListen.exe) hears the focus go to
  the first row and, after the down arrow, to the second, each a list item read in full as its
  row ("Jogada 5: você jogou c3, melhor era e3, perdeu 2 discos (estimativa)"); the list as a
  reader reads it (UiaProbe.exe) holds the rows the box says it has, the largest loss first.
  Escape closes it and the game is as it was. A picture of the list is kept (review.png).

Wine 10's own list box says nothing of its items to a reader: the game's window layer answers for
it, as it does for the board. The review's estimates get a small node budget
(VORELA_REVIEW_NODES): a few seconds under Wine, the same rows every run.

Run:          python3 test_review.py AccessibleReviewTest
Environment:  those of test_window.py, VORELA_UIA_LISTEN (UiaListen.exe) and VORELA_UIA_PROBE
              (UiaProbe.exe).
"""

import os
import re
import sys
import unittest

sys.dont_write_bytecode = True  # no cache files in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import test_window  # noqa: E402  (as a module: its test classes are not run from here)
from gamewindow import wait_for  # noqa: E402

PROBE = os.environ.get("VORELA_UIA_PROBE", "")
LIST_ITEM = 50007
CAPTION = "Análise da partida"
ROW = re.compile(r"Jogada (\d+): você jogou [a-h][1-8], (uma das melhores jogadas|melhor era "
                 r"[a-h][1-8], perdeu (cerca de )?(\d+) discos?) \((exato|estimativa)\)$")


class AccessibleReviewTest(test_window.WindowTest):
    """The review's list, read as a list by a reader, row by row."""

    @classmethod
    def setUpClass(cls):
        for name in ("VORELA_UIA_LISTEN", "VORELA_UIA_PROBE"):
            if not os.environ.get(name):
                raise RuntimeError(name + " is not set (the test's CMake sets it)")
        super().setUpClass()

    def setUp(self):
        self.session.env["VORELA_REVIEW_NODES"] = "3000"
        super().setUp()
        import test_accessibility
        self.reader = test_accessibility.Reader(self.session)

    def tearDown(self):
        self.reader.close()
        super().tearDown()

    def review_box(self, buttons):
        """The review's box whose buttons are `buttons`, once it shows."""
        def shown():
            boxes = [b for b in self.game.probe().boxes if b[1] == CAPTION and b[3] == buttons]
            return boxes[0] if boxes else None
        return wait_for("the review's box with " + buttons, shown, 120)

    def test_the_list_is_read_row_by_row(self):
        board = self.game.board()
        for n in range(6):
            board = self.play(*self.first_legal_move(board), "move %d" % (n + 1))
        self.reader.pump()
        since = len(self.reader.events)
        self.game.key("ctrl+a")
        listed = self.review_box("&Tentar de novo|Fechar")
        summary = re.match(r"(\d+) das suas 6 jogadas perderam 2 discos ou mais", listed[2])
        self.assertTrue(summary, "the summary: %r" % listed[2])
        count = int(summary.group(1))
        self.assertGreaterEqual(count, 2, "the game has mistakes to list")
        self.game.shot("review")

        # The reader hears the first row as the list takes the focus, then the second.
        def heard(after, what):
            def focus():
                self.reader.pump()
                events = [e for e in self.reader.events[after:] if e[0] == "focus"]
                return events[-1] if events and int(events[-1][1]) == LIST_ITEM else None
            return wait_for(what, focus, 30)
        first = heard(since, "the reader to hear the first row")
        self.assertRegex(first[2], ROW, "the first row, read in full")
        since = len(self.reader.events)
        self.game.key("Down")
        second = heard(since, "the reader to hear the second row")
        self.assertRegex(second[2], ROW, "the second row, read in full")
        self.assertNotEqual(second[2], first[2])

        # The list as a reader reads it: its rows, largest loss first, the second selected.
        reading = self.session.run_uia_probe(PROBE, "tree", "--hwnd", "0x%x" % int(listed[0], 16))
        self.assertEqual(reading.status, 0, reading.text)
        rows = [e.name for e in reading.elements if e.type == LIST_ITEM]
        self.assertEqual(len(rows), count, reading.text)
        self.assertEqual(rows[:2], [first[2], second[2]])
        losses = [int(ROW.match(r).group(4) or 0) for r in rows]
        self.assertEqual(losses, sorted(losses, reverse=True), "largest first")

        self.game.key("Escape")
        wait_for("the list to close",
                 lambda: not [b for b in self.game.probe().boxes if b[1] == CAPTION], 10)
        self.assertEqual(self.game.board(), board, "the game as it was")


if __name__ == "__main__":
    unittest.main(verbosity=2)
