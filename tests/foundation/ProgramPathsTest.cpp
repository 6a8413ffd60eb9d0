// Where the program looks for its data: the build tree keeps data/ beside the executable,
// an installed program finds share/codeplinket/data beside its bin/ directory, and
// CODEPLINKET_DATA overrides both.
#include "foundation/ProgramPaths.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

struct DataLookupCase {
    char const *name;
    char const *program;                   // the executable's directory, under the temporary root
    std::vector<char const *> directories; // also made under the root
    char const *environment;               // CODEPLINKET_DATA, relative to the root; nullptr unsets it
    char const *expected;                  // relative to the root
};

DataLookupCase const kDataLookupCases[] = {
    {"BuildTree", "build", {"build/data"}, nullptr, "build/data"},
    {"Installed", "usr/bin", {"usr/share/codeplinket/data"}, nullptr, "usr/share/codeplinket/data"},
    {"BesideWinsOverInstalled", "usr/bin", {"usr/bin/data", "usr/share/codeplinket/data"}, nullptr, "usr/bin/data"},
    {"NeitherNamesTheOneBeside", "usr/bin", {}, nullptr, "usr/bin/data"},
    {"AnotherProgramsShareIsNotOurs", "usr/bin", {"usr/share/other/data"}, nullptr, "usr/bin/data"},
    {"EnvironmentWinsOverInstalled", "usr/bin", {"usr/share/codeplinket/data", "mine"}, "mine", "mine"},
};

class DataDirectoryLookup : public testing::TestWithParam<DataLookupCase> {};

TEST_P(DataDirectoryLookup, FindsTheDirectoryOfTheLayout)
{
    DataLookupCase const &c = GetParam();
    TempDir root;
    std::filesystem::create_directories(root.File(c.program));
    for (char const *directory : c.directories)
        std::filesystem::create_directories(root.File(directory));
    std::optional<std::string> environment;
    if (c.environment)
        environment = root.File(c.environment) + "/"; // a trailing "/" is dropped
    ScopedEnvironmentVariable data("CODEPLINKET_DATA", environment);

    EXPECT_EQ(FindDataDirectory(root.File(c.program)), root.File(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Layouts, DataDirectoryLookup, testing::ValuesIn(kDataLookupCases),
                         [](testing::TestParamInfo<DataLookupCase> const &info) { return info.param.name; });

// The per-user folders follow the XDG variables, fall back on HOME, and without either go
// into the home directory; the state and cache folders are made private to the user.
TEST(UserFolders, FollowTheXdgVariablesThenHome)
{
    struct Case {
        char const *name;
        bool xdg;  // the three XDG variables set (under root/xdg-*)
        bool home; // HOME set (root/home)
        char const *state, *cache, *userData; // relative to the root
    } const cases[] = {
        {"Variables", true, true, "xdg-state/codeplinket", "xdg-cache/codeplinket", "xdg-data/codeplinket"},
        {"Home", false, true, "home/.local/state/codeplinket", "home/.cache/codeplinket",
         "home/.local/share/codeplinket"},
        {"Neither", false, false, "config/CodePlinket", "config/CodePlinket", "config/CodePlinket"},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        auto value = [&](bool set, char const *name) {
            return set ? std::optional<std::string>(root.File(name)) : std::nullopt;
        };
        ScopedEnvironmentVariable config("XDG_CONFIG_HOME", root.File("config"));
        ScopedEnvironmentVariable state("XDG_STATE_HOME", value(c.xdg, "xdg-state"));
        ScopedEnvironmentVariable cache("XDG_CACHE_HOME", value(c.xdg, "xdg-cache"));
        ScopedEnvironmentVariable data("XDG_DATA_HOME", value(c.xdg, "xdg-data"));
        ScopedEnvironmentVariable home("HOME", value(c.home, "home"));
        ProgramPaths paths;
        std::string error;
        ASSERT_TRUE(ResolveProgramPaths(paths, error)) << error;
        EXPECT_EQ(paths.homeDirectory, root.File("config/CodePlinket"));
        EXPECT_EQ(paths.stateDirectory, root.File(c.state));
        EXPECT_EQ(paths.cacheDirectory, root.File(c.cache));
        EXPECT_EQ(paths.userDataDirectory, root.File(c.userData));
        for (std::string const &made : {paths.stateDirectory, paths.cacheDirectory})
            EXPECT_EQ(std::filesystem::status(made).permissions() & std::filesystem::perms::all,
                      std::filesystem::perms::owner_all)
                << made;
        EXPECT_FALSE(c.xdg && std::filesystem::exists(paths.userDataDirectory)) << "the user's data folder is only read";
    }
}

// What an earlier version kept in the home directory moves to the state directory once;
// nothing already there is overwritten and the settings stay where they are.
TEST(UserFolders, RememberedFilesMoveOutOfTheHomeDirectoryOnce)
{
    TempDir root;
    ProgramPaths paths;
    paths.homeDirectory = root.File("config");
    paths.stateDirectory = root.File("state");
    std::filesystem::create_directories(paths.homeDirectory + "/recovery");
    std::filesystem::create_directories(paths.stateDirectory);
    root.Write("config/recovery/doc-1.recovery", "unsaved work");
    root.Write("config/widget_history.txt", "old history\n");
    root.Write("config/recent_files.txt", "old list\n");
    root.Write("config/local_settings.txt", "TabSize = 3\n");
    root.Write("state/recent_files.txt", "newer list\n");

    EXPECT_EQ(MoveStateOutOfHome(paths), 2);
    EXPECT_EQ(ReadFileBytes(root.File("state/recovery/doc-1.recovery")), "unsaved work");
    EXPECT_EQ(ReadFileBytes(root.File("state/widget_history.txt")), "old history\n");
    EXPECT_EQ(ReadFileBytes(root.File("state/recent_files.txt")), "newer list\n") << "never overwritten";
    EXPECT_EQ(ReadFileBytes(root.File("config/recent_files.txt")), "old list\n") << "left where it was";
    EXPECT_EQ(ReadFileBytes(root.File("config/local_settings.txt")), "TabSize = 3\n");
    EXPECT_FALSE(std::filesystem::exists(root.File("config/recovery")));
    EXPECT_EQ(MoveStateOutOfHome(paths), 0) << "once";
}

} // namespace
