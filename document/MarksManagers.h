// The two process-wide holders of line marks, both command receivers:
//
//   "BookmarksManager"   "ToggleBookmark"   line=<y> path=<full path>
//                        "NextBookmark"     from=<y> to=<y> path=<full path>: the line or "-1"
//                        "PreviousBookmark" from=<y> to=<y> path=<full path>: the line or "-1"
//   "BreakpointsManager" "ToggleBreakpoint" line=<y> path=<full path>; without an argument
//                        it asks the current document ("CurrentDoc" "ToggleBreakpoint"),
//                        which refuses untitled documents and sends its cursor line back
//
// The documents send these ("ToggleBookmark", "GotoBookmark" and "ToggleBreakpoint" are
// document commands), so a macro that recorded the document command replays the toggle
// once. The path is the rest of the argument after "path=", blanks and all.
#pragma once

#include "commands/CommandReceiver.h"
#include "document/LineMarks.h"

class MarksManager : public CommandReceiver, public LineMarks {
public:
    struct CommandNames {
        char const *toggle;
        char const *next;
        char const *previous;
    };

    // Registers the receiver; the marks are read from filePath.
    MarksManager(char const *name, CommandNames names, std::string filePath);
    ~MarksManager() override;

    CommandValue HandleCommand(char const *sender, char const *command, char const *argument) override;
    // The commands of a holder of those names, for the command catalogue.
    static std::vector<CommandInfo> DescribeOwnCommands(CommandNames names);

protected:
    // A toggle command without an argument (none for bookmarks).
    virtual CommandValue HandleBareToggle() { return CommandValue::Nothing(); }

private:
    CommandNames m_names;
};

class BookmarksManager : public MarksManager {
public:
    static constexpr CommandNames kCommandNames = {"ToggleBookmark", "NextBookmark", "PreviousBookmark"};
    explicit BookmarksManager(std::string filePath);
};

class BreakpointsManager : public MarksManager {
public:
    static constexpr CommandNames kCommandNames = {"ToggleBreakpoint", nullptr, nullptr};
    explicit BreakpointsManager(std::string filePath);

protected:
    CommandValue HandleBareToggle() override;
};
