#include "platform/folders.h"

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"

namespace qv::platform {

static std::filesystem::path HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return {};
}

// An XDG base folder: the variable when it holds an absolute path (relative
// ones are to be ignored), else the default below home.
static std::filesystem::path XdgFolder(const char* variable, const char* fallback)
{
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') return value;
    std::filesystem::path home = HomeFolder();
    return home.empty() ? home : home / fallback;
}

// A user dir from user-dirs.dirs: a line XDG_DOCUMENTS_DIR="$HOME/..." or
// with an absolute path; else the fallback below home.
static std::filesystem::path UserDir(std::string_view key, const char* fallback)
{
    std::filesystem::path home = HomeFolder();
    std::string text;
    if (ReadFile(XdgFolder("XDG_CONFIG_HOME", ".config") / "user-dirs.dirs", text)) {
        size_t pos = 0;
        while (pos < text.size()) {
            size_t end = text.find('\n', pos);
            if (end == std::string::npos) end = text.size();
            std::string_view line(text.data() + pos, end - pos);
            pos = end + 1;
            if (line.substr(0, key.size()) != key || line.substr(key.size(), 2) != "=\"") continue;
            line.remove_prefix(key.size() + 2);
            size_t close = line.find('"');
            if (close == std::string_view::npos) continue;
            line = line.substr(0, close);
            if (line.substr(0, 6) == "$HOME/" && !home.empty()) return home / std::string(line.substr(6));
            if (line == "$HOME") return home;
            if (!line.empty() && line[0] == '/') return std::string(line);
        }
    }
    return home.empty() ? home : home / fallback;
}

std::filesystem::path KnownFolderPath(KnownFolder folder)
{
    std::filesystem::path path;
    switch (folder) {
    case KnownFolder::Documents: path = UserDir("XDG_DOCUMENTS_DIR", "Documents"); break;
    case KnownFolder::Videos: path = UserDir("XDG_VIDEOS_DIR", "Videos"); break;
    case KnownFolder::RoamingAppData: path = XdgFolder("XDG_CONFIG_HOME", ".config"); break;
    case KnownFolder::LocalAppData: path = XdgFolder("XDG_DATA_HOME", ".local/share"); break;
    }
    if (path.empty()) return path;
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (!std::filesystem::is_directory(path, ec)) return {};
    return path;
}

std::filesystem::path TempFolder()
{
    std::error_code ec;
    std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    return ec ? std::filesystem::path("/tmp") : temp;
}

// A folder that is this user's (not a link to one), which no one else can
// write to, so nothing can be planted in it.
static bool MakeOwnFolder(const std::filesystem::path& folder)
{
    ::mkdir(folder.c_str(), 0700); // already there is fine: it is checked below
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    return (st.st_mode & 022) == 0 || ::chmod(folder.c_str(), st.st_mode & 0700) == 0;
}

std::filesystem::path PrivateTempFolder(std::string_view name)
{
    std::filesystem::path shared = TempFolder() / std::string(name);
    if (MakeOwnFolder(shared)) return shared;
    std::filesystem::path own = TempFolder() / (std::string(name) + "-" + std::to_string(::geteuid()));
    if (MakeOwnFolder(own)) return own;
    return {};
}

} // namespace qv::platform
