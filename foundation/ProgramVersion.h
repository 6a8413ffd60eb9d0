// The program's version and build date, set in one place: the project() line of the top
// CMakeLists.txt. Shown by --version and in the About box.
#pragma once

char const *ProgramVersion(); // "0.9.0"
char const *BuildDate();      // "2027-01-03", the day the build was configured
