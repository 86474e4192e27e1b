// What a plugin panel's draw function draws through: the ui table's
// functions call these. ImGuiPluginUi (script/imgui_plugin_ui.cpp) draws with
// Dear ImGui; tests draw with a stand-in that records the calls.
#pragma once
#include <string>
#include <vector>

namespace qv::script {

class PluginUi {
public:
    virtual ~PluginUi() = default;
    virtual void Text(const std::string& text) = 0;
    virtual void Heading(const std::string& text) = 0;
    virtual bool Button(const std::string& label) = 0;                  // clicked in this frame
    virtual bool Checkbox(const std::string& label, bool& state) = 0;   // changed
    virtual bool Slider(const std::string& label, double& value, double min, double max, bool whole) = 0;
    virtual bool Input(const std::string& label, std::string& text) = 0;
    // index counts from 0; outside the list the closed face is empty.
    virtual bool Choice(const std::string& label, int& index, const std::vector<std::string>& choices) = 0;
    virtual void Separator() = 0;
    virtual void SameLine() = 0;
};

} // namespace qv::script
