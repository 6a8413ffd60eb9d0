// HashTable: a string-keyed, open-addressing (linear probing) table.
//
// Keys compare without regard to ASCII letter case, and the hash ignores case the same
// way. The slot order is visible to users: the settings and widget-history files are
// written by walking the slots 0 to Capacity() - 1 and skipping empty ones, so the hash,
// the growth rule and the re-insertion order below are fixed, not details.
//
// Values are pointer-sized (usually object pointers owned by the table's user); the table
// owns copies of its keys. The table never becomes more than half full and holds at most
// 32768 keys; growing past 65536 slots is fatal.
//
// SortedHashTable additionally chains its used slots in ascending key order (the
// profiler lists its sections that way).
#pragma once

#include "foundation/Diagnostics.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <strings.h>
#include <type_traits>
#include <vector>

namespace hash_table_detail {

// Case-insensitive hash, two bytes at a time: for each pair (a, b) add
// (a AND 223) - (b AND 223) - 1 to a wrapping 16-bit sum, then a lone last byte AND 223.
inline uint16_t HashKey(char const *key)
{
    uint16_t sum = 0;
    auto const *bytes = reinterpret_cast<unsigned char const *>(key);
    while (bytes[0] && bytes[1]) {
        sum = static_cast<uint16_t>(sum + (bytes[0] & 223) - (bytes[1] & 223) - 1);
        bytes += 2;
    }
    if (bytes[0])
        sum = static_cast<uint16_t>(sum + (bytes[0] & 223));
    return sum;
}

inline char *CopyKey(char const *key)
{
    char *copy = strdup(key);
    ReleaseAssert(copy != nullptr, "Ran out of memory trying to duplicate a string");
    return copy;
}

} // namespace hash_table_detail

template <typename T>
class HashTable {
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof(void *),
                  "HashTable values are pointer-sized");

public:
    static constexpr int kInitialCapacity = 4;
    static constexpr int kMaxCapacity = 65536;

    HashTable() { Allocate(kInitialCapacity); }
    ~HashTable() { FreeKeys(); }
    HashTable(HashTable const &) = delete;
    HashTable &operator=(HashTable const &) = delete;

    // The slot a key hashes to in a table of this capacity.
    int HashSlot(char const *key) const { return hash_table_detail::HashKey(key) & m_mask; }

    // The slot holding the key (any letter case), or -1.
    int Find(char const *key) const
    {
        for (int slot = HashSlot(key); m_keys[slot]; slot = (slot + 1) & m_mask)
            if (strcasecmp(m_keys[slot], key) == 0)
                return slot;
        return -1;
    }

    T Get(char const *key, T defaultValue) const
    {
        int const slot = Find(key);
        return slot < 0 ? defaultValue : m_values[slot];
    }

    // Stores a copy of the key with the value and returns its slot. Does not look for an
    // equal key already present: callers look first.
    int Insert(char const *key, T value)
    {
        if (MustGrow())
            Grow();
        return Place(hash_table_detail::CopyKey(key), value, true);
    }

    // Removes the key and its slot; every other key stays reachable by Find (the keys
    // that follow in the same probe run are placed again). False when the key is absent.
    bool Remove(char const *key)
    {
        int const slot = Find(key);
        if (slot < 0)
            return false;
        RemoveSlot(slot, [](int, int) {});
        return true;
    }

    // Frees all keys and empties all slots (the capacity stays).
    void Clear()
    {
        FreeKeys();
        for (int slot = 0; slot < m_capacity; ++slot) {
            m_keys[slot] = nullptr;
            m_values[slot] = T{};
        }
        m_free = m_capacity;
        m_probeCount = 0;
    }

    // Iteration: walk the slots 0 to Capacity() - 1 and skip those whose key is nullptr.
    int Capacity() const { return m_capacity; }
    int Size() const { return m_capacity - m_free; }
    char const *GetKey(int slot) const { return m_keys[slot]; }
    T GetValue(int slot) const { return m_values[slot]; }
    void SetValue(int slot, T value) { m_values[slot] = value; }

    // Slots skipped while inserting since the last growth.
    int GetProbeCount() const { return m_probeCount; }

protected:
    bool MustGrow() const { return m_capacity >= 2 * m_free; }

    // Linear probing from the key's hash slot; the table takes the key.
    int Place(char *ownedKey, T value, bool countProbes)
    {
        int slot = HashSlot(ownedKey);
        while (m_keys[slot]) {
            slot = (slot + 1) & m_mask;
            if (countProbes)
                ++m_probeCount;
        }
        m_keys[slot] = ownedKey;
        m_values[slot] = value;
        --m_free;
        return slot;
    }

    // Doubles the capacity and places the old keys again, visiting the old slots in the
    // order given (all used old slots). Calls placed(oldSlot, newSlot) for each.
    template <typename Placed>
    void GrowInOrder(std::vector<int> const &oldSlotOrder, Placed placed)
    {
        ReleaseAssert(m_capacity < kMaxCapacity, "Hashtable grew too large");
        if (m_capacity >= kMaxCapacity)
            return;
        std::unique_ptr<char *[]> oldKeys = std::move(m_keys);
        std::unique_ptr<T[]> oldValues = std::move(m_values);
        int const used = Size();
        Allocate(m_capacity * 2);
        m_probeCount = 0;
        for (int oldSlot : oldSlotOrder)
            placed(oldSlot, Place(oldKeys[oldSlot], oldValues[oldSlot], true));
        ReleaseAssert(Size() == used, "Hashtable lost keys while growing");
    }

    // Empties the slot, then places again the keys that follow it in its probe run, so
    // that none of them is cut off from its hash slot. Calls moved(from, to) for each key
    // that changes slot.
    template <typename Moved>
    void RemoveSlot(int slot, Moved moved)
    {
        std::free(m_keys[slot]);
        m_keys[slot] = nullptr;
        m_values[slot] = T{};
        ++m_free;
        for (int next = (slot + 1) & m_mask; m_keys[next]; next = (next + 1) & m_mask) {
            char *key = m_keys[next];
            T value = m_values[next];
            m_keys[next] = nullptr;
            m_values[next] = T{};
            ++m_free;
            int const to = Place(key, value, false);
            if (to != next)
                moved(next, to);
        }
    }

