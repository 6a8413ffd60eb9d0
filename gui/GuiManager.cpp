/*
 * Carries out the commands that move the focus, show widgets and open dialogs, and keeps the
 * manager's pointers into the widget tree in step. A command goes from HandleCommand through
 * kCommands to a method that finds its widget by name or by a point on the screen, and then mostly
 * ends in SetFocus, SetModalWidget or Show. The focus, the saved focus, the modal widget and the
 * mouse owner are plain pointers that own nothing, so a widget that is destroyed has to be
 * reported to ForgetWidget before they are used again.
 */
#include "gui/GuiManager.h"

#include "commands/StatusMessages.h"
#include "foundation/ProgramPaths.h"
#include "foundation/ProgramVersion.h"
#include "foundation/Service.h"
#include "foundation/TextRenderer.h"
#include "foundation/UiScale.h"
#include "gui/DocumentArea.h"
#include "gui/DocumentZoom.h"
#include "gui/MenuBar.h"
#include "platform/AppWindow.h"
#include "platform/ExitRequest.h"
#include "platform/FramePacer.h"
#include "platform/InputManager.h"
#include "platform/Platform.h"
#include "settings/WidgetHistory.h"

#include <cstdarg>
#include <string>
#include <strings.h>

namespace {

constexpr ScaledLength kWindowBorder{4};
constexpr ScaledLength kFocusStep{10}; // how far beside the focus a focus move looks


std::string AboutText()
{
    return std::string("Code Plinket ") + ProgramVersion() + "\nA programmer's text editor.\nBuilt " + BuildDate() +
           ".\n";
}

} // namespace

int GuiLineHeight()
{
    TextRenderer const *font = GetPropFont();
    return font ? font->GetCharHeight() : 12;
}

GuiManager::GuiManager() : Widget("GuiManager", nullptr, 20)
{
    // A lookup that answers nullptr for every name yields the built-in colours, so there is a
    // usable set until SetColours is called.
    m_colours = ComputeGuiColours([](char const *) { return nullptr; });
}

GuiManager::~GuiManager()
{
    UnregisterCommandReceiver(this);
    if (InputManager *input = Service<InputManager>::Get())
        input->SetMouseMoveHandler(nullptr);
    // The tree is going: nothing to fall back to.
    m_mainContainer = nullptr;
    m_overlay = nullptr;
    m_menuBar = nullptr;
    // With these null, a ForgetWidget call made while a widget is being destroyed matches none of
    // them, so it neither moves the focus nor asks m_documentArea, which is not cleared here.
    m_focus = m_savedFocus = m_modal = m_mouseOwner = nullptr;
    // The last made first: children go before their containers.
    while (!m_ownedWidgets.empty()) {
        // Taken out of the list before it is destroyed, so the list holds no half-destroyed widget
        // while the destructor runs.
        std::unique_ptr<Widget> widget = std::move(m_ownedWidgets.back());
        m_ownedWidgets.pop_back();
        widget.reset();
    }
}

