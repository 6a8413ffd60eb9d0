/*
 * Turns lines of fields separated by bars into server entries and picks the folder a server runs
 * in. LoadLanguageServers feeds the shipped file and then the user's through ParseLanguageServers
 * into one list, so a later line can replace an earlier one. Languages are compared without regard
 * to case, there and in FindLanguageServer. FindServerRoot climbs from the document's folder,
 * first for the entry's markers and then for .git.
 */
#include "docmanager/LanguageServerConfig.h"

#include "foundation/FileSystem.h"
#include "foundation/Path.h"

#include <fstream>
#include <sstream>
#include <strings.h>

namespace {

// The carriage return is stripped too, so files with Windows line ends read the same.
std::string Trim(std::string_view text)
{
    size_t start = 0;
    size_t end = text.size();
    while (start < end && (text[start] == ' ' || text[start] == '\t' || text[start] == '\r'))
        ++start;
    while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r'))
        --end;
    return std::string(text.substr(start, end - start));
}

// Words split at spaces; double quotes keep spaces inside one word.
std::vector<std::string> SplitWords(std::string_view text)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (char c : text) {
        // A quote starts a word even when nothing follows, so a pair of empty quotes gives an
        // empty argument. A quote that is never closed keeps the spaces up to the end of the text.
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord)
                words.push_back(std::move(word));
            // A moved-from string has no guaranteed content, so it is emptied before the next
            // word.
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

// A file that can't be opened gives an empty text, which parses to no entries.
std::string ReadWholeFile(std::string const &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

void ParseLanguageServers(std::string const &text, std::vector<LanguageServerEntry> &entries,
                          std::vector<std::string> &problems)
{
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Blank and comment lines count too, so the number in a problem is the one an editor
        // shows.
        ++number;
        std::string const trimmed = Trim(line);
        if (trimmed.empty() || trimmed[0] == '#')
            continue;
        // In "C | clangd | .git" the bars are at 2 and 11, so the command is the 8 characters from
        // 3. Without a second bar the command runs to the end and there are no markers.
        size_t const first = trimmed.find('|');
        size_t const second = first == std::string::npos ? first : trimmed.find('|', first + 1);
        LanguageServerEntry entry;
        if (first != std::string::npos) {
            entry.language = Trim(std::string_view(trimmed).substr(0, first));
            size_t const commandEnd = second == std::string::npos ? trimmed.size() : second;
            entry.command = SplitWords(std::string_view(trimmed).substr(first + 1, commandEnd - first - 1));
            if (second != std::string::npos)
                entry.rootMarkers = SplitWords(std::string_view(trimmed).substr(second + 1));
        }
        // Users of an entry read command[0] unchecked, so a line without a command must not get
        // into the list.
        if (entry.language.empty() || entry.command.empty()) {
            problems.push_back("line " + std::to_string(number) + ": expected 'language | command | root markers'");
            continue;
        }
        bool replaced = false;
        // The new line replaces the whole entry, markers included, and takes over its place in the
        // list.
        for (auto &existing : entries)
            if (strcasecmp(existing.language.c_str(), entry.language.c_str()) == 0) {
                existing = entry;
                replaced = true;
            }
        if (!replaced)
            entries.push_back(std::move(entry));
    }
}

std::vector<LanguageServerEntry> LoadLanguageServers(std::string const &shippedPath, std::string const &userPath,
                                                    std::vector<std::string> &problems)
{
    std::vector<LanguageServerEntry> entries;
    // The order matters: the user's file has to come second for its lines to win.
    for (std::string const *path : {&shippedPath, &userPath}) {
        if (path->empty() || !FileExists(*path))
            continue;
        std::vector<std::string> found;
        ParseLanguageServers(ReadWholeFile(*path), entries, found);
        for (auto &problem : found)
            problems.push_back(*path + ": " + problem);
    }
    return entries;
}

// The pointer leads into the given vector and is valid only until that vector changes.
LanguageServerEntry const *FindLanguageServer(std::vector<LanguageServerEntry> const &entries, std::string const &language)
{
    for (auto const &entry : entries)
        if (strcasecmp(entry.language.c_str(), language.c_str()) == 0)
            return &entry;
    return nullptr;
}

namespace {

// The nearest folder from start upwards holding one of the names, or "".
std::string NearestHolding(std::string const &start, std::vector<std::string> const &names)
{
    std::string folder = start;
    for (;;) {
        // A nearer folder wins over the order of the names: with x in /a and y in /a/b, a start in
        // /a/b/c gives /a/b even when x is named first.
        for (auto const &name : names)
            if (FileExists(folder + (folder.ends_with('/') ? "" : "/") + name))
                return folder;
        std::string const parent = ParentDirectoryOf(folder);
        // At the top the parent is empty or the folder itself; without this test the climb would
        // not end.
        if (parent.empty() || parent == folder)
            return {};
        folder = parent;
    }
}

} // namespace

// The path is made absolute first, so that a relative name can climb through its real parents. The
// .git search runs only when no marker was found all the way up, so a marker far above beats a
// .git close by.
std::string FindServerRoot(std::string const &documentPath, std::vector<std::string> const &markers)
{
    std::string const folder = ParentDirectoryOf(AbsolutePath(documentPath));
    if (std::string root = NearestHolding(folder, markers); !root.empty())
        return root;
    if (std::string root = NearestHolding(folder, {".git"}); !root.empty())
        return root;
    return folder;
}
