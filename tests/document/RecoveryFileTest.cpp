// Recovery files: the format round-trips any text, a damaged file is never read in part,
// the folder keeps one process's files from another's, and the writer thread writes the
// latest text and removes what was saved.
#include "document/RecoveryFile.h"
#include "document/RecoveryFolder.h"
#include "document/RecoveryWriter.h"
#include "foundation/Crc32.h"
#include "foundation/FileRewriter.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Names the running process as writer, even for records that a test stores under another process's
// file name. FindLeftOver must therefore judge by the file name, since such a record still has to
// be offered.
RecoveryRecord Record(std::string path, std::string text, bool untitled = false, bool dos = false)
{
    RecoveryRecord record;
    record.writer = CurrentProcessIdentity();
    record.untitled = untitled;
    record.path = std::move(path);
    record.dosLineEndings = dos;
    record.text = std::move(text);
    return record;
}

// A process that has ended: its identity names no running process.
ProcessIdentity EndedProcess()
{
    // The child leaves through _exit, so it runs none of the test program's exit handlers and
    // flushes none of its copied output buffers.
    pid_t const pid = fork();
    if (pid == 0)
        _exit(0);
    // Reaping is needed: until the parent waits, an ended child stays in the process table as a
    // zombie and its id still exists.
    waitpid(pid, nullptr, 0);
    return ProcessIdentity{pid, 12345};
}

TEST(Crc32, KnownValueInAnyPieces)
{
    // 0xCBF43926 is the well-known CRC-32 check value for these nine digits. The second sum gets
    // the same bytes in pieces, one of them empty, which must leave the sum as it was.
    Crc32 whole;
    whole.Add("123456789");
    EXPECT_EQ(whole.Value(), 0xCBF43926u);
    Crc32 pieces;
    for (std::string_view piece : {"1", "2345678", "", "9"})
        pieces.Add(piece);
    EXPECT_EQ(pieces.Value(), whole.Value());
}

TEST(RecoveryFile, AnyTextRoundTrips)
{
    TempDir dir;
    std::string const longLine(3 << 20, 'x');
    // The text with a NUL is built with an explicit length, because a plain C string would end at
    // the first NUL. The last case is 6291457 bytes: two lines of 3 MiB and one break.
    RecoveryRecord const cases[] = {
        Record("/home/u/notes.txt", "one\ntwo\n"),
        Record("/odd path/with\nnewline and \"quotes\"", std::string("nul \0 here\r\nand CR LF\r\n", 24), false, true),
        Record("Untitled 3", "", true),
        Record("/big.c", longLine + "\n" + longLine),
    };
    for (RecoveryRecord const &record : cases) {
        // The cases share one file name, so from the second case on the write replaces an existing
        // recovery file.
        std::string const file = dir.File("doc.recovery");
        std::string error;
        ASSERT_TRUE(WriteRecoveryFile(file, record, error)) << error;
        struct stat info {};
        ASSERT_EQ(stat(file.c_str(), &info), 0);
        // Only the owner may read or write the file, as it holds the user's unsaved text.
        EXPECT_EQ(info.st_mode & 0777, 0600u);

        RecoveryRecord read;
        std::string reason;
        ASSERT_EQ(ReadRecoveryFile(file, read, reason), RecoveryReadResult::Read) << reason;
        EXPECT_EQ(read.writer, record.writer);
        EXPECT_EQ(read.untitled, record.untitled);
        EXPECT_EQ(read.path, record.path);
        EXPECT_EQ(read.dosLineEndings, record.dosLineEndings);
        // Compared inside EXPECT_TRUE so that a mismatch prints the path and not megabytes of
        // text.
        EXPECT_TRUE(read.text == record.text) << record.path;
    }
}

