/*
 * Keeps the lines and the percentage, and turns them into a centred box. Advance measures the
 * lines and sets the rectangle through CentreBox; Render draws inside whatever rectangle that
 * left. After a change of lines Advance must therefore run before Render for the box to fit, while
 * a new percentage needs only Render.
 */
#include "gui/ProgressBar.h"

#include "foundation/Bitmap.h"
#include "foundation/Diagnostics.h"
#include "foundation/Service.h"
#include "foundation/TextRenderer.h"
#include "foundation/UiScale.h"
#include "gui/GuiManager.h"
#include "gui/WidgetDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>

namespace {
constexpr size_t kMaxLineLength = 511;
constexpr ScaledLength kBarMaxWidth{120};
} // namespace

CentredBox CentreBox(int widestLine, int lineCount, int lineHeight, int clientWidth, int clientHeight)
{
    // At scale 1 in a window 800 wide, text of 300 gives 320, text of 30 is raised to 100 and text
    // of 900 is cut to 750.
    int width = widestLine + ScaledPixels(20);
    if (width > clientWidth - ScaledPixels(50))
        width = clientWidth - ScaledPixels(50);
    else if (width < ScaledPixels(100))
        width = ScaledPixels(100);
    // The 40 pixels are 10 above the lines and 30 below them, where Render places the bar 25 from
    // the bottom.
    int const height = lineHeight * lineCount + ScaledPixels(40);
    return {(clientWidth - width) / 2, (clientHeight - height) / 2, width, height};
}

ProgressBar::ProgressBar(Widget *parent) : Widget("ProgressBar", parent, 20)
{
    SetFocusable(false);
}

void ProgressBar::AddLine(char const *format, ...)
{
    va_list args;
    va_start(args, format);
    std::string line = FormatStringV(format, args);
    va_end(args);
    // The cut comes after formatting, so it limits the finished text and not the format.
    if (line.size() > kMaxLineLength)
        line.resize(kMaxLineLength);
    m_lines.push_back(std::move(line));
}

void ProgressBar::ClearLines()
{
    m_lines.clear();
}

void ProgressBar::SetPercentage(int percent)
{
    // Render multiplies the bar's width by this, so a value outside 0 to 100 would draw outside
    // the bar.
    m_percent = std::clamp(percent, 0, 100);
}

void ProgressBar::Advance()
{
    GuiManager const *gui = Service<GuiManager>::Get();
    // Without the manager there is no window size to centre in, and the old rectangle stays.
    if (!gui)
        return;
    int widest = 0;
    for (std::string const &line : m_lines)
        widest = std::max(widest, TextWidth(GetPropFont(), line.c_str()));
    CentredBox const box = CentreBox(widest, int(m_lines.size()), GuiLineHeight(), gui->Width(), gui->Height());
    SetRect(box.left, box.top, box.width, box.height);
}

void ProgressBar::Render()
{
    GuiColours const &colours = CurrentGuiColours();
    SetClipRect(Left(), Top(), Width(), Height());
    DrawFilledRect(Left(), Top(), Width(), Height(), colours.frame);
    SetTextColour(colours.textOnFrame);
    int y = Top() + ScaledPixels(10);
    for (std::string const &line : m_lines) {
        // The line is passed as an argument, so a percent sign in it is drawn and not taken as a
        // format.
        DrawStringCentreF(GetPropFont(), Left() + Width() / 2, y, "%s", line.c_str());
        y += GuiLineHeight();
    }
    // A box of 100 gets a bar of 80; from 150 on, the bar stays at 120 (at scale 1).
    int const barWidth = std::min<int>(int(std::trunc(Width() * 0.8)), kBarMaxWidth);
    int const x = Left() + (Width() - barWidth) / 2;
    int const barTop = Top() + Height() - ScaledPixels(25);
    int const inset = ScaledPixels(2);
    int const barHeight = ScaledPixels(20);
    DrawRectOutline(x, barTop, barWidth, barHeight, colours.frameMid);
    DrawFilledRect(x + inset, barTop + inset, barWidth * m_percent / 100, barHeight - 2 * inset, colours.frameEdge);
}
