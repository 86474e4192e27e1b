// Sealed files: data protection around the safe writer.
#include <cstring>

#include "platform/files.h"
#include "platform/protect.h"

namespace qv::platform {

void WipeBytes(std::string& bytes)
{
    // memset at full speed (copies run to megabytes), then a barrier the
    // compiler can't see through, so the stores can't be dropped as dead.
    std::memset(bytes.data(), 0, bytes.size());
    asm volatile("" : : "r"(bytes.data()) : "memory");
}

bool ReadProtectedFile(const std::filesystem::path& path, std::string_view entropy, std::string& out)
{
    std::string sealed;
    if (!ReadFile(path, sealed) || sealed.empty()) return false;
    std::string plain;
    if (!UnprotectData(sealed, entropy, plain)) return false;
    // The opened bytes move to out; what out held before is wiped instead.
    out.swap(plain);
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
