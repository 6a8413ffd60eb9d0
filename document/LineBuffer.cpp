/*
 * Stores a text as a table of chunks, each holding up to a couple of thousand lines, so that an
 * edit moves a small part of the table. A loaded chunk is packed: a list of offsets into the block
 * the file was read into. The first change to a chunk unpacks it into line records, which still
 * borrow the block's bytes until a line itself is edited. A record's capacity says who owns its
 * text. m_firsts holds the first line number of each chunk plus the total at the end, with one
 * pending shift that Settle must apply before the table is rewritten.
 */
#include "document/LineBuffer.h"

#include "document/LineFeedFinder.h"
#include "document/LineStarts.h"
#include "document/LongLineText.h"
#include "document/UndoRecord.h"
#include "foundation/Diagnostics.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>

namespace {

constexpr size_t kMinimumLineCapacity = 16;
// Lines of one chunk: small enough that moving a chunk's records is cheap, large enough
// that the index of chunks stays small.
constexpr size_t kChunkLines = 2048;
// A chunk that grew past kChunkLines is cut into pieces of about this many lines.
constexpr size_t kSplitLines = kChunkLines * 3 / 4;
// A chunk this short is merged with a neighbour.
constexpr size_t kMergeBelow = kChunkLines / 4;
// Load blocks from this size on are mapped on their own.
constexpr size_t kMappedBlockSize = 4 * 1024 * 1024;
// The regions tables of line starts are carved from (a 100 MB file of short lines needs
// about 11 MB of them).
constexpr size_t kFirstStartsRegion = 64 * 1024;
constexpr size_t kLargestStartsRegion = 16 * 1024 * 1024;
// Lines put back at once share a block from this many bytes on.
constexpr size_t kSharedBlockMinimum = 64 * 1024;
// Edited lines are gathered up to this size before they are handed to be written.
constexpr size_t kWritePiece = 256 * 1024;

// Calls store(from, to) for every line of text in text order; a reversed text is read
// from its end.
template <typename Store> void ForEachLine(std::string_view text, bool reversed, Store &&store)
{
    // Both directions report at least one line, an empty one for an empty text. The reversed text
    // "dc\nba" stands for "ab\ncd": it gives (3, 5) and then (0, 2), and CopyText turns each piece
    // round.
    if (reversed) {
        size_t end = text.size();
        for (;;) {
            // A text that begins with a break ends up here with end at 0, where end - 1 would wrap
            // round; the last line is then the empty one.
            size_t const lineBreak = end == 0 ? std::string_view::npos : text.rfind('\n', end - 1);
            size_t const begin = lineBreak == std::string_view::npos ? 0 : lineBreak + 1;
            store(begin, end);
            if (lineBreak == std::string_view::npos)
                return;
            end = lineBreak;
        }
    }
    size_t from = 0;
    for (;;) {
        size_t const end = std::min(text.find('\n', from), text.size());
        store(from, end);
        if (end == text.size())
            return;
        from = end + 1;
    }
}

void CopyText(char *to, std::string_view text, size_t from, size_t end, bool reversed)
{
    if (reversed)
        CopyReversed(text.substr(from, end - from), to);
    else
        std::memcpy(to, text.data() + from, end - from);
}

void *CheckedRealloc(void *block, size_t size)
{
    // A null block makes realloc allocate, so this serves first allocations too.
    void *result = std::realloc(block, size);
    ReleaseAssert(result != nullptr, "Out of memory (%zu bytes)", size);
    return result;
}

} // namespace

LineBuffer::LineBuffer() = default;

LineBuffer::~LineBuffer()
{
    RemoveAll();
}

// ---- Finding lines

std::string_view LineBuffer::LongText(Line const &line)
{
    return LongOf(line)->Text();
}

// Finds the chunk that holds line y and remembers it in m_lastChunk, even though the method is
// const. A y at or past the end gives the last chunk, which lets an insertion at the end append to
// it; without chunks the answer is 0.
size_t LineBuffer::FindChunkSlowly(int y) const
{
    size_t const chunks = m_chunks.size();
    if (chunks == 0)
        return 0;
    size_t chunk = chunks - 1;
    if (y < m_count) {
        size_t const next = m_lastChunk + 1;
        if (next < chunks && y >= FirstOf(next) && y < FirstOf(next + 1)) {
            chunk = next; // walking on to the next chunk
        } else {
            // The last chunk whose first line is at or before y, looked for first where
            // chunks of even length would put it (a loaded file's are).
            size_t low = 0;
            size_t high = chunks;
            size_t const guess = static_cast<size_t>(static_cast<int64_t>(y) * static_cast<int64_t>(chunks) / m_count);
            if (FirstOf(guess) <= y)
                low = guess;
            else
                high = guess;
            // When the guess was right this closes the range at once and the search below has
            // nothing to do.
            if (low + 1 < high && FirstOf(low + 1) > y)
                high = low + 1;
            // Throughout, low starts at or before y, and high is either the end of the table or a
            // chunk that starts after y.
            while (high - low > 1) {
                size_t const middle = (low + high) / 2;
                if (FirstOf(middle) <= y)
                    low = middle;
                else
                    high = middle;
            }
            chunk = low;
        }
    }
    m_lastChunk = chunk;
    return chunk;
}

