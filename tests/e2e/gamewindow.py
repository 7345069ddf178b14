"""Plays the Windows program in a real window, as a person would: the game runs under Wine in a
virtual desktop on a private Xvfb display; the mouse and the keyboard go through xdotool; the
board is read from the screen's pixels, and what pixels cannot tell (the texts of the labels and
of the message boxes, the client area's place and size) from WindowProbe.exe, a small Win32
program that runs in the same Wine session.

Every wait polls a condition with a deadline; nothing sleeps for a fixed time alone. A Session
ends every process that it started, also when a test fails. The tests read the window hundreds of
times each, so neither reading starts a program: the screen is read through libX11 on one
connection, and WindowProbe.exe runs once a session and answers each reading on its pipes.
"""

import ctypes
import os
import queue
import re
import select
import signal
import subprocess
import sys
import tempfile
import threading
import time

# Squares and discs as the game paints them, in client pixels, at the reference scale (dialog
# base units of 6 x 13 pixels); Game.margin and Game.square hold the window's own.
SQUARE = 30
MARGIN = 10


def board_geometry(base_x, base_y):
    """(margin, square, disc inset) of the board for dialog base units of base_x by base_y
    pixels, as the game computes them (app/BoardGeometry.h): one scale against 6 x 13, the
    smaller of the two, each length rounded down."""
    if base_x <= 0 or base_y <= 0:
        return 10, 30, 5
    num, den = (base_x, 6) if base_x * 13 <= base_y * 6 else (base_y, 13)
    return 10 * num // den, 30 * num // den, 5 * num // den

# Colours on the screen.
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
RED = (255, 0, 0)
BLUE = (0, 0, 255)
YELLOW = (255, 255, 0)  # the keyboard's cursor

# The message boxes, by the event that brings each up: (caption, text).
BOXES = {
    "invalid": ("ATENÇÃO", "Jogada inválida, tente outra vez!"),
    "game-already-over": ("INFORMAÇÃO", "O jogo acabou. Comece outro!"),
    "computer-passes": ("INFORMAÇÃO", "O computador não tem jogadas e passa a vez."),
    "human-passes": ("INFORMAÇÃO", "Você não tem jogadas e passa a vez."),
    "game-over": ("INFORMAÇÃO", "Fim do Jogo!"),
}

# The menu bar: access key of each drop-down menu and its items, in order (None: no mnemonic).
MENUS = [
    # &Iniciar: &Jogador, &Computador, a separator, D&ica, &Desfazer jogada, &Refazer jogada, a
    # separator, A&nálise da partida, a separator, Co&piar partida, Co&lar partida, &Salvar
    # partida..., A&brir partida..., a separator, Mos&trar última jogada
    ("i", ["j", "c", "-", "i", "d", "r", "-", "n", "-", "p", "l", "s", "b", "-", "t"]),
    ("n", [None, None, None, "-", "m"]),  # &Nível: Fácil, Médio, Difícil, a separator, &Mestre
    ("e", ["p", "m"]),                    # &Estratégia: &Posicional, &Mobilidade
    ("c", [None]),                        # &Créditos: Créditos
    ("s", ["s"]),                         # &Sair: &Sair
]
SEPARATOR = "-"

INITIAL_BOARD = "." * 27 + "BR" + "." * 6 + "RB" + "." * 27


class WindowError(AssertionError):
    """The window did not do what the test waited for."""


def wait_for(what, condition, timeout, interval=0.1):
    """Polls `condition` until it returns a true value, which is returned; fails after
    `timeout` seconds, naming `what` and the last value seen."""
    deadline = time.monotonic() + timeout
    last = None
    while True:
        last = condition()
        if last:
            return last
        if time.monotonic() > deadline:
            raise WindowError("timed out after %gs waiting for %s" % (timeout, what))
        time.sleep(interval)


def board_rows(board):
    return "\n".join(board[i:i + 8] for i in range(0, 64, 8))


