// The process's crash handler.
#pragma once
#include <filesystem>
#include <string>

namespace qv::crash {

// Installs the handlers for the process once, before the window exists.
void Install(const std::filesystem::path& folder, const std::string& name,
    const std::string& displayName, const std::string& release, const std::string& build);

} // namespace qv::crash
