/*
 * Builds the main window's widgets and joins them into one tree. Each widget is made through Make,
 * which hands ownership to the manager, and is then placed with AddChild or AddTab, so the
 * pointers used here only wire things together. BuildWidgetTree sets up the overlay, colours and
 * command receiver first, then fills the main container from top to bottom. The window's rectangle
 * and the focus come last because they need the finished tree.
 */
#include "gui/WidgetTree.h"

#include "foundation/Service.h"

#include "commands/CommandSender.h"
#include "foundation/ProgramPaths.h"
#include "foundation/UiScale.h"
#include "gui/CommandHistory.h"
#include "gui/CommandLineBar.h"
#include "gui/ContainerLine.h"
#include "gui/ContainerTabbed.h"
#include "gui/GuiManager.h"
#include "gui/MenuBar.h"
#include "gui/MenuFile.h"
#include "gui/PlaceholderWidget.h"
#include "gui/ProfileWindow.h"
#include "gui/SettingsView.h"
#include "gui/StatusBar.h"
#include "platform/AppWindow.h"
#include "platform/InputManager.h"

#include <memory>

namespace {

// The unique_ptr moves into Adopt, so callers must not delete the pointer they get back. Passing a
// parent to the constructor does not replace the AddChild or AddTab call that follows.
template <typename T, typename... Arguments>
T *Make(GuiManager &gui, Arguments &&...arguments)
{
    return gui.Adopt(std::make_unique<T>(std::forward<Arguments>(arguments)...));
}

PlaceholderWidget *MakePlaceholder(GuiManager &gui, char const *name, Widget *parent, int width)
{
    return Make<PlaceholderWidget>(gui, name, parent, width);
}

// Without an installed window the manager keeps the rectangle it has.
void FitToWindow(GuiManager &gui)
{
    if (AppWindow const *window = Service<AppWindow>::Get())
        gui.SetRect(window->GetLeft(), window->GetTop(), window->GetWidth(), window->GetHeight());
}

void BuildDocumentArea(GuiManager &gui, ContainerVert *main)
{
    int const lineHeight = GuiLineHeight();
    // The widths given to this row's children act as weights where those children stretch: 120 for
    // DocViewManager against 600 for the document side is one part to five.
    auto *outer = Make<ContainerHori>(gui, "DocContainerOuter", main, 20);
    outer->SetPreferredHeight(kDocumentAreaFirstHeight);
    main->AddChild(outer);
    // The left panel: the file tree or the document list, one of them shown.
    PlaceholderWidget *tree = MakePlaceholder(gui, "FileTree", outer, 120);
    tree->SetHiddenState(HiddenState::Hidden);
    outer->AddChild(tree);
    outer->AddChild(MakePlaceholder(gui, "DocViewManager", outer, 120));

    auto *docAndCommand = Make<ContainerVert>(gui, "DocAndCommandContainer", outer, 600);
    outer->AddChild(docAndCommand);
    // A second vertical container keeps the tabs, find bar and document views together, so that
    // the command line added after it stays below them all.
    auto *inner = Make<ContainerVert>(gui, "DocContainerInner", docAndCommand, 20);
    docAndCommand->AddChild(inner);
    // The document tabs, a fixed strip; hidden until the document manager puts them in.
    PlaceholderWidget *tabs = MakePlaceholder(gui, "DocumentTabs", inner, 20);
    tabs->MakeHiddenStrip(lineHeight + ScaledPixels(8));
    inner->AddChild(tabs);
    PlaceholderWidget *findBar = MakePlaceholder(gui, "FindBar", inner, 20);
    findBar->MakeHiddenStrip(lineHeight + ScaledPixels(10));
    inner->AddChild(findBar);
    // Where the document views go.
    inner->AddChild(MakePlaceholder(gui, "BLANK_FOR_DOCVIEW_MANAGER", inner, 20));
    docAndCommand->AddChild(Make<CommandLineBar>(gui, docAndCommand));
}

void BuildOutputWindow(GuiManager &gui, ContainerVert *main)
{
    auto *output = Make<ContainerTabbed>(gui, main);
    // The integer division 450 / 4 gives 112, so with both areas stretching the documents get 450
    // of 562 parts, about 80 per cent of the height they share.
    output->SetPreferredHeight(kOutputWindowFirstHeight);
    main->AddChild(output);
    output->AddTab(MakePlaceholder(gui, "SearchResultsView", output, 20), "Search results");
    output->AddTab(MakePlaceholder(gui, "ProblemsView", output, 20), "Problems");
    output->AddTab(MakePlaceholder(gui, "PythonOutput", output, 20), "Python");
    output->AddTab(Make<SettingsView>(gui, output), "Settings");
    output->AddTab(Make<CommandHistory>(gui, output), "Commands");
}

} // namespace

void BuildWidgetTree(GuiManager &gui)
{
    gui.SetOverlay(Make<ProfileWindow>(gui, &gui));
    gui.SetColours(LoadGuiColours());
    RegisterCommandReceiver(&gui);
    // The handler holds a reference to gui, so it must not be called once the manager is gone.
    if (InputManager *input = Service<InputManager>::Get())
        input->SetMouseMoveHandler([&gui](int, int) { gui.ApplyCursor(); });

    auto *main = Make<ContainerVert>(gui, "MainContainer", &gui, 20);
    gui.SetMainContainer(main);
    FitToWindow(gui);

    auto *menuBar = Make<MenuBar>(gui, main);
    main->AddChild(menuBar);
    gui.SetMenuBar(menuBar);
    // Tests that build the tree without the program's paths get an empty bar.
    if (Service<ProgramPaths>::Get())
        LoadMenus(*menuBar, DataPath("config_menus.txt"));
    BuildDocumentArea(gui, main);
    BuildOutputWindow(gui, main);
    main->AddChild(Make<StatusBar>(gui, main));

    // Repeated because the first call ran while the main container was still empty.
    FitToWindow(gui);
    // The lookup goes by name, so this string must match the one given in BuildDocumentArea.
    gui.SetFocus(gui.GetWidgetByName("DocViewManager"));
}
