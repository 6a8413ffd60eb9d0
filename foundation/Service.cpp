#include "foundation/Service.h"

#include "foundation/Diagnostics.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <string>

void StopForMissingService(std::type_info const &type)
{
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> const name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                           &std::free);
    std::string const shown = status == 0 && name ? name.get() : type.name();
    ReleaseAssert(false, "Service '%s' is missing", shown.c_str());
    std::abort(); // ReleaseAssert has ended the process already
}
