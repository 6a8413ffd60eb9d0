// Where this build's executable, sources and shipped data are. The paths are written into
// one generated file of the build directory, so that every other test file compiles the
// same in any checkout and the compiler cache can share it between checkouts.
#pragma once

char const *BuildExecutablePath();
char const *BuildSourceDirectory();
char const *BuildDataDirectory();

#define PLINKET_EXECUTABLE (BuildExecutablePath())
#define PLINKET_SOURCE_DIR (BuildSourceDirectory())
#define PLINKET_DATA_DIR (BuildDataDirectory())
