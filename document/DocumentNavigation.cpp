// Going to a line or a bookmark, toggling bookmarks, printing, and the scroll hint left
// for the view.
//
// The widgets these reach (command line, GUI manager, bookmarks) are found by name through
// SendCommand, so the document does not depend on them:
//   "CommandLine"      "TakeInput" prompt='Goto line:' initialText=''; the answer comes
//                      back to "CurrentDoc" as "TakeInputResponse"
//   "GuiManager"       "SetFocus" CurrentDoc
//   "BookmarksManager" "ToggleBookmark" line=<y> path=<full path>
//                      "NextBookmark" from=<y> to=<y> path=<full path>: the line or "-1"
//   "BreakpointsManager" "ToggleBreakpoint" line=<y> path=<full path>
#include "document/DocumentEditing.h"

#include "commands/CommandArguments.h"
#include "commands/CommandSender.h"
#include "commands/StatusMessages.h"
#include "document/Document.h"
#include "platform/Printing.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <string>

namespace {

constexpr char const *kSender = "CurrentDoc";

// Focus and similar courtesies are skipped while the receiver does not exist.
void SendIfPresent(char const *receiver, char const *command, char const *argument)
{
    if (FindCommandReceiver(receiver))
        SendCommandAndFree(kSender, receiver, command, argument);
}

int NextBookmark(std::string const &path, int from, int to)
{
    std::string const argument = "from=" + std::to_string(from) + " to=" + std::to_string(to) + " path=" + path;
    CommandValue const result = SendCommand(kSender, "BookmarksManager", "NextBookmark", argument.c_str());
    return result.IsInteger() ? static_cast<int>(result.GetInteger()) : -1;
}

} // namespace

void RequestScrollHint(Document &doc, float leadAhead)
{
    doc.SetScrollHint(leadAhead);
}

void GotoLine(Document &doc, char const *argument)
{
    if (!argument) {
        SendCommandAndFree(kSender, "CommandLine", "TakeInput", "prompt='Goto line:' initialText=''");
        return;
    }
    if (std::isdigit(static_cast<unsigned char>(argument[0]))) {
        long long const value = std::strtoll(argument, nullptr, 10);
        int const line = value > INT_MAX ? INT_MAX : static_cast<int>(value);
        if (line >= 1 && line <= doc.LineCount()) {
            doc.m_desiredColumn = -1;
            doc.SetCursor(0, line - 1, false);
            RequestScrollHint(doc, 0.3f);
        } else {
            ShowError("'%d' not a valid line number", line);
        }
    } else {
        ShowError("'%s' not a valid line number", argument);
    }
    SendIfPresent("GuiManager", "SetFocus", "CurrentDoc");
}

void ToggleBookmark(Document &doc)
{
    std::string const argument = "line=" + std::to_string(doc.CursorY()) + " path=" + doc.GetFullPath();
    SendCommandAndFree(kSender, "BookmarksManager", "ToggleBookmark", argument.c_str());
}

void ToggleBreakpoint(Document &doc)
{
    if (!doc.HasFile()) {
        ShowError("Can't set breakpoints in untitled documents");
        return;
    }
    std::string const argument = "line=" + std::to_string(doc.CursorY()) + " path=" + doc.GetFullPath();
    SendCommandAndFree(kSender, "BreakpointsManager", "ToggleBreakpoint", argument.c_str());
}

void GotoBookmark(Document &doc)
{
    std::string const &path = doc.GetFullPath();
    int line = NextBookmark(path, doc.CursorY() + 1, doc.LineCount() - 1);
    if (line < 0)
        line = NextBookmark(path, 0, doc.CursorY());
    if (line < 0 || line >= doc.LineCount())
        return;
    doc.m_desiredColumn = -1;
    doc.SetCursor(std::min(1, doc.LineLength(line)), line, false);
    RequestScrollHint(doc, 0.1f);
}

void PrintDocument(Document &doc)
{
    int const started = StartPrintJob(doc.GetFullPath());
    if (started == kPrintUserCanceled) {
        ShowMessage("Print canceled");
        return;
    }
    if (started != kPrintNoError) {
        ShowError("Print error: %s", PrintErrorName(started));
        return;
    }
    int const tabSize = doc.GetTabSize();
    for (int y = 0; y < doc.LineCount(); ++y)
        PrintLine(doc.GetLine(y), tabSize);
    int const ended = EndPrintJob();
    if (ended != kPrintNoError) {
        ShowError("Print error: %s", PrintErrorName(ended));
        return;
    }
    ShowMessage("Print job sent");
}