// The reference points into the chunk's vector: it is good only until lines are inserted, removed
// or moved between chunks.
LineBuffer::Line &LineBuffer::MutableLine(int y)
{
    size_t const chunk = FindChunk(y);
    Unpack(m_chunks[chunk]);
    return m_chunks[chunk].lines[static_cast<size_t>(y - FirstOf(chunk))];
}

// Gives a packed chunk one record per line. The texts stay where they are in the block, and a
// capacity of 0 marks them as borrowed.
void LineBuffer::Unpack(Chunk &chunk)
{
    if (!chunk.packed)
        return;
    size_t const count = chunk.Size();
    std::vector<Line> lines;
    lines.reserve(std::max(count + count / 8, size_t(16)));
    for (size_t i = 0; i < count; ++i) {
        std::string_view const text = chunk.Get(i);
        // An empty line points nowhere: never just past the end of a block, where another
        // block may begin.
        lines.push_back(Line{text.empty() ? nullptr : const_cast<char *>(text.data()), static_cast<int>(text.size()), 0});
    }
    // The count and the texts were read from the packed form above, so it can be dropped only now.
    chunk = Chunk();
    chunk.lines = std::move(lines);
}

// ---- Keeping the chunks in shape

void LineBuffer::Shift(size_t from, int delta)
{
    // One pending shift can be held: entries from m_shiftFrom on lag behind by m_shift. Three
    // lines typed one by one into chunk 4 leave 3 pending from chunk 5 on without touching the
    // table, whereas a shift that starts elsewhere forces the earlier one to be applied first.
    if (m_shift != 0 && from != m_shiftFrom)
        Settle();
    m_shiftFrom = from;
    m_shift += delta;
    // Shifts that cancel out leave nothing pending, and then no index may count as shifted.
    if (m_shift == 0)
        m_shiftFrom = SIZE_MAX;
}

void LineBuffer::Settle()
{
    if (m_shift != 0)
        for (size_t i = m_shiftFrom; i < m_firsts.size(); ++i)
            m_firsts[i] += m_shift;
    m_shift = 0;
    m_shiftFrom = SIZE_MAX;
}

// Recomputes the first lines after chunk c from the chunk sizes; c's own entry must already be
// right. Sizes of 3 and 2 give 0, 3, 5, where the last entry is the total.
void LineBuffer::RenumberFrom(size_t c)
{
    Settle();
    m_firsts.resize(m_chunks.size() + 1);
    if (c == 0)
        m_firsts[0] = 0;
    for (size_t i = c; i < m_chunks.size(); ++i)
        m_firsts[i + 1] = m_firsts[i] + static_cast<int>(m_chunks[i].Size());
    // The remembered chunk may have moved or gone.
    m_lastChunk = 0;
}

void LineBuffer::SplitIfLong(size_t c)
{
    // A packed chunk has no records and so passes as short.
    size_t const size = m_chunks[c].lines.size();
    if (size <= kChunkLines)
        return;
    // 4000 lines make 3 pieces of 1334, 1334 and 1332: the rounded-down count of pieces keeps them
    // near the split size.
    size_t const pieces = (size + kSplitLines - 1) / kSplitLines;
    size_t const each = (size + pieces - 1) / pieces;
    std::vector<Chunk> tail(pieces - 1);
    std::vector<Line> &lines = m_chunks[c].lines;
    for (size_t p = 1; p < pieces; ++p) {
        auto const from = lines.begin() + static_cast<long>(std::min(p * each, size));
        auto const to = lines.begin() + static_cast<long>(std::min((p + 1) * each, size));
        tail[p - 1].lines.reserve(each + each / 8);
        tail[p - 1].lines.assign(from, to);
    }
    // This must precede the insertion below, which can move the chunks and leave the reference to
    // lines dangling.
    lines.resize(each);
    m_chunks.insert(m_chunks.begin() + static_cast<long>(c) + 1, std::make_move_iterator(tail.begin()),
                    std::make_move_iterator(tail.end()));
    RenumberFrom(c);
}

// Drops chunk c if it is empty, or joins it to a neighbour if it is short. The next chunk is tried
// first, then the one before, and a join takes place only if the result fits in one chunk, so it
// cannot call for a split again.
void LineBuffer::MergeIfShort(size_t c)
{
    if (c >= m_chunks.size())
        return;
    size_t const size = m_chunks[c].Size();
    if (size == 0) {
        m_chunks.erase(m_chunks.begin() + static_cast<long>(c));
        RenumberFrom(c);
        return;
    }
    if (size >= kMergeBelow)
        return;
    size_t left = c;
    if (c + 1 < m_chunks.size() && size + m_chunks[c + 1].Size() <= kChunkLines)
        left = c;
    else if (c > 0 && m_chunks[c - 1].Size() + size <= kChunkLines)
        left = c - 1;
    else
        return;
    // Packed chunks describe consecutive bytes of one block, so two of them are joined as records.
    Unpack(m_chunks[left]);
    Unpack(m_chunks[left + 1]);
    std::vector<Line> &into = m_chunks[left].lines;
    std::vector<Line> const &from = m_chunks[left + 1].lines;
    // Copying the records hands over their buffers: erasing the chunk afterwards frees no line
    // text.
    into.insert(into.end(), from.begin(), from.end());
    m_chunks.erase(m_chunks.begin() + static_cast<long>(left) + 1);
    RenumberFrom(left);
}

