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
    m_paths.clear();
    m_shown.Clear();
    m_listed.clear();
    m_lastValid = false;
    std::string const rootSlash = project ? project->root + "/" : std::string();
    // The walk lists each file once: only the open and recent files can repeat one.
    std::unordered_set<std::string> listed;
    for (auto const *source : {&openDocuments, &recentFiles})
        for (std::string const &path : *source)
            if (!path.empty() && listed.insert(path).second) {
                m_shown.Add(ShownFor(path, rootSlash));
                m_paths.push_back(path);
                m_listed.push_back(path);
            }
    m_projectRoot.clear();
    m_projectCount = 0;
    m_lastProjectFile.clear();
    if (project) {
        m_projectRoot = project->root;
        AddProjectFiles(*project, 0);
    }
}

void GoAnywhereList::UpdateProject(ProjectFileList const *project)
{
    bool const extends = project && !m_projectRoot.empty() && project->root == m_projectRoot &&
                         project->files.size() >= m_projectCount &&
                         (m_projectCount == 0 || project->files[m_projectCount - 1] == m_lastProjectFile);
    if (extends) {
        AddProjectFiles(*project, m_projectCount);
        return;
    }
    std::vector<std::string> const listed(m_listed);
    // The open documents and the recent files came first in that order; they are kept.
    SetSources(listed, {}, project);
}

void GoAnywhereList::AddProjectFiles(ProjectFileList const &project, size_t from)
{
    if (from >= project.files.size())
        return;
    std::string const rootSlash = project.root + "/";
    std::unordered_set<std::string> const listed(m_listed.begin(), m_listed.end());
    for (size_t i = from; i < project.files.size(); ++i) {
        std::string const &file = project.files[i];
        std::string path = rootSlash + file;
        if (listed.count(path))
            continue;
        m_shown.Add(file);
        m_paths.push_back(std::move(path));
    }
    m_projectCount = project.files.size();
    m_lastProjectFile = project.files.back();
    m_lastValid = false; // the new files have not been filtered
}

void GoAnywhereList::Filter(std::string_view pattern, size_t limit)
{
    m_rows.clear();
    if (pattern.find_first_not_of(' ') == std::string_view::npos) {
        m_lastValid = false;
        for (size_t i = 0; i < m_paths.size() && m_rows.size() < limit; ++i)
            m_rows.push_back(GoAnywhereRow{m_paths[i], std::string(m_shown.Text(i)), {}});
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
        m_rows.push_back(
            GoAnywhereRow{m_paths[entry.index], std::string(m_shown.Text(entry.index)), std::move(entry.match.positions)});
}
