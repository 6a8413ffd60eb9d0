// Text exchanged with other programs through the system clipboard.
//
// Inside the editor text is bytes; at the system boundary it is UTF-8. Pasted text is
// inserted as its UTF-8 bytes. Copied text goes out as UTF-8: valid UTF-8 sequences as
// they are, any other byte taken as a Windows-1252 character. Texts carry their length,
// so NUL bytes are kept wherever the clipboard can hold them.
#pragma once

#include <string>
#include <string_view>

// False when the clipboard cannot be read or holds no text.
bool GetClipboardText(std::string &text);

// False when the clipboard did not accept the text.
bool SetClipboardText(std::string_view bytes);

// The X11 PRIMARY selection, converted as the clipboard is: the text last selected in any
// program, which a middle click pastes. False when it cannot be read or set.
bool GetPrimarySelectionText(std::string &text);
bool SetPrimarySelectionText(std::string_view bytes);

// The editor's bytes as UTF-8, as described above.
std::string EditorBytesToUtf8(std::string_view bytes);
