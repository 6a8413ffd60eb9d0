// A language server's text edits (formatting, rename) applied to a document as one undo
// step.
#pragma once

#include "document/ProtocolColumns.h"

#include <nlohmann/json.hpp>

class Document;

// Applies the TextEdit array (ranges in the server's columns, against the text the server
// was given). The edits go in from the last to the first, so the earlier ranges still
// mean what they meant; line breaks in the new text are the document's own. The cursor
// stays on its line where it can. Returns the number of edits applied.
int ApplyTextEdits(Document &doc, nlohmann::json const &edits, PositionEncoding encoding);
