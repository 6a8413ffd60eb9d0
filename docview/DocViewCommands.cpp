// The commands the view handles itself; every other one goes on to the document.
#include "docview/DocView.h"

#include "commands/CommandArguments.h"
#include "commands/CommandReceiver.h"
#include "document/Document.h"
#include "document/DocumentCommands.h"
#include "document/DocumentEditing.h"
#include "foundation/Service.h"
#include "foundation/TextCells.h"
#include "settings/PrefsManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <strings.h>

namespace {

bool Is(char const *command, char const *name)
{
    return strcasecmp(command, name) == 0;
}

// A plain number as the whole argument ("40", "-3"); 0 when there is none.
int IntArgument(char const *argument)
{
    return argument ? static_cast<int>(std::strtol(argument, nullptr, 10)) : 0;
}

void SetGlobalSetting(char const *name, int value)
{
    if (PrefsManager *prefs = Service<PrefsManager>::Get())
        prefs->SetInt(name, value);
}

} // namespace

char *DocView::HandleCommand(char const *sender, char const *command, char const *argument)
{
    if (!command)
        return nullptr;
    Document &doc = *m_document;
    HideCompletionBefore(command);
    if (Is(command, "PageDown") || Is(command, "PageUp")) {
        PageMove(Is(command, "PageDown"), GetBoolArg(argument, "select"));
    } else if (Is(command, "HScroll")) {
        m_scroll.m_targetX = std::max(0.0, m_scroll.m_targetX + IntArgument(argument));
    } else if (Is(command, "VScroll")) {
        m_scroll.m_targetY = std::max(0.0, m_scroll.m_targetY + IntArgument(argument));
    } else if (Is(command, "VScrollLine")) {
        m_scroll.m_targetY = std::max(0.0, m_scroll.m_targetY + static_cast<double>(IntArgument(argument)) * m_lineHeight);
    } else if (Is(command, "DisplayTabs")) {
        int const value = IntArgument(argument);
        SetGlobalSetting("DisplayTabs", value >= 0 && value <= 2 ? value : 1);
    } else if (Is(command, "DisplayTrailingSpace")) {
        SetGlobalSetting("DisplayTrailingSpace", IntArgument(argument) != 0 ? 1 : 0);
    } else if (Is(command, "SetLeadAheadFactor")) {
        double const factor = argument ? std::strtod(argument, nullptr) : 0.0;
        m_scroll.m_leadAhead = std::isnan(factor) ? ScrollTarget::kRestingLeadAhead
                                                  : static_cast<float>(std::clamp(factor, 0.035, 0.5));
        m_scroll.m_lastCursorX = -1;
    } else if (Is(command, "insert_text")) {
        if (!argument || !*argument)
            return CommandNothing();
        TypeText(argument);
    } else if (Is(command, "GetFirstVisibleLine")) {
        return IntToString(FirstVisibleLine()); // the line of the top row as shown now
    } else if (Is(command, "GetGutterWidth")) {
        return IntToString(m_gutterWidth);
    } else {
        (void)sender;
        return HandleDocumentCommand(doc, command, argument);
    }
    return CommandNothing();
}
