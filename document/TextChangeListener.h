// Told of every change of a document's text as it happens, in the document's own terms, so
// that a copy kept elsewhere (the recovery journal) can follow it edit by edit instead of
// taking the whole text again.
#pragma once

#include <string_view>
#include <vector>

class TextChangeListener {
public:
    virtual ~TextChangeListener() = default;

    // At (x, y) `removed` characters were taken out (a line break counts as one) and then
    // `inserted` put in, '\n' standing for a line break and every other byte for itself.
    // A reversed text is stored back to front: its last byte comes first in the document.
    // Told before the text changes, so that the document still reads as it was.
    virtual void TextReplaced(int x, int y, long long removed, std::string_view inserted, bool reversed) = 0;
    // The line ending the text is written with changed (Document::kLineEndingUnix or Dos):
    // every break is of that kind now.
    virtual void LineEndingChanged(int mode) = 0;
    // The breaks after these lines (ascending) are of the other kind again (an undo put
    // them back).
    virtual void OtherLineBreaksRestored(std::vector<int> const &lines) = 0;
    // The whole text was replaced (a new load): nothing said before holds.
    virtual void TextReset() = 0;
};