Command<GuiManager> const GuiManager::kCommands[] = {
    // The focus moves to the widget beside it; with no focus they are not taken.
    {"MoveFocusUp", "Move the keyboard to the widget above",
     [](GuiManager &g, char const *) {
         // The probe lies one step beyond the middle of the edge: with a step of 10, a focus at
         // left 100, top 50 and width 200 looks at (200, 40).
         return g.WithFocus([&] {
             g.MoveFocusToPoint(g.m_focus->Left() + g.m_focus->Width() / 2, g.m_focus->Top() - kFocusStep);
         });
     }},
    {"MoveFocusDown", "Move the keyboard to the widget below",
     [](GuiManager &g, char const *) {
         return g.WithFocus([&] {
             g.MoveFocusToPoint(g.m_focus->Left() + g.m_focus->Width() / 2,
                                g.m_focus->Top() + g.m_focus->Height() + kFocusStep);
         });
     }},
    {"MoveFocusLeft", "Move the keyboard to the widget on the left",
     [](GuiManager &g, char const *) { return g.WithFocus([&] { g.MoveFocusSideways(true); }); }},
    {"MoveFocusRight", "Move the keyboard to the widget on the right",
     [](GuiManager &g, char const *) { return g.WithFocus([&] { g.MoveFocusSideways(false); }); }},
    {"About", "About Code Plinket",
     [](GuiManager &, char const *) {
         GetPlatform().ShowMessageBox("About Code Plinket", AboutText(),
                                      MessageBoxButtons::Ok);
     }},
    {"Exit", "Quit the editor", [](GuiManager &, char const *) { RequestAppExit(); }},
    {"ZoomIn", "Make the documents' text a point bigger", [](GuiManager &, char const *) { ZoomDocuments(1); }},
    {"ZoomOut", "Make the documents' text a point smaller", [](GuiManager &, char const *) { ZoomDocuments(-1); }},
    {"ZoomReset", "Show the documents' text at the main font's size",
     [](GuiManager &, char const *) { ZoomDocuments(0); }},
    {"Show", "Show a widget (its tab in front)",
     [](GuiManager &g, char const *a) {
         if (!a || !*a)
             ShowError("Show needs the name of a widget");
         else
             g.Show(a);
     },
     0, Takes("widget name")},
    {"ShowDataFile", "Open one of the editor's data files", [](GuiManager &g, char const *a) { g.ShowDataFile(a); },
     0, Takes("file name")},
    {"SetModalWidget", "Make a widget the modal one",
     [](GuiManager &g, char const *a) { g.SetModalWidgetByName(a); }, kCommandInternal, Takes("widget name")},
    {"SetFocus", "Give the keyboard to a widget", [](GuiManager &g, char const *a) { g.FocusByName(a); },
     kCommandInternal, Takes("widget name")},
};

std::vector<CommandInfo> GuiManager::DescribeOwnCommands()
{
    return DescribeCommands(kCommands);
}

CommandValue GuiManager::HandleCommand(char const *, char const *command, char const *argument)
{
    return RunCommand(kCommands, *this, command, argument);
}

template <typename Step>
CommandValue GuiManager::WithFocus(Step step)
{
    // None means the command was not taken. Once there is a focus the answer is Nothing, even if
    // the step found no widget to move to.
    if (!m_focus)
        return CommandValue::None();
    step();
    return CommandValue::Nothing();
}

void GuiManager::SetModalWidgetByName(char const *name)
{
    // No name, or an empty one, ends the modal state; only a name that matches no widget is an
    // error. GetWidgetByName must not be given null, as it compares the name at once.
    Widget *widget = name && *name ? GetWidgetByName(name) : nullptr;
    if (name && *name && !widget) {
        ShowError("There is no widget called '%s'", name);
        return;
    }
    SetModalWidget(widget);
}

// Script errors bring the console forward this way: shown (its tab in front), and focused.
void GuiManager::FocusByName(char const *name)
{
    Widget *widget = name && *name ? GetWidgetByName(name) : nullptr;
    if (!widget) {
        ShowError("SetFocus: no widget is named '%s'", name ? name : "");
        return;
    }
    Show(name);
    SetFocus(widget);
}

// One of the program's data files (the key bindings, say) opened as a document.
void GuiManager::ShowDataFile(char const *name)
{
    std::string const file = name ? name : "";
    // Only a bare file name passes, so the path stays directly in the data directory: "keys.txt"
    // is accepted, "../keys.txt" is not.
    if (file.empty() || file.find('/') != std::string::npos || file == "." || file == "..") {
        ShowError("ShowDataFile needs the name of a file in the data directory, not '%s'", file.c_str());
        return;
    }
    if (!Service<ProgramPaths>::Get()) {
        ShowError("There is no data directory to show '%s' from", file.c_str());
        return;
    }
    SendCommandAndFree("GuiManager", "DocViewManager", "Open", DataPath(file).c_str());
}

