// The settings file on any bytes: loading never fails hard, and what is written once reads
// back to the same file.
#include "settings/DefaultSettings.h"
#include "settings/PrefsManager.h"
#include "tests/fuzz/FuzzInput.h"

namespace {

std::string LoadAndSave(std::string const &path)
{
    PrefsManager prefs;
    RegisterDefaultSettings(prefs);
    prefs.Load(path);
    if (!prefs.Save())
        return std::string();
    return ReadWholeFile(path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const *data, size_t size)
{
    std::string const path = WriteInputFile("settings", data, size);
    std::string const first = LoadAndSave(path);
    if (LoadAndSave(path) != first)
        __builtin_trap(); // the second run must change nothing
    return 0;
}
