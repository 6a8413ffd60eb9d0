// Shared by the syntax tests: the purpose-made fixture languages.
#pragma once

#include "syntax/HighlighterLanguage.h"
#include "syntax/SyntaxFileReader.h"

#include "tests/support/BuildPaths.h"

#include <memory>
#include <string>

inline std::string SyntaxFixtureDirectory()
{
    return std::string(PLINKET_SOURCE_DIR) + "/tests/syntax/fixtures";
}

inline std::string SyntaxFixture(char const *name)
{
    return SyntaxFixtureDirectory() + "/" + name;
}

// Reads a fixture without settings (its preference lines are then reported).
inline std::unique_ptr<HighlighterLanguage> LoadFixtureLanguage(char const *name, PrefsManager const *prefs = nullptr)
{
    return ReadSyntaxFile(SyntaxFixture(name), prefs);
}
