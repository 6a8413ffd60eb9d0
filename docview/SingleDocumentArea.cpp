/*
 * Runs a one-document editor area inside the widget tree and guards the document's unsaved
 * changes. Commands, file-open events and the exit check go through MayDiscard before the document
 * may be lost; then NewView puts a fresh untitled view in the slot and Open loads a file into it.
 * Open itself asks nothing, so a caller that replaces a document must keep the order MayDiscard,
 * NewView, Open. The area registers itself with the GUI manager and the window when built and
 * takes both registrations back when destroyed.
 */
#include "docview/SingleDocumentArea.h"

#include "commands/CommandReceiver.h"
#include "commands/StatusMessages.h"
#include "document/Document.h"
#include "document/DocumentCommands.h"
#include "document/DocumentServices.h"
#include "docview/DocView.h"
#include "docview/LoadProgress.h"
#include "foundation/MessageBox.h"
#include "foundation/Service.h"
#include "gui/ContainerLine.h"
#include "gui/GuiManager.h"

#include <strings.h>

SingleDocumentArea::SingleDocumentArea(GuiManager &gui, ContainerLine &managerSlot, ContainerLine &viewSlot)
    : PlaceholderWidget("DocViewManager", &managerSlot, 120), m_gui(gui), m_viewSlot(viewSlot)
{
    // In the placeholder's place, first in its line.
    std::vector<Widget *> const after(managerSlot.Children().begin() + 1, managerSlot.Children().end());
    // The placeholder has the same name as this widget, so it must go before this one is added, or
    // the name would fit two children. The later children are taken out and added again behind it,
    // which keeps their order. The placeholder is expected to be the first child.
    managerSlot.RemoveChild("DocViewManager");
    for (Widget *child : after)
        managerSlot.RemoveChild(child->GetName());
    managerSlot.AddChild(this);
    for (Widget *child : after)
        managerSlot.AddChild(child);
    viewSlot.RemoveChild("BLANK_FOR_DOCVIEW_MANAGER");
    NewView();
    gui.SetDocumentArea(this);
    if (AppWindow *window = Service<AppWindow>::Get())
        window->SetFileOpenEventHandler(this);
}

SingleDocumentArea::~SingleDocumentArea()
{
    if (AppWindow *window = Service<AppWindow>::Get())
        window->SetFileOpenEventHandler(nullptr);
    m_gui.SetDocumentArea(nullptr);
}

void SingleDocumentArea::HandleFileOpenEvent(std::string const &path)
{
    if (!MayDiscard())
        return;
    NewView();
    Open(path);
}

void SingleDocumentArea::NewView()
{
    if (m_view)
        m_viewSlot.RemoveChild(m_view->GetName());
    // Compared while the old view still exists: the assignment below destroys it.
    bool const hadFocus = m_view && m_gui.GetFocus() == m_view.get();
    m_view = std::make_unique<DocView>(&m_viewSlot);
    m_view->GetDocument().SetUntitledName("Untitled");
    m_viewSlot.AddChild(m_view.get());
    m_viewSlot.SetRect(m_viewSlot.Left(), m_viewSlot.Top(), m_viewSlot.Width(), m_viewSlot.Height());
    // The new view takes the focus from the view it replaces, from nobody, or from this area;
    // another widget that has the focus keeps it.
    if (hadFocus || !m_gui.GetFocus() || m_gui.GetFocus() == this)
        m_gui.SetFocus(m_view.get());
}

bool SingleDocumentArea::Open(std::string const &path)
{
    Document &doc = m_view->GetDocument();
    LoadProgress progress;
    bool const loaded = doc.Load(path, &progress);
    // Set after a failed load too, since the view then still shows what was read.
    doc.SetLanguage(ChooseLanguageForPath(doc.GetFullPath()));
    if (!loaded)
        ShowError("%s", doc.GetLoadError().c_str());
    return loaded;
}

Widget *SingleDocumentArea::GetCurrentDocView()
{
    return m_view.get();
}

bool SingleDocumentArea::MayDiscard()
{
    // An unmodified document passes without a question. For a modified one, No gives the changes
    // up, Yes passes only if the save succeeds, and any other answer keeps the document.
    Document &doc = m_view->GetDocument();
    if (!doc.IsModified())
        return true;
    std::string const question = "Save changes to " + doc.GetFullPath() + "?";
    switch (ShowMessageBox("Code Plinket", question, MessageBoxButtons::YesNoCancel)) {
    case MessageBoxAnswer::No:
        return true;
    case MessageBoxAnswer::Yes:
        if (!doc.HasFile()) {
            ShowError("An untitled document has no file to save to");
            // Nothing was saved, so the document has to stay.
            return false;
        }
        return SaveDocumentAndReport(doc);
    default:
        return false;
    }
}

std::vector<std::string> SingleDocumentArea::GetOpenDocumentPaths()
{
    // An untitled document has no path to give, so the list is then empty.
    Document const &doc = m_view->GetDocument();
    return doc.HasFile() ? std::vector<std::string>{doc.GetFullPath()} : std::vector<std::string>{};
}

ExitDecision SingleDocumentArea::CheckUnsavedDocuments()
{
    return MayDiscard() ? ExitDecision::GoAhead : ExitDecision::Cancel;
}

char *SingleDocumentArea::HandleCommand(char const *sender, char const *command, char const *argument)
{
    // Command names match in any letter case, and a null command falls through to the base class.
    // A recognised command counts as handled even when it fails or the user cancels.
    if (command && strcasecmp(command, "Save") == 0) {
        Document &doc = m_view->GetDocument();
        if (doc.HasFile())
            SaveDocumentAndReport(doc);
        else
            ShowError("An untitled document has no file to save to");
        return CommandNothing();
    }
    if (command && strcasecmp(command, "Open") == 0) {
        // A missing path is reported before the question, so the user isn't asked about changes
        // for nothing.
        if (!argument || !*argument)
            ShowError("Open needs the path of a file");
        else if (MayDiscard()) {
            NewView();
            Open(argument);
        }
        return CommandNothing();
    }
    if (command && strcasecmp(command, "Close") == 0) {
        if (MayDiscard())
            NewView();
        return CommandNothing();
    }
    return PlaceholderWidget::HandleCommand(sender, command, argument);
}

void SingleDocumentArea::Advance()
{
    Document const &doc = m_view->GetDocument();
    // Rebuilt on each call, so a modified notes.txt is listed as "notes.txt *" and loses the star
    // once it is saved.
    std::string name = doc.HasFile() ? doc.GetPath().Name() : doc.GetFullPath();
    if (doc.IsModified())
        name += " *";
    SetLines({name});
}

SingleDocumentArea *InstallSingleDocumentArea(GuiManager &gui, std::string const &file)
{
    // The cast gives null both for a missing widget and for one of another type; either way
    // nothing has been built yet.
    auto *managerSlot = dynamic_cast<ContainerLine *>(gui.GetWidgetByName("DocContainerOuter"));
    auto *viewSlot = dynamic_cast<ContainerLine *>(gui.GetWidgetByName("DocContainerInner"));
    if (!managerSlot || !viewSlot)
        return nullptr;
    auto *area = gui.Adopt(std::make_unique<SingleDocumentArea>(gui, *managerSlot, *viewSlot));
    // The result isn't needed: Open reports a failure itself, and the area is returned with
    // whatever was read.
    if (!file.empty())
        area->Open(file);
    gui.SetFocus(area->GetView());
    return area;
}
