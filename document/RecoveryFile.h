// The file that keeps a document's unsaved text until it is saved, so that a crash, a
// kill or a power cut loses at most the last few seconds of typing.
//
// Format (version 1): a few text lines, the text, and a closing checksum line. Counts are
// decimal; "<n>" fields are followed by exactly n bytes and a line feed, so paths and text
// may hold any byte.
//
//   codeplinket-recovery 1\n
//   writer <pid> <process start ticks>\n
//   file <n>\n<path>\n            or   untitled <n>\n<provisional name>\n
//   line-ending lf\n              or   line-ending crlf\n
//   text <n>\n<the document's bytes, lines joined by the line ending>\n
//   crc32 <8 lower-case hex digits>\n
//
// The CRC-32 covers every byte before the "crc32" line. A file that does not follow this
// to the last byte is damaged, and is never loaded in part.
#pragma once

#include "foundation/ProcessIdentity.h"

#include <functional>
#include <string>
#include <string_view>

struct RecoveryRecord {
    ProcessIdentity writer;
    bool untitled = false;
    std::string path;      // the file's full path, or the untitled document's name
    bool dosLineEndings = false;
    std::string text;      // the document's bytes as a save would write them
};

// Writes the record through the safe rewrite with mode 0600. The text comes from the
// producer in pieces (it is called once with the write function and returns false to
// abandon the write); the record's own text field is ignored. False with the reason on
// any failure; the previous file, if any, is then untouched.
bool WriteRecoveryFile(std::string const &filePath, RecoveryRecord const &header, long long textLength,
                       std::function<bool(std::function<bool(std::string_view)> const &)> const &produceText,
                       std::string &error);
// The same with the record's own text.
bool WriteRecoveryFile(std::string const &filePath, RecoveryRecord const &record, std::string &error);

enum class RecoveryReadResult {
    Read,       // the record is complete and its checksum matches
    Damaged,    // the file exists but is not a whole, correct recovery file
    Unreadable, // the file could not be opened or read
};

RecoveryReadResult ReadRecoveryFile(std::string const &filePath, RecoveryRecord &record, std::string &reason);
