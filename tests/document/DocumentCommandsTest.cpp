// The document's command table: names and prefixes, queries, settings, the commands that
// reach other receivers (command line, GUI manager, bookmarks), undo and redo with the
// scroll hint, nested undo groups, printing and saving.
#include "document/DefinitionFinder.h"
#include "foundation/Service.h"
#include "tests/document/EditingTestSupport.h"
#include "tests/support/BuildPaths.h"

#include "commands/CommandArguments.h"
#include "commands/CommandSender.h"
#include "commands/StatusMessages.h"
#include "syntax/HighlighterLanguage.h"
#include "syntax/LanguageList.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <functional>
#include <sys/stat.h>

namespace {

// A receiver that stands in for a widget that is not there yet: it records what it was
// sent and answers through a function (default: "nothing").
class StandInReceiver : public CommandReceiver {
public:
    struct Call {
        std::string sender, command, argument;
    };
    using Answer = std::function<CommandValue(std::string const &command, char const *argument)>;

    // The receiver is registered under its name for as long as it lives and taken out again by the
    // destructor. Commands sent to that name reach HandleCommand only while the object is in
    // scope, so tests create it before they run the command.
    explicit StandInReceiver(char const *name, Answer answer = nullptr)
        : CommandReceiver(name), m_answer(std::move(answer))
    {
        RegisterCommandReceiver(this);
    }
    ~StandInReceiver() override { UnregisterCommandReceiver(this); }

    CommandValue HandleCommand(char const *sender, char const *command, char const *argument) override
    {
        // A null sender or argument is recorded as an empty string, so the two can't be told apart
        // in m_calls.
        m_calls.push_back({sender ? sender : "", command, argument ? argument : ""});
        if (!m_answer)
            return CommandValue::Nothing();
        return m_answer(command, argument);
    }

    std::vector<Call> m_calls;

private:
    Answer m_answer;
};

class DocumentCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The status message is shared by all tests in the process, so one left by an earlier test
        // could otherwise be taken for this one's.
        ClearStatusMessage();
    }

    // Runs a command that has to give a value and returns it as text. An unknown command, or one
    // without an answer, is reported with its name, and the test goes on.
    std::string Query(Document &doc, char const *command)
    {
        CommandValue const result = HandleDocumentCommand(doc, command, nullptr);
        EXPECT_FALSE(result.IsNone()) << command;
        EXPECT_FALSE(result.IsNothing()) << command;
        return result.ToText();
    }

    // The expected columns and indentation depend on these values. A test that needs others
    // changes them through Set.
    ScopedDocumentSettings m_settings{{{"TabSize", 4}, {"TabsAsSpaces", 1}, {"TrimTrailingSpace", 1}}};
    // Stands in for the clipboard and the message boxes: tests fill m_clipboard and queue the
    // answers before they run a command.
    FakePlatform m_platform;
};

TEST_F(DocumentCommandsTest, NamesAndPrefixes)
{
    // None means that the table doesn't know the command, Nothing that it was taken but has no
    // answer. A name that starts with "Get" or "Set" is taken even when the rest is unknown, while
    // "Cursor" with an unknown ending is not. Upper and lower case make no difference.
    enum Kind { None, Nothing, Value };
    struct Case {
        char const *command;
        Kind kind;
    } const cases[] = {
        {"CursorLeft", Nothing}, {"cursorwordright", Nothing}, {"CursorSideways", None},
        {"Cursor", None},        {"GetCursorX", Value},        {"getcursorx", Value},
        {"GetNothingKnown", Nothing}, {"Get", Nothing},        {"SetWhatever", Nothing},
        {"SelectAll", Nothing},  {"selectall", Nothing},       {"ToggleOverwrite", Nothing},
        {"Frobnicate", None},    {"", None},                   {"Insert", Nothing},
    };
    for (Case const &c : cases) {
        // A new document for each case keeps a mode switched by one command, such as overwrite,
        // from reaching the next.
        Document doc;
        CommandValue const result = HandleDocumentCommand(doc, c.command, nullptr);
        Kind const kind = result.IsNone() ? None : result.IsNothing() ? Nothing : Value;
        EXPECT_EQ(kind, c.kind) << c.command;
    }
}

