// The language set shipped in data/syntax.
#include "settings/DefaultSettings.h"
#include "settings/PrefsManager.h"
#include "syntax/LanguageList.h"
#include "syntax/LineHighlighter.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/FakePlatform.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <set>
#include <string>

namespace {

// Loads the syntax directory of the data folder once per test suite and checks what came out: that
// the files load without a message box, which language a path selects, which settings a language
// overrides, and how sample lines are coloured. SetUpTestSuite fills static objects that the tests
// of a suite share, so a test that changes a preference must put it back before it ends. Path and
// settings checks go through that shared list, while the colouring checks use a separate list that
// Colours loads for itself.
class ShippedSyntax : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The platform exists before Load runs, so the boxes shown while loading are there for
        // EveryFileLoadsWithoutAWarning to read from m_boxes.
        s_platform = new FakePlatform;
        s_prefs = new PrefsManager;
        RegisterDefaultSettings(*s_prefs);
        s_languages = new LanguageList;
        s_loaded = s_languages->Load(std::string(PLINKET_DATA_DIR) + "/syntax", s_prefs);
    }
    static void TearDownTestSuite()
    {
        // Reverse of the order of creation: the list goes before the preferences it was loaded
        // with. The pointers keep their old values until the next suite's set-up assigns new ones.
        delete s_languages;
        delete s_prefs;
        delete s_platform;
    }

    // Looks a setting up with the language's name and own settings, so that the language's value
    // can take precedence over the general one. An unknown language gives -1, which no expectation
    // here uses, so a missing language fails the comparison instead of crashing.
    static int LanguageSetting(char const *name, char const *languageName)
    {
        HighlighterLanguage const *language = s_languages->ByName(languageName);
        return language ? s_prefs->GetInt(name, language->GetName(), &language->GetSettings()) : -1;
    }

    static inline FakePlatform *s_platform = nullptr;
    static inline PrefsManager *s_prefs = nullptr;
    static inline LanguageList *s_languages = nullptr;
    static inline int s_loaded = 0;
};

TEST_F(ShippedSyntax, EveryFileLoadsWithoutAWarning)
{
    // Counts the directory's entries except those starting with a dot, which also leaves out "."
    // and "..". If the directory cannot be opened the count stays 0 and the EXPECT_GT below fails,
    // so an empty load cannot pass as 0 equal to 0.
    int files = 0;
    if (DIR *dir = opendir((std::string(PLINKET_DATA_DIR) + "/syntax").c_str())) {
        while (dirent *entry = readdir(dir))
            files += entry->d_name[0] != '.';
        closedir(dir);
    }
    EXPECT_GT(files, 0);
    EXPECT_EQ(s_loaded, files);
    for (FakePlatform::ShownBox const &box : s_platform->m_boxes)
        ADD_FAILURE() << box.title << ": " << box.text;

    // insert().second is false for a name already in the set, which is how a duplicate shows up.
    std::set<std::string> names;
    for (auto const &language : s_languages->All()) {
        EXPECT_TRUE(names.insert(language->GetName()).second) << "two languages named " << language->GetName();
        EXPECT_STRNE(language->GetName(), "Unknown");
        EXPECT_GT(language->GetPatternCount(), 0) << language->GetName();
        EXPECT_EQ(language->GetFilenameColour().a, 0) << language->GetName() << " has no file-name colour";
        // Settings' names are written back as letters, digits and "." only.
        for (char const *c = language->GetName(); *c; ++c)
            EXPECT_TRUE(isalnum(static_cast<unsigned char>(*c))) << language->GetName();
    }
}

struct Recognised {
    char const *path;
    char const *language;
};

// Deriving from ShippedSyntax reuses its loading, but googletest treats this as a suite of its
// own, so the set-up and tear-down run again for it.
class ShippedNames : public ShippedSyntax, public testing::WithParamInterface<Recognised> {};

TEST_P(ShippedNames, ARepresentativeFileNameOfEachLanguage)
{
    Recognised const &c = GetParam();
    HighlighterLanguage const *language = s_languages->ForPath(c.path);
    // ASSERT, not EXPECT: the next line dereferences the pointer.
    ASSERT_NE(language, nullptr) << c.path;
    EXPECT_STREQ(language->GetName(), c.language) << c.path;
}

