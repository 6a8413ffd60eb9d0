/*
 * Moves text between the editor and the platform's clipboard and primary selection. Outgoing bytes
 * pass through EditorBytesToUtf8, which copies well-formed UTF-8 sequences whole and converts each
 * remaining byte as a Windows-1252 character. Incoming text is handed over as the platform gives
 * it, without conversion.
 */
#include "platform/Clipboard.h"

#include "foundation/Windows1252.h"
#include "platform/Platform.h"

namespace {

// Writes at most three bytes, enough for what a single Windows-1252 byte can map to: 0x80 is the
// euro sign, U+20AC, and comes out as E2 82 AC.
void AppendUtf8(std::string &out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// Length of the well-formed UTF-8 sequence starting at text[i], or 0 if there is none.
size_t Utf8SequenceLength(std::string_view text, size_t i)
{
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char const lead = byte(i);
    size_t length = 0;
    char32_t minimum = 0;
    // C0 and C1 could only start overlong forms, and leads above F4 would pass U+10FFFF, so
    // neither is accepted.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        minimum = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is not well formed; its bytes are then converted
    // one at a time.
    if (i + length > text.size())
        return 0;
    // The shift leaves just the lead's payload bits: mask 1F for length 2, 0F for 3 and 07 for 4.
    char32_t codePoint = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (byte(i + k) & 0x3F);
    }
    bool const surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    // The minimum rejects overlong forms: E0 80 80 decodes to 0, below 0x800.
    if (codePoint < minimum || codePoint > 0x10FFFF || surrogate)
        return 0;
    return length;
}

} // namespace

std::string EditorBytesToUtf8(std::string_view bytes)
{
    std::string out;
    // Only a starting size, since a converted byte grows to two or three: a lone E9 becomes C3 A9.
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        unsigned char const byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80) {
            out += static_cast<char>(byte);
            ++i;
        } else if (size_t const length = Utf8SequenceLength(bytes, i)) {
            out.append(bytes.substr(i, length));
            i += length;
        } else {
            // Bytes the code page leaves unused pass as the C1 control of the same number.
            char32_t const mapped = Windows1252CodePoint(byte);
            AppendUtf8(out, mapped ? mapped : byte);
            ++i;
        }
    }
    return out;
}

bool GetClipboardText(std::string &text)
{
    return GetPlatform().GetClipboardText(text);
}

bool SetClipboardText(std::string_view bytes)
{
    return GetPlatform().SetClipboardText(EditorBytesToUtf8(bytes));
}

bool GetPrimarySelectionText(std::string &text)
{
    return GetPlatform().GetPrimarySelectionText(text);
}

bool SetPrimarySelectionText(std::string_view bytes)
{
    return GetPlatform().SetPrimarySelectionText(EditorBytesToUtf8(bytes));
}
