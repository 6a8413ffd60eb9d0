/*
 * Pins the exact results of StringBuilder edits, searches and buffer sizes, and of the free string
 * functions, mostly through tables whose rows give an input and the result it must produce. A
 * table loop runs the rows one by one and prints the row's name or input on a mismatch. The
 * capacity tests work differently: one builder goes through a chain of edits, so each expected
 * number depends on the steps before it. Strings handed out as plain char pointers by Release,
 * DuplicateString and EscapeRegex belong to the caller and are freed with std::free.
 */
#include "foundation/StringBuilder.h"
#include "foundation/StringUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

// ---------------------------------------------------------------- StringBuilder edits

namespace {

// One edit per row. The edit is a plain function pointer, so a row's lambda must not capture
// anything; whatever it needs has to be written inside it.
struct EditCase {
    char const *name;
    char const *start;
    void (*edit)(StringBuilder &);
    char const *expected;
};

} // namespace

TEST(StringBuilder, EditTable)
{
    // A count of -1 means "to the end". Delete cuts an overlong count down to the text, so
    // Delete(4, 10) leaves "abcd", but Replace refuses a range that overruns: Replace(5, 3, "XY")
    // wants positions 5 to 7 of a 6-character text and changes nothing. Insert accepts the
    // position equal to the length, which appends, and ignores one beyond it.
    EditCase const cases[] = {
        {"delete to end", "abcdef", [](StringBuilder &s) { s.Delete(3, -1); }, "abc"},
        {"delete past end", "abcdef", [](StringBuilder &s) { s.Delete(4, 10); }, "abcd"},
        {"delete outside", "abcdef", [](StringBuilder &s) { s.Delete(10, 1); }, "abcdef"},
        {"delete at end", "abcdef", [](StringBuilder &s) { s.Delete(6, 1); }, "abcdef"},
        {"delete middle", "abcdef", [](StringBuilder &s) { s.Delete(1, 2); }, "adef"},
        {"replace", "abcdef", [](StringBuilder &s) { s.Replace(2, 3, "XY"); }, "abXYf"},
        {"replace past end", "abcdef", [](StringBuilder &s) { s.Replace(5, 3, "XY"); }, "abcdef"},
        {"replace growing", "abcdef", [](StringBuilder &s) { s.Replace(0, 1, "12345"); }, "12345bcdef"},
        {"replace to end", "abcdef", [](StringBuilder &s) { s.Replace(4, -1, "!"); }, "abcd!"},
        {"insert front", "abc", [](StringBuilder &s) { s.Insert(0, "xy"); }, "xyabc"},
        {"insert end", "abc", [](StringBuilder &s) { s.Insert(3, "xy"); }, "abcxy"},
        {"insert count", "abc", [](StringBuilder &s) { s.Insert(1, "xyz", 2); }, "axybc"},
        {"insert outside", "abc", [](StringBuilder &s) { s.Insert(4, "xy"); }, "abc"},
        {"append kinds", "a", [](StringBuilder &s) {
             s.Append("b");
             s.Append('c');
             // Takes the first 2 characters of "def", giving "abcde" so far; the next call takes 2
             // characters of "XYZW" from position 1, "YZ".
             s.Append("def", 2);
             s.Append(StringBuilder("XYZW"), 1, 2);
         }, "abcdeYZ"},
        {"append piece to end", "a", [](StringBuilder &s) { s.Append(StringBuilder("0123"), 2, -1); }, "a23"},
        {"append itself", "ab", [](StringBuilder &s) { s.Append(s); }, "abab"},
        {"insert own text", "abc", [](StringBuilder &s) { s.Insert(1, s.c_str()); }, "aabcbc"},
        {"assign own text", "abcdef", [](StringBuilder &s) { s.Assign(s.c_str() + 2); }, "cdef"},
        {"truncate", "abcdef", [](StringBuilder &s) { s.SetLength(2); }, "ab"},
        {"clear", "abcdef", [](StringBuilder &s) { s.Clear(); }, ""},
    };
    for (EditCase const &c : cases) {
        StringBuilder text(c.start);
        // Some rows pass the builder its own text, so an edit must cope with a source that lies in
        // the buffer it is changing. Inserting "abc" into itself at 1 has to give "a" + "abc" +
        // "bc", not a copy of half-moved bytes.
        c.edit(text);
        EXPECT_STREQ(text.c_str(), c.expected) << c.name;
        // The string comparison above stops at the first zero byte, so a stored length that
        // disagrees with the text would only show here.
        EXPECT_EQ(text.Length(), static_cast<StringBuilder::Index>(std::strlen(c.expected))) << c.name;
    }
}

