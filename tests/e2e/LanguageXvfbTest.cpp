// The current document's language in the real window, chosen from View > Language with the
// keyboard (the menu the status bar's language opens too, which the GUI tests click).
#include "tests/support/XvfbSession.h"

#include <gtest/gtest.h>

namespace {

constexpr char const kLanguage[] = "editor.send_command('CurrentDoc', 'GetLanguage')";

TEST(LanguageOnXvfb, ViewLanguageListsTheShippedLanguagesAndSetsTheDocumentsLanguage)
{
    XvfbSession session;
    std::string reason;
    if (!session.Prepare(reason))
        GTEST_SKIP() << reason;
    std::string const file = session.Work().Write("scan.py", "def scan_once(text):\n    return text\n");
    auto [editor, window] = session.StartFocusedEditor({file});
    ASSERT_NE(window, 0u) << session.Diagnostics(*editor);
    ASSERT_TRUE(session.WaitForProbe(kLanguage, "Python")) << session.Diagnostics(*editor);

    // Alt+V, "l" opens Language; a language's first letter chooses it ("p" the first
    // item, plain text, before Python).
    struct Step {
        char const *letter;
        char const *language;
    } const steps[] = {{"p", ""}, {"y", "YAML"}, {"c", "C"}};
    for (Step const &step : steps) {
        session.Keys({"alt+v", "l", step.letter});
        EXPECT_TRUE(session.WaitForProbe(kLanguage, step.language))
            << "View > Language > " << step.letter << "\n" << session.Diagnostics(*editor);
    }
    EXPECT_EQ(session.Probe("DocumentText()"), "def scan_once(text):\n    return text\n") << "nothing typed";

    ProcessResult result;
    ASSERT_TRUE(session.Quit(*editor, result)) << session.Diagnostics(*editor);
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
}

} // namespace
