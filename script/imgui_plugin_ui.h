// Plugin panels' widgets on Dear ImGui: no state of its own, one made for
// each draw call. Labels go to Dear ImGui unchanged, so a label is also the
// widget's identity and text after "##" isn't shown.
#pragma once
#include "script/plugin_ui.h"

namespace qv::script {

class ImGuiPluginUi final : public PluginUi {
public:
    void Text(const std::string& text) override;
    void Heading(const std::string& text) override;
    bool Button(const std::string& label) override;
    bool Checkbox(const std::string& label, bool& state) override;
    bool Slider(const std::string& label, double& value, double min, double max, bool whole) override;
    bool Input(const std::string& label, std::string& text) override;
    bool Choice(const std::string& label, int& index, const std::vector<std::string>& choices) override;
    void Separator() override;
    void SameLine() override;
};

} // namespace qv::script
