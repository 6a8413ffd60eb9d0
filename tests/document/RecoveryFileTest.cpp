// Recovery files: the format round-trips any text, a damaged base is never read in part,
// the folder keeps one process's files from another's and clears what ended runs left
// half written, and the writer thread carries out its requests in order.
#include "document/RecoveryFile.h"
#include "document/RecoveryFolder.h"
#include "document/RecoveryWriter.h"
#include "foundation/Crc32.h"
#include "foundation/FileStamp.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Writes recovery files into temporary folders, then damages, renames, claims or rewrites them and
// checks what reading gives back. The records built here carry the running process's identity,
// even when saved under another process's file name, so the folder tests show that ownership is
// judged by the name and not by the contents. The writer tests queue requests that run on the
// writer's own thread, so they call Flush or end the writer before looking at the disk. A base
// reaches its final name in two steps: written to a temporary, then put in place by Install.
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
    pid_t const pid = fork();
    // With _exit the child runs none of the exit handlers it shares with the test program and does
    // not flush a copy of its buffered output.
    if (pid == 0)
        _exit(0);
    // Until it is reaped, the child stays a zombie whose process id still exists, and a liveness
    // check could take it for a running process.
    waitpid(pid, nullptr, 0);
    // If the system hands the id out again, the new process still differs from this identity
    // unless its start time happens to be 12345.
    return ProcessIdentity{pid, 12345};
}

