// FileReplacer: rewrites one file with every match of a pattern replaced.
//
// The file is matched line by line exactly as FileSearcher does (each line without its
// break; "^" and "$" at every line's ends), and each line keeps its own break, LF or CR LF.
// A file without a match is never opened for writing. The new contents go through the safe
// rewrite (foundation/FileRewriter.h): a private temporary file, mode kept, renamed over the
// file only when everything was written; on any failure the file is untouched.
#pragma once

#include "document/TextSearchFileSearcher.h"
#include "document/TextSearchRegex.h"
#include "document/TextSearchReplacement.h"

#include <cstdint>
#include <functional>
#include <string>

class FileReplacer {
public:
    FileReplacer() = default;
    FileReplacer(FileReplacer const &) = delete;
    FileReplacer &operator=(FileReplacer const &) = delete;

    // False with ErrorText() "Couldn't open file " + path.
    bool Open(std::string const &path);
    // Asked between reads (see LineBlockReader::SetStopCheck): a stop leaves the file as it
    // was, with ErrorText() saying so.
    void SetStopCheck(std::function<bool()> check);
    // A NUL in the first 8 KiB of the open file (see FileSearcher::IsBinary).
    bool IsBinary() { return m_searcher.IsBinary(); }
    // True on success, also when nothing matched (the file is then left alone). False with
    // ErrorText() when the file could not be rewritten or the search had to stop; the file
    // is then unchanged. References the pattern cannot fill are dropped (the caller reports
    // replacement.Error() once).
    bool ReplaceAll(SearchRegex const &regex, ReplacementTemplate const &replacement, bool wholeWord);

    int64_t LinesRead() const { return m_linesRead; }
    int64_t Replacements() const { return m_replacements; }
    std::string const &ErrorText() const { return m_errorText; }

private:
    std::string StoppedText() const;
    // Appends line with its matches replaced to out; negative on a matching error.
    int ReplaceInLine(SearchRegex const &regex, ReplacementTemplate const &replacement, bool wholeWord,
                      std::string_view line, std::string *out);

    FileSearcher m_searcher;
    std::function<bool()> m_stopCheck;
    std::string m_path;
    int64_t m_linesRead = 0;
    int64_t m_replacements = 0;
    std::string m_errorText;
};
