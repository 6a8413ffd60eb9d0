// A file-name pattern of a language definition: a glob ("*" any run of characters, "?"
// any one character, everything else literal) compiled into a caseless PCRE2 expression
// that must match the whole name.
#pragma once

#include <memory>
#include <string>
#include <string_view>

struct pcre2_real_code_8;

class FilenamePattern {
public:
    // The regular expression that matches the names the glob describes (anchoring is done
    // by the compile options, not by the text).
    static std::string GlobToRegex(std::string_view glob);

    // Compiles the glob. On failure returns nullptr and sets error to the compiler's
    // message, naming the translated expression.
    static std::unique_ptr<FilenamePattern> Create(std::string_view glob, std::string &error);

    ~FilenamePattern();
    FilenamePattern(FilenamePattern const &) = delete;
    FilenamePattern &operator=(FilenamePattern const &) = delete;

    // True when the whole name matches, without regard to ASCII letter case. A name the
    // engine gives up on (match limit) counts as no match.
    bool Matches(std::string_view name) const;

    std::string const &Glob() const { return m_glob; }

private:
    FilenamePattern(std::string glob, pcre2_real_code_8 *code) : m_glob(std::move(glob)), m_code(code) {}

    std::string m_glob;
    pcre2_real_code_8 *m_code;
};
