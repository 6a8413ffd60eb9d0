// The syntax state cache against a scan from the top, over random edits, undo and redo of
// a file full of nested-looking comments and multi-line strings, a reload and a change of
// language; and the state below more than 2000 lines of an open comment.
#include "docview/SyntaxStateCache.h"

#include "document/Document.h"
#include "document/DocumentEditing.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

namespace {

std::unique_ptr<HighlighterLanguage> MakeLanguage(char const *blockStart, char const *blockEnd, char const *string)
{
    auto language = std::make_unique<HighlighterLanguage>();
    language->SetLineComment("//");
    language->SetBlockCommentStart(blockStart);
    language->SetBlockCommentEnd(blockEnd);
    language->SetMultilineString(string);
    language->AddKeyword("int");
    return language;
}

// Lines that open, close and nest comments, hide markers in line comments, and toggle
// multi-line strings.
std::string SampleText(int lines)
{
    static char const *const pieces[] = {
        "int a = 1;",       "/* open",          "still /* nested? */ x",  "*/ closed",
        "// /* not here",   "s = \"\"\"",        "inside \"\"\" out",      "\"\"\" again",
        "/* one */ /* two", "*/",               "plain text",             "   ",
    };
    std::string text;
    for (int i = 0; i < lines; ++i) {
        text += pieces[(i * 7 + i / 5) % 12];
        if (i + 1 < lines)
            text += '\n';
    }
    return text;
}

void ExpectMatchesScan(SyntaxStateCache &cache, Document const &doc, char const *step)
{
    for (int y = 0; y < doc.LineCount(); ++y) {
        HighlightState const cached = cache.StateAt(doc, y);
        HighlightState const scanned = ScanStateFromTop(doc, y);
        ASSERT_EQ(cached, scanned) << step << ": line " << y;
    }
}

TEST(SyntaxStateCache, StaysEqualToAScanFromTheTopThroughEditsUndoAndRedo)
{
    auto c = MakeLanguage("/*", "*/", "\"\"\"");
    // Loaded, so that undo cannot take the text away.
    TempDir dir;
    Document doc;
    ASSERT_TRUE(doc.Load(dir.Write("sample.c", SampleText(300))));
    doc.SetLanguage(c.get());
    SyntaxStateCache cache;
    // The view takes the document's changes once per frame.
    auto frame = [&](char const *step) {
        if (std::optional<Document::TextPlace> change = doc.TakeFirstChange())
            cache.LineChanged(change->y);
        ExpectMatchesScan(cache, doc, step);
    };
    frame("start");

    std::mt19937 random(20261215);
    static char const *const inserts[] = {"/*", "*/", "\"\"\"", "//", "\n", "x", "/* a\n b */", "\n*/\n"};
    for (int step = 0; step < 400 && !testing::Test::HasFatalFailure(); ++step) {
        int const action = static_cast<int>(random() % 10);
        int const y = static_cast<int>(random() % static_cast<unsigned>(doc.LineCount()));
        int const x = static_cast<int>(random() % static_cast<unsigned>(doc.LineLength(y) + 1));
        doc.SetCursor(x, y, false);
        int cx = 0, cy = 0;
        if (action < 5) {
            InsertText(doc, inserts[random() % 8]);
        } else if (action < 7) {
            doc.DeleteChars(x, y, static_cast<long long>(random() % 40));
        } else if (action < 9) {
            doc.Undo(cx, cy);
        } else {
            doc.Redo(cx, cy);
        }
        // Several edits may come between two frames.
        if (random() % 3 != 0)
            frame("after an edit");
    }
    EXPECT_GT(doc.LineCount(), 200); // the edits kept a text worth checking
}

TEST(SyntaxStateCache, FollowsAReloadAndAChangeOfLanguage)
{
    auto c = MakeLanguage("/*", "*/", "\"\"\"");
    auto other = MakeLanguage("{-", "-}", "'''");
    TempDir dir;
    std::string const path = dir.Write("a.c", SampleText(200));
    Document doc;
    ASSERT_TRUE(doc.Load(path));
    doc.SetLanguage(c.get());
    SyntaxStateCache cache;
    ExpectMatchesScan(cache, doc, "loaded");

    dir.Write("a.c", "/*\n" + SampleText(150));
    ASSERT_TRUE(doc.Load(path));
    if (std::optional<Document::TextPlace> change = doc.TakeFirstChange())
        cache.LineChanged(change->y);
    ExpectMatchesScan(cache, doc, "reloaded");

    doc.SetLanguage(other.get());
    ExpectMatchesScan(cache, doc, "other language");
    doc.SetLanguage(nullptr);
    EXPECT_EQ(cache.StateAt(doc, 100), HighlightState());
}

// More than 2000 lines of an open comment above the view: the lines in view are still in
// the comment.
TEST(SyntaxStateCache, AnOpenCommentReachesPastTwoThousandLines)
{
    auto c = MakeLanguage("/*", "*/", "\"\"\"");
    Document doc;
    doc.SetLanguage(c.get());
    std::string text = "/* a long comment\n";
    for (int i = 0; i < 3000; ++i)
        text += "comment text\n";
    text += "*/\nint code;";
    InsertText(doc, text);
    SyntaxStateCache cache;
    // Found ahead a slice at a time, as the view does while idle, or at once.
    int slices = 0;
    while (cache.Extend(doc, 1000))
        ++slices;
    EXPECT_EQ(slices, 3); // 3003 lines, checkpoints every 32
    EXPECT_GE(cache.KnownLines(), doc.LineCount() - SyntaxStateCache::kStride);
    EXPECT_TRUE(cache.StateAt(doc, 2500).m_inComment);
    EXPECT_TRUE(cache.StateAt(doc, 3001).m_inComment);
    EXPECT_FALSE(cache.StateAt(doc, 3002).m_inComment);
}

} // namespace
