# Code Plinket start-up script.
#
# The editor runs this file once at start-up in the __main__ module, and again on the
# "Script" command "ReloadStartupScript". Every command sent to the receiver "Script"
# (from data/config_keys.txt, data/config_menus.txt, the command line or a macro) calls
# the function of this module with exactly the command's name: with the command's
# argument as one str when it has one, else with no arguments. What the function returns
# is the command's result: a str or bytes is the text, an int its decimal value, anything
# else (None included) means "done, no value".
#
# The built-in module `editor` reaches back into the editor:
#   editor.send_command(receiver, command[, argument]) -> the result text, or None
#   editor.system(command_line) -> the command's exit status, -1 if it could not run
#   editor.rename(old_name, new_name) -> 1 on success, 0 on failure
# Editor texts are bytes; in Python they are str decoded as UTF-8 with "surrogateescape",
# so text that is not UTF-8 passes through unchanged. Everything printed shows in the
# Python console.

import editor
import time


def _selection():
    """The current document's selected text, or "" when nothing is selected."""
    return editor.send_command("CurrentDoc", "GetSelectionBlock") or ""


def _replace_selection(text):
    editor.send_command("CurrentDoc", "Replace", text)


def _line_break():
    """What separates the rows of the current document's selected text: CR LF or LF."""
    return editor.send_command("CurrentDoc", "GetLineBreak") or "\n"


def InsertDate(date_format=None):
    """Insert today's date at the cursor (argument: a time.strftime format)."""
    editor.send_command("CurrentDoc", "Insert", time.strftime(date_format or "%Y-%m-%d"))


def UpperCaseSelection(argument=None):
    """Turn the selected text into capitals."""
    text = _selection()
    if text:
        _replace_selection(text.upper())


def LowerCaseSelection(argument=None):
    """Turn the selected text into small letters."""
    text = _selection()
    if text:
        _replace_selection(text.lower())


def SortSelectedLines(argument=None):
    """Sort the selected lines; a final line break stays at the end."""
    text = _selection()
    if not text:
        return
    # Split on the document's own line break: in a CR LF document splitting on "\n"
    # would leave each row its "\r", and a row moved last would bring a line of its own.
    line_break = _line_break()
    ends_with_break = text.endswith(line_break)
    lines = text.split(line_break)
    if ends_with_break:
        lines.pop()
    lines.sort()
    _replace_selection(line_break.join(lines) + (line_break if ends_with_break else ""))
