#include "scripting/PythonInterpreter.h"

#include "foundation/Diagnostics.h"
#include "foundation/ProgramPaths.h"
#include "foundation/Service.h"
#include "scripting/EditorModule.h"
#include "scripting/PythonOutput.h"

#include <pthread.h>
#include <signal.h>

namespace {

enum class StartState { NotStarted, Running, Failed };

StartState g_state = StartState::NotStarted;
pthread_t g_mainThread;

bool ReportStatus(PyStatus const &status, char const *what)
{
    if (!PyStatus_Exception(status))
        return true;
    DebugOut("%s: %s%s%s\n", what, status.func ? status.func : "", status.func ? ": " : "",
             status.err_msg ? status.err_msg : "failed");
    return false;
}

// Python would set the process's LC_CTYPE from the environment (and coerce a C locale to
// C.UTF-8), changing how the whole editor classifies bytes and how X11 receives the window
// title. Keep the locale alone and let Python use UTF-8 whatever it is.
bool PreInitialise()
{
    PyPreConfig preconfig;
    PyPreConfig_InitPythonConfig(&preconfig);
    preconfig.configure_locale = 0;
    preconfig.coerce_c_locale = 0;
    preconfig.utf8_mode = 1;
    return ReportStatus(Py_PreInitialize(&preconfig), "Python pre-initialisation");
}

// Py_InitializeFromConfig without the site module and without Python's signal handlers.
bool InitialiseFromConfig()
{
    if (!PreInitialise())
        return false;
    PyConfig config;
    PyConfig_InitPythonConfig(&config);
    config.site_import = 0;
    config.install_signal_handlers = 0; // SIGINT, SIGTERM and SIGHUP end the editor its own way
    config.parse_argv = 0;
    config.configure_c_stdio = 0; // the editor's own stdio stays as it is
    // The standard library is found from the program's location (falling back to the
    // prefix Python was built with), never from whatever "python3" comes first on PATH.
    std::string const programName = ReadProgramDirectory() + "/codeplinket";
    bool started = ReportStatus(PyConfig_SetBytesString(&config, &config.program_name, programName.c_str()),
                                "Python configuration");
    // Compiled modules of the data folder go to the cache, never beside the scripts (an
    // installed data folder is not the user's to write).
    if (ProgramPaths const *paths = Service<ProgramPaths>::Get(); started && paths && !paths->cacheDirectory.empty())
        started = ReportStatus(PyConfig_SetBytesString(&config, &config.pycache_prefix,
                                                       (paths->cacheDirectory + "/python").c_str()),
                               "Python configuration");
    if (started)
        started = ReportStatus(Py_InitializeFromConfig(&config), "Python initialisation");
    PyConfig_Clear(&config);
    return started;
}

// The first import of Python's signal module claims SIGINT when it has the default
// action, even without Python's handlers. Import it now and give SIGINT back, so that a
// script importing signal (or subprocess) later changes nothing.
void ImportSignalModuleKeepingInterrupt(struct sigaction const &interruptAction)
{
    PythonRef signalModule(PyImport_ImportModule("_signal"));
    if (!signalModule)
        PyErr_Clear();
    sigaction(SIGINT, &interruptAction, nullptr);
}

bool Initialise()
{
    if (!RegisterEditorModule()) {
        DebugOut("Python: could not register the editor module\n");
        return false;
    }
    struct sigaction interruptAction;
    sigaction(SIGINT, nullptr, &interruptAction);
    if (!InitialiseFromConfig())
        return false;
    ImportSignalModuleKeepingInterrupt(interruptAction);

    // Scripts and the console use these without importing them.
    bool const imported = PyRun_SimpleString("import editor\nimport sys\n") == 0;
    bool const redirected = imported && InstallPythonOutputRedirection();
    PyEval_SaveThread(); // the lock is taken again by each PythonLock
    if (!redirected)
        DebugOut("Python: could not set up the editor module and the output redirection\n");
    return redirected;
}

} // namespace

bool StartPythonInterpreter()
{
    if (g_state == StartState::NotStarted) {
        g_mainThread = pthread_self();
        g_state = Initialise() ? StartState::Running : StartState::Failed;
    }
    return g_state == StartState::Running;
}

bool IsPythonRunning()
{
    return g_state == StartState::Running;
}

bool IsPythonMainThread()
{
    return g_state != StartState::NotStarted && pthread_equal(g_mainThread, pthread_self());
}
