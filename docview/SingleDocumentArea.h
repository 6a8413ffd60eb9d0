// The document area of a program that shows one document: a view in the document slot of
// the widget tree, holding an untitled document or the file named on the command line.
// It stands where the document manager goes ("DocViewManager"), lists the document there,
// and does the manager's part for one document: saving, closing (a new untitled document
// takes its place) and the question about unsaved changes when the program ends.
#pragma once

#include "gui/DocumentArea.h"
#include "gui/OpenDocumentList.h"
#include "gui/PlaceholderWidget.h"
#include "platform/AppWindow.h"

#include <memory>
#include <string>

class ContainerLine;
class DocView;
class GuiManager;

class SingleDocumentArea : public PlaceholderWidget,
                           public DocumentArea,
                           public FileOpenEventHandler,
                           public OpenDocumentList {
public:
    // Takes the slot of the "DocViewManager" placeholder in its container; the view goes
    // into the container of the "BLANK_FOR_DOCVIEW_MANAGER" slot.
    SingleDocumentArea(GuiManager &gui, ContainerLine &managerSlot, ContainerLine &viewSlot);
    ~SingleDocumentArea() override;

    // "Save", "Close", "Open" <path> (in place of the document, asking about its changes);
    // anything else is not handled.
    char *HandleCommand(char const *sender, char const *command, char const *argument) override;
    void Advance() override;

    // Loads the file into the view's document (the whole file, showing progress). False,
    // with the reason on the status bar, when it could not be read; the view then holds
    // what was read.
    bool Open(std::string const &path);

    DocView *GetView() const { return m_view.get(); }
    Widget *GetCurrentDocView() override;
    ExitDecision CheckUnsavedDocuments() override;
    void SaveOpenedFiles() override {}
    std::vector<std::string> GetOpenDocumentPaths() override;
    void HandleFileOpenEvent(std::string const &path) override;

private:
    // Asks about unsaved changes: true when the document may go.
    bool MayDiscard();
    void NewView();

    GuiManager &m_gui;
    ContainerLine &m_viewSlot;
    std::unique_ptr<DocView> m_view;
};

// Builds the area into the GUI manager's tree (which BuildWidgetTree made) and opens the
// file when one is named. The area belongs to the manager.
SingleDocumentArea *InstallSingleDocumentArea(GuiManager &gui, std::string const &file);
