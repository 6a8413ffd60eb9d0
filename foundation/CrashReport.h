// On a crash (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) writes "plinket.dmp" into the
// home directory - the signal, the faulting address (or, for a signal another process
// sent, that process) and a backtrace, never document contents - with mode 0600, then
// lets the default action run (core dump, exit status).
//
// The handler runs on an alternate signal stack, so that a stack overflow can still be
// reported. Every thread needs its own: the installing thread gets one at once, and every
// thread started after it - by the program, or by a library such as Python - gets one as
// it starts, through a hook on pthread_create (CrashReportThreads.h).
#pragma once

#include <string>

// Installs the handlers. The report goes to directory/plinket.dmp.
void InstallCrashReport(std::string const &directory);
