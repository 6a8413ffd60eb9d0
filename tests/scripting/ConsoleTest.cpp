// The Python console in the output window: statements typed into its edit box run in
// __main__, by Python's own rules for when a statement needs more lines, and everything
// they print shows in the console without ever ending the editor.
#include "tests/gui/GuiTestSupport.h"
#include "tests/scripting/ScriptingTestSupport.h"

#include "commands/CommandSender.h"
#include "gui/CommandHistory.h"
#include "gui/ContainerTabbed.h"
#include "foundation/Service.h"
#include "foundation/TextRenderer.h"
#include "gui/SettingsView.h"
#include "settings/PrefsManager.h"
#include "scripting/PythonConsole.h"
#include "settings/PrefsManager.h"

#include <gtest/gtest.h>

namespace {

// Drives a real console inside a GuiWorld and reads back what it shows. Text comes in as
// "insert_text" commands, like keystrokes; the console runs the statement on Enter, and the tests
// then look at its lines, its pending source and the command history. SetUp builds the world and
// the console as a pair, and the table tests call it again for a fresh prompt. Output flattens the
// lines into one string, which shapes the expected texts. Scripts run from outside the box print
// into the same text.
class ConsoleTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The tree loads the menus from the data directory the interpreter runs on.
        ScriptingDataDirectory().Write("config_menus.txt", "");
        // The old world goes before the new one is built; otherwise both would exist at once when
        // a table test calls SetUp again.
        m_world.reset();
        m_world = std::make_unique<GuiWorld>();
        m_console = InstallPythonConsole(m_world->Gui());
        // A failure here keeps the test body from running, so the tests use m_console without
        // checking it.
        ASSERT_NE(m_console, nullptr);
    }

    // Types the line into the console's edit box and presses Enter, as the user does.
    void Type(std::string const &line)
    {
        // One command for each byte, so a line of 22 characters makes 22 commands;
        // HugeOutputIsShownWithoutFloodingTheCommandHistory counts on that.
        for (char const c : line)
            SendCommandAndFree("Keyboard", "PythonOutput", "insert_text", std::string(1, c).c_str());
        // The carriage return is Enter. An empty line sends nothing else, which is how the tests
        // end a compound statement.
        SendCommandAndFree("Keyboard", "PythonOutput", "insert_text", "\r");
    }

    // Adds a line end to the last line too, though the console has none there: a lone prompt reads
    // ">>> \n", and text that ended with a line end reads as if it had two.
    std::string Output() const
    {
        std::string all;
        for (std::string const &line : m_console->Text().Lines())
            all += line + "\n";
        return all;
    }

    // Owns the GUI the console was installed in; m_console is a plain pointer that SetUp renews
    // together with it.
    std::unique_ptr<GuiWorld> m_world;
    PythonConsole *m_console = nullptr;
};

TEST_F(ConsoleTest, AChangedFontSizeKeepsTheNewestOutputInView)
{
    m_world->Gui().Show("PythonOutput");
    for (int i = 0; i < 80; ++i)
        SendCommandAndFree("test", "PythonOutput", "InsertLine", ("line " + std::to_string(i) + "\n").c_str());
    for (int i = 0; i < 300; ++i)
        m_world->Frame();
    // The scroll at which the bottom of the text meets the bottom of the console. With 81 lines of
    // 16 units and a console 400 high: 81 * 16 + 20 - 400 = 916. It is computed anew at each call,
    // because the font and the line count change in between.
    auto newestInView = [&] {
        return float(GetMainFont()->GetCharHeight()) * float(m_console->Text().LineCount()) + 20.0f -
               float(m_console->Height());
    };
    ASSERT_FLOAT_EQ(m_console->GetTargetScroll(), newestInView());
    PrefsManager &prefs = *Service<PrefsManager>::Get();
    // Going from 20 to 8 makes the whole text lower, so the target has to come down as well as go
    // up.
    for (int points : {20, 8}) {
        ASSERT_TRUE(prefs.SetInt("MainFontSize", points));
        // The value is stored first and announced second; the frame after it gives the console its
        // chance to follow.
        ApplySettingChange("MainFontSize");
        m_world->Frame();
        EXPECT_NEAR(m_console->GetTargetScroll(), newestInView(), 1.0) << points << " points";
        // Output that comes after the change lands in view as well.
        SendCommandAndFree("test", "PythonOutput", "InsertLine", "more\n");
        m_world->Frame();
        EXPECT_NEAR(m_console->GetTargetScroll(), newestInView(), 1.0) << points << " points";
    }
}