TEST(StringBuilder, SetLengthExtendsWithZeroBytes)
{
    StringBuilder text("ab");
    text.SetLength(4);
    EXPECT_EQ(text.Length(), 4);
    // The view needs its explicit size of 4; built from the literal alone it would end at the
    // first zero byte and hold just "ab".
    EXPECT_EQ(text.View(), std::string_view("ab\0\0", 4));
    // Appending goes by the stored length, not by the first zero byte, so 'c' lands at index 4.
    text.Append('c');
    EXPECT_EQ(text.View(), std::string_view("ab\0\0c", 5));
    EXPECT_EQ(text.Find('c'), 4); // searches go past the zero bytes
    EXPECT_EQ(text.Find("c"), 4);
}

TEST(StringBuilder, SearchTable)
{
    EXPECT_EQ(StringBuilder("/abc").ReverseFind('/'), -1); // position 0 is not examined
    EXPECT_EQ(StringBuilder("a/b/c").ReverseFind('/'), 3);
    EXPECT_EQ(StringBuilder("/").ReverseFind('/'), -1);
    EXPECT_EQ(StringBuilder("a/../b").Find(".."), 2);
    // The only ".." starts at 2; from 3 on the text is "./b", which has no match.
    EXPECT_EQ(StringBuilder("a/../b").Find("..", 3), -1);
    // The result counts from the start of the text, not from where the search began.
    EXPECT_EQ(StringBuilder("abcabc").Find('c', 3), 5);
    EXPECT_EQ(StringBuilder("abc").Find('a', 5), -1);
    EXPECT_EQ(StringBuilder("abc").Find("zz"), -1);
    EXPECT_EQ(StringBuilder("key = value").FindFirstOf(" =\t"), 3);
    EXPECT_EQ(StringBuilder("key").FindFirstOf(" ="), -1);
    // Substring takes a start and a count, cuts the count to what is there and gives an empty text
    // for a start past the end. Its result is a temporary, so the c_str() pointer may be used only
    // within the same expression.
    EXPECT_STREQ(StringBuilder("abcdef").Substring(2, 3).c_str(), "cde");
    EXPECT_STREQ(StringBuilder("abcdef").Substring(4).c_str(), "ef");
    EXPECT_STREQ(StringBuilder("abcdef").Substring(4, 100).c_str(), "ef");
    EXPECT_STREQ(StringBuilder("abcdef").Substring(9).c_str(), "");
}

// ---------------------------------------------------------------- StringBuilder reserve

TEST(StringBuilder, WithoutReserveTheBufferFitsTheTextExactly)
{
    StringBuilder text;
    // No text means no capacity, yet c_str() still gives a valid empty string rather than null.
    EXPECT_EQ(text.Capacity(), 0);
    EXPECT_STREQ(text.c_str(), "");
    text.Append("hello");
    // Capacity counts characters of text and leaves out the terminator.
    EXPECT_EQ(text.Capacity(), 5);
    text.Delete(0, 2);
    // With reserve 0 shrinking gives the space back too: 5 - 2 = 3, and the insertion below makes
    // it 3 + 7 = 10.
    EXPECT_EQ(text.Capacity(), 3);
    text.Insert(0, "1234567");
    EXPECT_EQ(text.Capacity(), 10);
}