class Screen:
    """One grab of the X screen: RGB pixels, addressable by x and y."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.data[i:i + 3])

    def save_png(self, path, area=None):
        """Saves the grab, or the part `area` (left, top, right, bottom) of it, as a PNG."""
        crop = []
        if area:
            left, top, right, bottom = area
            crop = ["-crop", "%dx%d+%d+%d" % (right - left, bottom - top, left, top), "+repage"]
        subprocess.run(["convert", "-size", "%dx%d" % (self.width, self.height), "-depth", "8",
                        "rgb:-"] + crop + [path], input=self.data, check=True)


class XImage(ctypes.Structure):
    """The start of libX11's XImage, up to the fields read here."""
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong),
                ("blue_mask", ctypes.c_ulong)]


X_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


class XScreen:
    """One connection to an X display, from which the whole screen is read as `import -window
    root` reads it (XGetImage), in the 24-bit true colour of the tests' Xvfb."""

    ZPIXMAP, LSB_FIRST, ALL_PLANES = 2, 0, 0xFFFFFFFF
    _x11 = None
    _errors = []

    def __init__(self, name):
        x11 = self._library()
        self.display = x11.XOpenDisplay(name.encode())
        if not self.display:
            raise WindowError("cannot open the X display " + name)
        self.root = x11.XDefaultRootWindow(self.display)

    @classmethod
    def _library(cls):
        if cls._x11 is None:
            x11 = ctypes.CDLL("libX11.so.6")
            x11.XOpenDisplay.restype = ctypes.c_void_p
            x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
            x11.XDefaultRootWindow.restype = ctypes.c_ulong
            x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
            x11.XGetImage.restype = ctypes.POINTER(XImage)
            x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                      ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
            x11.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
            x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
            # A failed request is told to the caller instead of ending the process, as libX11's
            # own handler would.
            cls._handler = X_ERROR_HANDLER(lambda display, event: cls._errors.append(event) or 0)
            x11.XSetErrorHandler(cls._handler)
            cls._x11 = x11
        return cls._x11

    def grab(self, width, height):
        """The screen's top left `width` x `height` pixels as RGB bytes, row by row."""
        del self._errors[:]
        image = self._x11.XGetImage(self.display, self.root, 0, 0, width, height,
                                    self.ALL_PLANES, self.ZPIXMAP)
        if not image or self._errors:
            raise WindowError("XGetImage failed on the root window")
        try:
            i = image.contents
            layout = (i.bits_per_pixel, i.byte_order, i.red_mask, i.green_mask, i.blue_mask)
            if layout != (32, self.LSB_FIRST, 0xFF0000, 0xFF00, 0xFF):
                raise WindowError("the screen's pixels are not 32-bit BGRX: %r" % (layout,))
            raw = ctypes.string_at(i.data, i.bytes_per_line * height)
        finally:
            self._x11.XDestroyImage(image)
        if i.bytes_per_line != 4 * width:
            raw = b"".join(raw[y * i.bytes_per_line:y * i.bytes_per_line + 4 * width]
                           for y in range(height))
        rgb = bytearray(3 * width * height)
        rgb[0::3], rgb[1::3], rgb[2::3] = raw[2::4], raw[1::4], raw[0::4]
        return bytes(rgb)

    def close(self):
        if self.display:
            self._x11.XCloseDisplay(self.display)
            self.display = None


class ProbeServer:
    """WindowProbe.exe serving the readings of a Wine session ("WindowProbe serve"): a line asks
    for one, the facts of a single run and "end STATUS" answer it."""

    def __init__(self, session):
        self.process = subprocess.Popen(["wine", session.probe_exe, "serve"], env=session.env,
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=session.log)
        self.lines = queue.Queue()
        self.thread = threading.Thread(target=self._take_lines, daemon=True)
        self.thread.start()

    def _take_lines(self):
        for raw in self.process.stdout:
            self.lines.put(raw.decode("utf-8", "replace"))
        self.lines.put(None)

    def read(self, timeout):
        """One reading as run_probe gives it: its output, its status (None: no answer within
        `timeout` seconds, or the probe ended) and what went wrong."""
        try:
            self.process.stdin.write(b"read\n")
            self.process.stdin.flush()
        except OSError:
            return "", None, "the serving probe had ended (status %s)" % self.process.poll()
        deadline = time.monotonic() + timeout
        out = []
        while True:
            try:
                line = self.lines.get(timeout=max(0, deadline - time.monotonic()))
            except queue.Empty:
                return "".join(out), None, "no answer within %gs" % timeout
            if line is None:
                return ("".join(out), None,
                        "the serving probe ended (status %s)" % self.process.wait())
            if line.startswith("end "):
                return "".join(out), int(line.split()[1]), ""
            out.append(line)

    def close(self):
        if self.process.poll() is None:
            try:
                self.process.stdin.write(b"quit\n")
                self.process.stdin.close()
                self.process.wait(timeout=10)
            except (OSError, subprocess.TimeoutExpired):
                self.process.kill()
                self.process.wait()
        self.thread.join(timeout=10)  # it ends at the output's end
        self.process.stdout.close()


