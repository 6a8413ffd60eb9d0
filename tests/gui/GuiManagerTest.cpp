// The GUI manager: focus by click and by command, the modal widget, widgets destroyed
// while the manager points at them, showing and hiding through commands, and the exit.
#include "commands/CommandSender.h"
#include "foundation/ProgramVersion.h"
#include "foundation/Service.h"
#include "gui/ContainerLine.h"
#include "gui/ContainerTabbed.h"
#include "gui/DocumentArea.h"
#include "gui/Menu.h"
#include "gui/MenuBar.h"
#include "gui/PlaceholderWidget.h"
#include "platform/AppWindow.h"
#include "platform/ExitRequest.h"
#include "settings/SettingsServices.h"
#include "settings/WidgetHistory.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The middle of a widget is well away from the 4-pixel gaps between widgets, so a click there
// meets the widget itself. The halves are rounded down.
int CentreX(Widget const &w)
{
    return w.Left() + w.Width() / 2;
}

int CentreY(Widget const &w)
{
    return w.Top() + w.Height() / 2;
}

// In a window of 800 by 600 with a 4-pixel border, each row starts at 4, is 792 wide, and the last
// one ends at 596.
TEST(GuiManager, TreeHasTheWindowLayoutFromTopToBottom)
{
    GuiWorld world;
    char const *const topToBottom[] = {"MenuBar", "DocContainerOuter", "OutputWindow", "StatusBar"};
    int previousBottom = 0;
    for (char const *name : topToBottom) {
        Widget *w = world.Find(name);
        ASSERT_NE(w, nullptr) << name;
        // Strictly greater, so the rows neither overlap nor touch. Starting from 0, this also
        // demands a border above the menu bar.
        EXPECT_GT(w->Top(), previousBottom) << name;
        EXPECT_EQ(w->Left(), 4) << name;
        EXPECT_EQ(w->Width(), 800 - 8) << name;
        previousBottom = w->Top() + w->Height();
    }
    EXPECT_EQ(previousBottom, 600 - 4);
    Widget *list = world.Find("DocViewManager");
    Widget *views = world.Find("DocAndCommandContainer");
    EXPECT_EQ(list->Top(), views->Top());
    EXPECT_EQ(list->Left() + list->Width() + 4, views->Left());
    // The document list has the focus at the start, and other tests here count on that when they
    // move the focus from it.
    EXPECT_EQ(world.Gui().GetFocus(), list);
    // The hidden strips take no room until they are opened.
    EXPECT_TRUE(world.Find("FindBar")->IsHidden());
    EXPECT_TRUE(world.Find("CommandLine")->IsHidden());
}

TEST(GuiManager, ClicksGiveTheFocusToFocusableWidgetsOnly)
{
    GuiWorld world;
    Widget *list = world.Find("DocViewManager");
    Widget *views = world.Find("BLANK_FOR_DOCVIEW_MANAGER");
    Widget *output = world.Find("SearchResultsView");
    Widget *status = world.Find("StatusBar");

    world.Click(CentreX(*views), CentreY(*views));
    EXPECT_EQ(world.Gui().GetFocus(), views);
    world.Click(CentreX(*output), CentreY(*output), MouseButton::Right);
    EXPECT_EQ(world.Gui().GetFocus(), output) << "the right button moves the focus too";
    world.Click(CentreX(*status), CentreY(*status));
    EXPECT_EQ(world.Gui().GetFocus(), output) << "the status bar never takes the focus";
    // The gap between the document list and the views belongs to a container.
    world.Click(list->Left() + list->Width() + 1, CentreY(*list));
    EXPECT_EQ(world.Gui().GetFocus(), output);
}

