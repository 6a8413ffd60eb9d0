"""A scripted language server for the client's tests: it does on cue what real servers
do only by accident. The first argument picks the behaviour:

  plain      answers initialize (with positionEncoding utf-8 when "utf8" is also given,
             and asking for ranged changes when "incremental" is; "codepoints" applies
             them counting code points, leniently, as pylsp does), echoes "test/echo", holds "test/slow" until it is cancelled and then says
             "test/cancelled", publishes diagnostics for every didOpen/didChange
  malformed  as plain, but sends a header without a length and a body that is not JSON
             before each answer
  crash      answers initialize and ends with status 3 at the first "test/echo"
  mute       reads everything and answers nothing
  fragile    as plain, but ends with status 4 at a didChange whose text holds "crash"

Document symbols: every "class X" with the "def y" lines indented under it as children,
and every "def y" at the margin. Signature help is "compute(first, second)" with the parameter the commas before the
position count. Formatting puts spaces around every "=" (of the lines of the range, for a range). A rename
replaces every whole occurrence of the word at the position in every document it
has been given. A hover names the word at the position and the position itself, in Markdown with a code
fence. "test/text" answers the text the server holds for a document and how many ranged and
whole-text changes made it; a range that does not fit the text (a line past the end, a column
past its line or inside a character) leaves "bad range: ..." as the text. A definition request is held (like "test/slow") while the document holds the word "hold";
otherwise it names the document's first "target". Cancellations of held
requests are also written to standard error as "cancelled <id>".
"""
import json
import re
import sys

mode = sys.argv[1] if len(sys.argv) > 1 else "plain"
utf8 = "utf8" in sys.argv[2:]
incremental = "incremental" in sys.argv[2:]
codepoints = "codepoints" in sys.argv[2:]
stdin = sys.stdin.buffer
stdout = sys.stdout.buffer
held = {}
texts = {}
changes_made = {}


def send(message):
    body = json.dumps(message).encode()
    if mode == "malformed":
        stdout.write(b"Content-Type: nothing\r\n\r\n")
        stdout.write(b"Content-Length: 8\r\n\r\nnot json")
    stdout.write(b"Content-Length: %d\r\n\r\n" % len(body) + body)
    stdout.flush()


def units(text):
    """The length of the text in the columns the server speaks."""
    return len(text.encode("utf-8")) if utf8 else len(text.encode("utf-16-le")) // 2


def offset(text, position):
    """The index in the text of a position, as strict about it as a real server."""
    lines = text.split("\n")
    line, character = position["line"], position["character"]
    if not 0 <= line < len(lines):
        raise ValueError("line %d of %d" % (line, len(lines)))
    index = sum(len(each) + 1 for each in lines[:line])
    if codepoints:
        return index + min(character, len(lines[line]))
    counted = 0
    for c in lines[line]:
        if counted >= character:
            break
        counted += units(c)
        index += 1
    if counted != character:
        raise ValueError("column %d of line %d (%r)" % (character, line, lines[line]))
    return index


def apply_change(uri, text, change):
    counts = changes_made.setdefault(uri, {"ranged": 0, "whole": 0})
    if "range" not in change:
        counts["whole"] += 1
        return change["text"]
    counts["ranged"] += 1
    try:
        start = offset(text, change["range"]["start"])
        end = offset(text, change["range"]["end"])
    except ValueError as problem:
        return "bad range: %s" % problem
    return text[:start] + change["text"] + text[end:]


def read():
    length = None
    while True:
        line = stdin.readline()
        if not line:
            return None
        line = line.strip()
        if not line:
            break
        name, _, value = line.partition(b":")
        if name.lower() == b"content-length":
            length = int(value)
    return json.loads(stdin.read(length))


