// The second look at a document that the focused pane shows live: it draws that document's
// view in its own rectangle at the place its pane kept (scroll and selection), then gives
// the view back exactly as it was. A click gives it the focus, which makes its pane the
// focused one (the document manager then moves the live view there); the wheel scrolls it.
#pragma once

#include "gui/Widget.h"

#include <cstdint>
#include <functional>

class DocPanes;
class DocView;

class DocPaneMirror : public Widget {
public:
    // viewOf: the view of a document by identity (nullptr when it is closed).
    DocPaneMirror(Widget *parent, DocPanes &panes, int pane, std::function<DocView *(uint64_t)> viewOf);

    int Pane() const { return m_pane; }

    void Advance() override;
    void Render() override;

private:
    DocView *View() const;

    DocPanes &m_panes;
    int m_pane;
    std::function<DocView *(uint64_t)> m_viewOf;
};
