// The find bar ("FindBar"): the strip above the documents that finds and replaces in the
// current document (modes 0 and 1) and across files (modes 2 and 3). Hidden until a key or
// menu sets its mode. A run across files goes on worker threads (search/FilesRun.h); each
// frame takes a bounded batch of its results into the results view.
#pragma once

#include "gui/EditBox.h"
#include "gui/Icon.h"
#include "gui/TextButton.h"
#include "gui/TickBox.h"
#include "gui/Widget.h"
#include "platform/FileDialog.h"
#include "search/DocumentFind.h"
#include "search/DocumentMatchCount.h"
#include "search/EditorDocuments.h"
#include "search/FilesRun.h"

#include <memory>
#include <vector>

class Document;
class ResultsView;

class FindBar : public Widget {
public:
    enum Mode { FindInDocument = 0, ReplaceInDocument = 1, FindInFiles = 2, ReplaceInFiles = 3 };

    explicit FindBar(Widget *parent);
    ~FindBar() override;

    CommandValue HandleCommand(char const *sender, char const *command, char const *argument) override;
    // Its commands, for the command catalogue.
    static std::vector<CommandInfo> DescribeOwnCommands();
    void SetRect(int left, int top, int width, int height) override;
    Widget *GetWidgetByName(char const *name) override;
    void Advance() override;
    void Render() override;

    void SetMode(int mode);
    int GetMode() const { return m_mode; }
    void Open();
    void Close();
    bool IsRunning() const { return m_run && m_run->IsRunning(); }
    EditBox *FocusedEditBox() { return m_active[static_cast<size_t>(m_focused)]; }
    FindOptions Options() const;
    // "3 of 12" for the current document, "" while it is being counted.
    std::string MatchCountText() const;

    // Where the bar finds its documents; the editor's own unless a test sets others.
    void SetDocumentsForTesting(OpenDocuments *documents) { m_documents = documents; }
    // Events taken from a run in one frame.
    static constexpr size_t kEventsPerFrame = 2000;

private:
    // Commands
    static Command<FindBar> const kCommands[];
    void FindNext(bool invert);
    void Replace(bool all);
    void SelectAllMatches();
    void StartRun();
    bool ConfirmReplaceInFiles(FilesRunRequest const &request);
    void StopRun();
    void MoveFocus(int step);
    void SetPathToCurrentFolder();
    void StartPathAtProjectRoot();
    void BrowseForFolder();
    std::unique_ptr<SearchRegex> BuildPattern();
    void Show(FindOutcome const &outcome);

    // Layout, input and drawing
    void ApplyMode(int mode);
    void LayOutRows();
    void LayOutParent();
    int EditBoxCount() const;
    bool OpenFilesOnly() const;
    void AdvanceRun();
    void AdvanceControls();
    void AdvanceMatchMarks();
    void ClearMatchMarks();
    void RenderProgress();
    void RenderControls();
    void RenderMatchCount();

    static Document *CurrentDocument();
    static ResultsView *FindResultsView();

    TickBox m_matchCase{"MatchCase", this};
    TickBox m_backwards{"SearchBackwards", this};
    TickBox m_wholeWord{"WholeWordOnly", this};
    TickBox m_regex{"RegularExpressions", this};
    TickBox m_openFiles{"SearchInOpenFiles", this};
    TickBox m_includeIgnored{"IncludeIgnored", this};
    EditBox m_find{"FindEditBox", this};
    EditBox m_replace{"ReplaceEditBox", this};
    EditBox m_filePattern{"FilePatternEditBox", this};
    EditBox m_path{"PathEditBox", this};
    TextButton m_cdButton{"CdButton", this, ".", 0, "Set path to directory of current file"};
    TextButton m_browseButton{"BrowseButton", this, "...", -1, "Open path selection dialog"};
    TextButton m_findNextButton{"FindNextButton", this, "Find Next", 0, nullptr};
    TextButton m_replaceButton{"ReplaceButton", this, "Replace", 0, nullptr};
    TextButton m_replaceAllButton{"ReplaceAllButton", this, "Replace All", 8, nullptr};
    TextButton m_goButton{"GoButton", this, "Go", 0, nullptr};
    Icon m_closeButton{"CloseButton", IconShape::Close, this};

    int m_mode = FindInDocument;
    std::vector<EditBox *> m_active;
    int m_focused = 0;
    std::vector<TickBox *> m_ticks;
    std::vector<TextButton *> m_buttons;
    std::vector<char const *> m_labels;

    EditorDocuments m_editorDocuments;
    OpenDocuments *m_documents = &m_editorDocuments;
    std::unique_ptr<FilesRun> m_run;
    std::unique_ptr<FileDialogRunner> m_dialogs;

    // The current document's matches of the Find text: marked in the views, counted.
    std::string m_markedKey;
    DocumentMatchCount m_matchCount;
};
