// Every receiver's command table, put into the command catalogue (commands/CommandCatalogue.h)
// before the key and menu files are read, so that their lines are checked against it and
// the command palette and the README's command reference can list it.
#pragma once

// Fills the catalogue afresh (a second call gives the same catalogue).
void CatalogueAllCommands();
