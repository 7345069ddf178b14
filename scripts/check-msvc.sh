#!/usr/bin/env bash
# Checks the Visual Studio side of the CMake project without Visual Studio: configures it with
# LLVM's cl-style tools (cmake/clang-cl-x86_64.cmake: clang-cl, lld-link, llvm-rc), in Release and
# in Debug, and reads the commands the build would run:
#   - every C++ compile: the static run-time (/MT, /MTd in Debug, never /MD), /W4, /utf-8,
#     /permissive-, /Brepro, and no GNU option (-Wall, -Wextra, -static, -s, -ffile-prefix-map,
#     -Wl,--no-insert-timestamp, -fsanitize...);
#   - the link of Vorela.exe: the Windows subsystem, /Brepro, no GNU option; no debug information
#     in Release; in Debug a PDB named by its file name alone (/PDBALTPATH);
#   - the resource script's compile: the folders of resource.h, the generated Version.h and the
#     icon on its include path.
# Then it preprocesses the resource script with that very command, with MinGW-w64's windows.h in
# place of the Windows SDK's, and compiles it with llvm-rc.
# The C++ sources are not compiled or linked: that needs Visual Studio's headers and libraries.
# scripts/test.sh runs it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

scripts/install-deps.sh msvc

echo "== MSVC build settings, checked with clang-cl"
mkdir -p build/msvc-check
for config in Release Debug; do
    build="build/msvc-check/$config"
    cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/clang-cl-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE="$config" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >"$build.log" 2>&1 || {
        cat "$build.log" >&2
        echo "check-msvc: configuring with clang-cl ($config) failed" >&2
        exit 1
    }
    ninja -C "$build" -t commands app/Vorela.exe >"$build/commands.txt"
    python3 - "$config" "$root" "$build" <<'EOF'
import json, os, shlex, sys

config, root, build = sys.argv[1:]
failures = []

def fail(what, command):
    failures.append("%s\n    in: %s" % (what, command[:300] + ("..." if len(command) > 300 else "")))

# Options of the GNU front end that must never reach cl or link.
def gnu_options(args):
    return [a for a in args if a in ("-Wall", "-Wextra", "-static", "-s", "-mwindows")
            or a.startswith(("-ffile-prefix-map", "-fsanitize", "-Wl,", "--no-insert-timestamp"))]

# One line per fault, naming the sources it concerns, with the first command that shows it.
faults = {}
runtime = "MT" + ("d" if config == "Debug" else "")
sources = 0
for entry in json.load(open(os.path.join(build, "compile_commands.json"))):
    if not entry["file"].endswith(".cpp"):
        continue
    sources += 1
    command = entry["command"]
    args = shlex.split(command)
    found = []
    for option in ("/W4", "/utf-8", "/permissive-", "/Brepro"):
        if option not in args:
            found.append("compiled without " + option)
    runtimes = [a for a in args if a[:1] in "-/" and a[1:] in ("MT", "MTd", "MD", "MDd")]
    if [a[1:] for a in runtimes] != [runtime]:
        found.append("run-time %s, not the static /%s" % (" ".join(runtimes) or "unset", runtime))
    if "/W3" in args or "-W3" in args:
        found.append("/W3 next to /W4")
    if gnu_options(args):
        found.append("GNU options " + " ".join(gnu_options(args)))
    for what in found:
        faults.setdefault(what, ([], command))[0].append(os.path.relpath(entry["file"], root))
for what, (names, command) in faults.items():
    fail("%s: %s" % (what, ", ".join(names) if len(names) < 4 else "%d sources" % len(names)),
         command)
if sources < 10:
    failures.append("only %d C++ compiles in compile_commands.json" % sources)

commands = open(os.path.join(build, "commands.txt")).read().splitlines()
links = [c for c in commands if "/out:app/Vorela.exe" in c]
rcs = [c for c in commands if "Vorela.rc" in c and "cmake_llvm_rc" in c]
if len(links) != 1 or len(rcs) != 1:
    failures.append("expected one link of Vorela.exe and one resource compile, found %d and %d"
                    % (len(links), len(rcs)))
