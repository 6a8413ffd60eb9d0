// The character primitives, undo records and groups, redo, and the modified state.
#include "tests/document/DocumentTestSupport.h"

#include "document/EditUndoGroup.h"
#include "document/LineNumberListener.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>

namespace {

// Drives a Document through single-character inserts and deletes, undo groups and line-ending
// changes, then checks text, cursor, line ending and modified state after undo and redo. The
// earlier tests pin one rule each with small hand-traced texts; the last one applies random edits
// to a document and to a simple model side by side and then walks the whole history. Text put in
// by FillDocument leaves no undo record, so the undo steps counted afterwards come from the edits
// under test alone.
TEST(DocumentPrimitives, NewDocumentHasOneEmptyLineAndNoHistory)
{
    Document document;
    EXPECT_EQ(LinesOf(document), std::vector<std::string>{""});
    EXPECT_EQ(document.GetLineEnding(), Document::kLineEndingUnix); // a new file on Linux
    EXPECT_FALSE(document.IsModified());
    int x = 7, y = 7;
    EXPECT_FALSE(document.Undo(x, y));
    EXPECT_FALSE(document.Redo(x, y));
    // The failed undo and redo must leave the caller's cursor variables as they were.
    EXPECT_EQ(x, 7);
}

TEST(DocumentPrimitives, TypingARunIsOneRecordAndUndoesInOneStep)
{
    Document document;
    TypeText(document, 0, 0, "abc");
    EXPECT_EQ(document.UndoRecordCount(), 1);
    int x = -1, y = -1;
    ASSERT_TRUE(document.Undo(x, y));
    EXPECT_EQ(LinesOf(document), std::vector<std::string>{""});
    EXPECT_EQ(std::pair(x, y), std::pair(0, 0));
    ASSERT_TRUE(document.Redo(x, y));
    EXPECT_EQ(LinesOf(document), std::vector<std::string>{"abc"});
    // Undo puts the cursor where the run began, column 0, and redo puts it behind the last
    // restored character, column 3.
    EXPECT_EQ(std::pair(x, y), std::pair(3, 0));
}

TEST(DocumentPrimitives, EnterEndsTheRunAndEachPieceUndoesSeparately)
{
    Document document;
    TypeText(document, 0, 0, "ab\ncd");
    EXPECT_EQ(LinesOf(document), (std::vector<std::string>{"ab", "cd"}));
    int x, y;
    ASSERT_TRUE(document.Undo(x, y));
    // The break belongs to the record of the text before it: the records are "ab" plus break, then
    // "cd". The first undo therefore leaves an empty second line, and the next takes "ab" and the
    // break together.
    EXPECT_EQ(LinesOf(document), (std::vector<std::string>{"ab", ""}));
    ASSERT_TRUE(document.Undo(x, y));
    EXPECT_EQ(LinesOf(document), (std::vector<std::string>{""}));
    EXPECT_FALSE(document.Undo(x, y));
    ASSERT_TRUE(document.Redo(x, y));
    EXPECT_EQ(std::pair(x, y), std::pair(0, 1)); // after the line break
    ASSERT_TRUE(document.Redo(x, y));
    EXPECT_EQ(LinesOf(document), (std::vector<std::string>{"ab", "cd"}));
}

TEST(DocumentPrimitives, BackspaceAndForwardDeleteRunsRestoreInOrder)
{
    struct Case {
        char const *name;
        std::vector<int> deleteAt; // successive x on line 0
    };
    // Both runs remove c, d and e, but in opposite order: backspace at 4, 3, 2 takes e, d, c,
    // while forward delete at 2, 2, 2 takes c, d, e. One undo has to put the letters back in text
    // order in both cases.
    for (Case const &c : {Case{"backspace", {4, 3, 2}}, Case{"forward", {2, 2, 2}}}) {
        Document document;
        FillDocument(document, {"abcdef"});
        for (int x : c.deleteAt)
            document.Delete(x, 0);
        EXPECT_EQ(document.UndoRecordCount(), 1) << c.name;
        int x, y;
        ASSERT_TRUE(document.Undo(x, y));
        EXPECT_EQ(LinesOf(document), std::vector<std::string>{"abcdef"}) << c.name;
        ASSERT_TRUE(document.Redo(x, y));
        EXPECT_EQ(LinesOf(document), std::vector<std::string>{"abf"}) << c.name;
    }
}

// A lone CR only enters a line from a file.
void LoadBytes(Document &document, TempDir const &dir, std::string const &bytes)
{
    // A failing ASSERT returns from this helper and not from the test that called it, so the
    // caller goes on with the document as it stands. The macro also requires the function to
    // return void.
    ASSERT_TRUE(document.Load(dir.Write("text.txt", bytes)));
}

TEST(DocumentPrimitives, DeleteResults)
{
    TempDir dir;
    Document document;
    LoadBytes(document, dir, std::string("a\0\r\r\nz", 6));
    ASSERT_EQ(LinesOf(document), (std::vector<std::string>{std::string("a\0\r", 3), "z"}));
    // Column 1 is used three times because each removal moves the next item there: the NUL, the
    // carriage return, then the break that joins "z" to the line.
    EXPECT_EQ(document.Delete(1, 0), 0);                               // a NUL character
    EXPECT_EQ(document.Delete(1, 0), '\r');                            // a lone carriage return
    EXPECT_EQ(document.Delete(1, 0), Document::kLineBreakDeleted);     // the line break
    EXPECT_EQ(document.Delete(2, 0), Document::kNothingDeleted);       // end of the last line
    EXPECT_EQ(document.Delete(5, 0), Document::kNothingDeleted);       // beyond the line
    EXPECT_EQ(document.Delete(-1, 0), Document::kNothingDeleted);
    EXPECT_EQ(LinesOf(document), std::vector<std::string>{"az"});
    int x, y;
    // One undo brings back all three removals, so the deletes that found nothing added no step of
    // their own.
    ASSERT_TRUE(document.Undo(x, y));
    EXPECT_EQ(LinesOf(document), (std::vector<std::string>{std::string("a\0\r", 3), "z"}));
}

// A CR inside a line and a joined line break must never be confused, in either direction.
TEST(DocumentPrimitives, LoneCarriageReturnSurvivesDeleteUndoRedo)
{
    TempDir dir;
    Document document;
    LoadBytes(document, dir, "x\ry\nnext");
    document.Delete(1, 0); // the CR
    document.Delete(1, 0); // y
    document.Delete(1, 0); // the line break
    EXPECT_EQ(LinesOf(document), std::vector<std::string>{"xnext"});
    int x, y;
    // The single record holds both a carriage return character and a joined break. Taking the
    // first for a break would give the lines "x", "y" and "next"; taking the second for a
    // character would leave everything on one line.
    ASSERT_TRUE(document.Undo(x, y));
    EXPECT_EQ(LinesOf(document), (std::vector<std::string>{"x\ry", "next"}));
    ASSERT_TRUE(document.Redo(x, y));
    EXPECT_EQ(LinesOf(document), std::vector<std::string>{"xnext"});
    ASSERT_TRUE(document.Undo(x, y));
    EXPECT_EQ(LinesOf(document), (std::vector<std::string>{"x\ry", "next"}));
}

TEST(DocumentPrimitives, VirtualSpaceInsertFillsAndUndoesInOneStep)
{
    Document document;
    document.m_columnMode = true;
    FillDocument(document, {"abcd"});
    // The line has 4 characters, so inserting at column 10 first adds six spaces, at columns 4 to
    // 9. Undo must remove them together with the z.
    document.Insert(10, 0, 'z');
    EXPECT_EQ(LinesOf(document), std::vector<std::string>{"abcd      z"});
    int x, y;
    ASSERT_TRUE(document.Undo(x, y));
    EXPECT_EQ(LinesOf(document), std::vector<std::string>{"abcd"});
}

// A character typed in virtual space right after a typed line break must not join the
// break's record (its characters would no longer lie side by side).
TEST(DocumentPrimitives, VirtualSpaceAfterALineBreakStartsANewRecord)
{
    Document document;
    document.m_columnMode = true;
    TypeText(document, 0, 0, "ab\n");
    document.Insert(3, 0, 'c');
    EXPECT_EQ(LinesOf(document), (std::vector<std::string>{"ab c", ""}));
    int x, y;
    ASSERT_TRUE(document.Undo(x, y));
    EXPECT_EQ(LinesOf(document), (std::vector<std::string>{"ab", ""}));
    ASSERT_TRUE(document.Undo(x, y));
    EXPECT_EQ(LinesOf(document), std::vector<std::string>{""});
}

TEST(DocumentUndoGroups, AGroupUndoesAndRedoesAsOne)
{
    Document document;
    TypeText(document, 0, 0, "one");
    document.OpenUndoGroup();
    // This typing continues right behind "one", yet the second undo below leaves "one" in place:
    // opening the group has to end the earlier run.
    TypeText(document, 3, 0, " two\nthree");
    document.Delete(0, 0);
    document.CloseUndoGroup();
    TypeText(document, 5, 1, "!");
    int x, y;
    ASSERT_TRUE(document.Undo(x, y));
    ASSERT_TRUE(document.Undo(x, y));
    EXPECT_EQ(LinesOf(document), std::vector<std::string>{"one"});
    // A single redo replays both the typing and the deletion of the "o", and stops before the "!",
    // which was typed after the group closed.
    ASSERT_TRUE(document.Redo(x, y));
    EXPECT_EQ(LinesOf(document), (std::vector<std::string>{"ne two", "three"}));
}

TEST(DocumentLineEnding, ChangeIsUndoableAndModifies)
{
    Document document;
    // Setting the ending already in force must add no record, or undo would have a step that
    // changes nothing.
    document.SetLineEnding(Document::kLineEndingUnix);
    EXPECT_EQ(document.UndoRecordCount(), 0);
    document.SetLineEnding(Document::kLineEndingDos);
    EXPECT_EQ(document.GetLineEnding(), Document::kLineEndingDos);
    EXPECT_TRUE(document.IsModified());
    int x = 5, y = 5;
    ASSERT_TRUE(document.Undo(x, y));
    EXPECT_EQ(document.GetLineEnding(), Document::kLineEndingUnix);
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(std::pair(x, y), std::pair(5, 5)); // the cursor stays
    ASSERT_TRUE(document.Redo(x, y));
    EXPECT_EQ(document.GetLineEnding(), Document::kLineEndingDos);
}

TEST(DocumentUndoGroups, NestedGroupsAreOneStepUntilTheOutermostClose)
{
    Document document;
    FillDocument(document, {"a\tb  ", "c  "});
    document.OpenUndoGroup(); // a script's or a macro's bracket
    TypeText(document, 0, 0, "x");
    // With the x in front, the tab stands at column 2 and reaches the next stop at 4, so it
    // becomes two spaces. Without the x it would become three.
    document.ConvertTabsToSpaces(4); // each opens and closes a group of its own
    EXPECT_TRUE(document.InUndoGroup());
    document.RemoveTrailingSpace();
    {
        // Both scoped groups end with this block, and the bracket opened by hand must survive
        // them, as the check after the block shows.
        EditUndoGroup group(document);
        EditUndoGroup inner(document);
        TypeText(document, 0, 1, "y");
    }
    EXPECT_TRUE(document.InUndoGroup());
    document.Delete(0, 0);
    document.CloseUndoGroup();
    EXPECT_FALSE(document.InUndoGroup());
    std::vector<std::string> const after{"a  b", "yc"};
    ASSERT_EQ(LinesOf(document), after);

    int x, y;
    ASSERT_TRUE(document.Undo(x, y));
    EXPECT_EQ(LinesOf(document), (std::vector<std::string>{"a\tb  ", "c  "}));
    // The bracket was the whole history, so one undo uses it up.
    EXPECT_FALSE(document.Undo(x, y));
    ASSERT_TRUE(document.Redo(x, y));
    EXPECT_EQ(LinesOf(document), after);
    EXPECT_FALSE(document.Redo(x, y));
}

// A line-ending change is part of the group it was made in, wherever it falls: one undo
// and one redo take the text, the line ending and the modified state together.
TEST(DocumentUndoGroups, LineEndingChangesAreOneStepWithTheGroup)
{
    // 'D' converts to CR LF, 'U' to LF, any other character is typed at the end of line 0.
    char const *const cases[] = {"Da", "DaU", "aD", "aDb", "D", "DU", "aUD"};
    // The document starts with LF, so a 'U' before any 'D' changes nothing, as in "aUD". "DU" ends
    // where it began, yet it must still undo and redo as one step.
    for (std::string const steps : cases) {
        SCOPED_TRACE(steps);
        Document document;
        document.OpenUndoGroup();
        for (char step : steps) {
            if (step == 'D' || step == 'U')
                document.SetLineEnding(step == 'D' ? Document::kLineEndingDos : Document::kLineEndingUnix);
            else
                document.Insert(document.LineLength(0), 0, step);
        }
        document.CloseUndoGroup();
        std::vector<std::string> const after = LinesOf(document);
        // Taken from the document because the cases differ: "DaU" and "DU" end with LF, the others
        // with CR LF.
        int const endingAfter = document.GetLineEnding();

        int x = 0, y = 0;
        ASSERT_TRUE(document.Undo(x, y));
        EXPECT_EQ(LinesOf(document), std::vector<std::string>{""});
        EXPECT_EQ(document.GetLineEnding(), Document::kLineEndingUnix);
        EXPECT_FALSE(document.IsModified());
        EXPECT_FALSE(document.Undo(x, y));

        ASSERT_TRUE(document.Redo(x, y));
        EXPECT_EQ(LinesOf(document), after);
        EXPECT_EQ(document.GetLineEnding(), endingAfter);
        EXPECT_FALSE(document.Redo(x, y));
    }
}

// Outside a group a line-ending change stays a step of its own, between the typing around it.
TEST(DocumentLineEnding, ChangeBetweenTypingIsItsOwnStep)
{
    Document document;
    TypeText(document, 0, 0, "ab");
    document.SetLineEnding(Document::kLineEndingDos);
    TypeText(document, 2, 0, "cd");
    int x, y;
    ASSERT_TRUE(document.Undo(x, y));
    // The "cd" continues "ab" at column 2, but the ending change between them keeps the two runs
    // in separate records.
    EXPECT_EQ(LinesOf(document), std::vector<std::string>{"ab"});
    EXPECT_EQ(document.GetLineEnding(), Document::kLineEndingDos);
    ASSERT_TRUE(document.Undo(x, y));
    EXPECT_EQ(document.GetLineEnding(), Document::kLineEndingUnix);
    EXPECT_EQ(LinesOf(document), std::vector<std::string>{"ab"});
    ASSERT_TRUE(document.Undo(x, y));
    EXPECT_EQ(LinesOf(document), std::vector<std::string>{""});
}

TEST(DocumentUndoGroups, UnbalancedClosesAreHarmless)
{
    TempDir dir;
    Document document;
    document.CloseUndoGroup(); // nothing open
    EXPECT_FALSE(document.InUndoGroup());
    TypeText(document, 0, 0, "ab");
    document.CloseUndoGroup(); // ends the run: the next typing is a step of its own
    TypeText(document, 2, 0, "cd");
    document.OpenUndoGroup();
    TypeText(document, 4, 0, "ef");
    document.CloseUndoGroup();
    document.CloseUndoGroup(); // one too many: the count does not go below zero
    // Had the extra close taken the count to -1, this open would bring it only to 0, and the
    // typing and the delete below would not form a group.
    document.OpenUndoGroup();
    TypeText(document, 6, 0, "g");
    document.Delete(0, 0);
    EXPECT_TRUE(document.InUndoGroup());
    document.CloseUndoGroup();
    EXPECT_FALSE(document.InUndoGroup());

    std::vector<std::string> steps;
    int x, y;
    while (document.Undo(x, y))
        steps.push_back(LinesOf(document)[0]);
    // The text left after each undo, newest first: the group with "g" and the delete, the group
    // with "ef", then "cd", then "ab".
    EXPECT_EQ(steps, (std::vector<std::string>{"abcdef", "abcd", "ab", ""}));

    // A load starts with no group open, whatever was left open before it.
    document.OpenUndoGroup();
    document.OpenUndoGroup();
    ASSERT_TRUE(document.Load(dir.Write("file.txt", "text")));
    EXPECT_FALSE(document.InUndoGroup());
    TypeText(document, 4, 0, "!");
    // With no group open this close just ends the run, so "?" is a step of its own. Had the two
    // opens survived the load, one would still be open here, and the undo would take "!" and "?"
    // together.
    document.CloseUndoGroup();
    TypeText(document, 5, 0, "?");
    ASSERT_TRUE(document.Undo(x, y));
    EXPECT_EQ(LinesOf(document)[0], "text!");
}

// Registers itself for its own lifetime, so a listener on a test's stack is unregistered before it
// is gone. Each call is kept as text made of the kind, the document's path and the line number, in
// order of arrival.
class RecordingListener : public LineNumberListener {
public:
    RecordingListener() { RegisterLineNumberListener(this); }
    ~RecordingListener() override { UnregisterLineNumberListener(this); }
    void LineDeleted(std::string const &path, int y, bool) override { m_events.push_back("deleted " + path + " " + std::to_string(y)); }
    void LineInserted(std::string const &path, int y, bool) override { m_events.push_back("inserted " + path + " " + std::to_string(y)); }
    std::vector<std::string> m_events;
};

TEST(DocumentListeners, JoinAndSplitReachEveryListenerAlsoOnUndo)
{
    RecordingListener first;
    RecordingListener second;
    RegisterLineNumberListener(&first); // registered twice: told once
    Document document;
    document.SetUntitledName("Untitled 1");
    FillDocument(document, {"ab", "cd"});
    // Drops whatever building the two lines reported, so that the lists hold just the delete and
    // its undo.
    first.m_events.clear();
    second.m_events.clear();
    EXPECT_EQ(document.Delete(2, 0), Document::kLineBreakDeleted);
    int x, y;
    document.Undo(x, y);
    std::vector<std::string> const expected{"deleted Untitled 1 0", "inserted Untitled 1 0"};
    EXPECT_EQ(first.m_events, expected);
    EXPECT_EQ(second.m_events, expected);
}

// Random edits checked against a plain model; then the history is walked both ways.
// Each line's break is of the document's kind, or of the other one (a mixed file): a new
// break pushes the one it splits down with the rest of its line, except at the end of a line
// with text, where the line keeps its break; a join takes the break of the line that ends,
// except when an empty line follows a line with text, where it takes the empty line's.
class EditModel {
public:
    std::vector<std::string> lines{""};
    std::vector<bool> otherBreak{false};
    // Nonzero stands for CR LF, as the check of the saved bytes reads it. The code using the model
    // replaces this start value with the document's own.
    int lineEnding = 1;

