// Data protection for the Windows account (DPAPI). An empty entropy passes
// none at all, which differs from an empty one.
#include "platform/protect.h"

#include <windows.h>
#include <dpapi.h>

namespace qv::platform {

namespace {

// The calls only read their inputs.
DATA_BLOB Blob(std::string_view bytes)
{
    return DATA_BLOB{(DWORD)bytes.size(), reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()))};
}

bool Take(DATA_BLOB& out, std::string& into)
{
    into.assign((const char*)out.pbData, out.cbData);
    SecureZeroMemory(out.pbData, out.cbData);
    LocalFree(out.pbData);
    return true;
}

} // namespace

bool ProtectData(std::string_view bytes, std::string_view entropy, std::string& out)
{
    DATA_BLOB in = Blob(bytes), extra = Blob(entropy), sealed{};
    if (!CryptProtectData(&in, L"Quorvale", entropy.empty() ? nullptr : &extra, nullptr, nullptr,
                          CRYPTPROTECT_UI_FORBIDDEN, &sealed))
        return false;
    return Take(sealed, out);
}

bool UnprotectData(std::string_view sealed, std::string_view entropy, std::string& out)
{
    if (sealed.empty()) return false;
    DATA_BLOB in = Blob(sealed), extra = Blob(entropy), plain{};
    if (!CryptUnprotectData(&in, nullptr, entropy.empty() ? nullptr : &extra, nullptr, nullptr,
                            CRYPTPROTECT_UI_FORBIDDEN, &plain))
        return false;
    return Take(plain, out);
}

const char* SealedWith() { return "your Windows account"; }

} // namespace qv::platform
