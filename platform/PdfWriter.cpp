/*
 * Collects drawing commands as one string per page and assembles the whole PDF in memory when
 * Finish is called. Each text row is a self-contained command that sets its own font and position.
 * Finish numbers the objects by their place in a list and notes the byte offset of each while
 * joining them, because the cross-reference table at the end must point at them exactly.
 */
#include "platform/PdfWriter.h"

#include "foundation/Diagnostics.h"

namespace {

// A PDF string literal: parentheses and backslashes escaped, control bytes as spaces.
std::string PdfString(std::string const &bytes)
{
    // Replacing control bytes also removes zero bytes, which would otherwise cut the string short
    // when DrawText passes it on through c_str().
    std::string out = "(";
    for (char c : bytes) {
        unsigned char const byte = static_cast<unsigned char>(c);
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 32 || byte == 127) {
            out += ' ';
        } else {
            out += c;
        }
    }
    out += ')';
    return out;
}

} // namespace

PdfWriter::PdfWriter(double pageWidth, double pageHeight, double fontSize)
    : m_pageWidth(pageWidth), m_pageHeight(pageHeight), m_fontSize(fontSize)
{
}

void PdfWriter::StartPage()
{
    m_pages.emplace_back();
}

void PdfWriter::DrawText(double x, double yFromTop, std::string const &bytes)
{
    // Text drawn before the first StartPage opens a page by itself.
    if (m_pages.empty())
        StartPage();
    // PDF measures y upwards from the bottom of the page, so the distance from the top is
    // subtracted: 42 points down an 842 point page becomes 800.
    m_pages.back() += FormatString("BT /F1 %.2f Tf %.2f %.2f Td %s Tj ET\n", m_fontSize, x,
                                   m_pageHeight - yFromTop, PdfString(bytes).c_str());
}

std::string PdfWriter::Finish() const
{
    // Objects: 1 catalogue, 2 page tree, 3 font, then a page and its content per page.
    std::vector<std::string> objects;
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    // Page i is object 4 + 2i and its content 5 + 2i, so the first page is 4 with content 5 and
    // the second 6 with content 7. The pushes below must keep this order.
    for (size_t i = 0; i < m_pages.size(); ++i)
        kids += FormatString("%zu 0 R ", 4 + 2 * i);
    objects.push_back(FormatString("<< /Type /Pages /Kids [%s] /Count %zu >>", kids.c_str(), m_pages.size()));
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>");
    for (size_t i = 0; i < m_pages.size(); ++i) {
        objects.push_back(FormatString("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %.2f %.2f] "
                                       "/Resources << /Font << /F1 3 0 R >> >> /Contents %zu 0 R >>",
                                       m_pageWidth, m_pageHeight, 5 + 2 * i));
        objects.push_back(FormatString("<< /Length %zu >>\nstream\n", m_pages[i].size()) + m_pages[i] +
                          "endstream");
    }

    // The comment line of bytes above 127 marks the file as binary for programs that transfer it.
    std::string file = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // Must be taken before the object is appended, so that it points at the object's number.
        offsets.push_back(file.size());
        file += FormatString("%zu 0 obj\n", i + 1) + objects[i] + "\nendobj\n";
    }
    size_t const xref = file.size();
    // The count is one more than the objects because entry 0 heads the list of free entries.
    file += FormatString("xref\n0 %zu\n0000000000 65535 f \n", objects.size() + 1);
    for (size_t offset : offsets)
        file += FormatString("%010zu 00000 n \n", offset);
    file += FormatString("trailer\n<< /Size %zu /Root 1 0 R >>\nstartxref\n%zu\n%%%%EOF\n", objects.size() + 1, xref);
    return file;
}