// ---- Line texts

void LineBuffer::FreeLine(Line &line)
{
    // The capacity decides how the text is given back: a long-line object, a buffer of the line's
    // own, or borrowed bytes that may count towards a shared block.
    if (line.capacity == kLongCapacity)
        delete LongOf(line);
    else if (line.capacity > 0)
        std::free(line.data);
    else
        LeaveBlock(line);
    line = Line{nullptr, 0, 0};
}

void LineBuffer::FreeLines(Chunk &chunk, size_t from, size_t to)
{
    if (chunk.packed)
        return; // loaded lines own nothing
    for (size_t i = from; i < to; ++i)
        FreeLine(chunk.lines[i]);
}

// Takes one user off the shared block the line borrows from and frees the block with its last
// user. Lines of load blocks are recognised by lying in no shared block; those blocks stay until
// RemoveAll.
void LineBuffer::LeaveBlock(Line const &line)
{
    if (m_sharedBlocks.empty() || !line.data)
        return;
    // The candidate is the block with the highest start at or before the line's bytes, one step
    // back from the first that starts after them.
    auto it = m_sharedBlocks.upper_bound(line.data);
    if (it == m_sharedBlocks.begin())
        return;
    --it;
    if (line.data >= it->first + it->second.block.size)
        return; // a load block's line
    if (--it->second.users == 0) {
        FreeLoadBlock(it->second.block);
        m_sharedBlocks.erase(it);
    }
}

// Afterwards the line owns a buffer of at least this length, even if it had borrowed enough bytes
// before. It is for ordinary lines; callers deal with long ones first.
void LineBuffer::MakeRoom(Line &line, size_t length)
{
    ReleaseAssert(length < static_cast<size_t>(INT_MAX), "Line too long (%zu characters)", length);
    if (line.capacity > 0 && length <= static_cast<size_t>(line.capacity))
        return;
    // Doubling keeps repeated typing cheap: a line with room for 16 that needs 17 gets 32.
    size_t capacity = std::max({length, kMinimumLineCapacity, static_cast<size_t>(line.capacity) * 2});
    capacity = std::min(capacity, static_cast<size_t>(INT_MAX));
    if (line.capacity > 0) {
        line.data = static_cast<char *>(CheckedRealloc(line.data, capacity));
    } else {
        // Borrowed bytes (or none): take a private copy first.
        char *owned = static_cast<char *>(CheckedRealloc(nullptr, capacity));
        if (line.length > 0)
            std::memcpy(owned, line.data, static_cast<size_t>(line.length));
        // Only after the copy, since leaving may free the very block the bytes came from.
        LeaveBlock(line);
        line.data = owned;
    }
    line.capacity = static_cast<int>(capacity);
}

void LineBuffer::MakeLongLine(Line &line)
{
    // The object copies the text before FreeLine gives up the old bytes. From then on data is the
    // address of the object and not of characters.
    auto *text = new LongLineText(std::string_view(line.data, static_cast<size_t>(line.length)));
    FreeLine(line);
    line.data = reinterpret_cast<char *>(text);
    line.length = static_cast<int>(text->Size());
    line.capacity = kLongCapacity;
}

// Needs x within the line, and chars that do not point into line y itself: making room can move
// those bytes, and opening the gap overwrites them.
void LineBuffer::InsertChars(int y, int x, std::string_view chars)
{
    if (chars.empty())
        return;
    Line &line = MutableLine(y);
    size_t const oldLength = static_cast<size_t>(line.length);
    size_t const at = static_cast<size_t>(x);
    ReleaseAssert(oldLength + chars.size() < static_cast<size_t>(INT_MAX), "Line too long (%zu characters)",
                  oldLength + chars.size());
    // A line that would reach the long-line size changes its form first. It keeps that form if it
    // shrinks later.
    if (line.capacity != kLongCapacity && oldLength + chars.size() >= kLongLineMinimum)
        MakeLongLine(line);
    if (line.capacity == kLongCapacity) {
        LongOf(line)->Insert(at, chars);
        line.length = static_cast<int>(oldLength + chars.size());
        return;
    }
    MakeRoom(line, oldLength + chars.size());
    // The two ranges overlap whenever the tail is longer than the insertion, hence memmove.
    std::memmove(line.data + at + chars.size(), line.data + at, oldLength - at);
    std::memcpy(line.data + at, chars.data(), chars.size());
    line.length = static_cast<int>(oldLength + chars.size());
}

void LineBuffer::EraseChars(int y, int x, int count)
{
    if (count <= 0)
        return;
    Line &line = MutableLine(y);
    // data stays set even if nothing is left of the line, so it still counts as a user of a shared
    // block and is taken off the count later.
    if (line.capacity == 0 && x + count == line.length) {
        // Cutting the end of a borrowed line needs no copy.
        line.length = x;
        return;
    }
    // A loaded line can be this long without having been edited; its first edit that is not a cut
    // at the end converts it.
    if (line.capacity != kLongCapacity && static_cast<size_t>(line.length) >= kLongLineMinimum)
        MakeLongLine(line);
    if (line.capacity == kLongCapacity) {
        LongOf(line)->Erase(static_cast<size_t>(x), static_cast<size_t>(count));
        line.length -= count;
        return;
    }
    // The length does not grow: the call is there to give a borrowed line its own copy before
    // bytes are moved.
    MakeRoom(line, static_cast<size_t>(line.length));
    std::memmove(line.data + x, line.data + x + count, static_cast<size_t>(line.length - x - count));
    line.length -= count;
}