TEST_F(DocumentCommandsTest, Queries)
{
    Document doc;
    doc.SetUntitledName("Untitled 1");
    // The bar marks the cursor and is not part of the text. Before it stand one tab and five
    // letters, so the index is 6; with a tab size of 4 the same place is shown at column 4 + 5 =
    // 9.
    SetMarkedText(doc, "x\n\tfoo_b|ar(1)");
    doc.SetLineEnding(Document::kLineEndingDos);
    EXPECT_EQ(Query(doc, "GetCursorX"), "6"); // the index, not the display column 9
    EXPECT_EQ(Query(doc, "GetCursorY"), "1");
    EXPECT_EQ(Query(doc, "GetWordAtCursor"), "foo_bar");
    EXPECT_EQ(Query(doc, "GetFilename"), "Untitled 1");
    EXPECT_EQ(Query(doc, "GetTabsAsSpaces"), "1");
    EXPECT_EQ(Query(doc, "GetTabSize"), "4");
    EXPECT_EQ(Query(doc, "GetLoadProgress"), "100"); // nothing to load
    EXPECT_EQ(Query(doc, "GetSelectionBlock"), "");
    RunCommand(doc, "SetCursorPos", "x=1 y=0 select=true");
    EXPECT_EQ(Query(doc, "GetSelectionBlock"), "\r\n\tfoo_b");
    EXPECT_EQ(Query(doc, "GetLineBreak"), "\r\n");
    RunCommand(doc, "ConvertToUnix", "");
    EXPECT_EQ(Query(doc, "GetLineBreak"), "\n");

    m_settings.Set("TabsAsSpaces", 0);
    m_settings.Set("TabSize", 0);
    EXPECT_EQ(Query(doc, "GetTabsAsSpaces"), "0");
    EXPECT_EQ(Query(doc, "GetTabSize"), "1"); // below 1 counts as 1
}

TEST_F(DocumentCommandsTest, SettingsAndModes)
{
    Document doc;
    SetMarkedText(doc, "abc\ndef|");
    RunCommand(doc, "SetCursorPos", "x=1 y=0");
    EXPECT_EQ(MarkedText(doc), "a|bc\ndef");
    RunCommand(doc, "SetCursorPos", "x=99 y=-4 select=true");
    EXPECT_EQ(MarkedText(doc), "a^bc|\ndef");
    // A missing x or y counts as 0, and without "select" the selection is dropped.
    RunCommand(doc, "SetCursorPos", "");
    EXPECT_EQ(MarkedText(doc), "|abc\ndef");

    // Column mode: virtual space, but not without end.
    doc.m_columnMode = true;
    // Index 7 on a line of three characters leaves the cursor four places past its end, shown as
    // four ~.
    RunCommand(doc, "SetCursorPos", "x=7 y=1");
    EXPECT_EQ(MarkedText(doc), "abc\ndef~~~~|");
    // The cursor is held at 65536 places past the line's end. Inserting there fills the gap with
    // real characters, which gives 3 + 65536 + 1.
    RunCommand(doc, "SetCursorPos", "x=2000000000 y=1");
    RunCommand(doc, "Insert", "!");
    EXPECT_EQ(doc.LineLength(1), 3 + 65536 + 1);
    // Takes the filled line back to "def", since the next check is about that line's end.
    RunCommand(doc, "Undo", "");
    RunCommand(doc, "SetCursorPos", "x=2147483647 y=1"); // the largest int: the line's end
    EXPECT_EQ(MarkedText(doc), "abc\ndef|");
    doc.m_columnMode = false;

    RunCommand(doc, "ToggleOverwrite", "");
    EXPECT_TRUE(doc.m_overwrite);
    RunCommand(doc, "ToggleColumnMode", "");
    RunCommand(doc, "ToggleColumnMode", "");
    EXPECT_FALSE(doc.m_columnMode);
    // An empty argument must leave the text as it is, and overwrite mode is still on here, so no
    // character may be replaced either.
    RunCommand(doc, "Insert", "");
    EXPECT_EQ(TextOf(doc), "abc\ndef");

    LanguageList languages;
    ScopedService<LanguageList> installed(languages);
    ASSERT_GT(languages.Load(std::string(PLINKET_DATA_DIR) + "/syntax", nullptr), 0);
    // The name is looked up in the installed list without regard to case, so "c" finds "C". An
    // unknown name leaves the language as it was, and "NONE" removes it.
    RunCommand(doc, "SetHighlighter", "c");
    ASSERT_NE(doc.GetLanguage(), nullptr);
    EXPECT_STREQ(doc.GetLanguage()->GetName(), "C");
    EXPECT_EQ(Query(doc, "GetLanguage"), "C");
    RunCommand(doc, "SetHighlighter", "NoSuchLanguage");
    EXPECT_STREQ(doc.GetLanguage()->GetName(), "C");
    RunCommand(doc, "SetHighlighter", "NONE");
    EXPECT_EQ(doc.GetLanguage(), nullptr);
    EXPECT_EQ(Query(doc, "GetLanguage"), "");
}

