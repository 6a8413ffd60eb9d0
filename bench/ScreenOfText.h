// Text for the drawing benchmarks: lines of code-like text long enough to run past the
// right edge of a full-HD screen.
#pragma once

#include <string>
#include <vector>

inline std::vector<std::string> ScreenOfText(int lineCount)
{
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
            line += samples[(i + line.size()) % 4];
        lines.push_back(line);
    }
    return lines;
}