TEST(StringBuilder, ReserveDecidesWhenTheBufferIsReallocated)
{
    StringBuilder text("abc");
    text.SetReserve(10); // more spare wanted, but nothing to trim: unchanged until it grows
    EXPECT_EQ(text.Capacity(), 3);
    text.Append('d'); // too small: now length + reserve
    EXPECT_EQ(text.Capacity(), 14);
    // Kept to prove that the next append does not move the text. The pointer must not be used
    // after the append of 'o', which reallocates.
    char const *buffer = text.c_str();
    text.Append("efghijklmn"); // length 14 fits: changed in place
    EXPECT_EQ(text.Capacity(), 14);
    EXPECT_EQ(text.c_str(), buffer);
    text.Append('o'); // 15 does not fit: 15 + 10
    EXPECT_EQ(text.Capacity(), 25);
    text.Delete(5, 10); // length 5, spare 20 > reserve: trimmed to 15
    EXPECT_EQ(text.Capacity(), 15);
    text.Delete(0, 1); // spare 11 > 10: trimmed to 14
    EXPECT_EQ(text.Capacity(), 14);
    text.Append('x'); // spare 9: in place
    EXPECT_EQ(text.Capacity(), 14);
    text.SetReserve(0); // trims to the text
    EXPECT_EQ(text.Capacity(), text.Length());
    // After the cut to "abcde", removing the first character and adding 'x' leaves these five.
    EXPECT_STREQ(text.c_str(), "bcdex");
}

TEST(StringBuilder, AssignAndCopiesTakeLengthPlusReserve)
{
    StringBuilder text;
    text.SetReserve(8);
    text.Assign("abc");
    EXPECT_EQ(text.Capacity(), 11);
    StringBuilder copy(text);
    // The text is copied but the reserve of 8 is not, so the copy fits its 3 characters exactly.
    EXPECT_EQ(copy.Capacity(), 3); // a new builder starts with reserve 0
    EXPECT_STREQ(copy.c_str(), "abc");
    copy = StringBuilder("xy");
    EXPECT_STREQ(copy.c_str(), "xy");
}

TEST(StringBuilder, ReleaseHandsOverAHeapString)
{
    StringBuilder text("result");
    char *owned = text.Release();
    EXPECT_STREQ(owned, "result");
    std::free(owned);
    // Release leaves the builder empty but usable, so freeing the released string must not affect
    // later appends.
    EXPECT_STREQ(text.c_str(), "");
    text.Append("again");
    EXPECT_STREQ(text.c_str(), "again");
}

// ---------------------------------------------------------------- free functions

TEST(StringUtils, DuplicateString)
{
    EXPECT_EQ(DuplicateString(static_cast<char const *>(nullptr)), nullptr);
    char const original[] = "text";
    char *copy = DuplicateString(original);
    EXPECT_STREQ(copy, "text");
    // Compares addresses, not text: the result must be a separate allocation, or the free below
    // would hit the local array.
    EXPECT_NE(copy, original);
    std::free(copy);
    // The view ends after 3 bytes with no zero there, so the copy must go by the view's length and
    // add its own terminator.
    copy = DuplicateString(std::string_view("abcdef", 3));
    EXPECT_STREQ(copy, "abc");
    std::free(copy);
}

TEST(StringUtils, StartsWithNoCase)
{
    struct Case {
        char const *text;
        char const *prefix;
        bool expected;
    };
    // A null text behaves like an empty one: it starts with "" but not with "a". A text shorter
    // than the prefix, such as "ke" against "key=", does not match.
    Case const cases[] = {
        {"Key=A", "key=", true},  {"ke", "key=", false}, {"anything", "", true},
        {"", "", true},           {"OBJECT=x", "object=", true}, {"objects=", "object=", false},
        {nullptr, "", true},      {nullptr, "a", false},
    };
    for (Case const &c : cases)
        EXPECT_EQ(StartsWithNoCase(c.text, c.prefix), c.expected)
            << (c.text ? c.text : "(null)") << " / " << c.prefix;
}

