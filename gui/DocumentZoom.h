// The documents' zoom: the size of the document views' font, apart from the main font
// the rest of the interface keeps. "DocumentZoom" holds it in points (0: the main font's
// size); each step is one point, between kMinZoom and kMaxZoom.
#pragma once

class PrefsManager;

constexpr int kMinZoom = 6;
constexpr int kMaxZoom = 72;

// The size the document views draw at.
int DocumentFontSize(PrefsManager const &prefs);
// The size after a step of +1 or -1 from size, kept within the limits.
int ZoomedSize(int size, int step);
// Steps the zoom (step 0: back to the main font's size) and remakes the font.
void ZoomDocuments(int step);
// Makes the zoomed font for the setting, or drops it when the main font serves.
void RemakeDocumentFont();
