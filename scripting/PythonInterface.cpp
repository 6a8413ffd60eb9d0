/*
 * Turns editor commands into calls of Python functions and runs source text in `__main__`.
 * CreatePythonInterface starts the interpreter, registers the receiver and runs the start-up
 * script; what the script defines lands in the `__main__` dictionary, which HandleCommand searches
 * anew for each function call. RunPythonSource does not empty that dictionary first, so a reload
 * replaces functions of the same name, while one dropped from the script stays callable.
 */
#include "scripting/PythonInterface.h"

#include "commands/CommandSender.h"
#include "commands/StatusMessages.h"
#include "foundation/Diagnostics.h"
#include "foundation/HighResTime.h"
#include "foundation/MappedFile.h"
#include "foundation/ProgramPaths.h"
#include "scripting/PythonInterpreter.h"
#include "scripting/PythonOutput.h"
#include "scripting/PythonText.h"

#include <cstring>

namespace {

char const kStartupScriptName[] = "startup.py";


// The dictionary is borrowed too: the module owns it, so callers must not release it. The lock
// must be held.
PyObject *MainDictionary()
{
    PyObject *mainModule = PyImport_AddModule("__main__"); // borrowed
    return mainModule ? PyModule_GetDict(mainModule) : nullptr;
}

// The `__main__` function named exactly like the command (a new reference, so that a
// function that redefines itself while it runs stays alive), or nullptr.
PyObject *FindScriptFunction(char const *command)
{
    PyObject *globals = MainDictionary();
    PythonRef name(PythonStrFromBytes(command));
    if (!globals || !name) {
        PyErr_Clear();
        return nullptr;
    }
    PyObject *function = PyDict_GetItemWithError(globals, name.Get());
    if (!function || !PyCallable_Check(function)) {
        // An error is set here only when the lookup itself failed; an absent or uncallable name
        // leaves none.
        PyErr_Clear();
        return nullptr;
    }
    Py_INCREF(function);
    return function;
}

} // namespace

PythonInterface::PythonInterface() : CommandReceiver("Script")
{
    RegisterCommandReceiver(this);
}

PythonInterface::~PythonInterface()
{
    UnregisterCommandReceiver(this);
}

// Its commands are the start-up script's functions, besides "ReloadStartupScript".
CommandValue PythonInterface::HandleCommand(char const *, char const *command, char const *argument)
{
    ReleaseAssert(IsPythonMainThread(), "PythonInterface::HandleCommand: called outside the main thread");
    // Exact case: "reloadstartupscript" is looked up as a script function instead.
    if (std::strcmp(command, "ReloadStartupScript") == 0) {
        RunStartupScript(false);
        return CommandValue::Nothing();
    }

    // Taken before the references below are made: locals are destroyed in reverse order, so those
    // are released while the lock is still held.
    PythonLock lock;
    PythonRef function(FindScriptFunction(command));
    if (!function)
        return CommandValue::Nothing();

    PythonRef result;
    // A null argument calls the function with no parameters, while an empty text still passes one
    // empty str. If the conversion fails, result stays null and the error is reported below.
    if (argument) {
        PythonRef text(PythonStrFromBytes(argument));
        if (text)
            result.Reset(PyObject_CallOneArg(function.Get(), text.Get()));
    } else {
        result.Reset(PyObject_CallNoArgs(function.Get()));
    }
    CommandValue answer;
    if (!result || !CommandResultFromPython(result.Get(), answer)) {
        ReportPythonError(true);
        return CommandValue::Nothing();
    }
    return answer;
}

bool PythonInterface::RunStartupScript(bool missingIsFatal)
{
    std::string const path = DataPath(kStartupScriptName);
    MappedFile script;
    if (!script.Open(path)) {
        ReleaseAssert(!missingIsFatal, "Couldn't open Python startup script '%s'", path.c_str());
        ShowError("Couldn't open Python startup script '%s'", path.c_str());
        return false;
    }
    std::string const source(script.View() ? script.View() : "", static_cast<size_t>(script.Size()));
    if (!RunPythonSource(source, path)) {
        ShowError("Python startup script contained errors");
        return false;
    }
    return true;
}

bool RunPythonSource(std::string const &source, std::string const &fileName)
{
    PythonLock lock;
    PyObject *globals = MainDictionary();
    PythonRef file(PythonStrFromBytes(fileName));
    if (!globals || !file || PyDict_SetItemString(globals, "__file__", file.Get()) < 0) {
        ReportPythonError(true);
        return false;
    }
    PythonRef code;
    // The compile call takes a C string, so "a=1\0b=2" would run as "a=1" alone. With the error
    // set instead, code stays null and the failure is reported below.
    if (source.find('\0') != std::string::npos)
        PyErr_SetString(PyExc_SyntaxError, "source code cannot contain null bytes");
    else
        code.Reset(Py_CompileStringExFlags(source.c_str(), fileName.c_str(), Py_file_input, nullptr, -1));
    // One dictionary serves as globals and locals, so top-level definitions end up where
    // FindScriptFunction looks.
    PythonRef result(code ? PyEval_EvalCode(code.Get(), globals, globals) : nullptr);
    bool const succeeded = static_cast<bool>(result);
    if (!succeeded)
        ReportPythonError(true);
    // __file__ names the script only while it runs, as for any script Python runs.
    if (PyDict_DelItemString(globals, "__file__") < 0)
        PyErr_Clear();
    return succeeded;
}

std::unique_ptr<PythonInterface> CreatePythonInterface()
{
    if (IsPythonRunning())
        return nullptr;
    double const startTime = GetHighResTime();
    if (!StartPythonInterpreter()) {
        ReleaseWarning(false, "Python could not be started; scripting is not available.");
        return nullptr;
    }
    // The constructor registers the receiver, so "Script" can already be reached while the
    // start-up script runs. A script that opens but raises an error still leaves scripting
    // installed.
    auto scripting = std::make_unique<PythonInterface>();
    scripting->RunStartupScript(true);
    DebugOut("Python startup time %.2f\n", GetHighResTime() - startTime);
    return scripting;
}
