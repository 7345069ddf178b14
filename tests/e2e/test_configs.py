"""The Windows program in a real window under Wine, in configurations other than the reference
one: the system languages that give other code pages, the display scales, and a Wine prefix as
`wineboot -i` makes it, with Wine's own fonts.

Run one group:  python3 test_configs.py LocaleTest    (CTest runs each configuration as one test)
Environment:    as test_window.py, and for the group:
  LocaleTest         VORELA_LOCALE (a Unix locale, e.g. ru_RU.UTF-8), VORELA_ACP (the code page
                     Wine must take from it), VORELA_DRIVER (WindowDriver.exe)
  ScaleTest          VORELA_DPI (the display's dots per inch), VORELA_DRIVER; the prefix is one
                     as `wineboot -i` makes it, with Marlett for the caption buttons; it gets the
                     scale and a virtual desktop of 1920 x 1080 here; VORELA_DPI_VIRTUALISED=1
                     where Wine scales the coordinates of programs unaware of the scale
  DefaultPrefixTest  the prefix made by `wineboot -i` alone: no virtual desktop, Wine's fonts
  UiaTest            VORELA_UIA_PROBE (UiaProbe.exe), VORELA_DPI as for ScaleTest: the window as
                     a UI Automation client in another process reads it (Wine 10 and newer)
"""

import os
import subprocess
import sys
import unittest

sys.dont_write_bytecode = True  # no cache files in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gamewindow import BOXES, INITIAL_BOARD, Session, board_rows  # noqa: E402
from test_window import (EXE, EXPECT, PREFIX, PROBE, SHOTS, WindowTest,  # noqa: E402
                         cell_names, expected_click, labels_for)

DRIVER = os.environ.get("VORELA_DRIVER", "")
UIA_PROBE = os.environ.get("VORELA_UIA_PROBE", "")
# Whether the Wine under test scales the coordinates of a program that declares no DPI awareness,
# as Windows 10 does (Wine 10: "1"), or gives every program real pixels (Wine 8).
VIRTUALISED = os.environ.get("VORELA_DPI_VIRTUALISED") == "1"

# The four sides of a square: the client point on the square's first or last pixel column or row
# (at the middle of the other axis), the point one pixel outside it, and the neighbour there.
SIDES = ["left", "right", "top", "bottom"]


def side_points(margin, square, col, row, side):
    """(point just inside, point just outside, neighbour's (col, row)) of a side of a square."""
    left, top = margin + square * col, margin + square * row
    mid_x, mid_y = left + square // 2, top + square // 2
    return {
        "left": ((left, mid_y), (left - 1, mid_y), (col - 1, row)),
        "right": ((left + square - 1, mid_y), (left + square, mid_y), (col + 1, row)),
        "top": ((mid_x, top), (mid_x, top - 1), (col, row - 1)),
        "bottom": ((mid_x, top + square - 1), (mid_x, top + square), (col, row + 1)),
    }[side]


