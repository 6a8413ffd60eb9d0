// DArray: a growable array of pointer-sized elements.
//
// Push grows a full array to capacity * 1.5 + 1, so a run of pushes costs amortised
// constant time. The array owns its storage, not what the elements point to.
#pragma once

#include "foundation/Diagnostics.h"

#include <memory>
#include <type_traits>
#include <utility>

template <typename T>
class DArray {
    static_assert(std::is_trivially_copyable_v<T>, "DArray holds plain values such as pointers");

public:
    DArray() = default;
    explicit DArray(int capacity) { SetCapacity(capacity); }
    DArray(DArray const &) = delete;
    DArray &operator=(DArray const &) = delete;
    DArray(DArray &&other) noexcept { Swap(other); }
    DArray &operator=(DArray &&other) noexcept
    {
        DArray moved(std::move(other));
        Swap(moved);
        return *this;
    }

    int Size() const { return m_count; }
    int Capacity() const { return m_capacity; }

    // A larger capacity moves the elements into a new array of that size; a smaller one
    // (below the count) is ignored, so no element is ever lost.
    void SetCapacity(int capacity)
    {
        if (capacity <= m_capacity)
            return;
        auto items = std::make_unique<T[]>(static_cast<size_t>(capacity));
        for (int i = 0; i < m_count; ++i)
            items[i] = m_items[i];
        m_items = std::move(items);
        m_capacity = capacity;
    }

    // Appends, growing a full array to capacity * 1.5 + 1. Returns the element's index.
    int Push(T item)
    {
        if (m_count == m_capacity)
            SetCapacity(m_capacity + m_capacity / 2 + 1);
        m_items[m_count] = item;
        return m_count++;
    }

    T &operator[](int index)
    {
        CheckIndex(index);
        return m_items[index];
    }
    T const &operator[](int index) const
    {
        CheckIndex(index);
        return m_items[index];
    }

    // Drops the elements but keeps the storage.
    void Clear() { m_count = 0; }

    // Releases the storage.
    void Free()
    {
        m_items.reset();
        m_capacity = 0;
        m_count = 0;
    }

private:
    void CheckIndex(int index) const
    {
        if (index < 0 || index >= m_count)
            ReleaseAssert(false, "DArray index %d out of range 0..%d", index, m_count - 1);
    }

    void Swap(DArray &other) noexcept
    {
        std::swap(m_items, other.m_items);
        std::swap(m_capacity, other.m_capacity);
        std::swap(m_count, other.m_count);
    }

    std::unique_ptr<T[]> m_items;
    int m_capacity = 0;
    int m_count = 0;
};
