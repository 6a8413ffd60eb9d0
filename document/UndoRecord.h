// UndoRecord: one entry of a document's undo history.
//
// A record keeps the characters one run of typing or deleting touched. Histories of long
// sessions and big pastes hold hundreds of thousands of records, so a record is a few dozen bytes
// and keeps up to eight characters inside itself; longer runs move to one heap buffer that
// grows at both ends (deletions forward at one place add at the front, backspacing at the
// back).
//
// A line break is stored as '\n'. Line feeds never occur inside a line, so a stored break
// can never be mistaken for a carriage return that belongs to the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// UndoReplace: a range edit, the text it took out followed by the text it put in, line
// breaks and all.
enum UndoType : uint8_t { UndoInsert = 0, UndoDelete = 1, UndoLineEnding = 2, UndoReplace = 3 };

class UndoChars {
public:
    UndoChars() = default;
    ~UndoChars();
    UndoChars(UndoChars &&other) noexcept;
    UndoChars &operator=(UndoChars &&other) noexcept;
    UndoChars(UndoChars const &) = delete;
    UndoChars &operator=(UndoChars const &) = delete;

    int Size() const { return static_cast<int>(m_end - m_begin); }
    char operator[](int index) const { return Data()[m_begin + static_cast<uint32_t>(index)]; }
    std::string_view View() const { return {Data() + m_begin, m_end - m_begin}; }

    void PushBack(char c);
    void PushFront(char c);
    // Appends the text back to front (deletions keep text in reverse order).
    void PushBackReversed(std::string_view text);
    void Append(std::string_view text);
    // Room for count more characters at the back.
    void Reserve(size_t count);

private:
    static constexpr uint32_t kInlineSize = 8;

    bool IsInline() const { return m_capacity <= kInlineSize; }
    char const *Data() const { return IsInline() ? m_inline : m_heap; }
    char *Data() { return IsInline() ? m_inline : m_heap; }
    // Re-lays the characters out in a larger buffer with the given room at each end.
    void Grow(uint32_t frontRoom, uint32_t backRoom);

    union {
        char *m_heap;
        char m_inline[kInlineSize];
    };
    uint32_t m_begin = 0;
    uint32_t m_end = 0;
    uint32_t m_capacity = kInlineSize;
};

// Writes text back to front at to (text.size() bytes).
void CopyReversed(std::string_view text, char *to);
// Lets the system back a large heap buffer with huge pages where it can.
void AskForHugePages(void *memory, size_t size);

struct UndoRecord {
    UndoChars m_chars;
    // UndoInsert: index of the last character inserted; UndoDelete: index of the last
    // deletion; UndoReplace: where the range starts; UndoLineEnding: the old line-ending
    // mode (the chars: the lines whose break is of the other kind before and after,
    // Document::SetLineBreaksAs).
    int m_x = 0;
    // Line of the edits; UndoLineEnding: the new line-ending mode.
    int m_y = 0;
    UndoType m_type = UndoInsert;
    bool m_groupStart = false;
    // UndoDelete: some of the deleted line breaks were of the other kind than the
    // document's (the document keeps which); such a record takes no further deletions.
    bool m_otherBreaks = false;
    // UndoReplace: how many of m_chars are the text taken out. Both fields sit in the
    // padding the record has anyway.
    uint32_t m_removed = 0;
};
