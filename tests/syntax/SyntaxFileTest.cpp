/*
 * Tests how a syntax file is read, how a directory of them becomes a list, and how a setting is
 * looked up for a language. Inputs are the fixture files (toy, hash and broken) and small files
 * written to a temporary folder. The fake platform collects the warning boxes, so the tests check
 * both the language that comes out and the number and wording of the warnings. The reader and list
 * tests share a fixture with the default settings registered; the last test builds its own
 * settings, because it also removes them.
 */
#include "foundation/Service.h"
#include "settings/DefaultSettings.h"
#include "settings/PrefsManager.h"
#include "settings/SettingsServices.h"
#include "syntax/LanguageList.h"
#include "syntax/LanguageSettings.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/TempDir.h"

#include "SyntaxTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using testing::HasSubstr;
using testing::Not;

// The program's settings with their defaults, as start-up makes them.
class WithPrefs : public testing::Test {
protected:
    WithPrefs() { RegisterDefaultSettings(m_prefs); }
    // Declared before m_prefs, so it is built first and outlives the settings.
    FakePlatform m_platform;
    PrefsManager m_prefs;
};

// Copies out the texts of the keywords that begin with this byte, in the order the language holds
// them, so that one comparison checks both content and order.
std::vector<std::string> KeywordTexts(HighlighterLanguage const &language, unsigned char first)
{
    std::vector<std::string> texts;
    for (HighlightToken const &keyword : language.GetKeywords(first))
        texts.push_back(keyword.m_text);
    return texts;
}

TEST_F(WithPrefs, ReadsEveryItemOfAGoodFileWithoutWarnings)
{
    auto toy = LoadFixtureLanguage("toy.syntax", &m_prefs);
    ASSERT_NE(toy, nullptr);
    // The message is evaluated only on failure, when there is a first box to read.
    EXPECT_TRUE(m_platform.m_boxes.empty()) << m_platform.m_boxes[0].text;
    EXPECT_STREQ(toy->GetName(), "Toy");
    EXPECT_EQ(toy->GetPatternCount(), 5);
    EXPECT_TRUE(toy->DoesPatternMatchFilename("TOYFILE"));
    EXPECT_EQ(toy->GetLineComment()->m_text, "//");
    EXPECT_EQ(toy->GetBlockCommentStart()->m_kind, kTokenBlockCommentStart);
    EXPECT_EQ(toy->GetBlockCommentEnd()->m_text, "*/");
    EXPECT_EQ(toy->GetMultilineString()->m_text, "\"\"\""); // written \"\"\" in the file
    // "12ab3f" style colours come out with alpha 0; only the default carries 0xff.
    EXPECT_EQ(toy->GetFilenameColour(), Colour(0x12, 0xab, 0x3f, 0));
    // Keywords by first byte in file order; a blank line inside the block is skipped; "\#"
    // gives a keyword that begins with "#".
    EXPECT_EQ(KeywordTexts(*toy, 'i'), (std::vector<std::string>{"if", "iff"}));
    EXPECT_EQ(KeywordTexts(*toy, '#'), (std::vector<std::string>{"#include"}));
    // Stored as the setting's name, a dot and the language's name, and found whatever the letter
    // case.
    ASSERT_NE(toy->GetSetting("tabsize.toy"), nullptr);
    EXPECT_EQ(toy->GetSetting("TabSize.Toy")->GetIntValue(), 8);
}

TEST_F(WithPrefs, DefaultsForWhatAFileLeavesOut)
{
    auto hashy = LoadFixtureLanguage("hash.syntax", &m_prefs);
    ASSERT_NE(hashy, nullptr);
    EXPECT_TRUE(m_platform.m_boxes.empty());
    EXPECT_EQ(hashy->GetFilenameColour(), Colour(0xa5, 0xa5, 0xa5, 0xff));
    EXPECT_EQ(hashy->GetBlockCommentStart(), nullptr);

    TempDir dir;
    // A file with nothing but a comment still gives a language, named "Unknown" and matching no
    // file name.
    auto unnamed = ReadSyntaxFile(dir.Write("bare", "# nothing but a comment\n"), &m_prefs);
    ASSERT_NE(unnamed, nullptr);
    EXPECT_STREQ(unnamed->GetName(), "Unknown");
    EXPECT_FALSE(unnamed->DoesPatternMatchFilename("bare"));
}

