// The file tree: the project's folders and files in the left panel, which it shares with
// the list of open documents (one of the two is shown; "TogglePanel" swaps them, and the
// choice is remembered with the other widgets' states). The root is the folder opened
// with "OpenFolder" (File > Open folder, or a folder on the command line), else the
// project of the current document when the tree is first shown.
//
// Keys: Up/Down, PgUp/PgDn and Home/End move, Right expands or steps in, Left collapses or steps out, Enter opens
// a file (or expands a folder). A click selects and expands, a double click opens, the
// context menu makes, renames and deletes (to the trash). Open documents are drawn bold
// blue-white, git's modified and new files coloured and marked "M" and "N", ignored files
// hidden or dimmed ("FileTreeShowIgnored"). The tree follows the disk through inotify.
#pragma once

#include "commands/CommandTable.h"
#include "gui/Menu.h"
#include "gui/Widget.h"
#include "search/FileTreeModel.h"
#include "search/FolderWatch.h"

#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

class GuiManager;

class FileTree : public Widget {
public:
    FileTree(GuiManager &gui, Widget *parent);
    ~FileTree() override;

    CommandValue HandleCommand(char const *sender, char const *command, char const *argument) override;
    static std::vector<CommandInfo> DescribeOwnCommands();

    // Makes the folder the root (and shows the tree); false with the reason on the status bar.
    bool OpenFolder(std::string const &folder);
    FileTreeModel &Model() { return m_model; }
    FileTreeModel const &Model() const { return m_model; }
    // Opens the selected file as a document, or expands or collapses the selected folder.
    void Activate();
    // Shows the tree in the left panel instead of the document list, or the other way.
    void TogglePanel();
    // Reads the git state and the changed folders now (tests and the benchmark).
    void FollowDiskNow();
    int RowHeight() const;
    int FirstVisibleRow() const { return m_firstRow; }

    void Advance() override;
    void Render() override;

private:
    static Command<FileTree> const kCommands[];
    enum class Pending { None, NewFile, NewFolder, Rename, OpenFolder };

    // Layout
    int VisibleRows() const;
    int RowAt(int y) const;
    void KeepSelectionVisible();
    // Input
    void TakeRootFromProject();
    void FollowOpenDocuments();
    void FollowDisk();
    void StartGitStatus();
    void TakeGitStatus();
    void HandleMouse();
    void OpenContextMenu(int x, int y);
    void Ask(Pending what);
    void Answer(std::string const &text);
    void DeleteSelected();
    void RememberState();
    void RestoreState();
    // The folder new entries go in: the selected folder, or the selected file's.
    std::string TargetFolder() const;
    // Drawing
    void RenderRow(FileTreeRow const &row, int y, bool selected, int width);

    GuiManager &m_gui;
    FileTreeModel m_model;
    FolderWatch m_watch;
    Menu m_menu;
    std::vector<std::string> m_openPaths;
    std::future<std::map<std::string, GitMark>> m_gitStatus;
    bool m_gitStale = true;
    bool m_rootChosen = false;
    bool m_showIgnored = false;
    int m_firstRow = 0;
    Pending m_pending = Pending::None;
    std::string m_pendingPath;
};

// Puts the tree in its slot of the widget tree; folder (absolute, or "") becomes its root.
FileTree *InstallFileTree(GuiManager &gui, std::string const &folder);
