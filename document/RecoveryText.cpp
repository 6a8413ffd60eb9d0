#include "document/RecoveryText.h"

#include "document/Document.h"
#include "document/DocumentEditing.h"
#include "document/EditUndoGroup.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The text with '\n' between lines, as the document and its undo records hold it.
// asRead: cut at every line feed, a carriage return before one belonging to the break, as
// a load cuts a file; the lines whose break is not of the given kind go to otherBreaks.
std::string WithLineFeeds(std::string_view text, bool dosLineEndings, bool asRead, std::vector<int> &otherBreaks)
{
    if (asRead) {
        otherBreaks = OtherLineBreaks::OfFileText(text, dosLineEndings);
        std::string joined;
        joined.reserve(text.size());
        size_t at = 0;
        for (size_t found; (found = text.find('\n', at)) != std::string_view::npos; at = found + 1) {
            size_t const end = found > at && text[found - 1] == '\r' ? found - 1 : found;
            joined.append(text.substr(at, end - at));
            joined.push_back('\n');
        }
        joined.append(text.substr(at));
        return joined;
    }
    if (!dosLineEndings)
        return std::string(text);
    std::string joined;
    joined.reserve(text.size());
    size_t at = 0;
    for (size_t found; (found = text.find("\r\n", at)) != std::string_view::npos; at = found + 2) {
        joined.append(text.substr(at, found - at));
        joined.push_back('\n');
    }
    joined.append(text.substr(at));
    return joined;
}

std::string DocumentText(Document const &doc)
{
    std::string text;
    for (int y = 0; y < doc.LineCount(); ++y) {
        if (y > 0)
            text.push_back('\n');
        text.append(doc.GetLine(y));
    }
    return text;
}

// current[from, to) becomes with.
struct Hunk {
    size_t from = 0;
    size_t to = 0;
    std::string_view with;
};

// The two texts less what they share at their start and their end, at offset `at`.
Hunk Trimmed(std::string_view current, std::string_view wanted, size_t at)
{
    size_t const shorter = std::min(current.size(), wanted.size());
    size_t head = 0;
    while (head < shorter && current[head] == wanted[head])
        ++head;
    size_t tail = 0;
    while (tail < shorter - head && current[current.size() - 1 - tail] == wanted[wanted.size() - 1 - tail])
        ++tail;
    return {at + head, at + current.size() - tail, wanted.substr(head, wanted.size() - head - tail)};
}

// What differs, in order. Where both sides of the change have as many lines, each changed
// line is a hunk of its own, so the lines between two edits are left as they are: a
// carriage return inside one of them (which only a file can bring, and typing cannot put
// back) keeps its byte.
std::vector<Hunk> Differences(std::string_view current, std::string_view wanted)
{
    Hunk const whole = Trimmed(current, wanted, 0);
    std::string_view const was = current.substr(whole.from, whole.to - whole.from);
    if (whole.from == whole.to && whole.with.empty())
        return {};
    if (std::count(was.begin(), was.end(), '\n') != std::count(whole.with.begin(), whole.with.end(), '\n'))
        return {whole};
    std::vector<Hunk> hunks;
    size_t at = 0, to = 0;
    for (;;) {
        size_t const lineEnd = std::min(was.find('\n', at), was.size());
        size_t const withEnd = std::min(whole.with.find('\n', to), whole.with.size());
        std::string_view const line = was.substr(at, lineEnd - at);
        std::string_view const withLine = whole.with.substr(to, withEnd - to);
        if (line != withLine)
            hunks.push_back(Trimmed(line, withLine, whole.from + at));
        if (lineEnd == was.size())
            return hunks;
        at = lineEnd + 1;
        to = withEnd + 1;
    }
}

struct Place {
    int x = 0;
    int y = 0;
};

// Where each hunk starts in the document, in one pass over the text.
std::vector<Place> PlacesOf(std::string_view current, std::vector<Hunk> const &hunks)
{
    std::vector<Place> places;
    places.reserve(hunks.size());
    size_t at = 0;
    size_t lineStart = 0;
    int y = 0;
    for (Hunk const &hunk : hunks) {
        for (; at < hunk.from; ++at)
            if (current[at] == '\n') {
                ++y;
                lineStart = at + 1;
            }
        places.push_back({static_cast<int>(hunk.from - lineStart), y});
    }
    return places;
}

// Replaces one hunk at its place; the place moves to the end of its text.
void Replace(Document &doc, Hunk const &hunk, Place &place)
{
    if (hunk.to > hunk.from)
        doc.DeleteChars(place.x, place.y, static_cast<long long>(hunk.to - hunk.from));
    for (char const c : hunk.with) {
        doc.Insert(place.x, place.y, c);
        if (c == '\n' || c == '\r') {
            ++place.y;
            place.x = 0;
        } else {
            ++place.x;
        }
    }
}

} // namespace

void ApplyRecoveredText(Document &doc, std::string_view text, bool dosLineEndings)
{
    // A lone line feed in a CR LF text is a break of the other kind; so is a CR LF in an LF
    // text where the document's file has breaks of both kinds (else the carriage return is
    // the line's own, as it was before the crash).
    bool const asRead = dosLineEndings || doc.HasMixedLineBreaks();
    std::vector<int> otherBreaks;
    std::string const wanted = WithLineFeeds(text, dosLineEndings, asRead, otherBreaks);
    std::string const current = DocumentText(doc);
    std::vector<Hunk> const hunks = Differences(current, wanted);

    std::vector<Place> places = PlacesOf(current, hunks);

    EditUndoGroup group(doc);
    // From the last to the first, so that the places of the earlier ones stay as they are.
    for (size_t i = hunks.size(); i-- > 0;)
        Replace(doc, hunks[i], places[i]);
    doc.SetLineBreaksAs(dosLineEndings ? Document::kLineEndingDos : Document::kLineEndingUnix, std::move(otherBreaks));
    if (!hunks.empty()) {
        // Hunks on lines of their own add no lines: the end of the last one holds.
        doc.SetCursor(places.back().x, places.back().y, false);
        RequestScrollHint(doc, 0.3f);
    }
}
