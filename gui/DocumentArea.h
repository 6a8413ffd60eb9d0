// What the GUI manager needs from the document manager: the current document view (the
// focus falls back to it, and "CurrentDoc" names it) and the check for unsaved documents
// when the program is asked to end, and its upkeep in every frame. The document manager installs itself with
// GuiManager::SetDocumentArea; until then the GUI manager manages without.
#pragma once

class Widget;

enum class ExitDecision {
    GoAhead,
    Cancel,
    // Ask again next frame (a document was brought to the front before its question).
    Defer,
};

class DocumentArea {
public:
    virtual ~DocumentArea() = default;
    // The current document view, or nullptr when no document is shown.
    virtual Widget *GetCurrentDocView() = 0;
    // Called in every frame in which an exit is latched, whatever has the focus.
    virtual ExitDecision CheckUnsavedDocuments() = 0;
    // The exit goes ahead: write the list of open files.
    virtual void SaveOpenedFiles() = 0;
    // Once a frame, before the widgets, whether or not the area's own list is shown (the
    // file tree can take its place): the work that must go on behind it.
    virtual void Upkeep() {}
};