// ---- Line-level changes

void LineBuffer::InsertRecords(int y, Line const *records, size_t count)
{
    // Puts count ready-made records before line y, where y may equal the number of lines. The
    // buffer takes over whatever text the records own.
    ReleaseAssert(static_cast<size_t>(m_count) + count < static_cast<size_t>(INT_MAX) - 1, "Too many lines");
    if (m_chunks.empty()) {
        Settle();
        m_chunks.emplace_back();
        m_firsts.assign({0, 0});
    }
    size_t c = FindChunk(y);
    Unpack(m_chunks[c]);
    size_t const local = static_cast<size_t>(y - FirstOf(c));
    // With 2000 lines and an insertion at 1000, both halves have 1000 and the chunk is cut; near
    // either end it is left whole.
    if (local >= kMergeBelow && m_chunks[c].lines.size() - local >= kMergeBelow) {
        // Lines typed or pasted one after another go in at the same place: cut the chunk
        // there, so that the next ones are added at the end of a chunk instead of moving
        // the rest of it every time. Both halves stay long enough not to fragment the table.
        Chunk rest;
        std::vector<Line> &lines = m_chunks[c].lines;
        rest.lines.reserve(kChunkLines);
        rest.lines.assign(lines.begin() + static_cast<long>(local), lines.end());
        lines.resize(local);
        Settle();
        m_chunks.insert(m_chunks.begin() + static_cast<long>(c) + 1, std::move(rest));
        // y is where the second half starts before the new lines go in; the shift further down
        // moves it on by count.
        m_firsts.insert(m_firsts.begin() + static_cast<long>(c) + 1, y);
    }
    Chunk &chunk = m_chunks[c];
    auto const at = chunk.lines.begin() + (y - FirstOf(c));
    chunk.lines.insert(at, records, records + count);
    m_count += static_cast<int>(count);
    // The shift reaches the total at the end of m_firsts as well, so it agrees with m_count again.
    Shift(c + 1, static_cast<int>(count));
    SplitIfLong(c);
}

// The text is copied before the table changes, so it may be a piece of a line in this same buffer.
void LineBuffer::InsertLine(int y, std::string_view text)
{
    Line line{nullptr, 0, 0};
    if (!text.empty()) {
        MakeRoom(line, text.size());
        std::memcpy(line.data, text.data(), text.size());
        line.length = static_cast<int>(text.size());
    }
    InsertRecords(y, &line, 1);
}

// Inserts the text as whole lines before line y and returns how many there were, one more than its
// breaks: "a\nb" gives 2, an empty text 1.
int LineBuffer::InsertLines(int y, std::string_view text, bool reversed)
{
    size_t const lines = 1 + static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    ReleaseAssert(static_cast<size_t>(Count()) + lines < static_cast<size_t>(INT_MAX) - 1, "Too many lines");
    std::vector<Chunk> fresh = MakeLines(text, reversed, lines);
    if (fresh.size() == 1) {
        InsertRecords(y, fresh[0].lines.data(), lines);
        return static_cast<int>(lines);
    }
    // Many lines: whole new chunks go in between the two halves of the chunk at y.
    Settle();
    if (m_chunks.empty()) {
        m_chunks.emplace_back();
        m_firsts.assign({0, 0});
    }
    size_t c = FindChunk(y);
    size_t const local = static_cast<size_t>(y - FirstOf(c));
    Unpack(m_chunks[c]);
    // With local at 0 the new chunks go in front of chunk c and nothing is cut. At the very end of
    // a chunk the second half is empty, and the merging below removes it.
    if (local > 0) {
        Chunk rest;
        std::vector<Line> &before = m_chunks[c].lines;
        rest.lines.assign(before.begin() + static_cast<long>(local), before.end());
        before.resize(local);
        ++c;
        m_chunks.insert(m_chunks.begin() + static_cast<long>(c), std::move(rest));
    }
    m_chunks.insert(m_chunks.begin() + static_cast<long>(c), std::make_move_iterator(fresh.begin()),
                    std::make_move_iterator(fresh.end()));
    m_count += static_cast<int>(lines);
    // The first half keeps its first line but has a new length, so numbering restarts from it.
    size_t const renumberFrom = local > 0 ? c - 1 : c;
    RenumberFrom(renumberFrom);
    // The halves of the chunk that was cut may be short now.
    size_t const after = c + fresh.size();
    // The later half is dealt with first, because removing or joining it leaves the index of the
    // earlier half valid.
    if (after < m_chunks.size() && m_chunks[after].Size() < kMergeBelow)
        MergeIfShort(after);
    if (m_chunks[renumberFrom].Size() < kMergeBelow)
        MergeIfShort(renumberFrom);
    return static_cast<int>(lines);
}

