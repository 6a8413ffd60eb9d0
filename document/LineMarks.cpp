/*
 * Keeps the marked line indices of each path sorted in memory, shifts them as lines split and
 * join, and merges them with the copy on disk when saving. Toggles and line events edit m_files
 * and note the path in m_changed, which Save consults to decide whose version of a file wins. The
 * searches are binary, so code that edits a list must leave it ascending and without duplicates.
 */
#include "document/LineMarks.h"

#include "foundation/FileRewriter.h"
#include "foundation/TextReader.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <iterator>

namespace {

// A file not toggled for 365.25 days is forgotten.
constexpr int64_t kForgetAfterSeconds = 31557600;

// The percent sign is in the set because a path holding "%41" would otherwise read back as "A".
// Taking the byte as unsigned lets UTF-8 bytes from 0x80 up pass unescaped; as signed values they
// would compare below the blank.
bool NeedsEscape(unsigned char c)
{
    return c <= ' ' || c == 0x7f || c == '#' || c == '%' || c == '"' || c == '\\';
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Leaves value alone on failure, so a caller may reuse one variable across tokens.
bool ParseNumber(char const *token, long long minimum, long long maximum, long long &value)
{
    // strtoll sets errno on overflow but never clears it; an ERANGE left from earlier would reject
    // a good number.
    errno = 0;
    char *end = nullptr;
    long long const parsed = std::strtoll(token, &end, 10);
    // The tests catch a token without digits, trailing characters as in "12x", and overflow. With
    // the full long long range allowed, only ERANGE shows an overflow, since the clamped result is
    // within bounds.
    if (end == token || *end != '\0' || errno == ERANGE || parsed < minimum || parsed > maximum)
        return false;
    value = parsed;
    return true;
}

void SortLines(std::vector<int> &lines)
{
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
}

} // namespace

// The marks are loaded before registering, so a line event finds the lists filled. The listener
// list gets a raw pointer, hence the removal in the destructor.
LineMarks::LineMarks(std::string filePath) : m_filePath(std::move(filePath))
{
    Load();
    RegisterLineNumberListener(this);
}

LineMarks::~LineMarks()
{
    UnregisterLineNumberListener(this);
}

// Lines naming the same path are merged: their marks are united and the latest time wins. Times
// 100 and 200 with marks {3} and {5, 3} give time 200 and {3, 5}.
std::vector<MarkFile> LineMarks::ReadMarkFiles(std::string const &filePath)
{
    std::vector<MarkFile> files;
    TextFileReader reader(filePath, LongLines::SkipWithWarning);
    if (!reader.IsOpen())
        return files;
    reader.SetSeparators(" \t");
    reader.SetMaxLineLength(0); // a file with many marks makes a long line
    while (reader.ReadLine()) {
        // With its path empty the time would be read as the path and the first mark as the
        // time: marks on a file that is not there.
        bool const noPath = reader.BeginsWithSeparator();
        char const *pathToken = reader.NextToken();
        if (!pathToken)
            continue;
        if (noPath) {
            reader.WarnSkipped("The line names no file and was skipped");
            continue;
        }
        std::string const path = DecodePath(pathToken);
        auto found = std::find_if(files.begin(), files.end(), [&](MarkFile const &f) { return f.path == path; });
        // This pointer holds for one turn of the loop only: a later emplace_back may move the
        // elements.
        MarkFile *file = found != files.end() ? &*found : &files.emplace_back(MarkFile{path, {}, 0});
        long long value = 0;
        // A time that does not parse leaves a new entry at 0. Its marks still load, but Save drops
        // it as forgotten unless a toggle renews it.
        if (char const *time = reader.NextToken(); time && ParseNumber(time, LLONG_MIN, LLONG_MAX, value))
            file->lastUsed = std::max<int64_t>(file->lastUsed, value);
        // A damaged entry is skipped; the others are kept.
        while (char const *line = reader.NextToken()) {
            if (ParseNumber(line, 0, INT_MAX, value))
                file->lines.push_back(static_cast<int>(value));
        }
        SortLines(file->lines);
    }
    return files;
}

void LineMarks::Load()
{
    m_files = ReadMarkFiles(m_filePath);
}

void LineMarks::NoteChanged(std::string const &path)
{
    if (std::find(m_changed.begin(), m_changed.end(), path) == m_changed.end())
        m_changed.push_back(path);
}

// The result points into m_files and goes stale when Toggle adds a file.
MarkFile *LineMarks::Find(std::string const &path)
{
    auto found = std::find_if(m_files.begin(), m_files.end(), [&](MarkFile const &f) { return f.path == path; });
    return found == m_files.end() ? nullptr : &*found;
}

MarkFile const *LineMarks::FindMarkFile(std::string const &path) const
{
    return const_cast<LineMarks *>(this)->Find(path);
}

// A file whose last mark is removed stays in m_files with an empty list. Save needs that entry to
// overwrite the one on disk; without it the old marks would come back.
void LineMarks::Toggle(std::string const &path, int line)
{
    if (line < 0)
        return;
    MarkFile *file = Find(path);
    if (!file)
        file = &m_files.emplace_back(MarkFile{path, {}, 0});
    file->lastUsed = static_cast<int64_t>(std::time(nullptr));
    NoteChanged(path);
    // One search serves both cases: it finds the mark, or the place that keeps the order. With {3,
    // 8}, toggling 5 stops at 8 and inserts before it; toggling 5 again erases it.
    auto at = std::lower_bound(file->lines.begin(), file->lines.end(), line);
    if (at != file->lines.end() && *at == line)
        file->lines.erase(at);
    else
        file->lines.insert(at, line);
}

bool LineMarks::HasMark(std::string const &path, int line) const
{
    MarkFile const *file = FindMarkFile(path);
    return file && std::binary_search(file->lines.begin(), file->lines.end(), line);
}

int LineMarks::NextMark(std::string const &path, int from, int to) const
{
    MarkFile const *file = FindMarkFile(path);
    if (!file)
        return -1;
    auto at = std::lower_bound(file->lines.begin(), file->lines.end(), from);
    return at != file->lines.end() && *at <= to ? *at : -1;
}

int LineMarks::PreviousMark(std::string const &path, int from, int to) const
{
    MarkFile const *file = FindMarkFile(path);
    if (!file)
        return -1;
    // This is the first mark beyond to, so the one before it is the last candidate. With {3, 8}
    // and to = 7 it stops at 8 and yields 3, which then has to reach from.
    auto after = std::upper_bound(file->lines.begin(), file->lines.end(), to);
    if (after == file->lines.begin())
        return -1;
    int const line = *std::prev(after);
    return line >= from ? line : -1;
}

// With y = 4 and marks {4, 5, 9}, a head with text gives 4, 4, 8, reduced to {4, 8}. With a blank
// head the mark on 4 is dropped and 5 takes its place, again {4, 8}.
void LineMarks::LineDeleted(std::string const &path, int y, bool headHasText)
{
    MarkFile *file = Find(path);
    if (!file)
        return;
    std::vector<int> moved;
    moved.reserve(file->lines.size());
    for (int line : file->lines) {
        if (line < y || (line == y && headHasText))
            moved.push_back(line);
        else if (line > y)
            moved.push_back(line - 1); // line y + 1's mark lands on the joined line
    }
    SortLines(moved);
    // A join below the last mark changes nothing and must not count as a change, or Save would
    // replace marks another instance wrote for this path.
    if (moved != file->lines)
        NoteChanged(path);
    file->lines = std::move(moved);
}

void LineMarks::LineInserted(std::string const &path, int y, bool tailHasText)
{
    MarkFile *file = Find(path);
    if (!file)
        return;
    for (int &line : file->lines) {
        if (line > y || (line == y && tailHasText)) {
            ++line;
            NoteChanged(path);
        }
    }
}

bool LineMarks::Save(std::string *error) const
{
    // Another instance may have written the file since it was read: its files are kept,
    // but for those whose marks this run changed.
    std::vector<MarkFile> merged = ReadMarkFiles(m_filePath);
    // A file missing on disk is added from memory even if unchanged; one present in both is
    // replaced only when its path is in m_changed.
    for (MarkFile const &mine : m_files) {
        auto onDisk = std::find_if(merged.begin(), merged.end(), [&](MarkFile const &f) { return f.path == mine.path; });
        if (onDisk == merged.end())
            merged.push_back(mine);
        else if (std::find(m_changed.begin(), m_changed.end(), mine.path) != m_changed.end())
            *onDisk = mine;
    }
    int64_t const now = static_cast<int64_t>(std::time(nullptr));
    std::string contents;
    for (MarkFile const &file : merged) {
        if (file.path.empty() || now - file.lastUsed >= kForgetAfterSeconds)
            continue;
        // The encoded path holds no blank, so the reader can split the line at blanks. The time is
        // written even when no marks follow.
        contents += EncodePath(file.path) + " " + std::to_string(file.lastUsed) + " ";
        for (int line : file.lines)
            contents += std::to_string(line) + " ";
        contents += "\n";
    }
    return ReplaceFile(m_filePath, contents, error);
}

std::string LineMarks::EncodePath(std::string const &path)
{
    static char const kHex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(path.size());
    for (char const c : path) {
        unsigned char const byte = static_cast<unsigned char>(c);
        if (NeedsEscape(byte)) {
            text += '%';
            // The shift needs the unsigned byte: a negative char would index before the table. A
            // blank, 0x20, becomes "%20".
            text += kHex[byte >> 4];
            text += kHex[byte & 15];
        } else {
            text += c;
        }
    }
    return text;
}

std::string LineMarks::DecodePath(std::string const &text)
{
    std::string path;
    path.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // An escape counts only with two hex digits after the percent sign; "%2" at the end or
        // "%zz" is kept as it stands. For "%20" the digits give 2 * 16 + 0 = 32, a blank.
        int const high = i + 2 < text.size() && text[i] == '%' ? HexValue(text[i + 1]) : -1;
        int const low = high >= 0 ? HexValue(text[i + 2]) : -1;
        if (low >= 0) {
            path += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            path += text[i];
        }
    }
    return path;
}
