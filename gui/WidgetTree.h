// The fixed widget tree of the main window, from top to bottom: the menu bar; the
// document area (the document list on the left, the document views with the find bar and
// the command line on the right); the tabbed output window; the status bar.
//
//   MainContainer (vertical)
//     MenuBar
//     DocContainerOuter (horizontal)
//       FileTree (hidden while the document list is shown, and the other way)
//       DocViewManager
//       DocAndCommandContainer (vertical)
//         DocContainerInner (vertical): DocumentTabs, FindBar, then the document views
//         CommandLine
//     OutputWindow (tabbed): SearchResultsView, PythonOutput, SettingsView, CommandHistory
//     StatusBar
//
// Slots whose widgets are not written yet hold placeholders.
#pragma once

class GuiManager;

// The height weights of the document area and the output window on a first start: four
// fifths of the window for the documents until the user drags the gap.
constexpr int kDocumentAreaFirstHeight = 450;
constexpr int kOutputWindowFirstHeight = kDocumentAreaFirstHeight / 4;

// Builds the tree under the manager (once, after the fonts and the input manager exist):
// the colours, the command receiver and widget lookup for SendCommand, the cursor
// callback, the layout to the window, and the focus on the document area.
void BuildWidgetTree(GuiManager &gui);
