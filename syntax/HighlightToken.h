// One lexical token of a highlighted line: a marker or keyword from a language
// definition, or a number or string found by the token test.
#pragma once

#include <string>

enum HighlightTokenKind {
    kTokenLineComment = 0,
    kTokenBlockCommentStart = 1,
    kTokenBlockCommentEnd = 2,
    kTokenKeyword = 3,
    kTokenNumber = 4,
    kTokenString = 5,
    kTokenMultilineString = 6,
};

struct HighlightToken {
    int m_length = 0;   // characters covered, never past the end of the tested text
    std::string m_text; // the marker or keyword; empty for numbers and strings
    int m_kind = kTokenKeyword;
};
