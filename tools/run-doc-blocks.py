#!/usr/bin/env python3
"""Runs the fenced blocks of README.md and docs/user-guide.md as a reader
would, in a fresh clone of the committed HEAD.

  tools/run-doc-blocks.py [--tree BUILD_TREE] [--all] [--list] [DOCUMENT...]

The info string after the opening fence says what happens to a block:
  ```sh              run in bash (set -euo pipefail) from the clone's root;
  ```python run      run in plain Python 3 with the built kqx module on its
                     path (a page of the Python pane, run without a window);
  ```<lang> file=P   written to P (relative to the clone) before the blocks
                     after it run; a Lua start-up script, a Python file;
  ... no-ci          not run unless --all: it opens a window, waits for a
                     person or makes a build of its own;
any other block (```python without file=, a plain ```) is shown only.
The blocks of one document run in order in one clone, so a block may use
what an earlier one made.

--tree lends the clone a built tree as its build/ and build-test/ (CI
passes build-test): a sanitized tree's libraries then need their runtime
preloaded into plain Python, which is done here.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DOCUMENTS = ["README.md", "docs/user-guide.md"]
FENCE = re.compile(r"^```(\S*)(.*)$")


def blocks(path):
    """(line, language, options, text) of each fenced block."""
    out = []
    with open(path, encoding="utf-8") as f:
        lines = f.readlines()
    i = 0
    while i < len(lines):
        m = FENCE.match(lines[i].rstrip("\n"))
        if m and (m.group(1) or m.group(2).strip() == ""):
            start = i + 1
            j = start
            while j < len(lines) and not lines[j].startswith("```"):
                j += 1
            options = m.group(2).split()
            out.append((start, m.group(1), options, "".join(lines[start:j])))
            i = j + 1
        else:
            i += 1
    return out


def sanitizer_preload(tree):
    cache = os.path.join(tree, "CMakeCache.txt")
    try:
        with open(cache, encoding="utf-8") as f:
            text = f.read()
    except FileNotFoundError:
        return ""
    if not re.search(r"^KALVORA_SANITIZE:BOOL=ON", text, re.M):
        return ""
    compiler = re.search(r"^CMAKE_CXX_COMPILER:\w+=(.*)$", text, re.M).group(1)
    if "clang" in compiler:
        names = ["libclang_rt.asan-x86_64.so"]
    else:
        names = ["libasan.so", "libubsan.so"]
    paths = [subprocess.check_output([compiler, "-print-file-name=" + n], text=True).strip() for n in names]
    return ":".join(paths)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--tree", help="a built tree the clone uses as build/ and build-test/")
    parser.add_argument("--all", action="store_true", help="also the blocks marked no-ci")
    parser.add_argument("--list", action="store_true", help="list the blocks and what happens to each")
    parser.add_argument("documents", nargs="*", default=[d for d in DOCUMENTS if os.path.exists(os.path.join(ROOT, d))])
    args = parser.parse_args()

    failed = ran = skipped = 0
    for document in args.documents:
        found = blocks(os.path.join(ROOT, document))
        if args.list:
            for line, language, options, _ in found:
                what = ("write " + next(o[5:] for o in options if o.startswith("file="))
                        if any(o.startswith("file=") for o in options) else
                        "run" if language == "sh" or "run" in options else "show")
                if "no-ci" in options:
                    what += " (no-ci)"
                print("%s:%d: %s %s" % (document, line, language or "-", what))
            continue
        work = tempfile.mkdtemp(prefix="kalvora-doc-blocks.")
        try:
            clone = os.path.join(work, "clone")
            subprocess.run(["git", "clone", "-q", "--shared", ROOT, clone], check=True)
            env = dict(os.environ)
            env.pop("DISPLAY", None)
            if args.tree:
                tree = os.path.abspath(args.tree)
                for name in ("build", "build-test"):
                    os.symlink(tree, os.path.join(clone, name))
                preload = sanitizer_preload(tree)
                if preload:
                    env["LD_PRELOAD"] = preload
                    env["ASAN_OPTIONS"] = "detect_leaks=0"
            for line, language, options, text in found:
                where = "%s:%d" % (document, line)
                if "no-ci" in options and not args.all:
                    skipped += 1
                    continue
                target = next((o[5:] for o in options if o.startswith("file=")), None)
                if target:
                    path = os.path.join(clone, target)
                    os.makedirs(os.path.dirname(path) or clone, exist_ok=True)
                    # A lent tree is shared: nothing is written into it.
                    if not os.path.realpath(path).startswith(os.path.realpath(clone) + os.sep):
                        print("%s: not written into the lent tree (%s)" % (where, target))
                        skipped += 1
                        continue
                    with open(path, "w", encoding="utf-8") as f:
                        f.write(text)
                    continue
                if language == "sh":
                    command = ["bash", "-c", "set -euo pipefail\n" + text]
                elif language == "python" and "run" in options:
                    command = ["python3", "-c", text]
                    env = dict(env, PYTHONPATH=os.path.join(clone, "build", "stage", "python"))
                else:
                    continue
                ran += 1
                result = subprocess.run(command, cwd=clone, env=env, capture_output=True, text=True)
                if result.returncode != 0:
                    failed += 1
                    print("%s: the block failed (exit %d):\n%s\n--- output:\n%s%s" % (
                        where, result.returncode, text, result.stdout, result.stderr), file=sys.stderr)
                else:
                    print("%s: ran" % where)
        finally:
            shutil.rmtree(work, ignore_errors=True)
    if not args.list:
        print("doc blocks: %d passed, %d failed, %d skipped" % (ran - failed, failed, skipped))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
