// The syntax file reader on any file, with the program's settings for its preference lines.
#include "settings/DefaultSettings.h"
#include "settings/PrefsManager.h"
#include "syntax/HighlighterLanguage.h"
#include "syntax/SyntaxFileReader.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const *data, size_t size)
{
    static PrefsManager *const prefs = [] {
        auto *made = new PrefsManager;
        RegisterDefaultSettings(*made);
        return made;
    }();
    std::string const path = WriteInputFile("syntax", data, size);
    std::unique_ptr<HighlighterLanguage> const language = ReadSyntaxFile(path, prefs);
    if (!language)
        __builtin_trap(); // the file exists, so a language always comes back
    return 0;
}
