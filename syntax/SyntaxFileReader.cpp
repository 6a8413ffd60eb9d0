/*
 * Turns a syntax file into a HighlighterLanguage in one pass over its lines, followed by a second
 * step for preferences. Each line goes either to the keyword block or to the key table, and
 * whatever the table does not recognise is put aside as a possible per-language preference. Those
 * are resolved after the last line, when the language's name is final. Complaints from both steps
 * collect in one list, which is sorted by line and given out as a single warning. A parser object
 * serves one file and gives its language away at the end.
 */
#include "syntax/SyntaxFileReader.h"

#include "foundation/Diagnostics.h"
#include "foundation/TextReader.h"
#include "settings/PrefsManager.h"
#include "syntax/HighlighterLanguage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {

// More bad lines than this in one file are counted, not listed.
constexpr size_t kMaxListedProblems = 10;

struct LineProblem {
    int m_line;
    std::string m_text; // follows "on line N"
};

// A preference line, applied once the whole file is read so that its place relative to
// "LanguageName" does not matter.
struct PendingSetting {
    // Kept because the setting is judged only after the last line, when the reader can no longer
    // tell where it stood.
    int m_line;
    std::string m_name;
    std::string m_value;
};

// Holds the state of one file's reading. Parse moves the language out, so a parser is good for one
// call.
class SyntaxFileParser {
public:
    SyntaxFileParser(std::string const &path, PrefsManager const *prefs)
        : m_path(path), m_prefs(prefs), m_language(std::make_unique<HighlighterLanguage>())
    {
    }

    std::unique_ptr<HighlighterLanguage> Parse()
    {
        TextFileReader reader(m_path, LongLines::SkipWithWarning);
        if (!reader.IsOpen()) {
            ReleaseWarning(false, "Couldn't open syntax file '%s' for reading", m_path.c_str());
            return nullptr;
        }
        // With "=" as a separator, "TabSize=8" and "TabSize 8" give the same two tokens.
        reader.SetSeparators(" \t=");
        while (reader.ReadLine()) {
            char const *key = reader.NextToken();
            if (!key)
                continue; // blank and comment lines, also inside a keyword block
            int const line = reader.GetLineNumber();
            if (m_inKeywords)
                ParseKeywordLine(reader, key, line);
            else
                ParseItemLine(reader, key, line);
        }
        // Must follow the loop, since the dotted names use the final language name, and precede
        // the sort, since it can add problems of its own.
        ApplySettings();
        std::stable_sort(m_problems.begin(), m_problems.end(),
                         [](LineProblem const &a, LineProblem const &b) { return a.m_line < b.m_line; });
        ReportProblems();
        // The move is needed: a unique_ptr member, unlike a local variable, is not moved
        // implicitly on return.
        return std::move(m_language);
    }

private:
    // The text is glued straight onto "on line N", so it brings its own punctuation, such as ": "
    // or ".\n".
    void Problem(int line, std::string text) { m_problems.push_back({line, std::move(text)}); }

    // Inside the block no key but EndMarker has a meaning: a LineComment line there would add
    // "LineComment" as a keyword.
    void ParseKeywordLine(TextReader &reader, char const *token, int line)
    {
        if (strcasecmp(token, "EndMarker") == 0) {
            m_inKeywords = false;
            return;
        }
        m_language->AddKeyword(token);
        if (reader.HasMoreTokens())
            Problem(line, ": one keyword per line; only the first was taken");
    }

    // The value token of a one-value key, or nullptr (reported) when the line has none.
    char const *Value(TextReader &reader, char const *key, int line)
    {
        char const *value = reader.NextToken();
        if (!value)
            Problem(line, FormatString(": %s needs a value; the line was skipped", key));
        else if (reader.HasMoreTokens())
            Problem(line, FormatString(": %s takes one value; only the first was taken", key));
        return value;
    }

    // Keys are compared without regard to case. A misspelt key falls through to the last branch
    // and is reported by MakeSetting, not here.
    void ParseItemLine(TextReader &reader, char const *key, int line)
    {
        if (strcasecmp(key, "keywords") == 0) {
            m_inKeywords = true;
        } else if (strcasecmp(key, "LanguageName") == 0) {
            if (char const *value = Value(reader, key, line))
                m_language->SetName(value);
        } else if (strcasecmp(key, "FilenamePattern") == 0) {
            char const *value = Value(reader, key, line);
            std::string error;
            // A null value has already been reported by Value, so only a rejected pattern adds a
            // problem here.
            if (value && !m_language->AddFilenamePattern(value, error))
                Problem(line, ".\n" + error);
        } else if (strcasecmp(key, "LineComment") == 0) {
            if (char const *value = Value(reader, key, line))
                m_language->SetLineComment(value);
        } else if (strcasecmp(key, "BlockCommentStart") == 0) {
            if (char const *value = Value(reader, key, line))
                m_language->SetBlockCommentStart(value);
        } else if (strcasecmp(key, "BlockCommentEnd") == 0) {
            if (char const *value = Value(reader, key, line))
                m_language->SetBlockCommentEnd(value);
        } else if (strcasecmp(key, "MultilineString") == 0) {
            if (char const *value = Value(reader, key, line))
                ParseMultilineString(value, line);
        } else if (strcasecmp(key, "BlockOpeners") == 0) {
            if (char const *value = Value(reader, key, line))
                m_language->SetBlockOpeners(WithoutBackslashes(value));
        } else if (strcasecmp(key, "BlockClosers") == 0) {
            if (char const *value = Value(reader, key, line))
                m_language->SetBlockClosers(WithoutBackslashes(value));
        } else if (strcasecmp(key, "FilenameColour") == 0) {
            if (char const *value = Value(reader, key, line))
                ParseColour(value, line);
        } else {
            // The tokens are rejoined with single spaces, so any run of separators between them,
            // "=" included, becomes one space. A key with nothing after it is stored with an empty
            // value, which MakeSetting turns down.
            std::string value;
            while (char const *token = reader.NextToken()) {
                if (!value.empty())
                    value += ' ';
                value += token;
            }
            m_settings.push_back({line, key, std::move(value)});
        }
    }

