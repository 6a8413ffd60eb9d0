// DocumentLoader: reads a file into a LineBuffer in time slices.
//
// The file is read in 64 KiB reads straight into large load blocks, and the lines of each
// read are cut out of them where they lie (no second copy), all at once. A line may be of any length; a CR LF pair split
// across two reads is still one break, because the bytes of the current line always lie
// together. Only regular files are read: directories, FIFOs and devices are refused before
// anything could block. A read error fails the load - it is never taken for the end of
// the file.
#pragma once

#include "document/LineBuffer.h"
#include "foundation/FileStamp.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Tests: make reads fail (as an I/O error would) once this many bytes were read; -1: never.
void SetLoadReadFailureForTesting(int64_t afterBytes);

class DocumentLoader {
public:
    enum class Step { MoreToCome, Finished, Failed };

    DocumentLoader() = default;
    ~DocumentLoader();
    DocumentLoader(DocumentLoader const &) = delete;
    DocumentLoader &operator=(DocumentLoader const &) = delete;

    // Opens the file. False (with Error()) when it cannot be opened or is not a regular file.
    bool Open(std::string const &path);
    // Reads lines into the buffer until the file ends or the clock passes the deadline
    // (GetHighResTime seconds). The last line is always appended, even when empty.
    Step ReadLines(LineBuffer &lines, double deadline);

    // 0..100 from the bytes consumed and the size at opening.
    int Progress() const;
    // The kind used by most line breaks (the later kind on a tie): Document::kLineEndingUnix
    // or kLineEndingDos; a file without line breaks gets the Linux convention, LF.
    int LineEnding() const;
    // Both kinds occur.
    bool HasMixedBreaks() const { return m_breaks.crlf > 0 && m_breaks.lf > 0; }
    // The file's status when it was opened.
    FileStamp const &Stamp() const { return m_stamp; }
    int64_t BytesRead() const { return m_consumed; }
    std::string const &Error() const { return m_error; }

private:
    bool Fail(std::string message);
    Step FailStep(std::string message);
    bool NextBlock(LineBuffer &lines);
    bool CutLines(LineBuffer &lines);

    int m_fd = -1;
    std::string m_path;
    FileStamp m_stamp;
    int64_t m_total = 1;
    int64_t m_consumed = 0;

    char *m_block = nullptr;
    size_t m_blockSize = 0;
    size_t m_filled = 0;    // bytes of the block holding file data
    size_t m_lineStart = 0; // where the line being read begins
    bool m_linesAtHand = false; // the bytes after m_lineStart hold a line feed

    LineBuffer::LoadedBreaks m_breaks;
    std::string m_error;
};
