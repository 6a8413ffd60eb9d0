/*
 * Runs libgit2's diff over two in-memory texts and turns each hunk it reports into a range of
 * zero-based lines. The callback appends to the vector passed as payload, so ranges keep hunk
 * order. The jump search relies on that order and compares mark lines, not first lines.
 */
#include "document/LineChanges.h"

#include "document/GitRepository.h"

#include <git2.h>

#include <algorithm>

namespace {

int CollectHunk(git_diff_delta const *, git_diff_hunk const *hunk, void *payload)
{
    auto &changes = *static_cast<std::vector<LineChangeRange> *>(payload);
    LineChangeRange change;
    if (hunk->new_lines == 0) {
        // git numbers the line before a deletion (0 when it was at the top).
        change.kind = LineChange::Deleted;
        change.firstLine = hunk->new_start - 1;
        change.lineCount = hunk->old_lines;
    } else {
        change.kind = hunk->old_lines == 0 ? LineChange::Added : LineChange::Changed;
        change.firstLine = hunk->new_start - 1;
        change.lineCount = hunk->new_lines;
    }
    changes.push_back(change);
    // A nonzero return would stop the diff before the remaining hunks.
    return 0;
}

} // namespace

std::vector<LineChangeRange> DiffLines(std::string_view base, std::string_view text)
{
    InitialiseLibgit2();
    git_diff_options options = GIT_DIFF_OPTIONS_INIT;
    // With context, hunk counts would include unchanged lines, so a pure insertion would no longer
    // have old_lines == 0.
    options.context_lines = 0;
    options.interhunk_lines = 0;
    // Binary-looking text (a NUL byte) is still compared line by line.
    options.flags = GIT_DIFF_FORCE_TEXT;
    std::vector<LineChangeRange> changes;
    git_diff_buffers(base.data(), base.size(), nullptr, text.data(), text.size(), nullptr, &options, nullptr,
                     nullptr, CollectHunk, nullptr, &changes);
    return changes;
}

// If the third line goes, new_start is 2, firstLine 1 and the mark 2; a deletion at the top gives
// -1 and mark 0.
int ChangeMarkLine(LineChangeRange const &change)
{
    return change.kind == LineChange::Deleted ? change.firstLine + 1 : change.firstLine;
}

int NextChangeLine(std::vector<LineChangeRange> const &changes, int line, bool backwards)
{
    if (changes.empty())
        return -1;
    // The strict comparison moves on from a mark already at line; a lone change there wraps back
    // to itself.
    if (!backwards) {
        for (LineChangeRange const &change : changes)
            if (ChangeMarkLine(change) > line)
                return ChangeMarkLine(change);
        return ChangeMarkLine(changes.front());
    }
    for (auto change = changes.rbegin(); change != changes.rend(); ++change)
        if (ChangeMarkLine(*change) < line)
            return ChangeMarkLine(*change);
    return ChangeMarkLine(changes.back());
}
