// The fixture of a windowed test: its session prepared before the body runs, the test
// skipped (with the reason) where no display can be had.
//
//     using MenusOnXvfb = XvfbTest;
//     TEST_F(MenusOnXvfb, ...) { auto [editor, window] = m_session.StartFocusedEditor(); ... }
#pragma once

#include "tests/support/XvfbSession.h"

#include <gtest/gtest.h>

#include <string>

class XvfbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string reason;
        if (!m_session.Prepare(reason))
            GTEST_SKIP() << reason;
    }

    XvfbSession m_session;
};
