// Alternate signal stacks for the crash report: a stack overflow leaves no stack to run a
// handler on, so every thread needs a stack of its own for it.
//
// This file also defines pthread_create. Linked into the executable, that definition comes
// before the C library's in symbol lookup, so the threads that libraries start (Python's
// among them) pass through it as well as the program's own: once ProtectNewThreads has run,
// each new thread gets its alternate stack before its own code starts.
#pragma once

// Gives the calling thread an alternate signal stack unless it has one; it is freed when
// the thread ends.
void ProtectThisThread();

// From now on, every new thread calls ProtectThisThread as it starts.
void ProtectNewThreads();
