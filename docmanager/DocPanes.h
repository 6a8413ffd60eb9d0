// The panes of the document area: one, or two side by side or one above the other. Each
// pane shows one of the open documents (by identity) and remembers the documents it
// showed, so that closing its document brings back the one it showed before; a pane
// left with none goes, and the other is alone again. One pane has the focus: it is the
// one the document list, the tabs and the commands for the current document follow.
//
// A pane also keeps its place (scroll and selection) while another pane shows the same
// document: the document manager saves the place when the pane stops being the live
// view of its document and puts it back when the pane is live again.
#pragma once

#include "docmanager/PaneSelection.h"
#include "docview/ScrollTarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

enum class SplitDirection {
    None = 0,
    SideBySide = 1,
    AboveBelow = 2,
};

// "side" or "above" (the command argument and the saved state), anything else None.
SplitDirection SplitDirectionNamed(char const *name);
char const *NameOfSplitDirection(SplitDirection direction);

// Where a pane was in its document while it did not show it live.
struct PanePlace {
    ScrollTarget scroll;
    PaneSelection selection;
    bool kept = false;
};

class DocPanes {
public:
    static constexpr int kMaxPanes = 2;

    DocPanes();

    int Count() const { return int(m_panes.size()); }
    bool IsSplit() const { return Count() > 1; }
    SplitDirection Direction() const { return IsSplit() ? m_direction : SplitDirection::None; }
    int Focused() const { return m_focused; }
    // The document the pane shows, 0 for none (and for a pane that is not there).
    uint64_t DocOf(int pane) const;
    uint64_t FocusedDoc() const { return DocOf(m_focused); }
    PanePlace &PlaceOf(int pane) { return m_panes[size_t(pane)].place; }
    PanePlace const &PlaceOf(int pane) const { return m_panes[size_t(pane)].place; }
    // Another pane than the focused one shows the focused pane's document.
    bool IsMirrored(int pane) const;

    // The focused pane shows the document (0: none); a pane showing another document than
    // before forgets the place it kept.
    void Show(uint64_t id);
    // One pane becomes two: the new second pane shows the focused document at the same
    // place and takes the focus. Two panes only change direction. None unsplits.
    void Split(SplitDirection direction);
    // The focused pane stays alone.
    void Unsplit();
    // False when there is no such pane.
    bool Focus(int pane);
    // The document closed: every pane that showed it goes back to the last other document
    // it showed (0 when none); in a split, a pane left without a document goes.
    void Close(uint64_t id);

private:
    struct Pane {
        uint64_t doc = 0;
        std::vector<uint64_t> history; // the documents shown, the latest last
        PanePlace place;
    };
    std::vector<Pane> m_panes;
    int m_focused = 0;
    SplitDirection m_direction = SplitDirection::SideBySide;
};
