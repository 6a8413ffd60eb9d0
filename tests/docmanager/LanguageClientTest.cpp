// The language-server client against a scripted stand-in server (tests/support/
// language_server_standin.py), for what real servers do not do on cue: broken frames,
// answers that never come, cancellation, a crash, a server that is not there.
#include "docmanager/LanguageClient.h"

#include "foundation/HighResTime.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>

using nlohmann::json;

namespace {

// The arguments choose the script's mode, such as "plain", "malformed", "mute" or "crash", and
// then options such as "utf8". They follow the script path, so Python hands them to the script. No
// root markers are set, since each test gives the client its folder directly.
LanguageServerEntry StandIn(std::vector<std::string> arguments)
{
    LanguageServerEntry entry;
    entry.language = "Test";
    entry.command = {"/usr/bin/python3", std::string(PLINKET_SOURCE_DIR) + "/tests/support/language_server_standin.py"};
    entry.command.insert(entry.command.end(), arguments.begin(), arguments.end());
    return entry;
}

// Polls (with the given clock value) until the condition holds or 20 s pass.
bool PollUntil(LanguageClient &client, std::function<bool()> const &condition, double clock = 0.0)
{
    // The 20 s limit runs on real time, while the client sees only the fixed clock argument. A
    // restart pause therefore cannot run out during the wait; a test has to pass a later clock
    // value.
    double const end = GetHighResTime() + 20.0;
    while (GetHighResTime() < end) {
        client.Poll(clock);
        if (condition())
            return true;
        usleep(2000);
    }
    return false;
}

// Keeps "no reply yet" (came is false) apart from "replied with an error" (came is true, ok is
// false).
struct Answer {
    bool came = false;
    bool ok = false;
    json result;
};

// The reply writes through a reference, so the Answer must outlive any call of it. An Answer in an
// inner scope, like lost in the crash test, relies on the client having dropped the request before
// the scope ends.
LanguageClient::Reply Into(Answer &answer)
{
    return [&answer](bool ok, json const &result) {
        answer.came = true;
        answer.ok = ok;
        answer.result = result;
    };
}

TEST(LanguageClient, RequestsSentBeforeTheHandshakeAreAnsweredAfterIt)
{
    TempDir dir;
    LanguageClient client(StandIn({"plain"}), dir.Path(), dir.File("servers.log"));
    Answer echo, unknown;
    // Both requests are made before the first poll here, so the client has to keep them until the
    // server is ready.
    client.Request("test/echo", {{"value", 42}}, Into(echo));
    client.Request("test/nothing", json::object(), Into(unknown));
    ASSERT_TRUE(PollUntil(client, [&] { return echo.came && unknown.came; })) << client.Describe();
    EXPECT_TRUE(echo.ok);
    EXPECT_EQ(echo.result, (json{{"value", 42}}));
    // A method the server does not know still gets its reply, with ok false, so the wait above
    // ends for both.
    EXPECT_FALSE(unknown.ok);
    EXPECT_TRUE(client.IsRunning());
    EXPECT_EQ(client.Generation(), 1);
    // UTF-16 is the protocol's default when the server names no other encoding.
    EXPECT_EQ(client.Encoding(), PositionEncoding::Utf16);
    EXPECT_EQ(client.PendingRequests(), 0u);
    // Its standard error went to the log.
    EXPECT_TRUE(PollUntil(client, [&] { return ReadFileBytes(dir.File("servers.log")).find("stand-in plain started") !=
                                               std::string::npos; }));
}

TEST(LanguageClient, AServerOfferingUtf8IsSpokenToInBytes)
{
    TempDir dir;
    LanguageClient client(StandIn({"plain", "utf8"}), dir.Path(), "");
    // The encoding is settled in the handshake, so it is read only once the server is running.
    ASSERT_TRUE(PollUntil(client, [&] { return client.IsRunning(); })) << client.Describe();
    EXPECT_EQ(client.Encoding(), PositionEncoding::Utf8);
}

TEST(LanguageClient, BrokenFramesAndBodiesThatAreNotJsonAreSkipped)
{
    TempDir dir;
    LanguageClient client(StandIn({"malformed"}), dir.Path(), "");
    // The two requests carry different values, so an answer lost or matched to the wrong request
    // after a bad frame would show.
    Answer first, second;
    client.Request("test/echo", {{"n", 1}}, Into(first));
    client.Request("test/echo", {{"n", 2}}, Into(second));
    ASSERT_TRUE(PollUntil(client, [&] { return first.came && second.came; })) << client.Describe();
    EXPECT_EQ(first.result, (json{{"n", 1}}));
    EXPECT_EQ(second.result, (json{{"n", 2}}));
    EXPECT_TRUE(client.IsRunning());
}

TEST(LanguageClient, ACancelledRequestReachesTheServerAndItsAnswerIsDropped)
{
    TempDir dir;
    LanguageClient client(StandIn({"plain"}), dir.Path(), "");
    std::vector<int> cancelled;
    client.SetNotificationHandler([&](std::string const &method, json const &params) {
        if (method == "test/cancelled")
            cancelled.push_back(params["id"].get<int>());
    });
    // Waiting for the running state first means the request is made to a live server, not held
    // back for the handshake.
    ASSERT_TRUE(PollUntil(client, [&] { return client.IsRunning(); })) << client.Describe();
    Answer slow;
    int const id = client.Request("test/slow", json::object(), Into(slow));
    EXPECT_EQ(client.PendingRequests(), 1u);
    client.Cancel(id);
    // Cancel forgets the request at once, without a poll or a word from the server.
    EXPECT_EQ(client.PendingRequests(), 0u);
    ASSERT_TRUE(PollUntil(client, [&] { return !cancelled.empty(); })) << client.Describe();
    EXPECT_EQ(cancelled, std::vector<int>{id});
    // Cancelling does not call the reply with a failure either: it is not called at all.
    EXPECT_FALSE(slow.came);
}

TEST(LanguageClient, AServerThatNeverAnswersHoldsNothingUp)
{
    TempDir dir;
    LanguageClient client(StandIn({"mute"}), dir.Path(), "");
    Answer answer;
    client.Request("test/echo", json::object(), Into(answer));
    for (int i = 0; i < 50; ++i)
        client.Poll(0.0); // returns at once each time
    // The handshake itself is unanswered, so the client stays in Starting and the request stays
    // without a reply.
    EXPECT_EQ(client.GetState(), LanguageClient::State::Starting);
    EXPECT_FALSE(answer.came);
    // Ending it does not wait on the server either (the destructor ends the process).
}

TEST(LanguageClient, ACrashingServerIsRestartedWithAGrowingPauseAndReportedOnce)
{
    TempDir dir;
    LanguageClient client(StandIn({"crash"}), dir.Path(), "");
    std::vector<std::string> problems;
    client.SetProblemHandler([&](std::string const &text) { problems.push_back(text); });
    // The starting value is arbitrary; only the differences from it count. The test moves it by
    // hand, so the pauses cost no real time.
    double clock = 100.0;
    for (int round = 1; round <= 3; ++round) {
        ASSERT_TRUE(PollUntil(client, [&] { return client.IsRunning(); }, clock)) << client.Describe();
        EXPECT_EQ(client.Generation(), round);
        Answer lost;
        client.Request("test/echo", json::object(), Into(lost));
        ASSERT_TRUE(PollUntil(client, [&] { return client.GetState() == LanguageClient::State::WaitingToRestart; },
                              clock))
            << client.Describe();
        // A request lost with its server is dropped without calling its reply, and is not sent
        // again to the next one.
        EXPECT_FALSE(lost.came);
        EXPECT_EQ(client.PendingRequests(), 0u);
        EXPECT_EQ(client.Restarts(), round);
        // The pauses are 1, 2 and 4 s for rounds 1 to 3. RestartDelay() has by then already
        // doubled to the pause after this one: 2, 4 and 8.
        double const pause = double(1 << (round - 1));
        EXPECT_DOUBLE_EQ(client.RestartDelay(), pause * 2) << "round " << round;
        // Not before the pause is over.
        client.Poll(clock + pause - 0.01);
        EXPECT_EQ(client.GetState(), LanguageClient::State::WaitingToRestart);
        // Moves to the exact end of the pause (101, 103, then 107), so the next round's first poll
        // may start the server again.
        clock += pause;
    }
    // Three crashes give one message, although the server ran again between them.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("status 3"), std::string::npos) << problems[0];
    EXPECT_NE(client.Describe().find("3 restarts"), std::string::npos) << client.Describe();
}

TEST(LanguageClient, AServerThatIsNotInstalledCostsOneMessageAndIsTriedAgainLater)
{
    TempDir dir;
    LanguageServerEntry entry;
    entry.language = "Test";
    entry.command = {"plinket-no-such-language-server"};
    LanguageClient client(entry, dir.Path(), "");
    std::vector<std::string> problems;
    client.SetProblemHandler([&](std::string const &text) { problems.push_back(text); });
    Answer answer;
    client.Request("test/echo", json::object(), Into(answer));
    // The failed start is known after a single poll. With pauses of 1 and 2 s, the polls at 11 and
    // 13 fall just when the next tries are due, which makes three failures.
    client.Poll(10.0);
    EXPECT_EQ(client.GetState(), LanguageClient::State::WaitingToRestart);
    client.Poll(11.0);
    client.Poll(13.0);
    EXPECT_EQ(client.Restarts(), 3);
    EXPECT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("plinket-no-such-language-server"), std::string::npos);
    EXPECT_FALSE(answer.came);
}

TEST(LanguageClient, UrisAndPathsConvertBothWays)
{
    // The space and the "#" are escaped, as a bare "#" would begin a fragment; the slashes stay as
    // separators.
    EXPECT_EQ(PathToUri("/tmp/a b/c#1.c"), "file:///tmp/a%20b/c%231.c");
    EXPECT_EQ(UriToPath("file:///tmp/a%20b/c%231.c"), "/tmp/a b/c#1.c");
    // Two-byte characters are checked only for coming back unchanged, not for their escaped form.
    EXPECT_EQ(UriToPath(PathToUri("/x/\xc3\xa9t\xc3\xa9.py")), "/x/\xc3\xa9t\xc3\xa9.py");
}

} // namespace
