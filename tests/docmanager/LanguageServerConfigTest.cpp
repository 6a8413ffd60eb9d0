// The language-server list and the folder each server works in.
#include "docmanager/LanguageServerConfig.h"

#include "tests/support/BuildPaths.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// Entries are matched by language without regard to case: the user's "python" takes the place of
// the shipped "Python", while Rust is added at the end, giving three entries.
TEST(LanguageServerConfig, TheUserFileAddsAndReplacesLanguages)
{
    TempDir dir;
    std::string const shipped = dir.Write("shipped.txt", "# comment\n"
                                                         "C | clangd --background-index | compile_commands.json compile_flags.txt\n"
                                                         "Python | pylsp | pyproject.toml setup.py\n"
                                                         "\n"
                                                         "broken line\n"
                                                         " | nothing |\n");
    // The quotes keep a path with a space as one argument, and -v becomes the second.
    std::string const user = dir.Write("user.txt", "python | \"/opt/my server/pyls\" -v |\nRust | rust-analyzer | Cargo.toml\n");
    std::vector<std::string> problems;
    auto const entries = LoadLanguageServers(shipped, user, problems);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].command, (std::vector<std::string>{"clangd", "--background-index"}));
    EXPECT_EQ(entries[0].rootMarkers, (std::vector<std::string>{"compile_commands.json", "compile_flags.txt"}));
    LanguageServerEntry const *python = FindLanguageServer(entries, "Python");
    ASSERT_TRUE(python);
    EXPECT_EQ(python->command, (std::vector<std::string>{"/opt/my server/pyls", "-v"}));
    // The user's line replaces the whole entry: its empty marker field does not fall back to the
    // shipped markers.
    EXPECT_TRUE(python->rootMarkers.empty());
    EXPECT_EQ(entries[2].language, "Rust");
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("line 5"), std::string::npos) << problems[0];
    EXPECT_FALSE(FindLanguageServer(entries, "Go"));
    // No user file: the shipped list alone.
    EXPECT_EQ(LoadLanguageServers(shipped, dir.File("missing.txt"), problems).size(), 2u);
}

// Reads the real data file, so an edit there that breaks a line or renames one of these two
// commands fails here.
TEST(LanguageServerConfig, TheShippedListNamesTheDebianServers)
{
    std::vector<std::string> problems;
    auto const entries = LoadLanguageServers(std::string(PLINKET_SOURCE_DIR) + "/data/language_servers.txt", "", problems);
    EXPECT_TRUE(problems.empty());
    // Asserted, not expected, because the next line dereferences the result.
    ASSERT_TRUE(FindLanguageServer(entries, "C"));
    EXPECT_EQ(FindLanguageServer(entries, "C")->command[0], "clangd");
    ASSERT_TRUE(FindLanguageServer(entries, "Python"));
    EXPECT_EQ(FindLanguageServer(entries, "Python")->command[0], "pylsp");
}

// Markers win over .git even when the repository is further up: deep/a.c climbs past src to lib,
// while tools/b.c meets no marker and ends at repo.
TEST(LanguageServerConfig, TheRootIsTheNearestMarkerThenGitThenTheFolder)
{
    TempDir dir;
    dir.Write("repo/.git/HEAD", "ref\n");
    dir.Write("repo/lib/compile_commands.json", "[]\n");
    dir.Write("repo/lib/src/deep/a.c", "");
    dir.Write("repo/tools/b.c", "");
    dir.Write("loose/c.c", "");
    std::vector<std::string> const markers = {"compile_commands.json", "compile_flags.txt"};
    struct Case {
        char const *document;
        char const *root;
    } const cases[] = {
        {"repo/lib/src/deep/a.c", "repo/lib"},
        {"repo/lib/x.c", "repo/lib"},
        {"repo/tools/b.c", "repo"},
        {"loose/c.c", "loose"},
    };
    // repo/lib/x.c is never written, so the search must work from the path alone, without the
    // document existing.
    for (Case const &c : cases)
        EXPECT_EQ(FindServerRoot(dir.File(c.document), markers), dir.File(c.root)) << c.document;
}

} // namespace
