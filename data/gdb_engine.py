# The debugger engine behind the start-up script's debugger functions: gdb, driven through
# its machine interface ("gdb --interpreter=mi3") as a child process.
#
# A reader thread parses gdb's output records and keeps the latest state (running or
# stopped, the program counter); IsRunning and GetPc answer from it without waiting, so
# the editor's frame never waits for gdb. Every wait for gdb is bounded. Commands are
# argument lists for the child and MI c-strings inside gdb. The one piece of shell text is
# the program's arguments: gdb starts the program through a shell (without one, gdb 13
# cuts every argument at its blanks), so each argument goes to it in single quotes, which
# the shell only takes away: "$", backquotes and wildcards reach the program as typed.
#
# The program to debug and its arguments are asked on the editor's command line the first
# time and remembered in a file (the start-up script names it: "debug_program.txt" in the
# editor's home directory), one line as typed: blanks separate the arguments, quotes keep
# them together.

import os
import shlex
import subprocess
import tempfile
import threading

COMMAND_TIMEOUT = 10.0  # seconds gdb has to answer a command
STOP_TIMEOUT = 5.0      # seconds Step and Pause wait for the program to stop
EXIT_TIMEOUT = 3.0      # seconds gdb has to end before it is killed


# ---- MI syntax

def quote(text):
    """text as an MI c-string."""
    escaped = {'"': '\\"', '\\': '\\\\', '\n': '\\n', '\r': '\\r', '\t': '\\t'}
    out = []
    for ch in text:
        if ch in escaped:
            out.append(escaped[ch])
        elif ord(ch) < 32 or ord(ch) == 127:
            out.append('\\%03o' % ord(ch))
        else:
            out.append(ch)
    return '"' + ''.join(out) + '"'


class _Reader:
    """Reads one MI output line: values are str, dict (tuples) and list."""

    def __init__(self, text, position=0):
        self.text = text
        self.i = position

    def peek(self):
        return self.text[self.i] if self.i < len(self.text) else ''

    def expect(self, ch):
        if self.peek() != ch:
            raise ValueError("expected %r at %d" % (ch, self.i))
        self.i += 1

    def cstring(self):
        self.expect('"')
        out = bytearray()
        simple = {'n': b'\n', 't': b'\t', 'r': b'\r', '"': b'"', '\\': b'\\'}
        while True:
            ch = self.peek()
            if ch == '':
                raise ValueError("unterminated string")
            self.i += 1
            if ch == '"':
                return out.decode('utf-8', 'surrogateescape')
            if ch != '\\':
                out += ch.encode('utf-8', 'surrogateescape')
                continue
            ch = self.peek()
            self.i += 1
            if ch in simple:
                out += simple[ch]
            elif ch.isdigit():
                digits = ch
                while len(digits) < 3 and self.peek().isdigit():
                    digits += self.peek()
                    self.i += 1
                out.append(int(digits, 8) & 0xff)
            else:
                out += ch.encode('utf-8', 'surrogateescape')

    def value(self):
        ch = self.peek()
        if ch == '"':
            return self.cstring()
        if ch == '{':
            self.i += 1
            fields = {}
            while self.peek() != '}':
                name, value = self.result()
                fields[name] = value
                if self.peek() == ',':
                    self.i += 1
            self.i += 1
            return fields
        if ch == '[':
            self.i += 1
            items = []
            while self.peek() != ']':
                if self.peek() in '"{[':
                    items.append(self.value())
                else:
                    items.append(self.result()[1])  # a list of results: the values
                if self.peek() == ',':
                    self.i += 1
            self.i += 1
            return items
        raise ValueError("no value at %d" % self.i)

    def result(self):
        start = self.i
        while self.peek() not in ('=', ''):
            self.i += 1
        name = self.text[start:self.i]
        self.expect('=')
        return name, self.value()


def parse_record(line):
    """(token, kind, class, results) for an MI output record, or None for anything else
    (the "(gdb)" prompt, the program's own output). kind is one of ^ * + = for result and
    asynchronous records, or ~ @ & for stream records, whose class is their text."""
    try:
        reader = _Reader(line)
        while reader.peek().isdigit():
            reader.i += 1
        token = int(line[:reader.i]) if reader.i else None
        kind = reader.peek()
        reader.i += 1
        if kind in '~@&' and kind:
            return token, kind, reader.cstring(), {}
        if kind not in '^*+=' or not kind:
            return None
        start = reader.i
        while reader.peek() not in (',', ''):
            reader.i += 1
        record_class = line[start:reader.i]
        results = {}
        while reader.peek() == ',':
            reader.i += 1
            name, value = reader.result()
            results[name] = value
        return token, kind, record_class, results
    except ValueError:
        return None


