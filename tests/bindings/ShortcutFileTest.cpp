// Reading config_keys.txt, registering widget hotkeys and finding a command's binding.
#include "bindings/KeyboardShortcuts.h"

#include "bindings/KeySpec.h"
#include "commands/CommandCatalogue.h"
#include "foundation/MessageBox.h"
#include "foundation/Service.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// Tests the loading, registering and looking up of key bindings without a window. Each test writes
// key files into a temporary directory, loads them into a KeyboardShortcuts and reads the
// resulting records, while warnings are collected as message boxes by the fake platform. A damaged
// line costs one warning and that line alone, whereas a file that can't be opened is a failure of
// the whole load. The order of the records matters too: a replaced binding keeps its place and new
// ones go to the end.
class ShortcutFile : public ::testing::Test {
protected:
    // Loads the text as a config_keys.txt and returns its path.
    std::string Load(std::string const &text)
    {
        std::string const path = m_dir.Write("config_keys.txt", text);
        std::string reason;
        EXPECT_TRUE(m_shortcuts.LoadFile(path, reason)) << reason;
        return path;
    }
    // For tests whose text binds exactly one key.
    ShortcutRecord const &Only()
    {
        EXPECT_EQ(m_shortcuts.Records().size(), 1u);
        return m_shortcuts.Records().front();
    }

    // Declared before m_shortcuts, so it is built first and destroyed last; the tests read the
    // warnings back from its m_boxes.
    FakePlatform m_platform;
    TempDir m_dir;
    KeyboardShortcuts m_shortcuts;
};

struct SpecCase {
    char const *keyText;
    int code;
    // A sum of bits: Shift is 1, Alt 2 and Ctrl 4, so Ctrl+Shift is 5 and alt+shift is 3.
    int modifiers;
};

TEST_F(ShortcutFile, KeySpecsGiveCodesAndModifiers)
{
    // Function keys count up from F1 at 112, so F5 is 116 and F10 is 121, while a lone "F" is the
    // letter, 70. Letters give their upper-case code however they are written: Ctrl+S and Ctrl+s
    // are both 83. A name such as unnamed96 carries its code in its digits.
    SpecCase const cases[] = {
        {"Ctrl+Shift+F5", 116, 5}, {"F10", 121, 0}, {"F1", 112, 0},   {"tab", 9, 0},      {"Tab", 9, 0},
        {"unnamed96", 96, 0},      {"Ctrl+S", 83, 4}, {"Ctrl+s", 83, 4}, {"alt+shift+Left", 37, 3},
        {"Ctrl+/", 191, 4},        {"Del", 127, 0},   {"PgDn", 34, 0},   {"Esc", 27, 0},     {"F", 70, 0},
    };
    for (SpecCase const &c : cases) {
        int code = 0;
        // Starts at a value no case expects, so a parser that left it unset would fail even for
        // keys without modifiers.
        int modifiers = -1;
        EXPECT_TRUE(ParseKeySpec(c.keyText, code, modifiers)) << c.keyText;
        EXPECT_EQ(code, c.code) << c.keyText;
        EXPECT_EQ(modifiers, c.modifiers) << c.keyText;
    }
    // In turn: a modifier with no key after it, an unknown name, two letters where one key
    // belongs, nothing at all, and another unknown name.
    for (char const *bad : {"Ctrl+", "Foo", "Ctrl+Sx", "", "Keypad"}) {
        int code = 0;
        int modifiers = 0;
        EXPECT_FALSE(ParseKeySpec(bad, code, modifiers)) << bad;
    }
}

TEST_F(ShortcutFile, ALineGivesEveryFieldAndTheFocusDefaultsToTheObject)
{
    // The text after # must not be taken for the command's argument, which is why the argument is
    // expected to be absent and not merely empty.
    Load("# comment line\n\nkey=Ctrl+Shift+F5 object=CurrentDoc command=Save   # trailing comment\n");
    ShortcutRecord const &record = Only();
    EXPECT_EQ(record.keyCode, 116);
    EXPECT_EQ(record.modifiers, 5);
    EXPECT_EQ(record.flags, 0);
    EXPECT_EQ(record.object, "CurrentDoc");
    EXPECT_EQ(record.command, "Save");
    EXPECT_FALSE(record.argument);
    EXPECT_EQ(record.focus, "CurrentDoc");
}

TEST_F(ShortcutFile, TokensInAnyOrderWithQuotesFlagsAndAnArgument)
{
    // The two flags tokens add up instead of the later one winning: upEvent and passThrough
    // together make 3. Quotes are stripped from the object's name but kept in the argument, and a
    // modifier may itself be the key, Alt being 18.
    Load("FLAGS=upEvent command=Go \"two words\" object=\"Find Bar\" flags=PASSTHROUGH key=Alt focus=global\n");
    ShortcutRecord const &record = Only();
    EXPECT_EQ(record.keyCode, 18);
    EXPECT_EQ(record.flags, 3);
    EXPECT_EQ(record.object, "Find Bar");
    EXPECT_EQ(record.argument.value_or("<none>"), "\"two words\"");
    EXPECT_TRUE(record.IsGlobal());
    EXPECT_TRUE(m_platform.m_boxes.empty());
}

