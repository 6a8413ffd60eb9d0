// The process entry: command line, single-instance hand-off, then the application.
#pragma once

// Returns the process exit status: 0 after a normal run, a hand-off or --help; 1 for a
// file that does not exist; 2 for an unknown option.
int RunCodePlinket(int argc, char **argv);