class Session:
    """Xvfb, a Wine session in the test prefix, and at most one running game."""

    def __init__(self, exe, probe, prefix, shots_dir, size=(800, 600), locale=None,
                 virtual_desktop=True):
        """`size`: the X screen's; `locale`: a Unix locale for Wine (LANG and LC_ALL), from
        which it takes the system's code page; `virtual_desktop`: whether the prefix puts the
        windows into Wine's virtual desktop (else they are X windows of their own, placed at
        their desktop coordinates)."""
        self.exe, self.probe_exe, self.shots_dir = exe, probe, shots_dir
        self.size = size
        self.virtual_desktop = virtual_desktop
        self.game = None
        self.xvfb = None
        self.screen = None        # the XScreen of the display
        self.probe_server = None  # the ProbeServer, from the first reading on
        self.closed = False
        self.log = tempfile.NamedTemporaryFile(prefix="vorela-wine-", suffix=".log", delete=False)
        self.env = dict(os.environ)
        self.env.update(WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=",
                        WINEARCH="win64")
        if locale:
            self.env.update(LANG=locale, LC_ALL=locale)
        os.makedirs(shots_dir, exist_ok=True)

    # -- start and end --------------------------------------------------------------------

    def __enter__(self):
        # Ended from outside (a test runner's time limit): end the processes started here.
        def terminate(signum, frame):
            self.close()
            os._exit(128 + signum)
        for signum in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            signal.signal(signum, terminate)
        try:
            self._start_xvfb()
            # Wine's background processes must not hold the test runner's output open.
            self._wine_quiet(["wineserver", "-p"])
            self._wine_quiet(["wine", "cmd", "/c", "exit"], timeout=120)
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()

    def _start_xvfb(self):
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % self.size,
             "-nolisten", "tcp"],
            pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 30
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], max(0, deadline - time.monotonic()))
            chunk = os.read(read_end, 16) if ready else b""
            if not chunk:
                os.close(read_end)
                raise WindowError("Xvfb did not start")
            number += chunk
        os.close(read_end)
        self.env["DISPLAY"] = ":" + number.decode().strip()

    def _wine_quiet(self, argv, timeout=60):
        subprocess.run(argv, env=self.env, stdin=subprocess.DEVNULL, stdout=self.log,
                       stderr=self.log, timeout=timeout, check=False)

    def close(self):
        if self.closed:
            return
        self.closed = True
        if self.game and self.game.process.poll() is None:
            self.game.process.kill()
        if self.probe_server:
            self.probe_server.close()
        if self.screen:
            self.screen.close()
        if "DISPLAY" in self.env:
            try:
                self._wine_quiet(["wineserver", "-k"], timeout=30)
            except subprocess.TimeoutExpired:
                pass
        if self.xvfb and self.xvfb.poll() is None:
            os.killpg(self.xvfb.pid, signal.SIGTERM)
            try:
                self.xvfb.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(self.xvfb.pid, signal.SIGKILL)
        self.log.close()
        os.unlink(self.log.name)

    def start_game(self):
        """Starts the program and waits until its window shows the first position."""
        process = subprocess.Popen(["wine", self.exe], env=self.env, cwd=os.path.dirname(self.exe),
                                   stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log)
        self.game = Game(self, process)
        self.game.wait_ready()
        return self.game

    # -- the tools ------------------------------------------------------------------------

    def run_probe(self, *args, timeout=30):
        """A reading of WindowProbe.exe: its output, its status (None: no answer within
        `timeout` seconds) and what went wrong. Without `args` the session's serving probe answers
        (started again after a reading that failed); with them (a reading as another kind of
        program) a run of its own, whose standard error, with Wine's, is what went wrong."""
        if not args:
            if self.probe_server is None:
                self.probe_server = ProbeServer(self)
            text, status, errors = self.probe_server.read(timeout)
            if status is None:
                self.probe_server.close()
                self.probe_server = None
            return text, status, errors
        try:
            out = subprocess.run(["wine", self.probe_exe] + list(args), env=self.env,
                                 stdin=subprocess.DEVNULL, capture_output=True, timeout=timeout)
        except subprocess.TimeoutExpired as hung:
            return ((hung.stdout or b"").decode("utf-8", "replace"), None,
                    "no end within %gs" % timeout)
        return (out.stdout.decode("utf-8", "replace"), out.returncode,
                out.stderr.decode("utf-8", "replace"))

    def run_uia_probe(self, probe, *args):
        """Runs UiaProbe.exe (`probe`) with `args`; returns a UiaReading."""
        out = subprocess.run(["wine", probe] + list(args), env=self.env, stdin=subprocess.DEVNULL,
                             capture_output=True, timeout=180)
        return UiaReading(out.stdout.decode("utf-8", "replace").replace("\r\n", "\n"),
                          out.returncode)

    def xdotool(self, *args):
        subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env, check=True, timeout=30)

    def grab(self):
        w, h = self.size
        if self.screen is None:
            self.screen = XScreen(self.env["DISPLAY"])
        return Screen(w, h, self.screen.grab(w, h))

    def desktop_offset(self):
        """Where Wine's virtual desktop lies on the X screen."""
        if not self.virtual_desktop:
            return 0, 0
        out = subprocess.run(["xwininfo", "-root", "-tree"], env=self.env, capture_output=True,
                             text=True, check=True).stdout
        for line in out.splitlines():
            # "Wine desktop" (Wine 8), "Wine Desktop" (Wine 10).
            if "wine desktop" in line.lower():
                geometry = line.split()[-2]  # WxH+X+Y
                _, x, y = geometry.replace("-", "+").split("+")
                return int(x), int(y)
        raise WindowError("Wine's virtual desktop is not on the screen")


