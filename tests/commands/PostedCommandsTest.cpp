/*
 * Checks the queue that lets any thread post a command for the main thread to run later.
 * PostCommand only stores the command; DispatchPostedCommands sends what is waiting to the named
 * receiver. A collector registers itself for the length of each test and records what arrives, so
 * order and timing can be read from its list.
 */
#include "commands/PostedCommands.h"

#include "commands/CommandSender.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

class Collector : public CommandReceiver {
public:
    Collector() : CommandReceiver("PostedCollector") { RegisterCommandReceiver(this); }
    ~Collector() override { UnregisterCommandReceiver(this); }

    CommandValue HandleCommand(char const *, char const *command, char const *argument) override
    {
        m_seen.push_back(std::string(command) + (argument ? "=" + std::string(argument) : "<null>"));
        // Posts from inside a running drain. The new command has another name, so the chain ends
        // after one step.
        if (std::string(command) == "PostAgain")
            PostCommand("test", "PostedCollector", "Reposted", nullptr);
        return CommandValue::Nothing();
    }

    std::vector<std::string> m_seen;
};

TEST(PostedCommands, WorkerPostsRunInOrderAtTheNextDrain)
{
    Collector collector;
    std::thread worker([] {
        PostCommand("worker", "PostedCollector", "First", "1");
        PostCommand("worker", "PostedCollector", "Second", nullptr);
    });
    // Joining first means both posts are already queued, so the empty list below shows that they
    // wait, not that the worker was late.
    worker.join();
    EXPECT_TRUE(collector.m_seen.empty()); // nothing runs until the main thread drains

    DispatchPostedCommands();
    EXPECT_EQ(collector.m_seen, (std::vector<std::string>{"First=1", "Second<null>"}));

    DispatchPostedCommands();
    EXPECT_EQ(collector.m_seen.size(), 2u); // drained exactly once
}

TEST(PostedCommands, PostsFromTwoThreadsKeepEachThreadsOrder)
{
    Collector collector;
    auto poster = [](char const *prefix) {
        for (int i = 0; i < 200; ++i)
            PostCommand("worker", "PostedCollector", prefix, std::to_string(i).c_str());
    };
    std::thread a(poster, "A");
    std::thread b(poster, "B");
    a.join();
    b.join();
    DispatchPostedCommands();

    ASSERT_EQ(collector.m_seen.size(), 400u);
    // How the two threads interleave is left open; each prefix has its own counter, which must
    // rise without gaps.
    int nextA = 0, nextB = 0;
    for (std::string const &seen : collector.m_seen) {
        int &next = seen[0] == 'A' ? nextA : nextB;
        // Skips the prefix and the "=", so "A=17" is compared as "17".
        EXPECT_EQ(seen.substr(2), std::to_string(next));
        ++next;
    }
}

TEST(PostedCommands, APostDuringTheDrainRunsInTheSameDrain)
{
    Collector collector;
    PostCommand("test", "PostedCollector", "PostAgain", nullptr);
    DispatchPostedCommands();
    EXPECT_EQ(collector.m_seen, (std::vector<std::string>{"PostAgain<null>", "Reposted<null>"}));
}

} // namespace
