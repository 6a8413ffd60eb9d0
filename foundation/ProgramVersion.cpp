#include "foundation/ProgramVersion.h"

// Both come from the build (CMakeLists.txt sets them on this file only, so a new version
// recompiles one file).
#ifndef PLINKET_VERSION
#error "PLINKET_VERSION is set by the build"
#endif
#ifndef PLINKET_BUILD_DATE
#error "PLINKET_BUILD_DATE is set by the build"
#endif

char const *ProgramVersion()
{
    return PLINKET_VERSION;
}

char const *BuildDate()
{
    return PLINKET_BUILD_DATE;
}