TEST(GuiManager, FocusMovesByCommand)
{
    GuiWorld world;
    GuiManager &gui = world.Gui();
    Widget *list = world.Find("DocViewManager");
    Widget *views = world.Find("BLANK_FOR_DOCVIEW_MANAGER");
    Widget *results = world.Find("SearchResultsView");
    Widget *problems = world.Find("ProblemsView");
    auto *output = world.Find<ContainerTabbed>("OutputWindow");

    // Each movement goes through the command receiver's name, as a bound key would send it, and
    // must be reported as handled even when the focus has nowhere to go.
    auto send = [](char const *command) {
        CommandValue result = SendCommand("test", "GuiManager", command, nullptr);
        EXPECT_TRUE(result.IsNothing()) << command;
    };
    send("MoveFocusRight");
    EXPECT_EQ(gui.GetFocus(), views);
    // The lower-case spelling is deliberate: command names are matched without regard to case.
    send("movefocusdown");
    EXPECT_EQ(gui.GetFocus(), results);
    // Sideways inside the output window steps through its tabs first.
    send("MoveFocusRight");
    EXPECT_EQ(gui.GetFocus(), problems);
    // Moving the focus to a tab also brings it to the front: index 1 for the problems, then 0
    // again for the results.
    EXPECT_EQ(output->ForegroundIndex(), 1);
    send("MoveFocusLeft");
    EXPECT_EQ(gui.GetFocus(), results);
    EXPECT_EQ(output->ForegroundIndex(), 0);
    // From the first tab, left leaves the container: there is nothing to the left of it.
    send("MoveFocusLeft");
    EXPECT_EQ(gui.GetFocus(), results);
    send("MoveFocusUp");
    // The list and the views stand side by side above the output window, so either is a right
    // answer.
    EXPECT_TRUE(gui.GetFocus() == list || gui.GetFocus() == views);
    // Nothing above the top row: the focus stays.
    Widget *before = gui.GetFocus();
    send("MoveFocusUp");
    EXPECT_EQ(gui.GetFocus(), before);
    // The manager does not take these two: IsNone says the command was not handled, while
    // IsNothing says it was handled and gave no value.
    EXPECT_TRUE((SendCommand("test", "GuiManager", "toggleHide", nullptr)).IsNone());
    EXPECT_TRUE((SendCommand("test", "GuiManager", "NoSuchCommand", nullptr)).IsNone());
}

TEST(GuiManager, ModalWidgetAloneAdvancesAndGivesTheFocusBack)
{
    GuiWorld world;
    GuiManager &gui = world.Gui();
    Widget *views = world.Find("BLANK_FOR_DOCVIEW_MANAGER");
    gui.SetFocus(views);

    // Counts its own Advance calls, which shows whether the manager advanced it in a frame.
    struct CountingWidget : PlaceholderWidget {
        using PlaceholderWidget::PlaceholderWidget;
        void Advance() override { ++advances; }
        int advances = 0;
    };
    // Both have the manager as parent and are declared after the world, so they are destroyed
    // before it.
    CountingWidget first("Progress", &gui, 20);
    CountingWidget second("GoAnywhere", &gui, 20);

    gui.SetModalWidget(&first);
    EXPECT_EQ(gui.GetFocus(), &first);
    // A click elsewhere moves no focus while a modal widget is up.
    world.Click(CentreX(*views), CentreY(*views));
    EXPECT_EQ(gui.GetFocus(), &first);
    // More than zero, since the number of frames inside a click is the test world's affair. The
    // check on the second widget runs exactly one frame and can ask for exactly one.
    EXPECT_GT(first.advances, 0);

    // One modal widget replacing another still goes back to the focus from before both.
    gui.SetModalWidget(&second);
    world.Frame();
    EXPECT_EQ(second.advances, 1);
    gui.SetModalWidget(nullptr);
    EXPECT_EQ(gui.GetModalWidget(), nullptr);
    EXPECT_EQ(gui.GetFocus(), views);

    // Clearing with nothing modal never leaves the focus empty.
    gui.SetModalWidget(nullptr);
    EXPECT_EQ(gui.GetFocus(), world.Find("DocViewManager"));
}

