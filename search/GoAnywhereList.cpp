#include "search/GoAnywhereList.h"

#include "search/ProjectFiles.h"

#include <unordered_set>

GoAnywhereQuery ParseGoAnywhereQuery(std::string_view typed)
{
    GoAnywhereQuery query;
    size_t const colon = typed.rfind(':');
    std::string_view const digits = colon == std::string_view::npos ? std::string_view() : typed.substr(colon + 1);
    // "name:" while the number is still to be typed filters as "name".
    bool const isLine = colon != std::string_view::npos && digits.size() <= 9 &&
                        digits.find_first_not_of("0123456789") == std::string_view::npos;
    if (!isLine) {
        query.pattern = std::string(typed);
        return query;
    }
    query.pattern = std::string(typed.substr(0, colon));
    query.line = digits.empty() ? 0 : std::stoi(std::string(digits));
    return query;
}

void GoAnywhereList::SetSources(std::vector<std::string> const &openDocuments,
                                std::vector<std::string> const &recentFiles, ProjectFileList const *project)
{
    m_paths.clear();
    m_shown.clear();
    m_lastValid = false;
    std::string const rootSlash = project ? project->root + "/" : std::string();
    auto shownFor = [&rootSlash](std::string const &path) {
        bool const under = !rootSlash.empty() && path.compare(0, rootSlash.size(), rootSlash) == 0;
        return under ? path.substr(rootSlash.size()) : path;
    };
    // The walk lists each file once: only the open and recent files can repeat one.
    std::unordered_set<std::string> listed;
    auto add = [&](std::string path) {
        m_shown.push_back(shownFor(path));
        m_paths.push_back(std::move(path));
    };
    for (auto const *source : {&openDocuments, &recentFiles})
        for (std::string const &path : *source)
            if (!path.empty() && listed.insert(path).second)
                add(path);
    if (project)
        for (std::string const &file : project->files)
            if (std::string path = rootSlash + file; !listed.count(path))
                add(std::move(path));
}

void GoAnywhereList::Filter(std::string_view pattern, size_t limit)
{
    m_rows.clear();
    if (pattern.find_first_not_of(' ') == std::string_view::npos) {
        m_lastValid = false;
        for (size_t i = 0; i < m_paths.size() && m_rows.size() < limit; ++i)
            m_rows.push_back(GoAnywhereRow{m_paths[i], m_shown[i], {}});
        return;
    }
    bool const narrows = m_lastValid && pattern.substr(0, m_lastPattern.size()) == m_lastPattern;
    std::vector<size_t> matches;
    std::vector<RankedCandidate> ranked =
        RankFuzzyAmong(pattern, m_shown, narrows ? &m_lastMatches : nullptr, limit, &matches);
    m_lastPattern = std::string(pattern);
    m_lastMatches = std::move(matches);
    m_lastValid = true;
    for (RankedCandidate &entry : ranked)
        m_rows.push_back(GoAnywhereRow{m_paths[entry.index], m_shown[entry.index], std::move(entry.match.positions)});
}
