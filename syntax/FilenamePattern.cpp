/*
 * Translates a glob into a regular expression, compiles it once and then runs the compiled code
 * against each name. Create is the only way to an object, so Matches and the destructor can rely
 * on having compiled code. The patterns share one match context, which holds the backtracking
 * limit, while each match gets its own match data.
 */
#include "syntax/FilenamePattern.h"

#include "foundation/Diagnostics.h"

// Must come before the include: it makes the plain pcre2 names stand for the 8-bit library, whose
// code type the header declares as pcre2_real_code_8.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace {

// Bounds the backtracking of patterns such as "*a*b*c*d" on very long names.
constexpr uint32_t kMatchLimit = 100000;

pcre2_match_context *MatchContext()
{
    // Built on the first match and kept until the program ends; the static initialiser runs once
    // even when threads race to it.
    static pcre2_match_context *context = [] {
        pcre2_match_context *created = pcre2_match_context_create(nullptr);
        ReleaseAssert(created != nullptr, "Ran out of memory creating a PCRE2 match context");
        pcre2_set_match_limit(created, kMatchLimit);
        return created;
    }();
    return context;
}

struct MatchDataDeleter {
    void operator()(pcre2_match_data *data) const { pcre2_match_data_free(data); }
};

bool IsAsciiAlphanumeric(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

std::string FilenamePattern::GlobToRegex(std::string_view glob)
{
    static char const kHexDigits[] = "0123456789abcdef";
    std::string regex;
    regex.reserve(glob.size() * 2);
    for (char const character : glob) {
        auto const c = static_cast<unsigned char>(character);
        if (c == '*') {
            regex += ".*";
        } else if (c == '?') {
            regex += '.';
        } else if (IsAsciiAlphanumeric(c)) {
            // Letters and digits must stay bare, since a backslash would give them a meaning: "\d"
            // is any digit.
            regex += character;
        } else if (c > ' ' && c < 127) {
            // A backslash before ASCII punctuation always means the character itself.
            regex += '\\';
            regex += character;
        } else {
            // Spaces, control characters and bytes above 127 by their code.
            regex += "\\x{";
            regex += kHexDigits[c >> 4];
            regex += kHexDigits[c & 15];
            regex += '}';
        }
    }
    return regex;
}

std::unique_ptr<FilenamePattern> FilenamePattern::Create(std::string_view glob, std::string &error)
{
    std::string const regex = GlobToRegex(glob);
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    // The two anchor options make "*.c" refuse "a.cpp", and PCRE2_DOTALL lets the wildcards match
    // a line feed in a name.
    uint32_t const options = PCRE2_CASELESS | PCRE2_DOTALL | PCRE2_ANCHORED | PCRE2_ENDANCHORED;
    pcre2_code *code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(regex.data()), regex.size(), options,
                                     &errorCode, &errorOffset, nullptr);
    if (!code) {
        PCRE2_UCHAR message[256];
        if (pcre2_get_error_message(errorCode, message, sizeof(message)) < 0)
            message[0] = 0;
        error = FormatString("PCRE couldn't compile the regular expression '%s': %s at offset %zu",
                             regex.c_str(), reinterpret_cast<char const *>(message),
                             static_cast<size_t>(errorOffset));
        return nullptr;
    }
    // std::make_unique can't reach the private constructor. The object takes over the compiled
    // code and frees it in its destructor.
    return std::unique_ptr<FilenamePattern>(new FilenamePattern(std::string(glob), code));
}

FilenamePattern::~FilenamePattern()
{
    pcre2_code_free(m_code);
}

bool FilenamePattern::Matches(std::string_view name) const
{
    std::unique_ptr<pcre2_match_data, MatchDataDeleter> data(
        pcre2_match_data_create_from_pattern(m_code, nullptr));
    ReleaseAssert(data != nullptr, "Ran out of memory creating PCRE2 match data");
    int const result = pcre2_match(m_code, reinterpret_cast<PCRE2_SPTR>(name.data()), name.size(), 0, 0,
                                   data.get(), MatchContext());
    // A match returns a positive count, or 0 when the match data has too little room for the
    // captures; errors, no match among them, are negative.
    if (result >= 0)
        return true;
    if (result != PCRE2_ERROR_NOMATCH)
        DebugOut("File name pattern '%s': matching error %d; taken as no match\n", m_glob.c_str(), result);
    return false;
}
