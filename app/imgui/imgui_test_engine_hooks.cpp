// ImGui calls these for every item while its context's TestEngineHookItems
// is set; they hand the item to whatever the program installed.
#include "imgui.h"
#include "imgui_internal.h"
#include "imgui_item_hooks.h"

namespace qv::imgui_hooks {
ItemAddFn itemAdd = nullptr;
ItemInfoFn itemInfo = nullptr;
} // namespace qv::imgui_hooks

void ImGuiTestEngineHook_ItemAdd(ImGuiContext* ctx, ImGuiID id, const ImRect& bb, const ImGuiLastItemData* item)
{
    if (qv::imgui_hooks::itemAdd)
        qv::imgui_hooks::itemAdd(ctx, id, bb, item);
}

void ImGuiTestEngineHook_ItemInfo(ImGuiContext* ctx, ImGuiID id, const char* label, ImGuiItemStatusFlags flags)
{
    if (qv::imgui_hooks::itemInfo)
        qv::imgui_hooks::itemInfo(ctx, id, label, flags);
}

void ImGuiTestEngineHook_Log(ImGuiContext*, const char*, ...) {}
const char* ImGuiTestEngine_FindItemDebugLabel(ImGuiContext*, ImGuiID) { return nullptr; }
