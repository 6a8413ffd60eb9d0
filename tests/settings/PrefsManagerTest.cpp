/*
 * Checks how settings are loaded, looked up, changed and saved, using real files in a temporary
 * directory. In the usual path LoadedPrefs registers the program's settings, loads a file and
 * collects the warnings; the test then reads values and compares the saved file, at times loading
 * it once more to show that it is stable. Tests for commands, saving at shutdown, an unreadable
 * file and two instances build their managers themselves. FakePlatform has to exist before a load,
 * since it records the message boxes. The simulated write failure is a global switch that has to
 * be set back to None.
 */
#include "commands/CommandSender.h"
#include "foundation/FileRewriter.h"
#include "foundation/Service.h"
#include "settings/DefaultSettings.h"
#include "settings/PrefsManager.h"
#include "settings/SettingsServices.h"
#include "settings/WidgetHistory.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <string>
#include <vector>

namespace {

// A PrefsManager with the program's settings, loaded from a real file.
struct LoadedPrefs {
    // The settings are registered before the load because lines are matched against the registered
    // names; otherwise even TabSize would count as unrecognized. With writeFile false the path
    // names a file that does not exist.
    explicit LoadedPrefs(std::string const &contents, bool writeFile = true)
    {
        path = dir.File("local_settings.txt");
        if (writeFile)
            WriteFileBytes(path, contents);
        RegisterDefaultSettings(prefs);
        prefs.Load(path);
    }

    // Gives each message box as "title: text", in the order shown, so a whole load can be compared
    // with one list.
    std::vector<std::string> Warnings() const
    {
        std::vector<std::string> texts;
        for (auto const &box : platform.m_boxes)
            texts.push_back(box.title + ": " + box.text);
        return texts;
    }

    // Uses EXPECT because a gtest ASSERT cannot be used in a function that returns a value. After
    // a failed save it still returns what the file holds.
    std::string SaveAndRead()
    {
        std::string error;
        EXPECT_TRUE(prefs.Save(&error)) << error;
        return ReadFileBytes(path);
    }

    // Declared before prefs, so it is built first and destroyed last and is there for each box
    // that prefs shows.
    FakePlatform platform;
    TempDir dir;
    std::string path;
    PrefsManager prefs;
};

// Lists what is in a directory apart from "." and "..", so a forgotten temporary file shows up.
// The order is whatever readdir gives, and a directory that cannot be opened gives an empty list.
std::vector<std::string> DirectoryEntries(std::string const &path)
{
    std::vector<std::string> names;
    if (DIR *dir = opendir(path.c_str())) {
        while (dirent *entry = readdir(dir))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.push_back(entry->d_name);
        closedir(dir);
    }
    return names;
}

// The registered settings with their defaults, in the table's slot order: the order in
// which a run with an empty file writes them.
char const kDefaultFile[] =
    "ShowTabs = 1\n"
    "MainFontName = DejaVu Sans Mono\n"
    "PropFontSize = 8\n"
    "WordWrap = 0\n"
    "ConvertTabsToSpacesOnSave = 0\n"
    "DisplayTrailingSpace = 1\n"
    "MainFontSize = 10\n"
    "GuiTextColourString = null\n"
    "InsertFinalNewlineOnSave = 0\n"
    "ScrollRate = 1.00\n"
    "GuiTextColourNormal = null\n"
    "TabSize = 4\n"
    "GuiTextColourNumber = null\n"
    "RemoveTrailingSpaceOnSave = 0\n"
    "GuiWindowBackgroundColour = null\n"
    "GuiSelectionBlockColour = null\n"
    "TrimTrailingSpace = 1\n"
    "ConsoleScrollBackLines = 10000\n"
    "GuiStrongHighlightColour = null\n"
    "Theme = auto\n"
    "ShowFps = 0\n"
    "AutoClosePairs = 1\n"
    "ReloadUnmodifiedFiles = 1\n"
    "UiScale = 0.00\n"
    "FileTreeShowIgnored = 0\n"
    "GuiHighlightColour = null\n"
    "GuiFocusBoxColour = null\n"
    "GuiChangeModifiedColour = null\n"
    "ShowLineNumbers = 1\n"
    "IndentGuides = 1\n"
    "GuiChangeDeletedColour = null\n"
    "DisplayTabs = 0\n"
    "TabsAsSpaces = 1\n"
    "WheelScrollLines = 3\n"
    "GuiTextColourKeyword = null\n"
    "ShowMinimap = 0\n"
    "GuiTextColourComment = null\n"
    "DocumentZoom = 0\n"
    "LoadPreviousFilesOnStartup = 1\n"
    "FontAntiAliasing = 1\n"
    "GuiChangeAddedColour = null\n"
    "FileDialog = auto\n"
    "GuiFrameColour = null\n"
    "PropFontName = DejaVu Sans\n"
    "GuiTextColourFrame = null\n"
    "ShowWhitespace = 0\n";

} // namespace

