// LineBuffer: the lines of a document, reachable by index in constant time.
//
// The lines sit in chunks of at most a few thousand line records, with a small index of
// the first line of each chunk, so that an edit anywhere costs the same in a file of ten
// lines or ten million: it moves the records of one chunk and the index, never the whole
// table. Looking a line up finds its chunk from the last one used (sequential walks of the
// view and the searches) or by a binary search of the index.
//
// A freshly loaded line does not own its bytes: they stay in the large load blocks the
// file was read into, which saves one allocation and one copy per line. A chunk of loaded
// lines that no edit has touched keeps only where each line starts in its block, 4 bytes
// a line (a line's length follows from where the next one starts and its break), and its
// lines still lie in the block as they lay in the file, so a save can write them in one
// piece. The first edit in a chunk gives it full line records; the first edit of a line
// copies it into its own heap buffer. Many lines put back at once (the undo of a big
// deletion) share one block the same way, which goes once its last line has left it.
// Lines hold any bytes, NUL included, and carry no line break.
//
// A line edited past kLongLineMinimum bytes keeps free room on both of its sides
// (LongLineText): an edit moves the bytes on its shorter side only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

class LongLineText;

class LineBuffer {
public:
    LineBuffer();
    ~LineBuffer();
    LineBuffer(LineBuffer const &) = delete;
    LineBuffer &operator=(LineBuffer const &) = delete;

    // Lines edited past this length keep room on both sides.
    static constexpr size_t kLongLineMinimum = 128 * 1024;

    int Count() const { return m_count; }
    std::string_view Get(int y) const
    {
        size_t const chunk = FindChunk(y);
        return m_chunks[chunk].Get(static_cast<size_t>(y - FirstOf(chunk)));
    }
    int Length(int y) const
    {
        size_t const chunk = FindChunk(y);
        return static_cast<int>(m_chunks[chunk].Length(static_cast<size_t>(y - FirstOf(chunk))));
    }
    char CharAt(int x, int y) const { return Get(y)[static_cast<size_t>(x)]; }

    // Text changes inside one line.
    void InsertChars(int y, int x, std::string_view chars);
    void EraseChars(int y, int x, int count);
    void Append(int y, std::string_view chars) { InsertChars(y, Length(y), chars); }

    // Line-level changes.
    void InsertLine(int y, std::string_view text);
    void RemoveLine(int y) { RemoveLines(y, 1); }
    // Inserts the lines of text ('\n' between lines) before line y; returns how many.
    // A reversed text is stored back to front (as deletions keep it): read from its end.
    int InsertLines(int y, std::string_view text, bool reversed = false);
    void RemoveLines(int y, int count);
    void RemoveAll();

    // Splits line y at x: the rest becomes the new line y + 1.
    void SplitLine(int y, int x);
    // Appends line y + 1 to line y and removes it.
    void JoinWithNext(int y);

    // Loading: a block the loader reads into, kept alive as long as the buffer, and lines
    // appended at the end that point into it.
    char *NewLoadBlock(size_t size);
    // The last load block made `size` bytes long, its first `kept` bytes kept, for a line
    // that fills it and goes on. No line may point into it yet. A mapped block grows in
    // place or has its pages moved, never copied: a line of gigabytes is read once.
    char *GrowLastLoadBlock(size_t size, size_t kept);
    void AppendLoadedLine(char const *data, int length);
    // Appends the complete lines of block[from, to), at most maxLines of them (each ends
    // with a line feed, a carriage return before it belongs to the break). Returns where
    // the first line not appended begins, and counts the breaks of each kind.
    struct LoadedBreaks {
        int64_t lf = 0;
        int64_t crlf = 0;
        bool lastWasCrlf = false;
    };
    size_t AppendLoadedLines(char const *block, size_t from, size_t to, LoadedBreaks &breaks, int maxLines);
    // The file's last line, block[from, from + length), which has no break after it.
    void AppendLastLoadedLine(char const *block, size_t from, size_t length);
    // Gives back unused room once a load is done.
    void Compact();
    // Whether line y's break in the file was CR LF; only meaningful for a line no edit has
    // touched since the load.
    bool LoadedBreakIsCrlf(int y) const;

