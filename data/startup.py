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
#   editor.system(command_line) -> the command's exit status, -1 if it could not run; what
#       it writes (output and errors) shows in the console
#   editor.rename(old_name, new_name) -> 1 on success, 0 on failure
#   editor.home_directory: the folder of the user's files (settings, marks, history)
# Editor texts are bytes; in Python they are str decoded as UTF-8 with "surrogateescape",
# so text that is not UTF-8 passes through unchanged. Everything printed shows in the
# Python console.

import editor
import os
import sys
import time

# Modules beside this script (the debugger engine) can be imported.
_script_directory = os.path.dirname(os.path.abspath(__file__))
if _script_directory not in sys.path:
    sys.path.insert(0, _script_directory)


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


# ---- Questions on the command line
# "CommandLine" "TakeInput" shows the prompt; the answer comes back to "Script" as
# "TakeInputResponse". One question at a time.

_on_answer = None


def _ask(prompt, initial_text, on_answer):
    global _on_answer
    _on_answer = on_answer
    # The command line cuts each value at its first quote.
    initial_text = "" if "'" in initial_text or '"' in initial_text else initial_text
    editor.send_command("CommandLine", "TakeInput", "prompt='%s' initialText='%s'" % (prompt, initial_text))


def TakeInputResponse(text):
    global _on_answer
    on_answer, _on_answer = _on_answer, None
    if on_answer:
        on_answer(text)


# ---- The debugger
# The editor's "Debugger" receiver calls these (F5 Run or carry on, F10 Step over, F11
# Step into, F9 toggles a breakpoint). Lines are 0-based here, as everywhere in the editor.

def _program_file():
    return os.path.join(editor.home_directory, "debug_program.txt")


def _debugger():
    """The gdb engine (gdb_engine.py beside this script), loaded on first use, so that the
    rest of this script works wherever it is run from."""
    import gdb_engine
    return gdb_engine.shared_engine(_ask, _program_file)


def Attach():
    _debugger().attach()


def Detach():
    _debugger().detach()


def Run():
    _debugger().run()


def Go():
    _debugger().go()


def Step(kind=None):
    """kind "over" steps over calls; without it a step goes into them."""
    _debugger().step(over=(kind or "").strip().lower() == "over")


def Pause():
    _debugger().pause()


def SetBreakpoint(location):
    """location: the file, ":" and the 0-based line."""
    _debugger().set_breakpoint(location)


def IsRunning():
    return _debugger().is_running()


def GetPc():
    """The program counter's file, "@" and its 0-based line, or None when unknown."""
    return _debugger().get_pc()


def SetDebugProgram(argument=None):
    """Ask again for the program to debug and its arguments."""
    _debugger().ask_for_program()