TEST(PrefsManager, DefaultsAndTheirFileOrder)
{
    LoadedPrefs loaded("", false); // no file at all: defaults, no message
    EXPECT_TRUE(loaded.platform.m_boxes.empty());
    EXPECT_EQ(loaded.prefs.GetInt("TabSize"), 4);
    EXPECT_STREQ(loaded.prefs.GetStringValue("PropFontName"), "DejaVu Sans");
    EXPECT_STREQ(loaded.prefs.GetStringValue("MainFontName"), "DejaVu Sans Mono");
    EXPECT_EQ(loaded.prefs.GetInt("PropFontSize"), 8);
    EXPECT_EQ(loaded.prefs.GetInt("MainFontSize"), 10);
    // A setting written as "null" has no text at all: the lookup gives a null pointer, not an
    // empty string.
    EXPECT_EQ(loaded.prefs.GetStringValue("GuiFrameColour"), nullptr);
    EXPECT_FLOAT_EQ(loaded.prefs.GetScrollRate(), 1.0f);
    EXPECT_EQ(loaded.SaveAndRead(), kDefaultFile);

    LoadedPrefs empty(""); // an empty file gives the same
    EXPECT_EQ(empty.SaveAndRead(), kDefaultFile);
}

// One hand-written file covering the line rules; loaded, checked, rewritten, read again.
TEST(PrefsManager, HandWrittenFileRoundTrip)
{
    std::string const file =
        "# My settings\n"
        "  # TabSize = 8 behind a hash is a comment\n"
        "\n"
        "TabSize.python = 40\n"
        "MainFontName = Courier New  \n"
        "tabsize = 40\n"
        "PropFontName = NULL\n"
        "Bogus = 1\n"
        "TabSize=4\n"
        "ScrollRate = 2.5\n"
        "TabSize = 3\n"
        "Foo.bar = 1\n"
        "-> DisplayTabs\t=\t2\n"
        "GuiFrameColour = null\r\n"
        "TabsAsSpaces.c++ = 0\n"
        "   \t\n"
        "MainFontSize = 12"; // no line break at the end
    // TabSize stands in the file as "tabsize = 40", "TabSize=4" and "TabSize = 3". Names ignore
    // case, so the first and third are the same setting and 3 wins; the second has no spaces
    // around the equals sign and is a bad line.
    LoadedPrefs loaded(file);
    PrefsManager &prefs = loaded.prefs;

    EXPECT_EQ(prefs.GetInt("TabSize"), 3);                      // the last line wins
    // The highest tab size is 16, so 40 is lowered to it.
    EXPECT_EQ(prefs.GetInt("TabSize", "python"), 16);           // clamped, with a warning
    // Trailing spaces belong to the value and have to come through loading and saving.
    EXPECT_STREQ(prefs.GetStringValue("MainFontName"), "Courier New  ");
    // The word null is accepted in capitals and written back in small letters.
    EXPECT_EQ(prefs.GetStringValue("PropFontName"), nullptr);
    EXPECT_FLOAT_EQ(prefs.GetScrollRate(), 2.5f);
    // A leading "-> " is skipped and tabs may stand around the equals sign. Saving writes the line
    // in the plain "DisplayTabs = 2" form.
    EXPECT_EQ(prefs.GetInt("DisplayTabs"), 2);
    EXPECT_EQ(prefs.GetInt("TabsAsSpaces", "c++"), 0);
    EXPECT_EQ(prefs.GetInt("MainFontSize"), 12);                // last character kept
    EXPECT_EQ(prefs.FindSetting("Bogus"), nullptr);
    // A dotted name needs a registered base. Foo is none, so the line is reported like any unknown
    // setting.
    EXPECT_EQ(prefs.FindSetting("Foo.bar"), nullptr);

    // The boxes come in the order of the lines. "tabsize = 40" is out of range as well but gives
    // no warning, because a later line replaces its value. The carriage return after
    // GuiFrameColour is not a problem either.
    EXPECT_EQ(loaded.Warnings(), (std::vector<std::string>{
                                     "Warning: Local settings file contained out of range value:TabSize.python = 40",
                                     "Warning: Local settings file contains an unrecognized setting:Bogus = 1",
                                     "Warning: Local settings file contained bad line:\nTabSize=4",
                                     "Warning: Local settings file contains an unrecognized setting:Foo.bar = 1",
                                 }));

    // Comments, blank lines, order and spelling stay; values are rewritten; the duplicate
    // goes; unknown and bad lines stay for the user; missing settings are appended.
    std::string expected =
        "# My settings\n"
        "  # TabSize = 8 behind a hash is a comment\n"
        "\n"
        "TabSize.python = 16\n"
        "MainFontName = Courier New  \n"
        "tabsize = 3\n"
        "PropFontName = null\n"
        "Bogus = 1\n"
        "TabSize=4\n"
        "ScrollRate = 2.50\n"
        "Foo.bar = 1\n"
        "DisplayTabs = 2\n"
        "GuiFrameColour = null\n"
        "TabsAsSpaces.c++ = 0\n"
        "   \t\n"
        "MainFontSize = 12\n";
    // Settings that had no line follow in the table's slot order, with their defaults.
    // TabsAsSpaces is among them although the file has "TabsAsSpaces.c++", since a language's
    // value does not stand for the general one.
    for (char const *line : {"ShowTabs = 1\n", "PropFontSize = 8\n", "WordWrap = 0\n",
                             "ConvertTabsToSpacesOnSave = 0\n", "DisplayTrailingSpace = 1\n",
                             "GuiTextColourString = null\n", "InsertFinalNewlineOnSave = 0\n",
                             "GuiTextColourNormal = null\n", "GuiTextColourNumber = null\n",
                             "RemoveTrailingSpaceOnSave = 0\n", "GuiWindowBackgroundColour = null\n",
                             "GuiSelectionBlockColour = null\n", "TrimTrailingSpace = 1\n",
                             "ConsoleScrollBackLines = 10000\n", "GuiStrongHighlightColour = null\n",
                             "Theme = auto\n", "ShowFps = 0\n", "AutoClosePairs = 1\n",
                             "ReloadUnmodifiedFiles = 1\n", "UiScale = 0.00\n", "FileTreeShowIgnored = 0\n",
                             "GuiHighlightColour = null\n", "GuiFocusBoxColour = null\n",
                             "GuiChangeModifiedColour = null\n", "ShowLineNumbers = 1\n", "IndentGuides = 1\n",
                             "GuiChangeDeletedColour = null\n", "TabsAsSpaces = 1\n", "WheelScrollLines = 3\n",
                             "GuiTextColourKeyword = null\n", "ShowMinimap = 0\n",
                             "GuiTextColourComment = null\n", "DocumentZoom = 0\n",
                             "LoadPreviousFilesOnStartup = 1\n", "FontAntiAliasing = 1\n",
                             "GuiChangeAddedColour = null\n", "FileDialog = auto\n",
                             "GuiTextColourFrame = null\n", "ShowWhitespace = 0\n"})
        expected += line;
    // The duplicate leaves its value at the first place: "tabsize" keeps its position and spelling
    // and gets 3, and the later line goes. MainFontSize gets the line break it lacked, without
    // which the first appended setting would run into it.
    std::string const written = loaded.SaveAndRead();
    EXPECT_EQ(written, expected);

    // A second run reads the same values and writes the same file.
    LoadedPrefs again(written);
    EXPECT_EQ(again.prefs.GetInt("TabSize"), 3);
    EXPECT_EQ(again.prefs.GetInt("TabSize", "python"), 16);
    EXPECT_STREQ(again.prefs.GetStringValue("MainFontName"), "Courier New  ");
    // Saving what was just saved must change nothing, or the file would drift with each run.
    EXPECT_EQ(again.SaveAndRead(), written);
}

