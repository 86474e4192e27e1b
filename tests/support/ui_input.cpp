/*
 * Drives Dear ImGui through its internals: ids are computed as the library does, and input is
 * queued for later frames. Nothing here draws, so the test must run frames for a press, key or
 * text to take effect.
 */
#include "tests/support/ui_input.h"

#include "imgui_internal.h"

namespace qv::test {

ImGuiID ItemId(const std::string& window, std::initializer_list<IdPart> path)
{
    ImGuiWindow* found = ImGui::FindWindowByName(window.c_str());
    // A top-level window's id is the hash of its name, so this matches even before the window
    // exists.
    ImGuiID id = found ? found->ID : ImHashStr(window.c_str());
    // Each id seeds the hash of the next part, as PushID does; numbers are hashed as the raw bytes
    // of an int.
    for (const IdPart& part : path)
        id = part.isNumber ? ImHashData(&part.number, sizeof part.number, id)
                           : ImHashStr(part.text.data(), part.text.size(), id);
    return id;
}

std::string PopupWindowName(ImGuiID popup)
{
    char name[20];
    // Popup 0x1a gives "##Popup_0000001a".
    ImFormatString(name, IM_ARRAYSIZE(name), "##Popup_%08x", popup);
    return name;
}

void PressItem(ImGuiID id)
{
    ImGui::ActivateItemByID(id);
}

void QueueChord(ImGuiKeyChord chord)
{
    ImGuiIO& io = ImGui::GetIO();
    const ImGuiKey mods[] = {ImGuiMod_Ctrl, ImGuiMod_Shift, ImGuiMod_Alt};
    auto key = static_cast<ImGuiKey>(chord & ~ImGuiMod_Mask_);
    for (ImGuiKey mod : mods)
        if (chord & mod)
            io.AddKeyEvent(mod, true);
    io.AddKeyEvent(key, true);
    io.AddKeyEvent(key, false);
    for (ImGuiKey mod : mods)
        if (chord & mod)
            io.AddKeyEvent(mod, false);
}

void QueueText(const char* utf8)
{
    ImGui::GetIO().AddInputCharactersUTF8(utf8);
}

bool WindowShown(const std::string& name)
{
    ImGuiWindow* window = ImGui::FindWindowByName(name.c_str());
    // The library keeps a window after it stops being drawn, so finding it isn't enough.
    return window && window->Active;
}

std::string ChildWindowName(const std::string& parent, const std::string& child)
{
    // Child windows are named parent/child_ and a hexadecimal id; the prefix finds them without
    // that id.
    const std::string start = parent + "/" + child + "_";
    for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows)
        if (std::string_view(window->Name).starts_with(start))
            return window->Name;
    return "";
}

} // namespace qv::test
