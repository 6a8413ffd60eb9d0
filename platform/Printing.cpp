/*
 * Lays text lines out as rows on PDF pages and hands the finished file to the system's print
 * command. StartPrintJob creates the single open job after the user agrees, PrintLine expands
 * tabs, wraps and adds rows to it, and EndPrintJob takes it away, writes a temporary file and
 * submits that. The job in g_job is the state these calls share.
 */
#include "platform/Printing.h"

#include "foundation/RunProgram.h"
#include "platform/PdfWriter.h"
#include "platform/Platform.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

constexpr double kCourierAdvance = 0.6; // every Courier glyph is 0.6 em wide
// The part of the font size that lies above the baseline, used to turn a row's top into the
// baseline DrawText expects.
constexpr double kCourierAscent = 0.833;

// The fields from the margins to y are initialised from earlier ones, so their order of
// declaration matters. All measures are in points, and y is the top of the next row, counted from
// the top of the page.
struct PrintJob {
    std::string documentName;
    std::string printer;
    PrintLayout layout;
    PdfWriter pdf;
    double leftMargin;
    double topMargin;
    double printableWidth;
    double printableHeight;
    double y;

    PrintJob(std::string name, std::string printerName, PrintLayout const &pageLayout)
        : documentName(std::move(name)), printer(std::move(printerName)), layout(pageLayout),
          pdf(pageLayout.pageWidth, pageLayout.pageHeight, pageLayout.fontSize),
          leftMargin(pageLayout.pageWidth / 20), topMargin(pageLayout.pageHeight / 20),
          printableWidth(pageLayout.pageWidth - 2 * leftMargin),
          printableHeight(pageLayout.pageHeight - 2 * topMargin), y(topMargin)
    {
        pdf.StartPage();
    }

    size_t ColumnsPerRow() const
    {
        double const columns = printableWidth / (layout.fontSize * kCourierAdvance);
        // With the default layout 535.5 points divided by 4.8 per character is 111.56, so 111
        // columns. At least one column is needed, since WrapAtWords would never advance with none.
        return columns >= 1 ? static_cast<size_t>(columns) : 1;
    }

    void PrintRow(std::string const &row)
    {
        // The default layout has 757.8 printable points and rows of 9.064, so 83 rows fit and the
        // 84th starts a new page.
        if (y + layout.lineHeight > topMargin + printableHeight) {
            pdf.StartPage();
            y = topMargin;
        }
        // An empty row draws nothing but still takes up its height.
        if (!row.empty())
            pdf.DrawText(leftMargin, y + layout.fontSize * kCourierAscent, row);
        y += layout.lineHeight;
    }
};

// Set exactly while a job is open; null means that a new one may start.
std::unique_ptr<PrintJob> g_job;
std::optional<PrintLayout> g_testLayout;

// The default destination named by `lpstat -d`, or empty when there is none.
std::string FindDefaultPrinter()
{
    ProgramResult const result = RunProgram({"lpstat", "-d"});
    if (!result.started || result.exitStatus != 0)
        return std::string();
    std::string const marker = "system default destination:";
    size_t const found = result.output.find(marker);
    if (found == std::string::npos)
        return std::string();
    size_t begin = found + marker.size();
    // Skips the blanks between the colon and the name.
    while (begin < result.output.size() && result.output[begin] == ' ')
        ++begin;
    size_t end = result.output.find_first_of("\r\n", begin);
    return result.output.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

std::string ExpandTabs(std::string_view text, int tabSize)
{
    size_t const width = tabSize < 1 ? 1 : static_cast<size_t>(tabSize);
    std::string out;
    for (char c : text) {
        // Pads to the next multiple of the tab width: with width 4, "ab" gets two spaces and
        // "abcd" gets four. Columns are counted in bytes.
        if (c == '\t')
            out.append(width - out.size() % width, ' ');
        else
            out += c;
    }
    return out;
}

// Splits the line into rows of at most `columns`, breaking after the last space that
// fits; a word longer than a row is broken where the row ends.
template <typename EmitRow>
void WrapAtWords(std::string const &line, size_t columns, EmitRow emitRow)
{
    size_t start = 0;
    do {
        // An empty line also ends here and emits one empty row, so blank lines keep their place on
        // the page.
        if (line.size() - start <= columns) {
            emitRow(line.substr(start));
            return;
        }
        // The search includes the position just after a full row. With 5 columns "hello world"
        // breaks at the space at index 5 into "hello" and "world".
        size_t const space = line.rfind(' ', start + columns);
        // A space at the very start would give an empty row, and one before it belongs to an
        // earlier row, so neither counts as a break.
        if (space != std::string::npos && space > start) {
            emitRow(line.substr(start, space - start));
            start = space + 1; // the space at the break is not printed
        } else {
            emitRow(line.substr(start, columns));
            start += columns;
        }
    } while (start < line.size());
}

bool WriteWholeFile(std::string const &path, std::string const &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the test below also catches a write that fails only then,
    // such as on a full disk.
    out.close();
    return static_cast<bool>(out);
}

} // namespace

