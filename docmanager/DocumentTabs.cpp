/*
 * Draws the open documents as a strip of tabs and turns mouse input and commands into calls on the
 * document manager. Follow passes the manager's document ids to m_order, and LayOut then rebuilds
 * m_tabs so that slot t matches id t of that order. The manager's indexes are a separate
 * numbering, so each action translates a tab's id into an index first. On each Advance the tabs
 * are brought up to date, then the mouse is handled, then the scroll offset is adjusted; Render
 * draws from the result.
 */
#include "docmanager/DocumentTabs.h"

#include "docmanager/DocViewManager.h"
#include "document/Document.h"
#include "docview/DocView.h"
#include "foundation/Bitmap.h"
#include "foundation/Diagnostics.h"
#include "foundation/Path.h"
#include "foundation/Profiler.h"
#include "foundation/Service.h"
#include "foundation/TextRenderer.h"
#include "foundation/UiScale.h"
#include "gui/Container.h"
#include "gui/GuiManager.h"
#include "gui/WidgetDrawing.h"
#include "platform/InputManager.h"
#include "settings/PrefsManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr char kName[] = "DocumentTabs";
constexpr ScaledLength kPadding{8};

std::string JoinTitles(std::vector<DocumentTabs::Tab> const &tabs)
{
    std::string text;
    // Each title ends with a newline, the last one included.
    for (DocumentTabs::Tab const &tab : tabs)
        text += tab.title + "\n";
    return text;
}

} // namespace

Command<DocumentTabs> const DocumentTabs::kCommands[] = {
    {"NextTab", "Show the document of the next tab", [](DocumentTabs &t, char const *) { t.Step(1); }},
    {"PrevTab", "Show the document of the previous tab", [](DocumentTabs &t, char const *) { t.Step(-1); }},
    {"GetTabs", "The tabs' titles in their order, one a line",
     [](DocumentTabs &t, char const *) {
         // Commands can arrive between two advances, so the tabs are refreshed before they are
         // read.
         t.Follow();
         return CommandValue::Text(JoinTitles(t.Tabs()));
     },
     kCommandInternal},
    {"GetTabCentre", "The middle of a tab in the window, \"x y\"",
     [](DocumentTabs &t, char const *a) {
         t.Follow();
         // A missing argument becomes -1, which the range check below turns into a failure.
         int const tab = a ? std::atoi(a) : -1;
         if (tab < 0 || tab >= int(t.Tabs().size()))
             return CommandValue::Failed("There is no tab " + std::string(a ? a : ""));
         Tab const &place = t.Tabs()[size_t(tab)];
         // From strip to window coordinates: with the strip at 100, a tab at 50 that is 40 wide
         // and a scroll of 30, the centre is 100 + 50 - 30 + 20 = 140.
         int const x = t.Left() + place.x - t.m_scroll + place.width / 2;
         return CommandValue::Text(std::to_string(x) + " " + std::to_string(t.Top() + t.Height() / 2));
     },
     kCommandInternal, Takes("tab")},
};

std::vector<CommandInfo> DocumentTabs::DescribeOwnCommands()
{
    return DescribeCommands(kCommands);
}

CommandValue DocumentTabs::HandleCommand(char const *sender, char const *command, char const *argument)
{
    CommandValue value = RunCommand(kCommands, *this, command, argument);
    // A result of None hands the command on to the base class.
    return value.IsNone() ? Widget::HandleCommand(sender, command, argument) : value;
}

DocumentTabs::DocumentTabs(GuiManager &gui, DocViewManager &manager, Widget *parent)
    : Widget(kName, parent, 20), m_gui(gui), m_manager(manager)
{
    SetStretch(false);
    SetFocusable(false);
    // Matches neither zero nor a real strip height, so FollowSetting sees a change and sets the
    // first height whichever way the setting stands.
    SetPreferredHeight(-1);
    FollowSetting();
}

int DocumentTabs::StripHeight()
{
    return GuiLineHeight() + ScaledPixels(8);
}

// ---- Layout

void DocumentTabs::Follow()
{
    std::vector<uint64_t> open;
    open.reserve(size_t(m_manager.Count()));
    for (int i = 0; i < m_manager.Count(); ++i)
        open.push_back(m_manager.IdOfDoc(i));
    m_order.Follow(open);
    LayOut();
}