// Builds chunks of records for the text without touching the table. The number of lines must be
// the breaks plus one, as the block size below is worked out from it.
std::vector<LineBuffer::Chunk> LineBuffer::MakeLines(std::string_view text, bool reversed, size_t lines)
{
    std::vector<Chunk> chunks(lines <= kChunkLines ? 1 : (lines + kSplitLines - 1) / kSplitLines);
    // 2049 lines make 2 chunks with room for 1025 each, filled with 1025 and 1024.
    size_t const each = (lines + chunks.size() - 1) / chunks.size();
    for (Chunk &chunk : chunks)
        chunk.lines.reserve(each);
    size_t chunk = 0;
    auto add = [&](Line const &line) {
        if (chunks[chunk].lines.size() == each)
            ++chunk;
        chunks[chunk].lines.push_back(line);
    };
    // The breaks are not stored, so this is exactly what the lines will fill.
    size_t const bytes = text.size() - (lines - 1);
    // A text made of breaks alone has no line to use a block, and a block without users would have
    // nobody to release it.
    if (text.size() >= kSharedBlockMinimum && bytes > 0) {
        // Many lines at once: one block for all of their bytes instead of an allocation each.
        SharedBlock shared;
        shared.block = AllocateBlock(bytes);
        char *next = shared.block.data;
        ForEachLine(text, reversed, [&](size_t from, size_t to) {
            if (to == from) {
                // An empty line points nowhere and is not counted, which matches LeaveBlock
                // ignoring it.
                add(Line{nullptr, 0, 0});
                return;
            }
            CopyText(next, text, from, to, reversed);
            add(Line{next, static_cast<int>(to - from), 0});
            next += to - from;
            ++shared.users;
        });
        // The map gets a copy of the entry, so the count of users has to be complete by now.
        m_sharedBlocks.emplace(shared.block.data, shared);
        return chunks;
    }
    ForEachLine(text, reversed, [&](size_t from, size_t to) {
        Line line{nullptr, 0, 0};
        if (to > from) {
            MakeRoom(line, to - from);
            CopyText(line.data, text, from, to, reversed);
            line.length = static_cast<int>(to - from);
        }
        add(line);
    });
    return chunks;
}

// Removes up to count lines from y on and stops at the end of the text. Chunks that go entirely
// are emptied in place and leave the table in one sweep afterwards.
void LineBuffer::RemoveLines(int y, int count)
{
    if (count <= 0)
        return;
    size_t const first = FindChunk(y);
    size_t c = first;
    size_t local = static_cast<size_t>(y - FirstOf(c));
    size_t remaining = static_cast<size_t>(count);
    bool emptied = false;
    while (remaining > 0 && c < m_chunks.size()) {
        Chunk &chunk = m_chunks[c];
        size_t const size = chunk.Size();
        size_t const take = std::min(remaining, size - local);
        // A chunk that goes as a whole need not be unpacked, so a large loaded range disappears
        // chunk by chunk without a record made for each line.
        if (local == 0 && take == size) {
            FreeLines(chunk, 0, size);
            chunk = Chunk();
            emptied = true;
        } else {
            Unpack(chunk);
            FreeLines(chunk, local, local + take);
            chunk.lines.erase(chunk.lines.begin() + static_cast<long>(local),
                              chunk.lines.begin() + static_cast<long>(local + take));
            // Room given back once most of it is unused (at most once per halving).
            if (chunk.lines.capacity() > 16 && chunk.lines.size() * 4 < chunk.lines.capacity())
                chunk.lines.shrink_to_fit();
        }
        remaining -= take;
        local = 0;
        ++c;
    }
    int const removed = count - static_cast<int>(remaining);
    m_count -= removed;
    // A pending shift has a single starting point, which is not enough once chunks leave the table
    // or more than one changed its length.
    if (emptied || c > first + 1) {
        auto const begin = m_chunks.begin() + static_cast<long>(first);
        auto const end = m_chunks.begin() + static_cast<long>(c);
        m_chunks.erase(std::remove_if(begin, end, [](Chunk const &chunk) { return chunk.Size() == 0; }), end);
        if (m_chunks.capacity() > 2 * m_chunks.size() + 4)
            m_chunks.shrink_to_fit();
        RenumberFrom(first);
    } else {
        // Lines left one chunk only: the chunks after it just move up.
        Shift(first + 1, -removed);
    }
    // The chunk now at the place of the removal, and the one before it.
    if (!m_chunks.empty() && m_chunks[std::min(first, m_chunks.size() - 1)].Size() < kMergeBelow)
        MergeIfShort(std::min(first, m_chunks.size() - 1));
    // The merge just done may have changed the table, so the chunk before is looked up by index
    // again.
    if (first > 0 && first - 1 < m_chunks.size() && m_chunks[first - 1].Size() < kMergeBelow)
        MergeIfShort(first - 1);
}

void LineBuffer::RemoveAll()
{
    for (Chunk &chunk : m_chunks) {
        if (chunk.packed)
            continue;
        // Every block goes below: only the lines' own buffers need freeing.
        for (Line const &line : chunk.lines)
            if (line.capacity == kLongCapacity)
                delete LongOf(line);
            else if (line.capacity > 0)
                std::free(line.data);
    }
    m_chunks.clear();
    // The packed chunks keep their tables of starts in this arena, so the chunks had to go first.
    m_startsArena.Release();
    // Even an empty table holds the total, 0; loading relies on that last entry being there.
    m_firsts.assign({0});
    m_shift = 0;
    m_shiftFrom = SIZE_MAX;
    m_count = 0;
    m_lastChunk = 0;
    for (LoadBlock &block : m_loadBlocks)
        FreeLoadBlock(block);
    m_loadBlocks.clear();
    for (auto &[start, shared] : m_sharedBlocks)
        FreeLoadBlock(shared.block);
    m_sharedBlocks.clear();
}

