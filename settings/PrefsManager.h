// The user's settings ("LocalSettings"): named integer, floating-point and text values
// with defaults, read from "local_settings.txt" at start-up and written back at shut-down.
//
// The file's own lines are kept, so comments, blank lines, the order and the letter case
// of hand-written lines survive the rewrite; registered settings the file lacked are
// appended in the table's slot order. Some settings may also be given per highlighter
// language under a dotted name ("TabSize.python"); a lookup with a language takes the most
// specific value: the dotted name in this table, then in the language's own table, then
// the plain name.
//
// Main thread only. The process-wide instance comes from settings/SettingsServices.h.
#pragma once

#include "commands/CommandReceiver.h"
#include "foundation/HashTable.h"
#include "settings/PrefsItem.h"

#include <memory>
#include <string>
#include <vector>

class PrefsManager : public CommandReceiver {
public:
    // Registers itself as the command receiver "LocalSettings" (and unregisters when
    // destroyed).
    PrefsManager();
    ~PrefsManager() override;

    // The program's own settings, registered once each before Load.
    void RegisterIntSetting(char const *name, int value, int minimum, int maximum, bool perLanguage);
    void RegisterFloatSetting(char const *name, float value);
    void RegisterStringSetting(char const *name, char const *value); // nullptr: null

    // Reads the settings file and remembers its path for Save. A missing file leaves the
    // defaults without a message; bad lines, unknown names and out-of-range per-language
    // values are warned about (ReleaseWarning) and loading goes on. A file that exists
    // but cannot be read is warned about and will not be overwritten.
    void Load(std::string const &path);

    // Rewrites the file through the safe rewrite. False, with the reason in error, when
    // it could not be written; the old file is then left exactly as it was.
    //
    // Another instance may have written the file since it was read: its lines are taken
    // in first, and so are its values of the settings this run did not change, so an
    // instance that ends later never puts back values it merely read. A file that would
    // come out as it is on disk is not written at all.
    bool Save(std::string *error = nullptr);

    std::string const &GetFilePath() const { return m_filePath; }

    // The most specific item for the name: with a language, "<name>.<language>" in this
    // table, then that dotted name in languageValues (the language's own per-language
    // values, keyed by dotted name; may be nullptr), then the plain name. A name that is
    // not a setting is a program error and fatal; use FindSetting for names from users.
    PrefsItem *GetString(char const *name, char const *languageName = nullptr,
                         HashTable<PrefsItem *> const *languageValues = nullptr) const;
    // GetString(...)->GetIntValue().
    int GetInt(char const *name, char const *languageName = nullptr,
               HashTable<PrefsItem *> const *languageValues = nullptr) const;
    // The text of a text setting (nullptr for the null value).
    char const *GetStringValue(char const *name) const;
    // "ScrollRate".
    float GetScrollRate() const;
    // "WheelScrollLines": the lines one wheel notch scrolls in every scrolled view.
    static constexpr int kDefaultWheelScrollLines = 3;
    int GetWheelScrollLines() const;

    // The item of exactly this name, or nullptr.
    PrefsItem *FindSetting(char const *name) const;

    // Sets an integer (no range check); a name that is not a setting becomes a new
    // unregistered integer with limits 0 and 0 (written to the file only when dotted).
    // False when the name is a text setting (left unchanged).
    bool SetInt(char const *name, int value);

    // A new item for a dotted name, shaped by its base setting (the text before the first
    // "."): same kind and limits, an integer at the base's minimum, a float 0, a text
    // null; neither registered nor per-language. nullptr when there is no such base.
    // Highlighter languages use it for their own per-language values.
    std::unique_ptr<PrefsItem> MakePerLanguageItem(char const *dottedName) const;
    // The setting of a dotted name, created as above and added when absent; nullptr when
    // there is no base setting or the table is full.
    PrefsItem *AddPerLanguageSetting(char const *dottedName);

    // Removes a setting (the settings view drops per-language values so); the file line
    // naming it is dropped at the next Save. False when there is no such setting.
    bool RemoveSetting(char const *name);

    // Read-only access to the table, in slot order (the settings view lists it).
    HashTable<PrefsItem *> const &GetSettings() const { return m_settings; }

    // "GetInt" <name>: the integer setting's value in decimal; none for a name that is not
    // a setting, for a setting that is not an integer, or without an argument.
    CommandValue HandleCommand(char const *sender, char const *command, char const *argument) override;
    // Its commands, for the command catalogue.
    static std::vector<CommandInfo> DescribeOwnCommands();

private:
    static Command<PrefsManager> const kCommands[];
    void Register(char const *name, std::unique_ptr<PrefsItem> item);
    PrefsItem *Add(char const *name, std::unique_ptr<PrefsItem> item);
    void ParseLine(std::string_view line);
    // What the file holds now when another process rewrote it since it was read: its lines
    // replace those read, and its values those this run did not change.
    void TakeInOtherWriters(std::string const &bytesOnDisk);
    void RememberValuesAsRead();
    bool ChangedThisRun(std::string const &name, PrefsItem const &item) const;
    void Warn(char const *what, std::string_view line);
    bool WasRemoved(std::string const &name) const;
    // Whether Save writes this setting under a name: dotted names, and registered ones.
    static bool IsWrittenToFile(PrefsItem const &item, std::string const &name);

    std::string m_filePath;
    std::vector<std::string> m_lines;     // every line as read, with its line break
    HashTable<PrefsItem *> m_settings;    // owns the items
    std::vector<std::string> m_removed;   // names removed this run (lower case)
    std::string m_bytesAsRead;            // the file as Load read it, or as Save last wrote it
    std::vector<std::pair<std::string, std::string>> m_valuesAsRead; // name, value text; sorted
    bool m_readFailed = false;
    int m_loadWarnings = 0;
};
