// Where ImGui's test-engine item hooks forward to. The library is built below
// everything of ours, so the map of controls on screen installs its handlers
// here when it starts; with none installed the hooks do nothing.
#pragma once
#include "imgui.h"

struct ImGuiContext;
struct ImRect;
struct ImGuiLastItemData;

namespace qv::imgui_hooks {

using ItemAddFn = void (*)(ImGuiContext* ctx, ImGuiID id, const ImRect& bb, const ImGuiLastItemData* item);
using ItemInfoFn = void (*)(ImGuiContext* ctx, ImGuiID id, const char* label, int flags);

extern ItemAddFn itemAdd;
extern ItemInfoFn itemInfo;

} // namespace qv::imgui_hooks