TEST_F(ShortcutFile, EachDamagedLineIsOneWarningAndTheRestLoads)
{
    // Receivers whose tables are known are checked; others ("A") are not.
    ClearCommandCatalogue();
    // The catalogue is shared by the whole program, so it is emptied before this entry and again
    // after the load, leaving nothing for other tests.
    AddToCommandCatalogue({"Known", "", {{"Nine", "Nine", 0, {}}}});
    std::string const path = Load("key=F1 object=A command=One\n"
                                  "key=Ctrl+Nothing object=A command=Two\n"
                                  "key=F2 object=A\n"
                                  "key=F3 command=Three\n"
                                  "object=A command=Four\n"
                                  "key=F4 object=A command=Five flags=sometimes\n"
                                  "key=F5 object=A command=Six first second\n"
                                  "key=F6 object=A command=Seven\n"
                                  "key=F7 object= command=Eight\n"
                                  "key=F8 object=Known command=Nin\n"
                                  "key=F9 object=known command=NINE\n");
    ClearCommandCatalogue();
    std::vector<std::string> expected;
    for (auto [problem, line] : std::vector<std::pair<char const *, int>>{{"invalid key spec", 2},
                                                                          {"invalid command spec", 3},
                                                                          {"invalid object spec", 4},
                                                                          {"invalid key spec", 5},
                                                                          {"unrecognized flag", 6},
                                                                          {"too many arguments", 7},
                                                                          {"invalid object spec", 9},
                                                                          {"no command 'Nin' for 'Known'", 10}})
        expected.push_back(std::string("Keyboard shortcut - ") + problem + "\nIn file '" + path + "'\nAt line " +
                           std::to_string(line));
    std::vector<std::string> shown;
    for (FakePlatform::ShownBox const &box : m_platform.m_boxes) {
        EXPECT_EQ(box.title, "Warning");
        shown.push_back(box.text);
    }
    // Comparing the whole lists checks the number of warnings and their order as well as their
    // text.
    EXPECT_EQ(shown, expected);
    // An ASSERT, because the lines below index the records.
    ASSERT_EQ(m_shortcuts.Records().size(), 3u);
    EXPECT_EQ(m_shortcuts.Records()[0].command, "One");
    EXPECT_EQ(m_shortcuts.Records()[1].command, "Seven");
    EXPECT_EQ(m_shortcuts.Records()[2].command, "NINE");
}

// The user's file is read after the shipped one: a line for a key and focus already bound
// replaces that binding where it stood, "unbind" removes one, a new key is added, and a
// typo is a warning, never a stop.
TEST_F(ShortcutFile, TheUsersKeyFileOverridesAndUnbindsTheShippedKeys)
{
    // Without a focus token each binding's focus is its object, and the user's lines are matched
    // against that.
    std::string const shipped = m_dir.Write("shipped/config_keys.txt", "key=Ctrl+S object=CurrentDoc command=Save\n"
                                                                      "key=Ctrl+W object=DocViewManager command=Close\n"
                                                                      "key=Ctrl+Q object=GuiManager command=Exit\n"
                                                                      "key=F3 object=FindBar command=FindInDoc\n");
    std::string const user = m_dir.Write("home/config_keys.txt", "# mine\n"
                                                                 "key=ctrl+s object=currentdoc command=SaveAll\n"
                                                                 "key=Ctrl+W object=DocViewManager unbind\n"
                                                                 "key=Ctrl+Q focus=GuiManager unbind\n"
                                                                 "key=Ctrl+Typo object=X command=Y\n"
                                                                 "key=F4 object=FindBar command=FindInDoc\n"
                                                                 "key=F3 object=FindBar command=FindInDoc focus=global\n"
                                                                 "key=F12 object=FindBar unbind\n");
    std::unique_ptr<KeyboardShortcuts> const shortcuts = LoadKeyboardShortcuts(shipped, user);
    std::vector<std::string> bindings;
    // A key without modifiers has nothing before the slash, so plain F3 reads "/114".
    for (ShortcutRecord const &record : shortcuts->Records())
        bindings.push_back(ModifierText(record.modifiers) + "/" + std::to_string(record.keyCode) + " " + record.object +
                           " " + record.command + " @" + record.focus);
    EXPECT_EQ(bindings, (std::vector<std::string>{"Ctrl/83 currentdoc SaveAll @currentdoc",
                                                  "/114 FindBar FindInDoc @FindBar", "/115 FindBar FindInDoc @FindBar",
                                                  "/114 FindBar FindInDoc @global"}));
    std::vector<std::string> warnings;
    for (FakePlatform::ShownBox const &box : m_platform.m_boxes)
        warnings.push_back(box.text);
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "Keyboard shortcut - invalid key spec\nIn file '" + user + "'\nAt line 5",
                            "Keyboard shortcut - no binding to unbind\nIn file '" + user + "'\nAt line 8"}));

    // Without a file of the user's own, the shipped keys stand.
    EXPECT_EQ(LoadKeyboardShortcuts(shipped, m_dir.File("home/absent.txt"))->Records().size(), 4u);
}