TEST_F(DocumentCommandsTest, GotoLine)
{
    StandInReceiver commandLine("CommandLine");
    StandInReceiver gui("GuiManager");
    Document doc;
    SetMarkedText(doc, "one\ntwo\nth|ree");

    // Without an argument the command line asks; its answer comes back to "CurrentDoc".
    RunCommand(doc, "GotoLine", "");
    ASSERT_EQ(commandLine.m_calls.size(), 1u);
    EXPECT_EQ(commandLine.m_calls[0].command, "TakeInput");
    EXPECT_EQ(commandLine.m_calls[0].argument, "prompt='Goto line:' initialText=''");
    EXPECT_EQ(commandLine.m_calls[0].sender, "CurrentDoc");
    RunCommand(doc, "TakeInputResponse", "2");
    EXPECT_EQ(MarkedText(doc), "one\n|two\nthree");
    EXPECT_EQ(doc.TakeScrollHint(), std::optional<float>(0.3f));
    // The prompt takes the input away from the document, so the jump has to ask for the focus
    // back.
    ASSERT_EQ(gui.m_calls.size(), 1u);
    EXPECT_EQ(gui.m_calls[0].command, "SetFocus");
    EXPECT_EQ(gui.m_calls[0].argument, "CurrentDoc");

    // 0 and 4 lie just outside a text of three lines. The message shows the number as it was read:
    // 99999999999 doesn't fit an int and is held at 2147483647, while an argument without a number
    // is shown as typed.
    struct Case {
        char const *argument;
        char const *message;
    } const bad[] = {
        {"0", "'0' not a valid line number"},
        {"4", "'4' not a valid line number"},
        {"abc", "'abc' not a valid line number"},
        {"-1", "'-1' not a valid line number"},
        {"99999999999", "'2147483647' not a valid line number"},
    };
    for (Case const &c : bad) {
        RunCommand(doc, "GotoLine", c.argument);
        EXPECT_EQ(GetStatusMessage().text, c.message);
        EXPECT_TRUE(GetStatusMessage().isError);
        EXPECT_EQ(MarkedText(doc), "one\n|two\nthree");
    }
    // Leading digits are enough, so "3rd" is read as 3.
    RunCommand(doc, "GotoLine", "3rd");
    EXPECT_EQ(MarkedText(doc), "one\ntwo\n|three");
}

