// The document manager on real files in a temporary folder, inside the GUI test world:
// opening, switching, closing, untitled numbers, the use order, the list kept between
// runs, the exit check and the save, reload and delete flows (message boxes through the
// fake platform).
#include "docmanager/DocViewManager.h"

#include "commands/CommandReceiver.h"
#include "commands/CommandSender.h"
#include "commands/PostedCommands.h"
#include "commands/StatusMessages.h"
#include "document/Document.h"
#include "docview/DocView.h"
#include "foundation/ProgramPaths.h"
#include "platform/ExitRequest.h"
#include "tests/docmanager/ManagerTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <dirent.h>
#include <sys/stat.h>

namespace {

// The list is sorted by folder and then by name, so b.txt in the temporary folder itself comes
// before src/a.txt and src/c.txt, whatever order they were opened in. The use order is kept apart
// from that. Opening c, a, b and then c again leaves it as c, b, a, which is why closing c brings
// back b and not c's neighbour in the list.
TEST(DocViewManager, OpenSwitchAndCloseKeepTheListSortedAndTheUseOrder)
{
    ManagerWorld w;
    EXPECT_EQ(w.Names(), (std::vector<std::string>{"*** Untitled ***/001"}));
    std::string const c = w.File("src/c.txt"), a = w.File("src/a.txt"), b = w.File("b.txt");
    // The automatic untitled document gives way to the first file.
    EXPECT_EQ(w.Send("Open", c.c_str()), "0");
    // The count stays at one here: the untouched untitled document is gone, not kept beside the
    // file. A modified one stays, as AModifiedAutomaticDocumentStays checks.
    EXPECT_EQ(w.Names(), (std::vector<std::string>{"c.txt"}));
    w.Send("Open", a.c_str());
    w.Send("Open", b.c_str());
    EXPECT_EQ(w.Names(), (std::vector<std::string>{"b.txt", "a.txt", "c.txt"}));
    EXPECT_EQ(w.CurrentName(), "b.txt");
    EXPECT_EQ(w.Manager().GetAllFilenames(), (std::vector<std::string>{b, a, c}));
    // The title is compared only after a frame has run, as in the other title checks of these
    // tests.
    w.World().Frame();
    EXPECT_EQ(w.World().Platform().m_windowTitle, "Code Plinket - [" + b + "]");

    // Opening an open file makes it current without a second document.
    EXPECT_EQ(w.Send("Open", c.c_str()), "2");
    // The "2" that Open answered is the place of c.txt in the sorted list, counted from 0, and not
    // a count of documents.
    EXPECT_EQ(w.Manager().Count(), 3);
    EXPECT_EQ(w.CurrentName(), "c.txt");
    // Closing the current document brings back the one used before it.
    w.Send("Close");
    EXPECT_EQ(w.CurrentName(), "b.txt");
    EXPECT_EQ(w.Names(), (std::vector<std::string>{"b.txt", "a.txt"}));
    // Rows: a folder row before each folder's files.
    std::vector<std::string> rows;
    for (FileListRow const &row : w.Manager().Rows())
        rows.push_back(row.text);
    // GetAllFilenames and Names follow the same order as these rows, but a folder row takes up a
    // place of its own. A row number is therefore not a document index: a.txt is row 3 and
    // document 1.
    EXPECT_EQ(rows, (std::vector<std::string>{w.Files().Path(), "b.txt", w.Files().Path() + "/src", "a.txt"}));
}

// The file tree can stand in the list's place, and the list's widget then is not advanced:
// a file from another instance still opens and the window's title still follows.
TEST(DocViewManager, ItsWorkGoesOnWhileTheListIsHidden)
{
    ManagerWorld w;
    w.Manager().SetHiddenState(HiddenState::Hidden);
    std::string const file = w.File("from-elsewhere.txt");
    // No frame has run since the list was hidden, so the one frame below has to do both the
    // opening and the title with the list out of the way.
    w.Manager().HandleFileOpenEvent(file);
    w.World().Frame();
    EXPECT_EQ(w.Names(), (std::vector<std::string>{"from-elsewhere.txt"}));
    EXPECT_EQ(w.World().Platform().m_windowTitle, "Code Plinket - [" + file + "]");
}

// The use order must stand still while Ctrl is down. From 3, 2, 1 the first step goes to 2.txt and
// the second to 1.txt. If each step made its document the most recent at once, the order after the
// first would be 2, 3, 1 and the second step would only go back to 3.txt.
TEST(DocViewManager, NextDocWalksTheUseOrderWhileCtrlIsHeld)
{
    ManagerWorld w;
    for (char const *name : {"1.txt", "2.txt", "3.txt"})
        w.Send("Open", w.File(name).c_str());
    w.World().Input().OnKeyDown(InputManager::kKeyCtrl);
    w.World().Frame();
    w.Send("NextDoc");
    w.World().Frame();
    w.Send("NextDoc");
    w.World().Frame();
    EXPECT_EQ(w.CurrentName(), "1.txt");
    // Letting Ctrl go ends the walk and makes 1.txt the most recent, giving 1, 3, 2. A new walk
    // then starts with 3.txt.
    w.World().Input().OnKeyUp(InputManager::kKeyCtrl);
    w.World().Frame();
    w.World().Input().OnKeyDown(InputManager::kKeyCtrl);
    w.World().Frame();
    w.Send("NextDoc");
    EXPECT_EQ(w.CurrentName(), "3.txt") << "the document current before the walk";
}

TEST(DocViewManager, UntitledNumbersAreTheSmallestFree)
{
    ManagerWorld w;
    w.Send("New");
    w.Send("New");
    EXPECT_EQ(w.Names(), (std::vector<std::string>{"*** Untitled ***/001", "*** Untitled ***/002",
                                                   "*** Untitled ***/003"}));
    // The argument is an index counted from 0, so this picks document 002, and closing it leaves a
    // gap in the numbers.
    w.Send("MakeDocCurrent", "1");
    w.Send("Close");
    w.Send("New");
    w.Send("New");
    // With 1 and 3 in use the first New takes 2, and the next finds 1, 2 and 3 taken and gets 4.
    // Untitled documents stand in the order they were made, not by number, so 002 follows 003.
    EXPECT_EQ(w.Names(), (std::vector<std::string>{"*** Untitled ***/001", "*** Untitled ***/003",
                                                   "*** Untitled ***/002", "*** Untitled ***/004"}));
    // The list and the window title call them by their numbers.
    std::vector<std::string> rows;
    for (FileListRow const &row : w.Manager().Rows())
        rows.push_back(row.text);
    EXPECT_EQ(rows, (std::vector<std::string>{"Untitled", "untitled 1", "untitled 3", "untitled 2", "untitled 4"}));
    w.World().Frame();
    EXPECT_EQ(w.World().Platform().m_windowTitle, "Code Plinket - [untitled 4]");
    // A real folder named like the untitled prefix is a folder like any other.
    std::string const odd = w.File("*** Untitled ***/001", "real\n");
    w.Send("Open", odd.c_str());
    EXPECT_TRUE(w.Current().HasFile());
    w.Send("New");
    // Numbers 1 to 4 are still held by the untitled documents. The real file called 001 neither
    // takes a number nor frees one.
    EXPECT_EQ(w.CurrentName(), "*** Untitled ***/005");
}

TEST(DocViewManager, AModifiedAutomaticDocumentStays)
{
    ManagerWorld w;
    w.Type("keep me");
    w.Send("Open", w.File("a.txt").c_str());
    EXPECT_EQ(w.Names(), (std::vector<std::string>{"*** Untitled ***/001", "a.txt"}));
}

TEST(DocViewManager, ReopeningAsksOnlyWhenTheFileChangedOnDisk)
{
    // One row per outcome. The unchanged file is opened a second time with Open, the changed ones
    // go through ReloadDoc, and a single document must be left in each case. The last field counts
    // the boxes the command may raise.
    struct Case {
        char const *name;
        bool changeOnDisk;
        MessageBoxAnswer answer;
        char const *expectedText;
        size_t questions;
    };
    for (Case const &c : {Case{"unchanged on disk", false, MessageBoxAnswer::Ok, "edited text", 0},
                          Case{"changed, keep edits", true, MessageBoxAnswer::Cancel, "edited text", 1},
                          Case{"changed, reload", true, MessageBoxAnswer::Ok, "new", 1}}) {
        SCOPED_TRACE(c.name);
        ManagerWorld w;
        std::string const path = w.File("a.txt", "text\n");
        w.Send("Open", path.c_str());
        w.Type("edited ");
        // The file is rewritten after the typing, so the document and the file then each hold a
        // change the other lacks, and the answer decides which one is kept.
        if (c.changeOnDisk)
            w.File("a.txt", "new\n");
        // Queued in the first case too, although no box is expected there. The count of boxes
        // shows whether a question came up.
        w.World().Platform().QueueAnswer(c.answer);
        size_t const before = w.World().Platform().m_boxes.size();
        if (c.changeOnDisk)
            w.Send("ReloadDoc");
        else
            w.Send("Open", path.c_str());
        EXPECT_EQ(w.World().Platform().m_boxes.size() - before, c.questions);
        EXPECT_EQ(w.Current().GetText(0, 0, 0, 1), c.expectedText);
        EXPECT_EQ(w.Manager().Count(), 1);
    }
}

// A file that takes many slices to read shows its top while the rest loads: the frames
// drawn between slices hold the view being loaded, with the lines read so far, in place
// of the current document. It joins the list, editable, once the load is done.
TEST(DocViewManager, ALongLoadShowsTheTopOfTheFileWhileTheRestLoads)
{
    ManagerWorld w;
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "line " + std::to_string(i) + "\n";
    std::string const path = w.File("big.txt", text);
    std::string const other = w.File("other.txt", "the current one\n");
    w.Send("Open", other.c_str());
    SetLoadTimingForTesting(0.0, 0.0); // slices of a few lines, every one shown
    FakePlatform &platform = w.World().Platform();
    // The defaults make the test fail if the callback never runs or finds no view, because loading
    // then stays false and the line count stays 0.
    struct Seen {
        bool loading = false;
        std::string firstLine;
        int lines = 0;
        size_t colours = 0; // in the band of the first line, as last drawn
    } seen;
    // Runs inside the load, when the progress frame pumps the window's events.
    platform.QueueInput([&] {
        // Looked up by widget name, not asked of the manager: this is the view on show in the
        // window, while the file being loaded is not in the manager's list yet.
        DocView *shown = w.World().Find<DocView>("DocView");
        if (!shown)
            return;
        seen.loading = shown->GetDocument().IsLoading();
        // Copied into a string of its own, since the document goes on growing after this callback
        // returns.
        seen.firstLine = std::string(shown->GetDocument().GetLine(0));
        seen.lines = shown->GetDocument().LineCount();
        Bitmap const &drawn = w.World().BackBuffer();
        std::set<Pixel> colours;
        // Samples the pixels of the first line from the right edge of the gutter up to 200 pixels
        // from the view's left side. The bounds test keeps the reads inside the bitmap if the view
        // reaches past it.
        for (int y = shown->LineTop(0); y < shown->LineTop(1); ++y)
            for (int x = shown->Left() + shown->GetGutterWidth(); x < shown->Left() + 200; ++x)
                if (x >= 0 && y >= 0 && x < drawn.Width() && y < drawn.Height())
                    colours.insert(drawn.Row(y)[x]);
        seen.colours = colours.size();
    });
    // The whole load runs inside this call, so the callback has to be queued before it and its
    // findings can be read right after it. The answer is "0" because big.txt sorts before
    // other.txt.
    EXPECT_EQ(w.Send("Open", path.c_str()), "0");
    // The timing is set by a free function and not through the world, so zeros left here could
    // carry over into later tests.
    SetLoadTimingForTesting(0.1, 0.2);
    EXPECT_TRUE(seen.loading);
    EXPECT_EQ(seen.firstLine, "line 0");
    EXPECT_GT(seen.lines, 0);
    // Fewer lines than the file has proves that the callback looked in the middle of the load and
    // not after it.
    EXPECT_LT(seen.lines, 20000);
    EXPECT_GT(seen.colours, 2u); // text drawn on the band, not one plain colour
    EXPECT_EQ(w.CurrentName(), "big.txt");
    EXPECT_FALSE(w.Current().IsLoading());
    // Each of the 20,000 lines ends in a line break, and the empty line after the last break
    // counts as well.
    EXPECT_EQ(w.Current().LineCount(), 20001);
    EXPECT_EQ(w.Names(), (std::vector<std::string>{"big.txt", "other.txt"}));
    EXPECT_EQ(w.World().Find<DocView>("DocView"), w.Manager().ViewAt(w.Manager().Current()));
}

TEST(DocViewManager, OnlyRegularFilesOpen)
{
    ManagerWorld w;
    std::string const folder = w.Files().Path();
    // Opening a pipe for reading normally blocks until somebody writes to it, so a manager that
    // did not look at the file type first could hang here instead of failing.
    std::string const fifo = w.Files().File("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (std::string const &path : {folder, fifo, w.Files().File("missing.txt")}) {
        SCOPED_TRACE(path);
        // Sent directly, not through the world's helper, because the test needs the failure and
        // its reason. The same reason must also stand in the status line, marked as an error.
        CommandValue const opened = SendCommand("test", "DocViewManager", "Open", path.c_str());
        EXPECT_TRUE(opened.IsFailed());
        EXPECT_EQ(opened.GetReason(), GetStatusMessage().text);
        EXPECT_TRUE(GetStatusMessage().isError);
        // The automatic untitled document is still there: it gives way only to a file that did
        // open.
        EXPECT_EQ(w.Manager().Count(), 1);
    }
}

// About 4,000 characters, in folder names short enough for the file system.
std::string LongName()
{
    // Twenty folders of 195 letters and a slash, then the five characters of the file name, make
    // 20 * 196 + 5 = 3,925. That leaves roughly 170 characters for the temporary folder before
    // Linux's limit of 4,096 for a whole path.
    std::string name;
    for (int i = 0; i < 20; ++i)
        name += std::string(195, char('a' + i)) + "/";
    return name + "f.txt";
}

TEST(DocViewManager, TheOpenFilesComeBackAtTheirLinesAfterARestart)
{
    ManagerWorld w;
    // The kept list writes a path, a comma with a space and then the line number, so a name with a
    // comma and a space in it is the one most easily split in the wrong place.
    std::vector<std::string> const names = {"comma, in name.txt", "spaces and # hash.txt", "gone.txt", LongName()};
    std::vector<std::string> paths;
    for (std::string const &name : names)
        paths.push_back(w.File(name, "0\n1\n2\n3\n4\n5\n"));
    for (size_t i = 0; i < paths.size(); ++i) {
        w.Send("Open", paths[i].c_str());
        // Each file gets a line of its own, 1 to 4 in the order of the names, so that a mix-up
        // between files shows in the checks below.
        w.Current().SetCursor(0, int(i) + 1, false);
    }
    w.Send("Open", paths[1].c_str()); // the most recent
    w.Send("New");
    w.Restart();
    // Removed while the manager still has it open, so the list written at the next restart can
    // name a file that no longer exists.
    std::remove(paths[2].c_str());
    w.Restart();
    EXPECT_EQ(w.Manager().Count(), 3) << "the deleted file left out, no untitled document written";
    EXPECT_EQ(w.Current().GetFullPath(), paths[1]);
    EXPECT_EQ(w.Current().CursorY(), 2);
    int const longIndex = w.Manager().GetDocViewIndex(paths[3]);
    ASSERT_GE(longIndex, 0);
    EXPECT_EQ(w.Doc(longIndex).CursorY(), 4);
    EXPECT_EQ(w.Doc(w.Manager().GetDocViewIndex(paths[0])).CursorY(), 1);
}

TEST(DocViewManager, TheExitQuestionDoesWhatTheAnswerSays)
{
    struct Case {
        MessageBoxAnswer answer;
        ExitDecision decision;
        char const *onDisk;
    };
    // The only unsaved document is already the current one, so the question comes on the first
    // call, with no Defer before it. Yes saves and goes ahead, No goes ahead and leaves the file
    // as it was, and Cancel stops the exit.
    for (Case const &c : {Case{MessageBoxAnswer::Yes, ExitDecision::GoAhead, "edit text\n"},
                          Case{MessageBoxAnswer::No, ExitDecision::GoAhead, "text\n"},
                          Case{MessageBoxAnswer::Cancel, ExitDecision::Cancel, "text\n"}}) {
        ManagerWorld w;
        std::string const path = w.File("a.txt");
        w.Send("Open", path.c_str());
        w.Type("edit ");
        w.World().Platform().QueueAnswer(c.answer);
        EXPECT_EQ(w.Manager().CheckUnsavedDocuments(), c.decision);
        EXPECT_EQ(w.World().Platform().m_boxes.back().text, "Save changes to " + path);
        EXPECT_EQ(ReadFile(path), c.onDisk);
    }
}

// The check works in steps, one call at a time. When the unsaved document is not the current one,
// the call only makes it current and answers Defer, so that it can be seen before the question is
// put. The caller has to call again until the answer is something other than Defer.
TEST(DocViewManager, TheExitShowsEachUnsavedDocumentBeforeAsking)
{
    ManagerWorld w;
    w.Send("Open", w.File("a.txt").c_str());
    w.Type("x");
    w.Send("Open", w.File("b.txt").c_str());
    w.Type("y");
    w.World().Platform().QueueAnswer(MessageBoxAnswer::No);
    EXPECT_EQ(w.Manager().CheckUnsavedDocuments(), ExitDecision::Defer);
    EXPECT_EQ(w.CurrentName(), "a.txt");
    // The answer queued above is still unused, as no box has come up. This call only brought a.txt
    // forward.
    EXPECT_TRUE(w.World().Platform().m_boxes.empty());
    w.World().Platform().QueueAnswer(MessageBoxAnswer::No);
    // This call asks about a.txt, takes No, finds b.txt unsaved and brings it forward, which means
    // another Defer. The last call asks about b.txt and uses the second answer.
    EXPECT_EQ(w.Manager().CheckUnsavedDocuments(), ExitDecision::Defer);
    EXPECT_EQ(w.CurrentName(), "b.txt");
    EXPECT_EQ(w.Manager().CheckUnsavedDocuments(), ExitDecision::GoAhead);
}

TEST(DocViewManager, APostedSaveAsGoesToTheDocumentItWasAskedFor)
{
    ManagerWorld w;
    w.Type("untitled text");
    // An identity and not a list index: the untitled document is at index 0, and index 1 belongs
    // to other.txt once that is open. Reading the number as an index would save the wrong
    // document.
    std::string const untitledId = "1"; // the first document made
    w.Send("Open", w.File("other.txt").c_str());
    std::string const target = w.Files().File("named.txt");
    // The message carries the document and the path, joined by a colon. By the time it is
    // delivered another document is current, so going by the current one would write the text of
    // other.txt into named.txt.
    PostCommand("DocViewManager", "DocViewManager", "SaveDocumentAs", (untitledId + ":" + target).c_str());
    DispatchPostedCommands();
    EXPECT_EQ(ReadFile(target), "untitled text");
    EXPECT_EQ(ReadFile(w.Files().File("other.txt")), "text\n");
    EXPECT_EQ(w.CurrentName(), "named.txt");
}

TEST(DocViewManager, SaveAsOverAnExistingFileAsksFirst)
{
    for (MessageBoxAnswer answer : {MessageBoxAnswer::Ok, MessageBoxAnswer::Cancel}) {
        ManagerWorld w;
        std::string const existing = w.File("existing.txt", "old\n");
        w.Type("new");
        w.World().Platform().QueueAnswer(answer);
        w.Send("SaveAs", existing.c_str());
        EXPECT_EQ(ReadFile(existing), answer == MessageBoxAnswer::Ok ? "new" : "old\n");
        // After Cancel the document must still count as modified, or the unsaved text could later
        // be closed without a question.
        EXPECT_EQ(w.Current().IsModified(), answer != MessageBoxAnswer::Ok);
    }
}

TEST(DocViewManager, SavingAReadOnlyFileSaysSoAndKeepsTheEdit)
{
    ManagerWorld w;
    std::string const path = w.File("ro.txt", "old\n");
    // Made read-only before it is opened. Typing into the document still works, and it is Save
    // that refuses.
    chmod(path.c_str(), 0444);
    w.Send("Open", path.c_str());
    w.Type("edit ");
    w.Send("Save");
    EXPECT_NE(w.World().Platform().m_boxes.back().text.find("read only"), std::string::npos);
    EXPECT_EQ(ReadFile(path), "old\n");
    EXPECT_TRUE(w.Current().IsModified());
}

TEST(DocViewManager, AFailedReloadKeepsTheDocumentAndItsText)
{
    ManagerWorld w;
    std::string const path = w.File("a.txt", "text\n");
    w.Send("Open", path.c_str());
    w.Type("edit ");
    // A folder where the file was: the read fails whoever runs the test.
    std::remove(path.c_str());
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    // The user agrees to lose the edit, so it survives only because the failed read leaves the
    // document alone.
    w.World().Platform().QueueAnswer(MessageBoxAnswer::Ok);
    w.Send("ReloadDoc");
    ASSERT_EQ(w.Manager().Count(), 1);
    EXPECT_EQ(w.Current().GetText(0, 0, 0, 1), "edit text");
    EXPECT_TRUE(GetStatusMessage().isError);
}

TEST(DocViewManager, DeletingAnUntitledDocumentOnlySaysSo)
{
    ManagerWorld w;
    w.File("*** Untitled ***/001", "keep\n"); // where a relative path would point
    w.Send("Delete");
    EXPECT_TRUE(GetStatusMessage().isError);
    // The refusal comes before any question: nothing is asked about a document that has no file.
    EXPECT_TRUE(w.World().Platform().m_boxes.empty());
    EXPECT_EQ(w.Manager().Count(), 1);
    EXPECT_EQ(ReadFile(w.Files().File("*** Untitled ***/001")), "keep\n");
}

TEST(DocViewManager, DeletingAFileAsksNamingItAndClosesTheDocument)
{
    ManagerWorld w;
    std::string const path = w.File("doomed.txt");
    std::string const neighbour = w.File("neighbour.txt");
    // The neighbour is opened first so that a second document exists, which must keep both its
    // file and its place in the list.
    w.Send("Open", neighbour.c_str());
    w.Send("Open", path.c_str());
    w.World().Platform().QueueAnswer(MessageBoxAnswer::Ok);
    w.Send("Delete");
    EXPECT_NE(w.World().Platform().m_boxes.back().text.find(path), std::string::npos);
    EXPECT_FALSE(std::ifstream(path).good());
    EXPECT_TRUE(std::ifstream(neighbour).good());
    EXPECT_EQ(w.Names(), (std::vector<std::string>{"neighbour.txt"}));
}

} // namespace

