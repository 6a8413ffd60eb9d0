// Key names as the key configuration file writes them, over every code.
#include "platform/KeyNames.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// Every named code; all others are "unnamed<code>".
std::map<int, std::string> ExpectedNames()
{
    // Codes with one fixed name are listed here, and the regular runs of digits, letters and
    // function keys are added below. A code left out of both must come back as "unnamed" plus its
    // number.
    std::map<int, std::string> names = {
        {8, "Backspace"}, {9, "Tab"}, {13, "Enter"}, {16, "Shift"}, {17, "Ctrl"}, {18, "Alt"},
        {19, "Pause"}, {20, "Capslock"}, {27, "Esc"}, {32, "Space"}, {33, "PgUp"}, {34, "PgDn"},
        {35, "End"}, {36, "Home"}, {37, "Left"}, {38, "Up"}, {39, "Right"}, {40, "Down"},
        {45, "Insert"}, {106, "*"}, {107, "Keypad +"}, {109, "Keypad -"}, {110, "Keypad Del"},
        {111, "Keypad Slash"}, {127, "Del"}, {144, "NumLock"}, {145, "ScrLock"}, {186, ":"},
        {187, "="}, {188, ","}, {189, "-"}, {190, "."}, {191, "/"}, {192, "\""}, {219, "["},
        {220, "\\"}, {221, "]"}, {223, "~"},
    };
    // A digit has two codes, one on the main row and one on the keypad: 5 gives "5" at 53 and
    // "Keypad 5" at 101.
    for (int digit = 0; digit <= 9; ++digit) {
        names['0' + digit] = std::string(1, char('0' + digit));
        names[96 + digit] = "Keypad " + std::to_string(digit);
    }
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        names[letter] = std::string(1, letter);
    // F1 lands on 112 and F12 on 123, so the run starts just after 111, the keypad slash.
    for (int f = 1; f <= 12; ++f)
        names[111 + f] = "F" + std::to_string(f);
    return names;
}

TEST(KeyNames, EveryCodeHasItsNameAndNamesAreUnique)
{
    std::map<int, std::string> const expected = ExpectedNames();
    std::set<std::string> seen;
    for (int code = 0; code < kKeyCodeCount; ++code) {
        auto const named = expected.find(code);
        std::string const want = named != expected.end() ? named->second : "unnamed" + std::to_string(code);
        EXPECT_EQ(KeyName(code), want) << "code " << code;
        // A set insert reports false for a name already present. Two codes sharing a name could
        // not both be read back, which the next test relies on.
        EXPECT_TRUE(seen.insert(KeyName(code)).second) << "duplicate name " << KeyName(code);
    }
}

TEST(KeyNames, EveryNameReadsBackAsItsCodeInAnyCase)
{
    for (int code = 0; code < kKeyCodeCount; ++code) {
        std::string name = KeyName(code);
        EXPECT_EQ(KeyCodeFromName(name), code) << name;
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which a plain char can hold. Digits and signs pass through unchanged.
        for (char &c : name)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(KeyCodeFromName(name), code) << name;
    }
}

TEST(KeyNames, NamesFromTheConfigurationFile)
{
    struct {
        char const *name;
        int code;
    } const cases[] = {
        {"keypad 5", 101},
        {"unnamed222", 222},
        {"Foo", -1},
        {"f12", 123},
        {"ctrl", 17},
        {"Delete", -1},
        {"", -1},
        // "unnamed" numbers: plain decimals naming a real code only.
        {"unnamed0065", 65},
        {"unnamed255", 255},
        {"unnamed256", -1},
        {"unnamed99999999999", -1},
        {"unnamed-1", -1},
        {"unnamed", -1},
        {"unnamed12x", -1},
        {"unnamed 12", -1},
    };
    for (auto const &c : cases)
        EXPECT_EQ(KeyCodeFromName(c.name), c.code) << '"' << c.name << '"';
}

// Reading a name back gives its code only inside the table: 300 gets a name, but that name yields
// -1.
TEST(KeyNames, CodesOutsideTheTableAreNamedWithoutFailing)
{
    EXPECT_EQ(KeyName(300), "unnamed300");
    EXPECT_EQ(KeyName(-1), "unnamed-1");
    EXPECT_EQ(KeyCodeFromName(KeyName(300)), -1);
}

} // namespace
