// The widget history ("WidgetHistory"): the state of the user interface between runs -
// window geometry, hidden widgets, split sizes, front tabs, tick boxes and the last texts
// typed into edit boxes. A name-to-value store of integers, floating-point values and
// texts, read from "widget_history.txt" at start-up and rewritten whole at shut-down, in
// the table's slot order. Names compare without regard to case.
//
// Several instances of the program share the file: at the rewrite, what another instance
// wrote since it was read is taken in (its entries, and its values of the entries this run
// did not change), and a file that would come out the same is not written.
//
// Main thread only. The process-wide instance comes from settings/SettingsServices.h.
#pragma once

#include "commands/CommandReceiver.h"
#include "foundation/HashTable.h"
#include "settings/WidgetHistoryFormat.h"

#include <functional>
#include <string>
#include <unordered_map>

class WidgetHistory : public CommandReceiver {
public:
    // Registers itself as the command receiver "WidgetHistory" (unregisters when
    // destroyed), stores the path and loads the file.
    explicit WidgetHistory(std::string filePath);
    ~WidgetHistory() override;

    // Empties the store and reads the file. A missing file, or one that cannot be read,
    // gives an empty store without a message (an unreadable file is then not rewritten);
    // malformed lines are skipped; the first line of a name wins.
    void Load();

    // Rewrites the file through the safe rewrite. False, with the reason in error, when it
    // could not be written; the old file is then left exactly as it was.
    bool Save(std::string *error = nullptr);

    std::string const &GetFilePath() const { return m_filePath; }

    // The number of an integer entry; the default when absent or not an integer.
    int GetInt(char const *name, int defaultValue) const;
    // The value of a floating-point entry; the default when absent or of another kind.
    float GetFloat(char const *name, float defaultValue) const;
    // The text of a text entry; nullptr when absent or not a text. Valid until the entry
    // changes.
    char const *GetText(char const *name) const;

    // Create the entry, or turn the existing one into this kind with this value. Names
    // are identifiers: one with white space or "=", or starting with "#", is kept for
    // this run but not written.
    void SetInt(char const *name, int value);
    void SetText(char const *name, char const *text); // nullptr is the empty text

    int Size() const { return m_entries.Size(); }
    HashTable<WidgetHistoryValue *> const &GetEntries() const { return m_entries; }

    // "GetInt" <name>: GetInt(name, 0) in decimal.
    CommandValue HandleCommand(char const *sender, char const *command, char const *argument) override;
    // Its commands, for the command catalogue.
    static std::vector<CommandInfo> DescribeOwnCommands();

private:
    static Command<WidgetHistory> const kCommands[];
    WidgetHistoryValue *Find(char const *name) const;
    // Each entry of the file's text, the first line of a name only.
    static void ForEachEntry(std::string const &bytes,
                             std::function<void(std::string const &, WidgetHistoryValue const &)> const &visit);
    void TakeInOtherWriters(std::string const &bytesOnDisk);
    void RememberValuesAsRead();
    bool ChangedThisRun(std::string const &name, WidgetHistoryValue const &value) const;
    WidgetHistoryValue &FindOrAdd(char const *name);
    void DeleteEntries();

    std::string m_filePath;
    HashTable<WidgetHistoryValue *> m_entries; // owns the values
    bool m_readFailed = false;
    std::string m_bytesAsRead; // the file as Load read it, or as Save last wrote it
    std::unordered_map<std::string, std::string> m_valuesAsRead; // lower-case name -> value as written
};
