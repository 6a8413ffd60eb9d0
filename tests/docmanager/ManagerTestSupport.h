// The document manager built into the GUI test world (fake platform, real fonts), with
// its home folder and a folder of real files in temporary directories.
#pragma once

#include "commands/CommandReceiver.h"
#include "commands/CommandSender.h"
#include "docmanager/DocViewManager.h"
#include "document/Document.h"
#include "docview/DocView.h"
#include "foundation/ProgramPaths.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/BuildPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Gives tests a working document manager whose settings and state go to a temporary home folder,
// and helpers that drive it directly or by named commands. The home folder outlives a restart, so
// the next manager finds what the previous one saved. Each start sets the manager pointer anew, so
// references to documents must be fetched again after a restart. Files are read back as raw bytes,
// which lets tests compare exactly what was written.
inline std::string ReadFile(std::string const &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ManagerWorld {
public:
    ManagerWorld()
    {
        // The paths are filled in before Start, so they are in place when the manager is
        // installed. Only the data directory is the real one of the build.
        m_paths.homeDirectory = m_home.Path();
        m_paths.stateDirectory = m_home.Path();
        m_paths.cacheDirectory = m_home.Path();
        m_paths.userDataDirectory = m_home.File("user-data");
        m_paths.dataDirectory = PLINKET_DATA_DIR;
        m_paths.programDirectory = m_home.Path();
        Start("");
    }

    // A new manager on the same home folder, as the next run of the program makes.
    void Restart(std::string const &file = "")
    {
        // The list of open files has to be saved while the old manager and its world still exist;
        // the new manager is installed only after the world has restarted.
        m_manager->SaveOpenedFiles();
        m_world.Restart();
        Start(file);
    }

    DocViewManager &Manager() { return *m_manager; }
    GuiWorld &World() { return m_world; }
    TempDir &Files() { return m_files; }
    std::string Home(std::string const &name) { return m_home.File(name); }
    Document &Doc(int index) { return m_manager->ViewAt(index)->GetDocument(); }
    Document &Current() { return Doc(m_manager->Current()); }

    // Writes straight to the disk, past the manager. Used again with the name of an open file, it
    // plays the other program that changes it.
    std::string File(std::string const &name, std::string const &text = "text\n")
    {
        return m_files.Write(name, text);
    }
    // The documents' names in list order.
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (int i = 0; i < m_manager->Count(); ++i) {
            Document &doc = Doc(i);
            names.push_back(doc.HasFile() ? doc.GetPath().Name() : doc.GetFullPath());
        }
        return names;
    }
    std::string CurrentName()
    {
        Document &doc = Current();
        return doc.HasFile() ? doc.GetPath().Name() : doc.GetFullPath();
    }
    std::string Send(char const *command, char const *argument = "")
    {
        CommandValue const result = SendCommand("test", "DocViewManager", command, argument);
        return result.ToText();
    }
    // Goes to the current document and not to the manager, so it types into whichever document is
    // current at the time.
    void Type(char const *text) { SendCommandAndFree("test", "CurrentDoc", "insert_text", text); }

private:
    // Apart from the constructor because ASSERT_NE needs a function that returns void.
    void Start(std::string const &file)
    {
        m_manager = InstallDocViewManager(m_world.Gui(), file);
        ASSERT_NE(m_manager, nullptr);
    }

    GuiWorld m_world;
    TempDir m_home;
    TempDir m_files;
    ProgramPaths m_paths;
    // Declared after m_paths, from which it is built, and so destroyed before it.
    ScopedService<ProgramPaths> m_pathsService{m_paths};
    // Not owned: this class never deletes it.
    DocViewManager *m_manager = nullptr;
};