TEST(GuiManager, FocusNeverEmptyWhenItsWidgetIsHiddenOrDestroyed)
{
    GuiWorld world;
    GuiManager &gui = world.Gui();
    Widget *list = world.Find("DocViewManager");
    auto *inner = world.Find<ContainerVert>("DocContainerInner");

    // Hidden by its command: the next frame puts the focus back on the document area.
    Widget *python = world.Find("PythonOutput");
    gui.SetFocus(python);
    // The command hides the whole output window, and the Python output goes out of sight with its
    // container although it was not itself the target.
    SendCommandAndFree("test", "OutputWindow", "toggleHide", nullptr);
    world.Frame();
    EXPECT_EQ(gui.GetFocus(), list);

    // Destroyed while it was the focus, the saved focus, the mouse owner and modal.
    auto view = std::make_unique<PlaceholderWidget>("DocView1", inner, 20);
    // The parent given to the constructor does not put the widget in the layout; the container
    // must be told of its new child as well.
    inner->AddChild(view.get());
    gui.SetFocus(view.get());
    gui.SetMouseOwner(view.get());
    // From here on the focus, the mouse owner and the container's child entry would all be
    // dangling pointers unless the widget's destruction cleared them.
    view.reset();
    EXPECT_EQ(gui.GetFocus(), list);
    EXPECT_EQ(gui.GetMouseOwner(), nullptr);
    EXPECT_EQ(inner->GetWidgetByName("DocView1"), nullptr) << "its container forgot it too";

    auto saved = std::make_unique<PlaceholderWidget>("DocView2", inner, 20);
    auto modal = std::make_unique<PlaceholderWidget>("Progress", &gui, 20);
    gui.SetFocus(saved.get());
    gui.SetModalWidget(modal.get());
    // The saved focus dies while the modal widget is still up, so clearing the modal widget must
    // fall back to the document list.
    saved.reset();
    gui.SetModalWidget(nullptr);
    EXPECT_EQ(gui.GetFocus(), list);

    gui.SetModalWidget(modal.get());
    // This time the modal widget itself dies without being cleared first, which must end the modal
    // state and move the focus.
    modal.reset();
    EXPECT_EQ(gui.GetModalWidget(), nullptr);
    EXPECT_EQ(gui.GetFocus(), list);
    // A full frame and a drawing pass walk the widgets again, so a pointer left to one of the
    // destroyed widgets would be used here.
    world.Frame();
    world.Render();
}

TEST(GuiManager, SetFocusShowsTheWidgetAndItsContainersWithoutWritingTheHistory)
{
    GuiWorld world;
    // The toggle hides the window and writes 1 to the history. SetFocus below shows it again, but
    // the stored 1 must stay, so only the user's own choice is remembered.
    SendCommandAndFree("test", "OutputWindow", "toggleHide", nullptr);
    Widget *settings = world.Find("SettingsView");
    ASSERT_TRUE(world.Find("OutputWindow")->IsHidden());
    world.Gui().SetFocus(settings);
    EXPECT_FALSE(world.Find("OutputWindow")->IsHidden());
    EXPECT_FALSE(settings->IsHidden());
    // The default of -1 tells a missing entry from a stored 0 or 1.
    EXPECT_EQ(Service<WidgetHistory>::Get()->GetInt("OutputWindowHidden", -1), 1);
}

// What scripts use to bring the console forward after an error.
TEST(GuiManager, SetFocusCommandBringsTheNamedTabToTheFrontAndFocusesIt)
{
    GuiWorld world;
    SendCommandAndFree("test", "OutputWindow", "toggleHide", nullptr);
    auto *output = world.Find<ContainerTabbed>("OutputWindow");
    Widget *settings = world.Find("SettingsView");
    // The widget is named in lower case and is still found. It sits in a hidden container, so the
    // command has to show that container, change its tab and set the focus.
    CommandValue const result = SendCommand("test", "GuiManager", "SetFocus", "settingsview");
    EXPECT_TRUE(result.IsNothing());
    EXPECT_EQ(world.Gui().GetFocus(), settings);
    EXPECT_FALSE(output->IsHidden());
    // The foreground index counts in the order of the children, so it can be used directly to find
    // the widget in front.
    EXPECT_EQ(output->Children()[size_t(output->ForegroundIndex())], settings);

    Widget *const before = world.Gui().GetFocus();
    SendCommandAndFree("test", "GuiManager", "SetFocus", "NoSuchWidget");
    EXPECT_EQ(world.Gui().GetFocus(), before);
}

