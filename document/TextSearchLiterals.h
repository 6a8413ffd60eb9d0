// The literal text a pattern's every match must contain, and a vectorised search for it,
// so that a search over many lines runs the regular-expression engine only on the lines
// that hold one of them.
//
// ExtractRequiredLiterals reads the pattern itself: runs of literal characters in the
// concatenation at the top, inside groups that must match, and across the branches of an
// alternation (any one of the branches' literals then must appear). Whatever it does not
// understand (inline options, conditionals, recursion, verbs...) gives no literals at all,
// never a wrong one. Caseless literals are searched without regard to ASCII case; letters
// that Unicode case folding ties to other characters (k: the Kelvin sign, s: the long s)
// and any byte above 127 end a literal, since their caseless matches are other bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

inline bool IsAsciiLetter(unsigned char c)
{
    return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
}

struct RequiredLiterals {
    std::vector<std::string> anyOf; // every match holds at least one; empty: no filter
    bool caseless = false;          // ASCII letters in either case
};

// flags: SearchRegexFlags (TextSearchRegex.h).
RequiredLiterals ExtractRequiredLiterals(std::string_view pattern, unsigned flags);

// Finds one literal (TextSearchLiteralFinder.cpp): two of its bytes, the rarest in source text, compared sixteen or
// thirty-two positions at a time, and the whole literal checked where both agree.
class LiteralFinder {
public:
    LiteralFinder(std::string literal, bool caseless);
    // Offset of the first occurrence at or after from, or size.
    size_t Find(char const *data, size_t size, size_t from) const;
    std::string const &Literal() const { return m_literal; }

private:
    bool MatchesAt(char const *at) const;
    size_t FindScalar(char const *data, size_t size, size_t from) const;

    std::string m_literal;   // lower case when caseless
    bool m_caseless;
    size_t m_first = 0, m_second = 0;          // offsets of the two filter bytes
    unsigned char m_firstByte = 0, m_secondByte = 0;
    unsigned char m_firstFold = 0, m_secondFold = 0; // 0x20 for a caseless letter
};

// Several finders: the first place any of them occurs, each searched once per text.
class LiteralSetFinder {
public:
    explicit LiteralSetFinder(RequiredLiterals const &literals);
    bool Empty() const { return m_finders.empty(); }
    // Forgets where the literals were seen: a new text to search.
    void Reset();
    // Offset of the first occurrence at or after from, or size. Calls on one text must come
    // with from never going back.
    size_t Find(char const *data, size_t size, size_t from);

private:
    std::vector<LiteralFinder> m_finders;
    std::vector<size_t> m_next; // where each was last found (valid at or after the last from)
    bool m_fresh = true;
};