void GuiManager::SetRect(int left, int top, int width, int height)
{
    if (left != m_windowLeft || top != m_windowTop || width != m_windowWidth || height != m_windowHeight) {
        // A maximised window's rectangle is the screen's: the one it comes back to is kept.
        AppWindow const *window = Service<AppWindow>::Get();
        // The fields below are updated even when the history is not. A window of 800 by 600 that
        // is maximised leaves 800 by 600 in the history; on its return the size differs from the
        // fields again and is stored anew.
        WidgetHistory *history = window && window->IsMaximised() ? nullptr : Service<WidgetHistory>::Get();
        if (history) {
            history->SetInt("MainWindowWidth", width);
            history->SetInt("MainWindowHeight", height);
            history->SetInt("MainWindowLeft", left);
            history->SetInt("MainWindowTop", top);
        }
        m_windowLeft = left;
        m_windowTop = top;
        m_windowWidth = width;
        m_windowHeight = height;
    }
    // The manager's own rectangle is the client area.
    Widget::SetRect(0, 0, width, height);
    // Done on every call, changed or not, and Advance calls this each frame. With a border of 4, a
    // client area of 800 by 600 gives the container 792 by 592.
    if (m_mainContainer)
        m_mainContainer->SetRect(kWindowBorder, kWindowBorder, width - 2 * kWindowBorder,
                                 height - 2 * kWindowBorder);
}

Widget *GuiManager::GetWidgetAt(int x, int y)
{
    // The overlay and the modal boxes lie outside the container, so they are not found by
    // position, only by name.
    return m_mainContainer ? m_mainContainer->GetWidgetAt(x, y) : nullptr;
}

Widget *GuiManager::GetWidgetByName(char const *name)
{
    // The answer is final even when there is no current document: the search below is not tried
    // for this name.
    if (strcasecmp(name, "CurrentDoc") == 0)
        return m_documentArea ? m_documentArea->GetCurrentDocView() : nullptr;
    if (m_overlay)
        if (Widget *found = m_overlay->GetWidgetByName(name))
            return found;
    // The focus is searched before the whole tree, so a name used more than once means the one
    // nearest the keyboard. Without the test against this, a focused manager would call itself
    // without end.
    if (m_focus && m_focus != this)
        if (Widget *found = m_focus->GetWidgetByName(name))
            return found;
    for (Widget *box : m_modalBoxes)
        if (Widget *found = box->GetWidgetByName(name))
            return found;
    if (m_mainContainer)
        return m_mainContainer->GetWidgetByName(name);
    return nullptr;
}

CommandLogger *GuiManager::FindCommandHistory()
{
    return dynamic_cast<CommandLogger *>(GetWidgetByName("CommandHistory"));
}

Widget *GuiManager::GetLeftNeighbour(Widget *)
{
    if (!m_focus)
        return nullptr;
    // Starts from the focus, not from the child passed in. With a step of 10, a focus at left 300,
    // top 100 and height 40 looks at (290, 120).
    return GetWidgetAt(m_focus->Left() - kFocusStep, m_focus->Top() + m_focus->Height() / 2);
}

Widget *GuiManager::GetRightNeighbour(Widget *)
{
    if (!m_focus)
        return nullptr;
    return GetWidgetAt(m_focus->Left() + m_focus->Width() + kFocusStep, m_focus->Top() + m_focus->Height() / 2);
}

void GuiManager::Show(char const *name)
{
    if (m_mainContainer)
        m_mainContainer->Show(name);
}

Widget *GuiManager::DocumentFocus()
{
    if (m_documentArea)
        if (Widget *view = m_documentArea->GetCurrentDocView())
            return view;
    return m_mainContainer ? m_mainContainer->GetWidgetByName("DocViewManager") : nullptr;
}

void GuiManager::SetFocus(Widget *widget)
{
    if (!widget)
        widget = DocumentFocus();
    if (widget != m_focus)
        GetFramePacer().RequestFrame(); // the focus box moves, maybe to a widget just shown
    m_focus = widget;
    // Runs even when the focus stays the same, so focusing a hidden widget again brings it back.
    for (Widget *w = widget; w && w != this; w = w->GetParent())
        w->SetHiddenState(HiddenState::Shown);
}

