// The find bar's "n of m": the count of a document's matches made on a thread from a copy
// taken in slices, the selected match's number across blocks of lines, and a fresh count
// after an edit or another pattern, never the old one.
#include "search/DocumentMatchCount.h"

#include "../document/EditingTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Frames until the count is made; fails after a generous time with the state last seen.
bool AdvanceUntilCounted(DocumentMatchCount &count, Document const &doc, std::string const &pattern,
                         FindOptions const &options, size_t sliceBytes)
{
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        count.Advance(&doc, pattern, options, sliceBytes);
        if (count.Counted())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void Select(Document &doc, int x0, int x1, int y)
{
    doc.SetCursor(x0, y, false);
    doc.SetCursor(x1, y, true);
}

TEST(DocumentMatchCount, CountsOffTheMainThreadAndNumbersTheSelectedMatch)
{
    ScopedDocumentSettings settings;
    Document doc;
    // 1000 lines: "x" lines, and every seventh "ab ab" (two matches); blocks of 256 lines.
    std::string text;
    for (int y = 0; y < 1000; ++y)
        text += (y % 7 == 3 ? std::string("ab ab") : std::string("x")) + (y < 999 ? "\n" : "");
    SetMarkedText(doc, text);
    FindOptions options;
    DocumentMatchCount count;
    // A slice of 100 bytes a frame: the copy takes many frames before the thread counts.
    count.Advance(&doc, "ab", options, 100);
    EXPECT_FALSE(count.Counted());
    EXPECT_EQ(count.Text(doc), "");
    ASSERT_TRUE(AdvanceUntilCounted(count, doc, "ab", options, 100));
    std::int64_t const lines = (1000 - 3 + 6) / 7;
    EXPECT_EQ(count.Total(), 2 * lines);

    struct Case {
        int y, x0, x1;
        std::int64_t index; // 0: the selection is no match
    } const cases[] = {
        {3, 0, 2, 1}, {3, 3, 5, 2}, {10, 0, 2, 3},
        {262, 3, 5, 2 * ((262 - 3) / 7) + 2}, // in the second block
        {997, 0, 2, 2 * ((997 - 3) / 7) + 1},
        {3, 1, 3, 0}, {4, 0, 1, 0},
    };
    for (Case const &c : cases) {
        Select(doc, c.x0, c.x1, c.y);
        EXPECT_EQ(count.IndexOfSelection(doc), c.index) << "line " << c.y << " from " << c.x0;
    }
    Select(doc, 3, 5, 3);
    EXPECT_EQ(count.Text(doc), "2 of " + std::to_string(2 * lines));
    doc.SetCursor(0, 0, false);
    EXPECT_EQ(count.Text(doc), std::to_string(2 * lines) + " matches");

    // An edit counts again: the old count is not shown meanwhile.
    doc.SetCursor(0, 0, false);
    InsertText(doc, "ab ");
    count.Advance(&doc, "ab", options, 100);
    EXPECT_EQ(count.Text(doc), "");
    ASSERT_TRUE(AdvanceUntilCounted(count, doc, "ab", options, 100));
    EXPECT_EQ(count.Total(), 2 * lines + 1);

    // Other options, another pattern, one that does not compile, none at all.
    options.wholeWord = true;
    ASSERT_TRUE(AdvanceUntilCounted(count, doc, "a", options, 1 << 20));
    EXPECT_EQ(count.Text(doc), "No matches");
    options.regularExpression = true;
    ASSERT_TRUE(AdvanceUntilCounted(count, doc, "^x$", options, 1 << 20));
    EXPECT_EQ(count.Total(), 1000 - lines - 1); // not the first line, "ab x" now
    count.Advance(&doc, "a(", options);
    EXPECT_FALSE(count.Counted());
    count.Advance(&doc, "", options);
    EXPECT_EQ(count.Text(doc), "");
    count.Advance(nullptr, "x", options);
    EXPECT_FALSE(count.Counted());
}

} // namespace