TEST_F(WithPrefs, SettingsBeforeTheNameAreStoredUnderTheName)
{
    auto hashy = LoadFixtureLanguage("hash.syntax", &m_prefs);
    ASSERT_NE(hashy, nullptr);
    // The full key holds the language's name, which is not known yet when the setting's line comes
    // first. It must end up under "Hashy", with nothing left under the default "Unknown".
    ASSERT_NE(hashy->GetSetting("TabSize.Hashy"), nullptr);
    EXPECT_EQ(hashy->GetSetting("TabSize.Hashy")->GetIntValue(), 2);
    EXPECT_EQ(hashy->GetSetting("TabsAsSpaces.Hashy")->GetIntValue(), 0);
    EXPECT_EQ(hashy->GetSetting("TabSize.Unknown"), nullptr);
}

// One file with many kinds of bad line: each costs only itself, and all are reported together in a
// single box.
TEST_F(WithPrefs, BadLinesAreSkippedAndReportedInOneWarning)
{
    auto broken = LoadFixtureLanguage("broken.syntax", &m_prefs);
    ASSERT_NE(broken, nullptr) << "a broken file still gives its good lines";
    ASSERT_EQ(m_platform.m_boxes.size(), 1u);
    EXPECT_EQ(m_platform.m_boxes[0].title, "Warning");
    std::string const &text = m_platform.m_boxes[0].text;
    std::string const prefix = "Syntax file '" + SyntaxFixture("broken.syntax") + "' contains an error on line ";
    for (int line : {4, 5, 6, 7, 8, 9, 10, 11, 12, 14})
        EXPECT_THAT(text, HasSubstr(prefix + std::to_string(line))) << line;
    // The colon ends the number, so that a short one is not found at the start of a longer one, as
    // 2 in 20.
    for (int line : {2, 3, 13, 15, 16, 17, 18})
        EXPECT_THAT(text, Not(HasSubstr(prefix + std::to_string(line) + ":"))) << line;
    EXPECT_THAT(text, HasSubstr("Colour values must be 6 hex digits, eg red is ff0000."));
    EXPECT_THAT(text, HasSubstr("'MainFontSize' cannot be set per language"));
    EXPECT_THAT(text, HasSubstr("TabSize 99 is out of range; 16 is used"));
    // Past ten bad lines the rest are counted (line 19 holds two patterns).
    EXPECT_THAT(text, Not(HasSubstr(prefix + "19")));
    EXPECT_THAT(text, testing::EndsWith("\n... and 1 more"));

    // The good lines around the bad ones.
    EXPECT_STREQ(broken->GetName(), "Broken");
    EXPECT_TRUE(broken->DoesPatternMatchFilename("a.brk"));
    // Markers and colour whose lines were rejected stay as if the file had not mentioned them:
    // null, or the default colour.
    EXPECT_EQ(broken->GetLineComment(), nullptr);
    EXPECT_EQ(broken->GetMultilineString(), nullptr);
    EXPECT_EQ(broken->GetFilenameColour(), HighlighterLanguage::kDefaultFilenameColour);
    EXPECT_EQ(KeywordTexts(*broken, 'o'), std::vector<std::string>{"ok"});
    EXPECT_EQ(KeywordTexts(*broken, 'g'), std::vector<std::string>{"good"});
    EXPECT_EQ(broken->GetBlockCommentStart()->m_text, "{-");
    EXPECT_EQ(broken->GetSetting("TabSize.Broken")->GetIntValue(), 16); // clamped, kept
    // A rejected setting leaves no entry at all, unlike the out-of-range TabSize above, which is
    // kept at the limit.
    EXPECT_EQ(broken->GetSetting("TabsAsSpaces.Broken"), nullptr);
    EXPECT_EQ(broken->GetSetting("MainFontSize.Broken"), nullptr);
    EXPECT_TRUE(broken->DoesPatternMatchFilename("x.b1"));
    EXPECT_FALSE(broken->DoesPatternMatchFilename("x.b2"));
}

