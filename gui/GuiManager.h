// The root of the widget tree and its keeper: the focus, the modal widget, the mouse
// owner and the cursor shape, the colour set, the hint, and the whole-tree lookup by name
// through which commands find their widgets. The frame loop calls Advance and Render once
// per frame.
//
// Process-wide as Service<GuiManager> (foundation/Service.h); widgets reach it there.
#pragma once

#include "commands/CommandSender.h"
#include "gui/CursorKind.h"
#include "gui/GuiColours.h"
#include "gui/Hint.h"
#include "gui/Widget.h"

#include <memory>
#include <vector>

class DocumentArea;
class InputManager;
class MenuBar;

class GuiManager : public Widget, public WidgetTreeLookup {
public:
    GuiManager();
    ~GuiManager() override;

    // Takes ownership of a widget of the tree; widgets go in reverse order of adoption.
    template <typename T>
    T *Adopt(std::unique_ptr<T> widget)
    {
        T *raw = widget.get();
        m_ownedWidgets.push_back(std::move(widget));
        return raw;
    }
    // The one child that is laid out ("MainContainer").
    void SetMainContainer(Widget *container) { m_mainContainer = container; }
    Widget *GetMainContainer() const { return m_mainContainer; }
    // A direct child outside the layout, drawn over it (the profile window).
    void SetOverlay(Widget *overlay) { m_overlay = overlay; }
    // Whether the overlay (the profiler's window) is up.
    bool IsOverlayShown() const { return m_overlay && !m_overlay->IsHidden(); }
    // A direct child outside the layout that is seen only while it is the modal widget (the
    // go-anywhere box); found by name all the same.
    void AddModalBox(Widget *box) { m_modalBoxes.push_back(box); }
    void SetDocumentArea(DocumentArea *area) { m_documentArea = area; }
    // The menu bar of the tree, which the manager draws last and tells about widgets that go.
    void SetMenuBar(MenuBar *bar) { m_menuBar = bar; }
    MenuBar *GetMenuBar() const { return m_menuBar; }

    // MoveFocusUp/Down/Left/Right, About, Exit, Show <name>, ShowDataFile <file name>,
    // SetModalWidget <name> (a widget of the tree or a modal box).
    // SetFocus <name> (shows the widget, its tab in front, and gives it the focus).
    CommandValue HandleCommand(char const *sender, char const *command, char const *argument) override;
    // Its commands, for the command catalogue.
    static std::vector<CommandInfo> DescribeOwnCommands();

    // left and top are the window's place on the screen; the main container gets the
    // client area less a 4-pixel border.
    void SetRect(int left, int top, int width, int height) override;
    Widget *GetWidgetAt(int x, int y) override;
    // "CurrentDoc", then the focused subtree, then the whole tree.
    Widget *GetWidgetByName(char const *name) override;
    Widget *GetLeftNeighbour(Widget *child) override;
    Widget *GetRightNeighbour(Widget *child) override;
    void Show(char const *name) override;
    void Advance() override;
    void Render() override;
    // A frame in which only this widget of the tree changed: it alone is drawn over the last
    // frame. False, with nothing drawn, when it is not shown or something may lie over it
    // (a menu, a modal widget, the overlay, a hint); then the whole frame is drawn.
    bool RenderOnly(Widget &widget);

    // WidgetTreeLookup, for SendCommand.
    CommandReceiver *FindWidgetByName(char const *name) override { return GetWidgetByName(name); }
    CommandLogger *FindCommandHistory() override;

    // The focus; un-hides the widget and its ancestors (without writing the history).
    // nullptr falls back to the document area.
    void SetFocus(Widget *widget);
    Widget *GetFocus() const { return m_focus; }
    // A widget that alone is advanced, with the focus; nullptr gives the focus back.
    void SetModalWidget(Widget *widget);
    Widget *GetModalWidget() const { return m_modal; }
    void SetMouseOwner(Widget *widget) { m_mouseOwner = widget; }
    Widget *GetMouseOwner() const { return m_mouseOwner; }
    // Ignored while a widget owns the mouse.
    void SetCursorKind(CursorKind kind);
    CursorKind GetCursorKind() const { return m_cursorKind; }
    // Shows the current kind's pointer while the mouse is over the window.
    void ApplyCursor() const;
    // A destroyed widget stops being the focus, saved focus, mouse owner or modal widget.
    void ForgetWidget(Widget *widget);

    // The exit was latched this frame (and not cancelled): the frame loop ends.
    bool IsExitLatched() const { return m_exitLatched; }

    GuiColours const &Colours() const { return m_colours; }
    void SetColours(GuiColours const &colours) { m_colours = colours; }

    void SetHint(int x, int y, int width, int height, Colour colour, char const *format, ...)
        __attribute__((format(printf, 7, 8)));
    void SetHintAtMouse(int x, int y, int width, int height, Colour colour, char const *format, ...)
        __attribute__((format(printf, 7, 8)));
    Hint const &GetHint() const { return m_hint; }

private:
    static Command<GuiManager> const kCommands[];
    template <typename Step>
    CommandValue WithFocus(Step step);
    // The widget the focus falls back to: the current document view, else the document
    // manager's slot.
    Widget *DocumentFocus();
    void MoveFocusToPoint(int x, int y);
    void ShowDataFile(char const *name);
    void SetModalWidgetByName(char const *name);
    void FocusByName(char const *name);
    void MoveFocusSideways(bool left);
    void FocusByClick(InputManager const &input);
    void AdvanceWidgets(InputManager const *input);
    void CheckExit();
    void DrawFocusBox();
    void RenderMenuBar();

    std::vector<std::unique_ptr<Widget>> m_ownedWidgets;
    Widget *m_mainContainer = nullptr;
    Widget *m_overlay = nullptr;
    std::vector<Widget *> m_modalBoxes;
    DocumentArea *m_documentArea = nullptr;
    MenuBar *m_menuBar = nullptr;
    Widget *m_focus = nullptr;
    Widget *m_savedFocus = nullptr;
    Widget *m_modal = nullptr;
    Widget *m_mouseOwner = nullptr;
    CursorKind m_cursorKind = CursorKind::Arrow;
    GuiColours m_colours;
    Hint m_hint;
    bool m_exitLatched = false;
    // The window's place and client size as last stored.
    int m_windowLeft = 0;
    int m_windowTop = 0;
    int m_windowWidth = 0;
    int m_windowHeight = 0;
};

// The line height of the interface font (12 while there is no font).
int GuiLineHeight();
