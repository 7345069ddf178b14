"""The release files as a player uses them: the checksums and the zip's contents; the installer run
silently under Wine, the game started from its Start-menu shortcut, a second install over the
first and a silent uninstall; installing and uninstalling while the game is open or a file is held,
and into a folder outside Program Files; and the portable game unpacked into a folder with spaces
and accents in its path. The Wine session runs in a virtual desktop on Xvfb (tests/e2e/gamewindow.py).
A release signed with a certificate of a throwaway authority made here, and its winget manifest:
the signatures, what they cover, a timestamp server's countersignature, the certificates that must
stop a release (SigningTest), and the signed installer installed, played and uninstalled, its
manifest read against the registry entry it writes (SignedInstallTest).

Run one group:  python3 test_packages.py InstallTest   (CTest runs each group as one test)
Environment:    VORELA_PACKAGE_DIR (the files of scripts/package.sh), VORELA_VERSION,
                VORELA_PUBLISHER, VORELA_PROBE (WindowProbe.exe), VORELA_PACKAGE_PREFIX (a prefix
                made by scripts/wine-env.sh in "desktop" mode).
"""

import contextlib
import datetime
import hashlib
import http.server
import os
import re
import resource
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import zipfile

import yaml

sys.dont_write_bytecode = True  # no cache files in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from gamewindow import Game, Session, WindowError, wait_for  # noqa: E402

PACKAGES = os.environ.get("VORELA_PACKAGE_DIR", "")
VERSION = os.environ.get("VORELA_VERSION", "")
PUBLISHER = os.environ.get("VORELA_PUBLISHER", "")
PROBE = os.environ.get("VORELA_PROBE", "")
PREFIX = os.environ.get("VORELA_PACKAGE_PREFIX", "")

SETUP = "Vorela-%s-win64-setup.exe" % VERSION
ZIP = "Vorela-%s-win64.zip" % VERSION

# Where the installer puts things, as Windows names them and inside the prefix.
INSTALL_DIR = r"C:\Program Files\Vorela"
SHORTCUT = r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Vorela.lnk"
UNINSTALL_KEY = r"HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall"
ENTRY_KEY = UNINSTALL_KEY + r"\Vorela"

PACKAGING = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging")
MAKE_PACKAGES = os.path.join(PACKAGING, "make-packages.sh")
WINGET_MANIFEST = os.path.join(PACKAGING, "winget-manifest.sh")
NOTE = os.path.join(PACKAGING, "LEIA-ME.txt")  # the players' note as the repository keeps it
# The tests' own small Windows program (runs a command line as written, holds a file open).
HELPER_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "helper.nsi")

# The installer's and the uninstaller's own exit statuses (Vorela.nsi).
EXIT_GAME_OPEN = 3
EXIT_FILE_HELD = 4
EXIT_FOLDER_REFUSED = 5
BOM = b"\xef\xbb\xbf"
# A publisher with letters outside ASCII, for installers made by the tests.
ACCENTED_PUBLISHER = "Equipe Ação & Irmãos Ñandú"

# Where programs keep their settings in the registry, as `reg export` writes key names; Wine keeps
# its own under the second.
SOFTWARE_KEYS = ("[HKEY_LOCAL_MACHINE\\Software\\", "[HKEY_CURRENT_USER\\Software\\")
WINE_KEY = "[HKEY_CURRENT_USER\\Software\\Wine\\"

# The DLLs of Windows itself that the game may import.
# Part of every Windows: the window and drawing calls, the C runtime, and COM for the screen
# readers' UI Automation (whose own library, uiautomationcore.dll, is loaded at run time).
# Windows' own: the review's progress bar is a common control (comctl32), the games' files go
# through the system's file dialogs (comdlg32).
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "msvcrt.dll", "ole32.dll",
               "oleaut32.dll", "comctl32.dll", "comdlg32.dll"}


def unix_path(windows_path):
    """The file of the prefix behind a path on its drive C:."""
    drive, rest = windows_path.split(":", 1)
    assert drive.upper() == "C"
    return os.path.join(PREFIX, "drive_c", *rest.strip("\\").split("\\"))


def windows_path(unix_file):
    """A file of this machine as Wine's drive Z: names it."""
    return "Z:" + os.path.abspath(unix_file).replace("/", "\\")


def zip_member(name):
    with zipfile.ZipFile(os.path.join(PACKAGES, ZIP)) as z:
        return z.read(name)


def run_make_packages(folder, version=VERSION, publisher=PUBLISHER, **environment):
    """Runs make-packages.sh on the zip's program, as the release is made, into `folder`, with
    `environment` added (signing, the release's address); returns the finished process, its
    output as text. The program is read from a folder of its own: `folder` holds only what
    make-packages.sh leaves there."""
    with tempfile.TemporaryDirectory(prefix="vorela-program-") as source:
        exe = os.path.join(source, "Vorela.exe")
        with open(exe, "wb") as program:
            program.write(zip_member("Vorela.exe"))
        env = dict(os.environ, SOURCE_DATE_EPOCH="1700000000")
        for name in ["VORELA_SIGN_PKCS12", "VORELA_SIGN_PASSWORD_FILE",
                     "VORELA_SIGN_TIMESTAMP_URL", "VORELA_RELEASE_URL"]:
            env.pop(name, None)
        env.update(environment)
        return subprocess.run(["bash", MAKE_PACKAGES, exe, version, publisher, folder], env=env,
                              capture_output=True, text=True)


def make_release(folder, version, publisher=PUBLISHER, **environment):
    """Makes the release files of the zip's program into `folder` as the release is made, under
    another version or publisher; returns the installer's path."""
    out = run_make_packages(folder, version, publisher, **environment)
    if out.returncode != 0:
        raise AssertionError("make-packages.sh failed:\n" + out.stdout + out.stderr)
    return os.path.join(folder, "Vorela-%s-win64-setup.exe" % version)


# A throwaway certificate authority: `openssl ca` issues its certificates, with the dates and
# extended key usage each case asks for.
AUTHORITY_CONFIG = """
[ca]
default_ca = authority
[authority]
database = index.txt
new_certs_dir = .
serial = serial
unique_subject = no
default_md = sha256
policy = any
[any]
commonName = supplied
[root]
basicConstraints = critical, CA:true
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
"""
PASSWORD = "senha de teste ç"


class Authority:
    """A certificate authority made in `folder`, and the PKCS#12 files of certificates it
    issues."""

    def __init__(self, folder, name="Autoridade de Teste do Vorela"):
        self.folder = folder
        os.makedirs(folder, exist_ok=True)
        with open(self.path("authority.cnf"), "w") as config:
            config.write(AUTHORITY_CONFIG)
        open(self.path("index.txt"), "w").close()
        with open(self.path("serial"), "w") as serial:
            serial.write("01\n")
        self.openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "authority.key",
                     "-out", "authority.pem", "-subj", "/CN=" + name, "-days", "30",
                     "-config", "authority.cnf", "-extensions", "root")
        self.certificate = self.path("authority.pem")
        self.password_file = self.write_password("password", PASSWORD)

    def path(self, name):
        return os.path.join(self.folder, name)

    def openssl(self, *argv):
        out = subprocess.run(["openssl"] + list(argv), cwd=self.folder, capture_output=True,
                             text=True)
        if out.returncode != 0:
            raise AssertionError("openssl %s: %s" % (argv[0], out.stderr))

    def write_password(self, name, password):
        with open(self.path(name), "w", encoding="utf-8") as secret:
            secret.write(password + "\n")
        return self.path(name)

    def issue(self, name, subject, usage="codeSigning", valid=(-1, 365)):
        """A certificate for `subject` with the extended key usage `usage`, valid from and to the
        days `valid` counts from today, with its key in the PKCS#12 file `name`.p12 under
        PASSWORD; returns the file's path."""
        self.issue_pem(name, subject, usage, valid)
        self.openssl("pkcs12", "-export", "-inkey", name + ".key", "-in", name + ".pem",
                     "-out", name + ".p12", "-passout", "file:" + self.password_file)
        os.unlink(self.path(name + ".key"))
        return self.path(name + ".p12")

    def issue_pem(self, name, subject, usage, valid=(-1, 365)):
        """As issue(), into the files `name`.pem and `name`.key."""
        today = datetime.datetime.now(datetime.timezone.utc)
        start, end = (today + datetime.timedelta(days=d) for d in valid)
        with open(self.path(name + ".ext"), "w") as extensions:
            extensions.write("[leaf]\nbasicConstraints = CA:false\n"
                             "keyUsage = critical, digitalSignature\n"
                             "extendedKeyUsage = %s\nsubjectKeyIdentifier = hash\n"
                             "authorityKeyIdentifier = keyid\n" % usage)
        self.openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", name + ".key",
                     "-out", name + ".csr", "-subj", "/CN=" + subject, "-utf8")
        self.openssl("ca", "-batch", "-config", "authority.cnf", "-cert", "authority.pem",
                     "-keyfile", "authority.key", "-in", name + ".csr", "-out", name + ".pem",
                     "-extfile", name + ".ext", "-extensions", "leaf", "-notext", "-utf8",
                     "-startdate", start.strftime("%Y%m%d%H%M%SZ"),
                     "-enddate", end.strftime("%Y%m%d%H%M%SZ"))

    def signing(self, pkcs12, password_file=None, **more):
        """The environment that has make-packages.sh sign with `pkcs12`."""
        return dict(VORELA_SIGN_PKCS12=pkcs12,
                    VORELA_SIGN_PASSWORD_FILE=password_file or self.password_file, **more)


