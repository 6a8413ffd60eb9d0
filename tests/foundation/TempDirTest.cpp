// The temporary-directory helper that every test and benchmark makes its files in.
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sets TMPDIR for one scope.
class ScopedTmpdir {
public:
    explicit ScopedTmpdir(std::string const &value)
    {
        if (char const *old = std::getenv("TMPDIR"))
            m_old = old;
        setenv("TMPDIR", value.c_str(), 1);
    }
    ~ScopedTmpdir()
    {
        if (m_old)
            setenv("TMPDIR", m_old->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    ScopedTmpdir(ScopedTmpdir const &) = delete;
    ScopedTmpdir &operator=(ScopedTmpdir const &) = delete;

private:
    std::optional<std::string> m_old;
};

TEST(TempDir, IsMadeUnderTmpdirAndRemovedWithEverythingInIt)
{
    TempDir parent;
    {
        ScopedTmpdir tmpdir(parent.Path());
        TempDir dir("plinket-check");
        EXPECT_EQ(dir.Path().rfind(parent.Path() + "/plinket-check-", 0), 0u) << dir.Path();
        dir.Write("nested/file.txt", "text");
        ASSERT_EQ(mkdir(dir.File("locked").c_str(), 0500), 0);
        EXPECT_EQ(ReadFileBytes(dir.File("nested/file.txt")), "text");
    }
    EXPECT_TRUE(ListDirectoryNames(parent.Path()).empty());
}

// When no directory can be made the run stops with a message, before the caller could
// write or remove anything under a path that is not its own.
TEST(TempDir, StopsTheRunWhenNoDirectoryCanBeMade)
{
    TempDir parent;
    std::string const file = parent.Write("a-file", "kept");
    std::string const readOnly = parent.File("read-only");
    ASSERT_EQ(mkdir(readOnly.c_str(), 0500), 0);
    struct Case {
        char const *what;
        std::string tmpdir;
    } const cases[] = {
        {"missing", parent.File("missing")},
        {"a file", file},
        {"read-only", readOnly},
        {"a directory where nothing can be made, even by root", "/proc"},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.tmpdir == readOnly && geteuid() == 0)
            continue; // permissions do not stop root
        EXPECT_EXIT(
            {
                setenv("TMPDIR", c.tmpdir.c_str(), 1);
                TempDir dir;
                std::fprintf(stderr, "made '%s'\n", dir.Path().c_str());
                std::_Exit(0);
            },
            testing::ExitedWithCode(1), "Couldn't make a temporary directory in '" + c.tmpdir + "'");
        EXPECT_EQ(ListDirectoryNames(parent.Path()), (std::vector<std::string>{"a-file", "read-only"}));
        EXPECT_EQ(ReadFileBytes(file), "kept");
        EXPECT_TRUE(ListDirectoryNames(readOnly).empty());
    }
}

} // namespace
