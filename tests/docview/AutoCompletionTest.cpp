// Completion while typing: which words are offered for the word before the cursor and in
// what order, and the pop-up's life in the view (shown by typing, accepted by Tab, moved by
// "Next"/"Prev", hidden by any other command), on real documents in a real view.
#include "docview/AutoCompletion.h"
#include "docview/CompletionWords.h"
#include "tests/docview/DocViewTestSupport.h"

#include <string>
#include <vector>

namespace {

// The text with "|" marking the cursor.
void SetTextWithCursor(ViewWorld &view, std::string text)
{
    // The text must hold a "|": without one, bar is npos and the erase below throws
    // std::out_of_range. The first bar is the one taken out.
    size_t const bar = text.find('|');
    std::string const before = text.substr(0, bar);
    text.erase(bar, 1);
    view.SetText(text);
    // Line and column both come from the part before the bar. In "print\nPrinter pri|" the bar is
    // at 17 and the last newline at 5, so y is 1 and x is 17 - 5 - 1 = 11. The column counts
    // bytes, so a two-byte letter before the cursor adds two.
    int const y = static_cast<int>(std::count(before.begin(), before.end(), '\n'));
    size_t const lineStart = before.rfind('\n');
    int const x = static_cast<int>(lineStart == std::string::npos ? bar : bar - lineStart - 1);
    view.Doc().SetCursor(x, y, false);
}

// Keeps the order of the entries, so comparing the result checks the ranking as well as the choice
// of words.
std::vector<std::string> Words(std::vector<CompletionEntry> const &entries)
{
    std::vector<std::string> words;
    for (CompletionEntry const &entry : entries)
        words.push_back(entry.word);
    return words;
}

// Asks the search directly, with no typing and no pop-up. The view's text is replaced first, so
// one view can serve many calls.
std::vector<std::string> Offered(ViewWorld &view, std::string const &text)
{
    SetTextWithCursor(view, text);
    return Words(FindCompletions(view.Doc(), view.Doc().CursorX(), view.Doc().CursorY()).entries);
}

CommandValue Send(ViewWorld &view, char const *command, char const *argument = "")
{
    return view.View().HandleCommand("test", command, argument);
}

// One command per char, so that the pop-up can react after each keystroke. The string is split by
// bytes, so keys should be ASCII: a longer UTF-8 character would arrive in pieces.
void Type(ViewWorld &view, std::string const &keys)
{
    for (char c : keys)
        Send(view, "insert_text", std::string(1, c).c_str());
}

struct RankingCase {
    char const *what;
    std::string text;
    // Compared in order, best candidate first.
    std::vector<std::string> want;
};

TEST(AutoCompletion, OffersWordsAroundTheCursorRankedByCaseAndCloseness)
{
    // Both long words begin with "abc", so only their length can tell them apart: 3 + 76 letters
    // make 79, 3 + 77 make 80.
    std::string const seventy9(79, 'q');
    std::string const long79 = "abc" + seventy9.substr(3);
    std::string const long80 = "abc" + std::string(77, 'r');
    RankingCase const cases[] = {
        {"same case one line above beats another case on the cursor line", "print\nPrinter pri|", {"print", "Printer"}},
        {"a nearer line ranks first", "alphaFar\n\n\nalphaNear\nalp|", {"alphaNear", "alphaFar"}},
        {"below counts like above", "betaAbove\nbet|\nbetaBelow\n", {"betaAbove", "betaBelow"}},
        {"a word found on several lines is listed once, with its best score", "gammaX\ngammaY gammaX\ngam|", {"gammaY", "gammaX"}},
        {"the word the cursor stands in: only the rest after the cursor counts", "abcdef abc|abcxyz", {"abcdef", "abcxyz"}},
        {"the prefix itself and longer words only", "abc abcd\nabc|", {"abcd"}},
        {"79 characters are offered, 80 are not", long79 + " " + long80 + "\nabc|", {long79}},
        {"two characters offer nothing", "abcd\nab|", {}},
        {"a prefix beginning with an underscore offers nothing", "_abcdef abcdef\n_ab|", {}},
        {"words start at a letter: _value and 2value give value", "_valueX 2valueY\nval|", {"valueX", "valueY"}},
        {"the seventh of equal score is dropped", "word1 word2 word3 word4 word5 word6 word7\nwor|",
         {"word1", "word2", "word3", "word4", "word5", "word6"}},
        {"a closer seventh pushes the last one out", "word1 word2 word3 word4 word5 word6\n\nword7\nwor|",
         {"word7", "word1", "word2", "word3", "word4", "word5"}},
        {"UTF-8 words, letter case of other scripts ignored", "Gr\xC3\xB6\xC3\x9F" "e\ngr\xC3\xB6\xC3\x9F" "er\ngr\xC3\xB6|",
         {"gr\xC3\xB6\xC3\x9F" "er", "Gr\xC3\xB6\xC3\x9F" "e"}},
        {"an upper-case prefix matches lower-case words, after exact ones", "Hello helloWorld\nHel|", {"Hello", "helloWorld"}},
    };
    ViewWorld view;
    for (RankingCase const &c : cases)
        EXPECT_EQ(Offered(view, c.text), c.want) << c.what;
}

TEST(AutoCompletion, ScoresAreCloseness100PlusCase100)
{
    ViewWorld view;
    SetTextWithCursor(view, "print\nPrinter pri|");
    // The cursor's column is the 8 bytes of "Printer " plus the 3 of the prefix.
    std::vector<CompletionEntry> const entries = FindCompletions(view.Doc(), 3 + 8, 1).entries;
    ASSERT_EQ(entries.size(), 2u);
    // "print" is one line away, 100 - 1 = 99, and its case agrees with the prefix, which adds 100.
    // "Printer" is on the cursor line for the full 100, but gets nothing for its case.
    EXPECT_EQ(entries[0].score, 199);
    EXPECT_EQ(entries[1].score, 100);
}

TEST(AutoCompletion, AHugeLineIsSearchedOnlyNearTheCursor)
{
    ViewWorld view;
    // Hyphens belong to no word, so the words on either side stay separate. An unbounded search
    // would list abcFar as well, so the result shows the limit without any timing.
    std::string const filler(10 * 1024 * 1024, '-');
    // A word far to the left of the cursor is out of reach; one near it is offered.
    EXPECT_EQ(Offered(view, "abcFar " + filler + " abcNear abc|"), std::vector<std::string>{"abcNear"});
    // Nor is a word far to the right, on the cursor line or on the line below.
    EXPECT_EQ(Offered(view, "abc| abcNear " + filler + " abcFar\n" + filler + " abcBelow"),
              std::vector<std::string>{"abcNear"});
    // A 10 MB word before the cursor is no prefix any word could complete.
    EXPECT_TRUE(Offered(view, std::string(10 * 1024 * 1024, 'x') + "|").empty());
}

TEST(AutoCompletion, TypingShowsThePopUpAndTabReplacesThePrefixInOneUndoStep)
{
    ViewWorld view;
    SetTextWithCursor(view, "print Printer\n|");
    Type(view, "pr");
    EXPECT_EQ(view.View().GetWidgetByName("AutoComplete"), nullptr) << "two characters show nothing";
    // The capital makes the prefix "prI", which agrees in case with neither word. Both are on the
    // same line too, so they tie and stay in text order.
    Type(view, "I");
    AutoCompletion *popUp = dynamic_cast<AutoCompletion *>(view.View().GetWidgetByName("AutoComplete"));
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(Words(popUp->Entries()), (std::vector<std::string>{"print", "Printer"}));
    EXPECT_EQ(popUp->Selected(), 0);

    // Tab arrives as ordinary typed text; with the list showing, it accepts the marked entry
    // instead of being inserted.
    Send(view, "insert_text", "\t");
    EXPECT_EQ(view.Text(), "print Printer\nprint") << "the typed prefix takes the candidate's case";
    EXPECT_EQ(view.View().GetWidgetByName("AutoComplete"), nullptr);
    // Removing "prI" and inserting "print" must undo together: as two steps, one Undo would leave
    // the second line empty.
    Send(view, "Undo");
    EXPECT_EQ(view.Text(), "print Printer\nprI");

}

TEST(AutoCompletion, NextAndPrevMoveTheMarkAndAnyOtherCommandHidesIt)
{
    ViewWorld view;
    SetTextWithCursor(view, "alpha1 alpha2 alpha3\n|");
    Type(view, "alp");
    auto *popUp = dynamic_cast<AutoCompletion *>(view.View().GetWidgetByName("AutoComplete"));
    ASSERT_NE(popUp, nullptr);
    // With three entries the mark goes from 0 back to 2; the two Next below take it round to 0 and
    // then to 1, which is alpha2.
    EXPECT_TRUE((popUp->HandleCommand("test", "Prev", "")).IsHandled());
    EXPECT_EQ(popUp->Selected(), 2) << "Prev wraps to the last";
    popUp->HandleCommand("test", "Next", "");
    popUp->HandleCommand("test", "Next", "");
    EXPECT_EQ(popUp->Selected(), 1);
    Send(view, "insert_text", "\t");
    EXPECT_EQ(view.Text(), "alpha1 alpha2 alpha3\nalpha2");

    // The space ends the accepted word, so "alp" is a new prefix of three letters.
    Type(view, " alp");
    ASSERT_NE(view.View().GetWidgetByName("AutoComplete"), nullptr);
    Send(view, "CursorLeft");
    EXPECT_EQ(view.View().GetWidgetByName("AutoComplete"), nullptr);
    Send(view, "insert_text", "\t");
    // The cursor now stands between "al" and "p". Only the text on either side is checked, so it
    // does not matter what the Tab put between them.
    EXPECT_EQ(view.Doc().GetLine(1).substr(0, 9), "alpha2 al") << "a hidden list is not accepted";
    EXPECT_EQ(view.Doc().GetLine(1).back(), 'p');
}

TEST(AutoCompletion, NextWithOneEntryIsNotHandled)
{
    ViewWorld view;
    SetTextWithCursor(view, "single\n|");
    Type(view, "sin");
    Widget *popUp = view.View().GetWidgetByName("AutoComplete");
    ASSERT_NE(popUp, nullptr);
    // There is no other entry to move to, so the command is reported as not taken.
    EXPECT_TRUE((popUp->HandleCommand("test", "Next", "")).IsNone());
    EXPECT_TRUE((popUp->HandleCommand("test", "Prev", "")).IsNone());
}

TEST(AutoCompletion, AClickInTheViewHidesThePopUp)
{
    ViewWorld view;
    SetTextWithCursor(view, "single\n|");
    Type(view, "sin");
    ASSERT_NE(view.View().GetWidgetByName("AutoComplete"), nullptr);
    view.World().Click(view.View().Left() + 60, view.View().Top() + 3);
    EXPECT_EQ(view.View().GetWidgetByName("AutoComplete"), nullptr);
}

} // namespace

