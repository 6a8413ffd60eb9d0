#include "commands/PostedCommands.h"

#include "commands/CommandSender.h"
#include "foundation/FrameLoopWaker.h"

#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace {

struct PostedCommand {
    std::string sender;
    std::string object;
    std::string command;
    std::optional<std::string> argument;
};

struct Queue {
    // Re-entrant: a command run by the drain may post again from the main thread.
    std::recursive_mutex mutex;
    std::deque<PostedCommand> commands;
};

Queue &TheQueue()
{
    static Queue queue;
    return queue;
}

} // namespace

void PostCommand(char const *sender, char const *object, char const *command, char const *argument)
{
    Queue &queue = TheQueue();
    {
        std::lock_guard lock(queue.mutex);
        PostedCommand posted{sender, object, command, std::nullopt};
        if (argument)
            posted.argument = argument;
        queue.commands.push_back(std::move(posted));
    }
    WakeFrameLoop();
}

void DispatchPostedCommands()
{
    Queue &queue = TheQueue();
    // Held for the whole drain: other threads that post meanwhile wait for it to end.
    std::lock_guard lock(queue.mutex);
    while (!queue.commands.empty()) {
        PostedCommand posted = std::move(queue.commands.front());
        queue.commands.pop_front();
        SendCommandAndFree(posted.sender.c_str(), posted.object.c_str(), posted.command.c_str(),
                           posted.argument ? posted.argument->c_str() : nullptr);
    }
}
