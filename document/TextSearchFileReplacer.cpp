/*
 * Replaces the matches of a regular expression in one file, line by line. Open must come before
 * ReplaceAll, since it sets the path and opens the searcher for a first pass that only looks for a
 * match. With a match, a second pass reads the file again in blocks of whole lines, builds the new
 * text in a string and hands it to a rewriter in pieces. Commit comes last, so an error or a stop
 * on the way returns before the new text takes the file's place.
 */
#include "document/TextSearchFileReplacer.h"

#include "document/TextSearchFileReader.h"
#include "document/TextSearchLines.h"
#include "foundation/FileRewriter.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// No write permission for this user, or no write bit at all (which root would ignore).
bool IsReadOnlyFile(std::string const &path)
{
    struct stat info {};
    // A file that stat can't reach counts as writable here, which leaves the error to the open
    // that follows in ReplaceAll.
    if (stat(path.c_str(), &info) != 0)
        return false;
    // Mode 0444 has none of the 0222 bits and is read-only for everyone; 0644 keeps 0200, so
    // access decides for this user.
    return (info.st_mode & 0222) == 0 || access(path.c_str(), W_OK) != 0;
}

// Output is handed to the rewriter in pieces of about this size.
constexpr size_t kWriteChunk = 256 * 1024;

} // namespace

bool FileReplacer::Open(std::string const &path)
{
    m_path = path;
    m_linesRead = 0;
    m_replacements = 0;
    m_errorText.clear();
    if (!m_searcher.Open(path)) {
        m_errorText = "Couldn't open file " + path;
        return false;
    }
    return true;
}

void FileReplacer::SetStopCheck(std::function<bool()> check)
{
    // The searcher takes its copy first: after the move, check no longer holds the function.
    m_searcher.SetStopCheck(check);
    m_stopCheck = std::move(check);
}

// True also when nothing matched, with the count left at 0.
bool FileReplacer::ReplaceAll(SearchRegex const &regex, ReplacementTemplate const &replacement, bool wholeWord)
{
    // The first match decides whether the file is written at all.
    bool const found = m_searcher.FindMatch(regex, wholeWord);
    m_searcher.Close();
    if (m_searcher.Failed()) {
        m_errorText = m_searcher.Error();
        return false;
    }
    if (m_searcher.Stopped()) {
        m_errorText = StoppedText();
        return false;
    }
    if (!found)
        return true;
    // A file the user may not write stays as it is, even where the folder would allow the
    // rename that replaces it.
    if (IsReadOnlyFile(m_path)) {
        m_errorText = "Couldn't replace in file " + m_path + " (it is read-only)";
        return false;
    }

    LineBlockReader reader;
    reader.SetStopCheck(m_stopCheck);
    if (!reader.Open(m_path)) {
        m_errorText = "Couldn't open file " + m_path;
        return false;
    }
    FileRewriter rewriter(m_path);
    if (!rewriter.Begin()) {
        m_errorText = "Couldn't replace in file " + m_path + ": " + rewriter.Error();
        return false;
    }
    std::string out;
    int64_t replacements = 0;
    // The member stays 0 until Commit succeeds; the running count is kept in the local, so a
    // failed replace reports none.
    m_replacements = 0;
    bool writing = true;
    while (writing && reader.NextBlock()) {
        std::string_view const block = reader.Block();
        for (size_t begin = 0; begin < block.size();) {
            BlockLine const line = LineAt(block, begin);
            int const result = ReplaceInLine(regex, replacement, wholeWord, block.substr(begin, line.end - begin), &out);
            if (result < 0) {
                m_errorText = "Replace stopped in " + m_path + ": regular expression " + RegexErrorText(result) +
                              "; the file was not changed";
                m_replacements = 0;
                return false;
            }
            replacements += result;
            ++m_linesRead;
            // The line's own break, exactly as it was.
            out.append(block.substr(line.end, line.next - line.end));
            // For a block "ab\r\ncd" the first line has end 2 and next 4: the regex sees "ab", the
            // two break bytes are copied, and the next line begins at 4.
            begin = line.next;
            if (out.size() >= kWriteChunk) {
                writing = rewriter.Write(out);
                out.clear();
                if (!writing)
                    break;
            }
        }
    }
    // NextBlock returns false for an error or a stop just as for the end of the file, so both are
    // ruled out before Commit; otherwise a cut-off text would replace the whole file.
    if (reader.Failed()) {
        m_errorText = "Couldn't read file " + m_path + ": " + reader.Error();
        return false;
    }
    if (reader.Stopped()) {
        m_errorText = StoppedText();
        return false; // the rewriter abandons its temporary file
    }
    reader.Close();
    if (!rewriter.Write(out) || !rewriter.Commit()) {
        m_errorText = "Couldn't replace in file " + m_path + ": " + rewriter.Error();
        return false;
    }
    m_replacements = replacements;
    return true;
}

std::string FileReplacer::StoppedText() const
{
    return "Replace stopped in " + m_path + "; the file was not changed";
}

// Returns the number of replacements, or the negative regex error, in which case out may already
// hold part of the line. With \d+ replaced by "#", "a1b22" appends "a", "#", "b", "#" and returns
// 2.
int FileReplacer::ReplaceInLine(SearchRegex const &regex, ReplacementTemplate const &replacement, bool wholeWord,
                                std::string_view line, std::string *out)
{
    MatchCursor cursor;
    MatchPairs match;
    size_t copied = 0;
    int count = 0;
    for (;;) {
        int const result = FindNextMatch(regex, line, cursor, wholeWord, &match);
        if (result < 0)
            return result;
        if (result == 0)
            break;
        // An empty match right at copied has no text before it, so only its expansion is added.
        if (match.Start() > copied)
            out->append(line.substr(copied, match.Start() - copied));
        replacement.Expand(line, match, out);
        copied = match.End() > copied ? match.End() : copied;
        cursor.MovePast(match);
        ++count;
    }
    out->append(line.substr(copied));
    return count;
}
