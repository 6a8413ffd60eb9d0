// Diagnostics in the document view: a wavy underline in the severity's colour under
// exactly the range's cells (an empty range still under one cell, a range over lines on
// each), a bar in the gutter of the first line, and the mark found at a position.
#include "docview/DiagnosticMarks.h"

#include "tests/docview/DocViewTestSupport.h"

#include <string>

namespace {

DiagnosticMark Mark(int line, int x, int endLine, int endX, int severity, std::string message = "m")
{
    DiagnosticMark mark;
    mark.line = line;
    mark.x = x;
    mark.endLine = endLine;
    mark.endX = endX;
    mark.severity = severity;
    mark.message = std::move(message);
    return mark;
}

TEST(DiagnosticMarks, UnderlinesCoverTheirRangesInTheSeverityColour)
{
    ViewWorld view;
    // Spaces draw no ink: only the marks colour these cells.
    view.SetText(std::string(20, ' ') + "\n" + std::string(20, ' ') + "\n" + std::string(20, ' ') + "\n" +
                 std::string(20, ' '));
    view.View().SetDiagnostics({Mark(0, 2, 0, 5, DiagnosticMark::Error), Mark(1, 18, 2, 3, DiagnosticMark::Warning),
                                Mark(3, 7, 3, 7, DiagnosticMark::Information)});
    view.Frame();
    view.Render();
    Colour const error = SeverityColour(DiagnosticMark::Error);
    Colour const warning = SeverityColour(DiagnosticMark::Warning);
    Colour const information = SeverityColour(DiagnosticMark::Information);
    struct Cell {
        int column, line;
        Colour colour;
        bool want;
    } const cells[] = {
        {1, 0, error, false},        {2, 0, error, true},          {4, 0, error, true},
        {5, 0, error, false},        {17, 1, warning, false},      {18, 1, warning, true},
        {19, 1, warning, true},      {0, 2, warning, true},        {2, 2, warning, true},
        {3, 2, warning, false},      {7, 3, information, true},    {8, 3, information, false},
        {6, 3, information, false},  {2, 0, warning, false},
    };
    for (Cell const &c : cells)
        EXPECT_EQ(view.CellHas(c.column, c.line, c.colour), c.want) << "column " << c.column << " line " << c.line;

    // The gutter's bar on the first line of each, in its colour.
    DocView &v = view.View();
    auto gutterHas = [&](int line, Colour colour) {
        for (int x = v.Left(); x < v.Left() + v.GetGutterWidth(); ++x)
            for (int y = v.LineTop(line); y < v.LineTop(line + 1); ++y)
                if (view.PixelAt(x, y) == colour)
                    return true;
        return false;
    };
    EXPECT_TRUE(gutterHas(0, error));
    EXPECT_TRUE(gutterHas(1, warning));
    EXPECT_FALSE(gutterHas(2, warning)) << "only where it starts";
    EXPECT_TRUE(gutterHas(3, information));
}

TEST(DiagnosticMarks, TheMarkAtAPositionIsTheMostSevereCoveringIt)
{
    std::vector<DiagnosticMark> const marks = {Mark(0, 2, 0, 8, DiagnosticMark::Warning, "wide warning"),
                                               Mark(0, 4, 0, 5, DiagnosticMark::Error, "narrow error"),
                                               Mark(2, 3, 2, 3, DiagnosticMark::Hint, "empty hint"),
                                               Mark(3, 5, 5, 1, DiagnosticMark::Information, "over lines")};
    struct Case {
        int x, y;
        char const *want; // nullptr: none
    } const cases[] = {
        {1, 0, nullptr},        {2, 0, "wide warning"}, {4, 0, "narrow error"}, {5, 0, "wide warning"},
        {8, 0, nullptr},        {3, 2, "empty hint"},   {4, 2, nullptr},        {0, 4, "over lines"},
        {0, 5, "over lines"},   {1, 5, nullptr},        {4, 3, nullptr},
    };
    for (Case const &c : cases) {
        DiagnosticMark const *found = DiagnosticAt(marks, c.x, c.y);
        if (!c.want)
            EXPECT_EQ(found, nullptr) << c.x << "," << c.y;
        else
            EXPECT_EQ(found ? found->message : "none", c.want) << c.x << "," << c.y;
    }
    EXPECT_STREQ(SeverityName(DiagnosticMark::Error), "error");
    EXPECT_STREQ(SeverityName(DiagnosticMark::Hint), "hint");
}

} // namespace
