// What the go-anywhere box lists: the open documents, then the recent files, then the
// files of the current document's project, each file once, filtered by the typed text
// (fuzzy, best first). "name:42" filters by "name" and asks for line 42.
#pragma once

#include "search/FuzzyMatch.h"

#include <string>
#include <string_view>
#include <vector>

struct ProjectFileList;

struct GoAnywhereQuery {
    std::string pattern;
    int line = 0; // 0: none asked for
};

// A trailing ":<digits>" is the line (a trailing ":" alone, none yet); the rest is the
// pattern.
GoAnywhereQuery ParseGoAnywhereQuery(std::string_view typed);

struct GoAnywhereRow {
    std::string path;             // full path, to open
    std::string shown;            // as listed: relative to the project root when under it
    std::vector<size_t> matched;  // byte indexes into shown of the matched characters
};

class GoAnywhereList {
public:
    // A few milliseconds of preparing candidates on a slow, busy machine.
    static constexpr size_t kProjectFilesPerUpdate = 2500;

    // The candidates, in the order they are listed before anything is typed. The project
    // may be nullptr (no project yet).
    void SetSources(std::vector<std::string> const &openDocuments, std::vector<std::string> const &recentFiles,
                    ProjectFileList const *project);
    // Takes in a newer list of the same project: a walk under way only adds files at the
    // end, and only those are taken in; any other list replaces the project's files. At
    // most maxNewFiles are taken in at a time, so that a frame never prepares a whole big
    // project at once: true when all of the list is in.
    bool UpdateProject(ProjectFileList const *project, size_t maxNewFiles = kProjectFilesPerUpdate);
    // The rows for the typed pattern: all candidates in order for an empty one, else the
    // fuzzy matches best first; at most limit rows.
    void Filter(std::string_view pattern, size_t limit);

    std::vector<GoAnywhereRow> const &Rows() const { return m_rows; }
    size_t CandidateCount() const { return m_shown.Size(); }

private:
    void ListSources(std::vector<std::string> const &openDocuments, std::vector<std::string> const &recentFiles,
                     std::string const &root);
    bool AddProjectFiles(ProjectFileList const &project, size_t maxNewFiles);
    std::string PathOf(size_t index) const;

    std::vector<std::string> m_paths;   // of the open and recent files, listed first
    FuzzyCandidates m_shown;
    std::vector<std::string> m_listed;  // the open and recent files, which the project's may repeat
    std::string m_projectRoot;          // of the files taken in; empty when none
    size_t m_projectCount = 0;          // project files taken in (some may repeat a listed one)
    std::string m_lastProjectFile;      // the last of them, to see that a newer list extends it
    std::vector<GoAnywhereRow> m_rows;
    // The last pattern filtered, every candidate it matched and its best ones (the rows):
    // a longer pattern that begins with it looks only among those matches, and candidates
    // taken in since are ranked on their own and merged into the best.
    std::string m_lastPattern;
    std::vector<size_t> m_lastMatches;
    std::vector<RankedCandidate> m_lastRanked;
    size_t m_lastLimit = 0;
    size_t m_filteredCount = 0; // the candidates m_lastMatches covers: the first ones
    bool m_lastValid = false;

    // The candidates taken in since the last filtering.
    std::vector<size_t> Unfiltered() const;
};
