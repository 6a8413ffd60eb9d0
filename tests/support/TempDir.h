// A real temporary directory on disk, removed with everything in it at the end of scope.
#pragma once

#include <string>
#include <vector>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(TempDir const &) = delete;
    TempDir &operator=(TempDir const &) = delete;

    std::string const &Path() const { return m_path; }
    // Path() + "/" + name.
    std::string File(std::string const &name) const;
    // Writes the bytes to Path()/name (creating parent directories) and returns the path.
    std::string Write(std::string const &name, std::string const &bytes) const;

private:
    std::string m_path;
};

// The names in a directory, sorted, without "." and "..".
std::vector<std::string> ListDirectoryNames(std::string const &directory);

// Whole-file helpers for tests.
std::string ReadFileBytes(std::string const &path);
bool WriteFileBytes(std::string const &path, std::string const &bytes);
