#!/usr/bin/env python3
"""The folders of src/ depend downward only.

Each file includes only files of its own folder or of folders below it. The
core's folders are ranked once, lowest first, in CORE_FOLDERS; the interface's
folders form one layer above the core, the command-line tool sits above that,
and main.cpp at the very top. The files at the root of src/ (the catalogue,
the constants, the preferences, the event hub) belong to no folder and are
not ranked.

    folder_order.py SRC_DIR          prints every upward include; fails on one
    folder_order.py --self-test      shows that an upward include is caught
"""

import os
import re
import sys
import tempfile
import unittest

CORE_FOLDERS = [
    "exceptions",
    "utils",
    "io",
    "objects",
    "packets",
    "trellune",
    "telemetry",
    "connection",
    "database",
    "preferences",
    "generated",
    "services",
    "api",
    "notifications",
    "map",
    "app",
    "manager",
    "navigation",
]
# The QML module's folders use one another freely; together they sit above the core.
INTERFACE_FOLDERS = ["ui", "widgets", "modals", "screens"]
TOOL_FOLDERS = ["probe"]


def layers():
    """Each ranked folder (or file of the root) and its height."""
    rank = {folder: height for height, folder in enumerate(CORE_FOLDERS)}
    interface = len(CORE_FOLDERS)
    rank.update({folder: interface for folder in INTERFACE_FOLDERS})
    rank.update({folder: interface + 1 for folder in TOOL_FOLDERS})
    rank["main.cpp"] = interface + 2
    return rank


INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def top_part(path):
    """The folder (or, at the root, the file) a path of src/ belongs to."""
    return path.replace(os.sep, "/").split("/", 1)[0]


def upward_includes(src_dir):
    """Every include of a file of a higher folder, as (file, included, reason)."""
    rank = layers()
    found = []
    unranked = set()
    for folder, _, names in os.walk(src_dir):
        for name in sorted(names):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, src_dir)
            own = top_part(relative)
            if "/" not in relative.replace(os.sep, "/") and own != "main.cpp":
                continue
            if own not in rank:
                unranked.add(own)
                continue
            with open(path, encoding="utf-8", errors="replace") as source:
                for line in source:
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    included = match.group(1)
                    if "/" not in included or not os.path.exists(os.path.join(src_dir, included)):
                        continue
                    other = top_part(included)
                    if other not in rank:
                        unranked.add(other)
                    elif rank[other] > rank[own]:
                        found.append((relative, included, f"{own} is below {other}"))
    for folder in sorted(unranked):
        found.append((folder, "", "folder has no place in the order"))
    return found


def check(src_dir):
    problems = upward_includes(src_dir)
    for where, included, reason in problems:
        print(f"{where}: {included} ({reason})" if included else f"{where}: {reason}")
    return not problems


class FolderOrderCheck(unittest.TestCase):
    """The check itself, on small trees made for each case."""

    def tree(self, files):
        root = tempfile.TemporaryDirectory()
        self.addCleanup(root.cleanup)
        for path, text in files.items():
            full = os.path.join(root.name, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as out:
                out.write(text)
        return root.name

    def test_cases(self):
        lowest, above = CORE_FOLDERS[0], CORE_FOLDERS[1]
        cases = [
            ("downward include", {f"{above}/a.cpp": f'#include "{lowest}/b.h"\n', f"{lowest}/b.h": ""}, []),
            ("same folder", {f"{lowest}/a.cpp": f'#include "{lowest}/b.h"\n', f"{lowest}/b.h": ""}, []),
            (
                "upward include",
                {f"{lowest}/a.cpp": f'#include "{above}/b.h"\n', f"{above}/b.h": ""},
                [f"{lowest}/a.cpp"],
            ),
            (
                "upward include from a subfolder",
                {f"{lowest}/sub/a.h": f'  # include "{above}/b.h"\n', f"{above}/b.h": ""},
                [f"{lowest}/sub/a.h"],
            ),
            (
                "core includes the interface",
                {"navigation/a.cpp": '#include "screens/s/b.h"\n', "screens/s/b.h": ""},
                ["navigation/a.cpp"],
            ),
            (
                "interface folders use one another",
                {"widgets/a.cpp": '#include "screens/b.h"\n', "screens/b.h": '#include "widgets/c.h"\n',
                 "widgets/c.h": ""},
                [],
            ),
            ("the tool includes the core", {"probe/a.cpp": '#include "manager/b.h"\n', "manager/b.h": ""}, []),
            ("the interface includes the tool", {"ui/a.cpp": '#include "probe/b.h"\n', "probe/b.h": ""}, ["ui/a.cpp"]),
            ("main includes everything", {"main.cpp": '#include "probe/b.h"\n', "probe/b.h": ""}, []),
            ("files of the root are not ranked", {"r.h": '#include "screens/b.h"\n', "screens/b.h": ""}, []),
            ("a system or missing header", {f"{lowest}/a.cpp": '#include "QString"\n#include "nowhere/x.h"\n'}, []),
            ("an unknown folder", {"elsewhere/a.cpp": ""}, ["elsewhere"]),
        ]
        for name, files, expected in cases:
            with self.subTest(name):
                found = [where for where, _, _ in upward_includes(self.tree(files))]
                self.assertEqual(found, expected)

    def test_every_ranked_folder_is_named_once(self):
        everything = CORE_FOLDERS + INTERFACE_FOLDERS + TOOL_FOLDERS
        self.assertEqual(len(everything), len(set(everything)))


if __name__ == "__main__":
    if sys.argv[1:] == ["--self-test"]:
        sys.exit(unittest.main(argv=[sys.argv[0]], exit=False).result.wasSuccessful() is False)
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(0 if check(sys.argv[1]) else 1)
