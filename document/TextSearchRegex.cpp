#include "document/TextSearchRegex.h"

#include <algorithm>
#include <atomic>

#include "foundation/TextCells.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace {

// Enough for any sensible search of one line; (a+)+$ on a long run of "a" hits it within a
// fraction of a second and ends that search with an error.
constexpr uint32_t kMatchLimit = 5'000'000;
// Backtracking depth of the interpreter; the JIT has its own stack below.
constexpr uint32_t kDepthLimit = 1'000'000;
// Memory for the interpreter's backtracking frames, in KiB. Its default is 20 GB, and a
// pattern with many groups under a repetition takes it at megabytes per thousand bytes of
// text; with this limit such a search fails within a fraction of a second.
constexpr uint32_t kHeapLimitKiB = 20 * 1024;
constexpr size_t kJitStackStart = 32 * 1024;
constexpr size_t kJitStackMax = 8 * 1024 * 1024;

// Whether a match of the pattern depends only on the text it covers and on ^, $, \b and
// \B, which see a line break as a line's end: then matching with line breaks as ordinary
// text finds every match inside a line, or an earlier one. Lookaround, anchors of the
// whole subject, atomic and possessive parts (which may swallow a line break and then
// fail), \K, \N and verbs are left to the line-by-line search. Conservative: any "(?"
// but a plain group counts against.
bool CanSearchWholeBlocks(std::string_view pattern)
{
    for (size_t i = 0; i + 1 < pattern.size(); ++i) {
        char const c = pattern[i];
        char const next = pattern[i + 1];
        if (c == '\\') {
            if (std::string_view("AzZGKN").find(next) != std::string_view::npos)
                return false;
            ++i; // an escaped character is no group, quantifier or escape
            continue;
        }
        if (c == '(' && (next == '*' || (next == '?' && (i + 2 >= pattern.size() || pattern[i + 2] != ':'))))
            return false;
        if ((c == '*' || c == '+' || c == '?' || c == '}') && next == '+')
            return false;
    }
    return true;
}

} // namespace

SearchRegex::~SearchRegex()
{
    pcre2_match_data_free(m_blockMatchData);
    pcre2_code_free(m_blockCode);
    pcre2_jit_stack_free(m_jitStack);
    pcre2_match_context_free(m_context);
    pcre2_match_data_free(m_matchData);
    pcre2_code_free(m_code);
}

bool SearchRegex::Prepare(bool singleLineLiteral, bool mayFoldCase)
{
    // Without JIT support the interpreter does the same work, only slower.
    if (pcre2_jit_compile(m_code, PCRE2_JIT_COMPLETE) == 0) {
        m_jitStack = pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr);
    }
    m_matchData = pcre2_match_data_create(kMatchPairs, nullptr);
    m_context = pcre2_match_context_create(nullptr);
    if (!m_matchData || !m_context)
        return false;
    pcre2_set_match_limit(m_context, kMatchLimit);
    pcre2_set_depth_limit(m_context, kDepthLimit);
    pcre2_set_heap_limit(m_context, kHeapLimitKiB);
    if (m_jitStack)
        pcre2_jit_stack_assign(m_context, nullptr, m_jitStack);

    uint32_t captures = 0;
    pcre2_pattern_info(m_code, PCRE2_INFO_CAPTURECOUNT, &captures);
    m_captureCount = static_cast<int>(captures);
    m_singleLineLiteral = singleLineLiteral;

    uint32_t type = 0;
    uint32_t unit = 0;
    if (pcre2_pattern_info(m_code, PCRE2_INFO_LASTCODETYPE, &type) == 0 && type == 1)
        pcre2_pattern_info(m_code, PCRE2_INFO_LASTCODEUNIT, &unit);
    else if (pcre2_pattern_info(m_code, PCRE2_INFO_FIRSTCODETYPE, &type) == 0 && type == 1)
        pcre2_pattern_info(m_code, PCRE2_INFO_FIRSTCODEUNIT, &unit);
    else
        type = 0;
    if (type == 1 && unit < 256) {
        unsigned char const byte = static_cast<unsigned char>(unit);
        m_required[m_requiredCount++] = byte;
        // A caseless pattern, or one with caseless parts ((?i)), may match either case.
        if (mayFoldCase && IsAsciiLetter(byte))
            m_required[m_requiredCount++] = byte ^ 0x20;
        return true;
    }
    // Otherwise the bytes a match can begin with, when they are few and a match cannot be
    // empty (an empty match begins with no byte at all).
    uint8_t const *bitmap = nullptr;
    uint32_t minimumLength = 0;
    pcre2_pattern_info(m_code, PCRE2_INFO_MINLENGTH, &minimumLength);
    if (minimumLength == 0 || pcre2_pattern_info(m_code, PCRE2_INFO_FIRSTBITMAP, &bitmap) != 0 || !bitmap)
        return true;
    int count = 0;
    unsigned char bytes[kMaxRequiredBytes];
    for (int c = 0; c < 256; ++c) {
        if (bitmap[c / 8] & (1u << (c % 8))) {
            if (count == kMaxRequiredBytes)
                return true;
            bytes[count++] = static_cast<unsigned char>(c);
        }
    }
    for (int i = 0; i < count; ++i)
        m_required[i] = bytes[i];
    m_requiredCount = count;
    return true;
}

