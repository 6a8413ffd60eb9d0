// The go-anywhere box: a modal box in the middle of the window with an edit box and the
// files it can open (search/GoAnywhereList.h). Typing filters; Up and Down ("Prev",
// "Next") move the mark; Enter opens the marked file, going to the line of "name:42";
// "Close" (Escape) ends it. Typed text that starts with "@" lists the current document's
// symbols from its language server instead. "ListPlaces" lists the given "path:line" places instead (the
// targets of a definition found in several places) until it closes. It is seen only while it is the GUI manager's modal widget:
// "Open" makes it so, as does "GotoDefinition" in a document; each time it opens it takes
// the open documents, the recent files and the current document's project afresh.
#pragma once

#include "gui/EditBox.h"
#include "gui/Widget.h"
#include "search/GoAnywhereList.h"
#include "search/ProjectFiles.h"

#include <memory>
#include <string>

class GuiManager;

class GoAnywhereBox : public Widget {
public:
    static constexpr size_t kMaxRows = 12;

    explicit GoAnywhereBox(GuiManager &gui);

    // "Open", "Close", "Next", "Prev", "EditBoxReturn"; the rest goes to the edit box.
    // Every command is taken.
    char *HandleCommand(char const *sender, char const *command, char const *argument) override;
    Widget *GetWidgetByName(char const *name) override;
    void Advance() override;
    void Render() override;

    GoAnywhereList const &List() const { return m_list; }
    // What the box lists now: the files, or the places "ListPlaces" gave.
    std::vector<GoAnywhereRow> const &Rows() const;
    int Selected() const { return m_selected; }
    EditBox &Box() { return m_box; }
    ProjectFileIndex &ProjectIndex() { return m_projectIndex; }

private:
    // Advance's steps.
    void Begin();
    void End();
    void Layout();
    void TakeProjectFiles();
    void Refilter();
    // Rows of the pairs whose shown text holds the text, at most kMaxRows.
    static void FilterPairs(std::vector<std::pair<GoAnywhereRow, int>> const &pairs, std::string const &text,
                            std::vector<GoAnywhereRow> &rows);
    void AskForSymbols();
    void HandleMouse();
    // Commands.
    void ListPlaces(std::string const &places);
    void Close();
    void OpenMarked();
    // Render's steps.
    void RenderRow(GoAnywhereRow const &row, int y, bool marked);
    int RowHeight() const;
    int RowsTop() const;

    GuiManager &m_gui;
    EditBox m_box{"EditBox", this};
    GoAnywhereList m_list;
    ProjectFileIndex m_projectIndex;
    std::shared_ptr<ProjectFileList const> m_project;
    bool m_projectTakenIn = false; // all of m_project is in the list
    std::string m_root;
    std::vector<std::string> m_openDocuments;
    std::vector<std::string> m_recentFiles;
    std::string m_filteredText; // the text the rows were made for
    std::vector<std::pair<GoAnywhereRow, int>> m_places; // with their 1-based lines
    std::vector<GoAnywhereRow> m_placeRows;             // those the typed text leaves
    // After "@": the current document's symbols from its language server.
    std::vector<std::pair<GoAnywhereRow, int>> m_symbols;
    std::vector<GoAnywhereRow> m_symbolRows;
    bool m_symbolsAsked = false;
    unsigned m_opening = 0; // which opening of the box an answer belongs to
    int m_selected = 0;
    bool m_active = false; // between opening and closing
};

// Makes the box, a direct child of the manager found by name.
GoAnywhereBox *InstallGoAnywhereBox(GuiManager &gui);
