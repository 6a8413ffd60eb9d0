// A stand-in for the document view in GUI tests: the widget "DocView" holding a real
// Document, made the current document view of the GUI manager and given the focus. Typed
// characters go to the document as the view sends them; every other command goes to the
// document's command table.
#pragma once

#include "document/Document.h"
#include "document/DocumentCommands.h"
#include "document/DocumentEditing.h"
#include "gui/DocumentArea.h"
#include "gui/GuiManager.h"
#include "gui/PlaceholderWidget.h"

#include <initializer_list>
#include <memory>
#include <strings.h>

class GuiWorld;

// Holds the modifiers down, presses and lets go of the key in one frame, then lets go of
// the modifiers in the next (the way a user's fingers do).
void PressKey(GuiWorld &world, std::initializer_list<int> modifiers, int key);
// The text arrives as typed characters in one frame.
void TypeText(GuiWorld &world, char const *text);

class TestDocView : public PlaceholderWidget, public DocumentArea {
public:
    explicit TestDocView(GuiManager &gui) : PlaceholderWidget("DocView", &gui, 20), m_gui(gui)
    {
        gui.SetDocumentArea(this);
        gui.SetFocus(this);
    }
    ~TestDocView() override { m_gui.SetDocumentArea(nullptr); }

    CommandValue HandleCommand(char const *, char const *command, char const *argument) override
    {
        if (strcasecmp(command, "insert_text") == 0) {
            // One byte is a key (Enter, Backspace...); more is one UTF-8 character.
            if (argument && argument[0] && !argument[1])
                InsertChar(*m_doc, argument[0]);
            else if (argument)
                InsertText(*m_doc, argument);
            return CommandValue::Nothing();
        }
        return HandleDocumentCommand(*m_doc, command, argument);
    }

    Widget *GetCurrentDocView() override { return this; }
    ExitDecision CheckUnsavedDocuments() override { return ExitDecision::GoAhead; }
    void SaveOpenedFiles() override {}

    Document &Doc() { return *m_doc; }
    std::string Text() const
    {
        int const last = m_doc->LineCount() - 1;
        return m_doc->GetText(0, 0, m_doc->LineLength(last), last);
    }
    // A new document holding the text, without undo history, the cursor at its start.
    void Reset(char const *text)
    {
        m_doc = std::make_unique<Document>();
        int x = 0;
        int y = 0;
        for (char const *p = text; *p; ++p) {
            m_doc->InsertNoUndo(x, y, *p);
            x = *p == '\n' ? 0 : x + 1;
            y += *p == '\n' ? 1 : 0;
        }
        m_doc->SetCursor(0, 0, false);
    }

private:
    GuiManager &m_gui;
    std::unique_ptr<Document> m_doc = std::make_unique<Document>();
};
