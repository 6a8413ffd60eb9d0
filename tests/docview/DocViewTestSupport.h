// A document view in the main window's widget tree, over the GUI test world (fake
// platform, real fonts, 800 x 600), on a document filled with a given text; and the
// window points of its cells.
#pragma once

#include "document/Document.h"
#include "document/DocumentEditing.h"
#include "docview/DocView.h"
#include "docmanager/DocViewManager.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <string>

class ViewWorld {
public:
    explicit ViewWorld(int width = 800, int height = 600) : m_world("", width, height)
    {
        m_area = InstallDocViewManager(m_world.Gui(), "");
        // The whole height for the document: the output window hidden.
        if (Widget *output = m_world.Gui().GetWidgetByName("OutputWindow"))
            output->Hide();
        m_world.Resize(width, height);
        View().SetClock([this] { return m_now; });
        m_world.Gui().SetFocus(&View());
    }

    GuiWorld &World() { return m_world; }
    DocView &View() { return *m_area->ViewAt(m_area->Current()); }
    Document &Doc() { return View().GetDocument(); }
    double &Now() { return m_now; }

    // The text put into a new document, without undo history, the cursor at its start.
    void SetText(std::string const &text)
    {
        Document &doc = Doc();
        while (doc.LineCount() > 1 || doc.LineLength(0) > 0)
            doc.DeleteChars(0, 0, 1LL << 40);
        int x = 0, y = 0;
        for (char c : text) {
            doc.InsertNoUndo(x, y, c);
            x = c == '\n' ? 0 : x + 1;
            y += c == '\n' ? 1 : 0;
        }
        doc.SetCursor(0, 0, false);
    }
    // Loads the file into the view as start-up does with a file named on the command line.
    // The file's document takes the untitled one's place, on the same clock.
    bool Open(std::string const &path)
    {
        bool const opened = m_area->OpenDoc(path) >= 0;
        View().SetClock([this] { return m_now; });
        return opened;
    }
    std::string Text()
    {
        std::string text;
        for (int y = 0; y < Doc().LineCount(); ++y)
            text += std::string(Doc().GetLine(y)) + (y + 1 < Doc().LineCount() ? "\n" : "");
        return text;
    }

    // One frame with the view's clock 1/60 s later.
    void Frame()
    {
        m_now += 1.0 / 60.0;
        m_world.Frame();
    }
    // Frames until the scrolling has come to rest.
    void Settle()
    {
        for (int i = 0; i < 600; ++i)
            Frame();
    }
    void Render() { m_world.Render(); }
    // Two clicks in quick succession.
    void DoubleClick(int x, int y)
    {
        m_world.Click(x, y); // a second after any earlier click
        m_world.Input().OnButton(MouseButton::Left, true);
        Frame();
        m_world.Input().OnButton(MouseButton::Left, false);
        Frame();
    }

    Colour PixelAt(int x, int y) { return Colour::FromPixel(m_world.BackBuffer().GetPixelClipped(x, y)); }
    // Whether any pixel of the text cell (column, line) has the colour.
    bool CellHas(int column, int line, Colour colour)
    {
        int const left = View().ColumnX(column) + 3;
        for (int y = View().LineTop(line); y < View().LineTop(line + 1); ++y)
            for (int x = left; x < left + View().CharWidth(); ++x)
                if (PixelAt(x, y) == colour)
                    return true;
        return false;
    }

    // The window point at a fraction of the cell (column, line).
    int CellX(int column, double fraction = 0.3) { return View().ColumnX(column) + int(fraction * View().CharWidth()); }
    int CellY(int line) { return View().LineTop(line) + int(0.6 * View().LineHeight()); }

private:
    GuiWorld m_world;
    DocViewManager *m_area = nullptr;
    double m_now = 1000.0;
};