namespace {

// When no question can be asked, the exit must neither wait nor lose text. It goes ahead, leaves
// the user's own file as it was and puts the unsaved document into the recovery folder.
TEST(DocViewManager, WithoutADisplayTheExitKeepsUnsavedDocumentsAndGoesAhead)
{
    ManagerWorld w;
    w.Send("Open", w.File("a.txt").c_str());
    w.Type("unsaved ");
    w.World().Platform().m_canAsk = false;
    EXPECT_EQ(w.Manager().CheckUnsavedDocuments(), ExitDecision::GoAhead);
    EXPECT_TRUE(w.World().Platform().m_boxes.empty());
    EXPECT_EQ(ReadFile(w.Files().File("a.txt")), "text\n");
    DIR *folder = opendir(w.Home("recovery").c_str());
    ASSERT_NE(folder, nullptr);
    int files = 0;
    // Names starting with a dot are not counted, which leaves out the "." and ".." entries that
    // readdir also returns.
    while (dirent const *entry = readdir(folder))
        files += entry->d_name[0] != '.';
    closedir(folder);
    EXPECT_EQ(files, 1);
}

} // namespace

namespace {

TEST(DocViewManager, AFileRewrittenByAReplaceIsReadAgain)
{
    ManagerWorld w;
    std::string const path = w.File("a.txt", "old\n");
    w.Send("Open", path.c_str());
    w.Send("Open", w.File("b.txt").c_str());
    // Written behind the manager's back while b.txt is current. ReloadFile has to find the
    // document by its path, read it again without a question, since it has no edits, and leave
    // b.txt current.
    w.File("a.txt", "replaced\n");
    w.Send("ReloadFile", path.c_str());
    EXPECT_EQ(w.Doc(w.Manager().GetDocViewIndex(path)).GetText(0, 0, 0, 1), "replaced");
    EXPECT_EQ(w.CurrentName(), "b.txt");
    EXPECT_TRUE(w.World().Platform().m_boxes.empty());
}

} // namespace
