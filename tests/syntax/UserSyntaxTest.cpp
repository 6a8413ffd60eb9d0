// The user's own syntax files (in the user's data folder) beside the shipped ones: a new
// language is added, one of the same file name replaces the shipped one, and a broken one
// leaves the shipped language in use.
#include "foundation/ProgramPaths.h"
#include "foundation/Service.h"
#include "settings/DefaultSettings.h"
#include "settings/PrefsManager.h"
#include "syntax/LanguageList.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The shipped files' per-language lines need the settings they name.
struct WithSettings {
    WithSettings() { RegisterDefaultSettings(prefs); }
    PrefsManager prefs;
    ScopedService<PrefsManager> installed{prefs};
};

TEST(UserSyntax, AddsToAndReplacesTheShippedLanguagesByFileName)
{
    FakePlatform platform; // a broken file's warning is answered here
    WithSettings settings;
    TempDir user;
    std::filesystem::create_directories(user.File("syntax"));
    user.Write("syntax/zig.syntax", "LanguageName Zig\nFilenamePattern *.zig\n\nkeywords\nfn\n");
    // Same file name as the shipped Python: the user's wins, also for its patterns.
    user.Write("syntax/python.syntax", "LanguageName MyPython\nFilenamePattern *.py\n\nkeywords\ndef\n");
    // Unreadable as a syntax file: the shipped one of that name stays.
    std::filesystem::create_directories(user.File("syntax/go.syntax"));

    ProgramPaths paths;
    paths.dataDirectory = PLINKET_DATA_DIR;
    paths.userDataDirectory = user.Path();
    ScopedService<ProgramPaths> installed(paths);
    std::unique_ptr<LanguageList> const languages = LoadProgramLanguages();

    ASSERT_NE(languages->ByName("Zig"), nullptr);
    EXPECT_EQ(languages->ForPath("/src/main.zig"), languages->ByName("Zig"));
    ASSERT_NE(languages->ForPath("/src/tool.py"), nullptr);
    EXPECT_EQ(std::string(languages->ForPath("/src/tool.py")->GetName()), "MyPython");
    EXPECT_EQ(languages->ByName("Python"), nullptr) << "the shipped python.syntax was replaced";
    EXPECT_NE(languages->ByName("Go"), nullptr) << "a broken file of the user's must not lose the language";
    EXPECT_NE(languages->ByName("C"), nullptr);
}

TEST(UserSyntax, WithoutAUserFolderTheShippedLanguagesLoadAlone)
{
    FakePlatform platform;
    WithSettings settings;
    TempDir user;
    ProgramPaths paths;
    paths.dataDirectory = PLINKET_DATA_DIR;
    paths.userDataDirectory = user.File("missing");
    ScopedService<ProgramPaths> installed(paths);
    std::unique_ptr<LanguageList> const languages = LoadProgramLanguages();
    EXPECT_NE(languages->ByName("Python"), nullptr);
    EXPECT_TRUE(platform.m_boxes.empty()) << "a missing folder of the user's is no warning: "
                                          << (platform.m_boxes.empty() ? "" : platform.m_boxes[0].text);
}

} // namespace