void GuiManager::SetModalWidget(Widget *widget)
{
    if (widget) {
        // A second modal widget replaces the first but keeps the focus to go back to.
        if (!m_modal)
            m_savedFocus = m_focus;
        // Set directly, not through SetFocus, so the widget's hidden state is left as it is and no
        // frame is requested here.
        m_focus = widget;
        m_modal = widget;
        return;
    }
    // If A was opened from a document and then replaced by B, the document is still what was
    // saved. Calling this with no modal widget open also moves the focus, to the document area.
    Widget *back = m_savedFocus;
    m_savedFocus = nullptr;
    m_modal = nullptr;
    SetFocus(back); // none saved: the document area
}

void GuiManager::ForgetWidget(Widget *widget)
{
    if (m_mouseOwner == widget)
        m_mouseOwner = nullptr;
    // The saved focus and the main container must be cleared before the modal and focus steps
    // below, which would otherwise hand the focus back to the widget that is going or search in
    // it.
    if (m_savedFocus == widget)
        m_savedFocus = nullptr;
    if (m_overlay == widget)
        m_overlay = nullptr;
    std::erase(m_modalBoxes, widget);
    if (m_mainContainer == widget)
        m_mainContainer = nullptr;
    if (widget == m_menuBar)
        m_menuBar = nullptr;
    else if (m_menuBar)
        m_menuBar->ForgetWidget(widget);
    if (m_modal == widget)
        SetModalWidget(nullptr);
    if (m_focus == widget) {
        m_focus = nullptr;
        Widget *fallback = DocumentFocus();
        // The lookup can still find the widget that is going, for instance as the current document
        // view; then there is no focus until one is set again.
        m_focus = fallback != widget ? fallback : nullptr;
    }
}

void GuiManager::SetCursorKind(CursorKind kind)
{
    // A drag keeps the shape it began with. Advance drops the owner when the left button is
    // released and goes back to the arrow in each frame without one, so widgets have to ask for
    // their shape every frame.
    if (!m_mouseOwner)
        m_cursorKind = kind;
}

void GuiManager::ApplyCursor() const
{
    InputManager const *input = Service<InputManager>::Get();
    if (!input || !input->IsMouseInClient())
        return;
    // Indexed by the value of CursorKind: the order must match that enum, and a new kind needs an
    // entry here.
    static constexpr CursorShape kShapes[] = {CursorShape::Arrow, CursorShape::TextBeam,
                                              CursorShape::ResizeHorizontal, CursorShape::ResizeVertical};
    GetPlatform().SetCursorShape(kShapes[static_cast<int>(m_cursorKind)]);
}

void GuiManager::MoveFocusToPoint(int x, int y)
{
    Widget *found = GetWidgetAt(x, y);
    if (found && found->IsFocusable())
        SetFocus(found);
}

void GuiManager::MoveFocusSideways(bool left)
{
    // Needs a focus; WithFocus sees to that. The widget's own answer comes first and the position
    // is only a fallback, so a neighbour it names that cannot take the focus ends the move.
    Widget *found = left ? m_focus->GetLeftNeighbour(m_focus) : m_focus->GetRightNeighbour(m_focus);
    if (!found)
        found = left ? GetLeftNeighbour(m_focus) : GetRightNeighbour(m_focus);
    if (found && found->IsFocusable())
        SetFocus(found);
}

void GuiManager::SetHint(int x, int y, int width, int height, Colour colour, char const *format, ...)
{
    InputManager const *input = Service<InputManager>::Get();
    if (!input)
        return;
    va_list arguments;
    va_start(arguments, format);
    m_hint.Set(*input, x, y, width, height, colour, false, format, arguments);
    va_end(arguments);
}

void GuiManager::SetHintAtMouse(int x, int y, int width, int height, Colour colour, char const *format, ...)
{
    InputManager const *input = Service<InputManager>::Get();
    if (!input)
        return;
    va_list arguments;
    va_start(arguments, format);
    // Differs from SetHint only in the true passed here.
    m_hint.Set(*input, x, y, width, height, colour, true, format, arguments);
    va_end(arguments);
}
