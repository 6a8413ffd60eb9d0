// The current document's language in the real window, chosen from View > Language with the
// keyboard (the menu the status bar's language opens too, which the GUI tests click).
#include "tests/support/XvfbTest.h"

#include <gtest/gtest.h>

namespace {

using LanguageOnXvfb = XvfbTest;

constexpr char const kLanguage[] = "editor.send_command('CurrentDoc', 'GetLanguage')";

TEST_F(LanguageOnXvfb, ViewLanguageListsTheShippedLanguagesAndSetsTheDocumentsLanguage)
{
    std::string const file = m_session.Work().Write("scan.py", "def scan_once(text):\n    return text\n");
    auto [editor, window] = m_session.StartFocusedEditor({file});
    ASSERT_NE(window, 0u) << m_session.Diagnostics(*editor);
    ASSERT_TRUE(m_session.WaitForProbe(kLanguage, "Python")) << m_session.Diagnostics(*editor);

    // Alt+V, "l" opens Language; a language's first letter chooses it ("p" the first
    // item, plain text, before Python).
    struct Step {
        char const *letter;
        char const *language;
    } const steps[] = {{"p", ""}, {"y", "YAML"}, {"c", "C"}};
    for (Step const &step : steps) {
        m_session.Keys({"alt+v", "l", step.letter});
        EXPECT_TRUE(m_session.WaitForProbe(kLanguage, step.language))
            << "View > Language > " << step.letter << "\n" << m_session.Diagnostics(*editor);
    }
    EXPECT_EQ(m_session.Probe("DocumentText()"), "def scan_once(text):\n    return text\n") << "nothing typed";

    ProcessResult result;
    ASSERT_TRUE(m_session.Quit(*editor, result)) << m_session.Diagnostics(*editor);
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
}

} // namespace