else:
    link = links[0].split(" -- ", 1)[-1]  # the linker's own command, after CMake's wrapper
    args = shlex.split(link.replace("&& :", ""))
    lowered = [a.lower() for a in args]
    for option in ("/subsystem:windows", "/brepro"):
        if option not in lowered:
            fail("Vorela.exe: linked without %s" % option, link)
    if gnu_options(args):
        fail("Vorela.exe: GNU options %s in the link" % gnu_options(args), link)
    debug = "/debug" in lowered
    altpath = [a for a in args if a.lower().startswith("/pdbaltpath:")]
    if config == "Release" and (debug or altpath):
        fail("Vorela.exe: debug information in Release", link)
    if config == "Debug" and altpath != ["/PDBALTPATH:Vorela.pdb"]:
        fail("Vorela.exe: the Debug program should name its PDB by file name, has %s" % altpath,
             link)

    rc = rcs[0]
    args = shlex.split(rc)
    included = {os.path.normpath(b) for a, b in zip(args, args[1:]) if a == "-I"}
    for folder, holds in [("app", "resource.h"), (os.path.join(build, "app", "generated"),
                                                  "Version.h"), ("res", "Vorela.ico")]:
        path = os.path.normpath(os.path.join(root, folder))
        if path not in included:
            fail("resource script: %s (for %s) not on the include path" % (path, holds), rc)
        elif not os.path.isfile(os.path.join(path, holds)):
            fail("resource script: no %s in %s" % (holds, path), rc)

if failures:
    print("check-msvc (%s): the generated build does not hold what Visual Studio needs:" % config,
          file=sys.stderr)
    for f in failures:
        print("  - " + f, file=sys.stderr)
    sys.exit(1)
print("check-msvc (%s): %d compiles, the link of Vorela.exe and the resource compile as expected"
      % (config, sources))
EOF
done

# The resource script, through the commands of the Release build (CMake preprocesses it with
# clang-cl, then compiles it with llvm-rc), with MinGW-w64's windows.h in place of the Windows SDK's.
# llvm-rc 14 knows neither a dialog's MENU statement nor `#pragma code_page` (rc.exe and windres
# do, and later llvm-rc versions): when it stops at the MENU line, the script is compiled again
# without that line, with the script's code page given on the command line.
python3 - "$root" build/msvc-check/Release <<'EOF'
import os, re, shlex, subprocess, sys

root, build = sys.argv[1:]
command = [c for c in open(os.path.join(build, "commands.txt")).read().splitlines()
           if "cmake_llvm_rc" in c and "Vorela.rc" in c][0]
preprocess, compile_ = (shlex.split(part) for part in command.split(" ++ ", 1))
# cmake -E cmake_llvm_rc SOURCE PREPROCESSED PREPROCESSOR...
preprocessed = os.path.join(build, preprocess[4])
res = compile_[compile_.index("/fo") + 1]
env = dict(os.environ, INCLUDE="/usr/x86_64-w64-mingw32/include")
done = subprocess.run(["ninja", "-C", build, res], env=env, capture_output=True, text=True)
if done.returncode and "got MENU" in done.stdout:
    print("check-msvc: llvm-rc: %s; compiling the script again without the dialog's MENU line"
          % re.search(r"Error parsing file: (.*)", done.stdout).group(1))
    with open(preprocessed, "wb") as out:
        done = subprocess.run(preprocess[5:], cwd=build, env=env, stdout=out,
                              stderr=subprocess.PIPE, text=False)
    if done.returncode:
        sys.exit("check-msvc: preprocessing the resource script failed:\n" + done.stderr.decode())
    with open(preprocessed) as f:
        text = f.read()
    with open(preprocessed, "w") as f:
        f.write(re.sub(r"(?m)^MENU \d+\n", "", text))
    # As cmake -E cmake_llvm_rc runs it: the preprocessor's own options (-clang:...) left out.
    compile_ = [a.replace("SOURCE_DIR", os.path.join(root, "res")) for a in compile_
                if not a.startswith("-clang:")]
    code_page = re.search(r"#pragma\s+code_page\s*\(\s*(\d+)\s*\)", text)
    if code_page:
        compile_[1:1] = ["/C", code_page.group(1)]
    done = subprocess.run(compile_, cwd=build, capture_output=True, text=True)
if done.returncode:
    sys.exit("check-msvc: the resource script does not compile:\n" + done.stdout + done.stderr)

data = open(os.path.join(build, res), "rb").read()
version = re.search(r'#define VORELA_VERSION_STRING "(.*)"',
                    open(os.path.join(build, "app", "generated", "Version.h")).read()).group(1)
icon = open(os.path.join(root, "res", "Vorela.ico"), "rb").read()
first_image = int.from_bytes(icon[18:22], "little")  # the offset in the first directory entry
# The version block's texts are UTF-16; the icon's images go in whole.
missing = [what for what, part in [("the version text " + version, version.encode("utf-16-le")),
                                   ("the icon's first image", icon[first_image:first_image + 64])]
           if part not in data]
if missing:
    sys.exit("check-msvc: the compiled resources lack " + ", ".join(missing))
print("check-msvc: the resource script compiles with llvm-rc (%d bytes of resources)" % len(data))
EOF
