// Text crossing between the editor and Python.
//
// The editor's texts are bytes. They become Python str by UTF-8 decoding with
// "surrogateescape", and str goes back the same way, so any byte sequence survives the
// round trip. A Python bytes object is taken as it is. The lock must be held throughout.
#pragma once

#include "commands/CommandValue.h"

#include "scripting/PythonInterpreter.h"

#include <string>
#include <string_view>

// A new str for the bytes (never fails for any bytes, short of memory).
PyObject *PythonStrFromBytes(std::string_view bytes);

// The bytes of a str or bytes object. Fails with a Python error set (TypeError for other
// types, ValueError for an embedded NUL, which no editor text can carry).
bool BytesFromPython(PyObject *object, std::string &bytes);

// Converters for PyArg_ParseTuple's "O&": a text (str or bytes) into a std::string, and
// an optional text where None also means "no text" into a TextArgument.
int ConvertTextArgument(PyObject *object, void *bytes);

struct TextArgument {
    bool present = false;
    std::string text;
};
int ConvertOptionalTextArgument(PyObject *object, void *argument);

// The answer of a "Script" command for what the function returned: str and bytes give
// the text, int (and bool) its decimal value, anything else the "nothing" sentinel.
// Returns false with a Python error set when the text cannot be converted.
bool CommandResultFromPython(PyObject *result, CommandValue &value);
