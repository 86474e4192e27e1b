// Claude Desktop on Linux keeps one settings file under the XDG config
// folder; there are no packaged copies to search.
#include "mcp/client_config.h"
#include "platform/folders.h"

namespace qv::mcp {

std::vector<std::filesystem::path> FindClaudeDesktopConfigs()
{
    return ClaudeDesktopConfigsIn(platform::KnownFolderPath(platform::KnownFolder::RoamingAppData), {});
}

} // namespace qv::mcp