class Probe:
    """One reading of WindowProbe.exe. Only a probe that ran to its end is read: status 0 with
    the game window found, or 3 with "none"; anything else (the probe crashed, or Wine could not
    start it) is an error, never a window without boxes or a window that has gone."""

    def __init__(self, text, status):
        self.text, self.status = text, status
        self.found = False
        self.labels = {}
        self.label_rects = {}
        self.boxes = []     # (handle, caption, text, buttons, button rectangle, box rectangle)
        self.popups = []    # rectangles of open drop-down menus
        self.focus = None   # "main", a control's id, "other" or "none"
        self.aware = None   # the probe's DPI awareness: "per-monitor-v2" reads real pixels
        self.dpi = None     # the game window's dots per inch (0: not to be asked)
        for line in text.splitlines():
            word, _, rest = line.partition(" ")
            if word == "acp":
                self.acp = int(rest)
            elif word == "main":
                self.found = True
                pid, style, exstyle = rest.split()
                self.style, self.exstyle = int(style, 16), int(exstyle, 16)
            elif word == "window":
                self.window = tuple(int(v) for v in rest.split())
            elif word == "client":
                self.client = tuple(int(v) for v in rest.split())
            elif word == "origin":
                self.origin = tuple(int(v) for v in rest.split())
            elif word == "label":
                parts = rest.split(" ", 5)
                self.label_rects[int(parts[0])] = tuple(int(v) for v in parts[1:5])
                self.labels[int(parts[0])] = parts[5] if len(parts) > 5 else ""
            elif word == "box":
                handle, _, rest = rest.partition(" ")
                caption, text, buttons, button, rect = rest.split("\t")
                self.boxes.append((handle, caption, text.replace("\\n", "\n"), buttons,
                                   tuple(int(v) for v in button.split()),
                                   tuple(int(v) for v in rect.split())))
            elif word == "popup":
                self.popups.append(tuple(int(v) for v in rest.split()))
            elif word == "focus":
                self.focus = rest
            elif word == "aware":
                self.aware = rest
            elif word == "dpi":
                self.dpi = int(rest)
        none = "none" in text.splitlines()
        if (status, self.found, none) not in [(0, True, False), (3, False, True)]:
            raise WindowError("WindowProbe.exe failed: status %s, output %r" % (status, text))

    @property
    def player_label(self):
        return self.labels.get(1001)

    @property
    def cpu_label(self):
        return self.labels.get(1002)

    @property
    def base_units(self):
        """The dialog's base units in pixels, recovered from outside: the client area is 172
        dialog units wide (43 horizontal base units) and a score label 8 high (one vertical
        base unit)."""
        width = self.client[0]
        left, top, right, bottom = self.label_rects[1001]
        if width % 43:
            raise WindowError("client width %d is no multiple of 43" % width)
        return width // 43, bottom - top


