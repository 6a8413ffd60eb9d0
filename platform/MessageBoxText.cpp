/*
 * Replaces tabs by spaces in one pass, tracking the column, which restarts after each newline.
 */
#include "platform/MessageBoxText.h"

std::string ExpandTabsForMessageBox(std::string_view text, int tabWidth)
{
    std::string out;
    out.reserve(text.size());
    int column = 0;
    for (char c : text) {
        if (c == '\t') {
            // With width 8, a tab at column 5 gives 3 spaces, at column 8 a full 8.
            int const spaces = tabWidth - column % tabWidth;
            out.append(static_cast<size_t>(spaces), ' ');
            column += spaces;
            continue;
        }
        out += c;
        if (c == '\n')
            column = 0;
        else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) // not a UTF-8 continuation byte
            ++column;
    }
    return out;
}
