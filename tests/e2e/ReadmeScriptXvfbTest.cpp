// The README's example of a start-up script function bound to a key, taken from the README
// itself, works as written: added to a copy of the data directory, the key inserts its
// comment into the document, which saves with it.
#include "tests/support/BuildPaths.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbSession.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The body of the first fenced block of the language after the heading; "" when none.
std::string FencedBlockAfter(std::string const &text, std::string const &heading, std::string const &language)
{
    size_t const section = text.find("\n" + heading + "\n");
    if (section == std::string::npos)
        return "";
    std::string const fence = "\n```" + language + "\n";
    size_t const start = text.find(fence, section);
    if (start == std::string::npos)
        return "";
    size_t const end = text.find("\n```\n", start + fence.size());
    if (end == std::string::npos)
        return "";
    return text.substr(start + fence.size(), end + 1 - start - fence.size());
}

// "key=Ctrl+Shift+I  object=..." -> "Ctrl+Shift+I".
std::string KeyOf(std::string const &binding)
{
    if (binding.rfind("key=", 0) != 0)
        return "";
    return binding.substr(4, binding.find_first_of(" \t\n") - 4);
}

// xdotool's name of a key written the key file's way: "Ctrl+Shift+I" -> "ctrl+shift+i".
std::string XdotoolKey(std::string key)
{
    for (char &c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

TEST(ReadmeScriptExample, TheBoundFunctionInsertsItsCommentAndTheDocumentSavesWithIt)
{
    std::string const readme = ReadFileBytes(std::string(PLINKET_SOURCE_DIR) + "/README.md");
    std::string const heading = "## Your own commands: startup.py";
    std::string const function = FencedBlockAfter(readme, heading, "python");
    std::string const binding = FencedBlockAfter(readme, heading, "text");
    ASSERT_FALSE(function.empty()) << "no python example under '" << heading << "'";
    std::string const key = KeyOf(binding);
    ASSERT_FALSE(key.empty()) << "no key binding under '" << heading << "': " << binding;
    // The example must not take a key the editor already uses.
    EXPECT_EQ(ReadFileBytes(std::string(PLINKET_DATA_DIR) + "/config_keys.txt").find("key=" + key + " "),
              std::string::npos)
        << key << " is bound already";

    XvfbSession session;
    std::string reason;
    if (!session.Prepare(reason))
        GTEST_SKIP() << reason;
    std::string const data = session.DataDirectory();
    ASSERT_TRUE(WriteFileBytes(data + "/startup.py", ReadFileBytes(data + "/startup.py") + "\n\n" + function));
    ASSERT_TRUE(WriteFileBytes(data + "/config_keys.txt", ReadFileBytes(data + "/config_keys.txt") + "\n" + binding));
    std::string const file = session.Work().Write("hello.c", "int main(void)\n{\n}\n");

    auto editor = session.StartEditor({file});
    unsigned long const window = session.WaitForWindow();
    ASSERT_NE(window, 0u) << editor->ErrorsSoFar();
    session.Xdotool({"windowfocus", "--sync", std::to_string(window)});
    session.Xdotool({"key", XdotoolKey(key)});
    session.Xdotool({"key", "ctrl+s"});

    std::string const expected = "// hello.c\nint main(void)\n{\n}\n";
    bool const saved = XvfbSession::WaitFor([&] { return ReadFileBytes(file) == expected; }, 15.0);
    Screenshot shot;
    session.TakeScreenshot("after-key", shot);
    EXPECT_TRUE(saved) << "the file holds:\n"
                       << ReadFileBytes(file) << "\nlast screenshot " << session.LastScreenshotPath() << "\n"
                       << editor->ErrorsSoFar();

    ProcessResult result;
    ASSERT_TRUE(session.Quit(*editor, result, 15.0)) << "Ctrl+Q did not end the editor";
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
}

} // namespace