TEST_F(DocumentCommandsTest, Bookmarks)
{
    std::vector<int> marks = {3, 7, 12};
    StandInReceiver bookmarks("BookmarksManager", [&](std::string const &command, char const *argument) {
        if (command != "NextBookmark")
            return CommandValue::Nothing();
        int const from = GetIntArg(argument, "from", -1);
        int const to = GetIntArg(argument, "to", -1);
        // Both ends of the range count, and -1 means that there is no bookmark in it.
        for (int line : marks) {
            if (line >= from && line <= to)
                return CommandValue::Integer(line);
        }
        return CommandValue::Integer(-1);
    });
    Document doc;
    doc.SetUntitledName("notes.txt");
    for (int i = 0; i < 15; ++i)
        InsertText(doc, "line\n");
    doc.SetCursor(2, 8, false);
    RunCommand(doc, "GotoBookmark", "");
    EXPECT_EQ(doc.CursorY(), 12);
    EXPECT_EQ(doc.CursorX(), 1); // index 1 of the line
    EXPECT_EQ(doc.TakeScrollHint(), std::optional<float>(0.1f));
    RunCommand(doc, "GotoBookmark", "");
    EXPECT_EQ(doc.CursorY(), 3); // wrapped round
    EXPECT_EQ(doc.TakeScrollHint(), std::optional<float>(0.1f));

    RunCommand(doc, "ToggleBookmark", "");
    EXPECT_EQ(bookmarks.m_calls.back().command, "ToggleBookmark");
    EXPECT_EQ(bookmarks.m_calls.back().argument, "line=3 path=notes.txt");

    // With no marks at all the search finds nothing even after starting again at the top. The
    // cursor must stay, and no scroll hint may be left for the view.
    marks.clear();
    RunCommand(doc, "GotoBookmark", "");
    EXPECT_EQ(doc.CursorY(), 3);
    EXPECT_EQ(doc.TakeScrollHint(), std::nullopt);
}

TEST_F(DocumentCommandsTest, GotoDefinitionMakesTheGoAnywhereBoxModal)
{
    StandInReceiver gui("GuiManager");
    Document doc;
    // This test installs no definition finder, so the command has to go straight to the box.
    RunCommand(doc, "GotoDefinition", "");
    ASSERT_EQ(gui.m_calls.size(), 1u);
    EXPECT_EQ(gui.m_calls[0].command, "SetModalWidget");
    EXPECT_EQ(gui.m_calls[0].argument, "GoAnywhereBox");
}

// A language server that serves the document takes "GotoDefinition"; one that does not
// leaves it to the go-anywhere box.
TEST_F(DocumentCommandsTest, GotoDefinitionAsksTheDefinitionFinderFirst)
{
    struct Finder : DefinitionFinder {
        bool serves = false;
        // Documents are recorded by address, so the comparison below shows that the finder was
        // asked exactly once and about this very document, whichever answer it gave.
        std::vector<Document const *> asked;
        bool FindDefinition(Document const &doc) override
        {
            asked.push_back(&doc);
            return serves;
        }
    };
    for (bool serves : {true, false}) {
        StandInReceiver gui("GuiManager");
        Finder finder;
        finder.serves = serves;
        // Declared after the finder and so destroyed before it: the service never points at a
        // finder that is gone.
        ScopedService<DefinitionFinder> installed(finder);
        Document doc;
        RunCommand(doc, "GotoDefinition", "");
        EXPECT_EQ(finder.asked, std::vector<Document const *>{&doc});
        EXPECT_EQ(gui.m_calls.size(), serves ? 0u : 1u) << "served: " << serves;
    }
}

TEST_F(DocumentCommandsTest, UndoAndRedoMoveTheCursorAndHintTheView)
{
    Document doc;
    SetMarkedText(doc, "ab|");
    RunCommand(doc, "Type", "cd");
    // Moves the cursor away from the edit, so that undo has to bring it back itself. The two typed
    // letters form one step, and a single undo removes both.
    RunCommand(doc, "CursorTop", "");
    RunCommand(doc, "Undo", "");
    EXPECT_EQ(MarkedText(doc), "ab|");
    EXPECT_EQ(doc.TakeScrollHint(), std::optional<float>(0.1f));
    RunCommand(doc, "CursorTop", "");
    RunCommand(doc, "Redo", "");
    EXPECT_EQ(MarkedText(doc), "abcd|");
    EXPECT_EQ(doc.TakeScrollHint(), std::optional<float>(0.1f));
    RunCommand(doc, "Redo", ""); // nothing left: no hint
    // Taking a hint also clears it; otherwise the one from the redo before would still be here.
    EXPECT_EQ(doc.TakeScrollHint(), std::nullopt);
}

