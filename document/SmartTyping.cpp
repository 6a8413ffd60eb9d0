/*
 * Works out from the characters around a position, the language's block characters and the
 * document's settings what should go along with a typed character or a Backspace. The functions
 * taking a const document just answer a question and leave acting on it to the caller;
 * DedentForCloser edits the text, once ClosesBlockAt agrees. The pair functions compare single
 * bytes with kPairs and answer no while AutoClosePairs is off.
 */
#include "document/SmartTyping.h"

#include "document/Document.h"
#include "document/EditingText.h"
#include "syntax/HighlighterLanguage.h"

#include <algorithm>
#include <string>

namespace {

struct Pair {
    char open;
    char close;
};
// Quotes have the same character on both sides, so IsCloser accepts them too, and
// AutoClosingPartner tells them from brackets by that.
constexpr Pair kPairs[] = {{'(', ')'}, {'[', ']'}, {'{', '}'}, {'"', '"'}, {'\'', '\''}, {'`', '`'}};

std::string_view BlockOpeners(Document const &doc)
{
    // Without a language the list is empty, so no character opens or closes a block.
    return doc.GetLanguage() ? std::string_view(doc.GetLanguage()->GetBlockOpeners()) : std::string_view();
}

std::string_view BlockClosers(Document const &doc)
{
    return doc.GetLanguage() ? std::string_view(doc.GetLanguage()->GetBlockClosers()) : std::string_view();
}

bool PairsOn(Document const &doc)
{
    return doc.GetSetting("AutoClosePairs") != 0;
}

bool IsCloser(char c)
{
    return std::any_of(std::begin(kPairs), std::end(kPairs), [c](Pair const &p) { return p.close == c; });
}

} // namespace

bool OpensBlock(Document const &doc, int x, int y)
{
    std::string_view const openers = BlockOpeners(doc);
    std::string_view line = doc.GetLine(y).substr(0, static_cast<size_t>(std::min(x, doc.LineLength(y))));
    while (!line.empty() && IsBlank(line.back()))
        line.remove_suffix(1);
    return !line.empty() && openers.find(line.back()) != std::string_view::npos;
}

bool ClosesBlockAt(Document const &doc, int x, int y, char c)
{
    // x must be exactly the indentation's length: in the middle of the indentation or after text
    // the answer is no.
    return BlockClosers(doc).find(c) != std::string_view::npos && x > 0 &&
           static_cast<size_t>(x) == IndentLength(doc.GetLine(y));
}

int DedentForCloser(Document &doc, int x, int y, char c)
{
    if (!ClosesBlockAt(doc, x, y, c))
        return x;
    std::string_view const line = doc.GetLine(y);
    size_t const indent = IndentLength(line);
    int const tabSize = doc.GetTabSize();
    // Widths are in columns: with a tab size of 4, an indentation of 6 becomes 2, and one of 3
    // stops at 0.
    int const width = std::max(0, IndentWidth(line, tabSize) - tabSize);
    std::string const replacement = MakeIndent(width, doc.GetSetting("TabsAsSpaces") != 0, tabSize);
    // The whole indentation is replaced; its length and the new one were worked out above, before
    // the text changes.
    doc.DeleteChars(0, y, static_cast<long long>(indent));
    for (size_t i = 0; i < replacement.size(); ++i)
        doc.Insert(static_cast<int>(i), y, replacement[i]);
    return static_cast<int>(replacement.size());
}

char AutoClosingPartner(Document const &doc, int x, int y, std::string_view character)
{
    // A character of several bytes gets no partner. x may equal the line's length, which is typing
    // at its end.
    if (character.size() != 1 || !PairsOn(doc) || x > doc.LineLength(y))
        return 0;
    char const c = character[0];
    auto const pair = std::find_if(std::begin(kPairs), std::end(kPairs), [c](Pair const &p) { return p.open == c; });
    if (pair == std::end(kPairs))
        return 0;
    char const next = doc.GetChar(x, y);
    // Only where nothing is being wrapped: before punctuation that ends an expression.
    if (x < doc.LineLength(y) && !IsBlank(next) && !IsCloser(next) && std::string_view(";:,.").find(next) == std::string_view::npos)
        return 0;
    bool const quote = pair->open == pair->close;
    if (quote && x > 0 && Document::IsWordChar(static_cast<unsigned char>(doc.GetChar(x - 1, y))))
        return 0;
    if (quote && next == c)
        return 0; // stepping over, not pairing
    return pair->close;
}

bool StepsOverCloser(Document const &doc, int x, int y, std::string_view character)
{
    // A quote typed before the same quote steps over it here, while AutoClosingPartner returns 0
    // for it, so the two never both apply.
    return character.size() == 1 && PairsOn(doc) && IsCloser(character[0]) && x < doc.LineLength(y) &&
           doc.GetChar(x, y) == character[0];
}

bool InsideEmptyPair(Document const &doc, int x, int y)
{
    if (!PairsOn(doc) || x <= 0 || x >= doc.LineLength(y))
        return false;
    char const before = doc.GetChar(x - 1, y);
    char const after = doc.GetChar(x, y);
    return std::any_of(std::begin(kPairs), std::end(kPairs),
                       [&](Pair const &p) { return p.open == before && p.close == after; });
}
