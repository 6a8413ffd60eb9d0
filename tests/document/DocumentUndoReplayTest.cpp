// Undo and redo put a record's text back in runs; the result must be exactly what
// replaying it one character at a time gives: text, cursor, records, modified state and
// the calls line-number listeners receive.
#include "tests/document/DocumentTestSupport.h"

#include "document/LineNumberListener.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

class EventRecorder : public LineNumberListener {
public:
    EventRecorder() { RegisterLineNumberListener(this); }
    ~EventRecorder() override { UnregisterLineNumberListener(this); }
    void LineDeleted(std::string const &path, int y, bool) override { m_events.push_back("joined " + path + " " + std::to_string(y)); }
    void LineInserted(std::string const &path, int y, bool) override { m_events.push_back("split " + path + " " + std::to_string(y)); }
    std::vector<std::string> Take() { return std::exchange(m_events, {}); }

private:
    std::vector<std::string> m_events;
};

// Everything undo and redo may touch, as one comparable text.
std::string StateOf(Document const &doc)
{
    std::string state;
    for (int y = 0; y < doc.LineCount(); ++y)
        state.append(doc.GetLine(y)).append("\x01");
    state += " ending " + std::to_string(doc.GetLineEnding()) + " index " + std::to_string(doc.GetUndoIndex()) +
             (doc.IsModified() ? " modified" : " clean") + " records";
    for (int i = 0; i < doc.UndoRecordCount(); ++i) {
        UndoRecord const &record = doc.GetUndoRecord(i);
        state += " " + std::to_string(record.m_type) + (record.m_groupStart ? "G" : "") + "(" +
                 std::to_string(record.m_x) + "," + std::to_string(record.m_y) + ")[";
        state.append(record.m_chars.View()).append("]");
    }
    return state;
}

// One document replays a character at a time, the other in runs.
struct ReplayPair {
    Document oneByOne;
    Document bulk;
    EventRecorder events;

    // Undo (or redo) on both; a failure when they differ in anything, or when there was
    // nothing to replay though there had to be.
    ::testing::AssertionResult Step(bool undo, bool mustReplay = true)
    {
        int x1 = -7, y1 = -7, x2 = -7, y2 = -7;
        events.Take(); // the edits' own calls
        Document::SetOneByOneReplayForTesting(true);
        bool const done1 = undo ? oneByOne.Undo(x1, y1) : oneByOne.Redo(x1, y1);
        Document::SetOneByOneReplayForTesting(false);
        std::vector<std::string> const events1 = events.Take();
        bool const done2 = undo ? bulk.Undo(x2, y2) : bulk.Redo(x2, y2);
        std::vector<std::string> const events2 = events.Take();
        if (done1 != done2 || x1 != x2 || y1 != y2)
            return ::testing::AssertionFailure() << "result " << done1 << " (" << x1 << "," << y1 << ") against "
                                                 << done2 << " (" << x2 << "," << y2 << ")";
        if (events1 != events2)
            return ::testing::AssertionFailure() << events1.size() << " listener calls against " << events2.size();
        if (StateOf(oneByOne) != StateOf(bulk))
            return ::testing::AssertionFailure() << "the documents differ";
        if (mustReplay && !done1)
            return ::testing::AssertionFailure() << "nothing to replay";
        return ::testing::AssertionSuccess();
    }
    template <typename Edit> void Both(Edit edit)
    {
        edit(oneByOne);
        edit(bulk);
    }
};

TEST(DocumentUndoReplay, RunsMatchOneCharacterAtATime)
{
    TempDir dir;
    // Lone CRs, NULs, a CR LF break, a long line, empty lines, and enough lines that a
    // big deletion's undo puts back whole blocks of them.
    std::string start = std::string("a\rb\0c\n", 6) + std::string(5000, 'x') + "\r\n\r\rz" +
                        std::string("\0\n\nend", 6);
    for (int i = 0; i < 3000; ++i)
        start += "\nrow " + std::to_string(i) + std::string(static_cast<size_t>(i % 50), i % 3 ? '-' : '\r');
    std::string const path = dir.Write("start.txt", start);
    static char const kChars[] = {'a', 'b', ' ', '\t', '\0', '\r', '\n', '\xff'};

    for (unsigned seed = 1; seed <= 10; ++seed) {
        std::mt19937 random(seed);
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        ReplayPair pair;
        ASSERT_TRUE(pair.oneByOne.Load(path));
        ASSERT_TRUE(pair.bulk.Load(path));
        std::vector<std::string> const original = LinesOf(pair.bulk);
        ASSERT_EQ(original.size(), 3005u);
        int depth = 0;
        for (int step = 0; step < 200; ++step) {
            Document &doc = pair.bulk;
            int y = pick(doc.LineCount());
            int x = pick(doc.LineLength(y) + 5); // beyond the end: virtual space
            int const action = pick(100);
            if (action < 30) {
                // A run of typing, which ends a record at a line break.
                int const length = pick(4) == 0 ? 1 + pick(3000) : 1 + pick(12);
                std::string text;
                for (int i = 0; i < length; ++i)
                    text += pick(3) == 0 ? kChars[pick(sizeof kChars)] : static_cast<char>('c' + pick(20));
                pair.Both([&](Document &d) { TypeText(d, x, y, text); });
            } else if (action < 50) {
                x = pick(doc.LineLength(y) + 2);
                pair.Both([&](Document &d) { d.Delete(x, y); });
            } else if (action < 62) {
                x = pick(doc.LineLength(y) + 1);
                long long const count = pick(8) == 0 ? 70000 + pick(100000) : pick(3) == 0 ? pick(12000) : pick(20);
                pair.Both([&](Document &d) { d.DeleteChars(x, y, count); });
            } else if (action < 67) {
                int const mode = pick(2) ? Document::kLineEndingDos : Document::kLineEndingUnix;
                pair.Both([&](Document &d) { d.SetLineEnding(mode); });
            } else if (action < 77) {
                bool const open = depth == 0 || (depth < 3 && pick(2) == 0);
                depth += open ? 1 : -1;
                pair.Both([&](Document &d) { open ? d.OpenUndoGroup() : d.CloseUndoGroup(); });
            } else {
                // Undo and redo in the middle: later edits drop the redo tail.
                ASSERT_TRUE(pair.Step(action < 90, false)) << "seed " << seed << " step " << step;
            }
            ASSERT_EQ(StateOf(pair.oneByOne), StateOf(pair.bulk)) << "seed " << seed << " step " << step;
        }
        while (depth-- > 0)
            pair.Both([](Document &d) { d.CloseUndoGroup(); });

        // The whole history back and forth, twice.
        for (int round = 0; round < 2; ++round) {
            while (pair.bulk.GetUndoIndex() >= 0)
                ASSERT_TRUE(pair.Step(true)) << "seed " << seed << " round " << round;
            ASSERT_EQ(LinesOf(pair.bulk), original) << "seed " << seed;
            while (pair.bulk.GetUndoIndex() < pair.bulk.UndoRecordCount() - 1)
                ASSERT_TRUE(pair.Step(false)) << "seed " << seed << " round " << round;
        }
    }
}

} // namespace
