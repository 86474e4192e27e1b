// "Add to Claude Desktop": this program's entry written into each of Claude
// Desktop's settings files, with a copy of each file as it was.
#include "app/app.h"

#include <system_error>

#include "core/file_names.h"
#include "core/text.h"
#include "mcp/client_config.h"
#include "platform/files.h"
#include "platform/process.h"

namespace qv {

void App::AddToClaudeDesktop()
{
    namespace fs = std::filesystem;
    std::vector<std::string> args = {"--mcp"};
    for (std::string& arg : startOptions.LocationArgs())
        args.push_back(std::move(arg));
    const std::string command = Utf8FromPath(platform::ExePath());
    const std::string name = ToLower(kProductName);
    std::string report;
    bool usable = false; // some file now holds the entry
    for (const fs::path& file : mcp::FindClaudeDesktopConfigs()) {
        const std::string shown = Utf8FromPath(file);
        std::error_code ec;
        const fs::file_status status = fs::status(file, ec);
        const bool there = !ec && fs::exists(status);
        std::string old;
        if (there && !platform::ReadFile(file, old)) {
            report += "Couldn't read " + shown + ". ";
            continue;
        }
        const mcp::ConfigEdit edit = mcp::AddToClientConfig(old, name, command, args);
        if (!edit.ok) {
            report += edit.message + " (" + shown + ") ";
            continue;
        }
        if (!edit.changed) {
            report += edit.message + " ";
            usable = true;
            continue;
        }
        // Other servers' entries may hold keys in their "env": the file and
        // its copy are kept from other users, as the settings file is.
        if (there)
            platform::WriteFileSafely(fs::path(file) += ".before-" + name + ".json", old, platform::FileAccess::OwnerOnly);
        fs::create_directories(file.parent_path(), ec);
        if (platform::WriteFileSafely(file, edit.text, platform::FileAccess::OwnerOnly)) {
            report += edit.message + " ";
            usable = true;
        } else {
            report += "Couldn't write " + shown + ". ";
        }
    }
    // Restarting Claude Desktop helps only when some file has the entry.
    if (usable)
        report += "Quit Claude Desktop completely (from its icon by the clock) and start it again to use it.";
    mcp.message = Trim(report);
}

} // namespace qv
