// What every session of a user's day shares: its own display and private world with the
// probe installed, the editor started on the session's files with its window focused, the
// diagnostics a failure prints, and the end of the day by Ctrl+Q with exit status 0.
#pragma once

#include "tests/support/XvfbSession.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class DayWorld : public testing::Test {
protected:
    // Skips the session when the tools of the display are missing.
    void SetUp() override;

    // Starts the editor ("--new-instance"), or as from a shell when shared (the first one
    // listens for the files later ones hand over), waits for its window and focuses it.
    // False after the time-out.
    bool Start(std::vector<std::string> const &arguments = {}, bool shared = false);
    // Ctrl+Q; the editor must end with status 0.
    void Quit();
    // The editor's standard error, a screenshot and the probe's last answer.
    std::string Diagnostics() { return m_session.Diagnostics(*m_editor); }

    XvfbSession m_session;
    std::unique_ptr<ChildProcess> m_editor;
    unsigned long m_window = 0;
};