TEST(PrefsManager, LinesOfAnyLengthAndLongValues)
{
    // The comment and the value are hundreds of characters long, so reading in pieces of a fixed
    // size would show up as bad lines or cut text.
    std::string const longName(300, 'x');
    std::string const longValue = "Font " + std::string(500, 'y');
    LoadedPrefs loaded("MainFontName = " + longValue + "\n" + "# " + longName + "\n");
    EXPECT_EQ(loaded.prefs.GetStringValue("MainFontName"), longValue);
    EXPECT_TRUE(loaded.platform.m_boxes.empty()); // no piece of the long line became a bad line
    std::string const written = loaded.SaveAndRead();
    // The setting was the first line of the file and must still be there, whole.
    EXPECT_EQ(written.substr(0, written.find('\n')), "MainFontName = " + longValue);
    EXPECT_NE(written.find("# " + longName + "\n"), std::string::npos);
}

// The most specific value wins: the dotted name in the settings, then the language's
// own value, then the general setting.
TEST(PrefsManager, PerLanguageLookupOrder)
{
    LoadedPrefs loaded("TabSize = 6\nTabSize.python = 8\n");
    PrefsManager &prefs = loaded.prefs;

    // Holds plain pointers under the full dotted name. The unique_ptrs next to it own the items,
    // so they have to live as long as the table is used.
    HashTable<PrefsItem *> pythonValues; // what the python language defines itself
    std::unique_ptr<PrefsItem> pythonTab = prefs.MakePerLanguageItem("TabSize.python");
    pythonTab->FromText("2");
    pythonValues.Insert("TabSize.python", pythonTab.get());
    std::unique_ptr<PrefsItem> pythonSpaces = prefs.MakePerLanguageItem("TabsAsSpaces.python");
    pythonSpaces->FromText("0");
    pythonValues.Insert("TabsAsSpaces.python", pythonSpaces.get());

    // Three values compete for python's TabSize: 8 in the settings, 2 from the language and 6 in
    // general. The settings win, so 8.
    EXPECT_EQ(prefs.GetInt("TabSize", "python", &pythonValues), 8);      // settings file
    // The settings have no "TabsAsSpaces.python" line, so the language's 0 comes before the
    // general default of 1.
    EXPECT_EQ(prefs.GetInt("TabsAsSpaces", "python", &pythonValues), 0); // language's own
    EXPECT_EQ(prefs.GetInt("TabsAsSpaces", "PYTHON", &pythonValues), 0); // names ignore case
    EXPECT_EQ(prefs.GetInt("TabSize", "c", nullptr), 6);                 // general
    // The table is given, but it has no entry for c, so the general value answers.
    EXPECT_EQ(prefs.GetInt("TabsAsSpaces", "c", &pythonValues), 1);
    EXPECT_EQ(prefs.GetInt("TabSize"), 6);

    // Removing the file's per-language value uncovers the language's own, and the line
    // goes from the file.
    EXPECT_TRUE(prefs.RemoveSetting("tabsize.PYTHON"));
    // With the 8 gone the language's 2 shows, not the general 6.
    EXPECT_EQ(prefs.GetInt("TabSize", "python", &pythonValues), 2);
    EXPECT_EQ(loaded.SaveAndRead().find("python"), std::string::npos);
}