// Bare names and full paths are mixed, so the directory part must not matter. Some names count as
// a whole (SConstruct, Makefile), others by their ending. A ".h" file is expected to be Cpp, not
// C.
INSTANTIATE_TEST_SUITE_P(
    Syntax, ShippedNames,
    testing::Values(Recognised{"/src/main.c", "C"}, Recognised{"/src/widget.cpp", "Cpp"},
                    Recognised{"/src/widget.h", "Cpp"}, Recognised{"lib.c++", "Cpp"}, Recognised{"x.hpp", "Cpp"},
                    Recognised{"/p/setup.py", "Python"}, Recognised{"SConstruct", "Python"},
                    Recognised{"build.sh", "Shell"}, Recognised{"/home/u/.bashrc", "Shell"},
                    Recognised{"/p/Makefile", "Makefile"}, Recognised{"GNUmakefile", "Makefile"},
                    Recognised{"rules.mk", "Makefile"}, Recognised{"/p/CMakeLists.txt", "CMake"},
                    Recognised{"Find.cmake", "CMake"}, Recognised{"app.js", "JavaScript"},
                    Recognised{"app.mjs", "JavaScript"}, Recognised{"app.ts", "TypeScript"},
                    Recognised{"View.tsx", "TypeScript"}, Recognised{"package.json", "JSON"},
                    Recognised{"Main.java", "Java"}, Recognised{"Program.cs", "CSharp"},
                    Recognised{"main.go", "Go"}, Recognised{"lib.rs", "Rust"}, Recognised{"index.html", "HTML"},
                    Recognised{"pom.xml", "XML"}, Recognised{"icon.svg", "XML"}, Recognised{"site.css", "CSS"},
                    Recognised{"schema.sql", "SQL"}, Recognised{"ci.yml", "YAML"}, Recognised{"a.yaml", "YAML"},
                    Recognised{"Cargo.toml", "TOML"}, Recognised{"php.ini", "INI"},
                    Recognised{"/etc/app.conf", "Conf"}, Recognised{"README.md", "Markdown"},
                    Recognised{"/p/Dockerfile", "Dockerfile"}, Recognised{"config_keys.txt", "PlinketConfig"},
                    Recognised{"config_menus.txt", "PlinketConfig"}, Recognised{"local_settings.txt", "PlinketConfig"},
                    Recognised{"/data/syntax/python.syntax", "PlinketConfig"}));

// The counterpart of the list above: config_keys.txt and README.md are recognised, but neither
// ".txt" nor the bare name README may be enough by itself.
TEST_F(ShippedSyntax, NoLanguageForUnrelatedNames)
{
    EXPECT_EQ(s_languages->ForPath("/p/notes.txt"), nullptr);
    EXPECT_EQ(s_languages->ForPath("/p/README"), nullptr);
    EXPECT_EQ(s_languages->ForPath("/p/photo.png"), nullptr);
}

TEST_F(ShippedSyntax, PerLanguageConventions)
{
    EXPECT_EQ(LanguageSetting("TabsAsSpaces", "Makefile"), 0);
    EXPECT_EQ(LanguageSetting("ConvertTabsToSpacesOnSave", "Makefile"), 0);
    EXPECT_EQ(LanguageSetting("TabsAsSpaces", "Go"), 0);
    EXPECT_EQ(LanguageSetting("TabsAsSpaces", "Python"), 1);
    EXPECT_EQ(LanguageSetting("TabSize", "YAML"), 2);
    EXPECT_EQ(LanguageSetting("RemoveTrailingSpaceOnSave", "Markdown"), 0);
    // A user's general choice to convert tabs on save does not reach Makefiles.
    s_prefs->SetInt("ConvertTabsToSpacesOnSave", 1);
    EXPECT_EQ(LanguageSetting("ConvertTabsToSpacesOnSave", "Makefile"), 0);
    EXPECT_EQ(LanguageSetting("ConvertTabsToSpacesOnSave", "Python"), 1);
    // The preferences are shared with the suite's other tests. EXPECT does not leave the test on
    // failure, so this line is reached even then; an ASSERT above could skip it.
    s_prefs->SetInt("ConvertTabsToSpacesOnSave", 0);
}

