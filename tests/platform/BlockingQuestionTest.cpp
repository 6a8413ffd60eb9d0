// Around a question box that holds the main thread: the unsaved work is kept first, a close
// signal meanwhile ends the process at once with status 0 (and one that came just before
// is not lost), and a process forked to draw the box is bound to die with its parent.
// Each case runs in a child process of its own, since ending is what it tests.
#include "platform/BlockingQuestion.h"
#include "platform/CloseSignals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the body in a child and answers how it ended: its exit status, or 100 + the signal.
int EndOf(std::function<int()> const &body)
{
    pid_t const child = fork();
    if (child == 0)
        _exit(body());
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// The death signal a child forked now gets: 0 when none.
int DeathSignalOfAForkedChild()
{
    return EndOf([] {
        int deathSignal = -1;
        prctl(PR_GET_PDEATHSIG, &deathSignal);
        return deathSignal;
    });
}

constexpr int kCarriedOn = 42;

TEST(BlockingQuestion, KeepsTheWorkBeforeEachBoxButNotFromTheKeeper)
{
    int kept = 0;
    SetUnsavedWorkKeeper([&] {
        ++kept;
        BlockingQuestion const fromTheKeeper; // a box the keeper itself shows keeps nothing again
    });
    {
        BlockingQuestion const outer;
        EXPECT_EQ(kept, 1);
        BlockingQuestion const inner;
        EXPECT_EQ(kept, 2);
    }
    KeepUnsavedWorkNow();
    EXPECT_EQ(kept, 3);
    SetUnsavedWorkKeeper(nullptr);
    KeepUnsavedWorkNow();
    EXPECT_EQ(kept, 3);
}

TEST(BlockingQuestion, AProcessForkedForTheBoxDiesWithTheEditor)
{
    EXPECT_EQ(DeathSignalOfAForkedChild(), 0) << "no box, no bond";
    {
        BlockingQuestion const waiting;
        EXPECT_EQ(DeathSignalOfAForkedChild(), SIGKILL);
    }
    EXPECT_EQ(DeathSignalOfAForkedChild(), 0);
}

TEST(BlockingQuestion, ACloseSignalWhileItIsOpenEndsTheProcessWithStatusZero)
{
    struct Case {
        char const *name;
        int signal;
        bool signalBeforeTheBox;
        int end;
    } const cases[] = {
        {"SIGTERM while the box is up", SIGTERM, false, 0},
        {"SIGHUP while the box is up", SIGHUP, false, 0},
        {"SIGINT while the box is up", SIGINT, false, 0},
        {"SIGTERM just before the box", SIGTERM, true, 0},
    };
    for (Case const &c : cases) {
        EXPECT_EQ(EndOf([&] {
                      InstallCloseSignalHandlers();
                      if (c.signalBeforeTheBox)
                          raise(c.signal);
                      BlockingQuestion const waiting;
                      raise(c.signal);
                      return kCarriedOn;
                  }),
                  c.end)
            << c.name;
    }
    // Without a box the signal waits for the frame loop, which takes it once.
    EXPECT_EQ(EndOf([] {
                  InstallCloseSignalHandlers();
                  raise(SIGTERM);
                  bool const taken = TakeCloseSignal();
                  bool const again = TakeCloseSignal();
                  { BlockingQuestion const waiting; } // nothing pending: the box stays
                  return taken && !again ? kCarriedOn : 1;
              }),
              kCarriedOn);
}

} // namespace