TEST(RecoveryFile, DamageIsNeverReadInPart)
{
    TempDir dir;
    std::string const file = dir.File("doc.recovery");
    std::string error;
    ASSERT_TRUE(WriteRecoveryFile(file, Record("/a.txt", "first line\nsecond line\n"), error));
    std::string const good = ReadFileBytes(file);

    // Puts the given bytes in the file and reads them back into a record whose path is preset. If
    // the read fails, that preset path must still be there, which shows the reader fills the
    // caller's record only after the whole file has passed.
    auto ReadAfter = [&](std::string const &bytes) {
        WriteFileBytes(file, bytes);
        RecoveryRecord record;
        record.path = "untouched";
        std::string reason;
        RecoveryReadResult const result = ReadRecoveryFile(file, record, reason);
        if (result != RecoveryReadResult::Read) {
            EXPECT_EQ(record.path, "untouched"); // nothing of a damaged file reaches the caller
        }
        return result;
    };
    // Cut short anywhere (a power cut mid-write without the safe rewrite).
    for (size_t length = 0; length < good.size(); ++length)
        EXPECT_EQ(ReadAfter(good.substr(0, length)), RecoveryReadResult::Damaged) << length;
    // Any byte changed.
    for (size_t at = 0; at < good.size(); ++at) {
        // Flipping one bit changes the byte whatever its value: 'a' (0x61) becomes 'A' (0x41), and
        // a newline (0x0A) becomes '*' (0x2A). Header and text are both covered, so the header too
        // must be checked strictly, letter case included.
        std::string bad = good;
        bad[at] = static_cast<char>(bad[at] ^ 0x20);
        EXPECT_EQ(ReadAfter(bad), RecoveryReadResult::Damaged) << at;
    }
    // A single extra byte at the end is damage as well. The good bytes are then read once more, to
    // show that the refusals came from the changes and not from the way the test rewrites the
    // file.
    EXPECT_EQ(ReadAfter(good + "x"), RecoveryReadResult::Damaged);
    EXPECT_EQ(ReadAfter(good), RecoveryReadResult::Read);

    // A file that can't be opened is reported apart from one whose content is bad.
    RecoveryRecord record;
    std::string reason;
    EXPECT_EQ(ReadRecoveryFile(dir.File("missing"), record, reason), RecoveryReadResult::Unreadable);
}

TEST(RecoveryFile, TextThatChangesWhileWrittenIsRefused)
{
    TempDir dir;
    std::string const file = dir.File("doc.recovery");
    std::string error;
    // Ten bytes are announced but the producer hands over five and reports success. The writer
    // must compare the two sizes itself, fail with an error text and leave no file behind.
    auto const producer = [](std::function<bool(std::string_view)> const &write) { return write("short"); };
    EXPECT_FALSE(WriteRecoveryFile(file, Record("/a", ""), 10, producer, error));
    EXPECT_FALSE(error.empty());
    EXPECT_NE(access(file.c_str(), F_OK), 0);
}

TEST(RecoveryFolder, PrivateFolderAndNames)
{
    TempDir home;
    RecoveryFolder folder(home.File("recovery"));
    std::string error;
    ASSERT_TRUE(folder.Prepare(error)) << error;
    // Widens the folder's mode on purpose: Prepare must bring an existing folder back to 0700, not
    // just create a new one that way.
    ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);
    ASSERT_TRUE(folder.Prepare(error)) << error;
    struct stat info {};
    ASSERT_EQ(stat(folder.Path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);

    // A plain file stands where the folder should be, so Prepare fails and its error names the
    // path.
    RecoveryFolder notAFolder(home.Write("plain", "x"));
    EXPECT_FALSE(notAFolder.Prepare(error));
    EXPECT_NE(error.find("plain"), std::string::npos);

    // A valid name is three numbers joined by dashes and then the exact suffix. Refused are a
    // missing number, a letter in a number, a zero in first place and anything after the suffix.
    // The last rule keeps files renamed to .damaged from counting as recovery files.
    struct Case {
        char const *name;
        bool parses;
    } const names[] = {
        {"123-456-7.recovery", true}, {"123-456-7.recovery.damaged", false}, {"123-456.recovery", false},
        {"x-456-7.recovery", false},  {"0-1-2.recovery", false},             {"123-456-7x.recovery", false},
    };
    for (Case const &c : names) {
        ProcessIdentity owner;
        int number = -1;
        EXPECT_EQ(ParseRecoveryFileName(c.name, owner, number), c.parses) << c.name;
    }
    ProcessIdentity owner;
    int number = 0;
    // FileFor returns a full path while the parser takes a bare name, so the part after the last
    // slash is cut out. Owner and number must come back as they went in.
    std::string const mine = folder.FileFor(CurrentProcessIdentity(), 4);
    ASSERT_TRUE(ParseRecoveryFileName(mine.substr(mine.rfind('/') + 1), owner, number));
    EXPECT_EQ(owner, CurrentProcessIdentity());
    EXPECT_EQ(number, 4);
}

