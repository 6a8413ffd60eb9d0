/*
 * Keeps the commands a palette can offer and turns typed text into the rows to show. SetCommands
 * has to fill the list first; Filter then builds rows that point into it by index, and NoteRun
 * takes such an index to record a run. Recent runs are kept by name, not by index, so they outlive
 * a refill of the list.
 */
#include "search/CommandPaletteList.h"

#include <algorithm>

namespace {

constexpr size_t kMaxRecent = 50;

std::string NameOf(std::string const &receiver, char const *command)
{
    return receiver + "." + command;
}

} // namespace

void CommandPaletteList::SetCommands(std::function<bool(char const *)> const &receiverExists,
                                     std::function<std::string(char const *, char const *)> const &keyOf)
{
    m_commands.clear();
    m_shownTexts.clear();
    for (ReceiverCommands const &receiver : GetCommandCatalogue()) {
        if (receiver.followsFocus || !receiverExists(receiver.receiver.c_str()))
            continue;
        for (CommandInfo const &info : receiver.commands) {
            if (info.flags & kCommandInternal)
                continue;
            std::string shown = std::string(info.description) + "  " + NameOf(receiver.receiver, info.name);
            m_commands.push_back({receiver.receiver, info, shown, keyOf(receiver.receiver.c_str(), info.name)});
            // Pushed in step with m_commands, so the index RankFuzzy gives for a text is also its
            // command's index.
            m_shownTexts.push_back(std::move(shown));
        }
    }
    // The old rows hold indexes into the list just replaced, so they go as well; the next Filter
    // builds new ones.
    m_rows.clear();
}

int CommandPaletteList::RecentRank(PaletteCommand const &command) const
{
    auto const found = std::find(m_recent.begin(), m_recent.end(), NameOf(command.receiver, command.info.name));
    return found == m_recent.end() ? -1 : static_cast<int>(found - m_recent.begin());
}

void CommandPaletteList::Filter(std::string_view typed, size_t limit)
{
    std::vector<PaletteRow> recent;
    std::vector<PaletteRow> rest;
    std::vector<int> recentRanks;
    auto place = [&](size_t index, std::vector<size_t> matched) {
        int const rank = RecentRank(m_commands[index]);
        if (rank < 0) {
            rest.push_back({index, std::move(matched)});
            return;
        }
        // recentRanks stays sorted in parallel with recent, so one position serves both inserts:
        // ranks 4, 1, 2 arriving in turn end up as 1, 2, 4.
        auto const at = std::upper_bound(recentRanks.begin(), recentRanks.end(), rank);
        recent.insert(recent.begin() + (at - recentRanks.begin()), {index, std::move(matched)});
        recentRanks.insert(at, rank);
    };
    if (typed.find_first_not_of(' ') == std::string_view::npos) {
        for (size_t i = 0; i < m_commands.size(); ++i)
            place(i, {});
    } else {
        for (RankedCandidate &ranked : RankFuzzy(typed, m_shownTexts, m_shownTexts.size()))
            place(ranked.index, std::move(ranked.match.positions));
    }
    m_rows = std::move(recent);
    for (PaletteRow &row : rest)
        m_rows.push_back(std::move(row));
    // Cut after the merge, so a recent command that matches poorly still keeps its place ahead of
    // better matches.
    if (m_rows.size() > limit)
        m_rows.resize(limit);
}

void CommandPaletteList::NoteRun(size_t command)
{
    if (command >= m_commands.size())
        return;
    std::string const name = NameOf(m_commands[command].receiver, m_commands[command].info.name);
    // Erasing first keeps a name in the list once: a rerun moves it to the front.
    m_recent.erase(std::remove(m_recent.begin(), m_recent.end(), name), m_recent.end());
    m_recent.insert(m_recent.begin(), name);
    if (m_recent.size() > kMaxRecent)
        m_recent.resize(kMaxRecent);
}