TEST_F(DocumentCommandsTest, UndoGroupsNest)
{
    m_platform.m_clipboard = "pasted\ntext";
    // Edits that open and close undo groups of their own. Run inside an outer group, they show
    // whether an inner close ends the outer group too early.
    auto compoundEdits = [](Document &doc) {
        RunCommand(doc, "Type", "ab\r");       // Enter opens its own group
        RunCommand(doc, "Paste", "");          // so does Paste
        RunCommand(doc, "SelectAll", "");
        RunCommand(doc, "IndentBlock", "");    // and indentation
        RunCommand(doc, "RemoveTrailingSpace", "");
    };
    std::string const start = "  x|";

    {
        // Brackets from a script: one step however many groups ran inside, and one end
        // closes every group the commands opened.
        Document doc;
        SetMarkedText(doc, start);
        RunCommand(doc, "StartUndoGroup", "");
        RunCommand(doc, "StartUndoGroup", "");
        compoundEdits(doc);
        RunCommand(doc, "Type", "z");
        RunCommand(doc, "EndUndoGroup", "");
        EXPECT_FALSE(doc.InUndoGroup());
        std::string const grouped = TextOf(doc);
        // Shows that the group has really ended: undoing this letter must leave the grouped text
        // untouched.
        RunCommand(doc, "Type", "w"); // a step of its own
        RunCommand(doc, "Undo", "");
        EXPECT_EQ(TextOf(doc), grouped);
        RunCommand(doc, "Undo", "");
        EXPECT_EQ(TextOf(doc), "  x");
        // The group has to move as one step in both directions, so a redo and one more undo end at
        // the start again.
        RunCommand(doc, "Redo", "");
        RunCommand(doc, "Undo", "");
        EXPECT_EQ(TextOf(doc), "  x");
    }
    {
        // A group opened in code outlives the commands' brackets inside it, even an end
        // too many.
        Document doc;
        SetMarkedText(doc, start);
        // Groups opened in code are counted apart from those opened by command. One start and two
        // ends follow, and the end too many must not close this group.
        doc.OpenUndoGroup();
        RunCommand(doc, "StartUndoGroup", "");
        compoundEdits(doc);
        RunCommand(doc, "EndUndoGroup", "");
        RunCommand(doc, "EndUndoGroup", "");
        EXPECT_TRUE(doc.InUndoGroup());
        // Typed after the end too many, this letter must still belong to the code's group, or the
        // single undo below would remove only the letter.
        RunCommand(doc, "Type", "z");
        doc.CloseUndoGroup();
        RunCommand(doc, "Undo", "");
        EXPECT_EQ(TextOf(doc), "  x");
    }
    {
        // A group opened in code (as a replace-all does).
        Document doc;
        SetMarkedText(doc, start);
        doc.OpenUndoGroup();
        compoundEdits(doc);
        doc.CloseUndoGroup();
        RunCommand(doc, "Undo", "");
        EXPECT_EQ(TextOf(doc), "  x");
    }
    {
        // Without an outer group each compound edit is a step of its own.
        Document doc;
        SetMarkedText(doc, start);
        compoundEdits(doc);
        int steps = 0;
        // Counts the undos needed to get back to the start; the limit of 20 ends the loop if the
        // text never returns.
        for (; TextOf(doc) != "  x" && steps < 20; ++steps)
            RunCommand(doc, "Undo", "");
        EXPECT_GE(steps, 4);
    }
    {
        // A stray end closes what is open and leaves the count at zero.
        Document doc;
        // If this end took the count below zero, the start after it would only bring it back to
        // zero. The typing, with an Enter that has a group of its own, would then fall apart into
        // several steps.
        RunCommand(doc, "EndUndoGroup", "");
        RunCommand(doc, "StartUndoGroup", "");
        RunCommand(doc, "Type", "a\rb");
        RunCommand(doc, "EndUndoGroup", "");
        EXPECT_FALSE(doc.InUndoGroup());
        RunCommand(doc, "Undo", "");
        EXPECT_EQ(TextOf(doc), "");
    }
}

