/*
 * Takes one editor through a session: prepare or skip, launch and focus, then an exit that is
 * checked.
 */
#include "tests/e2e/day/DayWorld.h"

void DayWorld::SetUp()
{
    std::string reason;
    if (!m_session.Prepare(reason))
        GTEST_SKIP() << reason;
    m_session.InstallProbe();
}

bool DayWorld::Start(std::vector<std::string> const &arguments, bool shared)
{
    m_editor = shared ? m_session.StartShared(arguments) : m_session.StartEditor(arguments);
    m_window = m_session.WaitForWindow();
    if (m_window == 0)
        return false;
    m_session.Focus(m_window);
    return true;
}

void DayWorld::Quit()
{
    ProcessResult result;
    // Fatal on failure, so the exit status below is read only once the quit has succeeded.
    ASSERT_TRUE(m_session.Quit(*m_editor, result)) << "Ctrl+Q did not end the editor\n" << Diagnostics();
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
}
