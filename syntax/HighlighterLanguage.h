// A language definition: name, file-name patterns, keywords, comment and multi-line string
// markers, the colour of its files in the document list, and its own values of
// per-language preferences. Read from one syntax file at start-up (syntax/SyntaxFileReader.h)
// and never changed after.
//
// The token test and the two whole-line state tests work on the tab-expanded text of one
// line, given with its length (documents may hold zero bytes).
#pragma once

#include "foundation/Colour.h"
#include "foundation/HashTable.h"
#include "syntax/FilenamePattern.h"
#include "syntax/HighlightToken.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class PrefsItem;

class HighlighterLanguage {
public:
    static constexpr char const *kUnknownName = "Unknown";
    // Files of a language whose syntax file gives no colour.
    static constexpr Colour kDefaultFilenameColour = Colour(0xa5, 0xa5, 0xa5, 0xff);

    HighlighterLanguage();
    ~HighlighterLanguage();
    HighlighterLanguage(HighlighterLanguage const &) = delete;
    HighlighterLanguage &operator=(HighlighterLanguage const &) = delete;

    char const *GetName() const { return m_name.c_str(); }

    // True when one of the patterns matches the whole file name (no directory part).
    bool DoesPatternMatchFilename(std::string_view filename) const;
    int GetPatternCount() const { return static_cast<int>(m_filenamePatterns.size()); }

    // A token starting at the position of the text, or nullptr. Number and string tokens
    // live in this language and are valid until the next call (main thread only).
    HighlightToken const *GetTokenAt(std::string_view text, int position) const;

    // Whether the text holds a block comment's end at the position (the view asks only for
    // this while inside a block comment).
    bool IsBlockCommentEndAt(std::string_view text, int position) const
    {
        return m_blockCommentEnd && MarkerAt(*m_blockCommentEnd, text, position);
    }
    bool IsMultilineStringAt(std::string_view text, int position) const
    {
        return m_multilineString && MarkerAt(*m_multilineString, text, position);
    }

    // 1 when a block comment is open after the text, -1 when closed, 0 when the text holds
    // no block-comment marker (or the language has no block comments).
    int BlockCommentState(std::string_view text) const;
    // 1 when the text holds an odd number of multi-line-string markers before its first
    // line comment (so the line toggles the state), else 0.
    int MultilineStringState(std::string_view text) const;

    // The two tests as scans that stop once they stand at or past `until` and go on from
    // there on a later call (a long line is then scanned again only from near an edit).
    // What a scan has found up to where it stands depends only on the text before that.
    struct CommentScan {
        size_t from = 0;
        int state = 0; // as BlockCommentState
        bool done = false;
    };
    struct StringScan {
        size_t from = 0;
        int count = 0; // markers counted
        bool done = false;
        // Where the first line comment at or after `from` starts, once looked up (it
        // depends on the text after `from`: a place kept across edits forgets it).
        size_t limit = 0;
        bool limitKnown = false;
    };
    void ContinueCommentScan(std::string_view text, CommentScan &scan, size_t until) const;
    void ContinueStringScan(std::string_view text, StringScan &scan, size_t until) const;

    HighlightToken const *GetLineComment() const { return m_lineComment.get(); }
    std::string const &GetBlockOpeners() const { return m_blockOpeners; }
    std::string const &GetBlockClosers() const { return m_blockClosers; }
    HighlightToken const *GetBlockCommentStart() const { return m_blockCommentStart.get(); }
    HighlightToken const *GetBlockCommentEnd() const { return m_blockCommentEnd.get(); }
    HighlightToken const *GetMultilineString() const { return m_multilineString.get(); }
    // The keywords beginning with the byte, in file order.
    std::vector<HighlightToken> const &GetKeywords(unsigned char firstByte) const { return m_keywords[firstByte]; }

    // Red, green and blue; the fourth byte is 0xff for the default colour and 0 for a
    // colour the syntax file gave.
    Colour GetFilenameColour() const { return m_filenameColour; }

    // The language's own values of per-language preferences, keyed by dotted name (the
    // preference name, "." and the language name; any letter case). The PrefsManager
    // looks here after the user's settings and before the plain setting.
    HashTable<PrefsItem *> const &GetSettings() const { return m_settings; }
    // The value stored under the dotted name, or nullptr.
    PrefsItem *GetSetting(char const *dottedName) const { return m_settings.Get(dottedName, nullptr); }

    // Building a language (the syntax file reader and tests).
    void SetName(std::string_view name) { m_name.assign(name); }
    // False with the compiler's message in error when the pattern cannot be used.
    bool AddFilenamePattern(std::string_view glob, std::string &error);
    void AddKeyword(std::string_view keyword);
    void SetLineComment(std::string_view marker) { m_lineComment = MakeMarker(marker, kTokenLineComment); }
    void SetBlockCommentStart(std::string_view marker) { m_blockCommentStart = MakeMarker(marker, kTokenBlockCommentStart); }
    void SetBlockCommentEnd(std::string_view marker) { m_blockCommentEnd = MakeMarker(marker, kTokenBlockCommentEnd); }
    void SetMultilineString(std::string_view marker) { m_multilineString = MakeMarker(marker, kTokenMultilineString); }
    void SetFilenameColour(Colour colour) { m_filenameColour = colour; }
    // Characters that open a block at the end of a line (Enter indents the next line one
    // level more), and those that close one (typed at the start of a line, they take it
    // back a level).
    void SetBlockOpeners(std::string_view characters) { m_blockOpeners.assign(characters); }
    void SetBlockClosers(std::string_view characters) { m_blockClosers.assign(characters); }
    // Stores the item under its dotted name, replacing an earlier value.
    void SetSetting(char const *dottedName, std::unique_ptr<PrefsItem> item);

private:
    static std::unique_ptr<HighlightToken> MakeMarker(std::string_view marker, int kind);
    static bool MarkerAt(HighlightToken const &marker, std::string_view text, int position)
    {
        size_t const p = static_cast<size_t>(position);
        return position >= 0 && p <= text.size() && text.size() - p >= marker.m_text.size() &&
               text.compare(p, marker.m_text.size(), marker.m_text) == 0;
    }
    HighlightToken const *ScratchToken(int length, int kind) const;

    HashTable<PrefsItem *> m_settings; // owns the items
    std::string m_name = kUnknownName;
    std::vector<std::unique_ptr<FilenamePattern>> m_filenamePatterns;
    std::vector<HighlightToken> m_keywords[256]; // by first byte, in file order
    std::unique_ptr<HighlightToken> m_lineComment;
    std::unique_ptr<HighlightToken> m_blockCommentStart;
    std::unique_ptr<HighlightToken> m_blockCommentEnd;
    std::unique_ptr<HighlightToken> m_multilineString;
    std::string m_blockOpeners;
    std::string m_blockClosers;
    Colour m_filenameColour = kDefaultFilenameColour;
    mutable HighlightToken m_scratchToken; // numbers and strings
};