TEST(PrefsManager, PerLanguageItemsFollowTheirBase)
{
    LoadedPrefs loaded("");
    PrefsManager &prefs = loaded.prefs;

    // The new item takes its kind and range from the part before the dot, so "TabSize.lua" is an
    // integer from 1 to 16.
    auto tab = prefs.MakePerLanguageItem("TabSize.lua");
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->GetKind(), PrefsKind::Int);
    EXPECT_EQ(tab->GetIntValue(), 1); // the base's minimum
    // Text out of range answers false but still sets the nearest allowed value, here 16. Callers
    // cannot take false to mean that nothing changed.
    EXPECT_FALSE(tab->FromText("99"));
    EXPECT_EQ(tab->GetIntValue(), 16);
    // Making an item only builds it: neither flag is set and the caller owns it.
    // AddPerLanguageSetting below is what puts one among the settings to be saved.
    EXPECT_FALSE(tab->m_registered);
    EXPECT_FALSE(tab->m_perLanguage);

    auto font = prefs.MakePerLanguageItem("MainFontName.lua");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetTextValue(), nullptr);
    auto rate = prefs.MakePerLanguageItem("ScrollRate.lua");
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(rate->GetKind(), PrefsKind::Float);

    // There is no item without a registered base, and none for a name without a dot.
    EXPECT_EQ(prefs.MakePerLanguageItem("NoSuchBase.lua"), nullptr);
    EXPECT_EQ(prefs.MakePerLanguageItem("TabSize"), nullptr);
    EXPECT_EQ(prefs.AddPerLanguageSetting("NoSuchBase.lua"), nullptr);

    // One added by the settings view is written, although not registered.
    PrefsItem *added = prefs.AddPerLanguageSetting("TabSize.lua");
    ASSERT_NE(added, nullptr);
    // Adding a name that is already there, in any case, gives the existing item, so a value set
    // earlier is not lost.
    EXPECT_EQ(prefs.AddPerLanguageSetting("TABSIZE.LUA"), added);
    added->FromText("3");
    EXPECT_NE(loaded.SaveAndRead().find("TabSize.lua = 3\n"), std::string::npos);
}

