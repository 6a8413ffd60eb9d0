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

} // namespace
