// Git's ignore rules: the wildmatch itself on a table of git's own cases, the rules of one
// file, and whole walks of a repository with nested .gitignore files, negations, links,
// hidden and binary files, compared line for line with ripgrep's results with and without
// its ignore rules. Replacing never writes a file that a link leads outside the folder.
#include "search/FileSearchRun.h"
#include "search/GitIgnore.h"

#include "foundation/RunProgram.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>

namespace {

// Checks ignore matching at three depths: a pattern against a text, one parsed rule file against
// paths, and whole search runs over a tree on disk. The first two are tables of plain calls, while
// the fixture builds a repository and points the configuration home into its own folder. Ours
// polls a search run to its end and Ripgrep runs rg in the same folder; both reduce the result to
// a set of "path:line:text" strings, so the order in which hits arrive does not matter. Ours also
// leaves its counts in the fixture, where the next call replaces them, so they are checked
// straight after the run they belong to.
TEST(GitWildMatch, GitsOwnCases)
{
    struct Case {
        char const *pattern;
        char const *text;
        bool matches;
    } const cases[] = {
        {"foo", "foo", true},
        {"foo", "bar", false},
        {"", "", true},
        {"???", "foo", true},
        {"??", "foo", false},
        {"*", "foo", true},
        {"f*", "foo", true},
        {"*f", "foo", false},
        {"*foo*", "foo", true},
        {"*ob*a*r*", "foobar", true},
        {"*ab", "aaaaaaabababab", true},
        {"foo\\*", "foo*", true},
        {"foo\\*bar", "foobar", false},
        {"f\\\\oo", "f\\oo", true},
        {"*[al]?", "ball", true},
        {"[ten]", "ten", false},
        {"**[!te]", "ten", true},
        {"**[!ten]", "ten", false},
        {"t[a-g]n", "ten", true},
        {"t[!a-g]n", "ten", false},
        {"t[!a-g]n", "ton", true},
        {"t[^a-g]n", "ton", true},
        {"a[]]b", "a]b", true},
        {"a[]-]b", "a-b", true},
        {"a[]a-]b", "aab", true},
        {"]", "]", true},
        {"[[:alpha:]][[:digit:]][[:upper:]]", "a1B", true},
        {"[[:digit:][:upper:][:space:]]", "a", false},
        {"foo*bar", "foo/baz/bar", false},
        {"foo**bar", "foo/baz/bar", false},
        {"foo?bar", "foo/bar", false},
        {"foo[/]bar", "foo/bar", false},
        {"f[^eiu][^eiu][^eiu][^eiu][^eiu]r", "foo/bar", false},
        {"**/foo", "foo", true},
        {"**/foo", "XXX/foo", true},
        {"**/foo", "bar/baz/foo", true},
        {"*/foo", "bar/baz/foo", false},
        {"**/bar*", "foo/bar/baz", false},
        {"**/bar/*", "deep/foo/bar/baz", true},
        {"**/bar/*", "deep/foo/bar/baz/", false},
        {"**/bar/**", "deep/foo/bar/baz/", true},
        {"**/bar/*", "deep/foo/bar", false},
        {"**/bar/**", "deep/foo/bar/", true},
        {"*/bar/**", "foo/bar/baz/x", true},
        {"*/bar/**", "deep/foo/bar/baz/x", false},
        {"**/bar/*/*", "deep/foo/bar/baz/x", true},
        {"a/**/b", "a/b", true},
        {"a/**/b", "a/x/y/b", true},
        {"a/**/b", "a/xb", false},
        {"abc/**", "abc/x/y", true},
        {"abc/**", "abc", false},
        {"*.c", "x.c", true},
        {"*.c", "dir/x.c", false},
        {"[abc", "[abc", false}, // an open bracket fails the match, as in git
    };
    // EXPECT rather than ASSERT, so one failing row does not hide the rest; the message names the
    // row because the source line is the same for all of them.
    for (Case const &c : cases)
        EXPECT_EQ(GitWildMatch(c.pattern, c.text), c.matches) << c.pattern << " on " << c.text;
}

TEST(IgnoreRules, LastRuleWinsAnchoringFoldersAndEscapes)
{
    // Three verdicts are told apart. A negated rule that wins gives Included, which can overrule
    // an earlier or outer rule, while None means that these rules have no say on the path.
    IgnoreRules rules;
    // The second argument is the folder the rules belong to, written relative to the same root as
    // the paths matched later. The last two lines pin blanks at a line's end: the escaped one
    // stays part of the name "space ", while the plain ones after "trailing" are dropped along
    // with the carriage return.
    rules.Parse("# a comment\n"
                "\n"
                "*.log\n"
                "!keep.log\n"
                "/top.txt\n"
                "build/\n"
                "doc/*.html\n"
                "\\#hash\n"
                "\\!bang\n"
                "space\\ \n"
                "trailing   \r\n",
                "sub");
    using V = IgnoreRules::Verdict;
    // "sub/keep.log" fits both "*.log" and "!keep.log", and the later rule decides, so it is
    // Included. "sublime/a.log" begins with the letters of "sub" without lying in that folder, so
    // comparing prefixes without the slash would fail here.
    struct Case {
        char const *path;
        bool isFolder;
        V verdict;
    } const cases[] = {
        {"sub/a.log", false, V::Ignored},
        {"sub/deep/er/a.log", false, V::Ignored},
        {"sub/keep.log", false, V::Included},
        {"sub/top.txt", false, V::Ignored},
        {"sub/x/top.txt", false, V::None},     // anchored at the file's folder
        {"sub/build", true, V::Ignored},
        {"sub/build", false, V::None},         // folders only
        {"sub/doc/a.html", false, V::Ignored},
        {"sub/x/doc/a.html", false, V::None},  // a slash inside anchors it too
        {"sub/#hash", false, V::Ignored},
        {"sub/!bang", false, V::Ignored},
        {"sub/space ", false, V::Ignored},
        {"sub/trailing", false, V::Ignored},
        {"other/a.log", false, V::None},       // outside the file's folder
        {"sublime/a.log", false, V::None},
    };
    for (Case const &c : cases) {
        std::string const path = c.path;
        // Match wants the whole path and its last component. For "sub/a.log" the slash is at 3, so
        // the name is what starts at 4, "a.log".
        EXPECT_EQ(rules.Match(path, path.substr(path.rfind('/') + 1), c.isFolder), c.verdict) << c.path;
    }
}

// Gives the file's bytes unchanged, hence the binary mode. A file that cannot be opened yields an
// empty string, which then fails the caller's comparison with the expected text.
std::string ReadFile(std::string const &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A repository beside a folder outside it, and a configuration home of its own so that
// the user's global excludes file is the test's.
class IgnoredTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string const config = m_dir.File("config");
        m_dir.Write("config/git/ignore", "global-*.txt\n");
        // The old values are copied before the setenv calls below replace them; TearDown has
        // nothing else to restore from. A variable that is not set gets no entry.
        for (char const *name : {"XDG_CONFIG_HOME", "HOME"})
            if (char const *value = std::getenv(name))
                m_savedEnvironment.emplace_back(name, value);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        // Nothing is written under this home, so no .gitconfig of the real user can name another
        // excludes file and change what rg leaves out.
        setenv("HOME", m_dir.File("home").c_str(), 1);

        // The .git folder is what makes this tree a repository. The "plain" folder of a later test
        // has none, and its .gitignore has no effect.
        m_dir.Write("repo/.git/HEAD", "ref: refs/heads/main\n");
        m_dir.Write("repo/.git/info/exclude", "excluded-by-info.txt\n");
        m_dir.Write("repo/.gitignore", "build/\n*.log\n!keep.log\n/top-only.txt\nnode_modules\n**/gen/*.c\n"
                                       "docs/**/draft*\n");
        for (char const *name : {
                 "a.c", "keep.log", "other.log", "top-only.txt", "sub/top-only.txt", "build/x.c", "sub/build/y.c",
                 "node_modules/m/index.js", "sub/a.tmp", "sub/important.tmp", "sub/local/z.c", "sub/gen/g.c",
                 "sub/gen/g.h", "docs/x/y/draft1.md", "docs/final.md", ".hidden/h.txt", ".env", "global-x.txt",
                 "sub/global-y.txt", "excluded-by-info.txt", "sub/deeper/again/a.log", "sub/deeper/again/b.c",
             })
            m_dir.Write(std::string("repo/") + name, std::string("needle in ") + name + "\nno\nneedle again\n");
        m_dir.Write("repo/sub/.gitignore", "*.tmp\n!important.tmp\nlocal/\n");
        // Turns the root's "*.log" round for this folder and those below: sub/deeper/again/a.log
        // is searched although other.log at the root is not, because the nearer file's rules weigh
        // more.
        m_dir.Write("repo/sub/deeper/.gitignore", "!*.log\n");
        // The length is given because a string built from the bare literal would end at the first
        // zero byte: 2 zeros, 6 letters and the newline make 9.
        m_dir.Write("repo/binary.bin", std::string("\0\0needle\n", 9));
        m_dir.Write("outside/o.txt", "needle outside\n");
        m_dir.Write("outside/dir/p.txt", "needle outside too\n");
        // A relative target is resolved from the folder that holds the link, so "a.c" is repo/a.c
        // and "../outside" is the folder beside the repository. There is a file and a folder link
        // for each side of the border.
        symlink("a.c", m_dir.File("repo/link-in-file").c_str());
        symlink("sub", m_dir.File("repo/link-in-dir").c_str());
        symlink("../outside/o.txt", m_dir.File("repo/link-out-file").c_str());
        symlink("../outside/dir", m_dir.File("repo/link-out-dir").c_str());
    }