PrintLayout DefaultPrintLayout()
{
    if (g_testLayout)
        return *g_testLayout;
    PrintLayout layout;
    std::ifstream paper("/etc/papersize");
    std::string size;
    // A missing or empty file, or another word in it, leaves the default size.
    if (paper >> size && size == "letter") {
        layout.pageWidth = 612.0;
        layout.pageHeight = 792.0;
    }
    return layout;
}

void SetPrintLayoutForTesting(PrintLayout const *layout)
{
    if (layout)
        g_testLayout = *layout;
    else
        g_testLayout.reset();
}

int StartPrintJob(std::string const &documentName)
{
    // Checked first, so a running job is neither replaced nor the user asked in vain.
    if (g_job)
        return kPrintAlreadyInProgress;
    std::string const printer = FindDefaultPrinter();
    if (printer.empty())
        return kPrintNoDefaultPrinter;
    MessageBoxAnswer const answer = GetPlatform().ShowMessageBox(
        "Code Plinket", "Print '" + documentName + "' on the printer '" + printer + "'?",
        MessageBoxButtons::OkCancel);
    // No job has been created yet, so a refusal leaves nothing to end.
    if (answer != MessageBoxAnswer::Ok)
        return kPrintUserCanceled;
    g_job = std::make_unique<PrintJob>(documentName, printer, DefaultPrintLayout());
    return kPrintNoError;
}

void PrintLine(std::string_view text, int tabSize)
{
    if (!g_job)
        return;
    WrapAtWords(ExpandTabs(text, tabSize), g_job->ColumnsPerRow(),
                [](std::string const &row) { g_job->PrintRow(row); });
}

int EndPrintJob()
{
    if (!g_job)
        return kPrintNoError;
    // Taking the job out of g_job first means that each return below leaves room for a new job and
    // frees this one.
    std::unique_ptr<PrintJob> job = std::move(g_job);

    std::string path = (std::getenv("TMPDIR") && *std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
    path += "/codeplinket-print-XXXXXX";
    // mkstemp creates the file and writes its unique name over the X characters in place, so it
    // needs the writable buffer.
    int const fd = mkstemp(path.data());
    if (fd < 0)
        return kPrintCouldNotStartJob;
    close(fd);
    if (!WriteWholeFile(path, job->pdf.Finish())) {
        unlink(path.c_str());
        return kPrintCouldNotStartJob;
    }
    // The "--" ends the options, so the path is read as a file name.
    ProgramResult const result = RunProgram({"lp", "-d", job->printer, "-t", job->documentName, "--", path});
    unlink(path.c_str()); // lp has copied it to the spool by the time it returns
    return result.started && result.exitStatus == 0 ? kPrintNoError : kPrintCouldNotSubmit;
}

char const *PrintErrorName(int code)
{
    switch (code) {
    case kPrintAlreadyInProgress: return "Print already in progress";
    case kPrintUserCanceled: return "User canceled";
    case kPrintNoDefaultPrinter: return "No default printer found";
    case kPrintNoDeviceContext: return "Could not create printer device context";
    case kPrintCouldNotStartJob: return "Could not start print job";
    case kPrintCouldNotStartPage: return "Could not start page";
    case kPrintCouldNotSubmit: return "Could not send the job to the printer";
    // Covers kPrintNoError as well as unknown numbers.
    default: return "No error";
    }
}