TEST_F(ShippedSyntax, TheGeneralTabSettingsReachEveryLanguageWithoutAConventionOfItsOwn)
{
    // A language's own value that only repeated the general default used to hide the
    // user's general choice from every document of that language.
    s_prefs->SetInt("TabSize", 8);
    s_prefs->SetInt("TabsAsSpaces", 0);
    struct Expected {
        char const *language;
        int tabSize;
        int tabsAsSpaces;
    };
    // With the general values at 8 and 0, a language without its own value shows both, while YAML
    // and JSON keep their size of 2. Makefile's 8 and 0 equal the general values here, so this
    // round cannot tell whether they are its own.
    for (Expected const &e : {Expected{"Python", 8, 0}, Expected{"C", 8, 0}, Expected{"Cpp", 8, 0},
                              Expected{"Java", 8, 0}, Expected{"Rust", 8, 0}, Expected{"Shell", 8, 0},
                              Expected{"Markdown", 8, 0}, Expected{"YAML", 2, 0}, Expected{"JSON", 2, 0},
                              Expected{"Makefile", 8, 0}}) {
        EXPECT_EQ(LanguageSetting("TabSize", e.language), e.tabSize) << e.language;
        EXPECT_EQ(LanguageSetting("TabsAsSpaces", e.language), e.tabsAsSpaces) << e.language;
    }
    // The second round settles that: with 3 and 1, Python follows while Makefile stays at 8 and 0.
    s_prefs->SetInt("TabSize", 3);
    s_prefs->SetInt("TabsAsSpaces", 1);
    EXPECT_EQ(LanguageSetting("TabSize", "Python"), 3);
    EXPECT_EQ(LanguageSetting("TabsAsSpaces", "Python"), 1);
    EXPECT_EQ(LanguageSetting("TabSize", "Makefile"), 8);
    EXPECT_EQ(LanguageSetting("TabsAsSpaces", "Makefile"), 0);
    // Only TabSize needs setting back. TabsAsSpaces is left at 1, the value PerLanguageConventions
    // expects for Python, which follows the general setting.
    s_prefs->SetInt("TabSize", 4);
}

// A few lines of real-looking code per language, coloured as the view colours them.
std::string Colours(char const *languageName, std::string const &text)
{
    // Loaded on the first call and kept for later ones, without preferences, so the changes other
    // tests make to s_prefs play no part.
    static LanguageList const languages = [] {
        LanguageList list;
        list.Load(std::string(PLINKET_DATA_DIR) + "/syntax", nullptr);
        return list;
    }();
    HighlighterLanguage const *language = languages.ByName(languageName);
    if (!language)
        return "no language";
    // One letter per byte of the text. A "?" that survives marks a byte no run covered, and makes
    // the comparison fail.
    std::string out(text.size(), '?');
    // A new state for each call, so the text is coloured as a first line, with no open comment or
    // string carried over.
    HighlightState state;
    // The colour's numeric value indexes the letters, so their order must match the enumeration: n
    // plain, c comment, k keyword, S string, # number. A run with start 0 and length 8 in the
    // keyword colour writes "kkkkkkkk" over "#include"; replacing length characters by as many
    // keeps the later offsets valid.
    HighlightLine(*language, text, state, [&](size_t start, size_t length, HighlightColour colour) {
        out.replace(start, length, length, "nckS#"[static_cast<int>(colour)]);
    });
    return out;
}

TEST_F(ShippedSyntax, ShippedMarkersAndKeywordsWork)
{
    EXPECT_EQ(Colours("Cpp", "#include <x> // c"), "kkkkkkkknnnnncccc");
    EXPECT_EQ(Colours("Cpp", "if (n == 0x10) return;"), "kknnnnnnn####nnkkkkkkn");
    // The triple quote is never closed, so the string colour runs from its first quote to the end
    // of the line: three quotes and "doc" give six S.
    EXPECT_EQ(Colours("Python", "def f(): \"\"\"doc"), "kkknnnnnnSSSSSS");
}

} // namespace