namespace {

// The label is what the list shows and the insert text is what goes into the document; they may
// differ, as in "counted(int)" and "counted". The start is the column from which text is replaced.
CompletionEntry ServerItem(std::string const &label, std::string const &kind, std::string const &insert, int start)
{
    CompletionEntry entry;
    entry.word = label;
    entry.kind = kind;
    entry.insertText = insert;
    entry.replaceStart = start;
    return entry;
}

// A language server's items come first, the document's words after them (once), and Tab
// puts the server's text in place of its range, in one undo step.
TEST(AutoCompletion, ServerItemsComeFirstAndTabInsertsTheServersText)
{
    ViewWorld view;
    SetTextWithCursor(view, "counter = 1\np.cou|");
    AutoCompletion &popUp = view.View().GetAutoCompletion();
    // Column 2 is just after "p.", so accepting replaces "cou" and leaves the "p." alone.
    popUp.ShowServerItems(view.Doc(), {ServerItem("count", "field", "count", 2), ServerItem("counter", "field", "counter", 2),
                                       ServerItem("counted(int)", "method", "counted", 2)});
    ASSERT_EQ(view.View().GetWidgetByName("AutoComplete"), &popUp);
    EXPECT_EQ(Words(popUp.Entries()), (std::vector<std::string>{"count", "counter", "counted(int)"}))
        << "the document's 'counter' is the server's too";
    popUp.HandleCommand("test", "Next", "");
    popUp.HandleCommand("test", "Next", "");
    Send(view, "insert_text", "\t");
    EXPECT_EQ(view.Text(), "counter = 1\np.counted");
    Send(view, "Undo");
    EXPECT_EQ(view.Text(), "counter = 1\np.cou");

    // Words the server does not know follow its items.
    SetTextWithCursor(view, "counterweight\ncou|");
    popUp.ShowServerItems(view.Doc(), {ServerItem("count", "variable", "count", 0)});
    EXPECT_EQ(Words(popUp.Entries()), (std::vector<std::string>{"count", "counterweight"}));
    // Nothing from either: nothing shown.
    SetTextWithCursor(view, "x|");
    // One character is too short a prefix for the document's words, so with no server items the
    // list is empty.
    popUp.ShowServerItems(view.Doc(), {});
    EXPECT_EQ(view.View().GetWidgetByName("AutoComplete"), nullptr);
}

TEST(AutoCompletion, AServerItemForAnotherLineIsNotInserted)
{
    ViewWorld view;
    SetTextWithCursor(view, "a.b|\nnext");
    AutoCompletion &popUp = view.View().GetAutoCompletion();
    popUp.ShowServerItems(view.Doc(), {ServerItem("bar", "field", "bar", 2)});
    // Column 4 of "next" lies beyond the item's start column 2, so the columns alone would allow
    // the insertion and give "nebar". Only the change of line can rule it out.
    view.Doc().SetCursor(4, 1, false);
    EXPECT_FALSE(popUp.AcceptCompletion(view.Doc()));
    EXPECT_EQ(view.Text(), "a.b\nnext");
}

} // namespace
