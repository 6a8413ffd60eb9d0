// cmake --install into a temporary prefix gives a tree a desktop can use: the program in
// bin/, its data under share/, the desktop entry and the icon theme's sizes; and the
// installed program runs from there without being told where its data is.
#include "tests/e2e/EditorTestSupport.h"
#include "tests/e2e/InstalledProgram.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbSession.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/stat.h>

namespace {

// The width and height a PNG's header gives; 0 x 0 when it is no PNG.
std::pair<unsigned, unsigned> PngSize(std::string const &bytes)
{
    // The 24 bytes are the signature (8), the chunk's length (4), its type (4), the width (4) and
    // the height (4). The size check also keeps the reads at 16 and 20 inside the string.
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    // Bytes go through unsigned char because a plain char may be signed: a width of 128 ends in
    // byte 0x80, which would otherwise widen to 0xffffff80.
    auto bigEndian = [&](size_t at) {
        unsigned value = 0;
        for (size_t i = 0; i < 4; ++i)
            value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    return {bigEndian(16), bigEndian(20)};
}

// The value of a key in the desktop entry ("" when absent).
std::string DesktopValue(std::string const &entry, std::string const &key)
{
    return LineAfter(entry, key + "=");
}

// Every test installs afresh into its own temporary prefix, so one test may change the installed
// files without affecting another.
class Install : public testing::Test {
protected:
    void SetUp() override
    {
        std::string const cmake = FindProgram("cmake");
        if (cmake.empty())
            GTEST_SKIP() << "cmake is not installed";
        ProcessResult const result = RunProcess({cmake, "--install", BuildDirectory(), "--prefix", m_prefix.Path()});
        // A fatal failure here, like the skip above, keeps the test body from running on an
        // incomplete tree.
        ASSERT_EQ(result.exitStatus, 0) << result.output << result.errors;
    }

    std::string Installed(std::string const &name) const { return m_prefix.File(name); }

    TempDir m_prefix{"plinket-prefix"};
};

TEST_F(Install, PutsTheProgramItsDataTheDesktopEntryAndTheIconsInPlace)
{
    struct stat info;
    ASSERT_EQ(stat(Installed("bin/codeplinket").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode) && (info.st_mode & S_IXOTH)) << "the program is not executable by all";
    for (char const *name : {"config_keys.txt", "config_menus.txt", "startup.py", "gdb_engine.py",
                             "icons/codeplinket.bmp", "syntax"})
        EXPECT_TRUE(PathExists(Installed("share/codeplinket/data/") + name)) << name;
    // What belongs to the desktop stays out of the program's data.
    for (char const *name : {"codeplinket.desktop", "icons/codeplinket.svg", "icons/codeplinket-48.png"})
        EXPECT_FALSE(PathExists(Installed("share/codeplinket/data/") + name)) << name;

    for (unsigned size : {32u, 48u, 128u}) {
        std::string const icon = Installed("share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) +
                                           "/apps/codeplinket.png");
        // Compares the real pixel size with the directory's name: 48x48 must hold a 48 by 48
        // image. A file that is no PNG yields 0 by 0 and fails too.
        EXPECT_EQ(PngSize(ReadFileBytes(icon)), std::make_pair(size, size)) << icon;
    }
    std::string const svg = ReadFileBytes(Installed("share/icons/hicolor/scalable/apps/codeplinket.svg"));
    EXPECT_NE(svg.find("<svg"), std::string::npos);
}

TEST_F(Install, TheDesktopEntryStartsTheProgramOnTextAndSourceFiles)
{
    std::string const path = Installed("share/applications/codeplinket.desktop");
    std::string const entry = ReadFileBytes(path);
    ASSERT_FALSE(entry.empty()) << path;
    // The program takes one file on its command line.
    EXPECT_EQ(DesktopValue(entry, "Exec"), "codeplinket %f");
    EXPECT_EQ(DesktopValue(entry, "Icon"), "codeplinket");
    EXPECT_EQ(DesktopValue(entry, "Terminal"), "false");
    EXPECT_EQ(DesktopValue(entry, "Categories"), "Development;TextEditor;Utility;");
    // The added semicolon gives the first type the same delimiters as the rest. Searching for
    // ";text/x-java;" then cannot be satisfied by a longer name such as "text/x-javascript".
    std::string const types = ";" + DesktopValue(entry, "MimeType");
    for (char const *type : {"text/plain", "text/x-csrc", "text/x-chdr", "text/x-c++src", "text/x-c++hdr",
                             "text/x-python", "text/x-makefile", "text/markdown", "application/json",
                             "application/xml", "text/x-shellscript", "text/x-java", "text/x-rust"})
        EXPECT_NE(types.find(";" + std::string(type) + ";"), std::string::npos) << type;

    std::string const validator = FindProgram("desktop-file-validate");
    // The skip comes after the checks above, so a failure among them is still reported.
    if (validator.empty())
        GTEST_SKIP() << "desktop-file-validate is not installed (package desktop-file-utils)";
    ProcessResult const result = RunProcess({validator, path});
    EXPECT_EQ(result.exitStatus, 0) << result.output << result.errors;
    EXPECT_EQ(result.output.find("error:"), std::string::npos) << result.output;
}

TEST_F(Install, TheInstalledProgramRunsWithItsOwnData)
{
    ProcessResult const help = RunProcess({Installed("bin/codeplinket"), "--help"});
    EXPECT_EQ(help.exitStatus, 0) << help.errors;
    EXPECT_EQ(help.output.rfind("Usage: codeplinket", 0), 0u) << help.output;
    ExpectInstalledProgramRuns(m_prefix.Path());
}

TEST_F(Install, TheSoftwareCentreEntryAndTheManualPageAreValid)
{
    ExpectDesktopMetadataValid(m_prefix.Path());
}

} // namespace
