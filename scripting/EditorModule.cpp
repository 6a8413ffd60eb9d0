#include "scripting/EditorModule.h"

#include "commands/CommandSender.h"
#include "foundation/ProgramPaths.h"
#include "foundation/Service.h"
#include "scripting/PythonInterpreter.h"
#include "scripting/PythonOutput.h"
#include "scripting/PythonText.h"
#include "scripting/ShellCommand.h"

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>

namespace {

char const kSenderName[] = "Script";

// A bad argument to an editor function prints its traceback to the console and the
// function answers None; the script carries on.
PyObject *ReportArgumentError()
{
    ReportPythonError(false);
    Py_RETURN_NONE;
}

PyObject *SendCommandFunction(PyObject *, PyObject *args)
{
    std::string object;
    std::string command;
    TextArgument argument;
    if (!PyArg_ParseTuple(args, "O&O&|O&:send_command", ConvertTextArgument, &object, ConvertTextArgument,
                          &command, ConvertOptionalTextArgument, &argument))
        return ReportArgumentError();
    if (!IsPythonMainThread()) {
        // Receivers and widgets belong to the main thread.
        PyErr_SetString(PyExc_RuntimeError, "editor.send_command can only be called on the editor's main thread");
        return nullptr;
    }

    char *result = nullptr;
    Py_BEGIN_ALLOW_THREADS
    // Scripts read the answer as text, as they always have.
    result = SendCommand(kSenderName, object.c_str(), command.c_str(), argument.present ? argument.text.c_str() : nullptr)
                 .ToCResult();
    Py_END_ALLOW_THREADS
    if (!result || IsCommandNothing(result))
        Py_RETURN_NONE;
    PyObject *text = PythonStrFromBytes(result);
    FreeCommandResult(result);
    return text;
}

PyObject *SystemFunction(PyObject *, PyObject *args)
{
    std::string commandLine;
    if (!PyArg_ParseTuple(args, "O&:system", ConvertTextArgument, &commandLine))
        return ReportArgumentError();
    int waitStatus = -1;
    // The command's output and errors go to the console, as the script's own do.
    Py_BEGIN_ALLOW_THREADS
    waitStatus = RunShellCommand(commandLine, [](std::string_view text) { WritePythonOutput(text); });
    Py_END_ALLOW_THREADS
    return PyLong_FromLong(ExitStatusFromSystem(waitStatus));
}

PyObject *RenameFunction(PyObject *, PyObject *args)
{
    std::string oldName;
    std::string newName;
    if (!PyArg_ParseTuple(args, "O&O&:rename", ConvertTextArgument, &oldName, ConvertTextArgument, &newName))
        return ReportArgumentError();
    int renamed = 0;
    Py_BEGIN_ALLOW_THREADS
    // rename(2) replaces an existing target atomically; deleting it first would lose it
    // whenever the rename then failed.
    renamed = std::rename(oldName.c_str(), newName.c_str()) == 0 ? 1 : 0;
    Py_END_ALLOW_THREADS
    return PyLong_FromLong(renamed);
}

PyMethodDef g_editorMethods[] = {
    {"send_command", SendCommandFunction, METH_VARARGS, "Send a command to the editor."},
    {"system", SystemFunction, METH_VARARGS, "Execute a system command line."},
    {"rename", RenameFunction, METH_VARARGS, "Rename a file."},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef g_editorModule = {
    PyModuleDef_HEAD_INIT,
    "editor",
    nullptr, // no module documentation
    -1,
    g_editorMethods,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// editor.home_directory: where scripts keep what they remember (empty before the program's
// paths are known).
PyObject *InitialiseEditorModule()
{
    PythonRef module(PyModule_Create(&g_editorModule));
    ProgramPaths const *paths = Service<ProgramPaths>::Get();
    PythonRef home(PythonStrFromBytes(paths ? paths->homeDirectory : std::string()));
    if (!module || !home || PyModule_AddObjectRef(module.Get(), "home_directory", home.Get()) < 0)
        return nullptr;
    return module.Release();
}

} // namespace

bool RegisterEditorModule()
{
    return PyImport_AppendInittab("editor", InitialiseEditorModule) == 0;
}

int ExitStatusFromSystem(int waitStatus)
{
    if (waitStatus == -1)
        return -1;
    if (WIFEXITED(waitStatus))
        return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus))
        return 128 + WTERMSIG(waitStatus);
    return -1;
}
