/*
 * Checks the foundation containers through what they hold and through internals such as the list's
 * cached index, the hash table's slot order and the array's capacity. Fixed cases pin down single
 * rules, while long random runs compare a container with a standard one after each step. The
 * random runs use fixed seeds, so a failure repeats. RandomInsertAndRemoveAgainstMap serves both
 * hash table types, and the containers are local to their tests, so no state passes between tests.
 */
#include "foundation/DArray.h"
#include "foundation/HashTable.h"
#include "foundation/LList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

// ---------------------------------------------------------------- LList

namespace {

// A list holding 0..count-1 as pointer-sized integers.
void Fill(LList<intptr_t> &list, int count)
{
    // On an empty list this makes the item at index i equal to i, so tests can read a value as the
    // position it started from.
    for (int i = 0; i < count; ++i)
        list.PushBack(i);
}

} // namespace

TEST(LList, OutOfRangeIndexesGiveNoneAndDoNothing)
{
    LList<intptr_t> list;
    EXPECT_EQ(list.GetItem(0), nullptr);
    EXPECT_EQ(list.GetCachedIndex(), -1);
    // Removing from a list with no nodes must be a no-op too.
    list.RemoveAt(0);
    Fill(list, 3);
    EXPECT_EQ(list.GetItem(3), nullptr);
    EXPECT_EQ(list.GetItem(-1), nullptr);
    // The 0 for a bad index looks the same as a stored 0, which this list also holds; only
    // GetItem's null tells them apart.
    EXPECT_EQ(list.GetData(7), 0);
    list.RemoveAt(3);
    list.RemoveAt(-1);
    EXPECT_EQ(list.Size(), 3);
}

TEST(LList, PushFrontKeepsTheCacheOnItsNode)
{
    LList<intptr_t> list;
    Fill(list, 6);
    // GetItem moves the cache to the node it returns.
    LListItem<intptr_t> *third = list.GetItem(3);
    ASSERT_EQ(list.GetCachedIndex(), 3);
    list.PushFront(-1);
    // The node is the same but its position went from 3 to 4. A stale index here would put every
    // later walk from the cache one off.
    EXPECT_EQ(list.GetCachedIndex(), 4);
    EXPECT_EQ(list.GetCachedItem(), third);
    EXPECT_EQ(list.GetItem(4), third);
    EXPECT_EQ(list.GetData(0), -1);
}

TEST(LList, PushBackLeavesTheCacheAlone)
{
    LList<intptr_t> list;
    list.PushBack(10);
    // The first push into an empty list caches its only node; later pushes land behind it and
    // leave its index valid.
    EXPECT_EQ(list.GetCachedIndex(), 0);
    list.PushBack(11);
    list.PushBack(12);
    EXPECT_EQ(list.GetCachedIndex(), 0);
    EXPECT_EQ(list.GetCachedItem()->m_data, 10);
}

TEST(LList, RemovingTheCachedNodeMovesTheCache)
{
    LList<intptr_t> list;
    Fill(list, 4);

    list.GetItem(0);
    list.RemoveAt(0); // cache moves to the new first node
    EXPECT_EQ(list.GetCachedIndex(), 0);
    EXPECT_EQ(list.GetCachedItem()->m_data, 1);

    // The list is now 1 2 3. Index 2 has no next node, so the cache must step back to index 1.
    list.GetItem(2); // data 3, the last node
    list.RemoveAt(2); // cache moves to the previous node
    EXPECT_EQ(list.GetCachedIndex(), 1);
    EXPECT_EQ(list.GetCachedItem()->m_data, 2);

    // These two calls empty the list 1 2, after which the cache may not keep pointing at a removed
    // node.
    list.RemoveFirst();
    list.RemoveFirst();
    EXPECT_EQ(list.Size(), 0);
    EXPECT_EQ(list.GetCachedIndex(), -1);
    EXPECT_EQ(list.GetCachedItem(), nullptr);
}

