// Deleting a stretch of text in one call behaves exactly like deleting it one character
// at a time: same text, same undo record, same listener calls, same undo and redo.
#include "tests/document/EditingTestSupport.h"

#include "document/LineNumberListener.h"
#include "tests/document/DocumentTestSupport.h"

#include <random>

namespace {

// Checks DeleteChars against repeated Delete calls from the same position, over 300 pseudo-random
// starts and counts. Each trial types one text into two documents, deletes from both, and compares
// the number deleted, the text, the current undo record and the line events. The events of both
// documents collect in one shared recorder, so it is cleared before each deletion and the first
// list is copied out in between.
class JoinRecorder : public LineNumberListener {
public:
    // The path is part of the event, so the two documents must carry the same name for their lists
    // to compare equal.
    void LineDeleted(std::string const &path, int y, bool) override { m_events.push_back(path + " joined " + std::to_string(y)); }
    void LineInserted(std::string const &path, int y, bool) override { m_events.push_back(path + " split " + std::to_string(y)); }
    std::vector<std::string> m_events;
};

JoinRecorder &Recorder()
{
    static JoinRecorder *recorder = [] {
        auto *r = new JoinRecorder; // listeners live as long as the program
        RegisterLineNumberListener(r);
        return r;
    }();
    return *recorder;
}

std::string RecordOf(Document const &doc)
{
    if (doc.UndoRecordCount() == 0)
        return "none";
    UndoRecord const &record = doc.GetUndoRecord(doc.GetUndoIndex());
    return std::to_string(record.m_type) + " " + std::to_string(record.m_x) + "," + std::to_string(record.m_y) + " [" +
           std::string(record.m_chars.View()) + "]";
}

TEST(EditingBulkDelete, MatchesDeletingOneCharacterAtATime)
{
    std::string const text = "first line\n\n  third\tline\nx\n\nlast";
    // The fixed seed gives the same sequence of trials in each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int trial = 0; trial < 300; ++trial) {
        Document single, bulk;
        single.SetUntitledName("doc");
        bulk.SetUntitledName("doc");
        TypeText(single, 0, 0, text);
        TypeText(bulk, 0, 0, text);
        // Separates the deletion from the typing, so that the single Undo further down takes back
        // the deletion alone.
        single.ForceNewUndoRecord();
        bulk.ForceNewUndoRecord();
        int const y = static_cast<int>(random() % static_cast<unsigned>(single.LineCount()));
        // The added 1 allows the position after the last character, where deleting joins the next
        // line, and keeps the divisor above zero on empty lines.
        int const x = static_cast<int>(random() % static_cast<unsigned>(single.LineLength(y) + 1));
        // The text has 32 characters, so counts run from 0 to 34 and can pass the end even from
        // (0, 0).
        long long const count = static_cast<long long>(random() % (text.size() + 3));

        Recorder().m_events.clear();
        long long deletedOneByOne = 0;
        for (long long i = 0; i < count; ++i)
            deletedOneByOne += single.Delete(x, y) != Document::kNothingDeleted;
        std::vector<std::string> const singleEvents = Recorder().m_events;
        Recorder().m_events.clear();
        long long const deleted = bulk.DeleteChars(x, y, count);

        std::string const where = "(" + std::to_string(x) + "," + std::to_string(y) + ") count " + std::to_string(count);
        ASSERT_EQ(deleted, deletedOneByOne) << where;
        ASSERT_EQ(TextOf(bulk), TextOf(single)) << where;
        ASSERT_EQ(RecordOf(bulk), RecordOf(single)) << where;
        ASSERT_EQ(Recorder().m_events, singleEvents) << where;

        // With nothing deleted, as at the end of the text, Undo would take back typing instead.
        if (deleted == 0)
            continue;
        int ux = 0, uy = 0;
        ASSERT_TRUE(bulk.Undo(ux, uy));
        ASSERT_EQ(TextOf(bulk), text) << where;
        ASSERT_TRUE(bulk.Redo(ux, uy));
        ASSERT_EQ(TextOf(bulk), TextOf(single)) << where;
    }
}

} // namespace
