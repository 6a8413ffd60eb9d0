// The document's command table: every editing command a view passes on, by name.
#pragma once

class Document;

// Runs the command (names compared without regard to case). Returns CommandNothing() when
// handled without a value, a malloc'd text for the "Get" queries, and nullptr for a
// command it does not know.
char *HandleDocumentCommand(Document &doc, char const *command, char const *argument);
