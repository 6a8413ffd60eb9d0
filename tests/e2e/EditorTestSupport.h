// Helpers of the tests that run the real executable: the test's own data directory (named to
// the editor by CODEPLINKET_DATA: a copy of the shipped data/, to which a test adds code to
// startup.py) and waiting for a file the editor or its script writes.
#pragma once

#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <string>

void CopyShippedData(TempDir const &data);

// Adds the code at the end of the copy's startup.py.
void AppendToStartupScript(TempDir const &data, std::string const &code);

bool PathExists(std::string const &path);

// Waits until the file exists; false when it did not appear in time.
bool WaitForFile(std::string const &path, double seconds);

// The editor run headless (SDL's dummy driver, no display variables) in a private home with
// the data directory given; 30 s before it is stopped.
ProcessOptions HeadlessOptions(TempDir const &config, TempDir const &data);