TEST(PrefsManager, SetIntAndUnregisteredNames)
{
    LoadedPrefs loaded("");
    PrefsManager &prefs = loaded.prefs;
    // The range applies to text, as in FromText; SetInt takes the number as it is, so 99 passes
    // the maximum of 16 and is saved that way.
    EXPECT_TRUE(prefs.SetInt("TabSize", 99)); // no range check
    EXPECT_EQ(prefs.GetInt("TabSize"), 99);
    EXPECT_TRUE(prefs.SetInt("ScriptCounter", 5)); // a new unregistered integer
    EXPECT_EQ(prefs.GetInt("ScriptCounter"), 5);
    // The kind of a setting does not change: a number for a text setting is refused and the old
    // text stays.
    EXPECT_FALSE(prefs.SetInt("PropFontName", 7)); // a text stays a text
    EXPECT_STREQ(prefs.GetStringValue("PropFontName"), "DejaVu Sans");
    std::string const written = loaded.SaveAndRead();
    EXPECT_EQ(written.find("ScriptCounter"), std::string::npos); // plain unregistered: not written
    EXPECT_NE(written.find("TabSize = 99\n"), std::string::npos);
}

TEST(PrefsManager, EmptyTextsAndLineBreaksInTextsStayOneLine)
{
    LoadedPrefs loaded("");
    PrefsItem *font = loaded.prefs.FindSetting("MainFontName");
    font->FromText(""); // the empty text is the null value, so the file can hold it
    EXPECT_EQ(font->GetTextValue(), nullptr);
    PrefsItem *colour = loaded.prefs.FindSetting("GuiFrameColour");
    // Each line break becomes one space. The file has one line for each setting, so a break inside
    // a value would cut it and leave the rest as a bad line at the next load.
    colour->FromText("1 2\n3\r4");
    EXPECT_STREQ(colour->GetTextValue(), "1 2 3 4");
    std::string const written = loaded.SaveAndRead();
    LoadedPrefs again(written);
    // No box on the second load shows that neither value left a line behind that cannot be read.
    EXPECT_TRUE(again.platform.m_boxes.empty());
    EXPECT_EQ(again.prefs.GetStringValue("MainFontName"), nullptr);
    EXPECT_STREQ(again.prefs.GetStringValue("GuiFrameColour"), "1 2 3 4");
}

