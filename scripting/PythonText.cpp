/*
 * Converts text between the editor's bytes and Python objects. BytesFromPython does the checking
 * and copying for both argument converters and for command results, so a failure in any of them
 * leaves a Python exception set for the caller to pass on or report.
 */
#include "scripting/PythonText.h"

#include "commands/CommandReceiver.h"

#include <cstring>

PyObject *PythonStrFromBytes(std::string_view bytes)
{
    return PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), "surrogateescape");
}

bool BytesFromPython(PyObject *object, std::string &bytes)
{
    // Owns the temporary bytes object that data points into, so it has to live until the copy at
    // the end.
    PythonRef encoded;
    char const *data = nullptr;
    Py_ssize_t length = 0;
    if (PyUnicode_Check(object)) {
        encoded.Reset(PyUnicode_AsEncodedString(object, "utf-8", "surrogateescape"));
        if (!encoded)
            return false;
        data = PyBytes_AS_STRING(encoded.Get());
        length = PyBytes_GET_SIZE(encoded.Get());
    } else if (PyBytes_Check(object)) {
        data = PyBytes_AS_STRING(object);
        length = PyBytes_GET_SIZE(object);
    } else {
        PyErr_Format(PyExc_TypeError, "expected str or bytes, not %.100s", Py_TYPE(object)->tp_name);
        return false;
    }
    // Texts travel on as C strings, where "ab\0cd" would arrive as "ab". On failure the caller's
    // string is left unchanged.
    if (std::memchr(data, '\0', static_cast<size_t>(length))) {
        PyErr_SetString(PyExc_ValueError, "embedded null character");
        return false;
    }
    bytes.assign(data, static_cast<size_t>(length));
    return true;
}

int ConvertTextArgument(PyObject *object, void *bytes)
{
    return BytesFromPython(object, *static_cast<std::string *>(bytes)) ? 1 : 0;
}

int ConvertOptionalTextArgument(PyObject *object, void *argument)
{
    auto &optional = *static_cast<TextArgument *>(argument);
    if (object == Py_None) {
        optional.present = false;
        return 1;
    }
    // A failed conversion also leaves present false; only the return value of 0 tells it from
    // None.
    optional.present = BytesFromPython(object, optional.text);
    return optional.present ? 1 : 0;
}

bool CommandResultFromPython(PyObject *result, CommandValue &value)
{
    // Set first, so that None, a float or a list simply falls through and counts as success with
    // no text.
    value = CommandValue::Nothing();
    std::string text;
    if (PyUnicode_Check(result) || PyBytes_Check(result)) {
        if (!BytesFromPython(result, text))
            return false;
        value = CommandValue::Text(text);
    } else if (PyLong_Check(result)) {
        // Decimal of the integer's value: any size, and True gives "1", not "True".
        PythonRef decimal(PyNumber_ToBase(result, 10));
        if (!decimal || !BytesFromPython(decimal.Get(), text))
            return false;
        value = CommandValue::Text(text);
    }
    return true;
}