TSA_CONFIG = """
[tsa]
default_tsa = authority
[authority]
serial = timestamps.serial
signer_cert = timestamps.pem
signer_key = timestamps.key
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha256, sha384, sha512, sha1
accuracy = secs:1
ess_cert_id_alg = sha256
"""


class TimestampServer:
    """An RFC 3161 timestamp server of the authority on this machine's loopback address, for as
    long as the `with` block runs: `openssl ts` answers each request with its certificate (the
    extended key usage timeStamping)."""

    def __init__(self, authority):
        self.authority = authority
        authority.issue_pem("timestamps", "Carimbo do Tempo de Teste", "critical, timeStamping")
        with open(authority.path("timestamps.cnf"), "w") as config:
            config.write(TSA_CONFIG)
        folder = authority.folder

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_POST(self):
                query = self.rfile.read(int(self.headers["Content-Length"]))
                out = subprocess.run(["openssl", "ts", "-reply", "-config", "timestamps.cnf",
                                      "-queryfile", "/dev/stdin", "-out", "/dev/stdout"],
                                     cwd=folder, input=query, capture_output=True)
                self.send_response(200 if out.returncode == 0 else 500)
                self.send_header("Content-Type", "application/timestamp-reply")
                self.send_header("Content-Length", str(len(out.stdout)))
                self.end_headers()
                self.wfile.write(out.stdout)

            def log_message(self, *_):
                pass

        self.server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
        self.url = "http://127.0.0.1:%d/" % self.server.server_address[1]

    def __enter__(self):
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()
        return self

    def __exit__(self, *_):
        self.server.shutdown()
        self.server.server_close()
        self.thread.join()


def verify(path, authority, *more):
    """`osslsigncode verify` of a signed file against the authority's certificate alone: (exit
    status, output)."""
    out = subprocess.run(["osslsigncode", "verify", "-CAfile", authority] + list(more)
                         + ["-in", path], capture_output=True, text=True)
    return out.returncode, out.stdout + out.stderr