void SearchRegex::PrepareBlockSearch(std::string_view pattern, uint32_t options)
{
    pcre2_compile_context *context = pcre2_compile_context_create(nullptr);
    if (!context)
        return;
    // Both kinds of break end a line for ^ and $; a lone carriage return does too, which
    // only adds places worth a look.
    pcre2_set_newline(context, PCRE2_NEWLINE_ANYCRLF);
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    auto const text = reinterpret_cast<PCRE2_SPTR>(pattern.data() ? pattern.data() : "");
    m_blockCode = pcre2_compile(text, pattern.size(), options | PCRE2_MULTILINE | PCRE2_DOTALL, &errorCode,
                                &errorOffset, context);
    pcre2_compile_context_free(context);
    if (!m_blockCode)
        return;
    pcre2_jit_compile(m_blockCode, PCRE2_JIT_COMPLETE);
    m_blockMatchData = pcre2_match_data_create(1, nullptr);
    if (!m_blockMatchData) {
        pcre2_code_free(m_blockCode);
        m_blockCode = nullptr;
    }
}

int SearchRegex::FindCandidate(std::string_view text, size_t start, size_t *at) const
{
    auto const subject = reinterpret_cast<PCRE2_SPTR>(text.data() ? text.data() : "");
    int const result = pcre2_match(m_blockCode, subject, text.size(), start, 0, m_blockMatchData, m_context);
    if (result == PCRE2_ERROR_NOMATCH)
        return 0;
    if (result < 0)
        return result;
    *at = pcre2_get_ovector_pointer(m_blockMatchData)[0];
    return 1;
}

int SearchRegex::Match(std::string_view text, size_t start, unsigned options) const
{
    auto const subject = reinterpret_cast<PCRE2_SPTR>(text.data() ? text.data() : "");
    return pcre2_match(m_code, subject, text.size(), start, options, m_matchData, m_context);
}

void SearchRegex::ReadPairs(int result, MatchPairs *pairs) const
{
    PCRE2_SIZE const *vector = pcre2_get_ovector_pointer(m_matchData);
    // 0: more groups matched than the vector holds; every pair is filled.
    int const filled = result == 0 ? kMatchPairs : (result < kMatchPairs ? result : kMatchPairs);
    for (int i = 0; i < kMatchPairs; ++i) {
        bool const set = i < filled && vector[2 * i] != PCRE2_UNSET;
        pairs->start[i] = set ? vector[2 * i] : MatchPairs::kUnset;
        pairs->end[i] = set ? vector[2 * i + 1] : MatchPairs::kUnset;
    }
    pairs->count = filled;
}

