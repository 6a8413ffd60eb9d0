// The pattern whose matches the document views mark in their visible lines: the find
// bar's text while the bar is open. Main thread only.
#pragma once

#include <memory>

class SearchRegex;

struct MatchMarks {
    std::shared_ptr<SearchRegex const> regex; // none: nothing is marked
    bool wholeWord = false;
};

void SetMatchMarks(MatchMarks marks);
MatchMarks const &CurrentMatchMarks();
