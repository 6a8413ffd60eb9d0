/*
 * Starts the interpreter that the tests share and supplies the receivers through which they
 * observe it. A global environment prepares the data directory and records the signal handlers
 * before it creates the Python interface, and the free functions rely on that state. The receivers
 * are registered for exactly as long as they exist, so a test sees only the commands sent while
 * its object is in scope. The capture of standard error follows the same pattern, swapping the
 * descriptor on construction and restoring it on destruction.
 */
#include "tests/scripting/ScriptingTestSupport.h"

#include "commands/CommandSender.h"
#include "foundation/ProgramPaths.h"
#include "foundation/Service.h"
#include "scripting/PythonInterface.h"
#include "scripting/PythonOutput.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Functions shared by the tests; each test file adds its own with RunPython.
char const kTestStartupScript[] = R"PY(
# No imports: `editor` and `sys` come with __main__.
_modules_seen = editor.__name__ + ' ' + sys.__name__

def ModulesSeenAtStartup():
    return _modules_seen

def Answer42():
    return 42

def Echo(text):
    return text

def CountArguments(*args):
    return len(args)
)PY";

class ScriptingEnvironment : public testing::Environment {
public:
    // The order matters: the script and paths must be in place before the interface is created,
    // and the handlers must be read before Python has a chance to replace them.
    void SetUp() override
    {
        m_dataDir = new TempDir;
        m_dataDir->Write("startup.py", kTestStartupScript);
        m_paths.dataDirectory = m_dataDir->Path();
        m_services.AddUnowned<ProgramPaths>(m_paths);
        sigaction(SIGINT, nullptr, &m_interruptBefore);
        sigaction(SIGTERM, nullptr, &m_terminateBefore);
        ASSERT_NE(m_services.Add<PythonInterface>(CreatePythonInterface()), nullptr);
    }
    // The interpreter lives until the process ends; the receiver and the data directory
    // go here (so that no temporary files are left behind).
    void TearDown() override
    {
        // The services go first, so that the data directory is not deleted while they are still
        // registered.
        m_services.Clear();
        delete m_dataDir;
    }

    // Registered without ownership, and declared before m_services so that it is destroyed after
    // it.
    ProgramPaths m_paths;
    ServiceStack m_services;

    static TempDir *m_dataDir;
    static struct sigaction m_interruptBefore;
    static struct sigaction m_terminateBefore;
};

struct sigaction ScriptingEnvironment::m_interruptBefore;
struct sigaction ScriptingEnvironment::m_terminateBefore;

TempDir *ScriptingEnvironment::m_dataDir = nullptr;

// Runs during static initialisation, before the tests start. GoogleTest takes ownership of the
// environment, so nothing here deletes it.
[[maybe_unused]] testing::Environment *const g_environment =
    testing::AddGlobalTestEnvironment(new ScriptingEnvironment);

} // namespace

// Valid only between SetUp and TearDown: the pointer is null before, and is not reset after the
// directory is deleted.
TempDir const &ScriptingDataDirectory()
{
    return *ScriptingEnvironment::m_dataDir;
}

// Meant for the two recorded signals only; any value other than SIGINT yields the SIGTERM handler.
void (*SignalHandlerBeforePython(int signal))(int)
{
    return (signal == SIGINT ? ScriptingEnvironment::m_interruptBefore : ScriptingEnvironment::m_terminateBefore)
        .sa_handler;
}

// A fatal assertion returns only from this helper, so the calling test is marked failed but
// carries on.
void RunPython(std::string const &source)
{
    ASSERT_TRUE(RunPythonSource(source, "<test>")) << source;
}

CommandValue SendScriptCommand(char const *command, char const *argument)
{
    return SendCommand("Test", "Script", command, argument);
}

RecordingReceiver::RecordingReceiver(char const *name) : CommandReceiver(name)
{
    RegisterCommandReceiver(this);
}

RecordingReceiver::~RecordingReceiver()
{
    UnregisterCommandReceiver(this);
}

void RecordingReceiver::Answer(std::string const &command, std::optional<std::string> text)
{
    m_answers[command] = text ? CommandValue::Text(*text) : CommandValue::Nothing();
}

// Recording comes before the lookup, so commands without an answer are kept too. A null argument
// is stored as nullopt, distinct from an empty string.
CommandValue RecordingReceiver::HandleCommand(char const *, char const *command, char const *argument)
{
    m_received.push_back({command, argument ? std::optional<std::string>(argument) : std::nullopt});
    auto const found = m_answers.find(command);
    if (found == m_answers.end())
        return CommandValue::None();
    return found->second;
}

// No separator is added, so text sent in several pieces can be searched as one string.
std::string RecordingReceiver::JoinedArguments() const
{
    std::string joined;
    for (Received const &received : m_received)
        joined += received.argument.value_or("");
    return joined;
}

ConsoleFocusCounter::ConsoleFocusCounter() : CommandReceiver("GuiManager")
{
    RegisterCommandReceiver(this);
}

ConsoleFocusCounter::~ConsoleFocusCounter()
{
    UnregisterCommandReceiver(this);
}

CommandValue ConsoleFocusCounter::HandleCommand(char const *, char const *command, char const *argument)
{
    if (std::string(command) != "SetFocus")
        return CommandValue::None();
    // A wrong target fails the test but is still counted.
    EXPECT_STREQ(argument, "PythonOutput");
    ++m_count;
    return CommandValue::Nothing();
}

StandardErrorCapture::StandardErrorCapture()
{
    // Text already buffered belongs to the old destination and must leave before the swap.
    std::fflush(stderr);
    m_savedFd = dup(2);
    int const fd = open(m_dir.File("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 2);
    // Descriptor 2 now refers to the file as well, so the extra descriptor can go.
    close(fd);
}

StandardErrorCapture::~StandardErrorCapture()
{
    // Sends pending text to the file before the original descriptor returns; m_dir is destroyed
    // only after this body.
    std::fflush(stderr);
    dup2(m_savedFd, 2);
    close(m_savedFd);
}

std::string StandardErrorCapture::Text() const
{
    std::fflush(stderr);
    return ReadFileBytes(m_dir.File("stderr"));
}