std::unique_ptr<SearchRegex> CompileSearchRegex(std::string_view pattern, unsigned flags, RegexCompileError *error)
{
    bool const regex = (flags & SearchRegularExpression) != 0;
    uint32_t options = regex ? 0 : PCRE2_LITERAL;
    // Characters are UTF-8: "." is one character, caseless matching folds every script,
    // and invalid bytes in a subject are passed over instead of failing the search. A
    // pattern that is not UTF-8 itself (raw bytes from a script) is matched as bytes.
    // \w, \d and \b follow Unicode properties too (literal text has no such classes).
    if (!(flags & SearchBytes) && TextCells::IsValidUtf8(pattern))
        options |= PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | (regex ? PCRE2_UCP : 0);
    if (flags & SearchCaseless)
        options |= PCRE2_CASELESS;

    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    auto const text = reinterpret_cast<PCRE2_SPTR>(pattern.data() ? pattern.data() : "");
    pcre2_code *code = pcre2_compile(text, pattern.size(), options, &errorCode, &errorOffset, nullptr);
    if (!code) {
        if (error) {
            PCRE2_UCHAR buffer[256];
            int const length = pcre2_get_error_message(errorCode, buffer, sizeof buffer);
            error->message = length > 0 ? std::string(reinterpret_cast<char *>(buffer), static_cast<size_t>(length))
                                        : std::string("unknown error");
            error->offset = errorOffset;
        }
        return nullptr;
    }
    uint32_t captures = 0;
    pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &captures);
    if (captures > static_cast<uint32_t>(kMaxCaptureGroups)) {
        pcre2_code_free(code);
        if (error) {
            error->message = "too many capture groups (at most " + std::to_string(kMaxCaptureGroups) + ")";
            error->offset = 0;
        }
        return nullptr;
    }
    std::unique_ptr<SearchRegex> result(new SearchRegex);
    result->m_code = code;
    bool const singleLineLiteral = !regex && !pattern.empty() && pattern.find_first_of("\r\n") == std::string_view::npos;
    bool const mayFoldCase = (options & PCRE2_CASELESS) || (regex && pattern.find("(?") != std::string_view::npos);
    if (!result->Prepare(singleLineLiteral, mayFoldCase)) {
        if (error) {
            error->message = "out of memory";
            error->offset = 0;
        }
        return nullptr;
    }
    if (regex && CanSearchWholeBlocks(pattern))
        result->PrepareBlockSearch(pattern, options);
    // A single byte is no better a filter than the engine's own start-up scan.
    result->m_literals = ExtractRequiredLiterals(pattern, flags);
    size_t shortest = ~size_t(0);
    for (std::string const &literal : result->m_literals.anyOf)
        shortest = std::min(shortest, literal.size());
    if (result->m_literals.anyOf.empty() || shortest < 2 || result->m_literals.anyOf.size() > kMaxLiterals)
        result->m_literals.anyOf.clear();
    static std::atomic<std::uint64_t> nextIdentity{1};
    result->m_identity = nextIdentity++;
    return result;
}

int RegexMatch(SearchRegex const &regex, std::string_view text, size_t start, MatchPairs *pairs, bool wholeWord,
               unsigned options)
{
    size_t const length = text.size();
    for (;;) {
        if (start > length)
            return 0;
        int const result = regex.Match(text, start, options);
        if (result == PCRE2_ERROR_NOMATCH)
            return 0;
        if (result < 0)
            return result;
        regex.ReadPairs(result, pairs);
        if (!wholeWord)
            return pairs->count;
        size_t const s = pairs->Start();
        size_t const e = pairs->End();
        // The word characters of cursor movement: letters and digits of any script.
        bool const startInsideWord = TextCells::IsWordCharBefore(text, s) && TextCells::IsWordCharAt(text, s);
        bool const endInsideWord = TextCells::IsWordCharBefore(text, e) && TextCells::IsWordCharAt(text, e);
        if (!startInsideWord && !endInsideWord)
            return pairs->count;
        // Retry one byte further on; that search may match empty where this one began.
        start = s + 1;
        options &= ~static_cast<unsigned>(PCRE2_NOTEMPTY_ATSTART);
    }
}

bool RegexMatchesWhole(SearchRegex const &regex, std::string_view text)
{
    // The JIT cannot anchor the end, so this runs in the interpreter, under the same match,
    // depth and heap limits as every other search.
    return regex.Match(text, 0, PCRE2_ANCHORED | PCRE2_ENDANCHORED) >= 0;
}

std::string RegexErrorText(int errorCode)
{
    PCRE2_UCHAR buffer[256];
    int const length = pcre2_get_error_message(errorCode, buffer, sizeof buffer);
    if (length <= 0)
        return "unknown regular expression error";
    return std::string(reinterpret_cast<char *>(buffer), static_cast<size_t>(length));
}
