// The box a pane's widget stands in. Before its widget advances it lets the document
// manager see where the focus is, so that a click into the other pane makes that pane the
// focused one before the click does anything there (the manager's own Advance does not run
// while the file tree takes its place in the panel).
#pragma once

#include "gui/ContainerLine.h"

#include <functional>
#include <utility>

class DocPaneBox : public ContainerVert {
public:
    DocPaneBox(char const *name, Widget *parent, std::function<void()> beforeAdvance)
        : ContainerVert(name, parent, 20), m_beforeAdvance(std::move(beforeAdvance))
    {
    }

    void Advance() override
    {
        if (m_beforeAdvance)
            m_beforeAdvance();
        ContainerVert::Advance();
    }

private:
    std::function<void()> m_beforeAdvance;
};
