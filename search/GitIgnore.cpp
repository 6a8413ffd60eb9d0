/*
 * Decides whether an entry met in a folder walk is ignored, from linked sets of glob rules read
 * from disk. The global and repository files form the lowest set, and each folder further down
 * whose .gitignore has text adds one on top. A lookup goes from the innermost set outwards, and
 * within a set from the last rule to the first, stopping at the first hit. The recursive glob
 * matcher reports how it failed, so that hopeless retries end early. The answer covers the entry
 * alone, not the folders above it, so a walk must stay out of an ignored folder to leave out its
 * contents.
 */
#include "search/GitIgnore.h"

#include "foundation/ProjectRoot.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

// NoMatch lets an enclosing star try again further along. AbortAll means that no later start can
// succeed, as when the text ran out; AbortToStarStar means that a single star reached a slash, so
// just a star pair that crosses slashes may go on.
enum class Wild { Match, NoMatch, AbortAll, AbortToStarStar };

// Takes an unsigned char because the is... functions are undefined for negative values other than
// EOF. An unknown class name matches nothing.
bool ClassMatches(std::string_view className, unsigned char c)
{
    if (className == "alnum") return std::isalnum(c);
    if (className == "alpha") return std::isalpha(c);
    if (className == "blank") return c == ' ' || c == '\t';
    if (className == "cntrl") return std::iscntrl(c);
    if (className == "digit") return std::isdigit(c);
    if (className == "graph") return std::isgraph(c);
    if (className == "lower") return std::islower(c);
    if (className == "print") return std::isprint(c);
    if (className == "punct") return std::ispunct(c);
    if (className == "space") return std::isspace(c);
    if (className == "upper") return std::isupper(c);
    if (className == "xdigit") return std::isxdigit(c);
    return false;
}

// A bracket expression at p (just past "["); moves p past its "]". False with p at the
// end when it is not closed (the whole match fails, as in git).
bool MatchClass(std::string_view pattern, size_t &p, unsigned char c, bool &matched)
{
    bool negated = false;
    if (p < pattern.size() && (pattern[p] == '!' || pattern[p] == '^')) {
        negated = true;
        ++p;
    }
    matched = false;
    unsigned char previous = 0;
    // A "]" in first place, also after the negation, is an ordinary member: "[]a]" matches "]" or
    // "a".
    bool first = true;
    for (;; first = false) {
        if (p >= pattern.size())
            return false;
        unsigned char ch = static_cast<unsigned char>(pattern[p]);
        if (ch == ']' && !first)
            break;
        if (ch == '\\') {
            if (++p >= pattern.size())
                return false;
            ch = static_cast<unsigned char>(pattern[p]);
            // An escaped character stands for itself, so "\]" does not close the bracket, yet it
            // can still start a range through previous.
            matched = matched || ch == c;
        } else if (ch == '-' && previous && p + 1 < pattern.size() && pattern[p + 1] != ']') {
            // The low end was already tested as a plain member on the round before. A "-" in first
            // place or just before the "]" never gets here and is literal.
            unsigned char high = static_cast<unsigned char>(pattern[++p]);
            if (high == '\\') {
                if (++p >= pattern.size())
                    return false;
                high = static_cast<unsigned char>(pattern[p]);
            }
            matched = matched || (c >= previous && c <= high);
            // Clearing ch leaves no low end for a further range: "[a-c-e]" matches a, b, c, "-"
            // and e.
            ch = 0;
        } else if (ch == '[' && p + 1 < pattern.size() && pattern[p + 1] == ':') {
            size_t const close = pattern.find(":]", p + 2);
            // Without a closing ":]" the "[" is a plain member, and the ":" is read as the next
            // one.
            if (close == std::string_view::npos) {
                matched = matched || c == '[';
            } else {
                matched = matched || ClassMatches(pattern.substr(p + 2, close - p - 2), c);
                // Stops on the "]" of ":]", which the step at the loop's end then passes.
                p = close + 1;
                ch = 0;
            }
        } else {
            matched = matched || ch == c;
        }
        previous = ch;
        ++p;
    }
    ++p;
    // Flips the result for a negated bracket and leaves it alone otherwise.
    matched = matched != negated;
    return true;
}

