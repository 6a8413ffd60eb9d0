// The options of a find and the compiled pattern they make, shared by the find in one
// document and the find across files, and what an operation reports for the status bar.
#pragma once

#include "document/TextSearchRegex.h"

#include <memory>
#include <string>
#include <string_view>

struct FindOptions {
    bool matchCase = false;
    bool backwards = false;
    bool wholeWord = false;
    bool regularExpression = false;
};

struct FindOutcome {
    bool found = false;
    bool wrapped = false;  // the search went round the end (or start) of the document
    int replacements = 0;
    std::string message;   // for the status bar; empty when there is nothing to say
    bool isError = false;  // the message is a problem rather than a confirmation
};

// Compiles the find text; nullptr with the message (the library's text and the offset).
std::unique_ptr<SearchRegex> CompileFindPattern(std::string_view text, FindOptions const &options,
                                                std::string &message);

// The flags CompileSearchRegex takes for the options.
unsigned SearchFlagsOf(FindOptions const &options);
