#!/usr/bin/env bash
# check-layers.sh [tree]: fails, naming file and line, on every #include that runs from a lower
# floor of the house to a higher one. Floors from the bottom (sources, tests, benchmarks,
# screenshot programs alike):
#
#   0 platform/
#   1 pulvek/
#   2 dictionary/
#   3 exam/ office/ filterbuilder/
#   4 desktop/, and filterbuilder/widgets/: the filter dialogs are windows built on the desktop
#     kit, so they stand on its floor; the rest of filterbuilder/ stays widget-free on floor 3
#   5 seed/
#   6 korvan/ ostrel/ mirell/
#   7 tools/
#
# A file may include its own floor and any floor below; a C++ file in a folder on no floor fails
# once it includes a project header, until the table below gives its folder a floor. Only the
# files git tracks are read (every file under the tree when it is not a git checkout, build*
# folders left out), so it runs before any build. An include is resolved as the compiler would
# find it:
#  - "x.h" first relative to the including file's folder;
#  - otherwise, and for <x.h>, the project files whose path ends with "/x.h" (the include
#    folders hold their headers as <folder>/include/<folder>/x.h, <folder>/testing/<folder>/...;
#    a "../x.h" not beside the file, any file ending with "/x.h"). When several do (a bare name
#    like "fixture.h" or "report.h"), the include passes only if every one of them is allowed,
#    since which one wins depends on the include paths; otherwise it fails as ambiguous, naming
#    those above, and wants a path that says which;
#  - a name no tracked file ends with is a system or library header, or a generated one
#    (build_info.h in the build folder), and is not checked.
# Include lines are read as they stand: one inside a block comment or under #if 0 counts too.
# LAYERS_TRACE=1 also lists the ambiguous names that passed and what they may mean.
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
    ("tools/", 7),
]
NAMES = ["platform", "pulvek", "dictionary", "exam/office/filterbuilder",
         "desktop (with filterbuilder/widgets)", "seed", "korvan/ostrel/mirell", "tools"]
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


# A file deleted but not yet out of the index is no longer there to include.
sources = sorted(f for f in tracked_files()
                 if SOURCE.search(f) and os.path.isfile(os.path.join(root, f)))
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
        higher = [c for c in candidates if floor(c) is None or floor(c) > own]
        if os.environ.get("LAYERS_TRACE") and len(candidates) > 1:
            print(f"{where}: any of {', '.join(candidates)}", file=sys.stderr)
        if not higher:
            continue
        if len(candidates) == 1:
            target = candidates[0]
            there = floor(target)
            above = f"the {NAMES[there]} floor" if there is not None else "no floor"
            problems.append(f"{where}: runs up from the {NAMES[own]} floor to {target} "
                            f"on {above}")
        else:
            problems.append(f"{where}: ambiguous from the {NAMES[own]} floor, {len(higher)} of "
                            f"the {len(candidates)} files it may mean are above it "
                            f"({', '.join(higher)}): name the one meant by its path")

if problems:
    print(f"layers: {len(problems)} include(s) run up the floors:", file=sys.stderr)
    for problem in problems:
        print("  " + problem, file=sys.stderr)
    sys.exit(1)
print(f"layers: {len(sources)} files include only their own floor or below")
PY
