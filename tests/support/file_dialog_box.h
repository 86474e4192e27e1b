// The file name box of a common file dialog (Open or Save As) on Windows:
// the edit in, or inside the combo box of, the control with the file name's
// identifier, where a user's typing lands.
#pragma once
#ifdef _WIN32
#include <windows.h>

#include <string>

namespace qv::test {

inline HWND FileNameBox(HWND dialog)
{
    struct Search {
        HWND dialog;
        HWND found = nullptr;
    } search{dialog};
    EnumChildWindows(
        dialog,
        [](HWND w, LPARAM into) {
            auto* s = reinterpret_cast<Search*>(into);
            wchar_t cls[16] = {};
            GetClassNameW(w, cls, 16);
            if (std::wstring(cls) != L"Edit")
                return TRUE;
            for (HWND up = w; up && up != s->dialog; up = GetParent(up))
                if (GetDlgCtrlID(up) == 0x47c || GetDlgCtrlID(up) == 0x480) {
                    s->found = w;
                    return FALSE;
                }
            return TRUE;
        },
        LPARAM(&search));
    return search.found;
}

} // namespace qv::test
#endif