class ConfiguredTest(WindowTest):
    """A window test whose session is set up by the class: `session_args` for the Session."""

    session_args = {}
    prefix = PREFIX

    @classmethod
    def setUpClass(cls):
        for name, value in [("VORELA_EXE", EXE), ("VORELA_PROBE", PROBE),
                            ("VORELA_EXPECT", EXPECT), ("VORELA_DRIVER", DRIVER),
                            ("VORELA_E2E_PREFIX", cls.prefix)]:
            if not value:
                raise RuntimeError(name + " is not set (the test's CMake sets it)")
        cls.session = Session(EXE, PROBE, cls.prefix, SHOTS, **cls.session_args).__enter__()

    def driver(self, *args):
        """Runs WindowDriver.exe in the session; returns its status and its output."""
        out = subprocess.run(["wine", DRIVER] + [str(a) for a in args], env=self.session.env,
                             stdin=subprocess.DEVNULL, capture_output=True, timeout=300)
        return out.returncode, out.stdout.decode("utf-8", "replace").replace("\r\n", "\n")

    def report_geometry(self, what):
        p = self.game.probe()
        base = p.base_units
        print("%s: base units %d x %d, client %d x %d, window %d x %d, board margin %d, square "
              "%d, disc inset %d, labels at %s and %s"
              % ((what,) + base + p.client + (p.window[2] - p.window[0], p.window[3] - p.window[1],
                 self.game.margin, self.game.square, self.game.inset, p.label_rects[1001],
                 p.label_rects[1002])))
        return p

    def assertLayout(self, p, what):
        """The labels lie below the board and inside the client area."""
        board_end = self.game.margin + 8 * self.game.square
        for cid in (1001, 1002):
            left, top, right, bottom = p.label_rects[cid]
            self.assertGreater(top, board_end - 1,
                               "%s: label %d starts below the board's last row (%d)"
                               % (what, cid, board_end - 1))
            self.assertTrue(right <= p.client[0] and bottom <= p.client[1],
                            "%s: label %d %s lies inside the client area %s"
                            % (what, cid, p.label_rects[cid], p.client))

    def assertClicksMapToSquares(self, what, by):
        """A click one pixel outside a side of a legal square lands on the neighbour there (an
        occupied or illegal square: one box, no change); a click on the first or last pixel
        column or row of a legal square plays that square (as the game library predicts, which
        differs from the neighbour's answer). Returns the board after the four moves."""
        m, s = self.game.margin, self.game.square
        board = INITIAL_BOARD

        def legal(board, col, row):
            return 0 <= col < 8 and 0 <= row < 8 and board[8 * row + col] == "." and \
                expected_click(self.depth, self.strategy, board, col, row)[0] == []

        def on_board(col, row):
            return 0 <= col < 8 and 0 <= row < 8

        for side in SIDES:
            square = next(((i % 8, i // 8) for i in range(64)
                           if legal(board, i % 8, i // 8)
                           and on_board(*side_points(m, s, i % 8, i // 8, side)[2])
                           and expected_click(self.depth, self.strategy, board,
                                              *side_points(m, s, i % 8, i // 8, side)[2])[0]
                           == ["invalid"]), None)
            self.assertIsNotNone(square, "%s: a legal square with an invalid neighbour on its %s"
                                 % (what, side))
            _, outside, neighbour = side_points(m, s, square[0], square[1], side)
            name = "%s: click one pixel %s of %s, on %s" % (what, side, square, neighbour)
            self.game.click_client(*outside)
            box = self.game.wait_box()
            self.assertBox(box, "invalid", name)
            self.game.answer_box(box, by)
            self.assertTrue(self.game.no_box_for(0.5), name + ": exactly one box")
            self.assertEqual(self.game.board(), board, name + ": the board is unchanged")

        for side in SIDES:
            square = next(((i % 8, i // 8) for i in range(64)
                           if legal(board, i % 8, i // 8)
                           and on_board(*side_points(m, s, i % 8, i // 8, side)[2])), None)
            self.assertIsNotNone(square, "%s: a legal square with a neighbour on its %s"
                                 % (what, side))
            inside, _, neighbour = side_points(m, s, square[0], square[1], side)
            self.assertNotEqual(expected_click(self.depth, self.strategy, board, *square),
                                expected_click(self.depth, self.strategy, board, *neighbour),
                                "%s and its neighbour %s get different answers" % (square, neighbour))
            board = self.play(square[0], square[1], "%s: click on the %s pixel %s of %s"
                              % (what, side, inside, square), by=by,
                              move=lambda col, row: self.game.click_client(*inside))
        return board


class LocaleTest(ConfiguredTest):
    """The game under a system language whose code page is not the texts' own: every text reads
    the same, letter for letter."""

    locale = os.environ.get("VORELA_LOCALE", "")
    session_args = {"locale": locale}

    def test_texts_under_the_system_code_page(self):
        what = "%s, code page %s" % (self.locale, os.environ.get("VORELA_ACP"))
        p = self.game.probe()
        self.assertEqual(p.acp, int(os.environ.get("VORELA_ACP", "0")),
                         "%s: the code page Wine takes from the locale" % what)
        self.assertEqual((p.player_label, p.cpu_label), labels_for(INITIAL_BOARD),
                         what + ": labels")

        # An occupied square: the warning box, read through the probe.
        self.game.click_square(3, 3)
        box = self.game.wait_box()
        # The button is the system's own, in the system's language ("ОК" in Russian).
        self.assertEqual((box[1], box[2]), BOXES["invalid"], what + ": click on an occupied square")
        self.game.answer_box(box)

        # A whole game by the window driver: every box and both labels after every input,
        # compared letter for letter with the texts of the rules.
        status, out = self.driver("soak", 1, 7)
        print(out)
        self.assertEqual(status, 0, what + ": the window driver's game")
        for caption, text in [BOXES["invalid"], BOXES["game-over"], ("Créditos", "Grupo: ")]:
            self.assertIn("x [%s] %s\n" % (caption, text), out,
                          "%s: the driver saw and checked the box [%s] %s"
                          % (what, caption, text))

        # The credits box, read through the probe.
        self.game.pick(3, 0)
        box = self.game.wait_box()
        self.assertEqual((box[1], box[2].split("\n")[0]), ("Créditos", "Grupo: "),
                         what + ": credits box")
        self.game.answer_box(box)


def configure_scale(prefix, dpi, desktop):
    """Sets the display's dots per inch of a prefix and puts its windows into a virtual desktop
    of the size `desktop`, before its session starts. Wine 8 takes the scale from
    HKCU\\Control Panel\\Desktop, LogPixels, and falls back to the value under
    HKLM\\...\\Hardware Profiles\\Current\\Software\\Fonts; both are set, so the two never
    disagree."""
    env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=",
               WINEARCH="win64")
    env.pop("DISPLAY", None)
    reg = os.path.join(prefix, "drive_c", "vorela-scale.reg")
    with open(reg, "w", newline="\r\n") as f:
        f.write("REGEDIT4\n\n"
                "[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n\"LogPixels\"=dword:%08x\n\n"
                "[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Hardware Profiles\\Current\\"
                "Software\\Fonts]\n\"LogPixels\"=dword:%08x\n\n"
                "[HKEY_CURRENT_USER\\Software\\Wine\\Explorer]\n\"Desktop\"=\"Default\"\n\n"
                "[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]\n\"Default\"=\"%dx%d\"\n"
                % ((dpi, dpi) + desktop))
    subprocess.run(["wine", "regedit", "/S", "C:\\vorela-scale.reg"], env=env, check=True,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=120)
    subprocess.run(["wineserver", "-w"], env=env, timeout=120)
    os.unlink(reg)


class ScaleTest(ConfiguredTest):
    """The game at a display scale above 100 %, with the prefix's fonts: Wine's own, which follow
    the scale, or the tests' reference ones, whose bitmap dialog font stops growing at 144 DPI
    while the menu bar's goes on and wraps: the board follows the dialog's base units, the
    pixels on the screen and the clicks agree with it, the labels lie below the board inside
    the window, and the window fits a 1920 x 1080 screen."""

    dpi = int(os.environ.get("VORELA_DPI", "96"))
    screen = (1920, 1080)
    session_args = {"size": screen}

    @classmethod
    def setUpClass(cls):
        if cls.prefix:
            configure_scale(cls.prefix, cls.dpi, cls.screen)
        super().setUpClass()

    def test_board_clicks_and_window_at_the_scale(self):
        what = "%d DPI" % self.dpi
        # The window has shown the first position at the board's scaled squares (start_game
        # waits for it on the screen).
        p = self.report_geometry(what)
        self.assertReadsRealPixels(p, what)
        self.assertGreater(self.game.square, 30, what + ": the squares are larger than at 96 DPI")
        self.assertLayout(p, what)
        left, top, right, bottom = p.window
        self.assertTrue(right - left <= self.screen[0] and bottom - top <= self.screen[1],
                        "%s: the window, frame included, %s fits the screen" % (what, p.window))

        board = self.assertClicksMapToSquares(what, "keys")
        board = self.play(*self.first_legal_move(board), what=what + ": a square's centre")
        self.game.shot("scale-%d-%s-mid-game" % (self.dpi, os.path.basename(self.prefix)))

        # The window is told that it moved to a display of another scale, from inside the
        # Wine session (the rectangle must lie in the game's memory): it takes the rectangle it
        # is given and draws the board in it.
        self.game.pick(0, 0)
        self.assertBoard(INITIAL_BOARD, what + ": new game")
        status, out = self.driver("dpichanged", self.dpi + 48)
        print(out)
        self.assertEqual(status, 0, what + ": the window after a display scale change")
        self.game.shot("scale-%d-%s-after-dpi-change" % (self.dpi, os.path.basename(self.prefix)))


    def assertReadsRealPixels(self, p, what):
        """The probe, aware of the scale, reads the window in real pixels, those the board was
        found at on the screen; one unaware of it reads them scaled down to 96 DPI where Wine
        virtualises the scale, and the same pixels where it does not."""
        self.assertIn(p.aware, ("per-monitor-v2", "per-monitor"),
                      what + ": the probe declares its awareness")
        if p.dpi:
            self.assertEqual(p.dpi, self.dpi, what + ": the window's scale")
        unaware = self.game.probe("unaware")
        print("%s: client %d x %d as read by the probe, %d x %d by one unaware of the scale"
              % ((what,) + p.client + unaware.client))
        self.assertEqual(unaware.aware, "unaware")
        if VIRTUALISED:
            scaled = tuple(v * 96 / self.dpi for v in p.client)
            self.assertTrue(all(abs(a - b) <= 1 for a, b in zip(unaware.client, scaled)),
                            "%s: an unaware reader gets the client %s scaled to 96 DPI, about %s"
                            % (what, unaware.client, scaled))
        else:
            self.assertEqual(unaware.client, p.client,
                             what + ": without virtualisation every reader gets real pixels")


class DefaultPrefixTest(ConfiguredTest):
    """The game in a prefix as `wineboot -i` makes it: Wine's own fonts, no virtual desktop, no
    window manager. The layout differs from the reference one; the board and the clicks must
    still agree with what is drawn."""

    session_args = {"virtual_desktop": False}

    def test_layout_and_clicks_with_wines_fonts(self):
        what = "default prefix"
        p = self.report_geometry(what)
        self.assertLayout(p, what)
        # Without a window manager the keyboard focus is not to be relied on: boxes are
        # answered with the mouse.
        board = self.assertClicksMapToSquares(what, "mouse")
        self.play(*self.first_legal_move(board), what=what + ": a square's centre", by="mouse")
        self.game.shot("default-prefix")


class UiaTest(ConfiguredTest):
    """The game window as a UI Automation client in another process sees it (UiaProbe.exe), at
    the display scale VORELA_DPI: the window's element and the score labels' elements are where
    the window probe finds the window and its labels, in real pixels, with the labels' texts; the
    board's grid and its 64 cells lie on the squares drawn at that scale;
    every element lies inside the window; asking an element for a pattern it lacks is answered
    with an error, which the probe reports, and no crash."""

    dpi = int(os.environ.get("VORELA_DPI", "96"))
    screen = (1920, 1080)
    session_args = {"size": screen}

    @classmethod
    def setUpClass(cls):
        if not UIA_PROBE:
            raise RuntimeError("VORELA_UIA_PROBE is not set (the test's CMake sets it)")
        if cls.prefix:
            configure_scale(cls.prefix, cls.dpi, cls.screen)
        super().setUpClass()

    def uia(self, *args):
        reading = self.session.run_uia_probe(UIA_PROBE, *args)
        print("UiaProbe %s: status %d\n%s" % (" ".join(args), reading.status, reading.text))
        return reading

    def test_tree_matches_the_window(self):
        what = "%d DPI" % self.dpi
        p = self.game.probe()
        tree = self.uia()
        self.assertEqual(tree.status, 0, what + ": the probe walked the tree")
        self.assertEqual(tree.aware, "per-monitor-v2", what + ": the probe reads real pixels")
        top = tree.elements[0]
        self.assertEqual((top.depth, top.type, top.name, top.rect),
                         (0, 50032, "Vorela", p.window),
                         what + ": the window's element, frame included, in real pixels")
        left, top_y, right, bottom = p.window
        for e in tree.elements[1:]:
            self.assertGreaterEqual(e.depth, 1, "%s: %r lies under the window" % (what, e))
            if e.rect and e.rect != (0, 0, 0, 0):
                self.assertTrue(left <= e.rect[0] <= e.rect[2] <= right
                                and top_y <= e.rect[1] <= e.rect[3] <= bottom,
                                "%s: %r lies inside the window %s" % (what, e, p.window))
        ox, oy = p.origin
        for cid, text in ((1001, p.player_label), (1002, p.cpu_label)):
            l, t, r, b = p.label_rects[cid]
            found = tree.named(text)
            self.assertEqual([e.rect for e in found], [(ox + l, oy + t, ox + r, oy + b)],
                             "%s: the label %r, once, where the window probe finds it"
                             % (what, text))
        self.assertIsNotNone(tree.focus, what + ": the focused element is reported")
        # The board: one grid of 8 by 8 over the squares drawn, each cell on its square.
        m, s = self.game.margin, self.game.square
        grids = tree.named("Tabuleiro")
        self.assertEqual([(g.type, g.rect) for g in grids],
                         [(50028, (ox + m, oy + m, ox + m + 8 * s, oy + m + 8 * s))],
                         what + ": the board's grid, once, over the board drawn")
        # Wine 10's client reads no pattern (the probe leaves rows and columns empty then): the
        # cells' places come from their order, row by row, where it cannot say them.
        if grids[0].rows is not None:
            self.assertEqual((grids[0].rows, grids[0].columns), (8, 8), what)
        cells = [e for e in tree.elements if e.type == 50029]
        self.assertEqual(len(cells), 64, what + ": a cell for each square")
        # Each cell's whole name says what the screen shows on its square.
        board = self.game.board()
        self.assertEqual([e.name for e in cells],
                         cell_names(board, self.depth, self.strategy, self.over),
                         "%s: the cells' names, for the board on the screen\n%s"
                         % (what, board_rows(board)))
        for i, e in enumerate(cells):
            c, r = i % 8, i // 8
            if e.row is not None:
                self.assertEqual((e.row, e.column), (r, c), what + ": %r" % e.name)
            self.assertEqual(e.rect, (ox + m + s * c, oy + m + s * r, ox + m + s * (c + 1),
                                      oy + m + s * (r + 1)), what + ": %r on its square" % e.name)
        self.assertEqual(sorted(e.name for e in cells if "jogada" in e.name),
                         ["c4: vazia, jogada possível", "d3: vazia, jogada possível",
                          "e6: vazia, jogada possível", "f5: vazia, jogada possível"],
                         what + ": the human's four first moves")

    def test_invoke_answers_without_a_crash(self):
        what = "%d DPI" % self.dpi
        # The window has no Invoke pattern: the probe says how the call failed.
        reading = self.uia("invoke", "Vorela")
        self.assertEqual(reading.status, 1, what + ": invoking the window fails")
        self.assertEqual(reading.invoke[:2], ["Vorela", "failed"], what)
        self.assertRegex(reading.invoke[2], r"^0x8[0-9A-F]{7}\b", what + ": the error's code")
        reading = self.uia("invoke", "no such element")
        self.assertEqual((reading.status, reading.invoke), (5, ["no such element", "not found"]),
                         what + ": a name that no element has")
        self.assertEqual(self.game.board(), INITIAL_BOARD, what + ": the game is as it was")
        self.assertIsNone(self.game.process.poll(), what + ": the game runs on")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1] + sys.argv[1:], verbosity=2)
