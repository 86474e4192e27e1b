// Claude Desktop on Windows: the roaming folder of an ordinary install, and
// the private roaming folder of each packaged (Store) install.
#include "mcp/client_config.h"
#include "platform/folders.h"

namespace qv::mcp {

std::vector<std::filesystem::path> FindClaudeDesktopConfigs()
{
    const std::filesystem::path local = platform::KnownFolderPath(platform::KnownFolder::LocalAppData);
    return ClaudeDesktopConfigsIn(platform::KnownFolderPath(platform::KnownFolder::RoamingAppData),
        local.empty() ? local : local / "Packages");
}

} // namespace qv::mcp
