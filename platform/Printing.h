// Printing plain text: the lines are laid out in Courier on pages with margins of a
// twentieth of the page, rendered as a PDF and handed to `lp` for the default printer.
// One job at a time: StartPrintJob, PrintLine for every line, EndPrintJob.
#pragma once

#include <string>
#include <string_view>

enum PrintResult {
    kPrintNoError = 0,
    kPrintAlreadyInProgress = 1,
    kPrintUserCanceled = 2,
    kPrintNoDefaultPrinter = 3,
    kPrintNoDeviceContext = 4,
    kPrintCouldNotStartJob = 5,
    kPrintCouldNotStartPage = 6,
    kPrintCouldNotSubmit = 7,
};

// Finds the default printer and asks the user to confirm (OK / Cancel).
int StartPrintJob(std::string const &documentName);
// Lays one line out: tabs expanded to tabSize columns, long lines wrapped at words, each
// row advancing by one line height and starting a new page at the bottom margin.
void PrintLine(std::string_view text, int tabSize);
// Renders the job and submits it. Returns kPrintNoError only when the printer took it.
int EndPrintJob();

char const *PrintErrorName(int code);

// The page geometry in points. The default is A4 (letter where /etc/papersize says so),
// Courier 8 point.
struct PrintLayout {
    double pageWidth = 595.0;
    double pageHeight = 842.0;
    double fontSize = 8.0;
    double lineHeight = 8.0 * 1.133; // the font's height: ascent plus descent
};
PrintLayout DefaultPrintLayout();
void SetPrintLayoutForTesting(PrintLayout const *layout); // nullptr restores the default
