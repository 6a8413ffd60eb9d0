// A small GUI world for the tests: the fake platform, real settings and widget history in
// a temporary directory, the input manager on a fake clock, a back buffer, the real fonts,
// and a GuiManager installed as the service with the main window's widget tree.
#pragma once

#include "foundation/Bitmap.h"
#include "foundation/Service.h"
#include "foundation/TextRenderer.h"
#include "gui/GuiManager.h"
#include "platform/InputManager.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/TempDir.h"

#include <memory>
#include <string>

class GuiWorld {
public:
    // historyText: the starting widget_history.txt (none written when empty).
    explicit GuiWorld(std::string const &historyText = "", int width = 800, int height = 600);
    ~GuiWorld();

    GuiManager &Gui() { return *m_gui; }
    InputManager &Input() { return *Service<InputManager>::Get(); }
    Bitmap &BackBuffer() { return *m_backBuffer; }
    TempDir const &Dir() const { return m_dir; }
    FakePlatform &Platform() { return m_platform; }
    template <typename T = Widget>
    T *Find(char const *name)
    {
        return dynamic_cast<T *>(m_gui->GetWidgetByName(name));
    }

    // Lays the tree out for a window of this client size (and resizes the back buffer).
    void Resize(int width, int height);
    // One frame: publishes the input queued since the last frame (1/60 s later on the fake
    // clock) and advances the GUI manager.
    void Frame();
    // The next frame comes this much later than it otherwise would (a stall, a pause).
    void Wait(double seconds) { m_now += seconds; }
    void Render() { m_gui->Render(); }
    // Mouse input, each followed by a frame.
    void MoveMouse(int x, int y);
    void PressLeft();
    void ReleaseLeft();
    void Click(int x, int y, MouseButton button = MouseButton::Left);
    // Drags with the left button from one point to another in a few frames.
    void Drag(int fromX, int fromY, int toX, int toY);

    // Saves the widget history as shut-down does, and starts again on the same files.
    void Restart();

private:
    void Start();
    void Stop();

    FakePlatform m_platform;
    TempDir m_dir;
    int m_width;
    int m_height;
    double m_now = 100.0;
    std::unique_ptr<Bitmap> m_backBuffer;
    Fonts m_fonts;
    // The settings, history, input and GUI manager of one run (Restart makes them anew).
    std::unique_ptr<ServiceStack> m_services;
    GuiManager *m_gui = nullptr;
};
