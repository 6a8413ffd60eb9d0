// Recovery files as a crash or another program may leave them: the base is read only when
// it is whole, the journal replayed up to its first bad record, and the replayed text is
// the same whichever way it is taken out. An odd first byte also replays the rest as a
// bare journal onto a fixed text of both line endings.
#include "document/RecoveryFile.h"
#include "tests/fuzz/FuzzInput.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const *data, size_t size)
{
    if (size > 0 && data[0] % 2 == 1) {
        std::string_view const journal(reinterpret_cast<char const *>(data) + 1, size - 1);
        ReplayedText text("first\r\nsecond\nthird\r\r\nlast", (data[0] & 2) != 0, (data[0] & 4) != 0);
        size_t records = 0, used = 0;
        JournalEnd const end = text.Apply(journal, records, used);
        if (used > journal.size() || (end == JournalEnd::Complete) != (used == journal.size()))
            __builtin_trap();
        if (static_cast<long long>(text.Text().size()) != text.Size())
            __builtin_trap();
        return 0;
    }
    std::string const path = WriteInputFile("recovery", data, size);
    RecoveryRecord record;
    std::string reason;
    RecoveryReadResult const result = ReadRecoveryFile(path, record, reason);
    if (result != RecoveryReadResult::Read && reason.empty())
        __builtin_trap(); // a file refused says why
    return 0;
}
