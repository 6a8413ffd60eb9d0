// Find and replace in one document, as the find bar runs them: find next (with wrap),
// replace the selected match and find the next, and replace all as one undo step. The
// functions report what happened in a FindOutcome; the bar shows the message.
#pragma once

#include "search/FindPattern.h"

#include <memory>
#include <string>
#include <string_view>

class Document;

// Selects the next match from the selection (its end forwards, its start backwards) or the
// cursor, wrapping once round the document. invert flips the direction.
FindOutcome FindNextInDocument(Document &doc, SearchRegex const &regex, FindOptions const &options, bool invert);

// A first press only selects the next match; when the selection is already a match, it is
// replaced and the following match selected.
FindOutcome ReplaceInDocument(Document &doc, SearchRegex const &regex, std::string_view replacement,
                              FindOptions const &options);

// Every non-empty match becomes a selection (the first at or after the cursor the primary
// one); the text is not changed.
FindOutcome SelectAllInDocument(Document &doc, SearchRegex const &regex, FindOptions const &options);

// Replaces every match, as one undo step, and puts the cursor back (clamped).
FindOutcome ReplaceAllInDocument(Document &doc, SearchRegex const &regex, std::string_view replacement,
                                 FindOptions const &options);
