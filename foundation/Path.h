// Paths inside the program: one normal form, and the record that splits a path.
//
// The normal form uses "/" between components, has no runs of "/", no "." components, no
// ".." component that follows a name, and no trailing "/". It is found from the text alone:
// letter case and backslashes are kept (Linux names are case-sensitive and a backslash is
// an ordinary character), and names that merely contain dots, such as "notes..txt", stay.
#pragma once

#include <string>
#include <string_view>

// A path is relative unless it begins with "/".
bool IsRelativePath(std::string_view path);

// Normalises the path in place (see above). "/.." stays "/"; a relative path keeps the
// leading ".." components it cannot resolve; a relative path that cancels out becomes ".".
void NormalisePath(std::string &path);
std::string NormalisedPath(std::string_view path);

// The text before the last "/", as typed (not normalised): "/" for "/notes.txt", "." for
// a bare name.
std::string ParentDirectoryOf(std::string_view path);
// The text after the last "/": the whole path when it has none.
std::string_view FileNameOf(std::string_view path);

// The current directory followed by "/" and a relative path, then normalised; an
// absolute path is only normalised.
std::string AbsolutePath(std::string_view path);

// A normalised absolute path split into its parts.
class Path {
public:
    Path() = default;
    explicit Path(std::string_view text) { Set(text); }

    // Makes the text absolute and normalised, then fills the parts.
    void Set(std::string_view text);

    // "/home/ann/notes.txt"
    std::string const &Full() const { return m_full; }
    // Up to and including the last "/": "/home/ann/" ("/" for "/notes.txt").
    std::string const &Directory() const { return m_directory; }
    // After the last "/": "notes.txt".
    std::string const &Name() const { return m_name; }
    // After the last "." of the name: "txt"; empty when the name has no "." after its
    // first character (".bashrc", "Makefile").
    std::string const &Extension() const { return m_extension; }

private:
    std::string m_full;
    std::string m_directory;
    std::string m_name;
    std::string m_extension;
};
