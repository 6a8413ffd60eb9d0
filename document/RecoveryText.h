// Puts recovered text into a document as one undo step, so that undo goes back to the text
// the document had (for a file, the file's text) and the file on disk stays as it is until
// the user saves.
#pragma once

#include <string_view>

class Document;

// Only the part that differs from the document's text is replaced: lines outside it keep
// every byte, and a long document with a short change costs little. The text's lines are
// separated by the line ending given (CR LF when dosLineEndings), which the document takes
// too. The cursor goes to the end of the change.
void ApplyRecoveredText(Document &doc, std::string_view text, bool dosLineEndings);
