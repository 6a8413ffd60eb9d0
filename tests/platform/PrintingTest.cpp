#include "platform/Printing.h"

#include "tests/support/FakePlatform.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <sys/stat.h>

namespace {

// Stand-in `lpstat` and `lp` on PATH: lpstat names a default printer (or none), lp keeps
// a copy of the file it was given and its arguments.
class PrinterStandIn {
public:
    explicit PrinterStandIn(bool hasDefault = true, int lpStatus = 0)
        : m_oldPath(std::getenv("PATH") ? std::getenv("PATH") : "")
    {
        std::string const lpstat = hasDefault ? "echo 'system default destination: Office_Laser'\n"
                                              : "echo 'no system default destination'\n";
        Script("lpstat", lpstat);
        // Arguments are saved one per line, so a search can check their order. The empty loop
        // leaves the final argument, the file to print, in "last". The copy is made before the
        // exit, so a failing status still leaves the PDF behind.
        Script("lp", "printf '%s\\n' \"$@\" > '" + m_dir.File("lp-args") + "'\n"
                     "for last; do :; done\n"
                     "cp \"$last\" '" + m_dir.File("printed.pdf") + "'\n"
                     "exit " + std::to_string(lpStatus) + "\n");
        // The script folder goes in front so its lpstat and lp win, while the old PATH stays
        // behind it for cp and other tools the scripts call.
        setenv("PATH", (m_dir.Path() + ":" + m_oldPath).c_str(), 1);
    }
    ~PrinterStandIn() { setenv("PATH", m_oldPath.c_str(), 1); }

    std::string Printed() const { return ReadFileBytes(m_dir.File("printed.pdf")); }
    std::string Arguments() const { return ReadFileBytes(m_dir.File("lp-args")); }

private:
    void Script(std::string const &name, std::string const &body)
    {
        std::string const path = m_dir.Write(name, "#!/bin/sh\n" + body);
        // Without the execute bit a PATH search would not run the script.
        chmod(path.c_str(), 0755);
    }

    TempDir m_dir;
    std::string m_oldPath;
};

struct PrintedRow {
    int page;
    double y; // baseline, from the page bottom
    std::string text;
};

// The rows drawn on each page of the uncompressed PDF, in order.
std::vector<PrintedRow> RowsOf(std::string const &pdf)
{
    std::vector<PrintedRow> rows;
    // A dot does not match a newline in this regex syntax, hence [\s\S]. The lazy match ends at
    // the nearest "endstream" and consumes it, so the "stream" inside that word cannot start
    // another match.
    std::regex const stream(R"(stream\n([\s\S]*?)endstream)");
    // The text group is greedy and runs to the last ") Tj ET" on the line, so escaped parentheses
    // stay inside it. PDF escapes are kept as written, and the x position is matched but not
    // captured.
    std::regex const text(R"(BT /F1 [0-9.]+ Tf [0-9.]+ ([0-9.]+) Td \((.*)\) Tj ET)");
    int page = 0;
    // The page number goes up once per stream, even when a stream holds no rows, so this counts on
    // one stream per page.
    for (std::sregex_iterator it(pdf.begin(), pdf.end(), stream), end; it != end; ++it, ++page) {
        // The iterators below point into this string, so it has to be a named copy that outlives
        // the inner loop.
        std::string const content = (*it)[1];
        for (std::sregex_iterator line(content.begin(), content.end(), text); line != end; ++line)
            rows.push_back({page, std::stod((*line)[1]), (*line)[2]});
    }
    return rows;
}

class PrintingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A page 600 points high, lines a sixtieth of it: 54 rows fit between the margins.
        m_layout.pageWidth = 500;
        m_layout.pageHeight = 600;
        m_layout.fontSize = 8;
        m_layout.lineHeight = 10;
        SetPrintLayoutForTesting(&m_layout);
    }
    // The layout set above is a member of this fixture, so the setting is cleared before that
    // member goes away.
    void TearDown() override { SetPrintLayoutForTesting(nullptr); }

    PrintLayout m_layout;
    FakePlatform m_platform;
};

TEST_F(PrintingTest, PagesBreakAtTheBottomMarginAndEachStartsAtTheTopMargin)
{
    PrinterStandIn printer;
    // The answer has to be queued before the start, because starting a job shows a box naming the
    // printer and waits for the reply.
    m_platform.QueueAnswer(MessageBoxAnswer::Ok);
    ASSERT_EQ(StartPrintJob("/home/u/report.txt"), kPrintNoError);
    ASSERT_EQ(m_platform.m_boxes.size(), 1u);
    EXPECT_NE(m_platform.m_boxes[0].text.find("Office_Laser"), std::string::npos);
    for (int i = 0; i < 200; ++i)
        PrintLine("line " + std::to_string(i), 4);
    ASSERT_EQ(EndPrintJob(), kPrintNoError);

    std::vector<PrintedRow> const rows = RowsOf(printer.Printed());
    ASSERT_EQ(rows.size(), 200u);
    // The first baseline is 8 * 0.833 = 6.664 points below the margin, at 563.336.
    double const topBaseline = 600 - 30 - 8 * 0.833; // top margin is a twentieth of the page
    // Margins of 30 points leave 540, and 540 / 10 is 54 rows. Row 53 ends the first page at
    // 33.336, row 54 starts the second at the top again, and 200 rows leave 38 on the fourth page.
    int const rowsPerPage = 54;
    for (int i = 0; i < 200; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].text, "line " + std::to_string(i));
        EXPECT_EQ(rows[i].page, i / rowsPerPage);
        EXPECT_NEAR(rows[i].y, topBaseline - (i % rowsPerPage) * 10, 0.01);
        EXPECT_GE(rows[i].y, 30 - 0.01); // never below the bottom margin
    }
    EXPECT_NE(printer.Arguments().find("Office_Laser\n-t\n/home/u/report.txt\n"), std::string::npos)
        << printer.Arguments();
}