TEST(RecoveryFolder, OnlyFilesOfEndedProcessesAreOfferedAndTakenOnce)
{
    TempDir home;
    RecoveryFolder folder(home.File("recovery"));
    std::string error;
    ASSERT_TRUE(folder.Prepare(error));
    ProcessIdentity const ended = EndedProcess();
    std::string const theirs = folder.FileFor(ended, 1);
    std::string const mine = folder.FileFor(CurrentProcessIdentity(), 1);
    ASSERT_TRUE(WriteRecoveryFile(theirs, Record("/t", "lost work"), error));
    ASSERT_TRUE(WriteRecoveryFile(mine, Record("/m", "live work"), error));
    // The same process id with another start time is another process.
    ProcessIdentity reused = CurrentProcessIdentity();
    // The process id is that of this running test, so a check by id alone would take the file for
    // a live one and never offer it.
    reused.startTicks += 1;
    std::string const reusedId = folder.FileFor(reused, 2);
    ASSERT_TRUE(WriteRecoveryFile(reusedId, Record("/r", "older run"), error));

    std::vector<std::string> const leftOver = folder.FindLeftOver();
    // FindLeftOver returns full paths in sorted order, and the file of the running process is not
    // among them.
    std::vector<std::string> expected = {theirs, reusedId};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(leftOver, expected);

    std::string claimed;
    // Claiming gives the file a name owned by the claiming process, here with number 9. The old
    // name is then gone, so a second claim of it fails and two processes can't both recover the
    // same text.
    ASSERT_TRUE(folder.Claim(theirs, CurrentProcessIdentity(), 9, claimed));
    EXPECT_EQ(claimed, folder.FileFor(CurrentProcessIdentity(), 9));
    std::string again;
    EXPECT_FALSE(folder.Claim(theirs, CurrentProcessIdentity(), 10, again));

    // Nothing is left to offer afterwards: one file now belongs to a live process and the other
    // has a name that no longer parses.
    std::string const aside = folder.SetAside(reusedId);
    EXPECT_EQ(aside, reusedId + ".damaged");
    EXPECT_TRUE(folder.FindLeftOver().empty());
}

TEST(RecoveryWriter, LatestTextWinsAndRemovalCancels)
{
    TempDir dir;
    std::string const a = dir.File("a.recovery");
    std::string const b = dir.File("b.recovery");
    {
        RecoveryWriter writer;
        // The writer may skip versions that a newer one overtakes while they wait. Only the last
        // of the twenty has to reach the disk.
        for (int i = 0; i < 20; ++i)
            writer.Write(a, Record("/a", "version " + std::to_string(i)));
        writer.Write(b, Record("/b", "to be removed"));
        // The write to b may be done already or still be waiting. In both cases the file must be
        // gone once the removal has been handled.
        writer.Remove(b);
        writer.Flush();
        RecoveryRecord read;
        std::string reason;
        ASSERT_EQ(ReadRecoveryFile(a, read, reason), RecoveryReadResult::Read);
        EXPECT_EQ(read.text, "version 19");
        EXPECT_NE(access(b.c_str(), F_OK), 0);
        EXPECT_TRUE(writer.TakeErrors().empty());

        // A failed write is reported once; the previous file stays whole.
        SetRewriteFailureForTesting(RewriteFailure::Fsync);
        writer.Write(a, Record("/a", "never written"));
        // The write happens on the writer's thread, so the flush must come before the injected
        // failure is cleared, or the write could still succeed.
        writer.Flush();
        SetRewriteFailureForTesting(RewriteFailure::None);
        // Taking the errors also empties the list, so the second call finds none.
        std::vector<std::string> const errors = writer.TakeErrors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("/a"), std::string::npos);
        EXPECT_TRUE(writer.TakeErrors().empty());
        ASSERT_EQ(ReadRecoveryFile(a, read, reason), RecoveryReadResult::Read);
        EXPECT_EQ(read.text, "version 19");

        // Requests still waiting when the writer ends are carried out.
        writer.Write(b, Record("/b", "written at exit"));
    }
    RecoveryRecord read;
    std::string reason;
    ASSERT_EQ(ReadRecoveryFile(b, read, reason), RecoveryReadResult::Read);
    EXPECT_EQ(read.text, "written at exit");
}

TEST(ProcessIdentity, LiveAndEnded)
{
    // An identity made by default counts as not alive, just like one whose process has ended.
    EXPECT_TRUE(IsProcessAlive(CurrentProcessIdentity()));
    EXPECT_FALSE(IsProcessAlive(EndedProcess()));
    EXPECT_FALSE(IsProcessAlive(ProcessIdentity{}));
}

} // namespace
