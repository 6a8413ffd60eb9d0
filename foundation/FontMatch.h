// Finding a font file for a family name with fontconfig.
#pragma once

#include <string>
#include <vector>

struct FontMatch {
    std::string file;
    int faceIndex = 0;
    // The matched font's family names (a font may carry several, e.g. "DejaVu Sans" and
    // "DejaVu Sans Condensed"); the first is the one to show.
    std::vector<std::string> families;
};

// The best font for the family at the pixel size, medium weight, upright. False only when
// fontconfig offers no font at all.
bool MatchFont(std::string const &family, double pixelSize, FontMatch &match);

// True when the match is the family asked for (compared without regard to case), or the
// family asked for is one of fontconfig's generic aliases ("monospace", "sans", "serif"...),
// whose whole point is to stand for another family.
bool IsRequestedFamily(std::string const &requested, FontMatch const &match);

// A font that has the code point, as near the family as fontconfig can find, that draws it
// as an outline (colour bitmap fonts are passed over). False when none has it.
bool MatchFontForCodePoint(char32_t codePoint, std::string const &family, double pixelSize, FontMatch &match);
