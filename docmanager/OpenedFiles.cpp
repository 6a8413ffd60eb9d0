#include "docmanager/OpenedFiles.h"

#include "foundation/FileRewriter.h"
#include "foundation/TextReader.h"

#include <charconv>
#include <fstream>

namespace {

OpenedFile ParseLine(std::string const &line)
{
    size_t const separator = line.rfind(", ");
    if (separator != std::string::npos) {
        char const *first = line.data() + separator + 2;
        char const *last = line.data() + line.size();
        int cursorLine = 0;
        auto const [end, error] = std::from_chars(first, last, cursorLine);
        if (error == std::errc() && end == last && first != last && cursorLine >= 0)
            return {line.substr(0, separator), cursorLine};
    }
    return {line, 0};
}

} // namespace

bool WriteOpenedFiles(std::string const &filePath, std::vector<OpenedFile> const &files, std::string &error)
{
    std::string text;
    for (OpenedFile const &file : files) {
        if (file.path.empty() || file.path.find_first_of("\r\n") != std::string::npos)
            continue;
        text += file.path + ", " + std::to_string(file.cursorLine < 0 ? 0 : file.cursorLine) + "\n";
    }
    return ReplaceFile(filePath, text, &error);
}

std::vector<OpenedFile> ReadOpenedFiles(std::string const &filePath)
{
    std::vector<OpenedFile> files;
    std::ifstream in(filePath, std::ios::binary);
    SkippedLineWarning skipped(filePath);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        OpenedFile file = ParseLine(line);
        // An empty path would open the working folder.
        if (file.path.empty())
            skipped.Skip(number, "The line names no file and was skipped");
        else
            files.push_back(std::move(file));
    }
    return files;
}