# ---- What the console shows: text for a person, never the protocol

def _place(frame):
    """ "in main (prog.c:5)" for a frame, as much of it as gdb gave."""
    function = frame.get("func")
    where = os.path.basename(frame.get("file") or frame.get("fullname", ""))
    line = frame.get("line")
    place = "in %s" % function if function else ""
    if where and line:
        place += (" " if place else "") + "(%s:%s)" % (where, line)
    return place or "where there is no source"


def stop_message(results):
    """The sentence for a *stopped record's results."""
    reason = results.get("reason", "")
    frame = results.get("frame") or {}
    if reason == "exited-normally":
        return "The program exited normally.\n"
    if reason == "exited":
        return "The program exited with code %s.\n" % results.get("exit-code", "?")
    if reason == "exited-signalled":
        return "The program was ended by signal %s (%s).\n" % (results.get("signal-name", "?"),
                                                               results.get("signal-meaning", ""))
    if reason == "breakpoint-hit":
        return "Stopped at breakpoint %s %s.\n" % (results.get("bkptno", ""), _place(frame))
    if reason == "signal-received":
        return "Stopped by signal %s (%s) %s.\n" % (results.get("signal-name", "?"),
                                                    results.get("signal-meaning", ""), _place(frame))
    return "Stopped %s.\n" % _place(frame)


def looks_like_record(line):
    """Whether the line begins as an MI record does (it may be cut short or damaged)."""
    stripped = line.lstrip("0123456789")
    kind, after = stripped[:1], stripped[1:2]
    if kind and kind in "~@&":
        return after in ('"', "")
    return bool(kind) and kind in "^*+=" and (after == "" or after.isalpha())


# The program's terminal is a file, which gdb's child can never make its controlling
# terminal: the warning it writes each run says nothing to the user.
_TERMINAL_WARNING = "warning: GDB: Failed to set controlling terminal"


def readable_lines(text, from_gdb=False):
    """The lines of gdb's or the program's output as a person reads them: a stream record
    becomes its text (gdb's own warnings reach the program's terminal so, from the child
    before the program starts), other records and the prompt are dropped, and anything
    else is kept as it is, except in gdb's output a line that only looks like a record."""
    out = []
    for line in text.splitlines(True):
        bare = line.rstrip("\r\n")
        record = parse_record(bare)
        if record is not None and record[1] in "~@&":
            text = record[2]
            # The stop message says how the program ended.
            if not text.startswith("[Inferior ") and not text.startswith(_TERMINAL_WARNING):
                out.append(text if text.endswith("\n") else text + "\n")
        elif record is not None and from_gdb:
            pass  # results and notifications: the session's state, not text
        elif bare.strip() not in ("(gdb)", "") and not (from_gdb and looks_like_record(bare)):
            out.append(line)
    return "".join(out)


# ---- One gdb child process

