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

namespace {

std::string ShownFor(std::string const &path, std::string const &rootSlash)
{
    bool const under = !rootSlash.empty() && path.compare(0, rootSlash.size(), rootSlash) == 0;
    return under ? path.substr(rootSlash.size()) : path;
}

} // namespace

void GoAnywhereList::SetSources(std::vector<std::string> const &openDocuments,
                                std::vector<std::string> const &recentFiles, ProjectFileList const *project)
{
    ListSources(openDocuments, recentFiles, project ? project->root : std::string());
    if (project)
        AddProjectFiles(*project, project->files.size());
}

void GoAnywhereList::ListSources(std::vector<std::string> const &openDocuments,
                                 std::vector<std::string> const &recentFiles, std::string const &root)
{
    m_paths.clear();
    m_shown.Clear();
    m_listed.clear();
    m_lastValid = false;
    m_filteredCount = 0;
    std::string const rootSlash = root.empty() ? std::string() : root + "/";
    // The walk lists each file once: only the open and recent files can repeat one.
    std::unordered_set<std::string> listed;
    for (auto const *source : {&openDocuments, &recentFiles})
        for (std::string const &path : *source)
            if (!path.empty() && listed.insert(path).second) {
                m_shown.Add(ShownFor(path, rootSlash));
                m_paths.push_back(path);
                m_listed.push_back(path);
            }
    m_projectRoot = root;
    m_projectCount = 0;
    m_lastProjectFile.clear();
}

bool GoAnywhereList::UpdateProject(ProjectFileList const *project, size_t maxNewFiles)
{
    bool const extends = project && !m_projectRoot.empty() && project->root == m_projectRoot &&
                         project->files.size() >= m_projectCount &&
                         (m_projectCount == 0 || project->files[m_projectCount - 1] == m_lastProjectFile);
    if (!extends) {
        // The open documents and the recent files came first in that order; they are kept.
        std::vector<std::string> const listed(m_listed);
        ListSources(listed, {}, project ? project->root : std::string());
    }
    return !project || AddProjectFiles(*project, maxNewFiles);
}

bool GoAnywhereList::AddProjectFiles(ProjectFileList const &project, size_t maxNewFiles)
{
    size_t const from = m_projectCount;
    size_t const end = from + std::min(maxNewFiles, project.files.size() - from);
    if (end == from)
        return true;
    // The listed files under the root, by their names relative to it: no path is made for
    // each of the many project files to look one up.
    std::string const rootSlash = project.root + "/";
    std::unordered_set<std::string> listedUnderRoot;
    for (std::string const &path : m_listed)
        if (path.compare(0, rootSlash.size(), rootSlash) == 0)
            listedUnderRoot.insert(path.substr(rootSlash.size()));
    for (size_t i = from; i < end; ++i)
        if (listedUnderRoot.empty() || !listedUnderRoot.count(project.files[i]))
            m_shown.Add(project.files[i]);
    m_projectCount = end;
    m_lastProjectFile = project.files[end - 1];
    return end == project.files.size();
}

// The listed files keep their paths; a project file's is the root and its shown name.
std::string GoAnywhereList::PathOf(size_t index) const
{
    if (index < m_paths.size())
        return m_paths[index];
    return m_projectRoot + "/" + std::string(m_shown.Text(index));
}

std::vector<size_t> GoAnywhereList::Unfiltered() const
{
    std::vector<size_t> indexes;
    indexes.reserve(m_shown.Size() - m_filteredCount);
    for (size_t i = m_filteredCount; i < m_shown.Size(); ++i)
        indexes.push_back(i);
    return indexes;
}

void GoAnywhereList::Filter(std::string_view pattern, size_t limit)
{
    m_rows.clear();
    if (pattern.find_first_not_of(' ') == std::string_view::npos) {
        m_lastValid = false;
        for (size_t i = 0; i < m_shown.Size() && m_rows.size() < limit; ++i)
            m_rows.push_back(GoAnywhereRow{PathOf(i), std::string(m_shown.Text(i)), {}});
        return;
    }
    std::vector<size_t> const unfiltered = Unfiltered();
    std::vector<size_t> matches;
    if (m_lastValid && pattern == m_lastPattern && limit == m_lastLimit) {
        // Only new candidates while the walk runs: those alone are ranked, and as they all
        // come after the kept ones, the best of both is the best of all.
        MergeRanked(m_shown, m_lastRanked, RankFuzzyAmong(pattern, m_shown, &unfiltered, limit, &matches), limit);
        m_lastMatches.insert(m_lastMatches.end(), matches.begin(), matches.end());
    } else {
        bool const narrows = m_lastValid && pattern.substr(0, m_lastPattern.size()) == m_lastPattern;
        if (narrows)
            m_lastMatches.insert(m_lastMatches.end(), unfiltered.begin(), unfiltered.end());
        m_lastRanked = RankFuzzyAmong(pattern, m_shown, narrows ? &m_lastMatches : nullptr, limit, &matches);
        m_lastPattern = std::string(pattern);
        m_lastLimit = limit;
        m_lastMatches = std::move(matches);
        m_lastValid = true;
    }
    m_filteredCount = m_shown.Size();
    for (RankedCandidate const &entry : m_lastRanked)
        m_rows.push_back(GoAnywhereRow{PathOf(entry.index), std::string(m_shown.Text(entry.index)), entry.match.positions});
}