    // "relative:line:text" of every hit line.
    std::set<std::string> Ours(std::string const &root, bool includeIgnored, int workers)
    {
        FileSearchOptions options;
        options.root = root;
        options.pattern = "needle";
        options.includeIgnored = includeIgnored;
        options.workers = workers;
        std::string error;
        std::unique_ptr<FileSearchRun> run = FileSearchRun::Start(options, error);
        EXPECT_TRUE(run) << error;
        std::set<std::string> lines;
        // A run that did not start has already failed the test; returning early keeps the loop
        // below from using a null pointer.
        if (!run)
            return lines;
        // The loop ends on IsFinished alone, so it counts on a run not being finished while hits
        // still wait to be taken.
        while (!run->IsFinished()) {
            std::vector<FileSearchEvent> const taken = run->Take(5);
            // An empty take means the workers are still busy; the short sleep keeps the wait from
            // spinning.
            if (taken.empty())
                usleep(200);
            // Events of other kinds are passed over. The path is cut to what follows the root and
            // its slash, so root must come without a trailing slash: with "/t/repo",
            // "/t/repo/sub/a.tmp" becomes "sub/a.tmp".
            for (FileSearchEvent const &event : taken)
                if (event.kind == FileSearchEvent::Kind::Match)
                    lines.insert(event.path.substr(root.size() + 1) + ":" + std::to_string(event.line) + ":" +
                                 event.lineText);
        }
        m_lastCounts = run->Counts();
        return lines;
    }