TEST(GuiManager, HiddenWidgetsComeBackThroughShowAtTheirRememberedSize)
{
    // The text given to the world is the stored history it starts from: the window begins hidden,
    // with a height of 200 to come back to.
    GuiWorld world("OutputWindowHidden = 1\nOutputWindowHeight = 200\n");
    Widget *output = world.Find("OutputWindow");
    ASSERT_TRUE(output->IsHidden()) << "hidden from the history";
    Widget *outer = world.Find("DocContainerOuter");
    Widget *status = world.Find("StatusBar");
    EXPECT_EQ(outer->Top() + outer->Height() + 4, status->Top()) << "no room kept for it";
    // Ten pixels above the status bar would lie in the output window if it were shown. With it
    // hidden, the document area reaches down to there.
    EXPECT_EQ(world.Gui().GetWidgetAt(CentreX(*outer), status->Top() - 10), world.Find("BLANK_FOR_DOCVIEW_MANAGER"));

    // "Show" for a widget inside it shows the container and brings that tab to the front.
    CommandValue shown = SendCommand("test", "GuiManager", "Show", "CommandHistory");
    EXPECT_TRUE(shown.IsNothing());
    // Show only starts the change. The state becomes Shown, with the remembered height of 200,
    // after the window has been laid out again by the resize below.
    EXPECT_EQ(output->GetHiddenState(), HiddenState::BeingShown);
    EXPECT_EQ(world.Find<ContainerTabbed>("OutputWindow")->ForegroundIndex(), 4);
    world.Resize(800, 600);
    EXPECT_EQ(output->GetHiddenState(), HiddenState::Shown);
    EXPECT_EQ(output->Height(), 200);
    // Unlike SetFocus, the Show command writes the new state to the history.
    EXPECT_EQ(Service<WidgetHistory>::Get()->GetInt("OutputWindowHidden", -1), 0);

    // A name no widget bears changes nothing and is still handled.
    CommandValue unknown = SendCommand("test", "GuiManager", "Show", "NoSuchWidget");
    EXPECT_TRUE(unknown.IsNothing());
}

// Stands in for the document manager: it answers with the view and the decision a test has set,
// and counts how often the manager asks or has the files saved. With no view set, it names no
// current document.
class RecordingDocumentArea : public DocumentArea {
public:
    Widget *GetCurrentDocView() override { return view; }
    ExitDecision CheckUnsavedDocuments() override
    {
        ++checks;
        return decision;
    }
    void SaveOpenedFiles() override { ++saves; }

    Widget *view = nullptr;
    ExitDecision decision = ExitDecision::GoAhead;
    int checks = 0;
    int saves = 0;
};

TEST(GuiManager, ExitIsCheckedWhateverHasTheFocus)
{
    GuiWorld world;
    GuiManager &gui = world.Gui();
    RecordingDocumentArea area;
    gui.SetDocumentArea(&area);
    // An exit request is kept outside the world, so one left by an earlier test is taken away
    // first; otherwise the count of checks would be wrong.
    TakeAppExitRequest();

    // A modal widget has the focus: the unsaved documents are asked about all the same.
    PlaceholderWidget progress("Progress", &gui, 20);
    gui.SetModalWidget(&progress);
    area.decision = ExitDecision::Cancel;
    SendCommandAndFree("test", "GuiManager", "Exit", nullptr);
    // The command only makes the request. The documents are asked about in the next frame.
    world.Frame();
    EXPECT_EQ(area.checks, 1);
    EXPECT_FALSE(gui.IsExitLatched()) << "cancelled";
    gui.SetModalWidget(nullptr);

    // Deferred: asked again in the next frame, then it goes ahead.
    area.decision = ExitDecision::Defer;
    // The request can also be made without a command. It is made once here, and the deferred
    // answer keeps it alive for the following frame.
    RequestAppExit();
    world.Frame();
    EXPECT_FALSE(gui.IsExitLatched());
    area.decision = ExitDecision::GoAhead;
    world.Frame();
    // One check was cancelled, one deferred and one went ahead, which makes three. The files are
    // saved only for the last.
    EXPECT_EQ(area.checks, 3);
    EXPECT_TRUE(gui.IsExitLatched());
    EXPECT_EQ(area.saves, 1);
    world.Frame();
    EXPECT_FALSE(gui.IsExitLatched()) << "latched for one frame per request";
    // The area is a local declared after the world and is destroyed before it, so the manager must
    // drop its pointer here.
    gui.SetDocumentArea(nullptr);
}

TEST(GuiManager, CurrentDocNamesTheDocumentManagersViewAndTakesTheFallenFocus)
{
    GuiWorld world;
    GuiManager &gui = world.Gui();
    // Without a document area the name stands for no widget. Once an area is set, it leads to
    // whatever view the area gives, in any mixture of case.
    EXPECT_EQ(gui.GetWidgetByName("CurrentDoc"), nullptr);
    RecordingDocumentArea area;
    Widget *views = world.Find("BLANK_FOR_DOCVIEW_MANAGER");
    area.view = views;
    gui.SetDocumentArea(&area);
    EXPECT_EQ(FindCommandReceiver("currentdoc"), views);
    gui.SetFocus(world.Find("SettingsView"));
    // Hiding the focused widget makes the focus fall. With a current document view it lands there,
    // not on the document list.
    SendCommandAndFree("test", "SettingsView", "toggleHide", nullptr);
    world.Frame();
    EXPECT_EQ(gui.GetFocus(), views);
    gui.SetDocumentArea(nullptr);
}