TEST(PrefsManager, GetIntCommand)
{
    FakePlatform platform;
    TempDir dir;
    {
    ServiceStack services;
    // The file does not exist, so the answers below are the defaults, such as 4 for TabSize.
    services.Add<PrefsManager>(CreateLocalSettings(dir.File("local_settings.txt")));
    ASSERT_NE(Service<PrefsManager>::Get(), nullptr);

    struct Case {
        char const *command;
        char const *argument;
        char const *expected; // nullptr: none
    };
    // GetInt answers integers only: a text, a float, an unknown name and a missing argument all
    // give none. Command and setting names ignore case. SetInt gives none as well.
    Case const cases[] = {
        {"GetInt", "TabSize", "4"},
        {"getint", "tabsize", "4"},
        {"GetInt", "NoSuchSetting", nullptr},
        {"GetInt", nullptr, nullptr},
        {"GetInt", "PropFontName", nullptr}, // a text, not a number
        {"GetInt", "ScrollRate", nullptr},
        {"SetInt", "TabSize", nullptr},
    };
    for (Case const &c : cases) {
        CommandValue result = SendCommand("test", "LocalSettings", c.command, c.argument);
        if (c.expected)
            EXPECT_EQ(result.ToText(), c.expected) << c.command << " " << (c.argument ? c.argument : "(none)");
        else
            EXPECT_TRUE(result.IsNone()) << c.command << " " << (c.argument ? c.argument : "(none)");
    }
    }
    // The inner block has destroyed the services, so both the service pointer and the receiver
    // name have to be gone. A name left registered would lead to a destroyed object.
    EXPECT_EQ(Service<PrefsManager>::Get(), nullptr);
    EXPECT_EQ(FindRegisteredReceiver("LocalSettings"), nullptr);
}

// A failing rewrite, at any step, leaves the old file exactly and no temporary file.
TEST(PrefsManager, FailedWriteLeavesTheOldFile)
{
    std::string const original = "# keep me\nTabSize = 8\n";
    for (RewriteFailure failure : {RewriteFailure::Create, RewriteFailure::Write, RewriteFailure::Fsync,
                                   RewriteFailure::Close, RewriteFailure::Rename}) {
        LoadedPrefs loaded(original);
        // Without a changed value there would be nothing to write, and the save would not reach
        // the step that is made to fail.
        loaded.prefs.SetInt("TabSize", 2);
        SetRewriteFailureForTesting(failure);
        std::string error;
        bool const saved = loaded.prefs.Save(&error);
        // Reset before the checks, so no later write in this or another test meets the simulated
        // failure.
        SetRewriteFailureForTesting(RewriteFailure::None);
        EXPECT_FALSE(saved) << static_cast<int>(failure);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(ReadFileBytes(loaded.path), original);
        // The settings file has to be the directory's only entry, which shows that the temporary
        // file was removed after each kind of failure.
        EXPECT_EQ(DirectoryEntries(loaded.dir.Path()), (std::vector<std::string>{"local_settings.txt"}));
    }
}

TEST(PrefsManager, ShutDownSaveReportsAFailure)
{
    FakePlatform platform;
    TempDir dir;
    std::string const settings = dir.Write("local_settings.txt", "TabSize = 8\n");
    std::string const history = dir.Write("widget_history.txt", "MainWindowLeft = 10\n");
    ServiceStack services;
    // Both services get a changed value, so both have something to save.
    services.Add<PrefsManager>(CreateLocalSettings(settings))->SetInt("TabSize", 2);
    services.Add<WidgetHistory>(CreateWidgetHistory(history))->SetInt("MainWindowLeft", 20);

    SetRewriteFailureForTesting(RewriteFailure::Rename);
    // The second file is tried even though the first one failed: there are two boxes, the settings
    // first and then the history, each naming its own path.
    EXPECT_FALSE(SaveSettingsServices());
    SetRewriteFailureForTesting(RewriteFailure::None);
    EXPECT_EQ(ReadFileBytes(settings), "TabSize = 8\n");
    EXPECT_EQ(ReadFileBytes(history), "MainWindowLeft = 10\n");
    ASSERT_EQ(platform.m_boxes.size(), 2u);
    EXPECT_NE(platform.m_boxes[0].text.find(settings), std::string::npos);
    EXPECT_NE(platform.m_boxes[1].text.find(history), std::string::npos);

    // A failed save keeps the changes in memory, so the same call succeeds once writing works
    // again.
    EXPECT_TRUE(SaveSettingsServices());
    EXPECT_NE(ReadFileBytes(settings).find("TabSize = 2\n"), std::string::npos);
    EXPECT_NE(ReadFileBytes(history).find("MainWindowLeft = 20\n"), std::string::npos);
}

