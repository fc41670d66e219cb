#!/usr/bin/env bash
# check-layers.sh [tree]: fails, naming file and line, on every include and every link that runs
# from a lower floor of the house to a higher one, or from one program's folder to another's.
# Floors from the bottom (sources, tests, benchmarks, screenshot programs alike):
#
#   0 platform/
#   1 pulvek/
#   2 dictionary/
#   3 exam/ office/ filterbuilder/
#   4 desktop/, and filterbuilder/widgets/: the filter dialogs are windows built on the desktop
#     kit, so they stand on its floor; the rest of filterbuilder/ stays widget-free on floor 3
#   5 seed/
#   6 korvan/ ostrel/ mirell/: the three programs, none of which uses another's files or targets
#   7 tools/
#   8 together/: the tests that run programs and tools together
#
# A file may use its own floor and any floor below, and on the programs' floor only its own
# program's folder; a file in a folder on no floor fails once it uses a project file or target,
# until the table below gives its folder a floor. Only the files git tracks are read (every
# file under the tree when it is not a git checkout, build* folders left out), so it runs before
# any build.
#
# Includes of the C++ files. An include is resolved as the compiler would find it:
#  - "x.h" first relative to the including file's folder;
#  - otherwise, and for <x.h>, the project files whose path ends with "/x.h" (the include
#    folders hold their headers as <folder>/include/<folder>/x.h, <folder>/testing/<folder>/...;
#    a "../x.h" not beside the file, any file ending with "/x.h"). When several do (a bare name
#    like "fixture.h" or "report.h"), the include passes only if every one of them is allowed,
#    since which one wins depends on the include paths; otherwise it fails as ambiguous, naming
#    those out of reach, and wants a path that says which;
#  - a name no tracked file ends with is a system or library header, or a generated one
#    (build_info.h in the build folder), and is not checked.
# Include lines are read as they stand: one inside a block comment or under #if 0 counts too.
#
# Links of the CMake files (CMakeLists.txt, *.cmake). A target belongs to the folder whose
# CMake file declares it (add_library, add_executable, add_custom_target, korvan_add_test,
# korvan_add_benchmark; a name made by foreach over listed items counts for each item); the
# files at the top and in cmake/ are the build's frame, whose targets any floor may use and
# whose own calls are not checked. A target is used by
#  - target_link_libraries(t ...) and add_dependencies(t ...): for t's folder;
#  - the LIBS of korvan_add_test and korvan_add_benchmark: for the calling file's folder;
#  - $<TARGET_FILE:t> and the other $<TARGET_...:t> expressions in any call: for the calling
#    file's folder, unless the same argument asks $<TARGET_EXISTS:t> first.
# Names no CMake file declares (Qt6::Widgets, GTest::gtest, SQLite::SQLite3) are not checked.
# A failing use is named by the file and line of the name and the call it stands in.
# LAYERS_TRACE=1 also lists the ambiguous include names that passed and what they may mean.
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
root="$(cd "$root" && pwd)"

exec python3 - "$root" <<'PY'
import os, re, subprocess, sys

root = sys.argv[1]
FLOORS = [
    ("platform/", 0), ("pulvek/", 1), ("dictionary/", 2),
    ("exam/", 3), ("office/", 3), ("filterbuilder/widgets/", 4), ("filterbuilder/", 3),
    ("desktop/", 4), ("seed/", 5),
    ("korvan/", 6), ("ostrel/", 6), ("mirell/", 6),
    ("tools/", 7), ("together/", 8),
]
NAMES = ["platform", "pulvek", "dictionary", "exam/office/filterbuilder",
         "desktop (with filterbuilder/widgets)", "seed", "korvan/ostrel/mirell", "tools",
         "together"]