sys.stderr.write("stand-in %s started\n" % mode)
sys.stderr.flush()
while True:
    message = read()
    if message is None:
        break
    method = message.get("method")
    ident = message.get("id")
    params = message.get("params") or {}
    if mode == "mute":
        continue
    if method == "initialize":
        capabilities = {"textDocumentSync": {"openClose": True, "change": 2} if incremental else 1,
                        "documentRangeFormattingProvider": True}
        if utf8:
            capabilities["positionEncoding"] = "utf-8"
        send({"jsonrpc": "2.0", "id": ident, "result": {"capabilities": capabilities}})
    elif method == "shutdown":
        send({"jsonrpc": "2.0", "id": ident, "result": None})
    elif method == "exit":
        sys.exit(0)
    elif method == "test/echo":
        if mode == "crash":
            sys.exit(3)
        send({"jsonrpc": "2.0", "id": ident, "result": params})
    elif method == "test/text":
        result = {"text": texts.get(params["uri"])}
        result.update(changes_made.get(params["uri"], {"ranged": 0, "whole": 0}))
        send({"jsonrpc": "2.0", "id": ident, "result": result})
    elif method == "test/slow":
        held[ident] = True
    elif method == "$/cancelRequest":
        if held.pop(params.get("id"), None):
            sys.stderr.write("cancelled %s\n" % params.get("id"))
            sys.stderr.flush()
            send({"jsonrpc": "2.0", "method": "test/cancelled", "params": {"id": params.get("id")}})
    elif method in ("textDocument/didOpen", "textDocument/didChange"):
        document = params["textDocument"]
        text = document.get("text", "")
        if method.endswith("didChange"):
            text = texts.get(document["uri"], "")
            for change in params["contentChanges"]:
                if mode == "fragile" and "crash" in change["text"]:
                    sys.exit(4)
                if not text.startswith("bad range"):
                    text = apply_change(document["uri"], text, change)
        texts[document["uri"]] = text
        diagnostics = []
        for number, line in enumerate(text.split("\n")):
            at = line.find("bad")
            if at >= 0:
                start = units(line[:at])
                diagnostics.append({"range": {"start": {"line": number, "character": start},
                                              "end": {"line": number, "character": start + 3}},
                                    "severity": 1, "message": "bad word"})
        send({"jsonrpc": "2.0", "method": "textDocument/publishDiagnostics",
              "params": {"uri": document["uri"], "diagnostics": diagnostics}})
    elif method == "textDocument/documentSymbol":
        symbols = []
        for number, line in enumerate(texts.get(params["textDocument"]["uri"], "").split("\n")):
            found = re.match(r"(\s*)(class|def) (\w+)", line)
            if not found:
                continue
            where = {"start": {"line": number, "character": 0}, "end": {"line": number, "character": len(line)}}
            symbol = {"name": found.group(3), "kind": 5 if found.group(2) == "class" else 12,
                      "range": where, "selectionRange": where, "children": []}
            if found.group(1) and symbols:
                symbols[-1]["children"].append(symbol)
            else:
                symbols.append(symbol)
        send({"jsonrpc": "2.0", "id": ident, "result": symbols})
    elif method == "textDocument/signatureHelp":
        line = texts.get(params["textDocument"]["uri"], "").split("\n")[params["position"]["line"]]
        commas = line[:params["position"]["character"]].count(",")
        send({"jsonrpc": "2.0", "id": ident,
              "result": {"signatures": [{"label": "compute(first, second)",
                                         "parameters": [{"label": "first"}, {"label": [15, 21]}]}],
                         "activeSignature": 0, "activeParameter": commas}})
    elif method in ("textDocument/formatting", "textDocument/rangeFormatting"):
        lines = texts.get(params["textDocument"]["uri"], "").split("\n")
        first, last = 0, len(lines) - 1
        if "range" in params:
            first, last = params["range"]["start"]["line"], params["range"]["end"]["line"]
        edits = []
        for number in range(first, last + 1):
            spaced = re.sub(r"\s*=\s*", " = ", lines[number])
            if spaced != lines[number]:
                edits.append({"range": {"start": {"line": number, "character": 0},
                                        "end": {"line": number, "character": units(lines[number])}},
                              "newText": spaced})
        send({"jsonrpc": "2.0", "id": ident, "result": edits})
    elif method == "textDocument/rename":
        line_number = params["position"]["line"]
        character = params["position"]["character"]
        line = texts.get(params["textDocument"]["uri"], "").split("\n")[line_number]
        word = re.findall(r"\w+", line[character:])[0] if re.match(r"\w", line[character:]) else ""
        start = character
        while start > 0 and re.match(r"\w", line[start - 1]):
            start -= 1
            word = line[start] + word
        changes = {}
        for uri, text in texts.items():
            edits = []
            for number, each in enumerate(text.split("\n")):
                for found in re.finditer(r"\b%s\b" % re.escape(word), each):
                    edits.append({"range": {"start": {"line": number, "character": units(each[:found.start()])},
                                            "end": {"line": number, "character": units(each[:found.end()])}},
                                  "newText": params["newName"]})
            if edits:
                changes[uri] = edits
        send({"jsonrpc": "2.0", "id": ident, "result": {"changes": changes}})
    elif method == "textDocument/hover":
        line_number = params["position"]["line"]
        character = params["position"]["character"]
        line = texts.get(params["textDocument"]["uri"], "").split("\n")[line_number]
        words = [w for w in line.replace("(", " ").replace(")", " ").split() if w]
        at = 0
        word = ""
        for w in words:
            start = line.index(w, at)
            if units(line[:start]) <= character < units(line[:start + len(w)]):
                word = w
            at = start + len(w)
        send({"jsonrpc": "2.0", "id": ident,
              "result": {"contents": {"kind": "markdown",
                                      "value": "```python\n%s\n```\nabout %d:%d" % (word, line_number, character)}}
              if word else None})
    elif method == "textDocument/definition":
        uri = params["textDocument"]["uri"]
        text = texts.get(uri, "")
        if "hold" in text:
            held[ident] = True
            continue
        result = []
        for number, line in enumerate(text.split("\n")):
            at = line.find("target")
            if at >= 0:
                start = units(line[:at])
                result.append({"uri": uri, "range": {"start": {"line": number, "character": start},
                                                     "end": {"line": number, "character": start + 6}}})
        send({"jsonrpc": "2.0", "id": ident, "result": result[:1]})
    elif ident is not None:
        send({"jsonrpc": "2.0", "id": ident, "error": {"code": -32601, "message": "unknown"}})
