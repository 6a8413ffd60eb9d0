#include "foundation/ProgramVersion.h"

// Made by the build from the project's version (CMakeLists.txt), so a new version
// recompiles this one file.
#include "ProgramVersionBuild.h"

char const *ProgramVersion()
{
    return PLINKET_VERSION;
}

char const *BuildDate()
{
    return PLINKET_BUILD_DATE;
}