# The programs' folders share a floor but not their code: none uses another's.
PROGRAMS = ("korvan/", "ostrel/", "mirell/")
SOURCE = re.compile(r"\.(h|hh|hpp|hxx|inc|inl|ipp|tcc|c|cc|cpp|cxx)$")
INCLUDE = re.compile(rb'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def tracked_files():
    try:
        top = subprocess.run(["git", "-C", root, "rev-parse", "--show-toplevel"],
                             capture_output=True, text=True, check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        top = ""
    if top and os.path.realpath(top) == os.path.realpath(root):
        out = subprocess.run(["git", "-C", root, "ls-files", "-z"], capture_output=True,
                             check=True).stdout.decode()
        return [f for f in out.split("\0") if f]
    files = []
    for folder, dirs, names in os.walk(root):
        rel = os.path.relpath(folder, root)
        dirs[:] = [d for d in dirs if d != ".git" and not (rel == "." and d.startswith("build"))]
        files += [os.path.normpath(os.path.join(rel, n)) for n in names]
    return files


def floor(path):
    for prefix, number in FLOORS:
        if path.startswith(prefix):
            return number
    return None


def program(path):
    return next((p for p in PROGRAMS if path.startswith(p)), None)


def crossing(user, used):
    """How a file or target at `used` may not be used from `user`: None when it may, else
    "up" (a higher floor), "sideways" (another program's folder) or "nowhere" (no floor)."""
    own, there = floor(user), floor(used)
    if there is None:
        return "nowhere"
    if there > own:
        return "up"
    if program(user) and program(used) and program(user) != program(used):
        return "sideways"
    return None


def crossing_text(kind, user, used, what):
    if kind == "up":
        return (f"runs up from the {NAMES[floor(user)]} floor to {what} on the "
                f"{NAMES[floor(used)]} floor")
    if kind == "sideways":
        return (f"runs sideways from the program {program(user)} to {what}, another "
                f"program's")
    return f"uses {what} on no floor"


# A file deleted but not yet out of the index is no longer there to read.
files = [f for f in tracked_files() if os.path.isfile(os.path.join(root, f))]
sources = sorted(f for f in files if SOURCE.search(f))
cmake_files = sorted(f for f in files
                     if os.path.basename(f) == "CMakeLists.txt" or f.endswith(".cmake"))
known = set(sources)
by_name = {}
for f in sources:
    by_name.setdefault(os.path.basename(f), []).append(f)

problems = []
for path in sources:
    own = floor(path)
    with open(os.path.join(root, path), "rb") as stream:
        lines = stream.read().split(b"\n")
    for number, line in enumerate(lines, 1):
        match = INCLUDE.match(line)
        if not match:
            continue
        quoted = match.group(1) == b'"'
        name = match.group(2).decode("utf-8", "replace").strip()
        spelled = f'"{name}"' if quoted else f"<{name}>"
        where = f"{path}:{number}: #include {spelled}"
        beside = os.path.normpath(os.path.join(os.path.dirname(path), name))
        if quoted and beside in known:
            candidates = [beside]
        else:
            # "../x.h" not found beside the file was found from some include folder: any file
            # ending with x.h may be meant.
            tail = re.sub(r"^(\.\./)+", "", os.path.normpath(name))
            candidates = [f for f in by_name.get(os.path.basename(tail), [])
                          if f == tail or f.endswith("/" + tail)]
        if not candidates:
            continue  # a system, library or generated header
        if own is None:
            problems.append(f"{where}: {path.split('/')[0]}/ is on no floor of this script")
            continue
        barred = [c for c in candidates if crossing(path, c)]
        if os.environ.get("LAYERS_TRACE") and len(candidates) > 1:
            print(f"{where}: any of {', '.join(candidates)}", file=sys.stderr)
        if not barred:
            continue
        if len(candidates) == 1:
            target = candidates[0]
            kind = crossing(path, target)
            problems.append(f"{where}: {crossing_text(kind, path, target, target)}")
        else:
            problems.append(f"{where}: ambiguous from {path.split('/')[0]}/ on the {NAMES[own]} "
                            f"floor, {len(barred)} of the {len(candidates)} files it may mean "
                            f"are out of its reach ({', '.join(barred)}): name the one meant by "
                            f"its path")


# --- the CMake files: which folder's targets each folder links, depends on or names -----------

CALL = re.compile(r"[A-Za-z_][A-Za-z0-9_]*[ \t]*\(")
BRACKET = re.compile(r"\[(=*)\[")
WORD_CHAR = re.compile(r"[A-Za-z0-9_]")


def cmake_calls(text):
    """The calls of a CMake file, comments left out: (command, [(argument, line)]). A quoted or
    bracket argument loses its quotes or brackets; a quoted part inside an unquoted argument
    (NAME="$<TARGET_FILE:x>") stays in it."""
    i, n, line = 0, len(text), 1

    def closing(i):
        # The index just past the quoted text that starts at text[i] == '"'.
        i += 1
        while i < n and text[i] != '"':
            i += 2 if text[i] == "\\" else 1
        return i + 1

    def bracketed(m):
        # (where its text ends, just past the closing brackets) for the bracket opened by m.
        end = text.find("]" + m.group(1) + "]", m.end())
        end = n if end < 0 else end
        return end, min(n, end + len(m.group(1)) + 2)

    def past_comment(i):
        m = BRACKET.match(text, i + 1)
        if m:
            return bracketed(m)[1]
        end = text.find("\n", i)
        return n if end < 0 else end

    while i < n:
        if text[i] == "#":
            end = past_comment(i)
        elif (m := CALL.match(text, i)) and not (i and WORD_CHAR.match(text[i - 1])):
            command, args, depth, end = m.group(0)[:-1].strip().lower(), [], 1, m.end()
            line += text.count("\n", i, end)
            while end < n and depth:
                start, c = end, text[end]
                if c in " \t\r\n":
                    end += 1
                elif c == "#":
                    end = past_comment(end)
                elif c in "()":
                    depth += 1 if c == "(" else -1
                    end += 1
                elif c == '"':
                    end = closing(end)
                    args.append((text[start + 1:end - 1], line))
                elif b := BRACKET.match(text, end):
                    inner, end = bracketed(b)
                    args.append((text[b.end():inner], line))
                else:
                    while end < n and text[end] not in " \t\r\n()#":
                        end = closing(end) if text[end] == '"' else end + (
                            2 if text[end] == "\\" else 1)
                    args.append((text[start:end], line))
                line += text.count("\n", start, end)
            yield command, args
            i = end
            continue
        else:
            end = i + 1
        line += text.count("\n", i, end)
        i = end


def calls_with_loops(path):
    """The calls of the file, each with the enclosing foreach loops over listed items as
    (variable, items) pairs; a loop over anything else (a list variable, a range) gives None."""
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as stream:
        text = stream.read()
    loops = []
    for command, args in cmake_calls(text):
        if command == "foreach" and args:
            words = [a for a, _ in args[1:]]
            if words[:2] == ["IN", "ITEMS"]:
                words = words[2:]
            elif words[:1] in (["IN"], ["RANGE"]) or any("$" in w for w in words):
                words = None
            loops.append((args[0][0], words))
        elif command == "endforeach" and loops:
            loops.pop()
        else:
            yield command, args, list(loops)


def expanded(argument, loops):
    """The values of an argument, one per item of each enclosing loop whose variable it names."""
    values = [argument]
    for variable, items in loops:
        token = "${" + variable + "}"
        if items is not None and token in argument:
            values = [v.replace(token, item) for v in values for item in items]
    return values


DECLARES = {"add_library", "add_executable", "add_custom_target", "korvan_add_test",
            "korvan_add_benchmark"}
TEST_KEYWORDS = {"SOURCES", "LIBS", "LABELS", "SUITE_LABELS", "GUI", "FONTS"}
LINK_KEYWORDS = {"PUBLIC", "PRIVATE", "INTERFACE", "LINK_PUBLIC", "LINK_PRIVATE",
                 "LINK_INTERFACE_LIBRARIES", "debug", "optimized", "general"}
TARGET_EXPRESSION = re.compile(r"\$<TARGET_([A-Z_]+):([A-Za-z0-9_.+-]+)([,>])")
OPTIONAL_TARGET = re.compile(r"\$<TARGET_(?:EXISTS|NAME_IF_EXISTS):([A-Za-z0-9_.+-]+)>")
NAME = re.compile(r"[A-Za-z0-9_.+-]+")


def frame(path):
    return "/" not in path or path.startswith("cmake/")


calls = {path: list(calls_with_loops(path)) for path in cmake_files}
owner = {}
for path, found in calls.items():
    for command, args, loops in found:
        if command in DECLARES and args:
            for target in expanded(args[0][0], loops):
                if "$" not in target:
                    owner.setdefault(target, path)


def uses(command, args):
    """(the target using, or None for the calling file's folder; the argument; its line) for
    every argument of the call that may name a target used."""
    if command in ("target_link_libraries", "add_dependencies") and args:
        for argument, line in args[1:]:
            if argument not in LINK_KEYWORDS:
                yield args[0][0], argument, line
    elif command in ("korvan_add_test", "korvan_add_benchmark"):
        section = None
        for argument, line in args[1:]:
            if argument in TEST_KEYWORDS:
                section = argument
            elif section == "LIBS":
                yield None, argument, line
    for argument, line in args:
        optional = set(OPTIONAL_TARGET.findall(argument))
        for m in TARGET_EXPRESSION.finditer(argument):
            kind, target, after = m.groups()
            # $<TARGET_PROPERTY:prop> reads the target being built, and a target asked after
            # first is not needed.
            if kind in ("EXISTS", "NAME_IF_EXISTS") or target in optional or (
                    kind == "PROPERTY" and after == ">"):
                continue
            yield None, target, line + argument.count("\n", 0, m.start())


for path, found in calls.items():
    if frame(path):
        continue
    named = set()
    for command, args, loops in found:
        for user, argument, line in uses(command, args):
            users = expanded(user, loops) if user else [None]
            for value in expanded(argument, loops):
                for target in NAME.findall(value):
                    declared = owner.get(target)
                    if not declared or frame(declared) or (target, line) in named:
                        continue
                    for u in users:
                        # A target of the frame linked from a floor counts as the file's.
                        at = owner.get(u, path) if u else path
                        at = path if frame(at) else at
                        kind = crossing(at, declared) if floor(at) is not None else "unplaced"
                        if not kind:
                            continue
                        named.add((target, line))
                        where = f"{path}:{line}: {command} {target}"
                        if kind == "unplaced":
                            problems.append(f"{where}: {at.split('/')[0]}/ is on no floor of "
                                            f"this script")
                        else:
                            problems.append(f"{where}: " + crossing_text(
                                kind, at, declared, f"{target} ({declared})"))
                        break

if problems:
    print(f"layers: {len(problems)} include(s) or link(s) leave their floor:", file=sys.stderr)
    for problem in problems:
        print("  " + problem, file=sys.stderr)
    sys.exit(1)
print(f"layers: {len(sources)} C++ files include and {len(cmake_files)} CMake files link only "
      f"their own floor or below, and no program another's")
PY
