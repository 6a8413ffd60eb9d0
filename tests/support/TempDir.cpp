/*
 * Makes a uniquely named directory, hands out paths inside it, and deletes the whole tree when the
 * object goes. Writing several files goes through the single-file write, which creates missing
 * parent directories first. The free functions take plain paths and work without such an object; a
 * file or directory that cannot be opened reads as empty.
 */
#include "tests/support/TempDir.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

TempDir::TempDir(std::string_view prefix)
{
    char const *tmpdir = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset; used as it is, it would put the directory straight under
    // "/".
    std::string const parent = tmpdir && *tmpdir ? tmpdir : "/tmp";
    // mkdtemp replaces the six X's in this buffer, so afterwards it holds the real path.
    std::string pattern = parent + "/" + std::string(prefix) + "-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "Couldn't make a temporary directory in '%s': %s\n", parent.c_str(),
                     std::strerror(errno));
        std::exit(EXIT_FAILURE);
    }
    m_path = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // Tests may leave read-only directories behind; make them removable first.
    for (auto it = std::filesystem::recursive_directory_iterator(
             m_path, std::filesystem::directory_options::skip_permission_denied, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // The iterator enters a directory only on increment, so the owner's rights are back before
        // it is opened. is_directory follows links, hence the second test: a link's target outside
        // the tree keeps its permissions.
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempDir::File(std::string const &name) const
{
    return m_path + "/" + name;
}

std::string TempDir::Write(std::string const &name, std::string const &bytes) const
{
    std::string const path = File(name);
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    WriteFileBytes(path, bytes);
    return path;
}

void TempDir::WriteFiles(std::vector<std::pair<std::string, std::string>> const &files) const
{
    for (auto const &[name, bytes] : files)
        Write(name, bytes);
}

std::string ReadFileBytes(std::string const &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFileBytes(std::string const &path, std::string const &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::vector<std::string> ListDirectoryNames(std::string const &directory)
{
    std::vector<std::string> names;
    if (DIR *dir = opendir(directory.c_str())) {
        while (dirent *entry = readdir(dir)) {
            std::string const name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(dir);
    }
    // readdir promises no order; sorted names can be compared directly.
    std::sort(names.begin(), names.end());
    return names;
}
