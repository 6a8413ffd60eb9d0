// The go-anywhere box in the real window: Ctrl+P in a project with .git, a few letters of a
// file's name and Enter open it; "name:42" opens the file at line 42.
#include "tests/e2e/ProbedEditor.h"

#include <gtest/gtest.h>

namespace {

TEST(GoAnywhereOnXvfb, CtrlPOpensAProjectFileFromAFewLettersAndGoesToTheLineAsked)
{
    ProbedEditor editor("'%s %s' % (editor.send_command('CurrentDoc', 'GetFilename'), "
                        "editor.send_command('CurrentDoc', 'GetCursorY'))");
    TempDir const &work = editor.Session().Work();
    std::string lines;
    for (int i = 1; i <= 60; ++i)
        lines += "line " + std::to_string(i) + "\n";
    work.Write("project/.git/HEAD", "ref: refs/heads/main\n");
    std::string const main = work.Write("project/src/main.c", "int main(void) { return 0; }\n");
    std::string const strings = work.Write("project/src/util/strings.h", "#pragma once\n");
    std::string const readme = work.Write("project/docs/readme.txt", lines);
    std::string reason;
    if (!editor.Start(reason, {main})) {
        if (!editor.Prepared())
            GTEST_SKIP() << reason;
        FAIL() << reason;
    }
    ASSERT_TRUE(editor.ProbeUntil(main + " 0")) << editor.LastProbe() << "\n" << editor.Errors();

    editor.Key("ctrl+p");
    editor.Type("strh");
    editor.Key("Return");
    EXPECT_TRUE(editor.ProbeUntil(strings + " 0")) << "after Ctrl+P strh Enter: " << editor.LastProbe() << "\n"
                                                  << editor.Errors();

    editor.Key("ctrl+p");
    editor.Type("readme:42");
    editor.Key("Return");
    EXPECT_TRUE(editor.ProbeUntil(readme + " 41")) << "after Ctrl+P readme:42 Enter: " << editor.LastProbe() << "\n"
                                                  << editor.Errors();

    EXPECT_EQ(editor.Quit(), 0) << editor.Errors();
}

} // namespace
