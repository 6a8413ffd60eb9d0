// Search patterns and replacement templates on any text: compile, find every match, expand
// the replacement for each. The first byte gives the flags; then the pattern, the
// replacement and the subject, separated by zero bytes.
#include "document/TextSearchRegex.h"
#include "document/TextSearchReplacement.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const *data, size_t size)
{
    if (size < 1)
        return 0;
    unsigned const flags = data[0] & 3;
    bool const wholeWord = (data[0] & 4) != 0;
    std::string_view rest(reinterpret_cast<char const *>(data + 1), size - 1);
    auto const take = [&rest] {
        size_t const end = rest.find('\0');
        std::string_view const part = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        return part;
    };
    std::string_view const pattern = take();
    std::string_view const replacement = take();
    std::string_view const subject = rest;

    RegexCompileError error;
    std::unique_ptr<SearchRegex> const regex = CompileSearchRegex(pattern, flags, &error);
    if (!regex) {
        if (error.message.empty())
            __builtin_trap();
        return 0;
    }
    ReplacementTemplate const expansion(replacement, regex->CaptureCount());
    RegexMatchesWhole(*regex, subject);
    std::string out;
    size_t start = 0;
    for (int found = 0; found < 1000 && start <= subject.size(); ++found) {
        MatchPairs pairs;
        int const result = RegexMatch(*regex, subject, start, &pairs, wholeWord);
        if (result <= 0)
            break; // no match, or a limit ended the search with an error
        if (pairs.Start() > pairs.End() || pairs.End() > subject.size() || pairs.Start() < start)
            __builtin_trap();
        expansion.Expand(subject, pairs, &out);
        start = pairs.End() > pairs.Start() ? pairs.End() : pairs.End() + 1;
    }
    return 0;
}
