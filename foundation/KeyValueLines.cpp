/*
 * Splits a text file into lines of named values plus at most one bare argument, and hands each
 * line to one of two callbacks. ReadKeyValueFile drives the reader and skips lines without tokens,
 * while ReadLine sorts one line's tokens. A damaged line goes to takeProblem alone, and reading
 * continues with the next.
 */
#include "foundation/KeyValueLines.h"

#include <cstring>
#include <strings.h>

namespace {

bool ReadLine(TextReader &reader, std::initializer_list<char const *> names, KeyValueLine &line,
              std::string &problem)
{
    line.lineNumber = reader.GetLineNumber();
    while (char const *raw = reader.NextToken()) {
        std::string_view const token(raw);
        char const *name = nullptr;
        for (char const *candidate : names) {
            size_t const length = std::strlen(candidate);
            // The length test comes first so that token[length] exists; requiring '=' there keeps
            // "key" from matching "keyup=1".
            if (token.size() > length && token[length] == '=' && strncasecmp(raw, candidate, length) == 0) {
                name = candidate;
                break;
            }
        }
        // A token with an unlisted name, such as "foo=1", also counts as the argument.
        if (!name) {
            if (line.argument) {
                problem = "too many arguments";
                return false;
            }
            line.argument.emplace(token);
            continue;
        }
        std::string_view const value = token.substr(std::strlen(name) + 1);
        if (value.empty() || value[0] == ' ' || value[0] == '\t') {
            problem = std::string("invalid ") + name + " spec";
            return false;
        }
        // Stores the caller's pointer, not a copy, so the strings in names must outlive the item.
        line.items.push_back({name, std::string(value)});
    }
    return true;
}

} // namespace

std::string const *KeyValueLine::Find(char const *name) const
{
    // Searches backwards, so a repeated name yields its last value.
    for (auto item = items.rbegin(); item != items.rend(); ++item)
        if (strcasecmp(item->name, name) == 0)
            return &item->value;
    return nullptr;
}

bool ReadKeyValueFile(std::string const &path, std::initializer_list<char const *> names, LongLines longLines,
                      std::function<void(KeyValueLine const &)> const &takeLine,
                      std::function<void(KeyValueProblem const &)> const &takeProblem, std::string &reason)
{
    TextFileReader reader(path, longLines);
    if (!reader.IsOpen()) {
        reason = "Couldn't open '" + path + "'";
        return false;
    }
    while (reader.ReadLine()) {
        if (!reader.HasMoreTokens())
            continue;
        KeyValueLine line;
        std::string problem;
        if (ReadLine(reader, names, line, problem))
            takeLine(line);
        else
            takeProblem({problem, reader.GetLineNumber()});
    }
    return true;
}

std::string Unquoted(std::string_view value)
{
    // The size test keeps a lone quote from serving as both ends.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}
