// EditorConfig: the .editorconfig files from a file's folder up to the first one marked
// root = true say how that file is edited. Their properties become settings of the one
// document (never the user's settings):
//   indent_style   space / tab      -> TabsAsSpaces 1 / 0
//   indent_size, tab_width          -> TabSize (this editor has one width for both: the
//                                      indent size for spaces, the tab width for tabs)
//   trim_trailing_whitespace        -> RemoveTrailingSpaceOnSave
//   insert_final_newline            -> InsertFinalNewlineOnSave
//   end_of_line    lf / crlf        -> the line ending of a new file
#pragma once

#include <map>
#include <optional>
#include <string>

struct EditorConfigSettings {
    // Setting name to value, over the editor's own for the document.
    std::map<std::string, int, std::less<>> settings;
    // Document::kLineEndingUnix or kLineEndingDos, for a file that does not exist yet.
    std::optional<int> lineEnding;
    // Why the files could not be read (empty when they could, or there were none).
    std::string error;
};

// The properties for the file at this full path.
EditorConfigSettings ReadEditorConfig(std::string const &fullPath);