    std::set<std::string> Ripgrep(std::string const &root, bool noIgnore)
    {
        // --hidden makes rg read dot files, as the search under test does. That lets it into .git
        // as well, but no file there holds the word. With no path given, rg prints names relative
        // to its working directory, which is the form Ours produces.
        std::vector<std::string> argv = {FindProgramOnPath("rg"), "-n", "--hidden", "--no-messages"};
        if (noIgnore)
            argv.push_back("--no-ignore");
        argv.push_back("needle");
        ProcessOptions process;
        process.workingDirectory = root;
        ProcessResult const rg = RunProcess(argv, process);
        // rg exits with 0 only if something matched, so a search that finds nothing fails here
        // too. Each tree the tests pass in does hold the word.
        EXPECT_EQ(rg.exitStatus, 0) << rg.errors;
        std::set<std::string> lines;
        std::istringstream in(rg.output);
        std::string line;
        // rfind with position 0 can only match at the very start, so it serves as a "starts with"
        // test; a "./" in front of the name is dropped to agree with Ours.
        while (std::getline(in, line))
            lines.insert(line.rfind("./", 0) == 0 ? line.substr(2) : line);
        return lines;
    }

    void TearDown() override
    {
        // Removed first, because a variable that was not set before the test has no saved entry to
        // overwrite the test's value.
        unsetenv("XDG_CONFIG_HOME");
        for (auto const &[name, value] : m_savedEnvironment)
            setenv(name.c_str(), value.c_str(), 1);
    }

