// On a crash (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) writes "plinket.dmp" into the
// home directory - the signal, the faulting address and a backtrace, never document
// contents - with mode 0600, then lets the default action run (core dump, exit status).
#pragma once

#include <string>

// Installs the handlers on an alternate stack. The report goes to directory/plinket.dmp.
void InstallCrashReport(std::string const &directory);