TEST_F(ShortcutFile, AMissingShippedKeyFileStopsTheProgramNamingIt)
{
    std::string const absent = m_dir.File("config_keys.txt");
    // The statement runs in a child process, so removing the message box handler and exiting with
    // 255 leave this process untouched. The expected text is matched against the child's error
    // output.
    EXPECT_EXIT(
        {
            Service<MessageBoxHandler>::Install(nullptr); // the box goes to the error output
            LoadKeyboardShortcuts(absent);
        },
        testing::ExitedWithCode(255), "Serious Error: Couldn't open '" + absent + "'");
}

TEST_F(ShortcutFile, AMissingFileIsAReasonNotABinding)
{
    std::string reason;
    // LoadFile itself only reports the failure; it is LoadKeyboardShortcuts that ends the program
    // when the shipped file is absent.
    EXPECT_FALSE(m_shortcuts.LoadFile(m_dir.File("absent.txt"), reason));
    EXPECT_EQ(reason, "Couldn't open '" + m_dir.File("absent.txt") + "'");
    EXPECT_TRUE(m_shortcuts.Records().empty());
}

TEST_F(ShortcutFile, AFileLineForTheSameKeyReplacesTheEarlierButARegisteredDuplicateWarns)
{
    // Three lines leave two records, since the second Alt+F takes the place of the first without a
    // warning.
    Load("key=Alt+F object=FindBar command=A\nkey=Alt+F object=FindBar command=B\n"
         "key=Alt+G object=FindBar command=C flags=passThrough\n");
    EXPECT_TRUE(m_platform.m_boxes.empty());
    ASSERT_EQ(m_shortcuts.Records().size(), 2u);
    EXPECT_EQ(m_shortcuts.Records()[0].command, "B"); // in the place of the line it replaced

    // The 2 is Alt, and the empty focus at the end becomes the object's name. "findbar" therefore
    // has the same focus as "FindBar" and clashes with B. Unlike a file line, a registered
    // duplicate replaces nothing: both records stay, and the box names the new one first.
    m_shortcuts.RegisterShortcut({'F', 2, 0, "findbar", "MatchCase", std::nullopt, ""});
    ASSERT_EQ(m_platform.m_boxes.size(), 1u);
    EXPECT_EQ(m_platform.m_boxes[0].text, "Two keyboard shortcut actions registered for the same key combination.\n"
                                          "1: findbar MatchCase\n2: FindBar B\nKey combination is Alt+F");
    // Another focus, or an existing binding that passes its key through: no warning.
    m_shortcuts.RegisterShortcut({'F', 2, 0, "TickBox", "Toggle", std::nullopt, ""});
    m_shortcuts.RegisterShortcut({'G', 2, 0, "FindBar", "D", std::nullopt, ""});
    EXPECT_EQ(m_platform.m_boxes.size(), 1u);
    // Two from the file and three registered, the one that warned included.
    EXPECT_EQ(m_shortcuts.Records().size(), 5u);
    EXPECT_EQ(m_shortcuts.Records()[3].focus, "TickBox");
    EXPECT_EQ(ModifierText(7), "Shift+Alt+Ctrl");
}

TEST_F(ShortcutFile, FindShortcutMatchesObjectCommandAndArgument)
{
    Load("key=F3 object=FindBar command=FindInDoc\n"
         "key=Shift+F3 object=FindBar command=FindInDoc directionInverse=true\n"
         "key=Ctrl+F object=FindBar command=setMode mode=0\n");
    // A null argument matches only a binding without one, so this finds F3 and not Shift+F3,
    // although object and command are the same.
    ShortcutRecord const *plain = m_shortcuts.FindShortcut("findbar", "FINDINDOC", nullptr);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->modifiers, 0);
    // The argument is compared without regard to case too.
    ShortcutRecord const *inverse = m_shortcuts.FindShortcut("FindBar", "FindInDoc", "DIRECTIONINVERSE=TRUE");
    ASSERT_TRUE(inverse);
    EXPECT_EQ(inverse->modifiers, 1);
    EXPECT_FALSE(m_shortcuts.FindShortcut("FindBar", "setMode", nullptr)); // absent never matches present
    EXPECT_FALSE(m_shortcuts.FindShortcut("FindBar", "FindInDoc", "other"));
}

} // namespace
