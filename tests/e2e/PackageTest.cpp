// cpack -G DEB makes a Debian package that declares what the program needs, ships a
// stripped binary with its symbols in a package of their own, and runs when unpacked
// into a scratch root.
#include "tests/e2e/EditorTestSupport.h"
#include "tests/e2e/InstalledProgram.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbSession.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <string>

namespace {

// The first name in the folder that ends with the suffix ("" when none).
std::string FindBySuffix(std::string const &folder, std::string const &suffix)
{
    std::string found;
    // A folder that cannot be opened gives the same "" as a folder without a match, so callers
    // need only one check.
    if (DIR *dir = opendir(folder.c_str())) {
        while (dirent *entry = readdir(dir)) {
            std::string const name = entry->d_name;
            // The length test keeps the subtraction from wrapping below zero, and being strict it
            // also passes over a name that is nothing but the suffix. For "_amd64.deb" (10
            // characters) the last 10 characters of the name are compared, so "x_amd64.ddeb" does
            // not match.
            if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                found = folder + "/" + name;
        }
        closedir(dir);
    }
    return found;
}

// A field of dpkg-deb --info's control text ("" when absent).
std::string ControlField(std::string const &info, std::string const &field)
{
    // The leading blank, which dpkg-deb puts before each field, keeps "Depends" from matching
    // inside "Pre-Depends: ".
    return LineAfter(info, " " + field + ": ");
}

// Builds the packages afresh for each test into that test's own folder. A fatal failure in SetUp()
// keeps the test body from running, so the bodies can rely on m_package being set, but not on
// m_symbols.
class Package : public testing::Test {
protected:
    void SetUp() override
    {
        ProcessResult const made = RunProcess({FindProgram("cpack"), "-G", "DEB", "--config",
                                               BuildDirectory() + "/CPackConfig.cmake", "-B", m_output.Path()},
                                              Slow());
        ASSERT_EQ(made.exitStatus, 0) << made.output << made.errors;
        m_package = FindBySuffix(m_output.Path(), "_amd64.deb");
        // May stay empty here; only the test that opens the symbols package insists on it.
        m_symbols = FindBySuffix(m_output.Path(), ".ddeb");
        ASSERT_FALSE(m_package.empty()) << made.output;
    }

    static ProcessOptions Slow()
    {
        ProcessOptions options;
        options.timeoutSeconds = 240; // a loaded machine strips and scans a large binary slowly
        return options;
    }

    // Callers pass the arguments alone, as the program is put in front. A non-void function cannot
    // use ASSERT, so a failed run is recorded and its output is still returned for the caller's
    // own checks.
    std::string Dpkg(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), FindProgram("dpkg-deb"));
        ProcessResult const result = RunProcess(arguments, Slow());
        EXPECT_EQ(result.exitStatus, 0) << result.errors;
        return result.output;
    }

    TempDir m_output{"plinket-package"};
    std::string m_package;
    std::string m_symbols;
};

TEST_F(Package, DeclaresTheLibrariesTheFontAndTheHelpersItUses)
{
    std::string const info = Dpkg({"--info", m_package});
    EXPECT_EQ(ControlField(info, "Package"), "codeplinket");
    EXPECT_EQ(ControlField(info, "Section"), "editors");
    // Names are looked for as substrings, so version limits do not matter and "libpython3" also
    // accepts a name such as "libpython3.11".
    std::string const depends = ControlField(info, "Depends");
    // From dpkg-shlibdeps, plus the font the program draws with.
    for (char const *need : {"fonts-dejavu-core", "libsdl2-2.0-0", "libfreetype6", "libfontconfig1", "libpcre2-8-0",
                             "libutf8proc2", "libpython3", "libc6"})
        EXPECT_NE(depends.find(need), std::string::npos) << need << " in " << depends;
    // Recommended packages may be absent from a system, unlike those under Depends.
    std::string const recommends = ControlField(info, "Recommends");
    for (char const *helper : {"gdb", "zenity", "clangd", "python3-pylsp", "python3-pyflakes", "python3-pycodestyle",
                               "python3-autopep8"})
        EXPECT_NE(recommends.find(helper), std::string::npos) << helper << " in " << recommends;

    std::string const contents = Dpkg({"--contents", m_package});
    for (char const *path : {"./usr/bin/codeplinket", "./usr/share/codeplinket/data/config_keys.txt",
                             "./usr/share/applications/codeplinket.desktop",
                             "./usr/share/metainfo/org.codeplinket.CodePlinket.metainfo.xml",
                             "./usr/share/man/man1/codeplinket.1.gz",
                             "./usr/share/icons/hicolor/48x48/apps/codeplinket.png"})
        EXPECT_NE(contents.find(path), std::string::npos) << path;
}

TEST_F(Package, ShipsAStrippedBinaryWithItsSymbolsApartAndRunsFromAScratchRoot)
{
    TempDir root{"plinket-root"};
    // Extracts the files only: no maintainer script runs and no dependency is installed, so the
    // libraries must already be on the machine.
    Dpkg({"-x", m_package, root.Path()});
    std::string const program = root.File("usr/bin/codeplinket");
    ProcessResult const sections = RunProcess({FindProgram("readelf"), "-S", program});
    EXPECT_EQ(sections.exitStatus, 0) << sections.errors;
    EXPECT_EQ(sections.output.find(".debug_info"), std::string::npos) << "the packaged binary keeps its debug info";
    // This section holds the name of the separate debug file, by which a debugger finds the
    // stripped symbols.
    EXPECT_NE(sections.output.find(".gnu_debuglink"), std::string::npos) << "the binary does not name its symbols";

    // Fatal, because the next line hands this path to dpkg-deb.
    ASSERT_FALSE(m_symbols.empty()) << "no -dbgsym package beside the package";
    EXPECT_NE(Dpkg({"--contents", m_symbols}).find("./usr/lib/debug/.build-id/"), std::string::npos);

    ExpectInstalledProgramRuns(root.File("usr"));
    ExpectDesktopMetadataValid(root.File("usr"));
}

} // namespace