private:
    void Grow()
    {
        std::vector<int> order;
        order.reserve(static_cast<size_t>(Size()));
        for (int slot = 0; slot < m_capacity; ++slot)
            if (m_keys[slot])
                order.push_back(slot);
        GrowInOrder(order, [](int, int) {});
    }

    void Allocate(int capacity)
    {
        m_capacity = capacity;
        m_mask = capacity - 1;
        m_free = capacity;
        m_keys = std::make_unique<char *[]>(static_cast<size_t>(capacity)); // all nullptr
        m_values = std::make_unique<T[]>(static_cast<size_t>(capacity));
    }

    void FreeKeys()
    {
        if (!m_keys)
            return;
        for (int slot = 0; slot < m_capacity; ++slot)
            std::free(m_keys[slot]);
    }

    std::unique_ptr<char *[]> m_keys;
    std::unique_ptr<T[]> m_values;
    int m_free = 0;
    int m_capacity = 0;
    int m_mask = 0;
    int m_probeCount = 0;
};

// A HashTable whose used slots are also chained in ascending key order (compared without
// regard to case). Walk it with GetHead() and GetNext(slot) until -1. Insert and Remove
// through this type (not through a HashTable reference), so that the chain stays whole.
template <typename T>
class SortedHashTable : public HashTable<T> {
    using Base = HashTable<T>;

public:
    SortedHashTable() : m_next(static_cast<size_t>(Base::kInitialCapacity), -1) {}

    int Insert(char const *key, T value)
    {
        if (Base::MustGrow())
            GrowInChainOrder();
        int const slot = Base::Place(hash_table_detail::CopyKey(key), value, true);
        Link(slot);
        return slot;
    }

    bool Remove(char const *key)
    {
        int const slot = Base::Find(key);
        if (slot < 0)
            return false;
        std::vector<int> order = ChainOrder();
        std::erase(order, slot);
        std::vector<int> where(static_cast<size_t>(Base::Capacity()));
        for (size_t i = 0; i < where.size(); ++i)
            where[i] = static_cast<int>(i);
        Base::RemoveSlot(slot, [&](int from, int to) { where[static_cast<size_t>(from)] = to; });
        Relink(order, where);
        return true;
    }

    void Clear()
    {
        Base::Clear();
        std::fill(m_next.begin(), m_next.end(), -1);
        m_head = -1;
    }

    // The slot of the smallest key, or -1 when the table is empty.
    int GetHead() const { return m_head; }
    // The slot of the next larger key, or -1 after the largest.
    int GetNext(int slot) const { return m_next[static_cast<size_t>(slot)]; }

private:
    // Slot numbers are 32-bit: a full table has 65536 slots.
    std::vector<int32_t> ChainOrder() const
    {
        std::vector<int32_t> order;
        for (int slot = m_head; slot >= 0; slot = GetNext(slot))
            order.push_back(slot);
        return order;
    }

    // After the last key that compares below the new one, or at the head.
    void Link(int slot)
    {
        char const *key = Base::GetKey(slot);
        int previous = -1;
        for (int at = m_head; at >= 0 && strcasecmp(Base::GetKey(at), key) < 0; at = GetNext(at))
            previous = at;
        if (previous < 0) {
            m_next[static_cast<size_t>(slot)] = m_head;
            m_head = slot;
        } else {
            m_next[static_cast<size_t>(slot)] = m_next[static_cast<size_t>(previous)];
            m_next[static_cast<size_t>(previous)] = slot;
        }
    }

    // Rebuilds the chain from the old chain order, with slots renumbered by where.
    void Relink(std::vector<int32_t> const &order, std::vector<int> const &where)
    {
        std::fill(m_next.begin(), m_next.end(), -1);
        m_head = -1;
        int previous = -1;
        for (int oldSlot : order) {
            int const slot = where[static_cast<size_t>(oldSlot)];
            if (previous < 0)
                m_head = slot;
            else
                m_next[static_cast<size_t>(previous)] = slot;
            previous = slot;
        }
    }

    void GrowInChainOrder()
    {
        std::vector<int32_t> order = ChainOrder();
        std::vector<int> where(static_cast<size_t>(Base::Capacity()), -1);
        Base::GrowInOrder(order, [&](int from, int to) { where[static_cast<size_t>(from)] = to; });
        m_next.assign(static_cast<size_t>(Base::Capacity()), -1);
        Relink(order, where);
    }

    std::vector<int32_t> m_next;
    int32_t m_head = -1;
};