    void SetLineEnding(int mode)
    {
        lineEnding = mode;
        otherBreak.assign(otherBreak.size(), false);
    }
    std::string Bytes() const
    {
        std::string bytes;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i > 0)
                bytes += (lineEnding == 1) != otherBreak[i - 1] ? "\r\n" : "\n";
            bytes += lines[i];
        }
        return bytes;
    }

    void Insert(int x, int y, char c)
    {
        std::string &line = lines[static_cast<size_t>(y)];
        if (static_cast<size_t>(x) > line.size())
            line.resize(static_cast<size_t>(x), ' ');
        if (c == '\n' || c == '\r') {
            bool const keepsBreak = x > 0 && static_cast<size_t>(x) == line.size() && static_cast<size_t>(y) + 1 < lines.size();
            otherBreak.insert(otherBreak.begin() + y + (keepsBreak ? 1 : 0), false);
            std::string rest = line.substr(static_cast<size_t>(x));
            line.resize(static_cast<size_t>(x));
            lines.insert(lines.begin() + y + 1, rest);
        } else {
            line.insert(line.begin() + x, c);
        }
    }
    void Delete(int x, int y)
    {
        std::string &line = lines[static_cast<size_t>(y)];
        if (static_cast<size_t>(x) < line.size()) {
            line.erase(static_cast<size_t>(x), 1);
        } else if (static_cast<size_t>(x) == line.size() && static_cast<size_t>(y) + 1 < lines.size()) {
            bool const takesNext = x > 0 && lines[static_cast<size_t>(y) + 1].empty() && static_cast<size_t>(y) + 2 < lines.size();
            otherBreak.erase(otherBreak.begin() + y + (takesNext ? 1 : 0));
            line += lines[static_cast<size_t>(y) + 1];
            lines.erase(lines.begin() + y + 1);
        }
    }
    bool operator==(EditModel const &other) const = default;
};

