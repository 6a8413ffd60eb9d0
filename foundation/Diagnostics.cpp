/*
 * Formats printf-style messages and sends them to standard error or to a message box. The variadic
 * functions hand their arguments to FormatStringV, which measures the text before writing it.
 * ReleaseWarning and ReleaseAssert return at once when their condition holds; otherwise both show
 * a box, and ReleaseAssert then ends the process.
 */
#include "foundation/Diagnostics.h"

#include "foundation/MessageBox.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

std::string FormatStringV(char const *format, va_list args)
{
    // Measuring uses up a va_list, so it works on a copy and leaves args for the real write. A
    // formatting error or an empty result gives an empty string.
    va_list copy;
    va_copy(copy, args);
    int const length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0)
        return std::string();
    std::string text(static_cast<size_t>(length), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

std::string FormatString(char const *format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatStringV(format, args);
    va_end(args);
    return text;
}

void DebugOut(char const *format, ...)
{
    va_list args;
    va_start(args, format);
    std::string const text = FormatStringV(format, args);
    va_end(args);
    // The finished text is not used as a format again, so a percent sign in it is printed as it
    // stands.
    std::fputs(text.c_str(), stderr);
}

namespace {

void ShowDiagnosticBox(char const *title, char const *format, va_list args)
{
    ShowMessageBox(title, FormatStringV(format, args), MessageBoxButtons::Ok);
}

} // namespace

void ReleaseWarning(bool condition, char const *format, ...)
{
    if (condition)
        return;
    va_list args;
    va_start(args, format);
    ShowDiagnosticBox("Warning", format, args);
    va_end(args);
}

void ReleaseAssert(bool condition, char const *format, ...)
{
    if (condition)
        return;
    va_list args;
    va_start(args, format);
    ShowDiagnosticBox("Serious Error", format, args);
    va_end(args);
    // No destructors or exit handlers: the program's state is not to be trusted.
    std::fflush(nullptr);
    // _exit does not flush stdio buffers, so the flush has to come first.
    _exit(kFatalExitStatus);
}
