// Compiled search patterns and the single match with the whole-word rule.
//
// Every user pattern - the find bar's, find in files', a file-name filter - is compiled by
// CompileSearchRegex, so plain text and regular expressions, case and errors behave the
// same everywhere. Matching is on UTF-8 characters (bytes for a pattern that is not UTF-8),
// invalid bytes in the subject passed over, JIT-compiled when the library can, with match,
// depth and memory limits and a bound on the capture groups, so that a pathological pattern
// ends one search with an error instead of hanging the editor or exhausting memory.
#pragma once

#include "document/TextSearchLiterals.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct pcre2_real_code_8;
struct pcre2_real_match_data_8;
struct pcre2_real_match_context_8;
struct pcre2_real_jit_stack_8;

// The whole match and up to nine captured groups.
constexpr int kMatchPairs = 10;
// The most capture groups a search pattern may have: every backtracking step of a match
// carries room for all of them.
constexpr int kMaxCaptureGroups = 256;
// The most bytes a line filter looks for at once.
constexpr int kMaxRequiredBytes = 4;
// The most literals a line filter looks for at once (branches of an alternation).
constexpr size_t kMaxLiterals = 8;

// Start and end of each pair; a group that took no part is unset.
struct MatchPairs {
    static constexpr size_t kUnset = ~size_t(0);

    size_t start[kMatchPairs];
    size_t end[kMatchPairs];
    int count = 0; // filled pairs, the whole match included

    bool IsSet(int pair) const { return pair < count && start[pair] != kUnset; }
    size_t Start() const { return start[0]; }
    size_t End() const { return end[0]; }
    size_t Length() const { return end[0] - start[0]; }
};

enum SearchRegexFlags : unsigned {
    SearchPlainText = 0,    // the pattern is literal text
    SearchRegularExpression = 1,
    SearchCaseless = 2,
    SearchBytes = 4, // match bytes even when the pattern is UTF-8 (raw-byte searches)
};

struct RegexCompileError {
    std::string message; // the library's own text
    size_t offset = 0;   // where in the pattern it stopped
};

class SearchRegex {
public:
    ~SearchRegex();
    SearchRegex(SearchRegex const &) = delete;
    SearchRegex &operator=(SearchRegex const &) = delete;

    // Number of capture groups in the pattern (the whole match not counted).
    int CaptureCount() const { return m_captureCount; }
    // Non-empty literal text without line breaks: a match can never reach past the line it
    // starts in, so whole blocks of lines can be searched in one call.
    bool IsSingleLineLiteral() const { return m_singleLineLiteral; }
    // A few bytes of which every match contains at least one: a byte the match must hold
    // (a letter in both cases), or the small set of bytes a match can begin with. Count 0
    // when the pattern has no such set. Lets a search skip lines that cannot match.
    int RequiredByteCount() const { return m_requiredCount; }
    unsigned char const *RequiredBytes() const { return m_required; }

    // Literal text of which every match holds one (at least two bytes each), for a
    // vectorised search that finds the lines worth matching; none when unknown.
    RequiredLiterals const &Literals() const { return m_literals; }
    // Tells compiled patterns apart (an address can be reused).
    std::uint64_t Identity() const { return m_identity; }

    // Whole blocks of lines searched at once for where a match may begin. A pattern that
    // can only look inside the text it matches (no lookaround, \A, \z, atomic groups...)
    // gets a second compiled form in which line breaks are ordinary text ("." and "$"
    // included): wherever the pattern matches inside one line, that form matches at the
    // same place or earlier, so its first match shows the first line worth searching.
    bool HasBlockSearch() const { return m_blockCode != nullptr; }
    // 1 with *at = where that form's first match at or after start begins, 0 for none,
    // negative for a library error.
    int FindCandidate(std::string_view text, size_t start, size_t *at) const;

    // Raw match with the library's options; returns its result code.
    int Match(std::string_view text, size_t start, unsigned options) const;
    // The pairs of the last Match, up to max pairs.
    void ReadPairs(int result, MatchPairs *pairs) const;

private:
    friend std::unique_ptr<SearchRegex> CompileSearchRegex(std::string_view, unsigned, RegexCompileError *);
    SearchRegex() = default;
    bool Prepare(bool singleLineLiteral, bool mayFoldCase);
    void PrepareBlockSearch(std::string_view pattern, uint32_t options);

    pcre2_real_code_8 *m_code = nullptr;
    pcre2_real_match_data_8 *m_matchData = nullptr;
    pcre2_real_match_context_8 *m_context = nullptr;
    pcre2_real_jit_stack_8 *m_jitStack = nullptr;
    pcre2_real_code_8 *m_blockCode = nullptr;
    pcre2_real_match_data_8 *m_blockMatchData = nullptr;
    int m_captureCount = 0;
    bool m_singleLineLiteral = false;
    int m_requiredCount = 0;
    unsigned char m_required[kMaxRequiredBytes] = {};
    RequiredLiterals m_literals;
    std::uint64_t m_identity = 0;
};

// Compiles a user pattern: literal text (no escaping needed) or a regular expression,
// optionally caseless. nullptr on failure, with the library's message and offset (or
// "too many capture groups" beyond kMaxCaptureGroups).
std::unique_ptr<SearchRegex> CompileSearchRegex(std::string_view pattern, unsigned flags,
                                                RegexCompileError *error = nullptr);

// One match of the expression in text from start. Returns the number of filled pairs (> 0),
// 0 for no match, or a negative library error (match or depth limit hit...): the caller ends
// that search and shows RegexErrorText. With the whole-word rule a match is only accepted
// when both of its ends are word boundaries; a rejected one is retried one byte further on.
// options: library match options, such as PCRE2_NOTEMPTY_ATSTART.
int RegexMatch(SearchRegex const &regex, std::string_view text, size_t start, MatchPairs *pairs,
               bool wholeWord, unsigned options = 0);

// True when the expression matches all of text (file-name filters).
bool RegexMatchesWhole(SearchRegex const &regex, std::string_view text);

// The library's text for a negative match result.
std::string RegexErrorText(int errorCode);

// Letters, digits and "_".
inline bool IsWordByte(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