    static std::string WithoutBackslashes(char const *value)
    {
        std::string text;
        for (char const *c = value; *c; ++c)
            if (*c != '\\')
                text += *c;
        return text;
    }

    void ParseMultilineString(char const *value, int line)
    {
        // A value made only of backslashes ends up empty here, though Value saw a token.
        std::string const marker = WithoutBackslashes(value);
        if (marker.empty())
            Problem(line, ": MultilineString needs a marker other than backslashes; the line was skipped");
        else
            m_language->SetMultilineString(marker);
    }

    void ParseColour(char const *value, int line)
    {
        // The length test comes first, so the loop never reads past the end of a short value.
        bool valid = std::strlen(value) == 6;
        unsigned rgb = 0;
        for (int i = 0; valid && i < 6; ++i) {
            char const c = value[i];
            int const digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            valid = digit >= 0;
            // Each digit shifts the earlier ones up four bits: ff8000 becomes 0xff8000, split
            // below into 255, 128 and 0. After a bad digit rgb is meaningless, but valid is then
            // false and it is not used.
            rgb = rgb << 4 | static_cast<unsigned>(digit);
        }
        if (!valid) {
            Problem(line, ". Colour values must be 6 hex digits, eg red is ff0000.");
            return;
        }
        m_language->SetFilenameColour(Colour(int(rgb >> 16 & 0xff), int(rgb >> 8 & 0xff), int(rgb & 0xff), 0));
    }

    // An item and a problem can come back together, for a clamped value, so the two are checked
    // independently.
    void ApplySettings()
    {
        for (PendingSetting const &setting : m_settings) {
            std::string problem;
            if (std::unique_ptr<PrefsItem> item = MakeSetting(setting, problem))
                m_language->SetSetting((setting.m_name + "." + m_language->GetName()).c_str(), std::move(item));
            if (!problem.empty())
                Problem(setting.m_line, ": " + problem);
        }
    }

    // The language's value of a per-language preference, or nullptr with the reason.
    // An out-of-range integer is kept clamped, with a problem saying so.
    std::unique_ptr<PrefsItem> MakeSetting(PendingSetting const &setting, std::string &problem) const
    {
        char const *name = setting.m_name.c_str();
        // Without prefs no base is found, so every preference line is reported as unknown. Past
        // the next check m_prefs is known to be non-null.
        PrefsItem const *base = m_prefs ? m_prefs->FindSetting(name) : nullptr;
        if (!base || !base->m_perLanguage) {
            problem = FormatString(base ? "'%s' cannot be set per language; the line was skipped"
                                        : "'%s' is not a known key or per-language setting; the line was skipped",
                                   name);
            return nullptr;
        }
        if (setting.m_value.empty()) {
            problem = FormatString("%s needs a value; the line was skipped", name);
            return nullptr;
        }
        // Tested before FromText, whose failure is worded as out of range, which would mislead for
        // a value like "wide".
        if (base->GetKind() == PrefsKind::Int && !IsInteger(setting.m_value)) {
            problem = FormatString("%s needs a whole number, not '%s'; the line was skipped", name,
                                   setting.m_value.c_str());
            return nullptr;
        }
        std::string const dottedName = setting.m_name + "." + m_language->GetName();
        std::unique_ptr<PrefsItem> item = m_prefs->MakePerLanguageItem(dottedName.c_str());
        if (!item) {
            problem = FormatString("'%s' cannot be set per language; the line was skipped", name);
            return nullptr;
        }
        if (!item->FromText(setting.m_value.c_str()))
            problem = FormatString("%s %s is out of range; %s is used", name, setting.m_value.c_str(),
                                   item->ToText().c_str());
        return item;
    }

    // The whole text must be consumed: "8" passes, "8x" and "4 8" do not. A number too large for
    // strtol still passes, leaving the range to FromText.
    static bool IsInteger(std::string const &text)
    {
        char *end = nullptr;
        std::strtol(text.c_str(), &end, 10);
        return end != text.c_str() && *end == 0;
    }

    // With 12 problems the first 10 are listed, then "... and 2 more".
    void ReportProblems() const
    {
        if (m_problems.empty())
            return;
        std::string text;
        for (size_t i = 0; i < m_problems.size() && i < kMaxListedProblems; ++i) {
            if (i > 0)
                text += '\n';
            text += FormatString("Syntax file '%s' contains an error on line %d", m_path.c_str(),
                                 m_problems[i].m_line);
            text += m_problems[i].m_text;
        }
        if (m_problems.size() > kMaxListedProblems)
            text += FormatString("\n... and %zu more", m_problems.size() - kMaxListedProblems);
        // The text quotes the file's own words, so it is passed as an argument; a "%" in it must
        // not be read as a format.
        ReleaseWarning(false, "%s", text.c_str());
    }

    // A reference, not a copy: the caller's string must outlive the parser.
    std::string const &m_path;
    PrefsManager const *m_prefs;
    std::unique_ptr<HighlighterLanguage> m_language;
    bool m_inKeywords = false;
    std::vector<PendingSetting> m_settings;
    std::vector<LineProblem> m_problems;
};

} // namespace

std::unique_ptr<HighlighterLanguage> ReadSyntaxFile(std::string const &path, PrefsManager const *prefs)
{
    return SyntaxFileParser(path, prefs).Parse();
}
