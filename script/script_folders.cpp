#include "script/script_folders.h"

#include "platform/folders.h"

namespace qv::script {

namespace {

std::filesystem::path Made(std::filesystem::path folder)
{
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

} // namespace

std::filesystem::path ScriptsFolder() { return Made(platform::SettingsFolder() / "scripts"); }
std::filesystem::path MacrosFolder() { return Made(platform::SettingsFolder() / "macros"); }

} // namespace qv::script
