// The rules that order the document manager's list, independent of the views: where a new
// document goes, which untitled number it gets, the most-recently-used order, the rows of
// the panel (a folder row before the files of each folder) and the window title.
#pragma once

#include <string>
#include <vector>

// Untitled documents come first, in the order they were made; documents with files follow
// by folder, then file name (ignoring case first, so "a" and "B" sort as a reader expects,
// then exactly, so the order is total).
struct DocumentSortKey {
    bool untitled = false;
    std::string folder; // with its trailing "/"
    std::string name;
};

bool SortsBefore(DocumentSortKey const &a, DocumentSortKey const &b);
// The index a new document takes: before the first document that sorts after it.
size_t InsertionIndex(std::vector<DocumentSortKey> const &documents, DocumentSortKey const &added);

// The smallest number from 1 that no untitled document uses.
int SmallestFreeUntitledNumber(std::vector<int> const &inUse);
// The provisional name of untitled document n: "*** Untitled ***/001".
std::string UntitledName(int number);
// What the list and the window title show for it: "untitled 1".
std::string UntitledLabel(int number);

// The document at most-recently-used position k (0 = the most recent; k wraps around),
// from each document's use stamp; equal stamps keep index order. -1 with no documents.
int DocumentAtRecentPosition(std::vector<int> const &lastUsed, int k);

struct FileListRow {
    int y = 0;           // pixels from the top of the list
    std::string text;    // the folder for a folder row, the file name for a file row
    int docIndex = -1;   // -1 for a folder row
    bool selected = false;
};

// A folder row whenever the folder changes (compared exactly), then a row per document;
// the current document's row is selected.
struct RowSource {
    std::string folder; // without its trailing "/"
    std::string name;
};
std::vector<FileListRow> BuildFileListRows(std::vector<RowSource> const &documents, int current, int lineHeight);

// "Code Plinket - [path *!]" for the current document (the marks only when modified or
// changed on disk), "Code Plinket" without one.
std::string WindowTitleFor(std::string const *currentPath, bool modified, bool changedOnDisk);
