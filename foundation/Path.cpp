/*
 * Turns path text into one normal form and cuts it into parts. NormalisePath does the central
 * work: AbsolutePath puts the current directory in front of relative text and then normalises, and
 * Path::Set splits that result. Apart from asking for the current directory, nothing here consults
 * the file system, so a ".." after a symbolic link is resolved by text alone.
 */
#include "foundation/Path.h"

#include <cerrno>
#include <unistd.h>
#include <vector>

bool IsRelativePath(std::string_view path)
{
    return path.empty() || path.front() != '/';
}

// For "/a/./b//../c" the list grows to a, b, then ".." removes b and c follows, giving "/a/c". The
// components are views into path, so path must stay unchanged until result has been built from
// them.
void NormalisePath(std::string &path)
{
    if (path.empty())
        return;
    bool const absolute = path.front() == '/';
    std::vector<std::string_view> components;
    std::string_view rest(path);
    while (!rest.empty()) {
        size_t const slash = rest.find('/');
        std::string_view const component = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (component.empty() || component == ".")
            continue;
        if (component == "..") {
            // A ".." that was kept cannot be cancelled by the next one: "../../a" keeps both,
            // while "/../a" becomes "/a".
            if (!components.empty() && components.back() != "..")
                components.pop_back();
            else if (!absolute)
                components.push_back(component); // nothing to cancel: keep it
            continue; // the parent of "/" is "/"
        }
        components.push_back(component);
    }

    std::string result;
    result.reserve(path.size());
    for (std::string_view const component : components) {
        if (absolute || !result.empty())
            result += '/';
        result += component;
    }
    if (result.empty())
        result.assign(1, absolute ? '/' : '.');
    path = std::move(result);
}

std::string NormalisedPath(std::string_view path)
{
    std::string result(path);
    NormalisePath(result);
    return result;
}

namespace {

std::string CurrentDirectory()
{
    std::string buffer(256, '\0');
    for (;;) {
        if (getcwd(buffer.data(), buffer.size()))
            return buffer.c_str();
        if (errno != ERANGE)
            return "/"; // the directory was removed: nothing better to anchor to
        // ERANGE means the buffer was too small, so try again with twice the room.
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

std::string AbsolutePath(std::string_view path)
{
    std::string result;
    if (IsRelativePath(path)) {
        result = CurrentDirectory();
        result += '/';
    }
    result += path;
    NormalisePath(result);
    return result;
}

std::string ParentDirectoryOf(std::string_view path)
{
    size_t const slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return ".";
    return slash == 0 ? std::string("/") : std::string(path.substr(0, slash));
}

std::string_view FileNameOf(std::string_view path)
{
    size_t const slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Empty text stands for the current directory. For "/" the directory is "/" and the name is empty.
void Path::Set(std::string_view text)
{
    m_full = AbsolutePath(text);
    size_t const slash = m_full.rfind('/');
    if (slash == std::string::npos) {
        m_directory = m_full;
        m_name.clear();
    } else {
        m_directory = m_full.substr(0, slash + 1);
        m_name = m_full.substr(slash + 1);
    }
    // The last dot decides: "notes.tar.gz" has the extension "gz", and "notes." has an empty one.
    size_t const dot = m_name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        m_extension.clear();
    else
        m_extension = m_name.substr(dot + 1);
}
