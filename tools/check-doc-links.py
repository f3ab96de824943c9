#!/usr/bin/env python3
"""Follows every relative link of README.md and docs/*.md: the file (or
folder) it names must exist, and a "#anchor" must name a heading of the
Markdown file it points into (GitHub's anchor rule: lower case, spaces to
"-", punctuation other than "-" and "_" dropped). Links to other sites are
not followed. Exits 1 and lists each broken link."""
import glob
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")


def anchors(path):
    found = set()
    counts = {}
    in_fence = False
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("```"):
                in_fence = not in_fence
            if in_fence or not line.startswith("#"):
                continue
            title = line.lstrip("#").strip()
            slug = re.sub(r"[^\w\- ]", "", title.lower().replace("`", "")).replace(" ", "-")
            n = counts.get(slug, 0)
            counts[slug] = n + 1
            found.add(slug if n == 0 else "%s-%d" % (slug, n))
    return found


def links(path):
    in_fence = False
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if line.startswith("```"):
                in_fence = not in_fence
            if in_fence:
                continue
            for match in LINK.finditer(re.sub(r"`[^`]*`", "", line)):
                yield number, match.group(1)


def main():
    documents = [os.path.join(ROOT, "README.md")] + sorted(glob.glob(os.path.join(ROOT, "docs", "*.md")))
    broken = []
    checked = 0
    for document in documents:
        for number, target in links(document):
            if re.match(r"[a-z][a-z0-9+.-]*:", target):
                continue  # another site, mail
            checked += 1
            file_part, _, anchor = target.partition("#")
            goal = os.path.normpath(os.path.join(os.path.dirname(document), file_part)) if file_part else document
            where = "%s:%d: %s" % (os.path.relpath(document, ROOT), number, target)
            if not os.path.exists(goal):
                broken.append(where + " (no such file)")
            elif anchor and goal.endswith(".md") and anchor not in anchors(goal):
                broken.append(where + " (no such heading)")
    for line in broken:
        print(line, file=sys.stderr)
    print("%d relative links checked, %d broken" % (checked, len(broken)))
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