TEST_F(WithPrefs, ABadPatternOrAMissingFileIsAWarningNotAStop)
{
    TempDir dir;
    // Only a file that cannot be opened gives null; a bad line inside a file, as below, still
    // gives a language.
    EXPECT_EQ(ReadSyntaxFile(dir.File("missing"), &m_prefs), nullptr);
    ASSERT_EQ(m_platform.m_boxes.size(), 1u);
    EXPECT_EQ(m_platform.m_boxes[0].text, "Couldn't open syntax file '" + dir.File("missing") + "' for reading");

    auto language = ReadSyntaxFile(dir.Write("p", "FilenamePattern\nFilenamePattern *.ok\n"), &m_prefs);
    ASSERT_NE(language, nullptr);
    EXPECT_EQ(language->GetPatternCount(), 1);
    // The boxes add up over both reads, so the second file's warning is at index 1.
    ASSERT_EQ(m_platform.m_boxes.size(), 2u);
    EXPECT_THAT(m_platform.m_boxes[1].text, HasSubstr("on line 1: FilenamePattern needs a value"));
}

// Without a PrefsManager no setting name can be recognised, so the preference line is reported as
// an unknown key. The rest of the file is still read: the five patterns are the same as with
// settings.
TEST_F(WithPrefs, WithoutSettingsPreferenceLinesAreReported)
{
    auto toy = LoadFixtureLanguage("toy.syntax", nullptr);
    ASSERT_NE(toy, nullptr);
    ASSERT_EQ(m_platform.m_boxes.size(), 1u);
    EXPECT_THAT(m_platform.m_boxes[0].text, HasSubstr("on line 13: 'TabSize' is not a known key"));
    EXPECT_EQ(toy->GetPatternCount(), 5);
}

class LanguageListTest : public WithPrefs {
protected:
    LanguageList m_languages;
};

TEST_F(LanguageListTest, LoadsADirectoryInSortedNameOrder)
{
    // The broken file counts as well, since it still yields a language.
    EXPECT_EQ(m_languages.Load(SyntaxFixtureDirectory(), &m_prefs), 3);
    std::vector<std::string> names;
    for (auto const &language : m_languages.All())
        names.push_back(language->GetName());
    // Sorted by file name: broken.syntax, hash.syntax, toy.syntax.
    EXPECT_EQ(names, (std::vector<std::string>{"Broken", "Hashy", "Toy"}));
    EXPECT_EQ(m_platform.m_boxes.size(), 1u) << "only the broken file is warned about";

    // Both Hashy and Toy claim *.shared: the one loaded first wins.
    ASSERT_NE(m_languages.ForPath("/some/dir/x.shared"), nullptr);
    EXPECT_STREQ(m_languages.ForPath("/some/dir/x.shared")->GetName(), "Hashy");
    EXPECT_STREQ(m_languages.ForPath("rel/Toyfile")->GetName(), "Toy");
    EXPECT_STREQ(m_languages.ForPath("a.c++")->GetName(), "Toy");
    EXPECT_EQ(m_languages.ForPath("/dir.toy/readme"), nullptr) << "only the file name is matched";
    // A path ending in a slash has an empty file name, which no pattern here takes.
    EXPECT_EQ(m_languages.ForPath("/x/"), nullptr);
    // Names are compared without regard to case but as a whole, so "To" does not find "Toy".
    EXPECT_STREQ(m_languages.ByName("tOY")->GetName(), "Toy");
    EXPECT_EQ(m_languages.ByName("To"), nullptr);
}

