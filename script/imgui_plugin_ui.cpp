/*
 * Draws a plugin's controls with Dear ImGui, each method making its calls for the current frame.
 * No state is kept here: values come in by reference, are written back during the call, and a true
 * result reports a press or change in that frame.
 */
#include "script/imgui_plugin_ui.h"

#include <algorithm>
#include <cstdint>

#include "core/widgets.h"
#include "imgui.h"
#include "misc/cpp/imgui_stdlib.h"

namespace qv::script {

namespace {

// The smaller of so many font sizes and 0.6 of what is left of the line.
void NextWidth(float fontSizes)
{
    // With 300 pixels left and a 16 pixel font, a slider asks for 256 but gets 180, leaving room
    // for its label.
    float available = ImGui::GetContentRegionAvail().x;
    ImGui::SetNextItemWidth(std::min(fontSizes * ImGui::GetFontSize(), 0.6f * available));
}

} // namespace

// Passed through "%s" so that a percent sign in the text isn't read as a format.
void ImGuiPluginUi::Text(const std::string& text) { ImGui::TextWrapped("%s", text.c_str()); }
void ImGuiPluginUi::Heading(const std::string& text) { ImGui::SeparatorText(text.c_str()); }
bool ImGuiPluginUi::Button(const std::string& label) { return ImGui::Button(label.c_str()); }
bool ImGuiPluginUi::Checkbox(const std::string& label, bool& state) { return ImGui::Checkbox(label.c_str(), &state); }

bool ImGuiPluginUi::Slider(const std::string& label, double& value, double min, double max, bool whole)
{
    NextWidth(16);
    if (!whole)
        return ImGui::SliderScalar(label.c_str(), ImGuiDataType_Double, &value, &min, &max, "%.2f");
    // Converting a double outside the int32_t range is undefined, hence the clamp. Fractions are
    // cut towards zero: 2.7 gives 2.
    auto cut = [](double d) { return int32_t(std::clamp(d, -2147483648.0, 2147483647.0)); };
    int32_t v = cut(value), lo = cut(min), hi = cut(max);
    bool changed = ImGui::SliderScalar(label.c_str(), ImGuiDataType_S32, &v, &lo, &hi, "%d");
    // Written back even when nothing moved, so the caller's 2.7 becomes 2 while the result is
    // false.
    value = v;
    return changed;
}

bool ImGuiPluginUi::Input(const std::string& label, std::string& text)
{
    NextWidth(20);
    return ImGui::InputText(label.c_str(), &text);
}

bool ImGuiPluginUi::Choice(const std::string& label, int& index, const std::vector<std::string>& choices)
{
    NextWidth(16);
    // An index outside the list, such as -1, shows an empty preview instead of reading past the
    // choices.
    bool inside = index >= 0 && index < int(choices.size());
    bool picked = false;
    if (ui::BeginCombo(label.c_str(), inside ? choices[size_t(index)].c_str() : "")) {
        for (int i = 0; i < int(choices.size()); ++i) {
            // Keeps two choices with the same text apart, since ImGui makes ids from labels.
            ImGui::PushID(i);
            if (ImGui::Selectable(choices[size_t(i)].c_str(), i == index)) {
                index = i;
                picked = true;
            }
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    return picked;
}

void ImGuiPluginUi::Separator() { ImGui::Separator(); }
void ImGuiPluginUi::SameLine() { ImGui::SameLine(); }

} // namespace qv::script