class UiaElement:
    """One element as UiaProbe.exe prints it."""

    def __init__(self, fields):
        escapes = {"t": "\t", "n": "\n", "r": "\r", "\\": "\\"}
        unescape = lambda t: re.sub(r"\\(.)", lambda m: escapes.get(m.group(1), m.group(0)), t)
        depth, kind, name, aid, rect, row, col, rows, cols = fields
        self.depth = int(depth) if depth else None
        self.type = int(kind)
        self.name, self.automation_id = unescape(name), unescape(aid)
        self.rect = tuple(int(v) for v in rect.split()) if rect else None
        number = lambda v: int(v) if v else None
        self.row, self.column, self.rows, self.columns = map(number, (row, col, rows, cols))

    def __repr__(self):
        return "<%s %r %s>" % (self.type, self.name, self.rect)


class UiaReading:
    """One run of UiaProbe.exe: the elements under the game window in tree order, the focused
    element, the result of an invocation, the comments on what failed, and its exit status."""

    def __init__(self, text, status):
        self.text, self.status = text, status
        self.aware = None
        self.elements, self.focus, self.invoke, self.comments = [], None, None, []
        for line in text.splitlines():
            kind, _, rest = line.partition("\t")
            if line.startswith("# "):
                self.comments.append(line[2:])
            elif line.startswith("aware "):
                self.aware = line.split(" ", 1)[1]
            elif kind == "element":
                self.elements.append(UiaElement(rest.split("\t")))
            elif kind == "focus":
                self.focus = UiaElement(rest.split("\t"))
            elif kind == "invoke":
                self.invoke = rest.split("\t")

    def named(self, name):
        return [e for e in self.elements if e.name == name]