def authenticode_digest(data):
    """The SHA-256 Authenticode digest of a 64-bit Windows program, signed or not: the file up to
    its certificate table (or its end), without the header's checksum and the table's entry in the
    data directories, which signing writes."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    optional = pe + 24
    assert struct.unpack_from("<H", data, optional)[0] == 0x20B, "not a 64-bit program"
    checksum = optional + 64
    table_entry = optional + 112 + 8 * 4  # data directory 4, the certificate table
    table_at, table_size = struct.unpack_from("<II", data, table_entry)
    end = table_at if table_size else len(data)
    digest = hashlib.sha256()
    digest.update(data[:checksum])
    digest.update(data[checksum + 4:table_entry])
    digest.update(data[table_entry + 8:end])
    return digest.hexdigest().upper(), end


def manifests(folder):
    """The winget manifests under `folder`/winget: {ManifestType: (file's path, its text)}."""
    found = {}
    for where, _, names in os.walk(os.path.join(folder, "winget")):
        for name in names:
            with open(os.path.join(where, name), encoding="utf-8") as manifest:
                text = manifest.read()
            found[yaml.safe_load(text)["ManifestType"]] = (os.path.join(where, name), text)
    return found


def version_text(data, name):
    """The text `name` (CompanyName, ...) of a Windows program's version information: UTF-16, after
    its name and the zeros that align it."""
    key = (name + "\0").encode("utf-16-le")
    at = data.index(key) + len(key)
    while data[at:at + 2] == b"\0\0":
        at += 2
    end = at
    while data[end:end + 2] != b"\0\0":
        end += 2
    return data[at:end].decode("utf-16-le")


def pe_facts(data):
    """What a Windows program's file says about how it was built: (link time, symbol count,
    section names, imported DLLs)."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    assert data[pe:pe + 4] == b"PE\0\0", "not a PE file"
    _, sections, stamp, _, symbols, optional_size, _ = struct.unpack_from("<HHIIIHH", data, pe + 4)
    optional = pe + 24
    assert struct.unpack_from("<H", data, optional)[0] == 0x20B, "not a 64-bit program"
    import_rva = struct.unpack_from("<I", data, optional + 112 + 8)[0]  # data directory 1
    table = optional + optional_size
    names, spans = [], []
    for i in range(sections):
        name, _, rva, raw_size, raw_offset = struct.unpack_from("<8sIIII", data, table + 40 * i)
        names.append(name.rstrip(b"\0").decode("ascii"))
        spans.append((rva, raw_size, raw_offset))

    def offset(rva):
        for start, size, raw in spans:
            if start <= rva < start + size:
                return raw + rva - start
        raise ValueError("address %#x is in no section" % rva)

    dlls = []
    descriptor = offset(import_rva)
    while True:
        fields = struct.unpack_from("<5I", data, descriptor)
        if not any(fields):
            break
        name_at = offset(fields[3])
        dlls.append(data[name_at:data.index(b"\0", name_at)].decode("ascii"))
        descriptor += 20
    return stamp, symbols, names, dlls


def shortcut_target(data):
    """(program, working folder) of a shell link (.lnk) file with Unicode strings."""
    HAS_ID_LIST, HAS_LINK_INFO, IS_UNICODE = 0x1, 0x2, 0x80
    flags = struct.unpack_from("<I", data, 0x14)[0]
    assert flags & IS_UNICODE
    at = 0x4C  # after the header
    if flags & HAS_ID_LIST:
        at += 2 + struct.unpack_from("<H", data, at)[0]
    program = None
    if flags & HAS_LINK_INFO:
        size, _, _, _, base_path = struct.unpack_from("<5I", data, at)
        program = data[at + base_path:data.index(b"\0", at + base_path)].decode("cp1252")
        at += size
    strings = {}
    for bit, name in [(0x4, "name"), (0x8, "relative path"), (0x10, "working folder")]:
        if flags & bit:
            count = struct.unpack_from("<H", data, at)[0]
            strings[name] = data[at + 2:at + 2 + 2 * count].decode("utf-16-le").rstrip("\0")
            at += 2 + 2 * count
    return program, strings.get("working folder")


class FilesTest(unittest.TestCase):
    """The three files, without Wine."""

    def test_checksums_verify_and_name_both_packages(self):
        out = subprocess.run(["sha256sum", "-c", "SHA256SUMS"], cwd=PACKAGES, capture_output=True,
                             text=True)
        self.assertEqual(out.returncode, 0, out.stdout + out.stderr)
        with open(os.path.join(PACKAGES, "SHA256SUMS")) as sums:
            listed = [line.split()[1] for line in sums]
        self.assertEqual(listed, [SETUP, ZIP])

    def test_zip_holds_the_program_and_the_note(self):
        with zipfile.ZipFile(os.path.join(PACKAGES, ZIP)) as z:
            self.assertEqual(z.namelist(), ["Vorela.exe", "LEIA-ME.txt"])

    def test_note_is_utf8_with_byte_order_mark_and_crlf_line_ends(self):
        """As Notepad reads it on any Windows from 7 on, whatever the system's language."""
        note = zip_member("LEIA-ME.txt")
        self.assertEqual(note[:3], BOM, "UTF-8 byte-order mark")
        text = note[3:].decode("utf-8")  # fails on bytes that are not UTF-8
        self.assertTrue(note.endswith(b"\r\n"), "the last line ends in CRLF")
        alone = note.replace(b"\r\n", b"")
        self.assertNotIn(b"\n", alone, "a line ends in LF alone")
        self.assertNotIn(b"\r", alone, "a CR not followed by LF")
        for words in ["Você joga com as peças vermelhas", "Nível e Estratégia", "nível Mestre",
                      "Dica (tecla H)", "Desfazer jogada (Ctrl+Z)", "Refazer jogada (Ctrl+Y)",
                      "Créditos", "Esta é a versão portátil", "Clique em \"Mais informações\""]:
            self.assertIn(words, text)
        # The repository's text, letter for letter, with no second byte-order mark.
        with open(NOTE, encoding="utf-8-sig") as source:  # any line ends, read as LF
            self.assertEqual(text, source.read().replace("\n", "\r\n"))

    def test_installer_names_the_publisher_in_its_version_information(self):
        """The publisher, UTF-8 in the build setting, arrives as the same letters: the release's,
        and one outside ASCII in an installer made for the test."""
        with tempfile.TemporaryDirectory(prefix="vorela-publisher-") as folder:
            cases = [(os.path.join(PACKAGES, SETUP), PUBLISHER),
                     (make_release(folder, VERSION, ACCENTED_PUBLISHER), ACCENTED_PUBLISHER)]
            for installer, publisher in cases:
                with self.subTest(publisher=publisher), open(installer, "rb") as setup:
                    data = setup.read()
                    self.assertEqual(version_text(data, "CompanyName"), publisher)
                    self.assertEqual(version_text(data, "LegalCopyright"), "Copyright " + publisher)

    def test_program_is_stripped_undated_and_needs_only_system_dlls(self):
        stamp, symbols, sections, dlls = pe_facts(zip_member("Vorela.exe"))
        self.assertEqual(stamp, 0, "no link time in the header")
        self.assertEqual(symbols, 0, "no symbol table")
        self.assertFalse([s for s in sections if s.startswith((".debug", "/"))],
                         "no debug sections: %s" % sections)
        self.assertLessEqual({d.lower() for d in dlls}, SYSTEM_DLLS, "imports %s" % dlls)


RELEASE_URL = "https://downloads.vorela.example/releases/%s" % VERSION


def signed_release(folder, authority):
    """A release of the zip's program signed with a code-signing certificate of `authority` in the
    publisher's name, with its winget manifest; returns the certificate's PKCS#12 file."""
    pkcs12 = authority.issue("publisher", PUBLISHER)
    make_release(folder, VERSION, VORELA_RELEASE_URL=RELEASE_URL + "/",
                 **authority.signing(pkcs12))
    return pkcs12


class SigningTest(unittest.TestCase):
    """A release signed with the certificate of a throwaway authority, and its manifest, without
    Wine."""

    maxDiff = None

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="vorela-signing-")
        cls.authority = Authority(os.path.join(cls.work, "authority"))
        cls.release = os.path.join(cls.work, "release")
        os.mkdir(cls.release)
        cls.pkcs12 = signed_release(cls.release, cls.authority)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def signed(self, name):
        """The signed release's installer or the program of its zip, as a file."""
        if name == "Vorela.exe":
            path = os.path.join(self.work, "Vorela.exe")
            with zipfile.ZipFile(os.path.join(self.release, ZIP)) as z, open(path, "wb") as out:
                out.write(z.read("Vorela.exe"))
            return path
        return os.path.join(self.release, name)

    def test_signed_files_verify_against_the_authority_alone(self):
        other = Authority(os.path.join(self.work, "other"), PUBLISHER)
        for name, description in [("Vorela.exe", "Vorela"), (SETUP, "Instalador do Vorela")]:
            with self.subTest(file=name):
                status, out = verify(self.signed(name), self.authority.certificate)
                self.assertEqual(status, 0, out)
                self.assertIn("Signature verification: ok", out)
                self.assertIn("Message digest algorithm  : SHA256", out)
                self.assertRegex(out, r"Subject: /CN=%s\n" % re.escape(PUBLISHER))
                self.assertIn("Text description: %s\n" % description, out)
                # Another authority does not vouch for it: the chain is what is checked.
                status, out = verify(self.signed(name), other.certificate)
                self.assertNotEqual(status, 0, "verified against an unrelated authority: " + out)

    def test_the_note_of_a_signed_release_speaks_of_its_signature(self):
        with zipfile.ZipFile(os.path.join(self.release, ZIP)) as z:
            signed = z.read("LEIA-ME.txt").decode("utf-8-sig").split("\r\n")
        unsigned = zip_member("LEIA-ME.txt").decode("utf-8-sig").split("\r\n")
        text = "\n".join(signed)
        self.assertNotIn("não tem assinatura digital", text)
        self.assertIn("O programa tem a assinatura digital do seu editor", text)
        # Only that paragraph differs: what comes before and after it is the unsigned note's.
        start = next(i for i, line in enumerate(unsigned) if "não tem assinatura" in line)
        self.assertEqual(signed[:start], unsigned[:start])
        self.assertEqual(signed[start + 4:], unsigned[start + 3:])

    def test_signature_adds_to_the_program_and_changes_none_of_its_bytes(self):
        unsigned = zip_member("Vorela.exe")
        with open(self.signed("Vorela.exe"), "rb") as program:
            signed = program.read()
        digest, end = authenticode_digest(unsigned)
        signed_digest, signed_end = authenticode_digest(signed)
        self.assertEqual(signed_digest, digest, "Authenticode digest of the signed program")
        self.assertEqual(signed_end, len(unsigned), "the signature starts after the program")
        # The digest that the signature holds is the unsigned program's.
        status, out = verify(self.signed("Vorela.exe"), self.authority.certificate)
        self.assertEqual(status, 0, out)
        self.assertIn("Current message digest    : %s" % digest, out)
        self.assertIn("Calculated message digest : %s" % digest, out)
        # Byte for byte, apart from the header fields that signing writes.
        pe = struct.unpack_from("<I", unsigned, 0x3C)[0]
        checksum, table_entry = pe + 24 + 64, pe + 24 + 112 + 32
        for start, stop in [(0, checksum), (checksum + 4, table_entry),
                            (table_entry + 8, len(unsigned))]:
            self.assertEqual(signed[start:stop], unsigned[start:stop],
                             "bytes %#x to %#x" % (start, stop))
        self.assertEqual(struct.unpack_from("<II", signed, table_entry),
                         (len(unsigned), len(signed) - len(unsigned)), "certificate table")

    def test_same_certificate_and_time_sign_into_the_same_bytes(self):
        """Without a timestamp server the signing time is the release's, so the signed release is
        reproducible with the same certificate; its checksums verify."""
        again = tempfile.mkdtemp(dir=self.work)
        make_release(again, VERSION, **self.authority.signing(self.pkcs12))
        self.assertEqual(sorted(os.listdir(again)), ["SHA256SUMS", SETUP, ZIP])
        for name in ["SHA256SUMS", SETUP, ZIP]:
            with open(os.path.join(again, name), "rb") as a, \
                    open(os.path.join(self.release, name), "rb") as b:
                self.assertEqual(a.read(), b.read(), name)
        out = subprocess.run(["sha256sum", "-c", "SHA256SUMS"], cwd=again, capture_output=True,
                             text=True)
        self.assertEqual(out.returncode, 0, out.stdout + out.stderr)

    def test_timestamp_server_countersigns_each_file(self):
        """With a timestamp server the signatures hold its time and stay the program's."""
        folder = tempfile.mkdtemp(dir=self.work)
        with TimestampServer(self.authority) as server:
            make_release(folder, VERSION, **self.authority.signing(
                self.pkcs12, VORELA_SIGN_TIMESTAMP_URL=server.url))
        with zipfile.ZipFile(os.path.join(folder, ZIP)) as z:
            program = z.read("Vorela.exe")
        with open(os.path.join(self.work, "timestamped.exe"), "wb") as out:
            out.write(program)
        for path in [os.path.join(self.work, "timestamped.exe"), os.path.join(folder, SETUP)]:
            with self.subTest(file=os.path.basename(path)):
                status, out = verify(path, self.authority.certificate,
                                     "-TSA-CAfile", self.authority.certificate)
                self.assertEqual(status, 0, out)
                self.assertIn("Timestamp Server Signature verification: ok", out)
                self.assertIn("Signature verification: ok", out)
        self.assertEqual(authenticode_digest(program)[0],
                         authenticode_digest(zip_member("Vorela.exe"))[0])

    def test_certificate_that_cannot_sign_stops_the_release_and_leaves_no_file(self):
        authority = self.authority
        expired = authority.issue("expired", PUBLISHER, valid=(-400, -35))
        early = authority.issue("early", PUBLISHER, valid=(10, 400))
        server = authority.issue("server", "vorela.example", usage="serverAuth")
        wrong = authority.write_password("wrong-password", "outra senha")
        cases = [
            ("wrong password", authority.signing(self.pkcs12, wrong),
             "cannot open the certificate %s with the password in %s" % (self.pkcs12, wrong)),
            ("no password file", authority.signing(self.pkcs12, os.path.join(self.work, "none")),
             "cannot read the password file"),
            ("no certificate file",
             authority.signing(os.path.join(self.work, "none.p12")), "cannot read the certificate"),
            ("password file without certificate",
             dict(VORELA_SIGN_PASSWORD_FILE=authority.password_file),
             "no certificate: VORELA_SIGN_PKCS12 is not set"),
            ("expired", authority.signing(expired), "has expired"),
            ("not valid yet", authority.signing(early), "is not valid yet"),
            ("not for code signing", authority.signing(server),
             "'CN=vorela.example' is not a code-signing certificate"),
            # Found good, then failing while signing the program: the timestamp server does not
            # answer.
            ("timestamp server not answering",
             authority.signing(self.pkcs12, VORELA_SIGN_TIMESTAMP_URL="http://127.0.0.1:9/"),
             "signing Vorela.exe failed"),
        ]
        for case, environment, message in cases:
            with self.subTest(case=case):
                folder = tempfile.mkdtemp(dir=self.work)
                # The files of an earlier release in the folder go as well.
                make_release(folder, VERSION)
                out = run_make_packages(folder, VORELA_RELEASE_URL=RELEASE_URL, **environment)
                self.assertNotEqual(out.returncode, 0, out.stdout)
                self.assertIn(message, out.stderr)
                self.assertEqual(os.listdir(folder), [], "files left: " + out.stdout)
                self.assertNotIn(PASSWORD, out.stdout + out.stderr)

    def test_manifest_describes_the_installer_just_made(self):
        found = manifests(self.release)
        self.assertEqual(sorted(found), ["defaultLocale", "installer", "version"])
        with open(os.path.join(self.release, SETUP), "rb") as setup:
            sha256 = hashlib.sha256(setup.read()).hexdigest().upper()
        version, installer, locale = (yaml.safe_load(found[kind][1])
                                      for kind in ["version", "installer", "defaultLocale"])
        identifier = version["PackageIdentifier"]
        self.assertRegex(identifier, r"^[^.\s]{1,32}\.Vorela$")
        publisher, package = identifier.split(".")
        folder = os.path.join(self.release, "winget", "manifests", publisher[0].lower(), publisher,
                              package, VERSION)
        for kind, name in [("version", ""), ("installer", ".installer"),
                           ("defaultLocale", ".locale.pt-BR")]:
            with self.subTest(manifest=kind):
                path, text = found[kind]
                self.assertEqual(path, os.path.join(folder, identifier + name + ".yaml"))
                self.assertIn("\n# yaml-language-server: $schema=https://aka.ms/winget-manifest.%s."
                              "1.12.0.schema.json\n" % kind, text)
                fields = yaml.safe_load(text)
                self.assertEqual((fields["PackageIdentifier"], fields["PackageVersion"],
                                  fields["ManifestVersion"]), (identifier, VERSION, "1.12.0"))
        self.assertEqual(version["DefaultLocale"], "pt-BR")
        self.assertEqual(installer["Installers"], [{
            "Architecture": "x64",
            "InstallerUrl": RELEASE_URL + "/" + SETUP,
            "InstallerSha256": sha256,
        }])
        self.assertEqual((installer["InstallerType"], installer["Scope"],
                          installer["InstallerSwitches"]["Silent"]), ("nullsoft", "machine", "/S"))
        self.assertEqual(installer["InstallModes"], ["interactive", "silent", "silentWithProgress"])
        self.assertEqual(installer["ExpectedReturnCodes"], [
            {"InstallerReturnCode": EXIT_GAME_OPEN, "ReturnResponse": "packageInUse"},
            {"InstallerReturnCode": EXIT_FILE_HELD, "ReturnResponse": "fileInUse"},
            {"InstallerReturnCode": EXIT_FOLDER_REFUSED, "ReturnResponse": "invalidParameter"}])
        # The entry's version is the package's, and so left out.
        self.assertNotIn("DisplayVersion", installer["AppsAndFeaturesEntries"][0])
        self.assertEqual(locale["PackageLocale"], "pt-BR")
        self.assertEqual((locale["Publisher"], locale["PackageName"]), (PUBLISHER, "Vorela"))
        for words in ["Vorela é um jogo de Reversi para Windows", "Mestre", "Dica (tecla H)",
                      "desfazer e refazer jogadas (Ctrl+Z e Ctrl+Y)"]:
            self.assertIn(words, locale["Description"])
        self.assertNotIn("o computador responde na hora", locale["Description"],
                         "Mestre takes about a second")
        self.assertTrue(locale["License"] and locale["ShortDescription"])

    def test_manifest_needs_an_https_release_address(self):
        cases = [
            ("no address", {}, 0, "no winget manifest: VORELA_RELEASE_URL"),
            ("plain http", dict(VORELA_RELEASE_URL="http://vorela.example/1.0"), 1,
             "not an https:// address"),
        ]
        for case, environment, status, message in cases:
            with self.subTest(case=case):
                folder = tempfile.mkdtemp(dir=self.work)
                out = run_make_packages(folder, **environment)
                self.assertEqual(out.returncode, status, out.stderr)
                self.assertIn(message, out.stdout + out.stderr)
                self.assertEqual(sorted(os.listdir(folder)),
                                 ["SHA256SUMS", SETUP, ZIP] if status == 0 else [])


# What winget's manifest format 1.12.0 asks of the fields the manifests hold
# (https://aka.ms/winget-manifest.{version,installer,defaultLocale}.1.12.0.schema.json): the fields
# each kind requires, lengths in letters, the allowed values and the patterns.
IDENTIFIER_PART = r'[^.\s\\/:*?"<>|\x01-\x1f]{1,32}'
SCHEMA_1_12 = {
    "required": {
        "version": ["PackageIdentifier", "PackageVersion", "DefaultLocale", "ManifestType",
                    "ManifestVersion"],
        "installer": ["PackageIdentifier", "PackageVersion", "Installers", "ManifestType",
                      "ManifestVersion"],
        "defaultLocale": ["PackageIdentifier", "PackageVersion", "PackageLocale", "Publisher",
                          "PackageName", "License", "ShortDescription", "ManifestType",
                          "ManifestVersion"],
    },
    "lengths": {"PackageIdentifier": (1, 128), "PackageVersion": (1, 128),
                "Publisher": (2, 256), "PackageName": (2, 256), "License": (3, 512),
                "Copyright": (3, 512), "ShortDescription": (3, 256), "Description": (3, 10000),
                "Moniker": (1, 40), "ProductCode": (1, 255), "DisplayName": (1, 256)},
    "values": {"InstallerType": {"msix", "msi", "appx", "exe", "zip", "inno", "nullsoft", "wix",
                                 "burn", "pwa", "portable", "font"},
               "Scope": {"user", "machine"},
               "InstallModes": {"interactive", "silent", "silentWithProgress"},
               "UpgradeBehavior": {"install", "uninstallPrevious", "deny"},
               "ElevationRequirement": {"elevationRequired", "elevationProhibited",
                                        "elevatesSelf"},
               "Architecture": {"x86", "x64", "arm", "arm64", "neutral"},
               "ReturnResponse": {"packageInUse", "packageInUseByApplication",
                                  "installInProgress", "fileInUse", "missingDependency",
                                  "diskFull", "insufficientMemory", "invalidParameter",
                                  "noNetwork", "contactSupport", "rebootRequiredToFinish",
                                  "rebootRequiredForInstall", "rebootInitiated",
                                  "cancelledByUser", "alreadyInstalled", "downgrade",
                                  "blockedByPolicy", "systemNotSupported", "custom"}},
    "patterns": {"PackageIdentifier": r"%s(\.%s){1,7}" % (IDENTIFIER_PART, IDENTIFIER_PART),
                 "PackageVersion": r'[^\\/:*?"<>|\x01-\x1f]+',
                 "ManifestVersion": r"1\.12\.0",
                 "DefaultLocale": r"[a-zA-Z]{2,3}(-[a-zA-Z]{1,8})*",
                 "PackageLocale": r"[a-zA-Z]{2,3}(-[a-zA-Z]{1,8})*",
                 "InstallerLocale": r"[a-zA-Z]{2,3}(-[a-zA-Z]{1,8})*",
                 "InstallerSha256": r"[A-Fa-f0-9]{64}",
                 "InstallerUrl": r"[Hh][Tt][Tt][Pp][Ss]?://.+",
                 "ReleaseDate": r"\d{4}-\d{2}-\d{2}"},
}


def schema_faults(kind, fields):
    """What in the manifest `fields` of `kind` breaks the format's rules, as text (none: [])."""
    faults = ["%s: missing" % name for name in SCHEMA_1_12["required"][kind] if name not in fields]

    def walk(value, name):
        if isinstance(value, dict):
            for key, inner in value.items():
                walk(inner, key)
        elif isinstance(value, list):
            for inner in value:
                walk(inner, name)
        else:
            text = str(value)
            low, high = SCHEMA_1_12["lengths"].get(name, (0, 10 ** 6))
            if not low <= len(text) <= high:
                faults.append("%s: %d letters, not %d to %d" % (name, len(text), low, high))
            allowed = SCHEMA_1_12["values"].get(name)
            if allowed and text not in allowed:
                faults.append("%s: %r is not an allowed value" % (name, text))
            pattern = SCHEMA_1_12["patterns"].get(name)
            if pattern and not re.fullmatch(pattern, text):
                faults.append("%s: %r does not match %s" % (name, text, pattern))
    walk(fields, None)
    for code in fields.get("ExpectedReturnCodes", []):
        if code["InstallerReturnCode"] == 0 or "ReturnResponse" not in code:
            faults.append("ExpectedReturnCodes: %r" % code)
    if fields.get("ManifestType") != kind:
        faults.append("ManifestType: %r" % fields.get("ManifestType"))
    return faults


class ManifestTest(unittest.TestCase):
    """winget's manifest, made from a stand-in installer without signing or Wine: its fields
    against the rules of format 1.12.0, as far as they can be checked offline, for publishers in
    any letters."""

    def make(self, folder, publisher, **environment):
        """Runs winget-manifest.sh on a stand-in installer; returns the finished process."""
        installer = os.path.join(folder, SETUP)
        with open(installer, "wb") as stand_in:
            stand_in.write(b"MZ")
        env = dict(os.environ, SOURCE_DATE_EPOCH="1700000000", LC_ALL="C")
        env.pop("VORELA_WINGET_ID", None)
        env.update(environment)
        return subprocess.run(["bash", WINGET_MANIFEST, installer, VERSION, publisher,
                               RELEASE_URL, os.path.join(folder, "winget")], env=env,
                              capture_output=True, text=True)

    def test_manifests_follow_format_1_12_0_for_publishers_in_any_letters(self):
        """The community repository keeps a package's manifests under the first letter of its
        identifier, lower-cased: "é" for "Ébano Jogos", a letter, not one byte of it."""
        for publisher, letter, part in [(PUBLISHER, PUBLISHER[0].lower(), PUBLISHER.replace(" ", "")),
                                        ("Ébano Jogos", "é", "ÉbanoJogos"),
                                        (ACCENTED_PUBLISHER, "e", "EquipeAção&IrmãosÑandú")]:
            with self.subTest(publisher=publisher), \
                    tempfile.TemporaryDirectory(prefix="vorela-manifest-") as folder:
                out = self.make(folder, publisher)
                self.assertEqual(out.returncode, 0, out.stderr)
                found = manifests(folder)
                self.assertEqual(sorted(found), ["defaultLocale", "installer", "version"])
                for kind, (path, text) in found.items():
                    fields = yaml.safe_load(text)
                    self.assertEqual(schema_faults(kind, fields), [], kind)
                    self.assertEqual(os.path.relpath(os.path.dirname(path), folder), os.path.join(
                        "winget", "manifests", letter, part, "Vorela", VERSION))
                locale = yaml.safe_load(found["defaultLocale"][1])
                self.assertEqual(locale["Publisher"], publisher)

    def test_lengths_are_counted_in_letters(self):
        """A part of the identifier may have 32 letters and the publisher 256, whatever bytes
        they take in UTF-8; one letter more is refused with a message, and no manifest is
        written."""
        cases = [
            ("identifier part of 32 letters", "Ação Jogos", {"VORELA_WINGET_ID": "É" * 32 + ".Vorela"}, 0, ""),
            ("identifier part of 33 letters", "Ação Jogos", {"VORELA_WINGET_ID": "É" * 33 + ".Vorela"}, 1,
             "is not a winget package identifier"),
            ("publisher of 256 letters", "ã" * 256, {"VORELA_WINGET_ID": "Ana.Vorela"}, 0, ""),
            ("publisher of 257 letters", "ã" * 257, {"VORELA_WINGET_ID": "Ana.Vorela"}, 1,
             "the publisher must be 2 to 256 letters long, not 257"),
            ("publisher of 1 letter", "É", {}, 1, "the publisher must be 2 to 256 letters long, not 1"),
        ]
        for case, publisher, environment, status, message in cases:
            with self.subTest(case=case), \
                    tempfile.TemporaryDirectory(prefix="vorela-manifest-") as folder:
                out = self.make(folder, publisher, **environment)
                self.assertEqual(out.returncode, status, out.stderr)
                self.assertIn(message, out.stderr)
                found = manifests(folder)
                self.assertEqual(len(found), 3 if status == 0 else 0)
                for kind, (_, text) in found.items():
                    self.assertEqual(schema_faults(kind, yaml.safe_load(text)), [], kind)


class WineTest(unittest.TestCase):
    """One Xvfb display and Wine session in the package tests' prefix for the tests of a class."""

    @classmethod
    def setUpClass(cls):
        for name, value in [("VORELA_PACKAGE_DIR", PACKAGES), ("VORELA_VERSION", VERSION),
                            ("VORELA_PROBE", PROBE), ("VORELA_PACKAGE_PREFIX", PREFIX)]:
            if not value:
                raise RuntimeError(name + " is not set (the test's CMake sets it)")
        cls.shots = tempfile.mkdtemp(prefix="vorela-package-shots-")
        # The tests' helper program (helper.nsi) and its files, outside the prefix's drive C:, whose
        # files the tests compare before and after.
        cls.helper_dir = tempfile.mkdtemp(prefix="vorela-package-helper-")
        cls.helper = windows_path(os.path.join(cls.helper_dir, "helper.exe"))
        out = subprocess.run(["makensis", "-V2", "-WX", "-NOCONFIG",
                              "-DOUTFILE=" + os.path.join(cls.helper_dir, "helper.exe"),
                              HELPER_SCRIPT], env=dict(os.environ, LC_ALL="C.UTF-8"),
                             capture_output=True, text=True)
        if out.returncode != 0:
            raise RuntimeError("makensis helper.nsi: " + out.stdout + out.stderr)
        cls.session = Session(None, PROBE, PREFIX, cls.shots)
        # Paths with accents pass from here to Wine in UTF-8. No menu entries of this machine's
        # desktop for the Start-menu shortcut (Wine's winemenubuilder): the test stays inside its
        # prefix.
        cls.session.env["LC_ALL"] = "C.UTF-8"
        cls.session.env["WINEDLLOVERRIDES"] += ";winemenubuilder.exe=d"
        cls.session.__enter__()
        cls.start_desktop()

    @classmethod
    def start_desktop(cls):
        """The first program to open a window starts the virtual desktop (explorer.exe), which
        keeps that program's output open: let it be a probe writing to the session's log, not one
        whose output a test waits to read to its end."""
        subprocess.run(["wine", PROBE], env=cls.session.env, stdin=subprocess.DEVNULL,
                       stdout=cls.session.log, stderr=cls.session.log, timeout=120)

    @classmethod
    def tearDownClass(cls):
        cls.session.close()
        shutil.rmtree(cls.shots, ignore_errors=True)
        shutil.rmtree(cls.helper_dir, ignore_errors=True)

    def wine(self, *argv, timeout=120):
        """Runs a program in the session; returns its exit status and output."""
        out = subprocess.run(["wine"] + list(argv), env=self.session.env, stdin=subprocess.DEVNULL,
                             capture_output=True, timeout=timeout)
        return out.returncode, out.stdout.decode("utf-8", "replace")

    def play_until_escape(self, argv, cwd, while_open=None):
        """Starts the game with `argv`, checks its window, calls `while_open` (if any) while the
        game runs, and ends the game with Escape."""
        # Wine ends the virtual desktop a while after its last window has gone: started anew by
        # the probe that waits for the game's window, it would keep that probe's output open.
        self.start_desktop()
        process = subprocess.Popen(argv, env=self.session.env, cwd=cwd, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        game = Game(self.session, process)
        try:
            p = game.wait_ready()  # the window captioned "Vorela", showing the first position
            self.assertEqual(p.client, (258, 284), "client area")
            if while_open:
                while_open()
            game.key("Escape")
            self.assertEqual(game.wait_exit(), 0, "exit status after Escape")
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()

    def helper_file(self, name, line):
        """Writes `line` into the helper's file `name` (UTF-16, as it reads it); returns the
        file's Windows path, which has no spaces."""
        with open(os.path.join(self.helper_dir, name), "w", encoding="utf-16-le",
                  newline="") as out:
            out.write(line + "\r\n")
        return windows_path(os.path.join(self.helper_dir, name))

    def run_command_line(self, line):
        """Runs a Windows command line as written, as Windows runs an entry's
        QuietUninstallString (with an unquoted _?= folder that may hold spaces); returns its exit
        status."""
        return self.wine(self.helper, "run", self.helper_file("command.txt", line))[0]


class InstallerTest(WineTest):
    """What the tests of an installer use: the prefix's state, the registry entry, installing and
    uninstalling."""

    maxDiff = None

    def setUp(self):
        self.before = self.snapshot()

    def snapshot(self):
        """The prefix's files, the registry keys where programs keep their settings, and every
        registry line that names Vorela. The rest of the registry is the system's: Wine describes
        the display there anew in every session."""
        files = set()
        for folder, dirs, names in os.walk(os.path.join(PREFIX, "drive_c")):
            rel = os.path.relpath(folder, PREFIX)
            files.update(os.path.join(rel, n) for n in dirs + names)
        keys, mentions = set(), []
        for hive, view in [("HKLM", "/reg:64"), ("HKLM", "/reg:32"), ("HKCU", "/reg:64")]:
            path = os.path.join(PREFIX, "drive_c", "snapshot.reg")
            status, out = self.wine("reg", "export", hive, r"C:\snapshot.reg", view, "/y")
            self.assertEqual(status, 0, "reg export " + hive + ": " + out)
            with open(path, encoding="utf-16") as exported:
                for line in exported:
                    if line.startswith(SOFTWARE_KEYS) and not line.startswith(WINE_KEY):
                        keys.add(line.strip())
                    if "vorela" in line.lower():
                        mentions.append(line.strip())
            os.unlink(path)
        return files, keys, mentions

    def entries(self):
        """The entries of the list of installed programs (64-bit view): {key: {value: data}}."""
        status, out = self.wine("reg", "query", UNINSTALL_KEY, "/s", "/reg:64")
        self.assertEqual(status, 0, out)
        entries, key = {}, None
        for line in out.splitlines():
            if line.startswith("HKEY_"):
                key = line.strip()
                entries[key] = {}
            elif line.startswith("    ") and key:
                name, kind, data = (line.strip().split("    ", 2) + [""])[:3]
                entries[key][name] = int(data, 16) if kind == "REG_DWORD" else data
        return entries

    def exported_entry(self):
        """The game's entry as `reg export` writes it, {value: text}: in UTF-16, where letters
        outside ASCII keep their form (`reg query` prints them in the console's code page)."""
        status, out = self.wine("reg", "export", ENTRY_KEY, r"C:\entry.reg", "/reg:64", "/y")
        self.assertEqual(status, 0, "reg export: " + out)
        path = os.path.join(PREFIX, "drive_c", "entry.reg")
        with open(path, encoding="utf-16") as exported:
            text = exported.read()
        os.unlink(path)
        return {name: value.replace("\\\\", "\\")
                for name, value in re.findall(r'(?m)^"([^"]+)"="(.*)"$', text)}

    def install(self, installer, *options):
        status, out = self.wine(installer, "/S", *options)
        self.assertEqual(status, 0, "silent install: " + out)

    def install_into(self, installer, folder):
        """Runs the installer silently into `folder` (/D=, which stays unquoted even with spaces,
        as NSIS reads it); returns its exit status."""
        return self.run_command_line('"%s" /S /D=%s' % (windows_path(installer), folder))

    def installed(self, folder=INSTALL_DIR):
        """What is installed, to compare before and after: the folder's files with their
        SHA-256, whether the shortcut is there, and the game's entry."""
        files = {}
        if os.path.isdir(unix_path(folder)):
            for name in os.listdir(unix_path(folder)):
                with open(os.path.join(unix_path(folder), name), "rb") as f:
                    files[name] = hashlib.sha256(f.read()).hexdigest()
        return files, os.path.isfile(unix_path(SHORTCUT)), self.entries().get(ENTRY_KEY)

    def uninstall(self):
        """Runs the entry's QuietUninstallString as Windows runs it; returns its exit status."""
        return self.run_command_line(self.entries()[ENTRY_KEY]["QuietUninstallString"])

    def installed_files(self, folder=INSTALL_DIR):
        return sorted(os.listdir(unix_path(folder)))

    def newer_installer(self, folder):
        """An installer of the same program under a higher version and a publisher with letters
        outside ASCII, made as the release is made; returns (its path, the version)."""
        major, rest = VERSION.split(".", 1)
        newer = "%d.%s" % (int(major) + 1, rest)
        return make_release(folder, newer, ACCENTED_PUBLISHER), newer

    def uninstall_and_restart(self, folder=INSTALL_DIR):
        """Runs the entry's QuietUninstallString as Windows would: when it ends, everything is
        removed. Then restarts Wine, which deletes the uninstaller's own file that Windows could
        not delete while it ran."""
        self.assertEqual(self.uninstall(), 0, "silent uninstall")
        self.assert_uninstalled(folder)
        status, out = self.wine("wineboot", "-r")
        self.assertEqual(status, 0, "restart: " + out)

    def assert_uninstalled(self, folder=INSTALL_DIR):
        """Nothing of the install in `folder` is left, nor does anything of the uninstaller run."""
        self.assertFalse(os.path.exists(unix_path(folder)), "the program's folder")
        self.assertFalse(os.path.exists(unix_path(SHORTCUT)), "the shortcut")
        self.assertNotIn(ENTRY_KEY, self.entries(), "the entry")
        self.assertFalse(self.running("Desinstalar.exe"), "an uninstaller still runs")

    def assert_whole_install(self, folder=INSTALL_DIR):
        """The release's program and uninstaller in `folder`, its shortcut, and one entry that
        names them."""
        self.assertEqual(self.installed_files(folder), ["Desinstalar.exe", "Vorela.exe"])
        with open(os.path.join(unix_path(folder), "Vorela.exe"), "rb") as installed:
            self.assertEqual(installed.read(), zip_member("Vorela.exe"), "the installed program")
        named = [k for k, v in self.entries().items() if v.get("DisplayName") == "Vorela"]
        self.assertEqual(named, [ENTRY_KEY], "one entry")
        entry = self.entries()[ENTRY_KEY]
        self.assertEqual(entry["InstallLocation"], folder)
        self.assertEqual(entry["QuietUninstallString"], '"%s\\Desinstalar.exe" /S' % folder)
        self.assertTrue(os.path.isfile(unix_path(SHORTCUT)), "Start-menu shortcut")

    def assert_nothing_left(self):
        files, keys, mentions = self.snapshot()
        before_files, before_keys, before_mentions = self.before
        self.assertEqual(sorted(files - before_files), [], "files left behind")
        self.assertEqual(sorted(keys - before_keys), [], "registry keys left behind")
        self.assertEqual(mentions, before_mentions, "registry lines naming Vorela")

    def short_path(self, path):
        """The 8.3 form of `path`, as Windows gives it."""
        request = self.helper_file("short.txt", path)
        self.assertEqual(self.wine(self.helper, "short", request)[0], 0, "helper short")
        with open(os.path.join(self.helper_dir, "short.txt.short"), encoding="utf-16-le") as out:
            return out.read()

    @contextlib.contextmanager
    def holding(self, path, share="hold"):
        """Has the helper hold the file `path` open, sharing reading and writing ("hold") or
        reading alone ("lock") but not deleting, for as long as the `with` block runs."""
        hold = self.helper_file("hold.txt", path)
        for mark in ["held", "release"]:
            if os.path.exists(os.path.join(self.helper_dir, "hold.txt." + mark)):
                os.unlink(os.path.join(self.helper_dir, "hold.txt." + mark))
        holder = subprocess.Popen(["wine", self.helper, share, hold], env=self.session.env,
                                  stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        try:
            wait_for("the helper to hold " + path,
                     lambda: holder.poll() is None
                     and os.path.exists(os.path.join(self.helper_dir, "hold.txt.held")), 60)
            yield
        finally:
            open(os.path.join(self.helper_dir, "hold.txt.release"), "w").close()
            self.assertEqual(holder.wait(timeout=60), 0, "the helper's status")

    def end_game(self):
        """Ends the game started by another program, as its close box does."""
        self.wine("taskkill", "/im", "Vorela.exe")
        wait_for("the game to end", lambda: not self.running("Vorela.exe"), 30)

    def running(self, program):
        """Whether a program of this name runs in the prefix (a Windows path, as Wine shows it in
        a process's command line, or the file name of a copy elsewhere)."""
        name = program.rsplit("\\", 1)[-1].encode()
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open("/proc/%s/cmdline" % pid, "rb") as f:
                    argv = f.read().split(b"\0")
                with open("/proc/%s/environ" % pid, "rb") as f:
                    environment = f.read().split(b"\0")
            except OSError:
                continue  # ended meanwhile, or not ours to read
            if argv[0].endswith(b"\\" + name) and \
                    ("WINEPREFIX=" + PREFIX).encode() in environment:
                return True
        return False


class InstallTest(InstallerTest):
    def test_install_play_install_again_uninstall(self):
        self.install(os.path.join(PACKAGES, SETUP))
        self.assertEqual(self.installed_files(), ["Desinstalar.exe", "Vorela.exe"])
        with open(os.path.join(unix_path(INSTALL_DIR), "Vorela.exe"), "rb") as installed:
            self.assertEqual(installed.read(), zip_member("Vorela.exe"),
                             "the zip's Vorela.exe is the installed one")

        entry = self.entries().get(ENTRY_KEY)
        self.assertIsNotNone(entry, "entry in the list of installed programs")
        size_kb = sum(os.path.getsize(os.path.join(unix_path(INSTALL_DIR), name))
                      for name in self.installed_files()) / 1024
        uninstaller = INSTALL_DIR + r"\Desinstalar.exe"
        self.assertEqual({k: v for k, v in entry.items() if k != "EstimatedSize"}, {
            "DisplayName": "Vorela",
            "DisplayVersion": VERSION,
            "Publisher": PUBLISHER,
            "DisplayIcon": INSTALL_DIR + r"\Vorela.exe,0",
            "InstallLocation": INSTALL_DIR,
            "UninstallString": '"%s"' % uninstaller,
            "QuietUninstallString": '"%s" /S' % uninstaller,
            "NoModify": 1,
            "NoRepair": 1,
        })
        estimated = entry["EstimatedSize"]
        self.assertLessEqual(abs(estimated - size_kb), 2,
                             "EstimatedSize %d KB, files %.1f KB" % (estimated, size_kb))

        # As from the Start menu: the shortcut's program, started in the shortcut's folder.
        with open(unix_path(SHORTCUT), "rb") as shortcut:
            program, folder = shortcut_target(shortcut.read())
        self.assertEqual((program, folder), (INSTALL_DIR + r"\Vorela.exe", INSTALL_DIR), "shortcut")
        self.play_until_escape(["wine", program], cwd=unix_path(folder))

        # The same version again, then a newer one: one program, one entry, the newest version and
        # its publisher, letter for letter.
        with tempfile.TemporaryDirectory(prefix="vorela-newer-") as folder:
            newer_setup, newer = self.newer_installer(folder)
            for installer, version, publisher in [
                    (os.path.join(PACKAGES, SETUP), VERSION, PUBLISHER),
                    (newer_setup, newer, ACCENTED_PUBLISHER)]:
                self.install(installer)
                entries = self.entries()
                named = [k for k, v in entries.items() if v.get("DisplayName") == "Vorela"]
                self.assertEqual(named, [ENTRY_KEY], "one entry after installing %s" % version)
                self.assertEqual(entries[ENTRY_KEY]["DisplayVersion"], version)
                self.assertEqual(self.exported_entry()["Publisher"], publisher)
                self.assertEqual(self.installed_files(), ["Desinstalar.exe", "Vorela.exe"],
                                 "one program after installing %s" % version)
                self.assertTrue(os.path.isfile(unix_path(SHORTCUT)), "Start-menu shortcut")

        self.uninstall_and_restart()
        self.assert_nothing_left()

    def test_install_again_goes_into_the_folder_chosen_first(self):
        parent = r"C:\Program Files\Jogos"  # the player's own folder of games
        chosen = parent + r"\Vorela"
        os.makedirs(unix_path(parent))
        self.assertEqual(self.install_into(os.path.join(PACKAGES, SETUP), chosen), 0,
                         "install into " + chosen)
        self.install(os.path.join(PACKAGES, SETUP))
        self.assertEqual(self.installed_files(chosen), ["Desinstalar.exe", "Vorela.exe"])
        self.assertFalse(os.path.exists(unix_path(INSTALL_DIR)), "a second copy in Program Files")
        self.assertEqual(self.entries()[ENTRY_KEY]["InstallLocation"], chosen)
        self.uninstall_and_restart(chosen)
        self.assertEqual(os.listdir(unix_path(parent)), [], "the player's folder stays, empty")
        os.rmdir(unix_path(parent))
        self.assert_nothing_left()

    def test_folder_outside_program_files_is_refused(self):
        """Every user may write into a folder outside Program Files, and so replace the program
        that all users and the elevated uninstaller start: the silent installer installs nothing
        there and says why in its status."""
        for folder in [r"C:\Jogos\Vorela", r"C:\Program Files\..\Jogos\Vorela",
                       r"C:/Program Files/../Jogos/Vorela/", r"C:\Program Files",
                       r"C:\Program Files (x86)\Vorela", r"C:\Program Filesx\Vorela"]:
            with self.subTest(folder=folder):
                self.assertEqual(self.install_into(os.path.join(PACKAGES, SETUP), folder),
                                 EXIT_FOLDER_REFUSED, "exit status")
                self.assertFalse(os.path.exists(os.path.join(unix_path(folder), "Vorela.exe")))
        self.assert_nothing_left()

    def test_program_folder_in_every_spelling_windows_accepts(self):
        """Forward slashes, a backslash at the end, "." and ".." parts and an 8.3 name spell the
        same folder inside Program Files: the game is installed there, under its entry as Windows
        names it."""
        setup = os.path.join(PACKAGES, SETUP)
        short = self.short_path(r"C:\Program Files")
        self.assertNotEqual(short, r"C:\Program Files", "an 8.3 name")
        for spelling in [INSTALL_DIR + "\\", INSTALL_DIR.replace("\\", "/"),
                         r"C:\Program Files\.\Vorela", r"C:\Program Files\Jogos\..\Vorela",
                         short + r"\Vorela"]:
            with self.subTest(folder=spelling):
                self.assertEqual(self.install_into(setup, spelling), 0, "exit status")
                self.assert_whole_install()
                self.assertEqual(self.uninstall(), 0, "uninstall")
                self.assert_uninstalled()
        self.assertEqual(self.wine("wineboot", "-r")[0], 0, "restart")
        self.assert_nothing_left()

    def test_another_folder_over_an_installed_game_is_refused(self):
        """Two installs under one entry would leave one without an uninstaller, and the other's
        uninstaller would remove the entry: another folder is refused with its status while the
        game is installed, and nothing changes."""
        setup = os.path.join(PACKAGES, SETUP)
        self.install(setup)
        installed = self.installed()
        other = r"C:\Program Files\Outra Pasta\Vorela"
        self.assertEqual(self.install_into(setup, other), EXIT_FOLDER_REFUSED, "exit status")
        self.assertFalse(os.path.exists(unix_path(other)), "the other folder")
        self.assertEqual(self.installed(), installed)
        self.uninstall_and_restart()
        self.assert_nothing_left()

    def test_upgrade_that_cannot_write_leaves_the_installed_version(self):
        """The drive fills up while the upgrade writes the new program (a limit on the size of the
        files the installer may write stands in for the full drive): the installer says it failed,
        and the installed version stays whole under its entry."""
        with tempfile.TemporaryDirectory(prefix="vorela-newer-") as folder:
            newer_setup, _ = self.newer_installer(folder)
            self.install(os.path.join(PACKAGES, SETUP))
            installed = self.installed()
            limit = 512 * 1024  # the program's size is several times that

            def small_drive():
                signal.signal(signal.SIGXFSZ, signal.SIG_IGN)  # a failed write, not a killed process
                resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

            out = subprocess.run(["wine", newer_setup, "/S"], env=self.session.env,
                                 stdin=subprocess.DEVNULL, capture_output=True, timeout=120,
                                 preexec_fn=small_drive)
            self.assertNotIn(out.returncode, [0, EXIT_GAME_OPEN, EXIT_FILE_HELD], "exit status")
            self.assertEqual(self.installed(), installed, "the installed version")
        self.assert_whole_install()
        self.uninstall_and_restart()
        self.assert_nothing_left()

    def test_install_wizard_with_long_waits_and_its_finish_page(self):
        """The install wizard driven by the keys, each page left open a while: Enter on the
        welcome page, on the folder's page (Instalar), then on the finish page (Concluir, with
        Executar Vorela ticked). The installation is whole and the installer ends with status 0;
        the game is started by the desktop's shell, which was there before the installer and runs
        on after it, not by the installer or a program the installer started."""
        wizard = subprocess.Popen(["wine", os.path.join(PACKAGES, SETUP)], env=self.session.env,
                                  stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        try:
            for page in ["welcome", "folder"]:
                time.sleep(8)
                self.assertIsNone(wizard.poll(), "the %s page waits for the player" % page)
                self.assertFalse(os.path.exists(unix_path(INSTALL_DIR)), "on the %s page" % page)
                self.session.xdotool("key", "Return")
            wait_for("the installation", lambda: ENTRY_KEY in self.entries(), 60, interval=0.5)
            time.sleep(8)  # the finish page
            self.assertIsNone(wizard.poll(), "the finish page waits for the player")
            self.session.xdotool("key", "Return")
            self.assertEqual(wizard.wait(timeout=60), 0, "exit status")
        finally:
            if wizard.poll() is None:
                wizard.kill()
                wizard.wait()
        self.assert_whole_install()
        wait_for("the game", lambda: self.running("Vorela.exe"), 30)
        time.sleep(3)  # what the installer started has ended by now
        request = self.helper_file("parent.txt", "Vorela.exe")
        self.assertEqual(self.wine(self.helper, "parent", request)[0], 0, "helper parent")
        with open(os.path.join(self.helper_dir, "parent.txt.parent"), encoding="utf-16-le") as out:
            self.assertEqual(out.read().lower(), "explorer.exe", "the program that started the game")
        self.end_game()
        self.uninstall_and_restart()
        self.assert_nothing_left()


class UninstallTest(InstallerTest):
    """The uninstaller, and the game or another program holding the game's files; in a Wine
    prefix of its own, so that it runs beside InstallTest."""

    def test_uninstall_is_finished_when_it_ends_and_an_install_may_follow_at_once(self):
        """As package managers and scripts do: a silent uninstall, then at once an install of the
        same release. Started by the entry's QuietUninstallString or directly, nothing of the old
        install is left when the uninstaller ends and nothing of it still runs; the install that
        follows is whole."""
        setup = os.path.join(PACKAGES, SETUP)
        uninstaller = INSTALL_DIR + r"\Desinstalar.exe"
        for started, run in [("by the entry", self.uninstall),
                             ("directly", lambda: self.wine(uninstaller, "/S")[0])]:
            with self.subTest(started=started):
                self.install(setup)
                self.assertEqual(run(), 0, "uninstall")
                self.assert_uninstalled()
                self.install(setup)
                time.sleep(2)  # what an uninstaller's leftover would have done by now
                self.assert_whole_install()
        self.uninstall_and_restart()
        self.assert_nothing_left()

    def test_uninstall_wizard_with_long_waits_leaves_nothing(self):
        """The player uninstalls from Apps (the entry's UninstallString, with its questions) and
        answers each with Enter after a long wait, reading the last one for 25 seconds: when it
        shows, everything is removed already; nothing comes back and nothing stays."""
        self.install(os.path.join(PACKAGES, SETUP))
        installed = self.installed()
        command = self.helper_file("wizard.txt", self.entries()[ENTRY_KEY]["UninstallString"])
        wizard = subprocess.Popen(["wine", self.helper, "run", command], env=self.session.env,
                                  stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        try:
            time.sleep(10)  # the question, unanswered
            self.assertIsNone(wizard.poll(), "the wizard waits for the player")
            self.assertEqual(self.installed(), installed, "before the player has answered")
            self.session.xdotool("key", "Return")
            wait_for("the game's files to be removed",
                     lambda: not os.path.exists(unix_path(INSTALL_DIR)), 60, interval=0.5)
            wait_for("the entry to be removed", lambda: ENTRY_KEY not in self.entries(), 30,
                     interval=0.5)
            time.sleep(25)  # the player reads the last page
            self.assertIsNone(wizard.poll(), "the last page waits for the player")
            self.assertFalse(os.path.exists(unix_path(INSTALL_DIR)), "the program's folder")
            self.session.xdotool("key", "Return")
            self.assertEqual(wizard.wait(timeout=60), 0, "exit status")
        finally:
            if wizard.poll() is None:
                wizard.kill()
                wizard.wait()
        self.assert_uninstalled()
        self.assertEqual(self.wine("wineboot", "-r")[0], 0, "restart")
        self.assert_nothing_left()

    def test_file_held_by_another_program_is_not_the_open_game(self):
        """A virus scanner or a backup holds Vorela.exe so that nobody may write it: the installer
        and the uninstaller change nothing and say so with a status of its own, not the one that
        asks the player to close a game that is not running."""
        setup = os.path.join(PACKAGES, SETUP)
        self.install(setup)
        installed = self.installed()
        with self.holding(INSTALL_DIR + r"\Vorela.exe", share="lock"):
            for what, run in [("uninstall", self.uninstall),
                              ("install again", lambda: self.wine(setup, "/S")[0])]:
                with self.subTest(what=what):
                    self.assertEqual(run(), EXIT_FILE_HELD, "exit status")
                    self.assertEqual(self.installed(), installed, "after the " + what)
        self.uninstall_and_restart()
        self.assert_nothing_left()

    def test_open_game_stops_uninstall_and_upgrade_until_it_ends(self):
        """A package manager's upgrade or uninstall while the player plays, and the uninstaller
        started directly, as a script or a player would: nothing changes, and the status says the
        game is open; once the game has ended, both go through."""
        with tempfile.TemporaryDirectory(prefix="vorela-newer-") as folder:
            newer_setup, newer = self.newer_installer(folder)
            self.install(os.path.join(PACKAGES, SETUP))
            installed = self.installed()

            def refused_while_open():
                uninstaller = INSTALL_DIR + r"\Desinstalar.exe"
                for what, run in [("uninstall", self.uninstall),
                                  ("direct uninstall", lambda: self.wine(uninstaller, "/S")[0]),
                                  ("upgrade", lambda: self.wine(newer_setup, "/S")[0])]:
                    with self.subTest(what=what):
                        self.assertEqual(run(), EXIT_GAME_OPEN, "exit status")
                        self.assertEqual(self.installed(), installed,
                                         "files, shortcut and entry after the %s" % what)

            self.play_until_escape(["wine", INSTALL_DIR + r"\Vorela.exe"],
                                   cwd=unix_path(INSTALL_DIR), while_open=refused_while_open)
            self.install(newer_setup)
            self.assertEqual(self.entries()[ENTRY_KEY]["DisplayVersion"], newer)
        self.uninstall_and_restart()
        self.assert_nothing_left()

    def test_uninstall_that_cannot_remove_a_file_keeps_everything(self):
        """Another program holds a file open without letting it be deleted (as a virus scanner
        might), Vorela.exe or the uninstaller's own: the uninstaller removes nothing, says so in
        its status and keeps the entry. Let go, the uninstaller removes everything."""
        for held in ["Vorela.exe", "Desinstalar.exe"]:
            with self.subTest(held=held):
                self.install(os.path.join(PACKAGES, SETUP))
                installed = self.installed()
                with self.holding(INSTALL_DIR + "\\" + held):
                    self.assertEqual(self.uninstall(), EXIT_FILE_HELD, "exit status")
                    self.assertEqual(self.installed(), installed, "files, shortcut and entry")
                self.uninstall_and_restart()
                self.assert_nothing_left()


class SignedInstallTest(InstallerTest):
    """The installer of a release signed with a throwaway authority's certificate, under Wine."""

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="vorela-signed-")
        cls.authority = Authority(os.path.join(cls.work, "authority"))
        cls.release = os.path.join(cls.work, "release")
        os.mkdir(cls.release)
        signed_release(cls.release, cls.authority)
        super().setUpClass()

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        shutil.rmtree(cls.work, ignore_errors=True)

    def test_signed_installer_installs_the_signed_game_as_its_manifest_says(self):
        self.install(os.path.join(self.release, SETUP))
        self.assertEqual(self.installed_files(), ["Desinstalar.exe", "Vorela.exe"])
        with open(os.path.join(unix_path(INSTALL_DIR), "Vorela.exe"), "rb") as installed, \
                zipfile.ZipFile(os.path.join(self.release, ZIP)) as z:
            self.assertEqual(installed.read(), z.read("Vorela.exe"),
                             "the signed zip's Vorela.exe is the installed one")
        for name, description in [("Vorela.exe", "Vorela"),
                                  ("Desinstalar.exe", "Desinstalador do Vorela")]:
            with self.subTest(installed=name):
                status, out = verify(os.path.join(unix_path(INSTALL_DIR), name),
                                     self.authority.certificate)
                self.assertEqual(status, 0, out)
                self.assertIn("Text description: %s\n" % description, out)

        # The manifest's installer and its entry, against the installer and the entry it wrote.
        installer = yaml.safe_load(manifests(self.release)["installer"][1])
        with open(os.path.join(self.release, SETUP), "rb") as setup:
            self.assertEqual(installer["Installers"][0]["InstallerSha256"],
                             hashlib.sha256(setup.read()).hexdigest().upper())
        named = [k for k, v in self.entries().items() if v.get("DisplayName") == "Vorela"]
        self.assertEqual(len(named), 1, "one entry: %s" % named)
        product_code = named[0][len(UNINSTALL_KEY) + 1:]
        exported = self.exported_entry()
        self.assertEqual(installer["ProductCode"], product_code)
        self.assertEqual(installer["AppsAndFeaturesEntries"], [{
            "DisplayName": exported["DisplayName"],
            "Publisher": exported["Publisher"],
            "ProductCode": product_code,
        }])
        # Left out of the manifest, the entry's version is the package's.
        self.assertEqual(exported["DisplayVersion"], installer["PackageVersion"])
        self.assertIn(installer["InstallerSwitches"]["Silent"],
                      exported["QuietUninstallString"].split(), "silent switch of NSIS")

        with open(unix_path(SHORTCUT), "rb") as shortcut:
            program, folder = shortcut_target(shortcut.read())
        self.play_until_escape(["wine", program], cwd=unix_path(folder))
        self.uninstall_and_restart()
        self.assert_nothing_left()


class PortableTest(WineTest):
    def test_zip_game_starts_from_folder_with_spaces_and_accents(self):
        folder = os.path.join(PREFIX, "drive_c", "Jogos de Tabuleiro", "Vorela Portátil Ação")
        shutil.rmtree(os.path.dirname(folder), ignore_errors=True)
        os.makedirs(folder)
        try:
            with zipfile.ZipFile(os.path.join(PACKAGES, ZIP)) as z:
                z.extractall(folder)
            self.play_until_escape(
                ["wine", r"C:\Jogos de Tabuleiro\Vorela Portátil Ação\Vorela.exe"], cwd=folder)
        finally:
            shutil.rmtree(os.path.dirname(folder), ignore_errors=True)


if __name__ == "__main__":
    unittest.main(verbosity=2)
