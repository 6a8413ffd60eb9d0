// Filling words into lines, as "ReformatParagraph" does.
#pragma once

#include <string>
#include <string_view>

// The words (separated by single spaces) laid out in lines that each begin with start,
// joined by line feeds with none after the last. A line holds at most 79 display cells
// (a tab counts as one); a word too long for any line is cut at a character boundary into
// lines of 80 cells; when the start alone leaves no room, every word gets a line of its own.
std::string FillParagraph(std::string_view words, std::string_view start);
