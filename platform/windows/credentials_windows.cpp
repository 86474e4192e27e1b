// The Windows Credential Manager: generic credentials persisted for this
// computer, the secret's bytes stored as they are.
#include "platform/credentials.h"

#include <windows.h>
#include <wincred.h>

#include "platform/text.h"

namespace qv::platform {

bool SaveCredential(std::string_view target, std::string_view secret)
{
    // The structure holds bare pointers into name, user and secret, so these must stay alive until
    // CredWriteW returns.
    std::wstring name = ToWide(std::string(target));
    wchar_t user[] = L"Quorvale";
    CREDENTIALW credential{};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = name.data();
    credential.UserName = user;
    // Counted in bytes with no closing NUL, so a secret may hold NUL bytes; LoadCredential takes
    // the length back from the same field.
    credential.CredentialBlobSize = (DWORD)secret.size();
    // The call only reads the blob.
    credential.CredentialBlob = reinterpret_cast<BYTE*>(const_cast<char*>(secret.data()));
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    return CredWriteW(&credential, 0) != FALSE;
}

bool LoadCredential(std::string_view target, std::string& secret)
{
    // Emptied first, so a failed read leaves no earlier secret in the caller's string.
    secret.clear();
    std::wstring name = ToWide(std::string(target));
    PCREDENTIALW credential = nullptr;
    if (!CredReadW(name.c_str(), CRED_TYPE_GENERIC, 0, &credential)) return false;
    secret.assign((const char*)credential->CredentialBlob, credential->CredentialBlobSize);
    // Wiped before CredFree gives the memory back; the copy in secret is the caller's to look
    // after.
    SecureZeroMemory(credential->CredentialBlob, credential->CredentialBlobSize);
    CredFree(credential);
    return true;
}

bool DeleteCredential(std::string_view target)
{
    std::wstring name = ToWide(std::string(target));
    // A credential that isn't there counts as deleted, so a second call also returns true.
    return CredDeleteW(name.c_str(), CRED_TYPE_GENERIC, 0) || GetLastError() == ERROR_NOT_FOUND;
}

const char* CredentialStoreName(bool possessive)
{
    return possessive ? "Windows' Credential Manager" : "Windows Credential Manager";
}

} // namespace qv::platform
