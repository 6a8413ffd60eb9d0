// A save never replaces another program's change unasked: every way of saving an open
// document (Save, Save all, the document's own Save command, Close and the exit with Yes)
// asks first when the file changed since it was read or saved here; Yes overwrites, No (and
// a closed box, the fake's default) keeps the file and the document as they are. A file
// deleted meanwhile is written again without a question. A read-only file is offered to be
// made writable and saved.
#include "commands/CommandSender.h"
#include "tests/docmanager/ManagerTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sys/stat.h>

namespace {

// Every save route is run against every answer to the overwrite question, each time in a fresh
// world with one file opened, edited and then rewritten from outside. Answers are queued in the
// fake platform before the save, and the boxes it recorded are read afterwards. The other tests
// cover saves that must not ask and the offer for a read-only file. Boxes are found by their full
// text, so this string must match the question exactly.
constexpr char const *kChangedQuestion =
    "File has been externally modified since it was opened.\nDo you want to overwrite it?";

// Brings the different ways of saving down to one yes or no, which the test can compare with
// whether the file was overwritten.
struct SaveRoute {
    char const *name;
    std::function<bool(ManagerWorld &)> save; // false: the route itself reports a refusal
};

std::vector<SaveRoute> const &Routes()
{
    // Static, so the returned reference stays valid and the list is built once.
    static std::vector<SaveRoute> const routes = {
        {"Save", [](ManagerWorld &w) { return w.Manager().SaveDoc(w.Manager().Current()); }},
        {"SaveAll", [](ManagerWorld &w) { return w.Manager().SaveAll(); }},
        {"the document's Save",
         [](ManagerWorld &w) {
             // The command's own result is dropped here, so success is read from the document: a
             // refused save leaves it modified.
             SendCommandAndFree("test", "CurrentDoc", "Save", "");
             return !w.Current().IsModified();
         }},
        {"Close, Yes", [](ManagerWorld &w) {
             // The test has already queued its answer to the overwrite question, but this box
             // comes up first. Its Yes must therefore go to the front; at the back, the two
             // questions would get each other's answers.
             w.World().Platform().m_answers.push_front(MessageBoxAnswer::Yes); // save changes?
             return w.Manager().CloseDoc(w.Manager().Current(), true);
         }},
        {"exit, Yes", [](ManagerWorld &w) {
             // Goes to the front for the same reason as in Close. If the overwrite is then
             // refused, the exit must not go ahead, or the edit would be lost.
             w.World().Platform().m_answers.push_front(MessageBoxAnswer::Yes); // save changes?
             return w.Manager().CheckUnsavedDocuments() == ExitDecision::GoAhead;
         }},
    };
    return routes;
}

// Lists the texts of all boxes shown, including the "save changes?" ones of Close and exit.
std::vector<std::string> BoxTexts(ManagerWorld &w)
{
    std::vector<std::string> texts;
    for (auto const &box : w.World().Platform().m_boxes)
        texts.push_back(box.text);
    return texts;
}

TEST(OverwriteQuestion, EverySaveOfAFileChangedOutsideAsksAndDoesWhatTheAnswerSays)
{
    struct Case {
        char const *name;
        std::vector<MessageBoxAnswer> answers; // none: the box was closed (Escape)
        bool overwritten;
    };
    for (SaveRoute const &route : Routes()) {
        // Five routes with three answers make fifteen worlds, so no answer, box or file is carried
        // over from one to the next.
        for (Case const &c : {Case{"Yes", {MessageBoxAnswer::Yes}, true}, Case{"No", {MessageBoxAnswer::No}, false},
                              Case{"closed", {}, false}}) {
            SCOPED_TRACE(std::string(route.name) + ", " + c.name);
            ManagerWorld w;
            std::string const path = w.File("a.txt", "mine\n");
            w.Send("Open", path.c_str());
            w.Type("edit ");
            // Must come after the opening: the file then differs from what the document was read
            // from, and the document holds an edit of its own.
            w.File("a.txt", "the other program's\n");
            for (MessageBoxAnswer answer : c.answers)
                w.World().Platform().QueueAnswer(answer);
            bool const saved = route.save(w);
            EXPECT_EQ(saved, c.overwritten);
            std::vector<std::string> const texts = BoxTexts(w);
            // Counts this one text and not all boxes, because Close and exit show another question
            // before it. Exactly 1 also rules out asking twice.
            EXPECT_EQ(std::count(texts.begin(), texts.end(), kChangedQuestion), 1);
            EXPECT_EQ(ReadFile(path), c.overwritten ? "edit mine\n" : "the other program's\n");
            // Checked only after a refusal, as a successful Close has taken the document away. The
            // count comes first because the checks below need a current document.
            if (!c.overwritten) {
                ASSERT_EQ(w.Manager().Count(), 1);
                EXPECT_TRUE(w.Current().IsModified());
                EXPECT_EQ(w.Current().GetText(0, 0, 0, 1), "edit mine");
            }
        }
    }
}

TEST(OverwriteQuestion, NoQuestionWhenOnlyThisEditorWroteTheFileOrItIsGone)
{
    struct Case {
        char const *name;
        // Runs after the file is opened and edited, just before the save under test.
        std::function<void(ManagerWorld &, std::string const &)> before;
    };
    for (Case const &c : {Case{"unchanged", [](ManagerWorld &, std::string const &) {}},
                          Case{"saved here before",
                               [](ManagerWorld &w, std::string const &) {
                                   // A save by the editor itself changes the file too, and must
                                   // not be taken for an outside change at the next save.
                                   ASSERT_TRUE(w.Manager().SaveDoc(w.Manager().Current()));
                                   w.Type("again ");
                               }},
                          Case{"overwritten once, then saved again",
                               [](ManagerWorld &w, std::string const &path) {
                                   w.File("a.txt", "outside\n");
                                   w.World().Platform().QueueAnswer(MessageBoxAnswer::Yes);
                                   ASSERT_TRUE(w.Manager().SaveDoc(w.Manager().Current()));
                                   ASSERT_EQ(ReadFile(path), "edit mine\n");
                                   // The first save rightly asked its question; without clearing
                                   // it, the check for no boxes below would fail.
                                   w.World().Platform().m_boxes.clear();
                                   w.Type("again ");
                               }},
                          Case{"deleted meanwhile",
                               [](ManagerWorld &, std::string const &path) { std::remove(path.c_str()); }}}) {
        SCOPED_TRACE(c.name);
        ManagerWorld w;
        std::string const path = w.File("a.txt", "mine\n");
        w.Send("Open", path.c_str());
        w.Type("edit ");
        c.before(w, path);
        // Read from the document, since some cases have typed more by now. The line comes without
        // its break, which is added to match the file.
        std::string const text = w.Current().GetText(0, 0, 0, 1) + "\n";
        EXPECT_TRUE(w.Manager().SaveDoc(w.Manager().Current()));
        // Compares with an empty list, so a box of any other kind fails the test as well.
        EXPECT_EQ(BoxTexts(w), std::vector<std::string>{});
        EXPECT_EQ(ReadFile(path), text);
        EXPECT_FALSE(w.Current().IsModified());
    }
}

TEST(OverwriteQuestion, AReadOnlyFileIsOfferedToBeMadeWritableAndSaved)
{
    for (MessageBoxAnswer answer : {MessageBoxAnswer::Yes, MessageBoxAnswer::No}) {
        bool const yes = answer == MessageBoxAnswer::Yes;
        SCOPED_TRACE(yes ? "Yes" : "No");
        ManagerWorld w;
        std::string const path = w.File("ro.txt", "old\n");
        // Takes away the write permission before the file is opened, so the document is read-only
        // on disk from the start.
        ASSERT_EQ(chmod(path.c_str(), 0444), 0);
        w.Send("Open", path.c_str());
        w.Type("edit ");
        w.World().Platform().QueueAnswer(answer);
        EXPECT_EQ(w.Manager().SaveDoc(w.Manager().Current()), yes);
        // One box only: the offer must not be followed by the overwrite question. As an ASSERT it
        // also guards the access to the first box below.
        ASSERT_EQ(w.World().Platform().m_boxes.size(), 1u);
        EXPECT_EQ(w.World().Platform().m_boxes[0].text, "File " + path + " is read only.\nMake it writable and save it?");
        EXPECT_EQ(ReadFile(path), yes ? "edit old\n" : "old\n");
        EXPECT_EQ(w.Current().IsModified(), !yes);
        struct stat status;
        ASSERT_EQ(stat(path.c_str(), &status), 0);
        // After Yes the owner's write permission is still there once the save is done; after No
        // the file keeps its mode.
        EXPECT_EQ((status.st_mode & S_IWUSR) != 0, yes);
    }
}

} // namespace
