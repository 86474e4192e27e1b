// A Dear ImGui context for tests: no renderer, no window and no ini file, a
// display of the given size and a fixed frame time. The context is destroyed
// with the object.
#pragma once
#include <functional>
#include <vector>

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

// The mouse of a test that draws frames: each event is followed by a frame,
// as ImGui takes one button change a frame.
class Mouse {
public:
    explicit Mouse(std::function<void()> frame) : frame_(std::move(frame)) {}
    void MoveTo(ImVec2 p);
    void Button(bool down);
    // Pressed at from, moved through each point, let go at the last.
    void Drag(ImVec2 from, const std::vector<ImVec2>& through);

private:
    std::function<void()> frame_;
};

} // namespace qv::test
