// The go-anywhere box: a picker box (search/PickerBox.h) of the files it can open
// (search/GoAnywhereList.h). Enter opens the marked file, going to the line of "name:42".
// "Open" shows it, as does "GotoDefinition" in a document; "Close" (Escape), "Next" and
// "Prev" (Down and Up) are the box's. Each time it opens it takes the open documents, the
// recent files and the current document's project afresh. Typed text that starts with "@"
// lists the current document's symbols from its language server instead; "ListPlaces"
// lists the given "path:line" places (the targets of a definition found in several places)
// until it closes.
#pragma once

#include "commands/CommandTable.h"
#include "search/GoAnywhereList.h"
#include "search/PickerBox.h"
#include "search/ProjectFiles.h"

#include <memory>
#include <string>

class GuiManager;

class GoAnywhereBox : public PickerBox {
public:
    explicit GoAnywhereBox(GuiManager &gui);

    // Its commands, for the command catalogue.
    static std::vector<CommandInfo> DescribeOwnCommands();

    GoAnywhereList const &List() const { return m_list; }
    // What the box lists now: the files, the symbols after "@", or the places "ListPlaces" gave.
    std::vector<GoAnywhereRow> const &Rows() const;
    ProjectFileIndex &ProjectIndex() { return m_projectIndex; }

private:
    static Command<GoAnywhereBox> const kCommands[];

    CommandValue RunOwnCommand(char const *command, char const *argument) override;
    void Begin() override;
    void End() override;
    void AdvanceRows() override;
    void Filter(std::string const &text) override;
    size_t RowCount() const override { return Rows().size(); }
    void ChooseMarked() override;
    std::vector<PickerRow> RowsToDraw() const override;
    char const *EmptyText() const override;
    void ListPlaces(std::string const &places);
    void AskForSymbols();
    // Rows of the pairs whose shown text holds the text, at most kMaxRows.
    static void FilterPairs(std::vector<std::pair<GoAnywhereRow, int>> const &pairs, std::string const &text,
                            std::vector<GoAnywhereRow> &rows);

    GoAnywhereList m_list;
    ProjectFileIndex m_projectIndex;
    std::shared_ptr<ProjectFileList const> m_project;
    bool m_projectTakenIn = false; // all of m_project is in the list
    std::string m_root;
    std::vector<std::string> m_openDocuments;
    std::vector<std::string> m_recentFiles;
    std::string m_filter; // the text the rows were made for
    std::vector<std::pair<GoAnywhereRow, int>> m_places; // with their 1-based lines
    std::vector<GoAnywhereRow> m_placeRows;             // those the typed text leaves
    // After "@": the current document's symbols from its language server.
    std::vector<std::pair<GoAnywhereRow, int>> m_symbols;
    std::vector<GoAnywhereRow> m_symbolRows;
    bool m_symbolsAsked = false;
    unsigned m_opening = 0; // which opening of the box an answer belongs to
};

// Makes the box, a direct child of the manager found by name.
GoAnywhereBox *InstallGoAnywhereBox(GuiManager &gui);
