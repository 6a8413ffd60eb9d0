/*
 * Turns a family name and pixel size into a font file, face index and family list by querying
 * fontconfig. Both lookups build a request pattern, run the substitutions on it and copy the
 * result into the caller's FontMatch. One takes fontconfig's single best match; the other walks a
 * sorted candidate list until a font passes its checks. The family list they fill is what the
 * final check compares with the requested name.
 */
#include "foundation/FontMatch.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

namespace {

// The length test comes first because strncasecmp alone would accept a prefix: "Sans" would equal
// "Sans Mono" over four characters.
bool SameName(std::string const &a, std::string const &b)
{
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

// Frees a fontconfig pattern at the end of scope.
struct PatternHolder {
    FcPattern *pattern;
    ~PatternHolder()
    {
        if (pattern)
            FcPatternDestroy(pattern);
    }
};

} // namespace

bool MatchFont(std::string const &family, double pixelSize, FontMatch &match)
{
    if (!FcInit())
        return false;
    PatternHolder request{FcPatternCreate()};
    if (!request.pattern)
        return false;
    FcPatternAddString(request.pattern, FC_FAMILY,
                       reinterpret_cast<FcChar8 const *>(family.c_str()));
    FcPatternAddDouble(request.pattern, FC_PIXEL_SIZE, pixelSize);
    FcPatternAddInteger(request.pattern, FC_WEIGHT, FC_WEIGHT_MEDIUM);
    FcPatternAddInteger(request.pattern, FC_SLANT, FC_SLANT_ROMAN);
    // Matching expects both substitutions first: the configuration's rules add aliases and
    // substitute families, then defaults fill properties still unset.
    FcConfigSubstitute(nullptr, request.pattern, FcMatchPattern);
    FcDefaultSubstitute(request.pattern);

    FcResult result = FcResultNoMatch;
    PatternHolder found{FcFontMatch(nullptr, request.pattern, &result)};
    if (!found.pattern)
        return false;
    FcChar8 *file = nullptr;
    if (FcPatternGetString(found.pattern, FC_FILE, 0, &file) != FcResultMatch || !file)
        return false;
    // The string belongs to the found pattern, so it is copied before the holder destroys that
    // pattern on return.
    match.file = reinterpret_cast<char const *>(file);
    int index = 0;
    match.faceIndex = FcPatternGetInteger(found.pattern, FC_INDEX, 0, &index) == FcResultMatch
                          ? index
                          : 0;
    match.families.clear();
    FcChar8 *name = nullptr;
    // A pattern can hold several values per property; the loop ends when index i is past the last
    // one.
    for (int i = 0; FcPatternGetString(found.pattern, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        match.families.emplace_back(reinterpret_cast<char const *>(name));
    return true;
}

bool MatchFontForCodePoint(char32_t codePoint, std::string const &family, double pixelSize, FontMatch &match)
{
    if (!FcInit())
        return false;
    PatternHolder request{FcPatternCreate()};
    FcCharSet *wanted = FcCharSetCreate();
    // No holder owns the character set, so this exit must free it by hand.
    if (!request.pattern || !wanted) {
        if (wanted)
            FcCharSetDestroy(wanted);
        return false;
    }
    FcCharSetAddChar(wanted, codePoint);
    FcPatternAddString(request.pattern, FC_FAMILY, reinterpret_cast<FcChar8 const *>(family.c_str()));
    FcPatternAddDouble(request.pattern, FC_PIXEL_SIZE, pixelSize);
    FcPatternAddCharSet(request.pattern, FC_CHARSET, wanted);
    // The pattern keeps its own reference, so only the local one is dropped here.
    FcCharSetDestroy(wanted);
    FcConfigSubstitute(nullptr, request.pattern, FcMatchPattern);
    FcDefaultSubstitute(request.pattern);

    FcResult result = FcResultNoMatch;
    FcFontSet *sorted = FcFontSort(nullptr, request.pattern, FcFalse, nullptr, &result);
    if (!sorted)
        return false;
    bool found = false;
    for (int i = 0; i < sorted->nfont && !found; ++i) {
        FcPattern *font = sorted->fonts[i];
        FcCharSet *charset = nullptr;
        // Sorting ranks by closeness and does not guarantee coverage, so each candidate is checked
        // for the code point.
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch || !FcCharSetHasChar(charset, codePoint))
            continue;
        FcBool flag = FcFalse;
        // A font that lacks the colour or outline property is not rejected; only an explicit value
        // rules it out.
        if (FcPatternGetBool(font, FC_COLOR, 0, &flag) == FcResultMatch && flag)
            continue;
        if (FcPatternGetBool(font, FC_OUTLINE, 0, &flag) == FcResultMatch && !flag)
            continue;
        FcChar8 *file = nullptr;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file)
            continue;
        match.file = reinterpret_cast<char const *>(file);
        int index = 0;
        match.faceIndex = FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch ? index : 0;
        match.families.clear();
        FcChar8 *name = nullptr;
        for (int k = 0; FcPatternGetString(font, FC_FAMILY, k, &name) == FcResultMatch; ++k)
            match.families.emplace_back(reinterpret_cast<char const *>(name));
        found = true;
    }
    FcFontSetDestroy(sorted);
    // When no candidate passes, match keeps its earlier contents.
    return found;
}

bool IsRequestedFamily(std::string const &requested, FontMatch const &match)
{
    // An alias is accepted whatever font was matched, since "monospace" rarely appears among the
    // matched family names.
    static char const *const kAliases[] = {"monospace", "mono", "sans", "sans-serif", "serif"};
    for (char const *alias : kAliases) {
        if (SameName(requested, alias))
            return true;
    }
    for (std::string const &family : match.families) {
        if (SameName(requested, family))
            return true;
    }
    return false;
}
