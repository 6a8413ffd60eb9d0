// The XSETTINGS blob reader on any bytes: it reads inside them only, and what it keeps is a
// sane pair of limits.
#include "platform/XSettings.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const *data, size_t size)
{
    DoubleClickLimits limits;
    ParseXSettingsDoubleClick(std::string_view(reinterpret_cast<char const *>(data), size), limits);
    if (!(limits.seconds > 0.0) || limits.distance < 0)
        __builtin_trap(); // only positive times and distances of 0 or more are taken
    return 0;
}
