/*
 * Holds one process-wide set of match marks, replaced whole by the setter and read by reference.
 */
#include "docview/MatchMarks.h"

#include "document/TextSearchRegex.h"

namespace {

MatchMarks &Marks()
{
    static MatchMarks marks;
    return marks;
}

} // namespace

void SetMatchMarks(MatchMarks marks)
{
    Marks() = std::move(marks);
}

MatchMarks const &CurrentMatchMarks()
{
    return Marks();
}
