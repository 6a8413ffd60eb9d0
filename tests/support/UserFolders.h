// A private world's per-user folders, all under one temporary folder: settings in
// <base>/CodePlinket (XDG_CONFIG_HOME), what the editor remembers in
// <base>/state/codeplinket (XDG_STATE_HOME), caches and the user's data beside them. Every
// test that starts the editor names all of them, so that no run shares the real ones.
#pragma once

#include <map>
#include <string>

inline void SetUserFolders(std::map<std::string, std::string> &environment, std::string const &base)
{
    environment["XDG_CONFIG_HOME"] = base;
    environment["XDG_STATE_HOME"] = base + "/state";
    environment["XDG_CACHE_HOME"] = base + "/cache";
    environment["XDG_DATA_HOME"] = base + "/share";
}

// A file of the editor's state (recovery, widget_history.txt, opened_files.prj...).
inline std::string StateFileIn(std::string const &base, std::string const &name)
{
    return base + "/state/codeplinket/" + name;
}
