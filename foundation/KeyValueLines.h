// The line grammar of config_keys.txt and config_menus.txt, read in one place.
//
// A line (read by foundation/TextReader.h: blanks, tabs, colons and commas separate
// tokens, "#" starts a comment, double quotes group) is made of tokens "name=value", whose
// name is one of the file's names (any letter case), in any order, and at most one other
// token, the argument, taken verbatim. An empty value ("object=" alone), or one that begins
// with a blank, is damaged.
#pragma once

#include "foundation/TextReader.h"

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

struct KeyValueLine {
    struct Item {
        char const *name; // the file's spelling of the name
        std::string value;
    };
    std::vector<Item> items; // in the order written
    std::optional<std::string> argument;
    int lineNumber = 0;

    // The value of the last item of that name, or nullptr.
    std::string const *Find(char const *name) const;
};

// Why a line could not be read: "invalid <name> spec" for an empty value or one that
// begins with a blank, "too many arguments" for a second token that is not name=value.
struct KeyValueProblem {
    std::string text;
    int lineNumber = 0;
};

// Reads the file's lines that hold tokens, in order, handing each to takeLine, or each
// damaged one to takeProblem. False with "Couldn't open '<path>'" when the file cannot be
// read.
bool ReadKeyValueFile(std::string const &path, std::initializer_list<char const *> names, LongLines longLines,
                      std::function<void(KeyValueLine const &)> const &takeLine,
                      std::function<void(KeyValueProblem const &)> const &takeProblem, std::string &reason);

// The value without one pair of surrounding double quotes.
std::string Unquoted(std::string_view value);
