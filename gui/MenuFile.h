// Reading config_menus.txt into the menu bar. One item per line, made of tokens in any
// order:
//   menu=<title>       the menu the item belongs to (made, with its Alt key, if new)
//   label=<text>       the text shown; label=separator draws a line
//   key=<n>            the underlined letter's index into the label (after the label;
//                      -1 for none; 0 when not given)
//   object=<receiver>  command=<command>  [argument]
//   submenu=<name>     the item opens the submenu of that name; later lines fill it with
//                      menu=<name>. The submenu "RecentFiles" lists the recent files (else
//                      they follow the items of the "File" menu).
// A line with only menu= makes the menu. A damaged line is one warning box that names the
// file and the line, and is skipped; two items of a menu with the same hotkey letter are
// not an error (the later one loses its hotkey).
#pragma once

#include <string>

class MenuBar;

// False (with the reason) when the file cannot be read.
bool LoadMenusFile(MenuBar &bar, std::string const &path, std::string &reason);

// The shipped file: a file that cannot be read stops the program, as the key bindings do.
// Then the recent files are listed.
void LoadMenus(MenuBar &bar, std::string const &path);
