// The README's command reference, made from the command catalogue: one table per receiver,
// each command with its argument and description. scripts/commands-table.py puts it into
// the README (from "codeplinket --command-reference"); a test finds it stale.
#pragma once

#include <string>

// The reference of the whole program's commands (fills the catalogue first).
std::string MakeCommandReference();

// The same for whatever the catalogue holds now.
std::string CommandReferenceOfCatalogue();