void LineBuffer::SplitLine(int y, int x)
{
    // The rest is copied before the table changes; its bytes never move meanwhile.
    std::string_view const rest = Get(y).substr(static_cast<size_t>(x));
    InsertLine(y + 1, rest);
    // Looked up after the insertion, which can move the records or cut their chunk.
    Line &line = MutableLine(y);
    // Long text is held in its own object, which has to be shortened as well; for other lines the
    // smaller length is enough and the bytes behind it are ignored.
    if (line.capacity == kLongCapacity)
        LongOf(line)->Truncate(static_cast<size_t>(x));
    line.length = x;
}

// Needs a line after y. The text is appended first because it is only a view of line y + 1, whose
// removal can free it.
void LineBuffer::JoinWithNext(int y)
{
    Append(y, Get(y + 1));
    RemoveLine(y + 1);
}

// ---- Loading

void LineBuffer::FreeLoadBlock(LoadBlock &block)
{
    // A mapping is given back with the size it has now, which is why growing a block updates its
    // size too. The reset afterwards makes a second call harmless.
    if (block.mapped)
        munmap(block.data, block.size);
    else
        delete[] block.data;
    block = LoadBlock();
}

LineBuffer::LoadBlock LineBuffer::AllocateBlock(size_t size)
{
    // Uninitialised on purpose: pages the file never fills are never touched.
    LoadBlock block;
    block.size = size;
    if (size >= kMappedBlockSize) {
        void *mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // A refused mapping is no failure: data stays null and the heap is used instead.
        if (mapped != MAP_FAILED) {
            madvise(mapped, size, MADV_HUGEPAGE);
            block.data = static_cast<char *>(mapped);
            block.mapped = true;
        }
    }
    if (!block.data)
        block.data = new char[size];
    return block;
}

// The address stays good while further blocks are added, since only their descriptions move. It
// changes if this block is grown.
char *LineBuffer::NewLoadBlock(size_t size)
{
    m_loadBlocks.push_back(AllocateBlock(size));
    return m_loadBlocks.back().data;
}

// Enlarges the newest block and keeps at least its first kept bytes, or as many as it had. The
// bytes may move, and chunks or records that already point into the block are not adjusted here.
char *LineBuffer::GrowLastLoadBlock(size_t size, size_t kept)
{
    LoadBlock &last = m_loadBlocks.back();
    if (last.mapped) {
        // A mapping can be moved by the kernel without copying its bytes.
        void *grown = mremap(last.data, last.size, size, MREMAP_MAYMOVE);
        if (grown != MAP_FAILED) {
            madvise(grown, size, MADV_HUGEPAGE);
            last.data = static_cast<char *>(grown);
            last.size = size;
            return last.data;
        }
    }
    // For heap blocks, and for a mapping that could not grow: the old block is freed only after
    // its bytes are copied.
    LoadBlock block = AllocateBlock(size);
    std::memcpy(block.data, last.data, std::min(kept, last.size));
    FreeLoadBlock(last);
    last = block;
    return last.data;
}

void *LineBuffer::StartsArena::Allocate(size_t bytes)
{
    // Sizes are rounded up to a multiple of 64, so 100 bytes take 128.
    bytes = (bytes + 63) & ~size_t(63);
    // What remains of the previous region is left unused. New regions are as large as all before
    // them together: 64 KB, 64 KB, 128 KB, 256 KB and so on up to 16 MB, or more for a single
    // larger request.
    if (m_regions.empty() || m_used + bytes > m_regions.back().size) {
        // Small at first, so that a small file's tables stay on the heap.
        size_t const size = std::max(std::clamp(m_total, kFirstStartsRegion, kLargestStartsRegion), bytes);
        m_regions.push_back(AllocateBlock(size));
        m_total += size;
        m_used = 0;
    }
    void *place = m_regions.back().data + m_used;
    m_used += bytes;
    return place;
}

void LineBuffer::StartsArena::Release()
{
    for (LoadBlock &region : m_regions)
        FreeLoadBlock(region);
    m_regions.clear();
    m_used = 0;
    m_total = 0;
}

// Returns the chunk the next loaded line goes into, the last one if it has room and is of the same
// kind. A packed chunk goes on only in the same block and exactly where its last line ended,
// because each line's end is the next one's start.
LineBuffer::Chunk &LineBuffer::LoadChunk(char const *block, size_t from, bool packed)
{
    Settle();
    if (!m_chunks.empty()) {
        Chunk &last = m_chunks.back();
        if (!packed && !last.packed && last.lines.size() < kChunkLines)
            return last;
        if (packed && last.packed && last.base == block && !last.openEnd && last.starts.back() == from &&
            last.Size() < kChunkLines)
            return last;
    }
    m_chunks.emplace_back();
    // The old total becomes the new chunk's first line. AppendLoadedLines updates m_count while it
    // runs and this entry only here and at its end.
    m_firsts.back() = m_count; // the new chunk's first line
    m_firsts.push_back(m_count);
    Chunk &chunk = m_chunks.back();
    if (packed) {
        chunk.packed = true;
        chunk.base = block;
        chunk.starts = Starts(StartsAllocator<uint32_t>(&m_startsArena));
        chunk.starts.reserve(kChunkLines + 1 + 8); // the room AppendLoadedLines writes into
        // The list has one entry more than the chunk has lines: "ab\ncd\n" from offset 0 gives 0,
        // 3, 6.
        chunk.starts.push_back(static_cast<uint32_t>(from));
    } else {
        chunk.lines.reserve(kChunkLines);
    }
    return chunk;
}