TEST(LList, PutDataAtIndexInsertsBeforeAndCachesTheNewNode)
{
    LList<intptr_t> list;
    Fill(list, 4);                // 0 1 2 3
    list.PutDataAtIndex(100, 2);  // 0 1 100 2 3
    EXPECT_EQ(list.GetCachedIndex(), 2);
    EXPECT_EQ(list.GetCachedItem()->m_data, 100);
    list.PutDataAtIndex(200, 0);  // front
    // An index past the end appends: the list has six items here, so 300 becomes the seventh.
    list.PutDataAtIndex(300, 99); // back
    std::vector<intptr_t> seen;
    for (int i = 0; i < list.Size(); ++i)
        seen.push_back(list.GetData(i));
    EXPECT_EQ(seen, (std::vector<intptr_t>{200, 0, 1, 100, 2, 3, 300}));
    // 100 went in at index 2 and moved to 3 when 200 was put in front.
    EXPECT_EQ(list.IndexOf(100), 3);
    EXPECT_EQ(list.IndexOf(42), -1);
}

TEST(LList, WalkingByIndexFollowsTheCacheBothWays)
{
    LList<intptr_t> list;
    Fill(list, 50);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(list.GetData(i), i);
        EXPECT_EQ(list.GetCachedIndex(), i);
    }
    // The cache stands on 49 after the first loop, so this one starts there and moves back a node
    // at a time.
    for (int i = 49; i >= 0; --i)
        EXPECT_EQ(list.GetData(i), i);
}

// Any mix of operations keeps the list equal to a vector and the cache invariant whole.
TEST(LList, RandomOperationsMatchAVector)
{
    // The standard fixes the output of mt19937 for a given seed, so the steps are the same on each
    // run.
    std::mt19937 random(7);
    LList<intptr_t> list;
    std::vector<intptr_t> model;
    for (int step = 0; step < 4000; ++step) {
        int const size = static_cast<int>(model.size());
        // Gives -1 to size inclusive, so both ends are overstepped by one: with size 3 the
        // remainder is 0 to 4 and the index -1 to 3. An empty list gives -1 or 0.
        int const index = static_cast<int>(random() % static_cast<unsigned>(size + 2)) - 1;
        // The step number makes each stored value unique, so a misplaced item cannot pass for
        // another.
        intptr_t const value = step;
        switch (random() % 5) {
        case 0:
            list.PushBack(value);
            model.push_back(value);
            break;
        case 1:
            list.PushFront(value);
            model.insert(model.begin(), value);
            break;
        case 2:
            list.PutDataAtIndex(value, index);
            // Mirrors PutDataAtIndex, which puts a negative index at the front and one past the
            // end at the back.
            model.insert(model.begin() + std::clamp(index, 0, size), value);
            break;
        case 3:
            list.RemoveAt(index);
            // RemoveAt ignores a bad index, but erase on such an iterator is undefined, so the
            // model has to test it first.
            if (index >= 0 && index < size)
                model.erase(model.begin() + index);
            break;
        default:
            if (size > 0) {
                // Needs size above 0, since clamp is undefined when its upper bound is below the
                // lower. The read also leaves the cache at a random place for the next operation.
                int const at = std::clamp(index, 0, size - 1);
                EXPECT_EQ(list.GetData(at), model[static_cast<size_t>(at)]);
            }
            break;
        }
        ASSERT_EQ(list.Size(), static_cast<int>(model.size()));
        // A list with items must have a cached node inside its range after every operation; only
        // an empty one may have -1.
        if (!model.empty()) {
            ASSERT_GE(list.GetCachedIndex(), 0);
            ASSERT_LT(list.GetCachedIndex(), list.Size());
        }
    }
    for (int i = 0; i < list.Size(); ++i)
        ASSERT_EQ(list.GetData(i), model[static_cast<size_t>(i)]);
}

TEST(LList, EmptyAndFreeReleasesHeapStrings)
{
    LList<char *> list;
    // strdup allocates with malloc, and the test never frees the strings itself: that falls to
    // EmptyAndFree.
    list.PushBack(strdup("one"));
    list.PushBack(strdup("two"));
    list.EmptyAndFree(); // the sanitizer build catches a leak or double free here
    EXPECT_EQ(list.Size(), 0);
    EXPECT_EQ(list.GetCachedIndex(), -1);
}

// ---------------------------------------------------------------- HashTable