void DocumentTabs::LayOut()
{
    TextRenderer const *font = GetPropFont();
    // Resizing keeps the earlier entries, whose titles and widths serve as a cache for the
    // comparison below.
    m_tabs.resize(m_order.Ids().size());
    int x = 0;
    for (size_t t = 0; t < m_tabs.size(); ++t) {
        Tab &tab = m_tabs[t];
        tab.id = m_order.Ids()[t];
        DocView const *view = m_manager.ViewAt(m_manager.IndexOfId(tab.id));
        std::string title;
        if (view) {
            Document const &doc = view->GetDocument();
            title = std::string(FileNameOf(doc.GetFullPath()));
            if (doc.IsModified())
                title += " *";
            if (doc.HasChangedOnDisk())
                title += " !";
        }
        // Text is measured only when the title in this slot differs. The zero width catches a new
        // slot whose title is still empty, as it is when no view is found.
        if (title != tab.title || tab.width == 0) {
            tab.title = std::move(title);
            tab.width = TextWidth(font, tab.title.c_str(), int(tab.title.size())) + 2 * kPadding;
        }
        tab.x = x;
        // Leaves a gap of one pixel between tabs, where TabAt finds nothing.
        x += tab.width + 1;
    }
}

void DocumentTabs::KeepCurrentInView()
{
    int const current = m_order.IndexOf(m_manager.IdOfDoc(m_manager.Current()));
    if (current < 0)
        return;
    Tab const &tab = m_tabs[size_t(current)];
    // Scrolls just far enough: in a strip 300 wide at scroll 0, a tab at 350 that is 80 wide moves
    // the scroll to 430 - 300 = 130.
    if (tab.x < m_scroll)
        m_scroll = tab.x;
    else if (tab.x + tab.width > m_scroll + Width())
        m_scroll = tab.x + tab.width - Width();
    int const end = m_tabs.empty() ? 0 : m_tabs.back().x + m_tabs.back().width;
    // Takes back scroll that is no longer needed once tabs have closed or the strip has widened.
    // The inner max keeps the upper bound from going below zero when all tabs fit, since
    // std::clamp needs ordered bounds.
    m_scroll = std::clamp(m_scroll, 0, std::max(0, end - Width()));
}

int DocumentTabs::TabAt(int x) const
{
    // Undoes the offset that Render applies, so hits agree with what is drawn.
    int const inStrip = x - Left() + m_scroll;
    for (size_t t = 0; t < m_tabs.size(); ++t)
        if (inStrip >= m_tabs[t].x && inStrip < m_tabs[t].x + m_tabs[t].width)
            return int(t);
    return -1;
}

// ---- Input

void DocumentTabs::Step(int step)
{
    Follow();
    // The step is taken in the strip's order, which dragging may have made different from the
    // manager's.
    uint64_t const id = m_order.Step(m_manager.IdOfDoc(m_manager.Current()), step);
    if (int const index = m_manager.IndexOfId(id); index >= 0)
        m_manager.ShowDoc(index);
}

// Without tabs the strip keeps its place in the tree at no height, so that it still
// advances and sees the setting come back.
void DocumentTabs::FollowSetting()
{
    PrefsManager const *prefs = Service<PrefsManager>::Get();
    // Without a preferences service the tabs are shown.
    bool const shown = !prefs || prefs->GetInt("ShowTabs") != 0;
    int const height = shown ? StripHeight() : 0;
    // Giving the parent its own rectangle again passes the new height on to the layout; this runs
    // on each Advance, so it is done only when the height changes.
    if (height != PreferredHeight()) {
        SetPreferredHeight(height);
        if (Widget *parent = GetParent())
            parent->SetRect(parent->Left(), parent->Top(), parent->Width(), parent->Height());
    }
}

bool DocumentTabs::IsShown() const
{
    return PreferredHeight() > 0;
}