// The bytes are borrowed, not copied: they must stay in place as long as the line uses them.
void LineBuffer::AppendLoadedLine(char const *data, int length)
{
    Settle();
    ReleaseAssert(m_count < INT_MAX - 1, "Too many lines");
    LoadChunk(nullptr, 0, false).lines.push_back(Line{length > 0 ? const_cast<char *>(data) : nullptr, length, 0});
    m_firsts.back() = ++m_count;
}

// Takes the complete lines between from and to, up to maxLines, and returns the offset after the
// last one taken. Text without a break at the end is left for the caller; breaks is added to, not
// reset.
size_t LineBuffer::AppendLoadedLines(char const *block, size_t from, size_t to, LoadedBreaks &breaks, int maxLines)
{
    int const limit = std::min(INT_MAX - 2, m_count + maxLines);
    Settle();
    LineFeedFinder feeds(block, to);
    size_t position = from;
    if (to > UINT32_MAX) {
        // Offsets in a packed chunk are 32-bit; lines further into a (huge) block get records.
        while (position < to && m_count < limit) {
            size_t const end = feeds.Next(position);
            if (end == to)
                break;
            // The carriage return must belong to this line, so an empty line is not tested against
            // the byte before it. The return is left out of the line's length.
            bool const crlf = end > position && block[end - 1] == '\r';
            ++(crlf ? breaks.crlf : breaks.lf);
            breaks.lastWasCrlf = crlf;
            AppendLoadedLine(block + position, static_cast<int>(end - position - (crlf ? 1 : 0)));
            position = end + 1;
        }
        m_firsts.back() = m_count;
        return position;
    }
    // A chunk's worth of lines at a time, straight into its table of starts.
    Chunk *chunk = nullptr;
    while (position < to && m_count < limit) {
        // A full chunk has 2048 lines and so 2049 starts.
        if (!chunk || chunk->starts.size() > kChunkLines) {
            if (feeds.Next(position) == to)
                break; // no complete line left: no empty chunk either
            chunk = &LoadChunk(block, position, true);
        }
        size_t const room = std::min(kChunkLines + 1 - chunk->starts.size(), static_cast<size_t>(limit - m_count));
        Starts &starts = chunk->starts;
        size_t const used = starts.size();
        // The eight entries beyond room are scratch space for the collector and are cut off below.
        // The reserve made in LoadChunk covers them, so the list does not move.
        starts.resize(used + room + 8);
        LineStartsFound const run = CollectLineStarts(block, to, position, room, starts.data() + used);
        size_t const found = run.count;
        uint32_t const crlfs = run.crlfs;
        starts.resize(used + found);
        if (found > 0) {
            breaks.lastWasCrlf = run.lastCrlf;
            breaks.crlf += crlfs;
            breaks.lf += static_cast<int64_t>(found) - crlfs;
            chunk->crlfBreaks += crlfs;
            chunk->lfBreaks += static_cast<uint32_t>(found) - crlfs;
            m_count += static_cast<int>(found);
            // The last start found is the place after the last break, where the next run begins.
            position = starts.back();
        }
        // Fewer than asked for means the block holds no further break.
        if (found < room)
            break;
    }
    m_firsts.back() = m_count;
    return position;
}

// Adds the text after the last break. Its end is stored like the start of a next line, and openEnd
// records that no break lies there, which also keeps LoadChunk from continuing this chunk.
void LineBuffer::AppendLastLoadedLine(char const *block, size_t from, size_t length)
{
    Settle();
    ReleaseAssert(m_count < INT_MAX - 1, "Too many lines");
    if (from + length > UINT32_MAX) {
        AppendLoadedLine(block + from, static_cast<int>(length));
        return;
    }
    Chunk &chunk = LoadChunk(block, from, true);
    chunk.starts.push_back(static_cast<uint32_t>(from + length));
    chunk.openEnd = true;
    m_firsts.back() = ++m_count;
}

// Gives back the spare room that loading left in the last chunk and in the table, where it is
// large enough to be worth a copy.
void LineBuffer::Compact()
{
    Settle();
    if (!m_chunks.empty()) {
        Chunk &last = m_chunks.back();
        if (last.starts.capacity() > last.starts.size() + 64)
            last.starts.shrink_to_fit();
        if (last.lines.capacity() > last.lines.size() + 64)
            last.lines.shrink_to_fit();
    }
    if (m_chunks.capacity() > m_chunks.size() + m_chunks.size() / 16 + 16) {
        m_chunks.shrink_to_fit();
        m_firsts.shrink_to_fit();
    }
}

// ---- Saving

