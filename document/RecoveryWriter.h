// Carries out the disk work of the recovery files on a thread of its own, in the order it
// was asked for, so that no frame waits for a disk: journal records are appended to a
// file's end at once (a killed program loses nothing it handed over) and synced in
// batches (a power cut loses at most kSyncSeconds of them); new bases - copied from the
// document's own file, replayed from the recovery file itself, or written by the caller -
// are renamed into place whole.
#pragma once

#include "document/RecoveryFile.h"
#include "foundation/FileStamp.h"

#include <memory>
#include <string>
#include <vector>

class RecoveryWriter {
public:
    // Appended records reach the disk at most this long after they were handed over.
    static constexpr double kSyncSeconds = 0.5;

    RecoveryWriter();
    // Finishes the requests already made and syncs them, then ends the thread.
    ~RecoveryWriter();
    RecoveryWriter(RecoveryWriter const &) = delete;
    RecoveryWriter &operator=(RecoveryWriter const &) = delete;

    // A new base, already written (not synced) to temp by the caller, becomes the file.
    // A new base makes what was asked for the file before it pointless: that is dropped.
    void Install(std::string file, std::string temp);
    // A new base made from the document's file, which must still be the version stamp
    // describes (its text is the base): refused, and the file marked broken, otherwise.
    void BaseFromFile(std::string file, std::string temp, RecoveryRecord header, std::string source, FileStamp stamp);
    // Records for the end of the file's journal.
    void Append(std::string file, std::string records);
    // The file's base and journal replayed and written as its new base, via temp.
    void Compact(std::string file, std::string temp);
    // The file goes, with whatever was asked for it and not done yet.
    void Remove(std::string file);
    // Waits until every request made so far is done and on the disk.
    void Flush();

    // The messages of the requests that failed since the last call.
    std::vector<std::string> TakeErrors();
    // Files whose journal could not be carried on since the last call (a base that could
    // not be made, an append that failed): records for them are refused until a new base
    // is installed, which the caller must make from the document.
    std::vector<std::string> TakeBroken();

private:
    struct State;
    std::unique_ptr<State> m_state;
};