    TempDir m_dir;
    // Belongs to the latest Ours call; Ripgrep leaves it alone.
    FileSearchCounts m_lastCounts;
    std::vector<std::pair<std::string, std::string>> m_savedEnvironment;
};

TEST_F(IgnoredTree, SameLinesAsRipgrepWithAndWithoutTheIgnoreRules)
{
    // Stops the test at once, since an empty program path would make every comparison below fail
    // for the wrong reason.
    ASSERT_FALSE(FindProgramOnPath("rg").empty()) << "ripgrep (rg) is needed";
    std::string const repo = m_dir.File("repo");
    // The worker count differs from call to call (3, 2, 1), as the lines found must not depend on
    // how the work is shared out.
    std::set<std::string> const withRules = Ours(repo, false, 3);
    EXPECT_EQ(withRules, Ripgrep(repo, false));
    // A few that must be in or out, so that a change in rg itself cannot hide a fault.
    for (char const *kept : {"keep.log:1:needle in keep.log", "sub/top-only.txt:1:needle in sub/top-only.txt",
                             "sub/important.tmp:3:needle again", "sub/gen/g.h:1:needle in sub/gen/g.h",
                             ".hidden/h.txt:1:needle in .hidden/h.txt", "sub/deeper/again/a.log:1:needle in sub/deeper/again/a.log"})
        EXPECT_EQ(withRules.count(kept), 1u) << kept;
    // "build/" has no slash inside, so it also takes sub/build at its depth. The two link rows
    // make sure that a link is not read under its own name, whether it points inside the
    // repository or out of it.
    for (char const *left : {"other.log:1:needle in other.log", "build/x.c:1:needle in build/x.c",
                             "sub/build/y.c:1:needle in sub/build/y.c", "sub/local/z.c:1:needle in sub/local/z.c",
                             "global-x.txt:1:needle in global-x.txt", "excluded-by-info.txt:1:needle in excluded-by-info.txt",
                             "docs/x/y/draft1.md:1:needle in docs/x/y/draft1.md", "link-in-file:1:needle in a.c",
                             "link-out-file:1:needle outside"})
        EXPECT_EQ(withRules.count(left), 0u) << left;
    EXPECT_GT(m_lastCounts.ignored, 0);
    // binary.bin is the one file with zero bytes. These counts are still those of the first Ours
    // call.
    EXPECT_EQ(m_lastCounts.skippedBinary, 1);

    std::set<std::string> const everything = Ours(repo, true, 2);
    EXPECT_EQ(everything, Ripgrep(repo, true));
    // build/x.c is left out by the rules, so its third line can only appear once they are switched
    // off.
    EXPECT_EQ(everything.count("build/x.c:3:needle again"), 1u);
    EXPECT_EQ(m_lastCounts.ignored, 0);

    // From a folder inside: the rules of the folders above still apply.
    std::string const sub = m_dir.File("repo/sub");
    EXPECT_EQ(Ours(sub, false, 1), Ripgrep(sub, false));
    // Outside any repository a .gitignore means nothing, to git and to rg.
    m_dir.Write("plain/.gitignore", "*.txt\n");
    m_dir.Write("plain/a.txt", "needle\n");
    EXPECT_EQ(Ours(m_dir.File("plain"), false, 1), Ripgrep(m_dir.File("plain"), false));
    // The set alone could agree while both sides are wrong; one line shows that a.txt was searched
    // despite "*.txt".
    EXPECT_EQ(Ours(m_dir.File("plain"), false, 1).size(), 1u);
}

