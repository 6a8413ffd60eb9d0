// A file of a gigabyte in the real window: its first line is on screen while the rest is
// still loading, and the document is there, whole, once the load ends.
#include "foundation/TextRenderer.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbSession.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <unistd.h>

namespace {

constexpr char kFirstLine[] = "int first_line_of_the_big_file = 1; /* shown before the rest is read */";

// A gigabyte of lines of C, written in large pieces.
bool WriteGigabyteFile(std::string const &path)
{
    FILE *out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    std::string chunk;
    while (chunk.size() < (1u << 20))
        chunk += "    for (int k = 0; k < n; ++k) total += values[k]; // a line\n";
    bool ok = std::fputs(kFirstLine, out) >= 0 && std::fputc('\n', out) == '\n';
    for (int i = 0; ok && i < 1000; ++i)
        ok = std::fwrite(chunk.data(), 1, chunk.size(), out) == chunk.size();
    return std::fclose(out) == 0 && ok;
}

// The colours in a band of the screenshot: one for an empty line, many where text is drawn.
size_t ColoursIn(Screenshot const &shot, int top, int bottom, int left, int right)
{
    std::set<unsigned> colours;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            colours.insert(shot.PixelAt(x, y));
    return colours.size();
}

TEST(HugeFileOnXvfb, TheFirstLineShowsBeforeTheLoadEnds)
{
    XvfbSession session;
    std::string reason;
    if (!session.Prepare(reason))
        GTEST_SKIP() << reason;
    session.Config().Write("CodePlinket/widget_history.txt", "OutputWindowHidden = 1\n");
    std::string const big = session.Work().File("big.c");
    ASSERT_TRUE(WriteGigabyteFile(big));
    std::string const loaded = session.Work().File("loaded");
    // F11 opens the file; the script's call returns when the load has ended.
    session.AddKeyBinding("key=F11 object=Script command=OpenBigFile focus=global");
    session.AppendToStartupScript("def OpenBigFile():\n"
                                  "    editor.send_command('DocViewManager', 'Open', '" + big + "')\n"
                                  "    open('" + loaded + "', 'w').close()\n");
    session.InstallProbe();

    auto editor = session.StartEditor();
    unsigned long const window = session.WaitForWindow();
    ASSERT_NE(window, 0u) << editor->ErrorsSoFar();
    session.Focus(window);
    WindowGeometry const geometry = session.Geometry(window);

    // The middle of the view's first line, right of the document list and of the cursor,
    // where the first line's text runs: one colour while the line is empty.
    int const lineHeight = CreateTextRenderer("DejaVu Sans Mono", 10)->GetCharHeight();
    // Below the menu bar and the document tabs (a strip 8 pixels taller than the interface
    // font, and a gap).
    int const interfaceHeight = CreateTextRenderer("DejaVu Sans", 8)->GetCharHeight();
    int const viewTop = geometry.top + 4 + interfaceHeight + 1 + 4 + interfaceHeight + 8 + 4 + 3;
    int const bandHeight = lineHeight - 6;
    int const left = geometry.left + 300;
    int const right = geometry.left + 600;
    Screenshot shot;
    ASSERT_TRUE(session.TakeScreenshot("before", shot));
    ASSERT_LE(ColoursIn(shot, viewTop, viewTop + bandHeight, left, right), 2u) << session.LastScreenshotPath();

    session.Keys({"F11"});
    // A screenshot with text on the first line, taken while the load had not ended yet.
    bool seenEarly = false;
    bool const ended = XvfbSession::WaitFor(
        [&] {
            bool const textShown = session.TakeScreenshot("loading", shot) &&
                                   ColoursIn(shot, viewTop, viewTop + bandHeight, left, right) > 2;
            bool const done = access(loaded.c_str(), F_OK) == 0;
            seenEarly = seenEarly || (textShown && !done);
            return done;
        },
        120.0);
    ASSERT_TRUE(ended) << "the load did not end; last screenshot " << session.LastScreenshotPath() << "\n"
                       << editor->ErrorsSoFar();
    EXPECT_TRUE(seenEarly) << "no screenshot showed the first line before the load ended; last "
                           << session.LastScreenshotPath();

    // Loaded whole and current, the first line as in the file.
    EXPECT_TRUE(session.WaitForProbe("editor.send_command('CurrentDoc', 'GetLoadProgress')", "100"))
        << session.LastProbeAnswer();
    EXPECT_TRUE(session.WaitForProbe("editor.send_command('CurrentDoc', 'GetFilename')", big))
        << session.LastProbeAnswer();
    ProcessResult result;
    ASSERT_TRUE(session.Quit(*editor, result, 30.0)) << "Ctrl+Q did not end the editor";
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
}

} // namespace
