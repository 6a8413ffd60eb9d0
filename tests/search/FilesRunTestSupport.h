// Helpers of the find-across-files tests: the result texts and a run taken to its end.
#pragma once

#include "search/FilesRun.h"

#include <string>
#include <unistd.h>
#include <vector>

namespace files_run_test {

inline std::vector<std::string> Texts(ResultList const &results)
{
    std::vector<std::string> out;
    for (int i = 0; i < results.Count(); ++i)
        out.push_back(results.Line(i).text);
    return out;
}

inline void RunToEnd(FilesRun &run)
{
    while (run.Advance(5))
        usleep(100);
}

inline FilesRunRequest Request(std::string const &root, std::string const &pattern)
{
    FilesRunRequest request;
    request.root = root;
    request.pattern = pattern;
    request.workers = 2;
    return request;
}

} // namespace files_run_test