TEST_F(ConsoleTest, ReplacesThePlaceholderInThePythonTab)
{
    auto *output = m_world->Find<ContainerTabbed>("OutputWindow");
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(m_world->Find("PythonOutput"), m_console);
    int const index = output->IndexOf(m_console);
    // A negative index would turn into a huge one in the conversion below, so the test stops here
    // first.
    ASSERT_GE(index, 0);
    EXPECT_EQ(output->Tabs()[size_t(index)].title, "Python");
    EXPECT_EQ(m_console->GetWidgetByName("EditBox"), &m_console->Box());
    EXPECT_EQ(Output(), ">>> \n");
}

TEST_F(ConsoleTest, StatementsRunAndShowWhatTheyPrint)
{
    // An expression's value is echoed, so "6 * 7" leaves its own line, "42" and a new prompt. A
    // blank line straight after "def twice(x):" keeps the statement open; the one after the body
    // ends it. The one-line "for" still waits for a blank line, so nothing has run. The 10 after
    // "no newline" is what write() returned, the number of characters.
    struct Case {
        std::vector<std::string> lines;
        std::string output; // after the first prompt
        // The source typed so far that still waits for more lines; empty once the statement has
        // run.
        std::string pending;
    } const cases[] = {
        {{"6 * 7"}, "6 * 7\n42\n>>> \n", ""},
        {{"print('a\\tb')"}, "print('a\\tb')\na\tb\n>>> \n", ""},
        {{"# a comment"}, "# a comment\n\n", ""},
        {{""}, "\n\n", ""},
        {{"if True:"}, "if True:\n... \n", "if True:"},
        {{"def twice(x):", "", "    return 2 * x", "", "twice(21)"},
         "def twice(x):\n... \n...     return 2 * x\n... \n>>> twice(21)\n42\n>>> \n", ""},
        {{"for i in range(2): print(i, end='')"}, "for i in range(2): print(i, end='')\n... \n",
         "for i in range(2): print(i, end='')"},
        {{"import sys; sys.stdout.write('no newline')"}, "import sys; sys.stdout.write('no newline')\nno newline10\n>>> \n",
         ""},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.lines));
        // Without a new console, the lines left pending by a case such as "if True:" would swallow
        // the next case's input.
        SetUp();
        for (std::string const &line : c.lines)
            Type(line);
        EXPECT_EQ(Output(), ">>> " + c.output);
        EXPECT_EQ(m_console->PendingSource(), c.pending);
        EXPECT_EQ(m_console->Box().GetText(), "");
    }
}

TEST_F(ConsoleTest, ErrorsArePrintedAndTheConsoleGoesOn)
{
    // SystemExit and KeyboardInterrupt don't derive from Python's Exception, and SystemExit
    // normally ends the interpreter's program; here both must come out as text like the other
    // errors.
    struct Case {
        char const *line;
        std::vector<char const *> shown;
    } const cases[] = {
        {"1 / 0", {"Traceback (most recent call last):", "ZeroDivisionError: division by zero"}},
        {"x = = 1", {"SyntaxError"}},
        {"raise SystemExit(3)", {"SystemExit: 3"}},
        {"raise KeyboardInterrupt", {"KeyboardInterrupt"}},
        {"import sys; sys.exit()", {"SystemExit"}},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.line);
        SetUp();
        Type(c.line);
        std::string const output = Output();
        for (char const *text : c.shown)
            EXPECT_NE(output.find(text), std::string::npos) << output;
        EXPECT_EQ(m_console->Text().Lines().back(), ">>> ") << output;
        EXPECT_EQ(m_console->PendingSource(), "");
        // A string's echo is its repr, so the typed line and the answer look alike: finding the
        // text twice in a row proves the statement ran.
        Type("'still here'");
        EXPECT_NE(Output().find("'still here'\n'still here'\n>>> "), std::string::npos);
    }
}

