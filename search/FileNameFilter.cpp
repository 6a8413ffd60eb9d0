/*
 * Turns a list of file-name globs into caseless regular expressions, compiled once in the
 * constructor and then tried in turn by Matches until one fits the whole name. Globs that fail
 * leave only a message.
 */
#include "search/FileNameFilter.h"

namespace {

constexpr size_t kMaxGlob = 1000;
constexpr size_t kMaxExpression = 999;

bool IsSeparator(char c)
{
    return c == ':' || c == ';' || c == ',' || c == ' ';
}

} // namespace

std::string GlobToExpression(std::string_view glob)
{
    std::string expression;
    for (char c : glob) {
        std::string_view const piece = c == '*' ? ".*" : c == '.' ? "\\." : std::string_view(&c, 1);
        // Stops before a piece that would pass the limit, so an escape is not cut in half. With a
        // glob of 500 stars, 499 give 998 characters and the last would make 1000, so it is
        // dropped.
        if (expression.size() + piece.size() > kMaxExpression)
            break;
        expression += piece;
    }
    return expression;
}

FileNameFilter::FileNameFilter(std::string_view text)
{
    bool any = false;
    for (size_t at = 0; at < text.size();) {
        if (IsSeparator(text[at])) {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < text.size() && !IsSeparator(text[end]))
            ++end;
        std::string_view const glob = text.substr(at, end - at);
        at = end;
        any = true;
        if (glob.size() >= kMaxGlob) {
            m_errors.push_back("File name filter too long (1000 char limit)");
            break;
        }
        RegexCompileError error;
        std::unique_ptr<SearchRegex> compiled =
            CompileSearchRegex(GlobToExpression(glob), SearchRegularExpression | SearchCaseless, &error);
        if (compiled)
            m_globs.push_back(std::move(compiled));
        else
            m_errors.push_back("Regular expression compilation failed in UpdateFilterList (glob was " +
                               std::string(glob) + "): " + error.message);
    }
    // Depends on whether a glob was seen, not on whether one compiled: " ; " matches every file,
    // but a list whose globs all fail matches none.
    if (!any)
        m_globs.push_back(CompileSearchRegex(".*", SearchRegularExpression));
}

bool FileNameFilter::Matches(std::string_view fileName) const
{
    for (std::unique_ptr<SearchRegex> const &glob : m_globs)
        if (RegexMatchesWhole(*glob, fileName))
            return true;
    return false;
}
