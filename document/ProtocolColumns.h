// Columns as a language server counts them: in UTF-16 code units (the protocol's default)
// or in UTF-8 bytes (when the server offers that encoding). The document counts bytes.
#pragma once

#include <string_view>

enum class PositionEncoding { Utf16, Utf8 };

// Converts a column within one line between the document's byte index and the server's
// count: toServer from a byte index, else from the server's column to a byte index that
// starts a character. Columns past the end give the line's end; a byte that is not part
// of valid UTF-8 counts as one unit, so any bytes convert and convert back.
int ConvertColumn(std::string_view line, int column, PositionEncoding encoding, bool toServer);
