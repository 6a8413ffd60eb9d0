// Text for the drawing benchmarks: lines of code-like text long enough to run past the
// right edge of a full-HD screen, in ASCII or mixing multi-byte UTF-8 characters.
#pragma once

#include <string>
#include <vector>

inline std::vector<std::string> ScreenOfText(int lineCount, bool mixed = false)
{
    // Accents, symbols, CJK (two cells, from a fallback font), a combining mark and a
    // stray Latin-1 byte.
    static char const *const mixedSamples[] = {
        "    caf\xC3\xA9 = na\xC3\xAFve(\xE2\x82\xAC 42) // \xE4\xB8\xAD\xE6\x96\x87 \xE6\xB3\xA8\xE9\x87\x8A",
        "// \xC3\x89t\xC3\xA9 \xE2\x86\x92 hiver: \xCE\xB1\xCE\xB2\xCE\xB3 e\xCC\x81 \xF0\x9D\x84\x9E stray \xE9 byte",
        "static std::string \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82(time_t t) const \xE2\x9C\x93",
        "        if (m_scrollY > \xE6\x9C\x80\xE5\xA4\xA7) return \xC2\xAB" "0\xC2\xBB; /* \xE2\x80\xA6 */",
    };
    static char const *const samples[] = {
        "    for (int index = 0; index < count; ++index) { total += values[index] * 3; }",
        "// Draws every visible line of the document, then the cursor and the selection.",
        "static std::string FormatFileDate(time_t modified, bool withSeconds) const",
        "        if (m_scrollY > maxScroll) m_scrollY = maxScroll; /* clamp */ return 0;",
    };
    std::vector<std::string> lines;
    for (int i = 0; i < lineCount; ++i) {
        std::string line;
        while (line.size() < 300)
            line += (mixed ? mixedSamples : samples)[(i + line.size()) % 4];
        lines.push_back(line);
    }
    return lines;
}