class Game:
    """The running program, seen and driven from outside."""

    def __init__(self, session, process):
        self.session = session
        self.process = process
        self.origin = None      # client area's top left corner on the X screen
        self.desktop = (0, 0)
        self.margin, self.square, self.inset = MARGIN, SQUARE, 5

    def probe(self, *args):
        """A reading of WindowProbe.exe; `"unaware"` reads as a program that declares no DPI
        awareness. A run that fails or hangs is never read, and is run again, twice at most:
        Wine on a busy machine now and then fails to start a program, or leaves it hanging while
        the game starts. Each failure is reported."""
        for attempt in range(3):
            text, status, errors = self.session.run_probe(*args)
            try:
                return Probe(text, status)
            except WindowError as failure:
                error = WindowError("%s; standard error %r" % (failure, errors[-600:]))
                print("run %d of 3: %s" % (attempt + 1, error), file=sys.stderr, flush=True)
        raise error

    def wait_ready(self, timeout=60):
        def shown():
            if self.process.poll() is not None:
                raise WindowError("the program ended at start with status %s" % self.process.returncode)
            p = self.probe()
            return p if p.found and p.player_label else None
        p = wait_for("the game window", shown, timeout)
        self.margin, self.square, self.inset = board_geometry(*p.base_units)
        self.desktop = self.session.desktop_offset()
        self.origin = (self.desktop[0] + p.origin[0], self.desktop[1] + p.origin[1])
        wait_for("the first position on the screen", lambda: self.board() == INITIAL_BOARD, 30)
        return p

    # -- reading the screen ---------------------------------------------------------------

    def board(self, screen=None):
        """The board on the screen as 64 characters, row 0 first: 'B' blue disc, 'R' red
        disc, '.' an empty square showing its own colour, '?' anything else. A square counts
        only if its corner shows the square's colour as well, or the keyboard's cursor."""
        return self.read(screen)[0]

    def cursor(self, screen=None):
        """The square (col, row) that shows the keyboard's cursor, or None."""
        return self.read(screen)[1]

    def read(self, screen=None):
        """The board as board() gives it and the cursor's square as cursor() does, from one
        grab. The cursor is a yellow band inside the square's edge: the pixel 3 in from the
        square's lower left corner is yellow, and 5 in, inside the band, the square shows its
        own colour again. A
        second square with a band, or a band without the square's colour inside it, is a '?'."""
        screen = screen or self.session.grab()
        ox, oy = self.origin
        cells = []
        cursor = None
        for r in range(8):
            for c in range(8):
                left, top = ox + self.margin + self.square * c, oy + self.margin + self.square * r
                own = BLACK if (c + r) % 2 == 0 else WHITE
                centre = screen.pixel(left + self.square // 2, top + self.square // 2)
                # The lower left corner: the board control's background covers the upper left
                # one of the first square (2 x 3 pixels at the reference scale, 4 x 4 at 120 DPI).
                corner = screen.pixel(left + 3, top + self.square - 4)
                inside = screen.pixel(left + 5, top + self.square - 6)
                if corner == YELLOW and inside == own and not cursor:
                    cursor = (c, r)
                    corner = own
                if corner != own:
                    cells.append("?")
                elif centre == own:
                    cells.append(".")
                elif centre == BLUE:
                    cells.append("B")
                elif centre == RED:
                    cells.append("R")
                else:
                    cells.append("?")
        return "".join(cells), cursor

    def shot(self, name):
        """Saves the part of the screen with the game window and its open boxes as a PNG in
        the screenshot folder; returns its path."""
        p = self.probe()
        screen = self.session.grab()
        rects = [p.window] + [box[5] for box in p.boxes]
        dx, dy = self.desktop
        left = max(0, min(r[0] for r in rects) + dx - 8)
        top = max(0, min(r[1] for r in rects) + dy - 8)
        right = min(screen.width, max(r[2] for r in rects) + dx + 8)
        bottom = min(screen.height, max(r[3] for r in rects) + dy + 8)
        path = os.path.join(self.session.shots_dir, name + ".png")
        screen.save_png(path, (left, top, right, bottom))
        return path

    # -- mouse and keyboard ---------------------------------------------------------------

    def click_client(self, x, y):
        ox, oy = self.origin
        self.session.xdotool("mousemove", "--sync", ox + x, oy + y, "click", "1")

    def click_square(self, col, row):
        m, s = self.margin, self.square
        self.click_client(m + s * col + s // 2, m + s * row + s // 2)

    def key(self, *keys):
        self.session.xdotool("key", *keys)

    def menu_bar_items(self):
        """Centres of the drop-down menus' names on the menu bar (X screen coordinates), found
        from the pixels of the text in the band just above the client area."""
        screen = self.session.grab()
        ox, oy = self.origin
        top, bottom = oy - 17, oy - 3
        columns = [x for x in range(ox, ox + 258)
                   if any(sum(screen.pixel(x, y)) < 200 for y in range(top, bottom))]
        groups = []
        for x in columns:
            if groups and x - groups[-1][1] <= 6:
                groups[-1][1] = x
            else:
                groups.append([x, x])
        if len(groups) != len(MENUS):
            raise WindowError("menu bar shows %d names, expected %d" % (len(groups), len(MENUS)))
        return [((a + b) // 2, (top + bottom) // 2) for a, b in groups]

    def open_menu(self, menu, by="keys"):
        """Opens a drop-down menu by its access key or with the mouse; returns its rectangle."""
        if by == "keys":
            self.key("alt+" + MENUS[menu][0])
        else:
            x, y = self.menu_bar_items()[menu]
            self.session.xdotool("mousemove", "--sync", x, y, "click", "1")
        return wait_for("the drop-down menu", lambda: self.probe().popups, 10)[0]

    def item_rows(self, popup, menu):
        """The top and bottom of each entry of an open drop-down menu (desktop coordinates),
        separators included: inside a 3-pixel frame, the items share one height and a separator
        takes half of it, rounded down, as the system's menus lay them out."""
        left, top, right, bottom = popup
        entries = MENUS[menu][1]
        separators = entries.count(SEPARATOR)
        items = len(entries) - separators
        inside = bottom - top - 6
        heights = [h for h in range(1, inside + 1) if items * h + separators * (h // 2) == inside]
        height = heights[0] if heights else inside / (items + separators / 2)
        rows, y = [], top + 3
        for entry in entries:
            step = height // 2 if entry == SEPARATOR and heights else (
                height / 2 if entry == SEPARATOR else height)
            rows.append((int(y), int(y + step)))
            y += step
        return rows

    def item_centre(self, popup, menu, item):
        """Centre of the entry `item` of an open drop-down menu (desktop coordinates)."""
        left, top, right, bottom = popup
        y0, y1 = self.item_rows(popup, menu)[item]
        return (left + right) // 2, (y0 + y1) // 2

    def pick(self, menu, item, by="keys"):
        """Chooses a menu item: with the keys, by the item's access key, or by the arrow keys
        and Enter where it has none; with the mouse, by clicking the menu and then the item."""
        popup = self.open_menu(menu, by)
        if by == "keys":
            mnemonic = MENUS[menu][1][item]
            if mnemonic:
                self.key(mnemonic)
            else:
                # The arrows pass over separators.
                for _ in range(item - MENUS[menu][1][:item].count(SEPARATOR)):
                    self.key("Down")
                self.key("Return")
        else:
            x, y = self.item_centre(popup, menu, item)
            dx, dy = self.desktop
            self.session.xdotool("mousemove", "--sync", dx + x, dy + y, "click", "1")

    def checks(self, menu):
        """Which items of a drop-down menu (separators left out) show a check mark, read from the
        screen: the menu is opened with the mouse, the column left of the item texts is compared
        with the item's background, and the menu is closed again."""
        popup = self.open_menu(menu, by="mouse")
        screen = self.session.grab()
        dx, dy = self.desktop
        left, top, right, bottom = popup
        marks = []
        for entry, (y0, y1) in zip(MENUS[menu][1], self.item_rows(popup, menu)):
            if entry == SEPARATOR:
                continue
            y0, y1 = y0 + 2, y1 - 2
            background = screen.pixel(dx + left + 4, dy + y0)
            ink = sum(1 for y in range(y0, y1) for x in range(left + 4, left + 18)
                      if max(abs(a - b) for a, b in zip(screen.pixel(dx + x, dy + y), background)) > 96)
            marks.append(ink >= 4)
        self.close_menu()
        return marks

    def close_menu(self):
        """Closes the open drop-down menu and leaves the menu bar, without a key that the
        window itself could take (Escape there ends the program): a click on the caption."""
        ox, oy = self.origin
        self.key("Escape")
        wait_for("the drop-down menu to close", lambda: not self.probe().popups, 10)
        self.session.xdotool("mousemove", "--sync", ox + 60, oy - 30, "click", "1")

    # -- message boxes --------------------------------------------------------------------

    def wait_box(self, timeout=60, not_handle=None):
        """Waits for a message box of the game window; returns (handle, caption, text, buttons,
        button rectangle, box rectangle). A box whose handle is `not_handle` (one just answered) is not
        taken."""
        def box():
            if self.process.poll() is not None:
                raise WindowError("the program ended (status %s) while a box was awaited"
                                  % self.process.returncode)
            boxes = [b for b in self.probe().boxes if b[0] != not_handle]
            return boxes[0] if boxes else None
        return wait_for("a message box", box, timeout)

    def answer_box(self, box, by="keys"):
        """Closes a message box with Enter or by clicking its OK button; waits until it has
        gone."""
        if by == "keys":
            self.key("Return")
        else:
            left, top, right, bottom = box[4]
            dx, dy = self.desktop
            self.session.xdotool("mousemove", "--sync", dx + (left + right) // 2,
                                 dy + (top + bottom) // 2, "click", "1")
        wait_for("the box to close", lambda: all(b[0] != box[0] for b in self.probe().boxes), 10)

    def no_box_for(self, seconds):
        """Whether no message box shows up during `seconds`."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.probe().boxes:
                return False
            time.sleep(0.1)
        return True

    def wait_exit(self, timeout=30):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise WindowError("the program did not end within %gs" % timeout)