class GdbSession:
    def __init__(self, gdb="gdb"):
        self._condition = threading.Condition()
        self._answers = {}
        self._next_token = 1
        self._stops = 0
        self.running = False
        self.exited = False
        self.pc = None  # (full path, 1-based line) where the program stopped
        self.messages = []  # text for the console, printed on the main thread
        # A session of its own: a Ctrl+C for the editor must not reach gdb or the program.
        self._process = subprocess.Popen([gdb, "--interpreter=mi3", "--nx", "--quiet"],
                                         stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                         stderr=subprocess.STDOUT, start_new_session=True)
        # The program writes here (its terminal, as far as gdb knows), not into gdb's
        # records; what it wrote goes to the console with gdb's messages.
        self._output_file = tempfile.NamedTemporaryFile(prefix="codeplinket-debuggee-", delete=False)
        self._output_read = 0
        self._output_tail = ""  # the start of a record whose line is not complete yet
        self.alive = True
        self._thread = threading.Thread(target=self._read, name="gdb reader", daemon=True)
        self._thread.start()

    def _read(self):
        for raw in self._process.stdout:
            self._handle(raw.decode("utf-8", "surrogateescape").rstrip("\r\n"))
        with self._condition:
            self.alive = False
            self.running = False
            self._condition.notify_all()

    def _handle(self, line):
        record = parse_record(line)
        with self._condition:
            if record is None or record[1] in '~@&':
                shown = readable_lines(line + "\n", from_gdb=True)
                if shown:
                    self.messages.append(shown)
                if record is None:
                    return
            token, kind, record_class, results = record
            if kind == '^' and token is not None:
                self._answers[token] = (record_class, results)
            elif kind == '*' and record_class == "running":
                self.running = True
            elif kind == '*' and record_class == "stopped":
                self._stopped(results)
                self.messages.append(stop_message(results))
            self._condition.notify_all()

    def _stopped(self, results):
        self.running = False
        self._stops += 1
        reason = results.get("reason", "")
        frame = results.get("frame") or {}
        if reason.startswith("exited"):
            self.exited = True
            self.pc = None
        elif "fullname" in frame and frame.get("line", "").isdigit():
            self.pc = (frame["fullname"], int(frame["line"]))
        else:
            self.pc = None  # stopped where there is no source

    def command(self, text, timeout=None):
        """Sends an MI command; (class, results) of its answer, ("error", ...) when gdb
        did not answer in time or is gone."""
        timeout = COMMAND_TIMEOUT if timeout is None else timeout
        with self._condition:
            token = self._next_token
            self._next_token += 1
        try:
            self._process.stdin.write(("%d%s\n" % (token, text)).encode("utf-8", "surrogateescape"))
            self._process.stdin.flush()
        except (OSError, ValueError):
            return "error", {"msg": "gdb is not running"}
        with self._condition:
            self._condition.wait_for(lambda: token in self._answers or not self.alive, timeout)
            return self._answers.pop(token, ("error", {"msg": "gdb did not answer: " + text}))

    def stop_count(self):
        with self._condition:
            return self._stops

    def wait_for_stop(self, stops_before):
        with self._condition:
            self._condition.wait_for(lambda: self._stops > stops_before or not self.alive, STOP_TIMEOUT)

    def take_messages(self):
        with self._condition:
            messages, self.messages = self.messages, []
        try:
            with open(self._output_file.name, "rb") as output:
                output.seek(self._output_read)
                data = output.read()
            self._output_read += len(data)
            text = self._output_tail + data.decode("utf-8", "surrogateescape")
            # A record cut short waits for the rest of its line; the program's own text
            # (a prompt without a line break) is shown at once.
            cut = text.rfind("\n") + 1
            self._output_tail = text[cut:] if looks_like_record(text[cut:]) else ""
            shown = readable_lines(text[:len(text) - len(self._output_tail)])
            if shown:
                messages.append(shown)
        except OSError:
            pass
        return messages

    def load(self, program, arguments):
        """Loads the program with its arguments; an error message, or None."""
        answers = [
            # Commands (a pause among them) are read while the program runs.
            self.command("-gdb-set mi-async on"),
            self.command("-file-exec-and-symbols " + quote(program)),
            # gdb hands the text after the command to the shell as it is.
            self.command(" ".join(["-exec-arguments"] + [shlex.quote(a) for a in arguments])),
            self.command("-inferior-tty-set " + quote(self._output_file.name)),
        ]
        for record_class, results in answers:
            if record_class == "error":
                return results.get("msg", "gdb refused the program")
        return None

    def close(self):
        """Ends gdb (and the program with it), killing it when it does not end in time."""
        if self.alive:
            self.command("-gdb-exit", EXIT_TIMEOUT)
        try:
            self._process.wait(EXIT_TIMEOUT)
        except subprocess.TimeoutExpired:
            self._process.kill()
            self._process.wait(EXIT_TIMEOUT)
        self._thread.join(EXIT_TIMEOUT)
        for stream in (self._process.stdin, self._process.stdout):
            try:
                stream.close()
            except OSError:
                pass
        try:
            os.unlink(self._output_file.name)
        except OSError:
            pass
        self._output_file.close()


# ---- What the start-up script's functions call

