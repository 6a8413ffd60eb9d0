// C source text for the document benchmarks: lines of many shapes (code, keywords,
// numbers, strings, line and block comments) and the 100 MB file of 2 million of them,
// made once per run.
#pragma once

#include "tests/support/TempDir.h"

#include <cstdio>
#include <string>

// This folder of the checkout.
inline std::string BenchSourceDirectory()
{
    return std::string(PLINKET_SOURCE_DIR) + "/bench";
}

inline std::string CLine(int i)
{
    static char const *const lines[] = {
        "static int compute_total(const int *values, int count) /* sums */ {",
        "    for (int index = 0; index < count; ++index) total += values[index] * 3;",
        "    printf(\"%d items, %s\\n\", count, name); // report",
        "/* A block comment that opens here",
        "   and closes on the next line. */",
        "    if (m_scrollY > 4096) return -1; else { x = 0x1f; y = 3.25; }",
        "#include <stdio.h>",
        "    char const *message = \"a string with /* no comment */ inside\";",
        "",
        "}",
    };
    return lines[i % 10];
}

inline std::string const &BigCFile()
{
    static TempDir directory("plinket-bench");
    static std::string const path = [] {
        std::string const file = directory.File("big.c");
        FILE *out = std::fopen(file.c_str(), "wb");
        std::string chunk;
        for (int i = 0; i < 2000000; ++i) {
            chunk += CLine(i);
            chunk += "  // line\n"; // 50 bytes a line on average: 100 MB
            if (chunk.size() > (1 << 20)) {
                std::fwrite(chunk.data(), 1, chunk.size(), out);
                chunk.clear();
            }
        }
        std::fwrite(chunk.data(), 1, chunk.size(), out);
        std::fclose(out);
        return file;
    }();
    return path;
}
