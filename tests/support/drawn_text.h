// The words the UI library drew in a frame, as its own log takes them down:
// every text of every window in the order drawn, a wrapped paragraph whole.
// While it lives it watches the context that was current when it was made.
#pragma once
#include <string>

#include "imgui.h"

namespace qv::test {

class DrawnText {
public:
    DrawnText();
    ~DrawnText();
    DrawnText(const DrawnText&) = delete;
    DrawnText& operator=(const DrawnText&) = delete;

    // The last whole frame's text.
    const std::string& Last() const { return last_; }
    bool Shows(const std::string& words) const { return last_.find(words) != std::string::npos; }

private:
    ImGuiContext* context_ = nullptr;
    ImGuiID started_ = 0, ended_ = 0;
    std::string last_;
};

} // namespace qv::test