void DocumentTabs::HandleMouse()
{
    InputManager const *input = Service<InputManager>::Get();
    if (!input)
        return;
    // A drag is handled before the mouse-over test, so it goes on when the pointer leaves the
    // strip, and the wheel and other clicks are ignored until the button is released.
    if (m_dragging >= 0) {
        // The held tab takes the place of the tab the mouse is over.
        if (!input->IsLeftButtonHeld()) {
            m_dragging = -1;
            m_gui.SetMouseOwner(nullptr);
        } else if (int const over = TabAt(input->GetMouseX()); over >= 0 && over != m_dragging) {
            m_order.Move(m_dragging, over);
            // The held tab now sits at the new position, so the index must follow it; LayOut then
            // renews the positions that the next TabAt reads.
            m_dragging = over;
            LayOut();
        }
        return;
    }
    if (!IsMouseOver())
        return;
    // Positive notches step towards the previous tab, and less than half a notch rounds to
    // nothing.
    if (int const wheel = static_cast<int>(std::lround(input->GetWheelNotches())); wheel != 0)
        Step(-wheel);
    int const hit = TabAt(input->GetMouseX());
    if (hit < 0)
        return;
    int const index = m_manager.IndexOfId(m_tabs[size_t(hit)].id);
    if (input->IsLeftButtonClicked()) {
        m_manager.ShowDoc(index);
        m_gui.SetFocus(m_manager.GetCurrentDocView());
        // Each left press starts a drag. If the pointer stays on the same tab until release,
        // nothing moves and it was a plain click.
        m_dragging = hit;
        m_gui.SetMouseOwner(this);
    } else if (input->IsButtonClicked(MouseButton::Middle)) {
        // The tab itself is not removed here: the next Follow picks up whether the document is
        // still open.
        m_manager.CloseDoc(index, true);
    }
}

void DocumentTabs::Advance()
{
    // Comes before the IsShown test, or a hidden strip could not notice the setting changing.
    // Follow must precede HandleMouse so that hits refer to the documents now open, and
    // KeepCurrentInView comes last so that a tab just chosen is scrolled into view in the same
    // advance.
    FollowSetting();
    if (!IsShown())
        return;
    ProfileScope profile("DocumentTabs");
    Follow();
    HandleMouse();
    KeepCurrentInView();
}

// ---- Drawing

void DocumentTabs::Render()
{
    if (!IsShown())
        return;
    ProfileScope profile("DocumentTabs");
    GuiColours const &colours = CurrentGuiColours();
    DrawFilledRect(Left(), Top(), Width(), Height(), colours.background);
    ScopedClip clip(Left(), Top(), Width(), Height());
    uint64_t const current = m_manager.IdOfDoc(m_manager.Current());
    for (Tab const &tab : m_tabs) {
        int const x = Left() + tab.x - m_scroll;
        // Skips tabs wholly outside the strip; the clip above cuts those partly inside.
        if (x + tab.width < Left() || x > Left() + Width())
            continue;
        RenderTab(tab, tab.id == current);
    }
}

void DocumentTabs::RenderTab(Tab const &tab, bool current)
{
    GuiColours const &colours = CurrentGuiColours();
    int const x = Left() + tab.x - m_scroll;
    // Both kinds reach the bottom edge, but the current tab starts two pixels higher: in a strip
    // 30 high it is 29 tall and the others 27.
    int const top = Top() + (current ? 1 : 3);
    int const height = Height() - (current ? 1 : 3);
    DrawFilledRect(x, top, tab.width, height, current ? colours.selection : colours.frame);
    DrawRectOutline(x, top, tab.width, height, colours.frame);
    SetTextColour(current ? Colour(255, 255, 255) : Colour(0xc0, 0xc0, 0xc0));
    DrawString(GetPropFont(), x + kPadding, top + (height - GuiLineHeight()) / 2, tab.title.c_str(),
               int(tab.title.size()));
}

// ---- Installing

DocumentTabs *InstallDocumentTabs(GuiManager &gui, DocViewManager &manager)
{
    Widget *placeholder = gui.GetWidgetByName(kName);
    // The result is null when there is no placeholder, when it has no parent or when the parent is
    // not a Container; the assertion covers all three.
    auto *parent = placeholder ? dynamic_cast<Container *>(placeholder->GetParent()) : nullptr;
    ReleaseAssert(parent != nullptr, "The widget tree has no place for %s", kName);
    // The manager of the widgets takes over the unique_ptr, so the pointer returned to the caller
    // must not be deleted.
    auto *tabs = gui.Adopt(std::make_unique<DocumentTabs>(gui, manager, parent));
    parent->ReplaceChild(kName, tabs);
    tabs->Follow();
    // Setting the root to its present rectangle lays the tree out again with the new strip in
    // place.
    gui.SetRect(gui.Left(), gui.Top(), gui.Width(), gui.Height());
    return tabs;
}