    // Hands the text to write as it is on disk with this line break after every line but
    // the last, and the other kind (LF or CR LF) after the lines of otherBreaks (sorted),
    // in as few pieces as it can: untouched loaded lines whose breaks already are what
    // they get go as one piece per chunk. False as soon as write answers false.
    bool WriteText(std::string_view lineBreak, std::function<bool(std::string_view)> const &write) const
    {
        return WriteText(lineBreak, {}, write);
    }
    bool WriteText(std::string_view lineBreak, std::vector<int> const &otherBreaks,
                   std::function<bool(std::string_view)> const &write) const;

    // Bytes used by the line table and the line texts (for diagnostics and benchmarks).
    size_t MemoryUse() const;

private:
    // capacity 0: the bytes belong to a load block (or the line is empty); kLongCapacity:
    // data is the line's LongLineText; otherwise they are a heap buffer of that size owned by
    // the line.
    struct Line {
        char *data;
        int length;
        int capacity;
    };
    static constexpr int kLongCapacity = -1;
    static LongLineText *LongOf(Line const &line) { return reinterpret_cast<LongLineText *>(line.data); }
    static std::string_view LongText(Line const &line);

    // Tables of line starts of loaded chunks: carved from large mapped regions (huge pages
    // where the system gives them, a few page faults instead of one per 4 KB) and given
    // back all at once with the buffer's text.
    class StartsArena;
    // Takes a table's room from the arena (the heap without one), and leaves the numbers a
    // resize adds as they are: the loader writes them at once.
    template <typename T> struct StartsAllocator {
        using value_type = T;
        using propagate_on_container_move_assignment = std::true_type;
        using propagate_on_container_copy_assignment = std::true_type;
        using propagate_on_container_swap = std::true_type;
        StartsArena *arena = nullptr;
        StartsAllocator() = default;
        explicit StartsAllocator(StartsArena *from) : arena(from) {}
        template <typename U> StartsAllocator(StartsAllocator<U> const &other) : arena(other.arena) {}
        T *allocate(size_t n);
        void deallocate(T *place, size_t n);
        template <typename U> void construct(U *place) { ::new (static_cast<void *>(place)) U; }
        template <typename U, typename... Arguments> void construct(U *place, Arguments &&...arguments)
        {
            ::new (static_cast<void *>(place)) U(std::forward<Arguments>(arguments)...);
        }
        template <typename U> bool operator==(StartsAllocator<U> const &other) const { return arena == other.arena; }
    };
    using Starts = std::vector<uint32_t, StartsAllocator<uint32_t>>;

    // A run of consecutive lines. Packed: untouched loaded lines, line i being
    // base[starts[i], starts[i + 1]) without its break (the last line of the file has
    // none: openEnd). Otherwise full records in lines.
    struct Chunk {
        std::vector<Line> lines;
        char const *base = nullptr;
        Starts starts;
        bool packed = false;
        bool openEnd = false;
        // Breaks of each kind in a packed chunk.
        uint32_t lfBreaks = 0;
        uint32_t crlfBreaks = 0;

        size_t Size() const { return packed ? starts.size() - 1 : lines.size(); }
        size_t Length(size_t i) const { return packed ? Get(i).size() : static_cast<size_t>(lines[i].length); }
        // Packed: line i's break in the block is CR LF.
        bool BreakIsCrlf(size_t i) const
        {
            size_t const end = starts[i + 1];
            return end >= starts[i] + 2 && base[end - 1] == '\n' && base[end - 2] == '\r';
        }
        std::string_view Get(size_t i) const
        {
            if (!packed) {
                if (lines[i].capacity == kLongCapacity)
                    return LongText(lines[i]);
                return {lines[i].data, static_cast<size_t>(lines[i].length)};
            }
            size_t const begin = starts[i];
            size_t end = starts[i + 1];
            if (!openEnd || i + 2 != starts.size()) {
                --end; // the line feed
                if (end > begin && base[end - 1] == '\r')
                    --end;
            }
            return {base + begin, end - begin};
        }
    };