// 0xCBF43926 is the well-known check value of CRC-32 for the nine digits. The second sum gets the
// same bytes in pieces of 1, 7, 0 and 1, so the state must carry over between calls and an empty
// piece must leave it unchanged.
TEST(Crc32, KnownValueInAnyPieces)
{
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
    // The length 24 for the second text is its 23 written characters plus the literal's own
    // terminating nul, so that text has a nul in the middle and another at its end. The third has
    // no text at all, and the last is two lines of 3 MiB.
    RecoveryRecord const cases[] = {
        Record("/home/u/notes.txt", "one\ntwo\n"),
        Record("/odd path/with\nnewline and \"quotes\"", std::string("nul \0 here\r\nand CR LF\r\n", 24), false, true),
        Record("Untitled 3", "", true),
        Record("/big.c", longLine + "\n" + longLine),
    };
    for (RecoveryRecord const &record : cases) {
        // The cases share one name, so from the second on the write has to replace an existing
        // file.
        std::string const file = dir.File("doc.recovery");
        std::string error;
        ASSERT_TRUE(WriteRecoveryFile(file, record, error)) << error;
        struct stat info {};
        ASSERT_EQ(stat(file.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);

        RecoveryRecord read;
        std::string reason;
        ASSERT_EQ(ReadRecoveryFile(file, read, reason), RecoveryReadResult::Read) << reason;
        EXPECT_EQ(read.writer, record.writer);
        EXPECT_EQ(read.untitled, record.untitled);
        EXPECT_EQ(read.path, record.path);
        EXPECT_EQ(read.dosLineEndings, record.dosLineEndings);
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts on a failure,
        // megabytes of them for the long lines.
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

    // Puts the given bytes in place of the whole file and reads them into a fresh record, so one
    // damaged copy cannot influence the next. The path set beforehand is a marker that shows
    // whether a failed read wrote to the record.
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
        // Flipping the bit 0x20 makes sure the byte differs, and in a letter it changes just the
        // case: f becomes F. A reader that ignored case in some part of the file would accept that
        // copy and fail here.
        std::string bad = good;
        bad[at] = static_cast<char>(bad[at] ^ 0x20);
        EXPECT_EQ(ReadAfter(bad), RecoveryReadResult::Damaged) << at;
    }
    // The untouched bytes are read once more through the same helper, which shows that the
    // refusals above came from the damage and not from how the file was put back.
    EXPECT_EQ(ReadAfter(good), RecoveryReadResult::Read);
    // What follows a whole base is its journal: a stray byte there is a record cut short.
    EXPECT_EQ(ReadAfter(good + "x"), RecoveryReadResult::Read);
    RecoveryRecord withTail;
    std::string why;
    ASSERT_EQ(ReadRecoveryFile(file, withTail, why), RecoveryReadResult::Read);
    EXPECT_EQ(withTail.text, "first line\nsecond line\n");
    EXPECT_EQ(withTail.journalEnd, JournalEnd::TornTail);

    // A file that cannot be opened is told apart from a damaged one, so a caller can treat the two
    // differently.
    RecoveryRecord record;
    std::string reason;
    EXPECT_EQ(ReadRecoveryFile(dir.File("missing"), record, reason), RecoveryReadResult::Unreadable);
}

TEST(RecoveryFile, TextThatChangesWhileWrittenIsRefused)
{
    TempDir dir;
    std::string const file = dir.File("doc.recovery");
    std::string error;
    // Delivers 5 bytes where the call below announces 10. The write itself succeeds, so the
    // refusal has to come from comparing the announced size with what arrived.
    auto const producer = [](std::function<bool(std::string_view)> const &write) { return write("short"); };
    EXPECT_FALSE(WriteRecoveryBase(file, Record("/a", ""), 10, producer, error));
    EXPECT_FALSE(error.empty());
    EXPECT_NE(access(file.c_str(), F_OK), 0); // the temporary is gone too
}

TEST(RecoveryFolder, PrivateFolderAndNames)
{
    TempDir home;
    RecoveryFolder folder(home.File("recovery"));
    std::string error;
    ASSERT_TRUE(folder.Prepare(error)) << error;
    // Widens the mode by hand so that the second Prepare has to bring an existing folder back to
    // 0700, not just create a new one with it.
    ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);
    ASSERT_TRUE(folder.Prepare(error)) << error;
    struct stat info {};
    ASSERT_EQ(stat(folder.Path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);

    // A plain file already stands where the folder should be. Prepare has to fail, and its message
    // has to name the path.
    RecoveryFolder notAFolder(home.Write("plain", "x"));
    EXPECT_FALSE(notAFolder.Prepare(error));
    EXPECT_NE(error.find("plain"), std::string::npos);

    struct Case {
        char const *name;
        bool parses;
    } const names[] = {
        {"123-456-7.recovery", true}, {"123-456-7.recovery.damaged", false}, {"123-456.recovery", false},
        {"x-456-7.recovery", false},  {"0-1-2.recovery", false},             {"123-456-7x.recovery", false},
    };
    // A name parses when it is three numbers joined by dashes and then exactly the recovery
    // suffix. A leading zero id, a letter in a number, a missing number or anything after the
    // suffix refuses it.
    for (Case const &c : names) {
        ProcessIdentity owner;
        int number = -1;
        EXPECT_EQ(ParseRecoveryFileName(c.name, owner, number), c.parses) << c.name;
    }
    ProcessIdentity owner;
    int number = 0;
    // FileFor returns a full path while the parser takes a bare name, so the folder is cut off at
    // the last slash before the round trip.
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
    reused.startTicks += 1;
    std::string const reusedId = folder.FileFor(reused, 2);
    ASSERT_TRUE(WriteRecoveryFile(reusedId, Record("/r", "older run"), error));

    std::vector<std::string> const leftOver = folder.FindLeftOver();
    std::vector<std::string> expected = {theirs, reusedId};
    // FindLeftOver has to return its paths sorted. Which of the two comes first depends on the
    // process ids of this run, so the expected list is sorted too.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(leftOver, expected);

    std::string claimed;
    // Claiming moves the file to a name owned by the running process. The second claim finds
    // nothing under the old name and fails, so two claimants cannot both get the same work.
    ASSERT_TRUE(folder.Claim(theirs, CurrentProcessIdentity(), 9, claimed));
    EXPECT_EQ(claimed, folder.FileFor(CurrentProcessIdentity(), 9));
    std::string again;
    EXPECT_FALSE(folder.Claim(theirs, CurrentProcessIdentity(), 10, again));

    // The added suffix makes the name one that ParseRecoveryFileName refuses, so the file stays on
    // disk but is no longer offered.
    std::string const aside = folder.SetAside(reusedId);
    EXPECT_EQ(aside, reusedId + ".damaged");
    EXPECT_TRUE(folder.FindLeftOver().empty());
}

TEST(RecoveryFolder, StartUpClearsTheTemporariesOfEndedRunsOnly)
{
    TempDir home;
    RecoveryFolder folder(home.File("recovery"));
    std::string error;
    ASSERT_TRUE(folder.Prepare(error));
    ProcessIdentity const ended = EndedProcess();
    ProcessIdentity const self = CurrentProcessIdentity();
    auto Put = [&](std::string const &name) { return home.Write("recovery/" + name, "half a base"); };
    auto FileNameOf = [](std::string const &path) { return path.substr(path.rfind('/') + 1); };
    std::string const endedBase = Put(FileNameOf(folder.TemporaryFor(ended, 3, 7)));
    // The safe rewrite's own temporaries, which older runs used for recovery files.
    std::string const endedRewrite = Put("." + FileNameOf(folder.FileFor(ended, 1)) + ".AbCdEfGh.tmp");
    std::string const mine = Put(FileNameOf(folder.TemporaryFor(self, 3, 1)));
    std::string const endedFile = folder.FileFor(ended, 2);
    ASSERT_TRUE(WriteRecoveryFile(endedFile, Record("/kept", "work"), error));
    // Ends in .tmp like the others but carries no process identity, so the extension alone must
    // not be enough to delete a file.
    std::string const stranger = Put("notes.tmp");

    EXPECT_EQ(folder.RemoveStaleTemporaries(), 2);
    EXPECT_NE(access(endedBase.c_str(), F_OK), 0);
    EXPECT_NE(access(endedRewrite.c_str(), F_OK), 0);
    EXPECT_EQ(access(mine.c_str(), F_OK), 0);       // a running process's write
    EXPECT_EQ(access(endedFile.c_str(), F_OK), 0);  // work to offer back
    EXPECT_EQ(access(stranger.c_str(), F_OK), 0);   // not one of ours
}

std::string Replayed(std::string const &file)
{
    RecoveryRecord read;
    std::string reason;
    EXPECT_EQ(ReadRecoveryFile(file, read, reason), RecoveryReadResult::Read) << reason;
    return read.text;
}

std::string Records(std::initializer_list<std::string_view> typed, int &x)
{
    std::string records;
    for (std::string_view text : typed) {
        AppendEditRecord(records, x, 0, 0, text);
        x += static_cast<int>(text.size());
    }
    return records;
}

TEST(RecoveryWriter, RequestsAreCarriedOutInOrder)
{
    TempDir dir;
    std::string const a = dir.File("a.recovery");
    std::string const b = dir.File("b.recovery");
    std::string error;
    RecoveryWriter writer;
    ASSERT_TRUE(WriteRecoveryBase(dir.File("a.1.tmp"), Record("/a", "base"), 4,
                                  [](auto const &write) { return write("base"); }, error));
    writer.Install(a, dir.File("a.1.tmp"));
    // Column 4 is the end of "base". The three appends go in at 4, 8 and 12 and leave x at 18.
    int x = 4;
    for (std::string_view typed : {" one", " two", " three"})
        writer.Append(a, Records({typed}, x));
    writer.Flush();
    EXPECT_EQ(Replayed(a), "base one two three");

    // A new base from the recovery file itself: the same text, an empty journal.
    writer.Compact(a, dir.File("a.2.tmp"));
    // Queued right behind the compaction without a flush. The text is the same after it, so column
    // 18 is still the end; run in the other order, this record would be folded into the base and
    // the journal count below would be 0.
    writer.Append(a, Records({"!"}, x));
    writer.Flush();
    RecoveryRecord read;
    std::string reason;
    ASSERT_EQ(ReadRecoveryFile(a, read, reason), RecoveryReadResult::Read);
    EXPECT_EQ(read.text, "base one two three!");
    EXPECT_EQ(read.journalRecords, 1u);

    // A removal drops what was waiting for the file.
    ASSERT_TRUE(WriteRecoveryFile(b, Record("/b", "to be removed"), error));
    // The length of "to be removed", so the record itself is valid and is lost just because of the
    // removal.
    int y = 13;
    writer.Append(b, Records({" and more"}, y));
    writer.Remove(b);
    writer.Flush();
    EXPECT_NE(access(b.c_str(), F_OK), 0);
    EXPECT_TRUE(writer.TakeErrors().empty());
    EXPECT_TRUE(writer.TakeBroken().empty());
}

TEST(RecoveryWriter, ABaseFromAFileThatChangedIsRefusedAndRecordsWaitForANewBase)
{
    TempDir dir;
    std::string const source = dir.Write("doc.txt", "file text\n");
    FileStamp stamp;
    ASSERT_TRUE(QueryFileStamp(source, stamp));
    std::string const file = dir.File("doc.recovery");
    std::string error;
    int x = 0;
    {
        RecoveryWriter writer;
        // The record's text is left empty because the base takes its text from the source file,
        // provided the file still matches the stamp.
        writer.BaseFromFile(file, dir.File("doc.1.tmp"), Record(source, ""), source, stamp);
        writer.Append(file, Records({">"}, x));
        writer.Flush();
        EXPECT_EQ(Replayed(file), ">file text\n");
        EXPECT_TRUE(writer.TakeBroken().empty());

        // Another program rewrote the file: it no longer stands for the document's text.
        WriteFileBytes(source, "FILE TEXT\n");
        // Both versions of the source are 10 bytes long, so its size alone cannot reveal the
        // change against the old stamp.
        writer.BaseFromFile(file, dir.File("doc.2.tmp"), Record(source, ""), source, stamp);
        // Made for the base that was just refused. Applied to the older base still on disk it
        // would give a text the document never had, so it must be dropped.
        writer.Append(file, Records({"lost"}, x));
        writer.Flush();
        EXPECT_EQ(writer.TakeBroken(), std::vector<std::string>{file});
        EXPECT_TRUE(writer.TakeErrors().empty()); // nothing failed: the caller writes the base
        EXPECT_EQ(Replayed(file), ">file text\n"); // the last good state stays
        EXPECT_NE(access(dir.File("doc.2.tmp").c_str(), F_OK), 0);

        // A base that cannot be installed is reported, and the file is broken too.
        writer.Install(file, dir.File("never-written.tmp"));
        writer.Flush();
        EXPECT_EQ(writer.TakeErrors().size(), 1u);
        // The file was already taken from this list above, so its return shows that the failed
        // install marked it anew.
        EXPECT_EQ(writer.TakeBroken(), std::vector<std::string>{file});

        ASSERT_TRUE(WriteRecoveryBase(dir.File("doc.3.tmp"), Record(source, ""), 3,
                                      [](auto const &write) { return write("new"); }, error));
        writer.Install(file, dir.File("doc.3.tmp"));
        // The dropped record had moved x on to 5; the new base "new" ends at column 3.
        x = 3;
        // Requests still waiting when the writer ends are carried out.
        writer.Append(file, Records({" base"}, x));
    }
    EXPECT_EQ(Replayed(file), "new base");
}

TEST(ProcessIdentity, LiveAndEnded)
{
    EXPECT_TRUE(IsProcessAlive(CurrentProcessIdentity()));
    EXPECT_FALSE(IsProcessAlive(EndedProcess()));
    EXPECT_FALSE(IsProcessAlive(ProcessIdentity{}));
}

} // namespace
