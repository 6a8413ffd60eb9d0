// A language server's diagnostics as the document view draws them: a wavy underline in
// the severity's colour under the range and a mark in the gutter of its first line.
// Positions are the document's (byte index, line).
#pragma once

#include "foundation/Colour.h"

#include <string>
#include <vector>

struct DiagnosticMark {
    enum Severity { Error = 1, Warning = 2, Information = 3, Hint = 4 };
    int line = 0;
    int x = 0;
    int endLine = 0;
    int endX = 0;
    int severity = Error;
    std::string message;
};

Colour SeverityColour(int severity);
char const *SeverityName(int severity);
// The mark under the position (on its range, or at the end of a range that is empty),
// the most severe one when several are; nullptr for none.
DiagnosticMark const *DiagnosticAt(std::vector<DiagnosticMark> const &marks, int x, int y);
