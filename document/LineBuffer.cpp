#include "document/LineBuffer.h"

#include "foundation/Diagnostics.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

namespace {

constexpr size_t kMinimumLineCapacity = 16;
constexpr size_t kMinimumTableSize = 64;
// Load blocks from this size on are mapped on their own.
constexpr size_t kMappedBlockSize = 4 * 1024 * 1024;
// Lines put back at once share a block from this many bytes on.
constexpr size_t kSharedBlockMinimum = 64 * 1024;

// Calls store(from, to) for every line of text in text order; a reversed text is read
// from its end.
template <typename Store> void ForEachLine(std::string_view text, bool reversed, Store &&store)
{
    if (reversed) {
        size_t end = text.size();
        for (;;) {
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

void *CheckedRealloc(void *block, size_t size)
{
    void *result = std::realloc(block, size);
    ReleaseAssert(result != nullptr, "Out of memory (%zu bytes)", size);
    return result;
}

} // namespace

LineBuffer::LineBuffer() = default;

LineBuffer::~LineBuffer()
{
    RemoveAll();
    std::free(m_lines);
}

void LineBuffer::FreeLine(Line &line)
{
    if (line.capacity > 0)
        std::free(line.data);
    else
        LeaveBlock(line);
    line = Line{nullptr, 0, 0};
}

void LineBuffer::LeaveBlock(Line const &line)
{
    if (m_sharedBlocks.empty() || !line.data)
        return;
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

void LineBuffer::MakeRoom(Line &line, size_t length)
{
    ReleaseAssert(length < static_cast<size_t>(INT_MAX), "Line too long (%zu characters)", length);
    if (line.capacity > 0 && length <= static_cast<size_t>(line.capacity))
        return;
    size_t capacity = std::max({length, kMinimumLineCapacity, static_cast<size_t>(line.capacity) * 2});
    capacity = std::min(capacity, static_cast<size_t>(INT_MAX));
    if (line.capacity > 0) {
        line.data = static_cast<char *>(CheckedRealloc(line.data, capacity));
    } else {
        // Borrowed bytes (or none): take a private copy first.
        char *owned = static_cast<char *>(CheckedRealloc(nullptr, capacity));
        if (line.length > 0)
            std::memcpy(owned, line.data, static_cast<size_t>(line.length));
        LeaveBlock(line);
        line.data = owned;
    }
    line.capacity = static_cast<int>(capacity);
}

void LineBuffer::InsertChars(int y, int x, std::string_view chars)
{
    if (chars.empty())
        return;
    Line &line = At(y);
    size_t const oldLength = static_cast<size_t>(line.length);
    size_t const at = static_cast<size_t>(x);
    MakeRoom(line, oldLength + chars.size());
    std::memmove(line.data + at + chars.size(), line.data + at, oldLength - at);
    std::memcpy(line.data + at, chars.data(), chars.size());
    line.length = static_cast<int>(oldLength + chars.size());
}

void LineBuffer::EraseChars(int y, int x, int count)
{
    if (count <= 0)
        return;
    Line &line = At(y);
    if (line.capacity == 0 && x + count == line.length) {
        // Cutting the end of a borrowed line needs no copy.
        line.length = x;
        return;
    }
    MakeRoom(line, static_cast<size_t>(line.length));
    std::memmove(line.data + x, line.data + x + count, static_cast<size_t>(line.length - x - count));
    line.length -= count;
}

void LineBuffer::ReserveLines(size_t count)
{
    if (count <= m_capacity)
        return;
    // Grow by half: the table of a huge file should not double at its last line.
    size_t const capacity = std::max({count, kMinimumTableSize, m_capacity + m_capacity / 2});
    size_t const tail = m_capacity - m_gapEnd;
    m_lines = static_cast<Line *>(CheckedRealloc(m_lines, capacity * sizeof(Line)));
    // Keep the lines after the gap at the end of the table.
    std::memmove(m_lines + capacity - tail, m_lines + m_gapEnd, tail * sizeof(Line));
    m_gapEnd = capacity - tail;
    m_capacity = capacity;
}

void LineBuffer::MoveGapTo(size_t index)
{
    if (index < m_gapStart) {
        size_t const count = m_gapStart - index;
        std::memmove(m_lines + m_gapEnd - count, m_lines + index, count * sizeof(Line));
        m_gapStart -= count;
        m_gapEnd -= count;
    } else if (index > m_gapStart) {
        size_t const count = index - m_gapStart;
        std::memmove(m_lines + m_gapStart, m_lines + m_gapEnd, count * sizeof(Line));
        m_gapStart += count;
        m_gapEnd += count;
    }
}

void LineBuffer::InsertLine(int y, std::string_view text)
{
    ReleaseAssert(Count() < INT_MAX - 1, "Too many lines");
    if (m_gapStart == m_gapEnd)
        ReserveLines(m_capacity + 1);
    MoveGapTo(static_cast<size_t>(y));
    Line &line = m_lines[m_gapStart++];
    line = Line{nullptr, 0, 0};
    if (!text.empty()) {
        MakeRoom(line, text.size());
        std::memcpy(line.data, text.data(), text.size());
        line.length = static_cast<int>(text.size());
    }
}

void LineBuffer::RemoveLine(int y)
{
    MoveGapTo(static_cast<size_t>(y));
    FreeLine(m_lines[m_gapEnd]);
    ++m_gapEnd;
}

int LineBuffer::InsertLines(int y, std::string_view text, bool reversed)
{
    size_t const lines = 1 + static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    ReleaseAssert(static_cast<size_t>(Count()) + lines < static_cast<size_t>(INT_MAX) - 1, "Too many lines");
    if (m_gapEnd - m_gapStart < lines)
        ReserveLines(static_cast<size_t>(Count()) + lines);
    MoveGapTo(static_cast<size_t>(y));
    if (text.size() >= kSharedBlockMinimum && StoreLinesInBlock(text, reversed, lines))
        return static_cast<int>(lines);

    auto store = [&](size_t from, size_t to) {
        Line &line = m_lines[m_gapStart++];
        line = Line{nullptr, 0, 0};
        if (to == from)
            return;
        MakeRoom(line, to - from);
        if (reversed)
            std::reverse_copy(text.data() + from, text.data() + to, line.data);
        else
            std::memcpy(line.data, text.data() + from, to - from);
        line.length = static_cast<int>(to - from);
    };
    ForEachLine(text, reversed, store);
    return static_cast<int>(lines);
}

// Many lines at once: one block for all of their bytes instead of an allocation each.
bool LineBuffer::StoreLinesInBlock(std::string_view text, bool reversed, size_t lines)
{
    size_t const bytes = text.size() - (lines - 1);
    if (bytes == 0)
        return false;
    SharedBlock shared;
    shared.block = AllocateBlock(bytes);
    char *next = shared.block.data;
    ForEachLine(text, reversed, [&](size_t from, size_t to) {
        Line &line = m_lines[m_gapStart++];
        line = Line{nullptr, 0, 0};
        if (to == from)
            return;
        if (reversed)
            std::reverse_copy(text.data() + from, text.data() + to, next);
        else
            std::memcpy(next, text.data() + from, to - from);
        line = Line{next, static_cast<int>(to - from), 0};
        next += to - from;
        ++shared.users;
    });
    m_sharedBlocks.emplace(shared.block.data, shared);
    return true;
}

void LineBuffer::RemoveLines(int y, int count)
{
    if (count <= 0)
        return;
    MoveGapTo(static_cast<size_t>(y));
    for (int i = 0; i < count; ++i)
        FreeLine(m_lines[m_gapEnd++]);
}

void LineBuffer::RemoveAll()
{
    int const count = Count();
    for (int y = 0; y < count; ++y)
        FreeLine(At(y));
    m_gapStart = 0;
    m_gapEnd = m_capacity;
    for (LoadBlock &block : m_loadBlocks)
        FreeLoadBlock(block);
    m_loadBlocks.clear();
    for (auto &[start, shared] : m_sharedBlocks) // none left once their lines are gone
        FreeLoadBlock(shared.block);
    m_sharedBlocks.clear();
}

void LineBuffer::FreeLoadBlock(LoadBlock &block)
{
    if (block.mapped)
        munmap(block.data, block.size);
    else
        delete[] block.data;
    block = LoadBlock();
}

void LineBuffer::SplitLine(int y, int x)
{
    Line &line = At(y);
    std::string_view const rest(line.data + x, static_cast<size_t>(line.length - x));
    InsertLine(y + 1, rest);
    At(y).length = x; // the table may have moved: look the line up again
}

void LineBuffer::JoinWithNext(int y)
{
    Line &next = At(y + 1);
    std::string_view const text(next.data, static_cast<size_t>(next.length));
    Append(y, text);
    RemoveLine(y + 1);
}

LineBuffer::LoadBlock LineBuffer::AllocateBlock(size_t size)
{
    // Uninitialised on purpose: pages the file never fills are never touched.
    LoadBlock block;
    block.size = size;
    if (size >= kMappedBlockSize) {
        void *mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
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

char *LineBuffer::NewLoadBlock(size_t size)
{
    m_loadBlocks.push_back(AllocateBlock(size));
    return m_loadBlocks.back().data;
}

void LineBuffer::AppendLoadedLine(char const *data, int length)
{
    if (m_gapStart == m_gapEnd)
        ReserveLines(m_capacity + 1);
    MoveGapTo(static_cast<size_t>(Count()));
    // An empty line points nowhere: never just past the end of a block, where another
    // block may begin.
    m_lines[m_gapStart++] = Line{length > 0 ? const_cast<char *>(data) : nullptr, length, 0};
}

void LineBuffer::Compact()
{
    size_t const count = static_cast<size_t>(Count());
    size_t const wanted = std::max(kMinimumTableSize, count + count / 16);
    if (wanted >= m_capacity)
        return;
    MoveGapTo(count);
    m_lines = static_cast<Line *>(CheckedRealloc(m_lines, wanted * sizeof(Line)));
    m_capacity = wanted;
    m_gapEnd = wanted;
}

size_t LineBuffer::MemoryUse() const
{
    size_t total = m_capacity * sizeof(Line);
    int const count = Count();
    for (int y = 0; y < count; ++y)
        total += static_cast<size_t>(At(y).capacity);
    for (auto const &[start, shared] : m_sharedBlocks)
        total += shared.block.size;
    return total;
}
