// The order of the document tabs: the order the documents were opened in, kept as they
// come and go, and changed only by the user dragging a tab. Documents are named by their
// identities (DocViewManager::IdOfDoc), which survive other documents opening and closing.
#pragma once

#include <cstdint>
#include <vector>

class TabOrder {
public:
    // Takes in the documents open now: closed ones leave, new ones join at the end (in the
    // order of their identities, which is the order they were made), the others keep their places. True when anything changed.
    bool Follow(std::vector<uint64_t> const &open);
    std::vector<uint64_t> const &Ids() const { return m_ids; }
    int IndexOf(uint64_t id) const;
    // Moves the tab at from to the place to, the tabs between shifting over.
    void Move(int from, int to);
    // The document step tabs away from current in the strip's order, round the ends; 0
    // without tabs. A current document that has no tab gives the first.
    uint64_t Step(uint64_t current, int step) const;

private:
    std::vector<uint64_t> m_ids;
};