// Git's dowild() with WM_PATHNAME.
Wild DoWild(std::string_view pattern, size_t p, std::string_view text, size_t t)
{
    // Each case leaves p and t on the last characters it used, since the loop steps both.
    for (; p < pattern.size(); ++p, ++t) {
        char const pc = pattern[p];
        // A star may still match nothing here, so "a*" matches "a"; anything else needs a
        // character that the text no longer has.
        if (t >= text.size() && pc != '*')
            return Wild::AbortAll;
        char const tc = t < text.size() ? text[t] : '\0';
        switch (pc) {
        case '\\':
            // The escaped character is compared literally, so "\*" matches just a star. A back
            // slash at the pattern's end matches nothing.
            if (++p >= pattern.size())
                return Wild::NoMatch;
            if (tc != pattern[p])
                return Wild::NoMatch;
            break;
        case '?':
            if (tc == '/')
                return Wild::NoMatch;
            break;
        case '*': {
            bool matchSlash = false;
            if (p + 1 < pattern.size() && pattern[p + 1] == '*') {
                size_t const before = p;
                while (p + 1 < pattern.size() && pattern[p + 1] == '*')
                    ++p;
                size_t const after = p + 1;
                // A star pair crosses slashes just when it fills a whole path part. In "a**b" it
                // acts as a single star, so "a/b" does not match.
                bool const atStart = before == 0 || pattern[before - 1] == '/';
                bool const atEnd = after >= pattern.size() || pattern[after] == '/' ||
                                   (pattern[after] == '\\' && after + 1 < pattern.size() && pattern[after + 1] == '/');
                if (atStart && atEnd) {
                    // "**/" also matches no folder at all.
                    if (after < pattern.size() && pattern[after] == '/' &&
                        DoWild(pattern, after + 1, text, t) == Wild::Match)
                        return Wild::Match;
                    matchSlash = true;
                }
            }
            ++p; // now at what follows the star(s)
            if (p >= pattern.size()) {
                if (!matchSlash && text.find('/', t) != std::string_view::npos)
                    return Wild::NoMatch;
                return Wild::Match;
            }
            if (!matchSlash && pattern[p] == '/') {
                // A single star cannot pass a slash, so the next one in the text is the sole
                // candidate and no retries are needed.
                size_t const slash = text.find('/', t);
                if (slash == std::string_view::npos)
                    return Wild::NoMatch;
                t = slash;
                break; // the loop matches the two slashes
            }
            // Tries the rest of the pattern at each length the star could take, shortest first.
            for (;; ++t) {
                if (t >= text.size())
                    break;
                Wild const matched = DoWild(pattern, p, text, t);
                if (matched != Wild::NoMatch) {
                    // A star pair ignores an inner star's stop at a slash and tries the next
                    // start; a single star passes that result up.
                    if (!matchSlash || matched != Wild::AbortToStarStar)
                        return matched;
                } else if (!matchSlash && text[t] == '/') {
                    return Wild::AbortToStarStar;
                }
            }
            // What follows the star needs at least one character, so starting any later in the
            // text cannot help either.
            return Wild::AbortAll;
        }
        case '[': {
            if (tc == '/')
                return Wild::NoMatch;
            size_t at = p + 1;
            bool matched = false;
            if (!MatchClass(pattern, at, static_cast<unsigned char>(tc), matched))
                return Wild::AbortAll;
            if (!matched)
                return Wild::NoMatch;
            // MatchClass left at past the "]"; one back makes up for the loop's step.
            p = at - 1;
            break;
        }
        default:
            if (tc != pc)
                return Wild::NoMatch;
            break;
        }
    }
    // Text left over is NoMatch, not an abort, because an outer star may take more: "*.c" on
    // "a.c.c" fails at the first ".c" and matches at the second.
    return t < text.size() ? Wild::NoMatch : Wild::Match;
}

