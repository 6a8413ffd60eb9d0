#!/usr/bin/env python3
"""The README's command reference, as the editor lists its commands.

    python3 scripts/commands-table.py                      # prints the reference
    python3 scripts/commands-table.py --update README.md   # puts it between the README's markers
    python3 scripts/commands-table.py --check README.md    # exit status 1 when they differ

--program PATH runs another build of the editor (default: build/codeplinket beside this
script's folder), whose "--command-reference" prints every receiver's commands.
"""

import argparse
import os
import subprocess
import sys

BEGIN = "<!-- command reference: made by scripts/commands-table.py from the editor's command tables -->"
END = "<!-- end of command reference -->"


def reference(program):
    result = subprocess.run([program, "--command-reference"], capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError(program + " --command-reference failed: " + result.stderr)
    return result.stdout


def with_reference(readme, text):
    """The README's text with the reference between the markers."""
    begin = readme.find(BEGIN)
    end = readme.find(END)
    if begin < 0 or end < begin:
        raise ValueError("the README has no command reference markers")
    return readme[: begin + len(BEGIN)] + "\n" + text + "\n" + readme[end:]


def main():
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", default=os.path.join(here, "build", "codeplinket"))
    group = parser.add_mutually_exclusive_group()
    group.add_argument("--update", metavar="README")
    group.add_argument("--check", metavar="README")
    arguments = parser.parse_args()
    try:
        text = reference(arguments.program)
        if not arguments.update and not arguments.check:
            sys.stdout.write(text)
            return 0
        path = arguments.update or arguments.check
        with open(path, encoding="utf-8") as file:
            readme = file.read()
        made = with_reference(readme, text)
    except (OSError, RuntimeError, ValueError) as problem:
        print(problem, file=sys.stderr)
        return 2
    if arguments.check:
        if made != readme:
            print(path + ": the command reference is out of date; run scripts/commands-table.py --update " + path,
                  file=sys.stderr)
            return 1
        return 0
    with open(path, "w", encoding="utf-8") as file:
        file.write(made)
    return 0


if __name__ == "__main__":
    sys.exit(main())
