// The widget history file on any bytes: whatever a run keeps, the next run keeps too.
#include "settings/WidgetHistory.h"
#include "tests/fuzz/FuzzInput.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace {

// The entries written, one line each. The file lists them in the table's slot order,
// which may differ from run to run when names share slots, so they are compared sorted.
std::vector<std::string> LoadAndSave(std::string const &path)
{
    WidgetHistory history(path);
    if (!history.Save())
        return {};
    std::istringstream file(ReadWholeFile(path));
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const *data, size_t size)
{
    std::string const path = WriteInputFile("widget_history", data, size);
    std::vector<std::string> const first = LoadAndSave(path);
    if (LoadAndSave(path) != first)
        __builtin_trap(); // an entry lost or changed on the second run
    return 0;
}
