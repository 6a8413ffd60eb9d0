// The file-name filter of find in files: globs such as "*.c;*.h, Makefile" separated by
// colons, semicolons, commas or blanks. A glob must match the whole file name (not its
// folder), without regard to case; "*" stands for any run of characters, "." is itself,
// and every other character is taken as a regular-expression character, so "[ch]" works.
// An empty filter matches every file.
#pragma once

#include "document/TextSearchRegex.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class FileNameFilter {
public:
    // Compiles the globs of the text. A glob that does not compile is left out and its
    // message kept in Errors(); a glob of 1000 characters or more stops the list there.
    explicit FileNameFilter(std::string_view text);

    bool Matches(std::string_view fileName) const;
    std::vector<std::string> const &Errors() const { return m_errors; }
    size_t GlobCount() const { return m_globs.size(); }

private:
    std::vector<std::unique_ptr<SearchRegex>> m_globs;
    std::vector<std::string> m_errors;
};

// The regular expression of one glob.
std::string GlobToExpression(std::string_view glob);
