/*
 * Maps find options to compile flags and compiles the find text, handing back a failure as a
 * message.
 */
#include "search/FindPattern.h"

#include <cstdio>

unsigned SearchFlagsOf(FindOptions const &options)
{
    // Only regularExpression and matchCase affect the flags; backwards and wholeWord leave them
    // unchanged.
    return (options.regularExpression ? SearchRegularExpression : SearchPlainText) |
           (options.matchCase ? 0u : SearchCaseless);
}

std::unique_ptr<SearchRegex> CompileFindPattern(std::string_view text, FindOptions const &options,
                                                std::string &message)
{
    RegexCompileError error;
    std::unique_ptr<SearchRegex> regex = CompileSearchRegex(text, SearchFlagsOf(options), &error);
    if (!regex) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "Regular expression compilation failed at offset %zu: ", error.offset);
        message = buffer + error.message;
    }
    // On success message is left untouched, so only the null result signals failure.
    return regex;
}