TEST_F(ConsoleTest, HugeOutputIsShownWithoutFloodingTheCommandHistory)
{
    auto *history = m_world->Find<CommandHistory>("CommandHistory");
    ASSERT_NE(history, nullptr);
    Type("print('x' * 3_000_000); print('\\n'.join(map(str, range(20000))))");
    // Counted after the first print, so the difference below covers the second one alone: 22
    // characters and Enter, 23 commands, well under 40.
    int const logged = history->GetEntryCount();
    Type("print('y' * 3_000_000)");
    // The typed characters and Enter are logged; the megabytes of output are not.
    EXPECT_LE(history->GetEntryCount() - logged, 40);
    // Output must not hide inside a single entry either, so the length of each description is
    // checked as well.
    for (int slot = 0; slot < history->GetEntryCount(); ++slot)
        EXPECT_LT(history->DescribeSlot(slot).size(), 1000u);
    auto const &lines = m_console->Text().Lines();
    ASSERT_EQ(lines.size(), ConsoleText::kDefaultLineLimit) << "the scroll-back keeps the newest lines";
    // The last line is the new prompt, so the printed one is the line before it, kept whole.
    EXPECT_EQ(lines[lines.size() - 2].size(), 3'000'000u);
    EXPECT_EQ(lines.back(), ">>> ");
    // No expectation follows: a frame with a line of three million characters just has to be laid
    // out and drawn to its end.
    m_world->Frame();
    m_world->Render();
}

// A script printing a gigabyte, in long lines and in many short ones: the console keeps
// the newest lines within the setting and the byte limit, and goes on answering.
TEST_F(ConsoleTest, PrintingAGigabyteKeepsTheScrollBackBounded)
{
    // The console already exists at this point, so it has to take up a limit set later.
    ASSERT_TRUE(Service<PrefsManager>::Get()->SetInt("ConsoleScrollBackLines", 500));
    // 1024 lines of 1 << 20 characters make a gigabyte. The letters run through a to z, so the
    // last line, with 1023 % 26 = 9, consists of "j" and can be told from its neighbours.
    Type("for i in range(1024): print(chr(97 + i % 26) * (1 << 20))");
    Type(""); // the end of the compound statement
    ConsoleText const &text = m_console->Text();
    EXPECT_LE(text.ByteCount(), ConsoleText::kByteLimit);
    ASSERT_GE(text.LineCount(), 3u);
    EXPECT_EQ(text.Lines()[text.LineCount() - 2], std::string(1 << 20, char(97 + 1023 % 26))) << "the newest kept";
    EXPECT_EQ(text.Lines().back(), ">>> ");

    Type("for i in range(300000): print(i)");
    Type("");
    // Short lines reach the line limit: 299501 to 299999 are 499 lines, and the prompt is the
    // 500th.
    EXPECT_EQ(text.LineCount(), 500u);
    EXPECT_EQ(text.Lines()[text.LineCount() - 2], "299999");
    Type("6 * 7");
    EXPECT_EQ(text.Lines()[text.LineCount() - 2], "42");
    m_world->Frame();
    m_world->Render();
}

TEST_F(ConsoleTest, OutputFromScriptsLandsInTheConsole)
{
    // The script doesn't go through the edit box, so its text lands right behind the waiting
    // prompt and no new prompt follows.
    RunPython("print('from a script')");
    EXPECT_EQ(Output(), ">>> from a script\n\n");
}

TEST_F(ConsoleTest, CopyTakesTheSelectionAndNothingWithoutOne)
{
    Type("print('copied')");
    // A marker: still finding it after "Copy" shows that copying without a selection left the
    // clipboard alone.
    m_world->Platform().SetClipboardText("before");
    SendCommandAndFree("Keyboard", "PythonOutput", "Copy", nullptr);
    std::string clipboard;
    m_world->Platform().GetClipboardText(clipboard);
    EXPECT_EQ(clipboard, "before");

    SendCommandAndFree("Keyboard", "PythonOutput", "CursorTop", nullptr);
    // The selection starts at the top and grows by a line with each move, so it ends at the start
    // of the third line and takes in both line ends.
    SendCommandAndFree("Keyboard", "PythonOutput", "CursorDown", "select=true");
    SendCommandAndFree("Keyboard", "PythonOutput", "CursorDown", "select=true");
    SendCommandAndFree("Keyboard", "PythonOutput", "Copy", nullptr);
    m_world->Platform().GetClipboardText(clipboard);
    EXPECT_EQ(clipboard, ">>> print('copied')\r\ncopied\r\n");
}

} // namespace
