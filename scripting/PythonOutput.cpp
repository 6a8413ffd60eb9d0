#include "scripting/PythonOutput.h"

#include "commands/CommandSender.h"
#include "commands/PostedCommands.h"
#include "scripting/PythonText.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace {

char const kConsoleName[] = "PythonOutput";
char const kSenderName[] = "Script";

// Whether the console existed when the main thread last looked; other threads cannot
// search the widget tree themselves.
std::atomic<bool> g_consoleSeen{false};

// Command arguments are C strings: a NUL a script prints must not cut the line short.
std::string WithVisibleNuls(std::string_view text)
{
    std::string line;
    line.reserve(text.size());
    for (char const c : text) {
        if (c == '\0')
            line += "\\x00";
        else
            line += c;
    }
    return line;
}

void WriteToStandardError(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

// sys.stdout.write / sys.stderr.write: one str, answers the number of characters taken.
PyObject *CatcherWrite(PyObject *, PyObject *text)
{
    if (!PyUnicode_Check(text)) {
        PyErr_Format(PyExc_TypeError, "write() argument must be str, not %.100s", Py_TYPE(text)->tp_name);
        return nullptr;
    }
    PythonRef encoded(PyUnicode_AsEncodedString(text, "utf-8", "surrogateescape"));
    if (!encoded)
        return nullptr;
    std::string_view const bytes(PyBytes_AS_STRING(encoded.Get()),
                                 static_cast<size_t>(PyBytes_GET_SIZE(encoded.Get())));
    // The console's command may itself run Python (or take a while): let other
    // threads run meanwhile, as for any call out of the interpreter.
    Py_BEGIN_ALLOW_THREADS
    WritePythonOutput(bytes);
    Py_END_ALLOW_THREADS
    return PyLong_FromSsize_t(PyUnicode_GET_LENGTH(text));
}

PyMethodDef g_writeMethod = {"write", CatcherWrite, METH_O, "Write text to the editor's Python console."};

char const kCatcherSource[] =
    "class StreamCatcher:\n"
    "    \"\"\"Sends what Python prints to the editor's Python console.\"\"\"\n"
    "    encoding = 'utf-8'\n"
    "    errors = 'surrogateescape'\n"
    "    write = staticmethod(_write)\n"
    "    def flush(self):\n"
    "        pass\n"
    "    def isatty(self):\n"
    "        return False\n"
    "    def writable(self):\n"
    "        return True\n"
    "import io, sys\n"
    "sys.stdout = StreamCatcher()\n"
    "sys.stderr = StreamCatcher()\n"
    // Reading the terminal would freeze the editor: scripts read an empty input instead.
    "sys.stdin = io.StringIO()\n";

} // namespace

bool InstallPythonOutputRedirection()
{
    PythonRef write(PyCFunction_New(&g_writeMethod, nullptr));
    PythonRef globals(PyDict_New());
    if (!write || !globals || PyDict_SetItemString(globals.Get(), "_write", write.Get()) < 0 ||
        PyDict_SetItemString(globals.Get(), "__builtins__", PyEval_GetBuiltins()) < 0) {
        PyErr_Print();
        return false;
    }
    PythonRef result(PyRun_String(kCatcherSource, Py_file_input, globals.Get(), globals.Get()));
    if (!result) {
        PyErr_Print();
        return false;
    }
    return true;
}

void WritePythonOutput(std::string_view text)
{
    if (text.empty())
        return; // print(..., end='') writes nothing worth a command
    if (IsPythonMainThread()) {
        CommandReceiver *console = FindCommandReceiver(kConsoleName);
        g_consoleSeen = console != nullptr;
        // Straight to the console, not through SendCommand: a statement that prints
        // megabytes must not fill the command history with its output.
        if (console)
            console->HandleCommand(kSenderName, "InsertLine", WithVisibleNuls(text).c_str());
        else
            WriteToStandardError(text);
        return;
    }
    if (g_consoleSeen)
        PostCommand(kSenderName, kConsoleName, "InsertLine", WithVisibleNuls(text).c_str());
    else
        WriteToStandardError(text);
}

void ReportPythonError(bool bringConsoleToFront)
{
    if (!PyErr_Occurred())
        return;
    // Not PyErr_Print: on SystemExit it would end the process.
    PyObject *type = nullptr;
    PyObject *value = nullptr;
    PyObject *traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);
    if (traceback && value)
        PyException_SetTraceback(value, traceback);
    PySys_SetObject("last_type", type);
    PySys_SetObject("last_value", value);
    PySys_SetObject("last_traceback", traceback);
    PyErr_Display(type, value, traceback);
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
    PyErr_Clear();

    // The GUI manager's SetFocus also shows the console and every widget above it.
    if (bringConsoleToFront && FindCommandReceiver(kConsoleName))
        SendCommandAndFree(kSenderName, "GuiManager", "SetFocus", kConsoleName);
}
