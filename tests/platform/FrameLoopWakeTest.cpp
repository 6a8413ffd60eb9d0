// The frame loop's rest between idle frames, on every platform the program can run on: it
// ends as soon as another thread posts a command, it takes a wake-up given before it began,
// and with nothing to wake it, it lasts its time.
#include "commands/CommandReceiver.h"
#include "commands/CommandSender.h"
#include "commands/PostedCommands.h"
#include "foundation/FrameLoopWaker.h"
#include "foundation/Service.h"
#include "platform/AppWindow.h"
#include "platform/InputManager.h"
#include "platform/SdlPlatform.h"
#include "tests/support/FakePlatform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

enum class Kind { Headless, Fake, SdlDummy, SdlDummyWithWindow };

// The parameter generator's naming hook: the returned text becomes the suffix of the test's name,
// so each kind needs its own, made of letters and digits. The last return covers a value outside
// the enum.
std::string KindName(::testing::TestParamInfo<Kind> const &info)
{
    switch (info.param) {
    case Kind::Headless: return "Headless";
    case Kind::Fake: return "Fake";
    case Kind::SdlDummy: return "SdlDummy";
    case Kind::SdlDummyWithWindow: return "SdlDummyWithWindow";
    }
    return "Unknown";
}

// Registered under "WakeCollector" for as long as the object lives, so a post by that name finds
// it. It copies the command text, which lets a test compare after the dispatch has returned.
class Collector : public CommandReceiver {
public:
    Collector() : CommandReceiver("WakeCollector") { RegisterCommandReceiver(this); }
    ~Collector() override { UnregisterCommandReceiver(this); }

    CommandValue HandleCommand(char const *, char const *command, char const *) override
    {
        m_seen.push_back(command);
        return CommandValue::Nothing();
    }

    std::vector<std::string> m_seen;
};

class FrameLoopRest : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override
    {
        switch (GetParam()) {
        case Kind::Headless:
            m_services.AddUnowned<FrameLoopWaker>(InstalledPlatformWaker());
            break;
        case Kind::Fake:
            m_fake = std::make_unique<FakePlatform>();
            break;
        case Kind::SdlDummy:
        case Kind::SdlDummyWithWindow: {
            // Set before the platform is created, because SDL reads the variable when its video
            // part starts. The last argument replaces a driver already chosen in the environment,
            // so a run with a display opens no real window.
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            std::unique_ptr<SdlPlatform> platform = CreateSdlPlatform();
            ASSERT_NE(platform, nullptr);
            AddPlatformService(m_services, std::move(platform));
            if (GetParam() == Kind::SdlDummyWithWindow) {
                m_services.Add<InputManager>(std::make_unique<InputManager>());
                ASSERT_NE(m_services.Add<AppWindow>(CreateAppWindow(0, 0, 640, 480, false)), nullptr);
            }
            break;
        }
        }
        // A wake-up left over from an earlier test would end the first wait.
        GetPlatform().WaitForEvents(0.0);
    }

    void TearDown() override
    {
        m_fake.reset();
        m_services.Clear();
    }

    ServiceStack m_services;
    std::unique_ptr<FakePlatform> m_fake;
};

TEST_P(FrameLoopRest, APostFromAnotherThreadEndsTheRestAndRunsAtTheNextDrain)
{
    // Made before the worker starts, so the receiver is registered whenever the command arrives.
    // The worker just posts; the handler runs in DispatchPostedCommands on this thread, after the
    // join, so m_seen needs no lock. If the post wins the race and comes before the wait, the wait
    // must still return true.
    Collector collector;
    std::thread worker([] { PostCommand("worker", "WakeCollector", "Posted", nullptr); });
    // Far longer than any test may take: only the post can end it in time.
    bool const woken = GetPlatform().WaitForEvents(10.0);
    worker.join();
    EXPECT_TRUE(woken) << "the rest lasted its full time although a command was posted";

    GetPlatform().PumpEvents();
    DispatchPostedCommands();
    EXPECT_EQ(collector.m_seen, std::vector<std::string>{"Posted"});
}

TEST_P(FrameLoopRest, AWakeUpBeforeTheRestEndsItOnceAndNothingElseDoes)
{
    // Two wake-ups before one rest merge into one: the first wait returns true at once, and after
    // the pump the second runs out its 0.02 s and returns false. That wait is short because it is
    // expected to last its full time.
    GetPlatform().WakeUp();
    GetPlatform().WakeUp();
    EXPECT_TRUE(GetPlatform().WaitForEvents(10.0));
    GetPlatform().PumpEvents();
    EXPECT_FALSE(GetPlatform().WaitForEvents(0.02));
}

INSTANTIATE_TEST_SUITE_P(Platforms, FrameLoopRest,
                         ::testing::Values(Kind::Headless, Kind::Fake, Kind::SdlDummy, Kind::SdlDummyWithWindow),
                         KindName);

TEST(FakeFrameLoopRest, ScriptedInputIsAnEventWaiting)
{
    FakePlatform platform;
    platform.QueueInput([] {});
    EXPECT_TRUE(platform.WaitForEvents(10.0));
    platform.PumpEvents();
    EXPECT_FALSE(platform.WaitForEvents(0.02));
    // The fake notes the seconds asked for, in order, also for the wait that queued input ended.
    EXPECT_EQ(platform.m_waits, (std::vector<double>{10.0, 0.02}));
}

} // namespace