// A missing entry reads as 0, which differs from the left, top, width and height the callers
// expect, so nothing passes merely by being absent.
void ExpectRememberedWindow(ScreenRect const &rect)
{
    WidgetHistory const &history = *Service<WidgetHistory>::Get();
    EXPECT_EQ(history.GetInt("MainWindowLeft", 0), rect.left);
    EXPECT_EQ(history.GetInt("MainWindowTop", 0), rect.top);
    EXPECT_EQ(history.GetInt("MainWindowWidth", 0), rect.width);
    EXPECT_EQ(history.GetInt("MainWindowHeight", 0), rect.height);
}

TEST(GuiManager, WindowRectangleIsRememberedWhenItChanges)
{
    GuiWorld world;
    world.Gui().SetRect(30, 40, 1000, 700);
    ExpectRememberedWindow(ScreenRect{30, 40, 1000, 700});
    Widget *main = world.Gui().GetMainContainer();
    // The main container is placed relative to the window, not the screen: it is at 4, 4 although
    // the window is at 30, 40. Its size is the window's less 8 each way: 992 by 692.
    EXPECT_EQ(main->Left(), 4);
    EXPECT_EQ(main->Top(), 4);
    EXPECT_EQ(main->Width(), 992);
    EXPECT_EQ(main->Height(), 692);
}

TEST(GuiManager, AMaximisedWindowKeepsTheRectangleItComesBackTo)
{
    GuiWorld world;
    // This is done before the maximised window is installed, so it is stored as the ordinary
    // rectangle that the later change must not overwrite.
    world.Gui().SetRect(30, 40, 1000, 700);
    world.Platform().m_desktop = ScreenRect{0, 0, 1920, 1080};
    std::unique_ptr<AppWindow> window = CreateAppWindow(30, 40, 1000, 700, true);
    ASSERT_NE(window, nullptr);
    // Declared after the window, so the service is withdrawn before the window it refers to is
    // destroyed.
    ScopedService<AppWindow> installed(*window);
    ASSERT_TRUE(window->IsMaximised());
    world.Gui().SetRect(0, 0, 1920, 1080);
    ExpectRememberedWindow(ScreenRect{30, 40, 1000, 700});
    EXPECT_EQ(world.Gui().GetMainContainer()->Width(), 1920 - 8) << "laid out at the maximised size";
}

TEST(GuiManager, CursorKindFollowsTheMouseUnlessAWidgetOwnsIt)
{
    GuiWorld world;
    GuiManager &gui = world.Gui();
    gui.SetCursorKind(CursorKind::TextBeam);
    EXPECT_EQ(gui.GetCursorKind(), CursorKind::TextBeam);
    PlaceholderWidget owner("Owner", &gui, 20);
    gui.SetMouseOwner(&owner);
    // While a widget owns the mouse, a request for another cursor is ignored and the text beam
    // stays, also across a frame.
    gui.SetCursorKind(CursorKind::Arrow);
    EXPECT_EQ(gui.GetCursorKind(), CursorKind::TextBeam);
    world.Frame();
    EXPECT_EQ(gui.GetCursorKind(), CursorKind::TextBeam) << "kept while owned";
    // A press and its release end the ownership. The cursor then goes back to the arrow, since
    // nothing under the mouse asks for another kind.
    world.PressLeft();
    world.ReleaseLeft();
    EXPECT_EQ(gui.GetMouseOwner(), nullptr);
    EXPECT_EQ(gui.GetCursorKind(), CursorKind::Arrow);
}

TEST(GuiManager, HintWaitsForTheMouseToRestAndGoesWhenItLeaves)
{
    GuiWorld world;
    GuiManager &gui = world.Gui();
    world.MoveMouse(100, 100);
    // The area runs from 90 to 110 both ways and holds the mouse at 100, 100. The second hint's
    // area does not, so it leaves the first one in place.
    gui.SetHint(90, 90, 20, 20, Colour(1, 2, 3), "Hint %d", 7);
    EXPECT_STREQ(gui.GetHint().Text(), "Hint 7");
    gui.SetHint(300, 300, 20, 20, Colour(1, 2, 3), "elsewhere");
    EXPECT_STREQ(gui.GetHint().Text(), "Hint 7") << "set only for the area under the mouse";
    // One pixel keeps the mouse inside the hint's area, so the text stays. At 150, 150 it is
    // outside and the text is cleared.
    world.MoveMouse(101, 100);
    EXPECT_STREQ(gui.GetHint().Text(), "Hint 7");
    world.MoveMouse(150, 150);
    EXPECT_STREQ(gui.GetHint().Text(), "");
}

} // namespace