    // The chunk that holds line y (y == Count(): the last chunk).
    size_t FindChunk(int y) const
    {
        size_t const cached = m_lastChunk;
        if (cached + 1 < m_firsts.size() && y >= FirstOf(cached) && y < FirstOf(cached + 1))
            return cached;
        return FindChunkSlowly(y);
    }
    // The first line of a chunk (of the end, for the index past the last chunk).
    int FirstOf(size_t chunk) const { return m_firsts[chunk] + (chunk >= m_shiftFrom ? m_shift : 0); }
    // Lines typed or removed one after another in one chunk move every later chunk's first
    // line: the move is kept as one pending shift and applied when another place changes.
    void Shift(size_t from, int delta);
    void Settle();
    size_t FindChunkSlowly(int y) const;
    // The record of line y, its chunk made editable.
    Line &MutableLine(int y);
    // Makes a packed chunk editable.
    void Unpack(Chunk &chunk);
    // Chunk c (unpacked), split into pieces of a fitting size when it grew too long.
    void SplitIfLong(size_t c);
    // Chunk c merged into a neighbour when both are short; empty chunks removed.
    void MergeIfShort(size_t c);
    void RenumberFrom(size_t c);
    void FreeLines(Chunk &chunk, size_t from, size_t to);
    void MakeRoom(Line &line, size_t length);
    // A line grown past kLongLineMinimum keeps room on both sides from then on.
    void MakeLongLine(Line &line);
    void FreeLine(Line &line);
    // A line that borrowed its bytes no longer does: a shared block may be done with.
    void LeaveBlock(Line const &line);
    // Chunks of the records of the lines of text (one chunk when they fit in one), their
    // bytes in one shared block when there are many.
    std::vector<Chunk> MakeLines(std::string_view text, bool reversed, size_t lines);
    // Puts count records in before line y.
    void InsertRecords(int y, Line const *records, size_t count);
    // The last chunk, ready to take loaded lines (packed: lines of this block from "from" on).
    Chunk &LoadChunk(char const *block, size_t from, bool packed);

    std::vector<Chunk> m_chunks;
    // The first line of each chunk, and Count() at the end.
    std::vector<int> m_firsts{0};
    size_t m_shiftFrom = SIZE_MAX; // m_firsts from here on are m_shift short
    int m_shift = 0;
    int m_count = 0;
    mutable size_t m_lastChunk = 0;

    // Load blocks: large ones are mapped directly (with huge pages where the system offers
    // them: far fewer page faults while reading), small ones come from the heap.
    struct LoadBlock {
        char *data = nullptr;
        size_t size = 0;
        bool mapped = false;
    };
    static LoadBlock AllocateBlock(size_t size);
    static void FreeLoadBlock(LoadBlock &block);
    std::vector<LoadBlock> m_loadBlocks;
    // Blocks of lines put back at once, by start address, with the number of lines that
    // still borrow from them.
    struct SharedBlock {
        LoadBlock block;
        size_t users = 0;
    };
    std::map<char const *, SharedBlock> m_sharedBlocks;

    class StartsArena {
    public:
        StartsArena() = default;
        StartsArena(StartsArena const &) = delete;
        StartsArena &operator=(StartsArena const &) = delete;
        ~StartsArena() { Release(); }
        void *Allocate(size_t bytes);
        // Every table goes: only when no chunk uses one any more.
        void Release();

    private:
        std::vector<LoadBlock> m_regions;
        size_t m_used = 0;  // in the last region
        size_t m_total = 0; // of all regions: the next one is as large, within bounds
    };
    StartsArena m_startsArena;
};

template <typename T> T *LineBuffer::StartsAllocator<T>::allocate(size_t n)
{
    if (arena)
        return static_cast<T *>(arena->Allocate(n * sizeof(T)));
    return std::allocator<T>().allocate(n);
}

template <typename T> void LineBuffer::StartsAllocator<T>::deallocate(T *place, size_t n)
{
    // Arena room is given back with the arena.
    if (!arena)
        std::allocator<T>().deallocate(place, n);
}
