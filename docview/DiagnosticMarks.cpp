/*
 * Gives diagnostics their colours and names, and picks the one to report for a position.
 */
#include "docview/DiagnosticMarks.h"

Colour SeverityColour(int severity)
{
    // Hint and numbers outside the enum share the default, as in SeverityName.
    switch (severity) {
    case DiagnosticMark::Error: return Colour(230, 50, 50);
    case DiagnosticMark::Warning: return Colour(230, 160, 20);
    case DiagnosticMark::Information: return Colour(60, 140, 230);
    default: return Colour(140, 140, 140);
    }
}

char const *SeverityName(int severity)
{
    switch (severity) {
    case DiagnosticMark::Error: return "error";
    case DiagnosticMark::Warning: return "warning";
    case DiagnosticMark::Information: return "information";
    default: return "hint";
    }
}

DiagnosticMark const *DiagnosticAt(std::vector<DiagnosticMark> const &marks, int x, int y)
{
    DiagnosticMark const *found = nullptr;
    for (auto const &mark : marks) {
        bool const after = y > mark.line || (y == mark.line && x >= mark.x);
        // The end is exclusive: 3 to 7 covers x 3 to 6. An empty range would cover nothing, so its
        // own position is let in.
        bool const empty = mark.line == mark.endLine && mark.x == mark.endX;
        bool const before = y < mark.endLine || (y == mark.endLine && (x < mark.endX || (empty && x == mark.endX)));
        // Lower numbers are more severe; among equals the first in the list stays.
        if (after && before && (!found || mark.severity < found->severity))
            found = &mark;
    }
    return found;
}
