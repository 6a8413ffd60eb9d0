/*
 * Checks that the command nesting depth is zero while no command runs.
 */
#include "app/CommandSender.h"

#include <gtest/gtest.h>

TEST(Smoke, Builds)
{
    EXPECT_EQ(GetCommandNestingDepth(), 0);
}
