// The box in the middle of the window while a long job (a large file loading) runs: lines
// of text and a bar. Its owner makes it the modal widget while it is shown and draws
// frames itself, since the frame loop waits for the job.
#pragma once

#include "gui/Widget.h"

#include <string>
#include <vector>

class ProgressBar : public Widget {
public:
    explicit ProgressBar(Widget *parent);

    void AddLine(char const *format, ...) __attribute__((format(printf, 2, 3)));
    void ClearLines();
    void SetPercentage(int percent);
    int GetPercentage() const { return m_percent; }
    std::vector<std::string> const &Lines() const { return m_lines; }

    // Centres itself in the window.
    void Advance() override;
    void Render() override;

private:
    std::vector<std::string> m_lines;
    int m_percent = 0;
};

// The centred box of the given width and number of lines: its width is clamped between
// 100 and the window's width less 50, and it has 20 pixels of margin around the lines (at
// scale 1; the interface's scale times them).
struct CentredBox {
    int left, top, width, height;
};
CentredBox CentreBox(int widestLine, int lineCount, int lineHeight, int clientWidth, int clientHeight);