TEST(PrefsManager, UnreadableFileIsNotOverwritten)
{
    // A directory where the file should be: it cannot be read, so it must not be replaced.
    TempDir dir;
    std::string const path = dir.File("local_settings.txt");
    // Writing a file below that path makes "local_settings.txt" itself a directory.
    dir.Write("local_settings.txt/inside", "x");
    FakePlatform platform;
    PrefsManager prefs;
    RegisterDefaultSettings(prefs);
    prefs.Load(path);
    EXPECT_EQ(platform.m_boxes.size(), 1u);
    std::string error;
    // The failed load is remembered, so Save refuses and does not put defaults where unread
    // settings may be.
    EXPECT_FALSE(prefs.Save(&error));
    EXPECT_EQ(ReadFileBytes(path + "/inside"), "x");
}

TEST(PrefsManager, ManyBadLinesGiveFewBoxes)
{
    std::string file;
    for (int i = 0; i < 200; ++i)
        file += "garbage line " + std::to_string(i) + "\n";
    LoadedPrefs loaded(file);
    // The first ten bad lines get a box each and one last box counts the rest: 200 - 10 = 190, and
    // 10 + 1 = 11 boxes.
    ASSERT_EQ(loaded.platform.m_boxes.size(), 11u);
    EXPECT_EQ(loaded.platform.m_boxes.back().text, "Local settings file contained 190 more lines with problems.");
}

namespace {

// Two instances of the program on one settings file, each with its own table: whichever
// ends last keeps what the other changed, and a run that changed nothing leaves the file
// alone.
TEST(PrefsManager, InstancesSharingTheFileKeepEachOthersChanges)
{
    FakePlatform platform;
    TempDir dir;
    std::string const path = dir.File("local_settings.txt");
    std::string start;
    {
        // This first manager writes a complete file with all the defaults. Without it, the later
        // saves would add missing settings even when nothing had been changed.
        PrefsManager first;
        RegisterDefaultSettings(first);
        first.Load(path);
        ASSERT_TRUE(first.Save());
        start = ReadFileBytes(path);
    }
    // A save writes a new file and renames it over the old one, which changes the inode number.
    // The same number afterwards therefore shows that nothing was written, which equal contents
    // could not.
    auto inode = [&] {
        struct stat status;
        EXPECT_EQ(stat(path.c_str(), &status), 0);
        return status.st_ino;
    };
    PrefsManager a;
    PrefsManager b;
    // Both load before either changes anything, so each holds the starting values while the other
    // one saves.
    for (PrefsManager *prefs : {&a, &b}) {
        RegisterDefaultSettings(*prefs);
        prefs->Load(path);
    }
    ino_t const unchanged = inode();
    ASSERT_TRUE(b.Save());
    EXPECT_EQ(inode(), unchanged) << "nothing changed: not written";

    ASSERT_TRUE(a.SetInt("TabSize", 2));
    // Creates an item for the language. Unlike a plain unregistered name, a dotted name with a
    // registered base is saved.
    ASSERT_TRUE(a.SetInt("TabSize.python", 8));
    ASSERT_TRUE(a.Save());
    // b changed nothing: it ends later without putting back the values it read.
    ASSERT_TRUE(b.Save());
    EXPECT_NE(ReadFileBytes(path).find("TabSize = 2\n"), std::string::npos) << ReadFileBytes(path);
    EXPECT_NE(ReadFileBytes(path).find("TabSize.python = 8\n"), std::string::npos) << ReadFileBytes(path);
    // Saving also takes in what the other instance wrote: b never set TabSize, yet now reads 2.
    EXPECT_EQ(b.GetInt("TabSize"), 2);

    // Each keeps its own change, in either order.
    ASSERT_TRUE(b.SetInt("MainFontSize", 14));
    ASSERT_TRUE(b.Save());
    // a has not seen b's MainFontSize of 14 when it saves, and must not put back the 10 it loaded.
    ASSERT_TRUE(a.SetInt("PropFontSize", 9));
    ASSERT_TRUE(a.Save());
    std::string const both = ReadFileBytes(path);
    for (char const *line : {"TabSize = 2\n", "TabSize.python = 8\n", "MainFontSize = 14\n", "PropFontSize = 9\n"})
        EXPECT_NE(both.find(line), std::string::npos) << line << both;
    // Only "TabSize.python" is a new line; the other three changes replace values in place. One
    // line more than at the start therefore also shows that no setting was written twice.
    EXPECT_EQ(std::count(both.begin(), both.end(), '\n'), std::count(start.begin(), start.end(), '\n') + 1);
    EXPECT_TRUE(platform.m_boxes.empty());
}

} // namespace
