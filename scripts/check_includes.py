#!/usr/bin/env python3
"""The floors hold for every spelling of an include.

Each folder of src/ is a floor (src/CMakeLists.txt, qx_floor) whose headers a target sees only
through the include roots of the floors it links. A quoted include is first looked for beside
the file that includes it, so "../fileops/copy.hpp" would reach a floor the compiler was never
shown; this check refuses every spelling but the floor's include root:
  - in src/, a project include is "FLOOR/file.hpp" (FLOOR a floor's folder; the file in it, or
    made by the build in that floor's generated include root);
  - nowhere (src/, tests/, tools/, apps/, bench/, fuzz/) does an include path climb ("..") or
    start at "/" or ".", and no include is computed by a macro.

  check_includes.py [ROOT]      checks the tree at ROOT (default: the repository); exit 1 and
                                one line per refused include when any is refused
  check_includes.py --self-test checks that the check refuses what it must, on a tree of its own
"""
import os
import re
import sys
import tempfile

FOLDERS = ("src", "tests", "tools", "apps", "bench", "fuzz")
SUFFIXES = (".cpp", ".hpp", ".h", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\b\s*(.*)$')
FLOOR = re.compile(r'^\s*qx_floor\(\s*(\S+)\s+(\S+)', re.M)


def floor_folders(root):
    with open(os.path.join(root, "src", "CMakeLists.txt"), encoding="utf-8") as f:
        return {folder.rstrip(")") for _, folder in FLOOR.findall(f.read())}


def refusal(root, floors, rel, target):
    """Why the include of `target` (text after #include) in the file `rel` is refused, or None."""
    m = re.match(r'^"([^"]*)"|^<([^>]*)>', target)
    if not m:
        return "an include named by a macro"
    quoted = m.group(1) is not None
    path = m.group(1) if quoted else m.group(2)
    parts = path.split("/")
    if path.startswith("/") or ".." in parts or "." in parts:
        return "an include path that climbs or starts outside the include roots"
    if not rel.startswith("src/"):
        return None
    folder, name = "/".join(parts[:-1]), parts[-1]
    in_src = os.path.isfile(os.path.join(root, "src", path))
    if not quoted:
        return "a project header named in <>" if in_src else None
    if folder not in floors or not name:
        return "not a floor's include root (FLOOR/file.hpp)"
    return None


def check(root):
    floors = floor_folders(root)
    refused = []
    count = 0
    for top in FOLDERS:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, top)):
            dirnames[:] = sorted(d for d in dirnames if d not in ("corpus", "fixtures", "cases"))
            for filename in sorted(filenames):
                if not filename.endswith(SUFFIXES):
                    continue
                full = os.path.join(dirpath, filename)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                with open(full, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        count += 1
                        why = refusal(root, floors, rel, m.group(1).strip())
                        if why:
                            refused.append(f"{rel}:{number}: {line.strip()}: {why}")
    return count, refused


def self_test():
    cases = [  # (file, include, refused)
        ("src/b/x.cpp", '"a/y.hpp"', False),
        ("src/b/x.cpp", '"../a/y.hpp"', True),
        ("src/b/x.cpp", '"b/../a/y.hpp"', True),
        ("src/b/x.cpp", '"y.hpp"', True),
        ("src/b/x.cpp", '"a/sub/z.hpp"', False),
        ("src/a/y.cpp", '"sub/z.hpp"', True),
        ("src/b/x.cpp", '"a/generated.inc"', False),  # made in the build's include root
        ("src/b/x.cpp", '<a/y.hpp>', True),
        ("src/b/x.cpp", '<vector>', False),
        ("src/b/x.cpp", 'HEADER', True),
        ("src/b/x.cpp", '"/abs/a/y.hpp"', True),
        ("tests/t.cpp", '"support/s.hpp"', False),
        ("tests/t.cpp", '"../src/a/y.hpp"', True),
        ("tools/p/m.cpp", '"m.hpp"', False),
        ("tools/p/m.cpp", '<../layers/a/a/y.hpp>', True),
    ]
    failures = 0
    for rel, include, want in cases:
        with tempfile.TemporaryDirectory() as root:
            for made in ("src/a/y.hpp", "src/a/sub/z.hpp", rel):
                os.makedirs(os.path.dirname(os.path.join(root, made)), exist_ok=True)
                with open(os.path.join(root, made), "a", encoding="utf-8") as f:
                    f.write(f"#include {include}\n" if made == rel else "")
            with open(os.path.join(root, "src", "CMakeLists.txt"), "w", encoding="utf-8") as f:
                f.write("qx_floor(a a)\nqx_floor(a_sub a/sub DEPENDS a)\nqx_floor(b b DEPENDS a)\n")
            _, refused = check(root)
            if bool(refused) != want:
                failures += 1
                print(f"{rel}: #include {include}: {'refused' if refused else 'taken'}, "
                      f"expected {'refused' if want else 'taken'}")
    print(f"{len(cases) - failures} of {len(cases)} cases as expected")
    return 1 if failures else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    root = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    count, refused = check(root)
    for line in refused:
        print(line)
    if refused:
        print(f"{len(refused)} of {count} includes do not name their floor's include root")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
