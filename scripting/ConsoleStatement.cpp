/*
 * Compiles the typed source with codeop, then evaluates the code object with the dictionary of
 * `__main__` as both globals and locals, so names set by one statement are there for the next.
 */
#include "scripting/ConsoleStatement.h"

#include "scripting/PythonInterpreter.h"
#include "scripting/PythonOutput.h"
#include "scripting/PythonText.h"

namespace {

// codeop.compile_command(source, "<stdin>", "single"): a code object, None when more
// lines are needed, or nullptr with the error set.
PyObject *CompileInteractive(std::string const &source)
{
    PythonRef codeop(PyImport_ImportModule("codeop"));
    if (!codeop)
        return nullptr;
    PythonRef text(PythonStrFromBytes(source));
    if (!text)
        return nullptr;
    return PyObject_CallMethod(codeop.Get(), "compile_command", "Oss", text.Get(), "<stdin>", "single");
}

} // namespace

ConsoleOutcome RunConsoleStatement(std::string const &source)
{
    // Declared before the code reference, so it is destroyed after it and the reference is dropped
    // under the lock.
    PythonLock lock;
    PythonRef code(CompileInteractive(source));
    if (code && code.Get() == Py_None)
        return ConsoleOutcome::Incomplete;
    if (code) {
        PyObject *mainModule = PyImport_AddModule("__main__"); // borrowed
        PyObject *globals = mainModule ? PyModule_GetDict(mainModule) : nullptr;
        if (globals)
            PythonRef const result(PyEval_EvalCode(code.Get(), globals, globals));
    }
    // A null code arrives here with its compile error still set, so syntax and run-time errors
    // share this call.
    ReportPythonError(false);
    return ConsoleOutcome::Ran;
}
