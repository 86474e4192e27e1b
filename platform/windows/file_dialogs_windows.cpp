// The common file dialogs and the shell's folder browser, owned by the
// program's active window, which they block until they close.
#include "platform/file_dialogs.h"

#include <windows.h>
#include <commdlg.h>
#include <shlobj.h>

#include <algorithm>

#include "core/file_names.h"
#include "platform/text.h"

namespace qv::platform {

namespace {

constexpr size_t kNameUnits = 1040;

// A filter list: label and pattern pairs, each text ending with a NUL, and
// one more NUL at the end.
std::wstring FilterList(std::initializer_list<std::pair<std::wstring, std::wstring>> entries)
{
    std::wstring list;
    for (const auto& [label, pattern] : entries) {
        list += label;
        list += L'\0';
        list += pattern;
        list += L'\0';
    }
    list += L'\0';
    return list;
}

// The dialog's description; it points into caption, filter and name, which
// must outlive it. The file name goes to (and comes back in) name.
OPENFILENAMEW Describe(const std::wstring& caption, const std::wstring& filter, std::wstring& name, DWORD flags)
{
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = GetActiveWindow();
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = name.data();
    ofn.nMaxFile = DWORD(name.size());
    ofn.lpstrTitle = caption.c_str();
    ofn.Flags = flags | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_EXPLORER;
    return ofn;
}

} // namespace

std::string SaveFileDialog(const std::string& title, const std::string& suggestedName, const std::string& filterLabel,
    const std::string& extension, const std::string& startFolder)
{
    std::wstring name(kNameUnits, L'\0');
    std::wstring clean = ToWide(CleanFileName(suggestedName));
    clean.copy(name.data(), std::min(clean.size(), kNameUnits - 1));
    std::wstring ext = ToWide(extension);
    std::wstring filter = FilterList({{ToWide(filterLabel) + L" (*." + ext + L")", L"*." + ext}});
    std::wstring caption = ToWide(title);
    OPENFILENAMEW ofn = Describe(caption, filter, name, OFN_OVERWRITEPROMPT);
    ofn.lpstrDefExt = ext.c_str();
    std::wstring start = ToWide(startFolder);
    if (!start.empty())
        ofn.lpstrInitialDir = start.c_str();
    if (!GetSaveFileNameW(&ofn))
        return {};
    return ToUtf8(name.c_str());
}

std::string OpenFileDialog(const std::string& title, const std::string& filterLabel, const std::string& extensions)
{
    std::wstring pattern = ToWide(ExtensionPattern(SplitExtensions(extensions)));
    std::wstring filter = FilterList({{ToWide(filterLabel) + L" (" + pattern + L")", pattern},
        {L"All files (*.*)", L"*.*"}});
    std::wstring name(kNameUnits, L'\0');
    std::wstring caption = ToWide(title);
    OPENFILENAMEW ofn = Describe(caption, filter, name, OFN_FILEMUSTEXIST);
    if (!GetOpenFileNameW(&ofn))
        return {};
    return ToUtf8(name.c_str());
}

std::string ChooseFolderDialog(const std::string& title)
{
    std::wstring caption = ToWide(title);
    BROWSEINFOW browse{};
    browse.hwndOwner = GetActiveWindow();
    browse.lpszTitle = caption.c_str();
    browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    PIDLIST_ABSOLUTE item = SHBrowseForFolderW(&browse);
    if (!item)
        return {};
    std::wstring path(kNameUnits, L'\0');
    bool named = SHGetPathFromIDListEx(item, path.data(), DWORD(kNameUnits), GPFIDL_DEFAULT);
    CoTaskMemFree(item);
    return named ? ToUtf8(path.c_str()) : std::string();
}

} // namespace qv::platform
