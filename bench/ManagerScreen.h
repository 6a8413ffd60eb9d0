// The whole window at full HD for the benchmarks of the document manager and of what works
// beside it: the fonts, input, file watcher, back buffer and the GUI's widget tree with the
// document manager installed, driven one frame at a time on a clock of its own, and a
// temporary folder for the files it opens.
#pragma once

#include "docmanager/DocViewManager.h"
#include "docmanager/FileUpdateWatcher.h"
#include "foundation/Bitmap.h"
#include "foundation/Service.h"
#include "foundation/TextRenderer.h"
#include "gui/GuiManager.h"
#include "gui/WidgetTree.h"
#include "platform/InputManager.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

namespace bench {

class ManagerScreen {
public:
    static constexpr int kWidth = 1920;
    static constexpr int kHeight = 1080;

    ManagerScreen()
    {
        m_fonts.prop = CreateTextRenderer("DejaVu Sans", 8);
        m_fonts.main = CreateTextRenderer("DejaVu Sans Mono", 10);
        m_input.SetClientSize(kWidth, kHeight);
        SetBackBuffer(&m_backBuffer);
        BuildWidgetTree(m_gui);
        m_manager = InstallDocViewManager(m_gui, "");
    }
    ~ManagerScreen() { SetBackBuffer(nullptr); }
    ManagerScreen(ManagerScreen const &) = delete;
    ManagerScreen &operator=(ManagerScreen const &) = delete;

    // One frame: the input published, the GUI laid out, advanced and drawn.
    void Frame()
    {
        Advance();
        Render();
    }
    // The frame's halves, for a loop that draws only the frames its pacer allows.
    void Advance()
    {
        m_now += 1.0 / 60.0;
        m_input.Publish(m_now);
        m_gui.SetRect(0, 0, kWidth, kHeight);
        m_gui.Advance();
    }
    void Render()
    {
        m_gui.Render();
        benchmark::DoNotOptimize(m_backBuffer.Pixels());
    }

    GuiManager &Gui() { return m_gui; }
    DocViewManager &Manager() { return *m_manager; }
    TempDir &Dir() { return m_dir; }
    Bitmap const &BackBuffer() const { return m_backBuffer; }

private:
    Fonts m_fonts;
    ScopedService<Fonts> m_installedFonts{m_fonts};
    InputManager m_input;
    ScopedService<InputManager> m_installedInput{m_input};
    FileUpdateWatcher m_watcher;
    ScopedService<FileWatch> m_installedWatcher{m_watcher};
    Bitmap m_backBuffer{kWidth, kHeight};
    GuiManager m_gui;
    ScopedService<GuiManager> m_installedGui{m_gui};
    TempDir m_dir{"plinket-bench"};
    DocViewManager *m_manager = nullptr;
    double m_now = 0.0;
};

} // namespace bench
