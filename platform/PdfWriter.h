// A minimal PDF writer for printing plain text: pages of text rows in the standard
// Courier font with WinAnsi encoding, uncompressed so that the output stays inspectable.
#pragma once

#include <string>
#include <vector>

class PdfWriter {
public:
    // Page size and font size in points (1/72 inch).
    PdfWriter(double pageWidth, double pageHeight, double fontSize);

    void StartPage();
    // Draws bytes (Windows-1252) with the text's baseline at y points below the page top.
    void DrawText(double x, double yFromTop, std::string const &bytes);
    int PageCount() const { return static_cast<int>(m_pages.size()); }

    // The complete file.
    std::string Finish() const;

private:
    double m_pageWidth;
    double m_pageHeight;
    double m_fontSize;
    std::vector<std::string> m_pages; // content streams
};
