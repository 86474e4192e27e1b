// Windows lets a running program's file be moved but not overwritten: the
// old file moves aside to ".old" and the new one is copied to the name.
#include "platform/self_update.h"

#include <windows.h>
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include "platform/text.h"

namespace qv::platform {

namespace fs = std::filesystem;

namespace {

// Turns a Windows error code into UTF-8 text. FormatMessageW allocates the buffer itself, so it is
// freed here; a code Windows has no text for comes out as "error " and its number.
std::string SystemMessage(DWORD code)
{
    wchar_t* text = nullptr;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, (LPWSTR)&text, 0, nullptr);
    std::wstring message = n && text ? std::wstring(text, n) : L"error " + std::to_wstring(code);
    if (text)
        LocalFree(text);
    // System messages end in a line break, which would split the sentence this text is appended
    // to.
    while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' '))
        message.pop_back();
    return ToUtf8(message);
}

} // namespace

const char* UpdatePlatform() { return "windows-x64"; }

std::string ReleaseFileName(const std::string& product, const std::string& version)
{
    std::string name = product;
    name += '-';
    name += version;
    name += ".exe";
    return name;
}

// Returns 1 for a signature Windows accepts, 0 when it finds none or doesn't know the kind of
// file, and 2 for any other outcome. The signer is filled only with 1, and can stay empty even
// then.
int VerifyAuthenticode(const fs::path& file, std::string& signer)
{
    signer.clear();
    std::wstring path = file.wstring();
    WINTRUST_FILE_INFO fileInfo{};
    fileInfo.cbStruct = sizeof(fileInfo);
    fileInfo.pcwszFilePath = path.c_str();
    WINTRUST_DATA data{};
    data.cbStruct = sizeof(data);
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_NONE;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &fileInfo;
    // Verifying leaves its state in hWVTStateData, which the signer lookup reads; it stays
    // allocated until the close action at the end.
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    data.dwProvFlags = WTD_CACHE_ONLY_URL_RETRIEVAL; // never waits on the network
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    LONG status = WinVerifyTrust((HWND)INVALID_HANDLE_VALUE, &action, &data);

    int result = 2;
    if (status == 0) {
        result = 1;
        CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(data.hWVTStateData);
        CRYPT_PROVIDER_SGNR* first = provider ? WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
        // Element 0 of the chain is the signer's own certificate; those after it lead up to the
        // root.
        if (first && first->csCertChain > 0 && first->pasCertChain && first->pasCertChain[0].pCert) {
            wchar_t name[512] = {};
            DWORD n = CertGetNameStringW(first->pasCertChain[0].pCert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name, 512);
            // The count includes the terminating null, so 1 means an empty name.
            if (n > 1)
                signer = ToUtf8(name);
        }
    } else if (status == (LONG)TRUST_E_NOSIGNATURE || status == (LONG)TRUST_E_SUBJECT_FORM_UNKNOWN
        || status == (LONG)TRUST_E_PROVIDER_UNKNOWN) {
        result = 0;
    }
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust((HWND)INVALID_HANDLE_VALUE, &action, &data);
    return result;
}

// On success exe is the new version, the old one lies beside it as ".old", and newFile is still
// where it was. If the copy fails, the old file is moved back to its name.
bool SwapInExeAt(const fs::path& exe, const fs::path& newFile, std::string& error)
{
    if (exe.empty()) {
        error = "This program's own file couldn't be found.";
        return false;
    }
    fs::path old = exe;
    old += L".old";
    // An earlier swap may have left this file. A failure is ignored here, since the move below
    // replaces the file or reports the problem.
    DeleteFileW(old.c_str());
    if (!MoveFileExW(exe.c_str(), old.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        std::wstring folder = exe.wstring();
        // Only for the message: C:\Apps\a.exe gives C:\Apps, and a path without a separator gives
        // an empty folder.
        size_t cut = folder.find_last_of(L"\\/");
        folder = cut == std::wstring::npos ? std::wstring() : folder.substr(0, cut);
        while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/'))
            folder.pop_back();
        error = "The program's folder (";
        error += ToUtf8(folder);
        error += ") couldn't be changed: ";
        error += SystemMessage(GetLastError());
        return false;
    }
    if (!CopyFileW(newFile.c_str(), exe.c_str(), FALSE)) {
        error = "The new version couldn't be put in place: ";
        error += SystemMessage(GetLastError());
        if (!MoveFileExW(old.c_str(), exe.c_str(), MOVEFILE_REPLACE_EXISTING)) {
            // Nothing lies at the program's name now: say where the old file is.
            error += "\nThe old version couldn't be moved back either: it lies at ";
            error += ToUtf8(old.wstring());
            error += '.';
        }
        return false;
    }
    return true;
}

} // namespace qv::platform
