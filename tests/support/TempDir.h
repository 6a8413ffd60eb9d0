// A real temporary directory on disk, removed with everything in it at the end of scope.
// Tests and benchmarks alike make their files in one.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TempDir {
public:
    // Makes "<prefix>-XXXXXX" in $TMPDIR, else /tmp. When that fails the run stops with a
    // message (exit status 1): a test or benchmark must never go on to write its files,
    // or remove them, somewhere it did not make.
    explicit TempDir(std::string_view prefix = "plinket-test");
    ~TempDir();
    TempDir(TempDir const &) = delete;
    TempDir &operator=(TempDir const &) = delete;

    std::string const &Path() const { return m_path; }
    // Path() + "/" + name.
    std::string File(std::string const &name) const;
    // Writes the bytes to Path()/name (creating parent directories) and returns the path.
    std::string Write(std::string const &name, std::string const &bytes) const;
    // A tree at once: each file (name, bytes) written as Write does.
    void WriteFiles(std::vector<std::pair<std::string, std::string>> const &files) const;

private:
    std::string m_path;
};

// The names in a directory, sorted, without "." and "..".
std::vector<std::string> ListDirectoryNames(std::string const &directory);

// Whole-file helpers for tests.
std::string ReadFileBytes(std::string const &path);
bool WriteFileBytes(std::string const &path, std::string const &bytes);