TEST(StringUtils, EscapeRegex)
{
    struct Case {
        char const *text;
        char const *expected;
    };
    Case const cases[] = {
        {"a.b(c)", "a\\.b\\(c\\)"},
        {"^[x]?{$}*+|\\", "\\^\\[x\\]\\?\\{\\$}\\*\\+\\|\\\\"}, // "}" is left alone
        {"plain text", "plain text"},
        {"", ""},
    };
    for (Case const &c : cases) {
        char *escaped = EscapeRegex(c.text);
        EXPECT_STREQ(escaped, c.expected) << c.text;
        // Each result is freed, including the empty one, which is still a string of its own and
        // not null.
        std::free(escaped);
    }
}

TEST(StringUtils, FormatThousands)
{
    struct Case {
        long long value;
        char const *expected;
    };
    // The two minimum values matter because their magnitude does not fit the same signed type, so
    // simply negating them would overflow. For -999 no comma may appear between the sign and the
    // digits.
    Case const cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {-1000, "-1,000"},
        {-999, "-999"},
        {1234567, "1,234,567"},
        {100000, "100,000"},
        {INT_MAX, "2,147,483,647"},
        {INT_MIN, "-2,147,483,648"},
        {LLONG_MIN, "-9,223,372,036,854,775,808"},
    };
    for (Case const &c : cases)
        EXPECT_EQ(FormatThousands(c.value), c.expected) << c.value;

    // Room for 5 characters and the terminator, so "1,234,567" is cut after "1,234".
    char buffer[6];
    FormatThousands(buffer, sizeof buffer, 1234567); // truncated, terminated
    EXPECT_STREQ(buffer, "1,234");
}

TEST(StringUtils, IsWordChar)
{
    EXPECT_TRUE(IsWordChar('a'));
    EXPECT_TRUE(IsWordChar('Z'));
    EXPECT_TRUE(IsWordChar('0'));
    EXPECT_TRUE(IsWordChar('_'));
    EXPECT_FALSE(IsWordChar('-'));
    EXPECT_FALSE(IsWordChar(' '));
    EXPECT_FALSE(IsWordChar('\0'));
    // Where char is signed this value is negative, and the <cctype> functions must not be given it
    // without a conversion to unsigned char.
    EXPECT_FALSE(IsWordChar(static_cast<char>(0xE9))); // a high byte never crashes
}

TEST(StringUtils, IsWordBoundary)
{
    struct Case {
        char const *text;
        std::ptrdiff_t position;
        // Passed in by the caller rather than read from the text, so a position of 0 or below can
        // still be compared with what came before.
        char previous;
        bool expected;
        char const *why;
    };
    // Characters fall into word, space and punctuation classes, and a boundary lies where the
    // class changes. A line break counts as space, so a tab after it is no boundary. In these rows
    // a position outside the text is a boundary.
    Case const cases[] = {
        {"a_b", 1, 'a', false, "letter then underscore"},
        {"a-b", 1, 'a', true, "letter then hyphen"},
        {"a  b", 2, ' ', false, "space after space"},
        {"a  b", 1, 'a', true, "space after letter"},
        {"a  b", 3, ' ', true, "letter after space"},
        {"ab", 1, 'a', false, "inside a word"},
        {"a--", 2, '-', false, "punctuation run"},
        {"ab", -1, 'x', true, "before the text"},
        {"ab", 2, 'b', true, "at the end"},
        {"ab", 9, 'b', true, "past the end"},
        {"\tx", 0, '\n', false, "tab after line break"},
    };
    for (Case const &c : cases)
        EXPECT_EQ(IsWordBoundary(c.text, c.position, c.previous), c.expected) << c.why;
}

// Each draw advances one shared generator, so the two expectations must stay in this order, and a
// test added to this program must not draw before them.
TEST(StringUtils, RandomUInt32IsMersenneTwisterWithDefaultSeed)
{
    // The first outputs of MT19937 seeded with 5489; nothing else in this test program
    // draws from the generator.
    EXPECT_EQ(RandomUInt32(), 3499211612u);
    EXPECT_EQ(RandomUInt32(), 581869302u);
}
