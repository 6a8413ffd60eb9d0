// The completion pop-up of a document view: the words offered for the word being typed,
// shown below the cursor, one of them marked. The view drives it: it rebuilds the list
// after each typed character, accepts the marked word on Tab and hides it before any
// other command; "Next" and "Prev" move the mark. While shown it answers to the name
// "AutoComplete" through its view.
#pragma once

#include "docview/CompletionWords.h"
#include "gui/Widget.h"

#include <vector>

class Document;

class AutoCompletion : public Widget {
public:
    explicit AutoCompletion(Widget *view);

    bool HasFocus() override { return false; }
    // "Hide"; "Next" and "Prev" (not handled with fewer than two entries). Anything else is
    // taken while the list has two entries or more.
    CommandValue HandleCommand(char const *sender, char const *command, char const *argument) override;
    // Its commands, for the command catalogue.
    static std::vector<CommandInfo> DescribeOwnCommands();
    void Render() override;
    // Hidden for the moment only: not remembered in the widget history.
    void Hide() override { SetHiddenState(HiddenState::Hidden); }

    // Rebuilds the list for the word before the document's cursor; shown when not empty.
    void UpdateCompletions(Document const &doc);
    // A language server's items for the document as it is now: they come first, the
    // document's words after them (a word the server offers too is listed once), and the
    // list is shown with the first marked. Nothing is shown when both are empty.
    void ShowServerItems(Document const &doc, std::vector<CompletionEntry> items);
    // Replaces the typed word by the marked entry in one undo step, then hides the list.
    // False when no entry is marked (nothing changes).
    bool AcceptCompletion(Document &doc);

    std::vector<CompletionEntry> const &Entries() const { return m_entries; }
    int Selected() const { return m_selected; }

private:
    static Command<AutoCompletion> const kCommands[];
    CommandValue MoveMark(int step);
    std::vector<CompletionEntry> m_entries;
    int m_selected = -1; // -1: nothing can be accepted
    int m_serverLine = -1; // where the server's items were asked for (they hold places)
};
