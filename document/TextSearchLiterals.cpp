/*
 * Works out which text must be present in a line before a pattern can match there. PatternReader
 * is a recursive descent over the pattern: Alternation reads branches through Sequence, which
 * takes one atom and its quantifier at a time, and a group leads back into Alternation. They share
 * one read position and one failure flag, and a failure anywhere discards the whole result.
 * Sequence joins neighbouring literal characters into runs and keeps the best set by Score. Plain
 * text takes a simpler path that only splits it at characters which cannot be compared byte by
 * byte.
 */
#include "document/TextSearchLiterals.h"

#include "document/TextSearchRegex.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// ---- Reading the pattern ----------------------------------------------------------------

using LiteralSet = std::vector<std::string>; // any one of them; empty: nothing known

// A line break never lies inside a line; caseless, a byte above 127 or a letter that Unicode
// folds onto other characters (k, s) may match other bytes.
bool EndsLiteral(unsigned char c, bool caseless)
{
    return c == '\n' || (caseless && (c >= 0x80 || (c | 0x20) == 'k' || (c | 0x20) == 's'));
}

// A set is only as selective as its shortest member: {"foobar", "ab"} scores 2. An empty set
// scores 0 and so loses to any real literal.
size_t Score(LiteralSet const &set)
{
    size_t shortest = set.empty() ? 0 : ~size_t(0);
    for (std::string const &literal : set)
        shortest = std::min(shortest, literal.size());
    return shortest;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsAlphanumeric(unsigned char c)
{
    return IsAsciiLetter(c) || IsDigit(static_cast<char>(c));
}

class PatternReader {
public:
    PatternReader(std::string_view pattern, bool caseless) : m_p(pattern), m_caseless(caseless) {}

    // The best set for the whole pattern; empty when it cannot be read.
    LiteralSet Read()
    {
        LiteralSet set = Alternation();
        // Alternation also stops at a ")" that no group opened; the position is then short of the
        // end and the pattern counts as unread.
        if (m_failed || m_at != m_p.size())
            return {};
        return set;
    }

private:
    // What an atom does to the current run in Sequence: Literal extends it, Break ends it, Group
    // ends it and offers a set of its own, and Nothing leaves it open.
    enum class AtomKind { Literal, Break, Group, Nothing };
    struct Atom {
        AtomKind kind = AtomKind::Break;
        std::string bytes; // Literal
        LiteralSet set;    // Group
    };

    // Tested with >= because a backslash at the very end of a character class moves the position
    // one past the end.
    bool AtEnd() const { return m_at >= m_p.size(); }
    // Past the end this gives a zero byte, which matches none of the syntax characters, so callers
    // can look ahead without a bounds check.
    char Peek(size_t ahead = 0) const { return m_at + ahead < m_p.size() ? m_p[m_at + ahead] : '\0'; }
    bool StartsWith(std::string_view text) const { return m_p.substr(m_at, text.size()) == text; }

    // Branches separated by "|", up to a ")" (left for the caller) or the end: a literal of
    // each branch must appear.
    LiteralSet Alternation()
    {
        LiteralSet all;
        bool none = false;
        for (;;) {
            // A branch without a literal spoils the whole alternation, since a match may go
            // through it: "foo|x*" gives nothing, "foo|bar" gives both words. The remaining
            // branches are still read, to bring the position to the closing ")".
            LiteralSet const branch = Sequence();
            if (branch.empty())
                none = true;
            all.insert(all.end(), branch.begin(), branch.end());
            if (m_failed || Peek() != '|')
                break;
            ++m_at;
        }
        if (none || m_failed)
            return {};
        std::sort(all.begin(), all.end());
        all.erase(std::unique(all.begin(), all.end()), all.end());
        return all;
    }

    // Reads one branch and returns the best set that each match of it must contain, or an empty
    // one. Only characters that are certain to stand side by side go into the same run.
    LiteralSet Sequence()
    {
        LiteralSet best;
        std::string run;
        auto consider = [&](LiteralSet set) {
            size_t const score = Score(set);
            // The longer shortest literal wins; at equal length the set with fewer members does,
            // as it means fewer searches. On a full tie the earlier one stays.
            if (score > Score(best) || (score == Score(best) && score > 0 && set.size() < best.size()))
                best = std::move(set);
        };
        auto flush = [&] {
            if (!run.empty())
                consider({run});
            run.clear();
        };
        while (!AtEnd() && !m_failed && Peek() != '|' && Peek() != ')') {
            Atom atom = ReadAtom();
            if (m_failed)
                break;
            // The run stays open across it, so "ab(?#x)cd" still yields "abcd".
            if (atom.kind == AtomKind::Nothing)
                continue;
            int const minimum = ReadQuantifier();
            if (m_failed)
                break;
            switch (atom.kind) {
            case AtomKind::Literal:
                // An optional character is left out and also parts its neighbours: "colou?r" gives
                // the runs "colo" and "r", and "colo" is kept.
                if (minimum == 0) {
                    flush();
                } else {
                    // At least one copy is certain and touches the text before it, so it still
                    // joins the run: "ab+c" gives "ab" and then "c".
                    run += atom.bytes;
                    if (minimum > 0) // repeated: what follows is not next to it
                        flush();
                }
                break;
            case AtomKind::Group:
                flush();
                // Both -1 (no quantifier) and a least count above zero mean that the group must
                // match.
                if (minimum != 0)
                    consider(std::move(atom.set));
                break;
            default:
                flush();
                break;
            }
        }
        flush();
        return best;
    }

    // -1: no quantifier; else the least number of repeats.
    int ReadQuantifier()
    {
        int minimum = -1;
        char const c = Peek();
        if (c == '*' || c == '?') {
            minimum = 0;
            ++m_at;
        } else if (c == '+') {
            minimum = 1;
            ++m_at;
        } else if (c == '{') {
            size_t end = m_at + 1;
            size_t digits = end;
            while (end < m_p.size() && IsDigit(m_p[end]))
                ++end;
            bool const haveLow = end > digits;
            bool valid = false;
            if (end < m_p.size() && m_p[end] == '}') {
                valid = haveLow;
            } else if (end < m_p.size() && m_p[end] == ',') {
                ++end;
                size_t const high = end;
                while (end < m_p.size() && IsDigit(m_p[end]))
                    ++end;
                // "{,n}" is a quantifier in newer libraries and text in older ones: either
                // way nothing here is required.
                valid = end < m_p.size() && m_p[end] == '}' && (haveLow || end > high);
            }
            // The position has not moved, so the brace is then read as ordinary text, as in "a{x".
            if (!valid)
                return -1;
            // Nine digits at most keep the value within an int; atoi stops by itself at the comma
            // or brace, so "{2,5}" gives 2.
            minimum = haveLow ? std::atoi(std::string(m_p.substr(digits, 9)).c_str()) : 0;
            m_at = end + 1;
        }
        if (minimum >= 0 && (Peek() == '?' || Peek() == '+'))
            ++m_at; // lazy or possessive
        return minimum;
    }

    // Expects the bytes of a single character and judges it by the first. Returns a Break for a
    // character that ends a literal; caseless letters are stored in lower case, as LiteralFinder
    // needs them.
    Atom Literal(std::string_view bytes)
    {
        Atom atom;
        if (bytes.empty())
            return atom;
        unsigned char const c = static_cast<unsigned char>(bytes[0]);
        if (EndsLiteral(c, m_caseless))
            return atom; // a break
        atom.kind = AtomKind::Literal;
        atom.bytes = std::string(bytes);
        if (m_caseless && IsAsciiLetter(c))
            atom.bytes[0] = static_cast<char>(c | 0x20);
        return atom;
    }

    // The flag is never cleared. The Break returned with it is only a filler, because the callers
    // test m_failed before they use an atom.
    Atom Fail()
    {
        m_failed = true;
        return {};
    }

    Atom ReadAtom()
    {
        char const c = Peek();
        switch (c) {
        case '\\':
            return Escape();
        case '[':
            return CharacterClass();
        case '(':
            return Group();
        case '.':
        case '^':
        case '$':
            ++m_at;
            return {};
        case '*':
        case '+':
        case '?':
            // A quantifier with nothing before it to repeat.
            return Fail();
        default:
            break;
        }
        // One character, all of its UTF-8 bytes.
        size_t length = 1;
        unsigned char const lead = static_cast<unsigned char>(c);
        // The lead byte gives the length: two bytes from 0xC0, three from 0xE0, four from 0xF0.
        // Taking them together makes a following quantifier apply to the whole character.
        if (lead >= 0xC0)
            length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        std::string_view const bytes = m_p.substr(m_at, length);
        m_at += bytes.size();
        return Literal(bytes);
    }

    void SkipDelimited(char close)
    {
        size_t const end = m_p.find(close, m_at);
        if (end == std::string_view::npos) {
            m_failed = true;
            return;
        }
        m_at = end + 1;
    }

    Atom Escape()
    {
        ++m_at;
        if (AtEnd())
            return Fail();
        unsigned char const n = static_cast<unsigned char>(Peek());
        ++m_at;
        if (n >= 0x80)
            return Fail();
        // Escaped punctuation stands for itself: "\." is a literal dot.
        if (!IsAlphanumeric(n))
            return Literal(m_p.substr(m_at - 1, 1));
        switch (n) {
        case 't': return Literal("\t");
        case 'r': return Literal("\r");
        case 'f': return Literal("\f");
        case 'a': return Literal("\a");
        case 'e': return Literal("\x1b");
        case 'n': return {};
        case 'x': {
            if (Peek() == '{')
                return Fail();
            int value = 0, digits = 0;
            while (digits < 2 && std::isxdigit(static_cast<unsigned char>(Peek()))) {
                char const h = Peek();
                value = value * 16 + (IsDigit(h) ? h - '0' : (h | 0x20) - 'a' + 10);
                ++digits;
                ++m_at;
            }
            // From 0x80 on, the number names a character that UTF-8 stores in two bytes, so a
            // search for the single byte would miss it. Below that, "\x41" gives 4 * 16 + 1 = 65,
            // the letter "A".
            if (value == 0 || value >= 0x80)
                return {};
            char const byte = static_cast<char>(value);
            return Literal(std::string_view(&byte, 1));
        }
        case 'Q': {
            size_t const end = m_p.find("\\E", m_at);
            std::string_view const text = m_p.substr(m_at, end == std::string_view::npos ? std::string_view::npos : end - m_at);
            m_at = end == std::string_view::npos ? m_p.size() : end + 2;
            // A quantifier after it takes its last character only: too fine to follow.
            if (Peek() == '*' || Peek() == '+' || Peek() == '?' || Peek() == '{')
                return Fail();
            Atom atom;
            // The quoted text is passed on like a group with one literal, the longest run inside
            // it. It is therefore not joined to its neighbours: "ab\Qcd\E" offers "ab" and "cd"
            // separately.
            atom.kind = AtomKind::Group;
            std::string run;
            for (char ch : text) {
                Atom one = Literal(std::string_view(&ch, 1));
                if (one.kind == AtomKind::Literal) {
                    run += one.bytes;
                } else {
                    if (run.size() > Score(atom.set))
                        atom.set = {run};
                    run.clear();
                }
            }
            if (run.size() > Score(atom.set))
                atom.set = {run};
            if (atom.set.empty())
                atom.kind = AtomKind::Break;
            return atom;
        }
        case 'E':
            return Atom{AtomKind::Nothing, {}, {}};
        case 'p':
        case 'P':
            if (Peek() == '{')
                SkipDelimited('}');
            else
                ++m_at;
            return {};
        case 'g':
        case 'k':
            if (Peek() == '{')
                SkipDelimited('}');
            else if (Peek() == '<')
                SkipDelimited('>');
            else if (Peek() == '\'') {
                ++m_at;
                SkipDelimited('\'');
            } else {
                if (Peek() == '-' || Peek() == '+')
                    ++m_at;
                while (IsDigit(Peek()))
                    ++m_at;
            }
            return {};
        case 'o':
        case 'N':
        case 'c':
        case 'u':
        case 'U':
        case 'L':
        case 'l':
        case '0':
            // Some of these take the characters after them as part of the escape, as "\c" and "\o"
            // do. Reading on as if after a simple break would turn those characters into required
            // text.
            return Fail();
        default:
            if (IsDigit(static_cast<char>(n)))
                while (IsDigit(Peek()))
                    ++m_at; // a back reference
            return {}; // \w, \d, \s, \b, \A, \z, \K, \R, \X, \h, \v...
        }
    }

    Atom CharacterClass()
    {
        ++m_at;
        if (Peek() == '^')
            ++m_at;
        // A "]" directly after "[" or "[^" is a member of the class, not its end.
        if (Peek() == ']')
            ++m_at;
        while (!AtEnd() && Peek() != ']') {
            if (Peek() == '\\') {
                if (Peek(1) == 'Q' || Peek(1) == 'E')
                    return Fail();
                // Steps over the escaped character too, so that "\]" does not close the class.
                m_at += 2;
            } else if (StartsWith("[:")) {
                size_t const end = m_p.find(":]", m_at + 2);
                m_at = end == std::string_view::npos ? m_at + 1 : end + 2;
            } else {
                ++m_at;
            }
        }
        if (AtEnd())
            return Fail();
        ++m_at;
        return {};
    }

    Atom Group()
    {
        ++m_at;
        bool lookaround = false;
        if (Peek() == '*')
            return Fail();
        if (Peek() == '?') {
            if (StartsWith("?#")) {
                SkipDelimited(')');
                return Atom{AtomKind::Nothing, {}, {}};
            }
            if (StartsWith("?:") || StartsWith("?>") || StartsWith("?|")) {
                m_at += 2;
            } else if (StartsWith("?=") || StartsWith("?!")) {
                m_at += 2;
                lookaround = true;
            } else if (StartsWith("?<=") || StartsWith("?<!")) {
                // Lookbehind has to be tested before "?<", which is a prefix of it; otherwise
                // "(?<=a)" would be taken for a named group and searched for a ">".
                m_at += 3;
                lookaround = true;
            } else if (StartsWith("?<") || StartsWith("?P<")) {
                SkipDelimited('>');
            } else if (StartsWith("?'")) {
                // Moves past the opening quote first, or the search for the closing one would stop
                // at it.
                m_at += 2;
                SkipDelimited('\'');
            } else {
                return Fail(); // inline options, conditions, recursion, callouts
            }
        }
        if (m_failed)
            return {};
        LiteralSet set = Alternation();
        if (m_failed || Peek() != ')')
            return Fail();
        ++m_at;
        Atom atom;
        // A lookaround is read only to get past it: a negative one names text that must be absent,
        // and what a positive one sees need not be part of the match.
        if (lookaround || set.empty())
            return atom;
        atom.kind = AtomKind::Group;
        atom.set = std::move(set);
        return atom;
    }

    std::string_view m_p;
    // Shared by all nesting levels: each reader leaves it just after what it consumed, which is
    // where its caller goes on.
    size_t m_at = 0;
    bool m_caseless;
    bool m_failed = false;
};

// The longest run of the literal text that a caseless search can look for byte by byte.
LiteralSet PlainTextLiteral(std::string_view text, bool caseless)
{
    std::string best, run;
    for (char c : text) {
        unsigned char const u = static_cast<unsigned char>(c);
        // Caseless "Task list" splits at each "s" and "k" into "ta", " li" and "t", and " li" is
        // returned. Between runs of equal length the first is kept.
        if (EndsLiteral(u, caseless)) {
            if (run.size() > best.size())
                best = run;
            run.clear();
        } else {
            run += caseless && IsAsciiLetter(u) ? static_cast<char>(u | 0x20) : c;
        }
    }
    if (run.size() > best.size())
        best = run;
    if (best.empty())
        return {};
    return {best};
}

} // namespace

// An empty pattern gives no literals on either path, which callers must take as "no filter" and
// not as "no match".
RequiredLiterals ExtractRequiredLiterals(std::string_view pattern, unsigned flags)
{
    RequiredLiterals literals;
    literals.caseless = (flags & SearchCaseless) != 0;
    if (flags & SearchRegularExpression)
        literals.anyOf = PatternReader(pattern, literals.caseless).Read();
    else
        literals.anyOf = PlainTextLiteral(pattern, literals.caseless);
    return literals;
}
