// A git repository made in a temporary folder with the git command, for tests and
// benchmarks (header only: the benchmarks link no test library). Neither the user's git
// configuration nor their global excludes take part; the branch is "main".
#pragma once

#include "foundation/RunProgram.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <string>
#include <vector>

class TestGitRepository {
public:
    TestGitRepository()
    {
        m_dir.Write("config/.keep", "");
        std::error_code error;
        std::filesystem::create_directories(Root(), error);
        m_ready = Git({"init", "-q", "-b", "main"});
    }

    // False when git is missing or the repository could not be made.
    bool IsReady() const { return m_ready; }
    std::string Root() const { return m_dir.File("work"); }
    std::string File(std::string const &name) const { return Root() + "/" + name; }
    std::string Write(std::string const &name, std::string const &bytes) const
    {
        return m_dir.Write("work/" + name, bytes);
    }

    // git in the work tree; its standard output in output.
    bool Git(std::vector<std::string> const &arguments, std::string *output = nullptr) const
    {
        std::vector<std::string> argv = {"git", "-C", Root(), "-c", "user.name=Test", "-c", "user.email=t@example.com"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        ProgramResult const result = RunProgram(argv);
        if (output)
            *output = result.output;
        return result.started && result.exitStatus == 0;
    }
    bool CommitAll(std::string const &message = "commit")
    {
        return Git({"add", "-A"}) && Git({"commit", "-q", "-m", message});
    }

private:
    TempDir m_dir{"plinket-git"};
    ScopedEnvironmentVariable m_home{"HOME", m_dir.File("config")};
    ScopedEnvironmentVariable m_xdg{"XDG_CONFIG_HOME", m_dir.File("config")};
    ScopedEnvironmentVariable m_system{"GIT_CONFIG_NOSYSTEM", std::string("1")};
    bool m_ready = false;
};
