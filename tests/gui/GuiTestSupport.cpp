/*
 * Builds a small GUI world out of services and drives it frame by frame on a clock that moves only
 * when a helper moves it. Start creates the services of one run and Stop takes them down, while
 * the directory, fonts, size and clock belong to the world and outlive a restart. The mouse
 * helpers queue an event with the input manager and then call Frame, which publishes it before the
 * GUI manager advances, so a test can check the outcome as soon as a helper returns.
 */
#include "tests/gui/GuiTestSupport.h"

#include "foundation/Service.h"

#include "foundation/TextRenderer.h"
#include "gui/WidgetTree.h"
#include "settings/PrefsManager.h"
#include "settings/SettingsServices.h"
#include "settings/WidgetHistory.h"

GuiWorld::GuiWorld(std::string const &historyText, int width, int height) : m_width(width), m_height(height)
{
    if (!historyText.empty())
        m_dir.Write("widget_history.txt", historyText);
    m_fonts.prop = CreateTextRenderer("DejaVu Sans", 8);
    m_fonts.main = CreateTextRenderer("DejaVu Sans Mono", 10);
    Start();
}

GuiWorld::~GuiWorld()
{
    Stop();
}

void GuiWorld::Start()
{
    m_services = std::make_unique<ServiceStack>();
    m_services->AddUnowned<Fonts>(m_fonts);
    m_services->Add<PrefsManager>(CreateLocalSettings(m_dir.File("local_settings.txt")));
    m_services->Add<WidgetHistory>(CreateWidgetHistory(m_dir.File("widget_history.txt")));
    InputManager *input = m_services->Add<InputManager>(std::make_unique<InputManager>());
    // Reads m_now at each call through the captured world, so later steps of the clock are seen
    // without setting it again.
    input->SetClock([this] { return m_now; });
    m_gui = m_services->Add<GuiManager>(std::make_unique<GuiManager>());
    m_backBuffer = std::make_unique<Bitmap>(m_width, m_height);
    SetBackBuffer(m_backBuffer.get());
    BuildWidgetTree(*m_gui);
    m_services->AddUnowned<WidgetTreeLookup>(*m_gui);
    Resize(m_width, m_height);
}

void GuiWorld::Stop()
{
    m_services.reset();
    m_gui = nullptr;
    SetBackBuffer(nullptr);
}

void GuiWorld::Restart()
{
    // Must come before Stop, which destroys the history service along with the rest.
    SaveWidgetHistory();
    Stop();
    Start();
}

void GuiWorld::Resize(int width, int height)
{
    m_width = width;
    m_height = height;
    // The assignment frees the old bitmap, so the global back buffer pointer has to be replaced
    // straight after it.
    m_backBuffer = std::make_unique<Bitmap>(width, height);
    SetBackBuffer(m_backBuffer.get());
    Input().SetClientSize(width, height);
    m_gui->SetRect(0, 0, width, height);
}

void GuiWorld::Frame()
{
    m_now += 1.0 / 60.0;
    Input().Publish(m_now);
    m_gui->Advance();
}

void GuiWorld::MoveMouse(int x, int y)
{
    Input().OnMouseMove(x, y);
    Frame();
}

void GuiWorld::PressLeft()
{
    // Far from any earlier click, so that it never counts as a double click.
    m_now += 1.0;
    Input().OnButton(MouseButton::Left, true);
    Frame();
}

void GuiWorld::ReleaseLeft()
{
    Input().OnButton(MouseButton::Left, false);
    Frame();
}

void GuiWorld::Click(int x, int y, MouseButton button)
{
    MoveMouse(x, y);
    m_now += 1.0;
    Input().OnButton(button, true);
    Frame();
    Input().OnButton(button, false);
    Frame();
}

void GuiWorld::Drag(int fromX, int fromY, int toX, int toY)
{
    MoveMouse(fromX, fromY);
    PressLeft();
    // Passes through the midpoint: a drag from (10, 10) to (50, 30) is seen at (30, 20) on the
    // way.
    MoveMouse((fromX + toX) / 2, (fromY + toY) / 2);
    MoveMouse(toX, toY);
    ReleaseLeft();
}
