/*
 * Routes a text command to a receiver found by name, and keeps the registry and nesting depth that
 * this needs in one shared state. A send resolves the name, logs the command if a widget tree
 * exists, then runs the handler one level deeper. Handlers may send further commands, which take
 * the same path. Nothing here locks the state.
 */
#include "commands/CommandSender.h"

#include "commands/StatusMessages.h"
#include "foundation/Diagnostics.h"
#include "foundation/Service.h"

#include <algorithm>
#include <strings.h>
#include <vector>

namespace {

struct Routing {
    std::vector<CommandReceiver *> registry; // registration order decides lookups
    int depth = 0;
};

Routing &State()
{
    // Built on first use, so a receiver registered during static initialisation finds it ready.
    static Routing routing;
    return routing;
}

// Restores the nesting depth however the command returns.
class DepthGuard {
public:
    DepthGuard() { ++State().depth; }
    ~DepthGuard() { --State().depth; }
    DepthGuard(DepthGuard const &) = delete;
    DepthGuard &operator=(DepthGuard const &) = delete;
};

} // namespace

void RegisterCommandReceiver(CommandReceiver *receiver)
{
    State().registry.push_back(receiver);
}

void UnregisterCommandReceiver(CommandReceiver *receiver)
{
    auto &registry = State().registry;
    // Removes every entry of this pointer, even if it was registered twice; an unregistered one
    // changes nothing.
    registry.erase(std::remove(registry.begin(), registry.end(), receiver), registry.end());
}

CommandReceiver *FindRegisteredReceiver(char const *name)
{
    for (CommandReceiver *receiver : State().registry)
        if (strcasecmp(receiver->GetName(), name) == 0)
            return receiver;
    return nullptr;
}

CommandReceiver *FindCommandReceiver(char const *name)
{
    // A widget hides a registered receiver of the same name.
    if (WidgetTreeLookup *tree = Service<WidgetTreeLookup>::Get())
        if (CommandReceiver *widget = tree->FindWidgetByName(name))
            return widget;
    return FindRegisteredReceiver(name);
}

CommandValue SendCommand(char const *sender, char const *object, char const *command, char const *argument)
{
    CommandReceiver *receiver = FindCommandReceiver(object);
    // An unknown receiver returns before logging, so the history never shows that command.
    if (!receiver) {
        ShowError("Couldn't find object '%s' to send command '%s' to.", object, command);
        return CommandValue::None();
    }

    if (WidgetTreeLookup *tree = Service<WidgetTreeLookup>::Get()) {
        CommandLogger *history = tree->FindCommandHistory();
        ReleaseAssert(history != nullptr, "CommandSender::SendCommand: command view window not found");
        // Logged before it runs, so nested commands appear in the order they were sent.
        history->LogCommand(sender, object, command, argument, State().depth);
    }

    // Raised only after logging: an outermost command logs 0, and one sent from its handler logs
    // 1.
    DepthGuard guard;
    return receiver->HandleCommand(sender, command, argument);
}

void SendCommandAndFree(char const *sender, char const *object, char const *command, char const *argument)
{
    SendCommand(sender, object, command, argument);
}

int GetCommandNestingDepth()
{
    return State().depth;
}
