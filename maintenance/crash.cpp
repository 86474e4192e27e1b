#include "maintenance/crash.h"

namespace qv::crash {

// Nothing is caught yet; crashes end the process the system's way.
void Install(const std::filesystem::path&, const std::string&, const std::string&,
    const std::string&, const std::string&)
{
}

} // namespace qv::crash