// A file that cannot be opened gives "", the same as an empty one, so callers treat both as
// holding no rules.
std::string ReadWholeFile(std::string const &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Home()
{
    char const *home = std::getenv("HOME");
    // Building a std::string from a null pointer is undefined, hence the fallback when HOME is not
    // set.
    return home ? home : "";
}

std::string ConfigHome()
{
    char const *xdg = std::getenv("XDG_CONFIG_HOME");
    // An XDG_CONFIG_HOME that is set but empty counts as unset.
    if (xdg && *xdg)
        return xdg;
    return Home() + "/.config";
}

std::string Trim(std::string_view text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return std::string(text.substr(begin, end - begin));
}

std::string Lower(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// core.excludesFile in one git configuration file, or "".
std::string ExcludesFileIn(std::string const &configPath)
{
    std::istringstream in(ReadWholeFile(configPath));
    std::string line, section, found;
    while (std::getline(in, line)) {
        std::string const trimmed = Trim(line);
        if (trimmed.empty() || trimmed[0] == '#' || trimmed[0] == ';')
            continue;
        if (trimmed[0] == '[') {
            // For "[core]" the "]" is at 5, so 4 characters are taken. Lower-casing here and for
            // the key makes both compare without regard to case.
            section = Lower(Trim(trimmed.substr(1, trimmed.find(']') - 1)));
            continue;
        }
        size_t const equals = trimmed.find('=');
        if (section != "core" || equals == std::string::npos || Lower(Trim(trimmed.substr(0, equals))) != "excludesfile")
            continue;
        std::string value = Trim(trimmed.substr(equals + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // Comes after the quotes are removed, so a quoted "~/x" expands too; substr(1) keeps the
        // slash.
        if (value.rfind("~/", 0) == 0)
            value = Home() + value.substr(1);
        // No early return: a later setting in the file replaces an earlier one.
        found = value;
    }
    return found;
}

// The repository's own exclude file: .git/info/exclude, or for a worktree (a ".git" file
// "gitdir: ..."), the common repository's.
std::string InfoExcludePath(std::string const &top)
{
    std::string const git = (top == "/" ? std::string() : top) + "/.git";
    struct stat info {};
    if (stat(git.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return git + "/info/exclude";
    std::string const text = Trim(ReadWholeFile(git));
    if (text.rfind("gitdir:", 0) != 0)
        return {};
    // Skips the 7 characters of "gitdir:". A relative path counts from the folder holding the
    // ".git" file.
    std::string gitDir = Trim(text.substr(7));
    if (!gitDir.empty() && gitDir[0] != '/')
        gitDir = top + "/" + gitDir;
    // A worktree's commondir names the shared folder, often relative: "/r/.git/worktrees/w" with
    // "../.." leads to "/r/.git". Without that file gitDir itself is used.
    std::string const common = Trim(ReadWholeFile(gitDir + "/commondir"));
    if (!common.empty())
        gitDir = common[0] == '/' ? common : gitDir + "/" + common;
    return gitDir + "/info/exclude";
}

} // namespace

bool GitWildMatch(std::string_view pattern, std::string_view text)
{
    return DoWild(pattern, 0, text, 0) == Wild::Match;
}

// Replaces the base but appends to the rules, keeping file order, which Match relies on.
void IgnoreRules::Parse(std::string_view text, std::string base)
{
    m_base = std::move(base);
    size_t start = 0;
    // The "<=" and the step to end + 1 let a last line without a newline be read and still end the
    // loop; an empty last line is skipped below.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string line(text.substr(start, end - start));
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Trailing blanks go unless escaped with a back slash.
        while (!line.empty() && line.back() == ' ' && !(line.size() >= 2 && line[line.size() - 2] == '\\'))
            line.pop_back();
        // A line starting with "\#" passes as a rule, and the matcher then resolves the escape.
        if (line.empty() || line[0] == '#')
            continue;
        Rule rule;
        if (line[0] == '!') {
            rule.negated = true;
            line.erase(0, 1);
        }
        if (!line.empty() && line.back() == '/') {
            rule.foldersOnly = true;
            line.pop_back();
        }
        // Tested after the trailing slash is gone and before the leading one goes: "build/"
        // matches by name at any depth, "/build" just in the base folder.
        rule.anchored = line.find('/') != std::string::npos;
        if (!line.empty() && line[0] == '/')
            line.erase(0, 1);
        // Lines such as "/" or "!" have nothing left to match.
        if (line.empty())
            continue;
        rule.glob = std::move(line);
        m_rules.push_back(std::move(rule));
    }
}

IgnoreRules::Verdict IgnoreRules::Match(std::string_view path, std::string_view name, bool isFolder) const
{
    std::string_view within = path;
    if (!m_base.empty()) {
        // The slash test keeps base "a/b" from claiming "a/bc"; the base folder itself is not
        // covered by its own file either.
        if (path.size() <= m_base.size() || path.compare(0, m_base.size(), m_base) != 0 || path[m_base.size()] != '/')
            return Verdict::None;
        within = path.substr(m_base.size() + 1);
    }
    // Going backwards makes the first hit the last matching rule, which is the one that counts.
    for (auto rule = m_rules.rbegin(); rule != m_rules.rend(); ++rule) {
        if (rule->foldersOnly && !isFolder)
            continue;
        if (GitWildMatch(rule->glob, rule->anchored ? within : name))
            return rule->negated ? Verdict::Included : Verdict::Ignored;
    }
    return Verdict::None;
}

std::string GlobalExcludesPath()
{
    std::string found = ExcludesFileIn(ConfigHome() + "/git/config");
    std::string const home = ExcludesFileIn(Home() + "/.gitconfig");
    if (!home.empty())
        found = home; // read after the XDG file, so it wins
    return found.empty() ? ConfigHome() + "/git/ignore" : found;
}

std::shared_ptr<IgnoreStack const> IgnoreStack::ForRoot(std::string const &root)
{
    auto stack = std::make_shared<IgnoreStack>();
    std::string const top = NearestFolderWithGit(root);
    if (top.empty())
        return stack;
    stack->m_inRepository = true;
    // With top "/r" and root "/r/a/b" the prefix is "a/b/". This relies on root starting with top
    // and having no slash at its end.
    if (root.size() > top.size() && top != "/")
        stack->m_prefix = root.substr(top.size() + 1) + "/";
    else if (top == "/" && root.size() > 1)
        stack->m_prefix = root.substr(1) + "/";
    // Lowest first: the global file, the repository's exclude file.
    std::string rules = ReadWholeFile(GlobalExcludesPath());
    // The newline keeps the global file's last line from running into the exclude file's first.
    // Coming later, the exclude file's rules win.
    rules += "\n" + ReadWholeFile(InfoExcludePath(top));
    stack->m_rules.Parse(rules, "");
    std::shared_ptr<IgnoreStack const> result = stack;
    // Then the .gitignore of each folder from the top down to the root itself.
    std::string base;
    std::string folder = top == "/" ? std::string() : top;
    std::string const prefix = stack->m_prefix;
    size_t at = 0;
    // For prefix "a/b/" this reads the .gitignore of the top, "a" and "a/b", with bases "", "a"
    // and "a/b"; the check in the middle lets the root's own file be read before the loop ends.
    for (;;) {
        std::string const text = ReadWholeFile(folder + "/.gitignore");
        if (!text.empty()) {
            auto level = std::make_shared<IgnoreStack>();
            level->m_parent = result;
            // IsIgnored takes the prefix from the level it is called on, so each level carries a
            // copy.
            level->m_prefix = prefix;
            level->m_inRepository = true;
            level->m_rules.Parse(text, base);
            result = level;
        }
        if (at >= prefix.size())
            break;
        size_t const slash = prefix.find('/', at);
        std::string const part = prefix.substr(at, slash - at);
        at = slash + 1;
        folder += "/" + part;
        base = base.empty() ? part : base + "/" + part;
    }
    return result;
}

std::shared_ptr<IgnoreStack const> IgnoreStack::WithFile(std::shared_ptr<IgnoreStack const> parent,
                                                         std::string const &folderPath, std::string const &relative)
{
    // Outside a repository a .gitignore has no effect, so it is not even read. The parent must not
    // be null.
    if (!parent->m_inRepository)
        return parent;
    std::string const text = ReadWholeFile(folderPath + "/.gitignore");
    if (text.empty())
        return parent;
    auto level = std::make_shared<IgnoreStack>();
    level->m_prefix = parent->m_prefix;
    level->m_inRepository = true;
    level->m_rules.Parse(text, parent->m_prefix + relative);
    // Moved last, because the prefix is read from parent above. Sharing ownership keeps the outer
    // levels alive as long as an inner one is in use.
    level->m_parent = std::move(parent);
    return level;
}

bool IgnoreStack::IsIgnored(std::string_view relative, std::string_view name, bool isFolder) const
{
    if (!m_inRepository)
        return false;
    // Declared outside the block because path may point into it until the end.
    std::string full;
    std::string_view path = relative;
    if (!m_prefix.empty()) {
        full.reserve(m_prefix.size() + relative.size());
        full.append(m_prefix).append(relative);
        path = full;
    }
    // All levels hold bases relative to the repository's top, so one full path serves them all. An
    // Included verdict also ends the search, which is how a deeper "!" rule overrides an outer
    // one.
    for (IgnoreStack const *level = this; level; level = level->m_parent.get()) {
        IgnoreRules::Verdict const verdict = level->m_rules.Match(path, name, isFolder);
        if (verdict != IgnoreRules::Verdict::None)
            return verdict == IgnoreRules::Verdict::Ignored;
    }
    return false;
}