class Engine:
    """One debugging run at a time. Breakpoints and a run asked for before gdb has started
    (while the program is being asked for) are kept until it has."""

    def __init__(self, ask, program_file, gdb="gdb"):
        self.ask = ask  # ask(prompt, initial text, on_answer)
        self.program_file = program_file  # a function answering the remembered program's file
        self.gdb = gdb
        self.session = None
        self._pending_breakpoints = []
        self._run_requested = False
        self._waiting_for_program = False

    # -- the program to debug

    def remembered_program(self):
        try:
            with open(self.program_file(), encoding="utf-8", errors="surrogateescape") as f:
                line = f.readline().strip()
        except OSError:
            return None
        return line or None

    def ask_for_program(self, then_start=False):
        previous = self.remembered_program() or ""
        self._waiting_for_program = then_start
        self.ask("Program to debug and its arguments:", previous, self.program_given)

    def program_given(self, text):
        text = text.strip()
        if not text:
            self._waiting_for_program = False
            return
        path = self.program_file()
        temporary = path + ".new"
        try:
            with open(temporary, "w", encoding="utf-8", errors="surrogateescape") as f:
                f.write(text + "\n")
                f.flush()
                os.fsync(f.fileno())
            os.replace(temporary, path)
        except OSError as error:
            print("Couldn't remember the program to debug: %s" % error)
        if self._waiting_for_program:
            self._waiting_for_program = False
            self._start(text)

    # -- the session

    def _start(self, command_line):
        try:
            words = shlex.split(command_line)
        except ValueError as error:
            print("Program to debug: %s" % error)
            return
        if not words:
            return
        try:
            session = GdbSession(self.gdb)
        except OSError as error:
            print("Couldn't start gdb: %s" % error)
            return
        problem = session.load(os.path.abspath(words[0]), words[1:])
        if problem:
            print("gdb: %s" % problem)
            session.close()
            return
        self.session = session
        breakpoints, self._pending_breakpoints = self._pending_breakpoints, []
        for location in breakpoints:
            self.set_breakpoint(location)
        if self._run_requested:
            self._run_requested = False
            self.run()

    def _live(self):
        return self.session is not None and self.session.alive

    def attach(self):
        # A question left unanswered (the command line closed) is asked again.
        if self._live():
            return
        command_line = self.remembered_program()
        if command_line is None:
            self.ask_for_program(then_start=True)
        else:
            self._start(command_line)

    def detach(self):
        self._pending_breakpoints = []
        self._run_requested = False
        self._waiting_for_program = False
        if self.session is not None:
            self.print_messages()
            self.session.close()
            self.session = None

    def set_breakpoint(self, location):
        """location: the file, ":" and the 0-based line."""
        path, _, line = location.rpartition(":")
        if not path or not line.isdigit():
            return
        if not self._live():
            self._pending_breakpoints.append(location)
            return
        record_class, results = self.session.command(
            "-break-insert -f --source %s --line %d" % (quote(path), int(line) + 1))
        if record_class == "error":
            print("Breakpoint at %s:%d: %s" % (path, int(line) + 1, results.get("msg", "")))

    def run(self):
        if not self._live():
            self._run_requested = True
            return
        self._report(self.session.command("-exec-run"))

    def go(self):
        if self._live():
            self._report(self.session.command("-exec-continue"))

    def step(self, over=True):
        self._and_wait_for_stop("-exec-next" if over else "-exec-step")

    def pause(self):
        self._and_wait_for_stop("-exec-interrupt")

    def _and_wait_for_stop(self, command):
        if not self._live():
            return
        stops = self.session.stop_count()
        record_class, results = self.session.command(command)
        if record_class == "error":
            self._report((record_class, results))
        else:
            self.session.wait_for_stop(stops)

    def _report(self, answer):
        record_class, results = answer
        if record_class == "error":
            print("gdb: %s" % results.get("msg", ""))

    # -- the state, answered at once

    def print_messages(self):
        if self.session is not None:
            for message in self.session.take_messages():
                print(message, end="")

    def is_running(self):
        self.print_messages()
        return 1 if self._live() and self.session.running else 0

    def get_pc(self):
        if not self._live() or self.session.pc is None:
            return None
        path, line = self.session.pc
        return "%s@%d" % (path, line - 1)


_shared = None


def shared_engine(ask, program_file):
    """The one engine of the editor; reloading the start-up script keeps its session."""
    global _shared
    if _shared is None:
        _shared = Engine(ask, program_file)
    else:
        _shared.ask = ask
        _shared.program_file = program_file
    return _shared
