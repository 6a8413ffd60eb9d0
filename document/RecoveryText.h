// Puts recovered text into a document as one undo step, so that undo goes back to the text
// the document had (for a file, the file's text) and the file on disk stays as it is until
// the user saves.
#pragma once

#include <string_view>

class Document;

// Only what differs from the document's text is replaced: lines outside the changes keep
// every byte, and a long document with a short change costs little. A carriage return
// alone inside a changed line becomes a line break (typing cannot put one back). The
// text's lines are separated by the line ending given (CR LF when dosLineEndings), which
// the document takes too. The cursor goes to the end of the last change.
void ApplyRecoveredText(Document &doc, std::string_view text, bool dosLineEndings);
