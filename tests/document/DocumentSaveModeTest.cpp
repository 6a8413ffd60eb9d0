// A file deleted (or moved away) while it is open, then saved: it comes back with the
// permissions it had, never with the wider default ones.
#include "tests/document/DocumentTestSupport.h"

#include "tests/support/FakePlatform.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

mode_t ModeOf(std::string const &path)
{
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

} // namespace

TEST(DocumentSaveMode, ADeletedFileIsCreatedAgainWithTheModeItHadWhenLoaded)
{
    WatcherForTest files;
    FakePlatform platform;
    TempDir dir;
    // Modes no umask gives a new file.
    for (mode_t const mode : {mode_t(0600), mode_t(0604), mode_t(0750)}) {
        SCOPED_TRACE(mode);
        std::string const path = dir.Write("script.sh", "echo one\n");
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        {
            Document document;
            ASSERT_TRUE(document.Load(path));
            ASSERT_EQ(unlink(path.c_str()), 0);
            TypeText(document, 0, 0, "#");
            ASSERT_TRUE(document.Save()) << document.GetSaveError();
        }
        EXPECT_EQ(ReadFileBytes(path), "#echo one\n");
        EXPECT_EQ(ModeOf(path), mode);
        ASSERT_EQ(unlink(path.c_str()), 0);
    }
}