TEST_F(LanguageListTest, SortedOrderDoesNotDependOnCreationOrder)
{
    TempDir dir;
    // Created in reverse order; the names decide.
    dir.Write("z_last", "LanguageName Last\nFilenamePattern *.x\n");
    // All three files claim *.x, so the answer for "a.x" shows which was loaded first, whatever
    // order the directory lists them in.
    dir.Write("a_first", "LanguageName First\nFilenamePattern *.x\n");
    dir.Write("m_middle", "LanguageName Middle\nFilenamePattern *.x\n");
    ASSERT_EQ(m_languages.Load(dir.Path(), &m_prefs), 3);
    EXPECT_STREQ(m_languages.ForPath("a.x")->GetName(), "First");
    EXPECT_STREQ(m_languages.All().back()->GetName(), "Last");
}

TEST_F(LanguageListTest, OnlyRegularFilesDirectlyInTheDirectory)
{
    TempDir dir;
    dir.Write("one", "LanguageName One\n");
    dir.Write("sub/two", "LanguageName Two\n");
    // Opening a FIFO for reading waits for a writer, so a loader that tried to read it would hang
    // here.
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
    // Neither the file in the subfolder nor the FIFO counts, and neither causes a warning.
    EXPECT_EQ(m_languages.Load(dir.Path(), &m_prefs), 1);
    EXPECT_STREQ(m_languages.All()[0]->GetName(), "One");
    EXPECT_TRUE(m_platform.m_boxes.empty());
}

TEST_F(LanguageListTest, AMissingDirectoryIsAWarning)
{
    TempDir dir;
    // Gives 0 languages and one box, and leaves the list empty and usable.
    EXPECT_EQ(m_languages.Load(dir.File("nowhere"), &m_prefs), 0);
    ASSERT_EQ(m_platform.m_boxes.size(), 1u);
    EXPECT_THAT(m_platform.m_boxes[0].text, HasSubstr("Couldn't read the syntax directory"));
    EXPECT_TRUE(m_languages.All().empty());
}

// The lookup the documents use: the user's dotted value, then the language's own, then
// the general setting.
TEST(LanguageSettings, UserValueThenLanguageValueThenGeneralSetting)
{
    FakePlatform platform;
    TempDir dir;
    // Held by pointer so that the test can end the settings service midway, while the languages
    // live on.
    auto settings = std::make_unique<ServiceStack>();
    // The user's file has one value for a single language (TabSize.Hashy) and one general value
    // (TabsAsSpaces), so each step of the lookup has a case below.
    PrefsManager *prefs = settings->Add<PrefsManager>(
        CreateLocalSettings(dir.Write("local_settings.txt", "TabSize.Hashy = 3\nTabsAsSpaces = 2\n")));
    LanguageList languages;
    languages.Load(SyntaxFixtureDirectory(), prefs);
    HighlighterLanguage const *toy = languages.ByName("Toy");
    HighlighterLanguage const *hashy = languages.ByName("Hashy");
    ASSERT_TRUE(toy && hashy);

    // The fallback -1 differs from every value set here, so a lookup that found nothing would
    // show.
    EXPECT_EQ(GetLanguageSettingInt("TabSize", toy, -1), 8);        // the language's own value
    EXPECT_EQ(GetLanguageSettingInt("TabSize", hashy, -1), 3);      // the user's beats the language's 2
    EXPECT_EQ(GetLanguageSettingInt("TabSize", nullptr, -1), 4);    // no language: the general setting
    EXPECT_EQ(GetLanguageSettingInt("TabsAsSpaces", toy, -1), 2);   // Toy has none: the general setting
    EXPECT_EQ(GetLanguageSettingInt("TabsAsSpaces", hashy, -1), 0); // Hashy's own
    // The same object as the language's own setting, not merely an equal value.
    EXPECT_EQ(GetLanguageSetting("TabSize", toy), toy->GetSetting("TabSize.Toy"));

    // From here on neither the user's values nor the general ones can be reached.
    settings.reset();
    // Without the settings service, the language's own value or the fallback.
    EXPECT_EQ(GetLanguageSettingInt("TabSize", toy, -1), 8);
    // This was 2 while the general setting existed; Toy has no value of its own, so only the
    // caller's fallback is left.
    EXPECT_EQ(GetLanguageSettingInt("TabsAsSpaces", toy, -1), -1);
}

} // namespace