TEST_F(PrintingTest, WrappedLinesAdvanceByEveryRowTheyDraw)
{
    PrinterStandIn printer;
    m_platform.QueueAnswer(MessageBoxAnswer::Ok);
    ASSERT_EQ(StartPrintJob("wrap.txt"), kPrintNoError);
    // 450 points of printable width hold 93 Courier columns at 8 points.
    std::string const words = "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi "
                              "omicron pi rho sigma tau upsilon phi chi psi omega";
    // A Courier character is 0.6 of the font size wide, here 4.8 points, and 450 / 4.8 rounds down
    // to 93. The doubled text has 247 characters, so it needs three rows.
    PrintLine(words + " " + words, 4);
    PrintLine("\tindented(x)\\", 4);
    PrintLine(std::string(200, 'x'), 4); // no space to break at: broken at the row end
    ASSERT_EQ(EndPrintJob(), kPrintNoError);

    std::vector<PrintedRow> const rows = RowsOf(printer.Printed());
    ASSERT_EQ(rows.size(), 3u + 1u + 3u);
    // All seven rows fit on the first page, so no page break disturbs the even spacing.
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_NEAR(rows[i - 1].y - rows[i].y, 10, 0.01) << "rows never overprint";
    // Broken at words: no row too long, none ending in a space, nothing lost.
    std::string rejoined;
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_LE(rows[i].text.size(), 93u);
        EXPECT_NE(rows[i].text.back(), ' ');
        // The space at a break is dropped from both rows, so joining with one space must restore
        // the input exactly.
        rejoined += (i ? " " : "") + rows[i].text;
    }
    EXPECT_EQ(rejoined, words + " " + words);
    EXPECT_EQ(rows[3].text, "    indented\\(x\\)\\\\"); // tab expanded, PDF string escapes
    EXPECT_EQ(rows[4].text, std::string(93, 'x'));
    // 200 characters fill two rows of 93 and leave 14.
    EXPECT_EQ(rows[6].text, std::string(200 - 2 * 93, 'x'));
}

TEST_F(PrintingTest, FailuresAreReportedWithTheirCodes)
{
    {
        PrinterStandIn noDefault(false);
        EXPECT_EQ(StartPrintJob("a.txt"), kPrintNoDefaultPrinter);
        EXPECT_STREQ(PrintErrorName(kPrintNoDefaultPrinter), "No default printer found");
    }
    {
        PrinterStandIn printer;
        m_platform.QueueAnswer(MessageBoxAnswer::Cancel);
        EXPECT_EQ(StartPrintJob("a.txt"), kPrintUserCanceled);
        EXPECT_STREQ(PrintErrorName(kPrintUserCanceled), "User canceled");
    }
    {
        PrinterStandIn printer;
        m_platform.QueueAnswer(MessageBoxAnswer::Ok);
        ASSERT_EQ(StartPrintJob("a.txt"), kPrintNoError);
        // The refused second start must leave the first job intact, which the successful end below
        // shows.
        EXPECT_EQ(StartPrintJob("b.txt"), kPrintAlreadyInProgress);
        EXPECT_EQ(EndPrintJob(), kPrintNoError);
    }
    {
        PrinterStandIn brokenLp(true, 1);
        m_platform.QueueAnswer(MessageBoxAnswer::Ok);
        ASSERT_EQ(StartPrintJob("a.txt"), kPrintNoError);
        PrintLine("text", 4);
        EXPECT_EQ(EndPrintJob(), kPrintCouldNotSubmit); // never reported as sent
    }
    {
        // The value is copied into a string because setenv may invalidate the pointer getenv
        // returned. With no lpstat to run, the result is the same as having no default printer.
        std::string const oldPath = std::getenv("PATH");
        setenv("PATH", "/nonexistent", 1); // no lpstat, no lp
        EXPECT_EQ(StartPrintJob("a.txt"), kPrintNoDefaultPrinter);
        setenv("PATH", oldPath.c_str(), 1);
    }
    // A code with no name of its own falls back to the text for success.
    EXPECT_STREQ(PrintErrorName(99), "No error");
}

} // namespace
