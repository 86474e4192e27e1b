// A Dear ImGui context for tests: no renderer, no window and no ini file, a
// display of the given size and a fixed frame time. The context is destroyed
// with the object.
#pragma once
#include "imgui.h"

namespace qv::test {

class UiContext {
public:
    explicit UiContext(ImVec2 displaySize = ImVec2(1000, 800), float deltaTime = 1.0f / 60.0f);
    ~UiContext();
    UiContext(const UiContext&) = delete;
    UiContext& operator=(const UiContext&) = delete;

    ImGuiContext* Get() const { return context_; }

private:
    ImGuiContext* context_ = nullptr;
};

} // namespace qv::test
