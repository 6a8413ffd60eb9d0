#!/usr/bin/env python3
"""The default keys as a Markdown table, made from the key configuration file.

    python3 scripts/keys-table.py                  # prints the table
    python3 scripts/keys-table.py --update README.md   # puts it between the README's markers
    python3 scripts/keys-table.py --check README.md    # exit status 1 when they differ

--keys FILE reads another key file (default: data/config_keys.txt beside this script).
Each "# ---- Title" comment of the key file starts a group; bindings of a group that send
the same command to the same receiver share a row.
"""

import argparse
import os
import shlex
import sys

BEGIN = "<!-- keys table: made by scripts/keys-table.py from data/config_keys.txt -->"
END = "<!-- end of keys table -->"


def group_title(comment):
    """'# ---- Moving the cursor; Shift extends...' -> 'Moving the cursor'."""
    title = comment.lstrip("#").strip().lstrip("-").strip()
    for stop in "(;":
        title = title.split(stop, 1)[0]
    return title.strip().rstrip(",:").strip()


def words(text):
    """The line's tokens as the program reads them: quotes group, a backslash is a key."""
    lexer = shlex.shlex(text, posix=True)
    lexer.whitespace_split = True
    lexer.escape = ""
    return list(lexer)


def read_groups(lines):
    """[(title, [(keys, receiver, command), ...]), ...] in the file's order."""
    groups = []
    for line in lines:
        text = line.strip()
        if text.startswith("# ----"):
            groups.append((group_title(text), []))
            continue
        if not text or text.startswith("#"):
            continue
        key = receiver = command = ""
        rest = []
        for word in words(text):
            name, _, value = word.partition("=")
            if name == "key":
                key = value
            elif name == "object":
                receiver = value
            elif name == "command":
                command = value
            elif name in ("focus", "flags"):
                continue
            else:
                rest.append(word)
        if not key or not receiver or not command:
            raise ValueError("not a binding: " + text)
        if not groups:
            groups.append(("Keys", []))
        action = " ".join([command] + rest)
        rows = groups[-1][1]
        for row in rows:
            if row[1] == receiver and row[2] == action:
                row[0].append(key)
                break
        else:
            rows.append(([key], receiver, action))
    return groups


def cell(text):
    return text.replace("|", "\\|")


def make_table(lines):
    out = ["| Keys | Receiver | Command |", "|---|---|---|"]
    for title, rows in read_groups(lines):
        if not rows:
            continue
        out.append("| **%s** | | |" % cell(title))
        for keys, receiver, action in rows:
            out.append("| %s | %s | %s |" % (", ".join("`%s`" % k for k in keys), receiver, cell(action)))
    return "\n".join(out) + "\n"


def with_table(readme, table):
    """The README with the text between the markers replaced, or None without markers."""
    begin = readme.find(BEGIN)
    end = readme.find(END)
    if begin < 0 or end < begin:
        return None
    return readme[: begin + len(BEGIN)] + "\n" + table + readme[end:]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--keys", default=os.path.join(here, "..", "data", "config_keys.txt"))
    action = parser.add_mutually_exclusive_group()
    action.add_argument("--update", metavar="README")
    action.add_argument("--check", metavar="README")
    options = parser.parse_args()

    with open(options.keys, encoding="utf-8") as f:
        table = make_table(f.readlines())
    readme_path = options.update or options.check
    if not readme_path:
        sys.stdout.write(table)
        return 0
    with open(readme_path, encoding="utf-8") as f:
        readme = f.read()
    updated = with_table(readme, table)
    if updated is None:
        print("%s: no keys table markers (%s ... %s)" % (readme_path, BEGIN, END), file=sys.stderr)
        return 2
    if options.check:
        if updated != readme:
            print("%s: the keys table is out of date with %s; run python3 scripts/keys-table.py --update %s"
                  % (readme_path, options.keys, readme_path), file=sys.stderr)
            return 1
        return 0
    if updated != readme:
        with open(readme_path, "w", encoding="utf-8") as f:
            f.write(updated)
    return 0


if __name__ == "__main__":
    sys.exit(main())
