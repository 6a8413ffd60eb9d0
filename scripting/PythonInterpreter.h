// The process's one embedded CPython interpreter and the lock discipline around it.
//
// Python runs on the main thread only. Between entries the main thread releases the
// interpreter lock, so threads that a script starts keep running while the editor draws.
// Every entry from the editor into Python holds a PythonLock for its duration.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

// Starts the interpreter once per process: no site module, no Python signal handlers,
// the `editor` module built in and, with `sys`, imported into `__main__`, standard output
// and error redirected to the console.
// Returns false (with the reason on DebugOut) when Python could not start; a second call
// answers whether the first one succeeded.
bool StartPythonInterpreter();

bool IsPythonRunning();

// True on the thread that started the interpreter (the editor's main thread).
bool IsPythonMainThread();

// Holds the interpreter lock for one entry into Python. Entries nest (a script function
// that sends a command that calls another script function).
class PythonLock {
public:
    PythonLock() : m_state(PyGILState_Ensure()) {}
    ~PythonLock() { PyGILState_Release(m_state); }
    PythonLock(PythonLock const &) = delete;
    PythonLock &operator=(PythonLock const &) = delete;

private:
    PyGILState_STATE m_state;
};

// An owned Python reference, released on destruction (the lock must be held).
class PythonRef {
public:
    explicit PythonRef(PyObject *object = nullptr) : m_object(object) {}
    ~PythonRef() { Py_XDECREF(m_object); }
    PythonRef(PythonRef const &) = delete;
    PythonRef &operator=(PythonRef const &) = delete;

    PyObject *Get() const { return m_object; }
    void Reset(PyObject *object)
    {
        Py_XDECREF(m_object);
        m_object = object;
    }
    // Gives the reference away.
    PyObject *Release()
    {
        PyObject *object = m_object;
        m_object = nullptr;
        return object;
    }
    explicit operator bool() const { return m_object != nullptr; }

private:
    PyObject *m_object;
};