namespace {

std::vector<std::string> KeysInSlotOrder(HashTable<intptr_t> const &table)
{
    std::vector<std::string> keys;
    // GetKey gives null for a free slot, so the result is the physical layout of the table and not
    // the order of insertion.
    for (int slot = 0; slot < table.Capacity(); ++slot)
        if (table.GetKey(slot))
            keys.push_back(table.GetKey(slot));
    return keys;
}

std::string Lower(std::string text)
{
    // tolower is undefined for a negative char, hence the cast to unsigned char.
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

TEST(HashTable, HashTakesBytesInPairsIgnoringCase)
{
    using hash_table_detail::HashKey;
    EXPECT_EQ(HashKey(""), 0);
    EXPECT_EQ(HashKey("ab"), 65534);           // 65 - 66 - 1, as unsigned 16-bit
    // A last byte without a partner is added: 65534 + 67 = 65601, which wraps to 65 in 16 bits.
    // Letters count as upper case, so c is 67.
    EXPECT_EQ(HashKey("abc"), (65534 + 67) & 0xFFFF);
    EXPECT_EQ(HashKey("AbC"), HashKey("aBc"));
    EXPECT_EQ(HashKey("TabSize"), HashKey("tabsize"));
}

TEST(HashTable, GrowsBeforeItIsMoreThanHalfFull)
{
    HashTable<intptr_t> table;
    EXPECT_EQ(table.Capacity(), 4);
    table.Insert("one", 1);
    table.Insert("two", 2);
    EXPECT_EQ(table.Capacity(), 4);
    // Three keys would be more than half of four slots, so the table doubles before it stores this
    // one.
    table.Insert("three", 3);
    EXPECT_EQ(table.Capacity(), 8);

    HashTable<intptr_t> bigger;
    for (int i = 0; i < 33; ++i)
        bigger.Insert(("key" + std::to_string(i)).c_str(), i);
    // 32 keys are exactly half of 64 slots; the 33rd forces 128.
    EXPECT_EQ(bigger.Capacity(), 128);
    EXPECT_EQ(bigger.Size(), 33);
    for (int i = 0; i < 33; ++i)
        EXPECT_EQ(bigger.Get(("KEY" + std::to_string(i)).c_str(), -1), i);
}

// The slot order is the order of the settings and widget-history files, so it is fixed:
// linear probing from the hash slot, and growth re-inserts in old slot order.
TEST(HashTable, SlotOrderFollowsHashProbingAndGrowth)
{
    HashTable<intptr_t> table;
    EXPECT_EQ(table.Insert("d", 1), 0);  // 68 & 3
    EXPECT_EQ(table.Insert("h", 2), 1);  // 72 & 3 = 0, taken: next slot
    // Counts the occupied slots the latest insert stepped over, not a running total: 1 for h, then
    // 0 for b.
    EXPECT_EQ(table.GetProbeCount(), 1);
    EXPECT_EQ(table.Insert("b", 3), 2);  // grows to 8 first: d -> 4, h -> 0; then 66 & 7
    EXPECT_EQ(table.GetProbeCount(), 0);
    EXPECT_EQ(table.Insert("P", 4), 1);  // 80 & 7 = 0, taken by h
    EXPECT_EQ(KeysInSlotOrder(table), (std::vector<std::string>{"h", "P", "b", "d"}));
    EXPECT_EQ(table.Find("p"), 1);
    EXPECT_EQ(table.Find("H"), 0);
    // 88 & 7 = 0, so the search passes h, P and b and stops at the free slot 3. Keeping half the
    // slots free is what makes such a search end.
    EXPECT_EQ(table.Find("x"), -1);
    EXPECT_EQ(table.Get("x", 99), 99);
}

TEST(HashTable, FindIgnoresCaseAndKeysAreCopied)
{
    HashTable<intptr_t> table;
    std::string name = "TabSize";
    table.Insert(name.c_str(), 4);
    // Had the table kept the caller's pointer, its key would now be lost or read as other text.
    name = "Changed";
    EXPECT_EQ(table.Get("tabsize", 0), 4);
    EXPECT_STREQ(table.GetKey(table.Find("TABSIZE")), "TabSize");
}

TEST(HashTable, ValuesHoldWholePointers)
{
    HashTable<void *> table;
    // Needs more than 32 bits, so a table that stored values as int would cut it. The address is
    // never dereferenced.
    void *high = reinterpret_cast<void *>(uintptr_t{0x7ffd12345678});
    table.Insert("window", high);
    for (int i = 0; i < 20; ++i) // through several growths
        table.Insert(("w" + std::to_string(i)).c_str(), nullptr);
    EXPECT_EQ(table.Get("WINDOW", nullptr), high);
}

TEST(HashTable, ClearEmptiesEverySlot)
{
    HashTable<intptr_t> table;
    for (int i = 0; i < 10; ++i)
        table.Insert(std::to_string(i).c_str(), i);
    // Clear keeps the slots allocated, so the capacity must be the same after it.
    int const capacity = table.Capacity();
    table.Clear();
    EXPECT_EQ(table.Size(), 0);
    EXPECT_EQ(table.Capacity(), capacity);
    EXPECT_EQ(table.Find("3"), -1);
    EXPECT_TRUE(KeysInSlotOrder(table).empty());
    table.Insert("again", 1);
    EXPECT_EQ(table.Get("AGAIN", 0), 1);
}

// Removal must leave every other key reachable, whatever the probe runs look like.
// Short keys over a few letters in mixed case collide a lot; std::map is the reference.
template <typename Table>
void RandomInsertAndRemoveAgainstMap(Table &table, unsigned seed, int steps)
{
    std::mt19937 random(seed);
    // The table treats "Ab" and "aB" as one key, so the model folds case to agree on what is a
    // duplicate.
    std::map<std::string, intptr_t> model; // lower-case key -> value
    auto randomKey = [&] {
        std::string key;
        // One to three letters out of six give at most 6 + 36 + 216 = 258 distinct keys, so keys
        // come back often.
        int const length = 1 + static_cast<int>(random() % 3);
        for (int i = 0; i < length; ++i) {
            char c = static_cast<char>('a' + random() % 6);
            key += random() % 2 ? static_cast<char>(std::toupper(c)) : c;
        }
        return key;
    };
    for (int step = 0; step < steps; ++step) {
        std::string const key = randomKey();
        auto found = model.find(Lower(key));
        if (random() % 3 != 0) {
            // A key already present is skipped, so this run says nothing about inserting a
            // duplicate.
            if (found == model.end()) {
                table.Insert(key.c_str(), step);
                model[Lower(key)] = step;
            }
        } else {
            EXPECT_EQ(table.Remove(key.c_str()), found != model.end()) << key;
            if (found != model.end())
                model.erase(found);
        }
        ASSERT_EQ(table.Size(), static_cast<int>(model.size()));
        // Checking every key after each step pins a broken probe run to the operation that caused
        // it.
        for (auto const &[name, value] : model)
            ASSERT_EQ(table.Get(name.c_str(), -1), value) << "lost " << name << " at step " << step;
    }
    // Nothing removed lingers.
    for (int slot = 0; slot < table.Capacity(); ++slot) {
        // Lookups by the model's keys cannot notice a leftover key, so the slots are scanned in
        // the other direction.
        if (table.GetKey(slot)) {
            EXPECT_TRUE(model.count(Lower(table.GetKey(slot)))) << table.GetKey(slot);
        }
    }
}

TEST(HashTable, RemovalKeepsEveryKeyFindable)
{
    for (unsigned seed = 1; seed <= 5; ++seed) {
        HashTable<intptr_t> table;
        RandomInsertAndRemoveAgainstMap(table, seed, 3000);
    }
}

TEST(HashTable, TableOfMoreThan32768KeysIsFatal)
{
    // The body runs in a child process, so the exit does not end the test program. The loop
    // inserts 32769 keys, one more than half of 65536 slots.
    EXPECT_EXIT(
        {
            HashTable<intptr_t> table;
            for (int i = 0; i <= 32768; ++i)
                table.Insert(std::to_string(i).c_str(), i);
        },
        ::testing::ExitedWithCode(255), "Hashtable grew too large");
}

// ---------------------------------------------------------------- SortedHashTable

namespace {

std::vector<std::string> KeysInChainOrder(SortedHashTable<intptr_t> const &table)
{
    std::vector<std::string> keys;
    // A negative slot ends the chain, and an empty table has -1 as its head.
    for (int slot = table.GetHead(); slot >= 0; slot = table.GetNext(slot))
        keys.push_back(table.GetKey(slot));
    return keys;
}

} // namespace

TEST(SortedHashTable, ChainListsKeysAlphabeticallyIgnoringCase)
{
    SortedHashTable<intptr_t> table;
    EXPECT_EQ(table.GetHead(), -1);
    for (char const *name : {"Render", "advance", "Input", "Zoom", "blit", "Advance2"})
        table.Insert(name, 0);
    // Plain byte order would put "Advance2" before "advance"; ignoring case, the shorter prefix
    // comes first.
    EXPECT_EQ(KeysInChainOrder(table),
              (std::vector<std::string>{"advance", "Advance2", "blit", "Input", "Render", "Zoom"}));
}

TEST(SortedHashTable, RemovalKeepsKeysFindableAndTheChainSorted)
{
    for (unsigned seed = 11; seed <= 13; ++seed) {
        SortedHashTable<intptr_t> table;
        RandomInsertAndRemoveAgainstMap(table, seed, 2000);
        std::vector<std::string> chain = KeysInChainOrder(table);
        // is_sorted compares bytes, where "B" comes before "a", so the keys are folded first.
        for (std::string &key : chain)
            key = Lower(key);
        EXPECT_TRUE(std::is_sorted(chain.begin(), chain.end()));
        // A chain that dropped a key could still be sorted; the count catches that.
        EXPECT_EQ(static_cast<int>(chain.size()), table.Size());
    }
}

// Slots above 32767 must chain correctly (16-bit slot numbers would wrap negative).
TEST(SortedHashTable, ChainSpansAFullSizeTable)
{
    SortedHashTable<intptr_t> table;
    int const count = 20000;
    // Counting down makes each new key the smallest, so it becomes the head of the chain.
    for (int i = count - 1; i >= 0; --i) {
        char name[16];
        // Zero padding makes text order equal number order; without it "s10" would sort before
        // "s2".
        std::snprintf(name, sizeof name, "s%05d", i);
        table.Insert(name, i);
    }
    EXPECT_EQ(table.Capacity(), 65536);
    std::vector<std::string> chain = KeysInChainOrder(table);
    ASSERT_EQ(static_cast<int>(chain.size()), count);
    EXPECT_TRUE(std::is_sorted(chain.begin(), chain.end()));
    EXPECT_EQ(chain.front(), "s00000");
    EXPECT_EQ(chain.back(), "s19999");
}

// ---------------------------------------------------------------- DArray

TEST(DArray, PushGrowsByHalfPlusOne)
{
    DArray<intptr_t> array;
    std::vector<int> capacities;
    for (int i = 0; i < 12; ++i) {
        array.Push(i * 10);
        if (capacities.empty() || capacities.back() != array.Capacity())
            capacities.push_back(array.Capacity());
    }
    // Each step is old + old / 2 + 1 in whole numbers: 4 + 2 + 1 = 7, then 7 + 3 + 1 = 11.
    EXPECT_EQ(capacities, (std::vector<int>{1, 2, 4, 7, 11, 17}));
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(array[i], i * 10);
}

TEST(DArray, SetCapacityKeepsElementsAndFreeEmpties)
{
    DArray<intptr_t> array;
    array.Push(5);
    array.Push(6);
    array.SetCapacity(100);
    EXPECT_EQ(array.Capacity(), 100);
    EXPECT_EQ(array.Size(), 2);
    EXPECT_EQ(array[1], 6);
    array.SetCapacity(1); // never drops elements
    EXPECT_EQ(array.Size(), 2);
    array.Free();
    EXPECT_EQ(array.Size(), 0);
    EXPECT_EQ(array.Capacity(), 0);
    // A freed array must be able to grow again from nothing.
    array.Push(7);
    EXPECT_EQ(array[0], 7);
}
