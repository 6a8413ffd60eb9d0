/*
 * Works out the position, number, label, rows and title of documents from plain values. The
 * functions share no state and need no order of calls. InsertionIndex places a document with
 * SortsBefore, which in turn compares folders and then names through one helper, so a list built
 * by inserting at that index stays sorted.
 */
#include "docmanager/DocumentOrder.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

namespace {

int CompareIgnoringCaseThenExactly(std::string const &a, std::string const &b)
{
    // "Makefile" and "makefile" tie here and are settled by the exact comparison below; only
    // identical strings give 0.
    int const folded = strcasecmp(a.c_str(), b.c_str());
    if (folded != 0)
        return folded;
    return a.compare(b);
}

} // namespace

bool SortsBefore(DocumentSortKey const &a, DocumentSortKey const &b)
{
    // Two untitled documents give false both ways, so InsertionIndex puts the new one behind those
    // already there.
    if (a.untitled || b.untitled)
        return a.untitled && !b.untitled; // untitled first, in the order they were made
    if (int const folder = CompareIgnoringCaseThenExactly(a.folder, b.folder); folder != 0)
        return folder < 0;
    return CompareIgnoringCaseThenExactly(a.name, b.name) < 0;
}

size_t InsertionIndex(std::vector<DocumentSortKey> const &documents, DocumentSortKey const &added)
{
    for (size_t i = 0; i < documents.size(); ++i)
        if (SortsBefore(added, documents[i]))
            return i;
    return documents.size();
}

int SmallestFreeUntitledNumber(std::vector<int> const &inUse)
{
    std::vector<int> sorted = inUse;
    std::sort(sorted.begin(), sorted.end());
    int candidate = 1;
    // With 4, 2, 1, 2 in use the sorted run is 1, 2, 2, 4: the candidate goes to 2, then 3, the
    // repeated 2 changes nothing, and 4 ends the search at 3.
    for (int used : sorted) {
        if (used == candidate)
            ++candidate;
        else if (used > candidate)
            break;
    }
    return candidate;
}

std::string UntitledName(int number)
{
    char name[48];
    std::snprintf(name, sizeof name, "*** Untitled ***/%03d", number);
    return name;
}

std::string UntitledLabel(int number)
{
    return "untitled " + std::to_string(number);
}

int DocumentAtRecentPosition(std::vector<int> const &lastUsed, int k)
{
    int const count = static_cast<int>(lastUsed.size());
    if (count == 0)
        return -1;
    std::vector<int> order(lastUsed.size());
    for (int i = 0; i < count; ++i)
        order[static_cast<size_t>(i)] = i;
    // Oldest first, to be read from the end: stamps 5, 9, 5 give the order 0, 2, 1, so position 0
    // is document 1 and position 1 is document 2.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return lastUsed[static_cast<size_t>(a)] < lastUsed[static_cast<size_t>(b)]; });
    // The remainder of a negative k is negative in C++, hence the added count: with three
    // documents, -1 becomes 2, the least recently used.
    int const wrapped = ((k % count) + count) % count;
    return order[static_cast<size_t>(count - 1 - wrapped)];
}

std::vector<FileListRow> BuildFileListRows(std::vector<RowSource> const &documents, int current, int lineHeight)
{
    std::vector<FileListRow> rows;
    std::string const *previousFolder = nullptr;
    for (size_t i = 0; i < documents.size(); ++i) {
        RowSource const &document = documents[i];
        if (!previousFolder || *previousFolder != document.folder) {
            // The rows so far, folder rows included, set the height: at a line height of 16, a
            // folder with two files takes y 0, 16 and 32.
            rows.push_back({static_cast<int>(rows.size()) * lineHeight, document.folder, -1, false});
            previousFolder = &document.folder;
        }
        int const index = static_cast<int>(i);
        rows.push_back({static_cast<int>(rows.size()) * lineHeight, document.name, index, index == current});
    }
    return rows;
}

std::string WindowTitleFor(std::string const *currentPath, bool modified, bool changedOnDisk)
{
    std::string title = "Code Plinket";
    if (!currentPath)
        return title;
    title += " - [" + *currentPath;
    if (modified || changedOnDisk) {
        title += ' ';
        if (modified)
            title += '*';
        if (changedOnDisk)
            title += '!';
    }
    return title + "]";
}
