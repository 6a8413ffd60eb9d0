// The document's command table: every editing command a view passes on, by name.
#pragma once

#include "commands/CommandCatalogue.h"
#include "commands/CommandValue.h"

#include <vector>

class Document;

// Runs the command (names compared without regard to case): Nothing when handled without a
// value, the value of the "Get" queries, None for a command it does not know. A "Get" or
// "Set" it does not know answers Nothing; an editing command on a file still loading is
// refused (Nothing, with the reason on the status bar).
CommandValue HandleDocumentCommand(Document &doc, char const *command, char const *argument);

// The table, for the command catalogue.
std::vector<CommandInfo> DescribeDocumentCommands();

struct DocumentSaveOptions;

// Saves with the clean-up the options (by default the document language's settings) ask
// for, and tells the user: "File saved" on the status bar, or a "Code Plinket" box saying
// why not. Asks first (MayOverwriteFile). Returns whether the file was written.
bool SaveDocumentAndReport(Document &doc);
bool SaveDocumentAndReport(Document &doc, DocumentSaveOptions const &options);
// Asks before a save replaces what another program wrote to the file since it was read or
// saved here, and offers to make a read-only file writable. False when the user said no
// (or the file stays read only): nothing is written and the document keeps its text.
bool MayOverwriteFile(Document &doc);
// Makes the file writable and says so on the status bar, or that it could not.
bool MakeWritableAndReport(Document &doc);
