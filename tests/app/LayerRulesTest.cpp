// The program's folders are layers: a folder may include its own headers and those of the
// folders below it, never one above. This walks every source file and checks each
// #include "folder/..." against the table, so that a new dependency upwards fails here
// instead of tying the layers into a knot.
#include "tests/support/BuildPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Bottom to top; each folder lists the folders it may include besides itself.
std::map<std::string, std::set<std::string>> const &AllowedIncludes()
{
    static std::map<std::string, std::set<std::string>> const table = [] {
        std::map<std::string, std::set<std::string>> t;
        t["foundation"] = {};
        t["commands"] = {"foundation"};
        t["platform"] = {"foundation", "commands"};
        t["settings"] = {"foundation", "commands"};
        t["syntax"] = {"foundation", "commands", "settings"};
        t["document"] = {"foundation", "commands", "platform", "settings", "syntax"};
        t["bindings"] = {"foundation", "commands", "platform", "settings"};
        t["gui"] = {"foundation", "commands", "platform", "settings", "bindings"};
        t["docview"] = {"foundation", "commands", "platform", "settings", "syntax", "document", "bindings", "gui"};
        t["docmanager"] = t["docview"];
        t["docmanager"].insert("docview");
        t["search"] = t["docmanager"];
        t["search"].insert("docmanager");
        t["scripting"] = t["search"];
        t["scripting"].insert("search");
        t["app"] = t["scripting"];
        t["app"].insert("scripting");
        return t;
    }();
    return table;
}

// The folder named by a line such as `#include "document/Document.h"`, or "" for any other line.
std::string IncludedFolder(std::string const &line)
{
    std::string const prefix = "#include \"";
    if (line.rfind(prefix, 0) != 0)
        return "";
    std::string::size_type const slash = line.find('/', prefix.size());
    std::string::size_type const quote = line.find('"', prefix.size());
    if (slash == std::string::npos || quote == std::string::npos || slash > quote)
        return "";
    return line.substr(prefix.size(), slash - prefix.size());
}

TEST(LayerRules, EveryIncludeGoesToTheSameLayerOrOneBelow)
{
    fs::path const root = PLINKET_SOURCE_DIR;
    std::vector<std::string> violations;
    int filesChecked = 0;
    for (auto const &[folder, allowed] : AllowedIncludes()) {
        if (!fs::is_directory(root / folder))
            continue;
        for (auto const &entry : fs::recursive_directory_iterator(root / folder)) {
            std::string const extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
                continue;
            ++filesChecked;
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                std::string const included = IncludedFolder(line);
                bool const known = AllowedIncludes().count(included) != 0;
                if (known && included != folder && allowed.count(included) == 0)
                    violations.push_back(fs::relative(entry.path(), root).string() + ":" +
                                         std::to_string(number) + ": " + line);
            }
        }
    }
    EXPECT_GT(filesChecked, 100) << "the source folders were not found under " << root;
    std::string report;
    for (std::string const &violation : violations)
        report += "  " + violation + "\n";
    EXPECT_TRUE(violations.empty()) << "includes that reach a higher layer:\n" << report;
}

TEST(LayerRules, TheTableRecognisesIncludeLines)
{
    struct Case {
        char const *line;
        char const *folder;
    };
    Case const cases[] = {
        {"#include \"document/Document.h\"", "document"},
        {"#include \"foundation/Service.h\" // why", "foundation"},
        {"#include <vector>", ""},
        {"#include \"Local.h\"", ""},
        {"// #include \"app/AppMain.h\"", ""},
    };
    for (Case const &c : cases)
        EXPECT_EQ(IncludedFolder(c.line), c.folder) << c.line;
}

} // namespace