bool LineBuffer::LoadedBreakIsCrlf(int y) const
{
    size_t const c = FindChunk(y);
    Chunk const &chunk = m_chunks[c];
    size_t const i = static_cast<size_t>(y - FirstOf(c));
    // Only the last line of an open-ended chunk lacks a break: with 3 lines there are 4 starts, so
    // i = 2 is the one for which openEnd counts.
    if (chunk.packed)
        return i + 2 < chunk.starts.size() || !chunk.openEnd ? chunk.BreakIsCrlf(i) : false;
    // A loaded line that kept its bytes in the block is followed there by its break.
    Line const &line = chunk.lines[i];
    return line.capacity == 0 && line.data && line.data[line.length] == '\r';
}

// Hands the text to write in order and stops with false as soon as write refuses a piece.
// otherBreaks lists, in ascending order, the lines whose break is of the other kind; nextOther
// moves forward through it once. The pieces are views that hold only during the call.
bool LineBuffer::WriteText(std::string_view lineBreak, std::vector<int> const &otherBreaks,
                           std::function<bool(std::string_view)> const &write) const
{
    bool const crlf = lineBreak == "\r\n";
    std::string_view const otherBreak = crlf ? "\n" : "\r\n";
    auto nextOther = otherBreaks.begin();
    // Edited lines are gathered, so that the writer sees large pieces either way; untouched
    // chunks that follow each other in their block go as one piece.
    std::string pending;
    std::string_view run;
    auto flush = [&] {
        // At most one of the two holds bytes at a time, so the text cannot get out of order.
        bool const ok = (pending.empty() || write(pending)) && (run.empty() || write(run));
        pending.clear();
        run = {};
        return ok;
    };
    for (size_t c = 0; c < m_chunks.size(); ++c) {
        Chunk const &chunk = m_chunks[c];
        bool const lastChunk = c + 1 == m_chunks.size();
        int const first = FirstOf(c);
        int const chunkEnd = first + static_cast<int>(chunk.Size());
        while (nextOther != otherBreaks.end() && *nextOther < first)
            ++nextOther;
        bool const othersHere = nextOther != otherBreaks.end() && *nextOther < chunkEnd;
        auto breakIsOther = [&](size_t i) {
            int const y = first + static_cast<int>(i);
            while (nextOther != otherBreaks.end() && *nextOther < y)
                ++nextOther;
            return nextOther != otherBreaks.end() && *nextOther == y;
        };
        // With breaks of both kinds the block's bytes fit only when every line's break does.
        auto packedBreaksFit = [&] {
            // The check runs ahead through the list of other breaks, so the place is put back for
            // the lines that are really written.
            auto const saved = nextOther;
            bool fit = true;
            for (size_t i = 0; fit && i < chunk.Size(); ++i) {
                bool const lastLine = i + 1 == chunk.Size();
                if (lastLine && lastChunk)
                    break; // written without a break
                // A line fits if its break in the block is the one wanted. When writing "\r\n", a
                // listed line must therefore have a plain "\n" there.
                fit = !(lastLine && chunk.openEnd) && chunk.BreakIsCrlf(i) == (crlf != breakIsOther(i));
            }
            nextOther = saved;
            return fit;
        };
        // Without listed breaks here, the chunk's two counters settle the question with no look at
        // the lines.
        if (chunk.packed && (othersHere ? packedBreaksFit() : (crlf ? chunk.lfBreaks : chunk.crlfBreaks) == 0)) {
            // The lines lie in the block as they will be written.
            size_t const begin = chunk.starts.front();
            size_t end = chunk.starts.back();
            // This happens when the lines that followed in the block were removed or moved to
            // records: the chunk's last line still has its break there.
            if (lastChunk && !chunk.openEnd && chunk.Size() > 0)
                end -= chunk.BreakIsCrlf(chunk.Size() - 1) ? 2 : 1; // no break after the last line
            std::string_view const piece(chunk.base + begin, end - begin);
            // Neighbouring chunks join into one longer view, so an untouched file can go out in a
            // single write with no copying.
            if (!run.empty() && run.data() + run.size() == piece.data())
                run = std::string_view(run.data(), run.size() + piece.size());
            else if (!flush())
                return false;
            else
                run = piece;
            continue;
        }
        // The bytes waiting in run come before this chunk and must go first.
        if (!run.empty() && !flush())
            return false;
        size_t const size = chunk.Size();
        for (size_t i = 0; i < size; ++i) {
            pending.append(chunk.Get(i));
            if (!lastChunk || i + 1 < size)
                pending.append(breakIsOther(i) ? otherBreak : lineBreak);
            if (pending.size() >= kWritePiece && !flush())
                return false;
        }
    }
    return flush();
}

// Counts the tables, the lines' own buffers and the shared blocks. The load blocks are not part of
// the sum.
size_t LineBuffer::MemoryUse() const
{
    size_t total = m_chunks.capacity() * sizeof(Chunk) + m_firsts.capacity() * sizeof(int);
    for (Chunk const &chunk : m_chunks) {
        total += chunk.starts.capacity() * sizeof(uint32_t) + chunk.lines.capacity() * sizeof(Line);
        for (Line const &line : chunk.lines)
            total += line.capacity == kLongCapacity ? LongOf(line)->Capacity() + sizeof(LongLineText)
                                                   : static_cast<size_t>(line.capacity);
    }
    for (auto const &[start, shared] : m_sharedBlocks)
        total += shared.block.size;
    return total;
}
