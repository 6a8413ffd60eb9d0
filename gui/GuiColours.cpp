/*
 * Turns colour settings into the full set of colours the widgets draw with. LoadGuiColours
 * supplies a lookup over the preferences and the theme, ComputeGuiColours asks it for each setting
 * by name, and ParseColourSetting lays the text it gets over a default. The background is read
 * first, because the choice between the light and the dark defaults hangs on it; the frame shades
 * and the faded selection are computed from colours already read.
 */
#include "gui/GuiColours.h"

#include "foundation/Service.h"
#include "gui/Themes.h"
#include "settings/PrefsManager.h"

#include <cctype>
#include <cstring>

namespace {

constexpr int kLightThreshold = 80;     // background brightness from which it counts as light
constexpr int kBrightFrameThreshold = 100;

// A decimal number with an optional sign, read up to the first non-digit and cut to the
// byte range (text without digits reads as 0).
int ReadComponent(char const *text)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    bool negative = false;
    if (*text == '-' || *text == '+')
        negative = *text++ == '-';
    long value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
        value = value * 10 + (*text - '0');
        // Leaving here also keeps the value small: it never passes 2559 (255 * 10 + 9), so a long
        // row of digits cannot overflow. "300" gives 255 and "-300" gives 0.
        if (value > 255)
            return negative ? 0 : 255; // further digits cannot bring it back into range
    }
    return negative ? 0 : int(value);
}

// The two sets below fill these fields by position: reordering the colours here alone would swap
// them without a compile error.
struct ColourDefaults {
    Colour comment, keyword, string, number, selection, focusBox;
    Colour added, modified, deleted;
    int highlightOffset, strongHighlightOffset;
};

constexpr ColourDefaults kLightDefaults{
    {0, 128, 0}, {0, 0, 255}, {200, 0, 0}, {200, 0, 0}, {130, 130, 255}, {120, 20, 20},
    {40, 150, 60},   {50, 110, 200},  {200, 50, 50},   -10,             -20};
constexpr ColourDefaults kDarkDefaults{
    {120, 235, 120}, {148, 205, 255}, {255, 128, 128}, {255, 180, 128}, {60, 60, 155}, {255, 120, 120},
    {90, 200, 100},  {90, 150, 240},  {240, 90, 90},   15,              35};

// The four frame shades follow the frame's own brightness, not the background's.
void DeriveFrameShades(GuiColours &colours)
{
    // On a bright frame the accent is lighter than the frame and the other three get darker step
    // by step; on a dark one it is the reverse. A grey of 50 gives about 20 for the accent, then
    // 60, 80 and 100.
    bool const bright = colours.frame.Brightness() >= kBrightFrameThreshold;
    colours.frameAccent = colours.frame * (bright ? 1.27f : 0.4f);
    colours.frameLine = colours.frame * (bright ? 0.85f : 1.2f);
    colours.frameMid = colours.frame * (bright ? 0.63f : 1.6f);
    colours.frameEdge = colours.frame * (bright ? 0.42f : 2.0f);
}

} // namespace

Colour ParseColourSetting(char const *text, Colour defaultColour)
{
    if (!text)
        return defaultColour;
    Colour colour = defaultColour;
    colour.r = std::uint8_t(ReadComponent(text));
    char const *comma = std::strchr(text, ',');
    // A blank between commas counts as a number without digits, not as a component left out. Over
    // a default of 50,50,50, "200" gives 200,50,50 but "10,,30" gives 10,0,30.
    if (comma) {
        colour.g = std::uint8_t(ReadComponent(comma + 1));
        comma = std::strchr(comma + 1, ',');
        if (comma)
            colour.b = std::uint8_t(ReadComponent(comma + 1));
    }
    return colour;
}

GuiColours ComputeGuiColours(ColourSettingLookup const &lookup)
{
    auto read = [&lookup](char const *name, Colour defaultColour) {
        return ParseColourSetting(lookup(name), defaultColour);
    };

    GuiColours colours;
    colours.background = read("GuiWindowBackgroundColour", Colour(50, 50, 50));
    colours.panelBackground = colours.background;
    bool const light = colours.background.Brightness() >= kLightThreshold;
    ColourDefaults const &defaults = light ? kLightDefaults : kDarkDefaults;
    if (light)
        colours.panelBackground = colours.background - Colour(25, 25, 25);
    colours.frame = read("GuiFrameColour", light ? kSystemButtonFace : kSystemButtonFace / 1.4f);
    colours.textNormal = read("GuiTextColourNormal", light ? colours.panelBackground * 0.3f : Colour(200, 200, 200));
    colours.textComment = read("GuiTextColourComment", defaults.comment);
    colours.textKeyword = read("GuiTextColourKeyword", defaults.keyword);
    colours.textString = read("GuiTextColourString", defaults.string);
    colours.textNumber = read("GuiTextColourNumber", defaults.number);
    colours.selection = read("GuiSelectionBlockColour", defaults.selection);
    int const h = defaults.highlightOffset;
    int const s = defaults.strongHighlightOffset;
    colours.highlight = read("GuiHighlightColour", colours.background.AddOffsets(h, h, h));
    colours.strongHighlight = read("GuiStrongHighlightColour", colours.background.AddOffsets(s, s, s));
    colours.focusBox = read("GuiFocusBoxColour", defaults.focusBox);
    colours.changeAdded = read("GuiChangeAddedColour", defaults.added);
    colours.changeModified = read("GuiChangeModifiedColour", defaults.modified);
    colours.changeDeleted = read("GuiChangeDeletedColour", defaults.deleted);

    Colour const &sel = colours.selection;
    Colour const &back = colours.background;
    // Halfway between the two, with the selection's alpha: 60,60,155 over a background of 50,50,50
    // gives 55,55,102.
    colours.selectionFaded = Colour(int(sel.r * 0.5f + back.r * 0.5f), int(sel.g * 0.5f + back.g * 0.5f),
                                    int(sel.b * 0.5f + back.b * 0.5f), sel.a);
    DeriveFrameShades(colours);
    // Text turns at 80 but the shades at 100, so a frame of brightness 90 gets black text by
    // default together with the shades of a dark frame.
    bool const brightFrame = colours.frame.Brightness() >= kLightThreshold;
    colours.textOnFrame = read("GuiTextColourFrame", brightFrame ? Colour(0, 0, 0) : Colour(200, 200, 200));
    return colours;
}

GuiColours LoadGuiColours()
{
    PrefsManager const *prefs = Service<PrefsManager>::Get();
    Themes const *themes = Service<Themes>::Get();
    return ComputeGuiColours([prefs, themes](char const *name) -> char const * {
        // A preference replaces the theme's text as a whole. With "200" set, green and blue come
        // from the built-in default, even if the theme gives all three.
        if (char const *set = prefs && prefs->FindSetting(name) ? prefs->GetStringValue(name) : nullptr)
            return set;
        return themes ? themes->ColourValue(name) : nullptr;
    });
}
