// Completing a typed path on a real tree: what Tab leaves in the line and which names
// match, from the base folder, the home folder ("~") and absolute folders, with blanks
// and UTF-8 in the names.
#include "platform/PathCompletion.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class PathCompletionTest : public testing::Test {
protected:
    PathCompletionTest()
    {
        for (char const *file : {"base/notes.txt", "base/notebook/inner.txt", "base/my file.txt", "base/my folder/deep.c",
                                 "base/caf\xC3\xA9.txt", "base/caf\xC3\xA8.md", "base/.hidden", "base/other/a1.txt",
                                 "base/other/a2.txt", "home/docs/plan.txt"})
            m_tree.Write(file, "x\n");
    }
    std::string Base() const { return m_tree.File("base"); }
    std::string Home() const { return m_tree.File("home"); }

    TempDir m_tree;
};

TEST_F(PathCompletionTest, TabCompletesAsFarAsTheMatchesAgree)
{
    struct Case {
        std::string typed;
        std::string text;
        std::vector<std::string> matches;
    };
    std::string const other = m_tree.File("base/other/");
    Case const cases[] = {
        {"not", "note", {"notebook/", "notes.txt"}},
        {"notes", "notes.txt", {"notes.txt"}},
        {"noteb", "notebook/", {"notebook/"}}, // a single folder gets its "/"
        {"notebook/in", "notebook/inner.txt", {"inner.txt"}},
        {"my fo", "my folder/", {"my folder/"}},
        {"my folder/d", "my folder/deep.c", {"deep.c"}},
        {"my", "my f", {"my file.txt", "my folder/"}},
        // Two characters that share their first byte: the line stops before them.
        {"ca", "caf", {"caf\xC3\xA8.md", "caf\xC3\xA9.txt"}},
        {"caf\xC3\xA9", "caf\xC3\xA9.txt", {"caf\xC3\xA9.txt"}},
        {".h", ".hidden", {".hidden"}},
        {"other/../notes", "other/../notes.txt", {"notes.txt"}},
        {other + "a", other + "a", {"a1.txt", "a2.txt"}},
        {"~/d", "~/docs/", {"docs/"}},
        {"~/docs/p", "~/docs/plan.txt", {"plan.txt"}},
        {"~", "~/", {"~/"}},
        {"zzz", "zzz", {}},
        {"nowhere/x", "nowhere/x", {}},
    };
    for (Case const &c : cases) {
        PathCompletion const completion = CompletePath(c.typed, Base(), Home());
        EXPECT_EQ(completion.text, c.text) << c.typed;
        EXPECT_EQ(completion.matches, c.matches) << c.typed;
    }
}

TEST_F(PathCompletionTest, HiddenNamesOnlyWhenTheTypedNameStartsWithADot)
{
    PathCompletion const all = CompletePath("", Base(), Home());
    EXPECT_EQ(all.text, "");
    EXPECT_EQ(all.matches.size(), 7u);
    for (std::string const &name : all.matches)
        EXPECT_NE(name.front(), '.') << name;
    // A base folder given with its "/" lists the same.
    EXPECT_EQ(CompletePath("", Base() + "/", Home()).matches, all.matches);
}

TEST(ResolveTypedPath, HomeAbsoluteAndRelative)
{
    struct Case {
        char const *typed;
        char const *base;
        char const *path;
    } const cases[] = {
        {"", "/b", ""},
        {"~", "/b", "/home/ann"},
        {"~/notes.txt", "/b", "/home/ann/notes.txt"},
        {"/etc/hosts", "/b", "/etc/hosts"},
        {"src/main.c", "/b", "/b/src/main.c"},
        {"src/main.c", "/b/", "/b/src/main.c"},
        {"my file.txt", "/b", "/b/my file.txt"},
        {"~ann/x", "/b", "/b/~ann/x"}, // only "~" alone or "~/" is the home folder
    };
    for (Case const &c : cases)
        EXPECT_EQ(ResolveTypedPath(c.typed, c.base, "/home/ann"), c.path) << c.typed;
}

} // namespace
