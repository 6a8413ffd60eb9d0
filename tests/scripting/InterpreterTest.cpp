// How the interpreter is set up.
#include "tests/scripting/ScriptingTestSupport.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <thread>

namespace {

TEST(Interpreter, StartsWithoutTheSiteModule)
{
    RunPython("import sys\nassert 'site' not in sys.modules\n");
}

TEST(Interpreter, TheStartupScriptFindsEditorAndSysImported)
{
    EXPECT_EQ(SendScriptCommand("ModulesSeenAtStartup").ToText(), "editor sys");
}

// SIGINT and SIGTERM are the editor's close requests, even after a script imports the
// modules that would install Python's handlers.
TEST(Interpreter, LeavesTheSignalHandlersAlone)
{
    RunPython("import signal, subprocess, threading\n");

    struct sigaction after[2];
    sigaction(SIGINT, nullptr, &after[0]);
    sigaction(SIGTERM, nullptr, &after[1]);
    EXPECT_EQ(after[0].sa_handler, SignalHandlerBeforePython(SIGINT));
    EXPECT_EQ(after[1].sa_handler, SignalHandlerBeforePython(SIGTERM));
}

TEST(Interpreter, UsesTheSystemStandardLibrary)
{
    // The library of the Python the editor was built with, not of one first on PATH.
    RunPython("def StandardLibrary():\n"
              "    import os, sys\n"
              "    return os.__file__ + ' ' + '/lib/python%d.%d/' % sys.version_info[:2]\n");
    std::string const answer = SendScriptCommand("StandardLibrary").ToText();
    std::string const file = answer.substr(0, answer.find(' '));
    std::string const expected = answer.substr(answer.find(' ') + 1);
    EXPECT_NE(file.find(expected), std::string::npos) << answer;
    EXPECT_EQ(file.find(".pyenv"), std::string::npos) << answer;
}

TEST(Interpreter, ScriptThreadsRunWhileTheEditorIsOutsidePython)
{
    RunPython("import threading\n"
              "worked = threading.Event()\n"
              "def work():\n"
              "    sum(range(100000))\n"
              "    worked.set()\n"
              "threading.Thread(target=work, daemon=True).start()\n");
    // Outside Python the main thread must not hold the interpreter lock.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    RunPython("assert worked.is_set()\n");
}

} // namespace
