// Sealed files: data protection around the safe writer.
#include "platform/files.h"
#include "platform/protect.h"

namespace qv::platform {

void WipeBytes(std::string& bytes)
{
    volatile char* p = bytes.data();
    for (size_t i = 0; i < bytes.size(); i++) p[i] = 0;
}

bool ReadProtectedFile(const std::filesystem::path& path, std::string_view entropy, std::string& out)
{
    std::string sealed;
    if (!ReadFile(path, sealed) || sealed.empty()) return false;
    std::string plain;
    if (!UnprotectData(sealed, entropy, plain)) return false;
    out.assign(plain);
    WipeBytes(plain);
    return true;
}

bool WriteProtectedFile(const std::filesystem::path& path, std::string_view entropy, std::string_view text)
{
    std::string sealed;
    if (!ProtectData(text, entropy, sealed)) return false;
    return WriteFileSafely(path, sealed, FileAccess::OwnerOnly);
}

} // namespace qv::platform
