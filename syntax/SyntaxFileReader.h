// Reads one syntax file into a language.
//
// One item per line, read with the program's text reader (tokens split at space, tab and
// "=", "#" starts a comment, "\#" is a literal "#"); the first token is the key, in any
// letter case:
//   LanguageName NAME          FilenamePattern GLOB (several allowed)
//   LineComment MARKER         BlockCommentStart MARKER     BlockCommentEnd MARKER
//   MultilineString MARKER     (backslashes removed, so \"\"\" is three double quotes)
//   FilenameColour RRGGBB      keywords ... EndMarker (one keyword per line between them)
//   any per-language preference, then its value for this language (e.g. TabSize 8),
//   anywhere in the file (applied under the file's final LanguageName)
//
// A bad line is skipped; all of a file's bad lines are reported in one warning that names
// the file and each line. Reading goes on, so one broken file never stops the editor.
#pragma once

#include <memory>
#include <string>

class HighlighterLanguage;
class PrefsManager;

// nullptr (after a warning) when the file cannot be opened. Preference lines make items
// shaped by the PrefsManager's settings; without one (prefs nullptr) they are reported
// and skipped.
std::unique_ptr<HighlighterLanguage> ReadSyntaxFile(std::string const &path, PrefsManager const *prefs);
