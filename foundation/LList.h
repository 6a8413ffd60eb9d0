// LList: a doubly linked list addressed by index.
//
// The list remembers the node it visited last, so walking it by increasing (or
// decreasing) index costs one step per item; callers loop from 0 to Size() - 1 and rely on
// that. The list owns its nodes, not what their data points to: each user frees its
// elements (EmptyAndFree / EmptyAndDelete do it for the two common cases).
#pragma once

#include "foundation/Diagnostics.h"

#include <cstdlib>

template <typename T>
struct LListItem {
    T m_data;
    LListItem *m_next = nullptr;
    LListItem *m_prev = nullptr;
};

template <typename T>
class LList {
public:
    LList() = default;
    ~LList() { Empty(); }
    LList(LList const &) = delete;
    LList &operator=(LList const &) = delete;

    int Size() const { return m_count; }
    bool ValidIndex(int index) const { return index >= 0 && index < m_count; }

    void PushBack(T data)
    {
        LListItem<T> *item = new LListItem<T>{data};
        item->m_prev = m_last;
        if (m_last)
            m_last->m_next = item;
        else
            m_first = item;
        m_last = item;
        if (m_count == 0) {
            m_cached = item;
            m_cachedIndex = 0;
        }
        ++m_count;
        CheckCache();
    }

    void PushFront(T data)
    {
        LListItem<T> *item = new LListItem<T>{data};
        item->m_next = m_first;
        if (m_first)
            m_first->m_prev = item;
        else
            m_last = item;
        m_first = item;
        if (m_count == 0) {
            m_cached = item;
            m_cachedIndex = 0;
        } else {
            ++m_cachedIndex;
        }
        ++m_count;
        CheckCache();
    }

    // Index 0 (or less) pushes in front, Size() or more pushes at the back; any other index
    // inserts before the node now at that index, and the new node becomes the cached one.
    void PutDataAtIndex(T data, int index)
    {
        if (index <= 0) {
            PushFront(data);
            return;
        }
        if (index >= m_count) {
            PushBack(data);
            return;
        }
        LListItem<T> *at = GetItem(index);
        ReleaseAssert(at && m_cachedIndex == index, "PutDataAtIndex: GetItem failed");
        if (!at)
            return;
        LListItem<T> *item = new LListItem<T>{data};
        item->m_next = at;
        item->m_prev = at->m_prev;
        at->m_prev->m_next = item; // index > 0, so a previous node exists
        at->m_prev = item;
        m_cached = item;
        m_cachedIndex = index;
        ++m_count;
        CheckCache();
    }

    // Out-of-range indexes do nothing.
    void RemoveAt(int index)
    {
        LListItem<T> *item = GetItem(index);
        if (!item)
            return;
        if (item->m_prev)
            item->m_prev->m_next = item->m_next;
        else
            m_first = item->m_next;
        if (item->m_next)
            item->m_next->m_prev = item->m_prev;
        else
            m_last = item->m_prev;

        if (item == m_cached) {
            if (m_count == 1) {
                m_cached = nullptr;
                m_cachedIndex = -1;
            } else if (index == 0) {
                m_cached = item->m_next;
            } else {
                m_cached = item->m_prev;
                m_cachedIndex = index - 1;
            }
        } else if (index < m_cachedIndex) {
            --m_cachedIndex;
        }
        delete item;
        --m_count;
        if (m_count > 0)
            CheckCache();
    }

    void RemoveFirst() { RemoveAt(0); }

    // The node at the index, or nullptr when the index is out of range. Moves the cache
    // to the node returned.
    LListItem<T> *GetItem(int index)
    {
        if (index < 0 || index >= m_count)
            return nullptr;
        if (m_cachedIndex / 2 >= index) {
            m_cached = m_first;
            m_cachedIndex = 0;
        } else if (m_count - index < index - m_cachedIndex) {
            m_cached = m_last;
            m_cachedIndex = m_count - 1;
        }
        while (m_cachedIndex < index) {
            ReleaseAssert(m_cached->m_next != nullptr, "List GetItem failed - m_cached->m_next == NULL");
            m_cached = m_cached->m_next;
            ++m_cachedIndex;
        }
        while (m_cachedIndex > index) {
            ReleaseAssert(m_cached->m_prev != nullptr, "List GetItem failed - m_cached->m_prev == NULL");
            m_cached = m_cached->m_prev;
            --m_cachedIndex;
        }
        return m_cached;
    }

    // The data at the index, or a value-initialised T (nullptr for pointers) when out of range.
    T GetData(int index)
    {
        LListItem<T> *item = GetItem(index);
        return item ? item->m_data : T{};
    }

    // Replaces the data at the index (the old data is the caller's to free).
    void SetData(int index, T data)
    {
        if (LListItem<T> *item = GetItem(index))
            item->m_data = data;
    }

    // The first index holding the value, or -1.
    int IndexOf(T data) const
    {
        int index = 0;
        for (LListItem<T> *item = m_first; item; item = item->m_next, ++index)
            if (item->m_data == data)
                return index;
        return -1;
    }

    // Deletes every node (not what the data points to).
    void Empty()
    {
        LListItem<T> *item = m_first;
        while (item) {
            LListItem<T> *next = item->m_next;
            delete item;
            item = next;
        }
        m_first = m_last = m_cached = nullptr;
        m_cachedIndex = -1;
        m_count = 0;
    }

    // Empty() for lists of heap strings made with malloc (DuplicateString).
    void EmptyAndFree()
    {
        for (LListItem<T> *item = m_first; item; item = item->m_next)
            std::free(const_cast<void *>(static_cast<void const *>(item->m_data)));
        Empty();
    }

    // Empty() for lists of objects made with new.
    void EmptyAndDelete()
    {
        for (LListItem<T> *item = m_first; item; item = item->m_next)
            delete item->m_data;
        Empty();
    }

    // The node visited last and its index (-1 when the list is empty); for tests.
    LListItem<T> const *GetCachedItem() const { return m_cached; }
    int GetCachedIndex() const { return m_cachedIndex; }

private:
    void CheckCache() const
    {
        ReleaseAssert(m_cachedIndex >= 0 && m_cachedIndex < m_count, "Bad m_cachedIndex");
        ReleaseAssert(m_cached != nullptr, "Bad m_cached");
    }

    LListItem<T> *m_first = nullptr;
    LListItem<T> *m_last = nullptr;
    LListItem<T> *m_cached = nullptr;
    int m_cachedIndex = -1;
    int m_count = 0;
};
