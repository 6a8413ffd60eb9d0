/*
 * Resolves one stored zoom setting to a point size and keeps a separate font for it only while
 * that differs from the main size. ZoomDocuments stores the setting before RemakeDocumentFont
 * reads it back. Both take the size from DocumentFontSize.
 */
#include "gui/DocumentZoom.h"

#include "foundation/Service.h"
#include "foundation/TextRenderer.h"
#include "foundation/UiScale.h"
#include "platform/FramePacer.h"
#include "settings/PrefsManager.h"

#include <algorithm>

int DocumentFontSize(PrefsManager const &prefs)
{
    int const zoom = prefs.GetInt("DocumentZoom");
    return zoom > 0 ? std::clamp(zoom, kMinZoom, kMaxZoom) : prefs.GetInt("MainFontSize");
}

int ZoomedSize(int size, int step)
{
    return std::clamp(size + step, kMinZoom, kMaxZoom);
}

void ZoomDocuments(int step)
{
    PrefsManager *prefs = Service<PrefsManager>::Get();
    if (!prefs)
        return;
    // Steps count from the size in use: with zoom 0 and a main size of 10, a step of 1 stores 11.
    prefs->SetInt("DocumentZoom", step == 0 ? 0 : ZoomedSize(DocumentFontSize(*prefs), step));
    RemakeDocumentFont();
}

void RemakeDocumentFont()
{
    PrefsManager const *prefs = Service<PrefsManager>::Get();
    Fonts *fonts = Service<Fonts>::Get();
    if (!prefs || !fonts)
        return;
    int const size = DocumentFontSize(*prefs);
    if (size == prefs->GetInt("MainFontSize")) {
        fonts->zoomed.reset();
    } else if (std::unique_ptr<TextRenderer> made =
                   CreateTextRenderer(prefs->GetStringValue("MainFontName"), ScaledFontSize(size),
                                      prefs->GetInt("FontAntiAliasing") != 0)) {
        // When no font could be made, the previous one stays in use.
        fonts->zoomed = std::move(made);
    }
    GetFramePacer().ResetCounter();
}
