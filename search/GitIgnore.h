// Git's ignore rules, as git and ripgrep apply them while walking a tree: the global
// excludes file (core.excludesFile, else $XDG_CONFIG_HOME/git/ignore), the repository's
// .git/info/exclude and a .gitignore in any folder. A later rule overrides an earlier one,
// a deeper file overrides the files above it, "!" re-includes, a trailing "/" matches
// folders only, and a pattern with a "/" before its end is anchored at its file's folder.
// The rules only apply inside a git repository (a folder holding ".git" at or above the
// searched folder), as with git itself.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Git's wildmatch with its pathname rule: "*", "?" and classes never match "/", and "**"
// between slashes (or at either end) matches any number of folders.
bool GitWildMatch(std::string_view pattern, std::string_view text);

// The rules of one ignore file.
class IgnoreRules {
public:
    enum class Verdict { None, Ignored, Included };

    // The text of an ignore file whose folder is base ("" for the repository's top,
    // else "a/b", relative to it).
    void Parse(std::string_view text, std::string base);
    bool Empty() const { return m_rules.empty(); }
    // The last rule that matches the path (relative to the repository's top).
    Verdict Match(std::string_view path, std::string_view name, bool isFolder) const;

private:
    struct Rule {
        std::string glob;
        bool negated = false;
        bool foldersOnly = false;
        bool anchored = false; // matched against the path from base, else the name alone
    };
    std::string m_base;
    std::vector<Rule> m_rules;
};

// The rules in force in one folder of a walk: its own .gitignore over its parent's.
class IgnoreStack {
public:
    // The stack for a walk of root: the global and repository rules and the .gitignore
    // files of the folders from the repository's top down to the root. Empty (nothing
    // ignored) when root is in no repository.
    static std::shared_ptr<IgnoreStack const> ForRoot(std::string const &root);
    // The stack of a subfolder (relative to the walk's root) holding a .gitignore.
    static std::shared_ptr<IgnoreStack const> WithFile(std::shared_ptr<IgnoreStack const> parent,
                                                       std::string const &folderPath,
                                                       std::string const &relative);

    bool InRepository() const { return m_inRepository; }
    // relative: the entry's path from the walk's root.
    bool IsIgnored(std::string_view relative, std::string_view name, bool isFolder) const;

private:
    std::shared_ptr<IgnoreStack const> m_parent;
    IgnoreRules m_rules;
    std::string m_prefix; // the walk's root relative to the repository's top, "" or "a/b/"
    bool m_inRepository = false;
};

// The global excludes file git would read: core.excludesFile from the user's git
// configuration, else $XDG_CONFIG_HOME/git/ignore (~/.config/git/ignore).
std::string GlobalExcludesPath();