TEST(GuiManager, AboutNamesTheVersionAndTheBuildDate)
{
    GuiWorld world;
    SendCommandAndFree("test", "GuiManager", "About", nullptr);
    ASSERT_EQ(world.Platform().m_boxes.size(), 1u);
    std::string const &text = world.Platform().m_boxes[0].text;
    // The line break after the version makes sure the whole version is matched and that nothing
    // follows it on that line.
    EXPECT_NE(text.find(std::string("Code Plinket ") + ProgramVersion() + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find(std::string("Built ") + BuildDate()), std::string::npos) << text;
}

namespace {

// One situation: what to put over the widget, or do to it, and whether RenderOnly should then
// agree to draw it by itself.
struct AloneCase {
    char const *name;
    std::function<void(GuiWorld &, Widget &, Menu &)> arrange;
    bool alone;
};

TEST(GuiManager, AWidgetIsDrawnAloneOnlyWhenNothingMayLieOverIt)
{
    AloneCase const cases[] = {
        {"nothing over it", [](GuiWorld &, Widget &, Menu &) {}, true},
        {"a context menu",
         [](GuiWorld &w, Widget &widget, Menu &menu) {
             MenuItem item;
             item.label = "Copy";
             item.object = "DocView";
             item.command = "Copy";
             menu.AddItem(item);
             // The corner is 10 pixels inside the widget, so the menu really lies over it.
             menu.SetRect(widget.Left() + 10, widget.Top() + 10, -1, -1);
             w.Gui().GetMenuBar()->ShowContextMenu(menu);
         },
         false},
        {"a modal widget", [](GuiWorld &w, Widget &, Menu &) { w.Gui().SetModalWidget(w.Find("CommandHistory")); },
         false},
        {"a hint",
         [](GuiWorld &w, Widget &, Menu &) {
             // The mouse has to be inside the hint's area before the hint is set, or the hint
             // would not be taken and the case would test nothing.
             w.MoveMouse(20, 20);
             w.Gui().SetHint(10, 10, 50, 20, Colour(0, 0, 0), "%s", "hint");
         },
         false},
        {"the overlay shown",
         [](GuiWorld &, Widget &, Menu &) { SendCommandAndFree("test", "ProfileWindow", "toggleHide", ""); }, false},
        {"itself hidden", [](GuiWorld &, Widget &widget, Menu &) { widget.Hide(); }, false},
    };
    for (AloneCase const &c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so that a menu, hint or modal widget from one case cannot
        // spoil the next.
        GuiWorld world;
        Widget *widget = world.Find("DocViewManager");
        ASSERT_NE(widget, nullptr);
        // Made outside the arranging function, because the menu shown must still exist when the
        // widget is drawn below.
        Menu menu("Test Context Menu", widget);
        // A full frame is drawn first, so the marks are put on a finished picture and whatever
        // changes them afterwards is the work of RenderOnly.
        world.Frame();
        world.Render();
        c.arrange(world, *widget, menu);
        Bitmap &screen = world.BackBuffer();
        Pixel const mark = 0xff123456u;
        int const insideX = widget->Left() + widget->Width() / 2, insideY = widget->Top() + widget->Height() / 2;
        // Three pixels above the widget is in the gap over it, so this mark must survive in every
        // case, while the one in the middle is painted over only if the widget is drawn.
        int const outsideX = widget->Left() + widget->Width() / 2, outsideY = widget->Top() - 3;
        screen.Row(insideY)[insideX] = mark;
        screen.Row(outsideY)[outsideX] = mark;
        EXPECT_EQ(world.Gui().RenderOnly(*widget), c.alone);
        EXPECT_EQ(screen.Row(insideY)[insideX] != mark, c.alone) << "the widget is drawn exactly when it is alone";
        EXPECT_EQ(screen.Row(outsideY)[outsideX], mark) << "nothing else is drawn";
    }
}

} // namespace
