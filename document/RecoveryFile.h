// The file that keeps a document's unsaved text until it is saved, so that a crash, a
// kill or a power cut loses at most the last moments of typing.
//
// Format (version 2): a few text lines, the base (the document's text when it was last
// written whole) and its checksum line, then the journal of the edits since
// (RecoveryJournal.h), which grows at the end. Counts are decimal; "<n>" fields are
// followed by exactly n bytes and a line feed, so paths and text may hold any byte.
//
//   codeplinket-recovery 2\n
//   writer <pid> <process start ticks>\n
//   file <n>\n<path>\n            or   untitled <n>\n<provisional name>\n
//   line-ending lf\n              or   line-ending crlf\n          (the text's)
//                                 either with " as-read" before its line feed when the
//                                 base is a file as the document read it (its lines cut
//                                 at each line feed, a carriage return before one
//                                 belonging to the break) rather than the lines joined
//   base <n>\n<the base's bytes, lines joined by the line ending>\n
//   crc32 <8 lower-case hex digits>\n
//   <journal records>
//
// The CRC-32 covers every byte before the "crc32" line. A base that does not follow this
// to its last byte is damaged, and is never loaded in part; the journal is replayed up to
// its first record that is not whole and correct.
//
// A base is written to a temporary of its own beside the file and then renamed over it, so
// a kill during the write leaves the previous file as it was.
#pragma once

#include "document/RecoveryJournal.h"
#include "foundation/ProcessIdentity.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct RecoveryRecord {
    ProcessIdentity writer;
    bool untitled = false;
    std::string path;      // the file's full path, or the untitled document's name
    bool dosLineEndings = false;
    bool baseAsRead = false; // the base's lines are cut as a load cuts them
    std::string text;      // the document's bytes as a save would write them
    // How the journal read (ReadRecoveryFile).
    size_t journalRecords = 0;
    JournalEnd journalEnd = JournalEnd::Complete;
};

using TextProducer = std::function<bool(std::function<bool(std::string_view)> const &)>;

// Writes a recovery file with an empty journal to tempPath (created new with mode 0600,
// not synced): the header's fields, and a base of textLength bytes that the producer hands
// over in pieces (it is called once with the write function and returns false to abandon
// the write); the header's text field is ignored. False with the reason on any failure,
// the temporary then removed.
bool WriteRecoveryBase(std::string const &tempPath, RecoveryRecord const &header, long long textLength,
                       TextProducer const &produceText, std::string &error);
// Syncs a written temporary and renames it over the file, which then holds it whole.
bool InstallRecoveryFile(std::string const &tempPath, std::string const &filePath, std::string &error);
// Both in one: the record's own text becomes the base of filePath.
bool WriteRecoveryFile(std::string const &filePath, RecoveryRecord const &record, std::string &error);

enum class RecoveryReadResult {
    Read,       // the base is complete and its checksum matches (the journal applied)
    Damaged,    // the file exists but is not a whole, correct recovery file
    Unreadable, // the file could not be opened or read
};

// The record with the journal replayed onto the base: its text and line ending are the
// document's when the last whole journal record was written.
RecoveryReadResult ReadRecoveryFile(std::string const &filePath, RecoveryRecord &record, std::string &reason);
// The same with the text left as the replayed lines (the record's text stays empty), for a
// new base written from them without a copy of the whole text.
RecoveryReadResult ReplayRecoveryFile(std::string const &filePath, RecoveryRecord &header,
                                      std::unique_ptr<ReplayedText> &text, std::string &reason);
