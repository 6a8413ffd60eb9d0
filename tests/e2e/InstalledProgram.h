// Checks shared by the tests of an installed tree (cmake --install) and of the Debian
// package unpacked into a scratch root: the same program under a prefix must run.
#pragma once

#include <string>

// The rest of the first line of the text that begins with the prefix ("" when none), as
// the fields of a desktop entry ("Exec=") or of a package's control text (" Depends: ") are.
std::string LineAfter(std::string const &text, std::string const &prefix);

// The build's own program, its folder (with CPackConfig.cmake) and its --version line.
std::string BuildDirectory();
std::string BuildVersionLine();

// The program at <prefix>/bin/codeplinket starts with no data folder named, finds
// <prefix>/share/codeplinket/data by itself (its start-up script runs), opens a file and
// ends with status 0 on SIGTERM, leaving the file as it was. Reports through gtest.
void ExpectInstalledProgramRuns(std::string const &prefix);

// The AppStream file under <prefix>/share/metainfo passes appstreamcli's validation and the
// manual page under <prefix>/share/man/man1 renders without warnings.
void ExpectDesktopMetadataValid(std::string const &prefix);
