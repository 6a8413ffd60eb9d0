// What the gutter's marks come from, installed for a test: the shipped icons, bookmarks
// and breakpoints kept in a temporary folder, and a debugger's run paused where the test
// says.
#pragma once

#include "document/MarksManagers.h"
#include "foundation/ResourceManager.h"
#include "foundation/Service.h"
#include "gui/DebugState.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/TempDir.h"

#include <memory>
#include <optional>
#include <string>

struct ProgramRun : DebugState {
    bool attached = false;
    bool running = false;
    std::string file;
    int line = 2;
    bool IsAttached() const override { return attached; }
    bool IsRunning() const override { return running; }
    bool GetProgramCounter(std::string &f, int &l) const override
    {
        f = file;
        l = line;
        return true;
    }
};

class GutterMarksServices {
public:
    GutterMarksServices() : m_resources(ResourceManager::Create(PLINKET_DATA_DIR, m_error))
    {
        if (m_resources)
            m_installedResources.emplace(*m_resources);
    }

    // False, with Error() saying why, when the icons could not be loaded.
    bool Ready() const { return m_resources != nullptr; }
    std::string const &Error() const { return m_error; }
    TempDir &Dir() { return m_dir; }
    BookmarksManager &Bookmarks() { return m_bookmarks; }
    BreakpointsManager &Breakpoints() { return m_breakpoints; }
    ProgramRun &Run() { return m_run; }

private:
    std::string m_error;
    std::unique_ptr<ResourceManager> m_resources;
    std::optional<ScopedService<ResourceManager>> m_installedResources;
    TempDir m_dir;
    BookmarksManager m_bookmarks{m_dir.File("bookmarks.txt")};
    BreakpointsManager m_breakpoints{m_dir.File("breakpoints.txt")};
    ProgramRun m_run;
    ScopedService<BookmarksManager> m_installedBookmarks{m_bookmarks};
    ScopedService<BreakpointsManager> m_installedBreakpoints{m_breakpoints};
    ScopedService<DebugState> m_installedRun{m_run};
};