// The frame loop closes what "StartUndoGroup" left open in every document, and only that.
TEST_F(DocumentCommandsTest, CommandGroupsLeftOpenEndAtTheFrame)
{
    // The four documents cover one open command group, two of them, a group opened in code, and
    // none at all.
    Document bracketed, twice, own, typing;
    for (Document *doc : {&bracketed, &twice})
        RunCommand(*doc, "StartUndoGroup", "");
    RunCommand(twice, "StartUndoGroup", "");
    own.OpenUndoGroup(); // the program's own, as a compound edit in progress
    for (Document *doc : {&bracketed, &twice, &own, &typing})
        RunCommand(*doc, "Type", "ab");

    CloseCommandUndoGroupsLeftOpen();
    EXPECT_FALSE(bracketed.InUndoGroup());
    EXPECT_FALSE(twice.InUndoGroup());
    EXPECT_TRUE(own.InUndoGroup());
    // The frame must leave this group to the code that opened it, so the test closes it here; the
    // typing after it then starts a new step.
    own.CloseUndoGroup();

    // After the frame: a new step where a group was left open, the run of typing goes on
    // where none was.
    for (Document *doc : {&bracketed, &twice, &own, &typing})
        RunCommand(*doc, "Type", "cd");
    for (Document *doc : {&bracketed, &twice, &own})
        RunCommand(*doc, "Undo", "");
    RunCommand(typing, "Undo", "");
    EXPECT_EQ(TextOf(bracketed), "ab");
    EXPECT_EQ(TextOf(twice), "ab");
    EXPECT_EQ(TextOf(own), "ab");
    EXPECT_EQ(TextOf(typing), "");
}

TEST_F(DocumentCommandsTest, ABracketedLineEndingChangeUndoesWithTheRest)
{
    Document doc;
    for (char const *command : {"StartUndoGroup", "ConvertToDos", "Insert", "EndUndoGroup"})
        RunCommand(doc, command, std::string(command) == "Insert" ? "ab" : "");
    RunCommand(doc, "Undo", "");
    EXPECT_EQ(MarkedText(doc), "|");
    // The line ending belongs to the same step as the text, so one undo has to restore both, and
    // with them the unmodified state.
    EXPECT_EQ(doc.GetLineEnding(), Document::kLineEndingUnix);
    EXPECT_FALSE(doc.IsModified());
    RunCommand(doc, "Redo", "");
    EXPECT_EQ(MarkedText(doc), "ab|");
    EXPECT_EQ(doc.GetLineEnding(), Document::kLineEndingDos);
}

// Stand-in `lpstat` and `lp` on PATH.
class PrinterStandIn {
public:
    PrinterStandIn(bool hasDefault, int lpStatus) : m_oldPath(std::getenv("PATH") ? std::getenv("PATH") : "")
    {
        Script("lpstat", hasDefault ? "echo 'system default destination: Desk'\n" : "exit 1\n");
        // The empty loop leaves the last argument in $last, which is the file to print. It is
        // copied so that Printed can still read it after the command has ended, and the copy is
        // made before the script exits with the status asked for.
        Script("lp", "for last; do :; done\ncp \"$last\" '" + m_dir.File("printed.pdf") + "'\nexit " +
                         std::to_string(lpStatus) + "\n");
        setenv("PATH", (m_dir.Path() + ":" + m_oldPath).c_str(), 1);
    }
    ~PrinterStandIn() { setenv("PATH", m_oldPath.c_str(), 1); }
    std::string Printed() const { return ReadFileBytes(m_dir.File("printed.pdf")); }

private:
    void Script(std::string const &name, std::string const &body)
    {
        // A script without the execute right would not be run from PATH.
        chmod(m_dir.Write(name, "#!/bin/sh\n" + body).c_str(), 0755);
    }
    TempDir m_dir;
    std::string m_oldPath;
};