// Two replacing runs over the same tree, first with links followed and then without. The second
// relies on what the first left on disk, so their order matters.
TEST_F(IgnoredTree, ReplaceNeverWritesOutsideTheFolderAndLinksAreSearchedOnce)
{
    std::string const repo = m_dir.File("repo");
    auto replaceAll = [&](bool followLinks) {
        FileSearchOptions options;
        options.root = repo;
        options.pattern = "needle";
        options.replace = true;
        options.replacement = "pin";
        options.followLinks = followLinks;
        options.workers = 2;
        std::string error;
        std::unique_ptr<FileSearchRun> run = FileSearchRun::Start(options, error);
        EXPECT_TRUE(run) << error;
        // A multiset, so that a path rewritten twice is counted twice instead of melting into one
        // entry.
        std::multiset<std::string> rewritten;
        while (run && !run->IsFinished()) {
            std::vector<FileSearchEvent> const taken = run->Take(50);
            if (taken.empty())
                usleep(200);
            for (FileSearchEvent const &event : taken)
                if (event.kind == FileSearchEvent::Kind::FileDone)
                    rewritten.insert(event.path.substr(repo.size() + 1));
        }
        return std::make_pair(rewritten, run ? run->Counts() : FileSearchCounts());
    };

    // Followed, the links outside are counted and left alone; a file inside reached by
    // two paths (itself and a link) is rewritten once, by one of them.
    auto const [followed, followedCounts] = replaceAll(true);
    // One for link-out-file and one for link-out-dir, which holds a single file.
    EXPECT_EQ(followedCounts.skippedOutside, 2);
    EXPECT_EQ(ReadFile(m_dir.File("outside/o.txt")), "needle outside\n");
    EXPECT_EQ(ReadFile(m_dir.File("outside/dir/p.txt")), "needle outside too\n");
    EXPECT_EQ(followed.count("link-out-file") + followed.count("link-out-dir/p.txt"), 0u);
    // Either path may get to the file first, so only the sum is fixed: 0 would mean it was missed,
    // 2 that it was rewritten through both names.
    EXPECT_EQ(followed.count("a.c") + followed.count("link-in-file"), 1u);
    EXPECT_EQ(followed.count("sub/important.tmp") + followed.count("link-in-dir/important.tmp"), 1u);
    EXPECT_EQ(ReadFile(m_dir.File("repo/a.c")), "pin in a.c\nno\npin again\n");
    EXPECT_EQ(ReadFile(m_dir.File("repo/sub/important.tmp")), "pin in sub/important.tmp\nno\npin again\n");

    // Not followed (the default): nothing through a link, nothing outside, nothing twice.
    m_dir.Write("repo/a.c", "needle in a.c\n");
    // The first run has already turned the needles of the other searched files into pins, so only
    // the two files written again here have anything to replace.
    m_dir.Write("repo/sub/important.tmp", "needle in sub/important.tmp\n");
    auto const [plain, plainCounts] = replaceAll(false);
    EXPECT_EQ(plainCounts.skippedOutside, 0);
    EXPECT_EQ(plain, (std::multiset<std::string>{"a.c", "sub/important.tmp"}));
    // The links themselves are still links.
    char target[64] = {};
    // readlink writes no terminating zero; the zeroed buffer and the size less one provide it. On
    // a regular file it returns -1, so a replace that put a file in the link's place would fail
    // here.
    EXPECT_GT(readlink(m_dir.File("repo/link-in-file").c_str(), target, sizeof target - 1), 0);
    EXPECT_STREQ(target, "a.c");
}

} // namespace
