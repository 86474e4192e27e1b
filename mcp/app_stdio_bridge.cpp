// The "-mcp" bridge wired to this computer: the program's settings file, the
// loopback client, its standard streams, and how a copy of the program is
// found and started.
#include <chrono>
#include <thread>

#include "app/settings.h"
#include "app/start_options.h"
#include "core/product.h"
#include "mcp/bridge.h"
#include "mcp/local_http_server.h"
#include "mcp/stdio_bridge.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "platform/std_streams.h"
#include "platform/window_class.h"

namespace qv::mcp {

int RunStdioBridge(const StartOptions& options)
{
    if (!platform::HasStandardStreams())
        return 2;
    std::filesystem::path settingsPath = platform::SettingsFolder() / kSettingsFileName;
    StdioBridge bridge;
    bridge.displayName = kProductDisplayName;
    bridge.loadSettings = [settingsPath] {
        Settings settings;
        settings.Load(settingsPath);
        return BridgeSettings{settings.mcp_access, settings.mcp_port, settings.mcp_token};
    };
    bridge.post = [](int port, const platform::HeaderList& headers, const std::string& body, int& status,
                      std::string& answer, std::string& error) {
        return platform::PostToLocalServer(port, "/mcp", headers, body, status, answer, error);
    };
    bridge.programRunning = platform::ProgramWindowExists;
    // No "-mcp": the copy opens its window, with the bridge's data folder.
    std::vector<std::string> location = options.LocationArgs();
    bridge.startProgram = [location] { return platform::StartProcess(platform::ExePath(), location); };
    bridge.sleep = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    return bridge.Run(platform::ReadStandardInput,
        [](const std::string& bytes) { platform::WriteStandardOutput(bytes); });
}

} // namespace qv::mcp
