// What changed in a document since its language server last heard of it, as one ranged
// change. Told of every edit before the text changes, it keeps the stretch of the
// server's text that the edits touched (in the server's columns) and where that stretch
// lies in the document now (in bytes); the range and the stretch's new text bring the
// server up to date. The stretch's ends are widened to an ASCII byte or a line's end, so
// a character typed a byte at a time is never cut in two, and in UTF-16 past a line's
// characters outside the BMP (see HasOutsideBmp).
#pragma once

#include "document/ProtocolColumns.h"
#include "document/TextChangeListener.h"

#include <string>

class Document;

class LanguageSyncTracker : public TextChangeListener {
public:
    // The document must own the tracker (AddTextChangeListener) or outlive it.
    LanguageSyncTracker(Document const &doc, PositionEncoding encoding);

    struct ServerPosition {
        int line = 0;
        int character = 0;
    };
    struct Change {
        enum class Kind {
            Nothing, // no edit was told of (a line ending's change, or none)
            Range,   // start..end of the server's text becomes text
            Whole,   // nothing said before holds (a new load): the whole text is due
        } kind = Kind::Nothing;
        ServerPosition start;
        ServerPosition end;
        std::string text;
    };
    // The change since the last Take, the text read from the document now; starts again.
    Change Take();
    // Edits told from now on are ignored (the server no longer follows the document).
    void Stop() { m_stopped = true; }

    void TextReplaced(int x, int y, long long removed, std::string_view inserted, bool reversed) override;
    // The server's copy has '\n' between lines whatever the file's breaks.
    void LineEndingChanged(int) override {}
    void OtherLineBreaksRestored(std::vector<int> const &) override {}
    void TextReset() override { m_whole = true; }

private:
    struct Place {
        int x = 0;
        int y = 0;
        bool operator<(Place const &other) const { return y != other.y ? y < other.y : x < other.x; }
    };
    // The server's units of the bytes from..to of line y (from at a character's start).
    int Units(int y, int from, int to) const;

    Document const &m_doc;
    PositionEncoding m_encoding;
    bool m_stopped = false;
    bool m_whole = false;
    bool m_changed = false;
    Place m_start;           // in the document now: the text before it is the server's
    Place m_end;             // and the text from it on
    ServerPosition m_serverStart;
    ServerPosition m_serverEnd;
};