TEST_F(DocumentCommandsTest, PrintReportsWhatHappened)
{
    Document doc;
    SetMarkedText(doc, "first line\n\tsecond|");
    struct Case {
        bool hasDefault;
        int lpStatus;
        MessageBoxAnswer answer;
        char const *message;
        bool isError;
    } const cases[] = {
        {true, 0, MessageBoxAnswer::Ok, "Print job sent", false},
        {true, 0, MessageBoxAnswer::Cancel, "Print canceled", false},
        {false, 0, MessageBoxAnswer::Ok, "Print error: No default printer found", true},
        {true, 1, MessageBoxAnswer::Ok, "Print error: Could not send the job to the printer", true},
    };
    for (Case const &c : cases) {
        PrinterStandIn printer(c.hasDefault, c.lpStatus);
        m_platform.QueueAnswer(c.answer);
        ClearStatusMessage();
        RunCommand(doc, "Print", "");
        EXPECT_EQ(GetStatusMessage().text, c.message);
        EXPECT_EQ(GetStatusMessage().isError, c.isError) << c.message;
        // Only a confirmed job with a printer to go to reaches lp. A failing lp has made its copy
        // by then, so that case is checked too. A PDF can hold its text in round brackets, which
        // is why the line is searched for in that form.
        if (c.answer == MessageBoxAnswer::Ok && c.hasDefault) {
            EXPECT_NE(printer.Printed().find("(first line)"), std::string::npos);
        }
        // A case that ends before its question is asked leaves the answer in the queue, where the
        // next case would take it.
        m_platform.m_answers.clear();
    }
}

TEST_F(DocumentCommandsTest, NoEditsWhileTheFileLoads)
{
    // With both times at zero each ReadChunk stops early, so the 3000 lines can't be done in the
    // first call and the edits below meet a file that is still loading.
    SetLoadTimingForTesting(0.0, 0.0); // a slice at a time
    TempDir dir;
    std::string content;
    for (int i = 0; i < 3000; ++i)
        content += "line " + std::to_string(i) + "\n";
    std::string const path = dir.Write("big.txt", content);
    Document doc;
    ASSERT_TRUE(doc.BeginLoad(path));
    ASSERT_EQ(doc.ReadChunk(), LoadState::Loading);
    // The undo records are counted because the text itself grows while loading goes on and so
    // can't show whether an edit was refused.
    int const records = doc.UndoRecordCount();
    char const *const edits[][2] = {
        {"Insert", "x"}, {"Paste", nullptr}, {"SelectAll", nullptr}, {"Cut", nullptr},
        {"DeleteSelection", nullptr}, {"IndentBlock", nullptr}, {"ToggleComment", nullptr},
        {"ReformatParagraph", nullptr}, {"RemoveTrailingSpace", nullptr}, {"ConvertToUnix", nullptr},
        {"Undo", nullptr}, {"Replace", "y"},
    };
    m_platform.m_clipboard = "pasted";
    for (auto const &edit : edits)
        CommandValue const result = HandleDocumentCommand(doc, edit[0], edit[1]);
    // This edit is not sent through the command handler as the ones above are, so it has to be
    // refused as well for the count to hold.
    InsertChar(doc, 'z');
    EXPECT_EQ(doc.UndoRecordCount(), records);
    EXPECT_EQ(GetStatusMessage().text, "The file is still loading");
    // Loading continues to the end, so that anything a refused edit had left behind would show in
    // the finished text.
    while (doc.ReadChunk() == LoadState::Loading) {
    }
    EXPECT_EQ(ReadFileBytes(path), content);
    // The added line feed and the cut to the content's length let the comparison hold whether or
    // not TextOf ends with the last line break.
    std::string text = TextOf(doc) + "\n";
    EXPECT_EQ(text.substr(0, content.size()), content);
    // The timing outlives this test, so it is set again for the tests that follow.
    SetLoadTimingForTesting(0.1, 0.2);
}

TEST_F(DocumentCommandsTest, SaveWritesTheFile)
{
    TempDir dir;
    std::string const path = dir.Write("a.txt", "one\ntwo\n");
    Document doc;
    ASSERT_TRUE(doc.Load(path));
    // The file ends with a line feed, so the bottom is an empty third line and "three" goes there.
    // Saving must not add a line feed after it.
    RunCommand(doc, "CursorBottom", "");
    RunCommand(doc, "Type", "three");
    RunCommand(doc, "Save", "");
    EXPECT_EQ(ReadFileBytes(path), "one\ntwo\nthree");
    EXPECT_FALSE(doc.IsModified());
}

} // namespace