// The model after one edit, with the history position at that moment; -1 is the position before
// the first record.
struct Snapshot {
    EditModel model;
    int undoIndex = -1;
};

EditModel ModelOf(Document const &document)
{
    EditModel model;
    model.lines = LinesOf(document);
    model.lineEnding = document.GetLineEnding();
    model.otherBreak.assign(model.lines.size(), false);
    std::string_view const own = model.lineEnding == 1 ? "\r\n" : "\n";
    for (int y = 0; y + 1 < document.LineCount(); ++y)
        model.otherBreak[static_cast<size_t>(y)] = document.GetLineBreakAfter(y) != own;
    return model;
}

TEST(DocumentRandomEdits, HistoryWalksBackAndForthThroughTheSameStates)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 random(seed);
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        TempDir dir;
        Document document;
        // Start from a file with lone carriage returns and NULs inside lines: they can only
        // come from a file, and deleting and restoring them must keep them characters.
        ASSERT_TRUE(document.Load(dir.Write("start.txt", std::string("a\rb\n\r\rc\0d\r\nx\ry\n\r", 16))));
        EditModel model = ModelOf(document);
        ASSERT_EQ(model.lines.size(), 4u);
        ASSERT_EQ(model.otherBreak, (std::vector<bool>{false, true, false, false}));
        std::vector<Snapshot> states{{model, -1}};
        int savedUndoIndex = -1;
        bool inGroup = false;

        for (int step = 0; step < 300; ++step) {
            int const y = pick(document.LineCount());
            int const length = document.LineLength(y);
            int const action = pick(100);
            if (action < 45) {
                static char const kChars[] = {'a', 'b', ' ', '\t', '\0', '\r', '\n', '\xff', 'z', '_'};
                char const c = kChars[pick(sizeof kChars)];
                document.m_columnMode = pick(4) == 0;
                int const x = document.m_columnMode ? pick(length + 4) : pick(length + 1);
                document.Insert(x, y, c);
                model.Insert(x, y, c);
            } else if (action < 85) {
                int const x = pick(length + 2);
                document.Delete(x, y);
                model.Delete(x, y);
            } else if (action < 90) {
                int const mode = pick(2);
                document.SetLineEnding(mode);
                model.SetLineEnding(mode);
            } else if (action < 99) {
                inGroup ? document.CloseUndoGroup() : document.OpenUndoGroup();
                inGroup = !inGroup;
                continue;
            } else {
                ASSERT_TRUE(document.SaveAs(dir.File("saved.txt"))) << document.GetSaveError();
                savedUndoIndex = document.GetUndoIndex();
                EXPECT_FALSE(document.IsModified());
                EXPECT_EQ(ReadFileBytes(dir.File("saved.txt")), model.Bytes());
                continue;
            }
            ASSERT_EQ(ModelOf(document), model) << "seed " << seed << " step " << step;
            states.push_back({model, document.GetUndoIndex()});
        }
        EditModel const final = model;

        // The state a history position stands for: the last one reached with that index.
        auto stateAt = [&](int undoIndex) {
            size_t k = states.size();
            while (k > 0 && states[k - 1].undoIndex != undoIndex)
                --k;
            return k - 1;
        };

        // Undo walks back through earlier states, one group at a time, to the original.
        std::vector<size_t> visited{states.size() - 1};
        int x, y;
        while (document.Undo(x, y)) {
            size_t const k = stateAt(document.GetUndoIndex());
            ASSERT_LT(k, visited.back()) << "seed " << seed;
            ASSERT_EQ(ModelOf(document), states[k].model) << "seed " << seed << " state " << k;
            EXPECT_EQ(document.IsModified(), document.GetUndoIndex() != savedUndoIndex);
            visited.push_back(k);
        }
        EXPECT_EQ(document.GetUndoIndex(), -1);
        EXPECT_EQ(ModelOf(document), states.front().model) << "seed " << seed;

        // Redo retraces the same states forward and ends at the final text.
        visited.pop_back();
        while (!visited.empty()) {
            ASSERT_TRUE(document.Redo(x, y));
            ASSERT_EQ(ModelOf(document), states[visited.back()].model) << "seed " << seed;
            EXPECT_EQ(document.IsModified(), document.GetUndoIndex() != savedUndoIndex);
            visited.pop_back();
        }
        EXPECT_FALSE(document.Redo(x, y));
        EXPECT_EQ(ModelOf(document), final) << "seed " << seed;
    }
}

} // namespace
