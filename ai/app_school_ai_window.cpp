// The administrator's School AI window: the school's own AI account, the
// teachers' own accounts switch and each teacher's AI level, saved as the
// school's AI variables.
#include <algorithm>
#include <string>

#include "ai/app_ai_windows.h"
#include "ai/model_list.h"
#include "ai/school_ai.h"
#include "app/app.h"
#include "core/controls_map.h"
#include "core/dock.h"
#include "core/text.h"
#include "core/widgets.h"
#include "imgui.h"
#include "layout/layout_text.h"
#include "maintenance/icons.h"
#include "misc/cpp/imgui_stdlib.h"
#include "platform/host.h"

namespace qv {

namespace {

constexpr const char* kNone = "(none: teachers' own accounts only)";
// Indexed by the number of ai::Provider, so the order must be that of the enum, with a name for
// each number below ai::kProviderCount.
constexpr const char* kProviderNames[] = {"Anthropic (Claude)", "OpenAI", "Google Gemini", "Local (Ollama, LM Studio...)"};
constexpr const char* kDefaultLevel = "As the school's default";
// What the lists show for one access level; the level's number is its place in kLevels.
struct Level {
    const char* name;
    const char* description;
};
// The order is the meaning: the index is saved as a teacher's level and AiAllowed compares it, so
// each entry must allow more than the one before. The loops below count to 4 and LevelName stops
// at 3; both must change with the table.
constexpr Level kLevels[] = {
    {"No AI", "No AI features at all."},
    {"Rewrite only", "Rewriting what's already written (the school's actions, or to fit the attainment), and AI Copy."},
    {"Rewrite and new text",
        "As Rewrite only, plus writing new text for a section and different wordings for each pupil in GroupWriter."},
    {"Everything (the whole report)", "Everything: as above, plus writing the whole report and the AI assistant."},
};

// Clamped because the number comes from saved settings: -1 reads as the first entry and 7 as the
// last, and nothing outside the table is touched.
const char* LevelName(int level) { return kLevels[std::clamp(level, 0, 3)].name; }

// Puts a label on the line and leaves the cursor at the given distance from the left for the
// control that follows. A column of 0 places the control right after the label.
void Row(const char* label, float column)
{
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(label);
    ImGui::SameLine(column);
}

} // namespace

// Works on a copy of the school's settings, w.edit, so nothing changes for the school until Save.
// The loaded flag says the copy belongs to this opening of the window; closing clears it, and the
// next opening starts from the stored settings again.
void App::DrawSchoolAiWindow()
{
    SchoolAiWindowState& w = schoolAiWindow;
    if (!w.open)
        return;
    // Tested each frame, so the window closes itself when someone else signs in while it is open.
    if (!IsAdministrator()) {
        w.open = false;
        w.loaded = false;
        return;
    }
    // Done once for each opening. Copying on every frame would undo each edit as soon as it was
    // made.
    if (!w.loaded) {
        // Overwritten before the assignment below replaces it, as a plain assignment needn't clear
        // the old bytes from memory.
        ai::WipeSecret(w.edit.key);
        w.edit = SchoolAi();
        ai::WipeSecret(w.keyInput);
        w.message.clear();
        // Kept apart from the account, so that choosing none and then changing one's mind doesn't
        // need the account emptied. SaveSchoolAi turns it back into configured.
        w.providerChosen = w.edit.configured;
        w.loaded = true;
    }
    const float s = host ? host->DpiScale() : 1.0f;
    const ImGuiStyle& style = ImGui::GetStyle();
    const float column = 110 * s, field = 280 * s;
    ai::PlaceWindow(640 * s, 700 * s, ImVec2(0, 0));
    if (ui::Window window{"School AI###schoolai", &w.open, ImGuiWindowFlags_NoCollapse | dock::kWindowNoDocking}) {
        icons::DrawBanner("ai", "School AI");
        // Room for two rows, the message and the buttons, and the gap at the line between them: 2
        // x 23 + 4 = 50 pixels with rows of 23. The body scrolls above it, so Save stays in view.
        const float footer = 2 * ImGui::GetFrameHeightWithSpacing() + style.ItemSpacing.y;
        ai::Account& account = w.edit.account;
        if (ImGui::BeginChild("##schoolaibody", ImVec2(0, -footer))) {
            ImGui::SeparatorText("The school's AI account");
            ImGui::TextWrapped("Set up here, it's used by every teacher's program, so teachers don't need accounts of "
                               "their own.");
            Row("Provider", column);
            // Wide enough for the longest choice shown closed, the arrow beside it.
            ImGui::SetNextItemWidth(std::max(field, ui::ButtonWidth(kNone) + ImGui::GetFrameHeight()));
            tutorial::NameNextControl("Provider");
            // -1 stands for no account. It equals no provider's number, so none is marked as
            // chosen in the list.
            const int shown = w.providerChosen ? int(account.provider) : -1;
            if (ui::BeginCombo("##provider", shown < 0 ? kNone : kProviderNames[shown])) {
                if (ImGui::Selectable(kNone, shown < 0))
                    w.providerChosen = false; // the account keeps its fields
                for (int p = 0; p < ai::kProviderCount; p++) {
                    // Picking the provider already shown does nothing, or it would reset the model
                    // and address. After none, shown is -1, so even the provider used before is
                    // set up afresh.
                    if (!ImGui::Selectable(kProviderNames[p], shown == p) || shown == p)
                        continue;
                    const ai::Provider provider = ai::Provider(p);
                    // A key belongs to one provider and must not go to another. Going from a
                    // provider to none and back to the same one keeps the key.
                    if (provider != account.provider)
                        ai::WipeSecret(w.edit.key);
                    account.provider = provider;
                    account.model = ai::DefaultModel(provider);
                    // The model and address of one provider mean nothing to the next, so the model
                    // starts at the new default and the address empty.
                    account.baseUrl.clear();
                    ai::WipeSecret(w.keyInput);
                    w.providerChosen = true;
                }
                ImGui::EndCombo();
            }
            if (w.providerChosen) {
                Row("Model", column);
                ImGui::SetNextItemWidth(field);
                ImGui::InputText("##model", &account.model);
                const std::vector<std::string> suggested = ai::SuggestedModels(account.provider);
                if (!suggested.empty()) {
                    ImGui::SameLine();
                    // Only the arrow is drawn, beside the text field. The list is a help: a model
                    // that isn't in it can still be typed.
                    if (ui::BeginCombo("##models", "", ImGuiComboFlags_NoPreview)) {
                        for (const std::string& model : suggested)
                            if (ImGui::Selectable(model.c_str(), model == account.model))
                                account.model = model;
                        ImGui::EndCombo();
                    }
                }
                if (account.provider == ai::Provider::Local) {
                    Row("Address", column);
                    ImGui::SetNextItemWidth(field);
                    ImGui::InputText("##url", &account.baseUrl);
                    ui::Tooltip("The local AI server's address, such as http://localhost:1234/v1 for LM Studio on "
                                "this computer. Every teacher's computer must be able to reach it.");
                }
                Row("Key", column);
                ImGui::SetNextItemWidth(field);
                // The field starts empty even when a key is stored, so the old key is never shown.
                // InputText returns true only on an edit, so a field left alone keeps the stored
                // key.
                if (ImGui::InputText("##key", &w.keyInput, ImGuiInputTextFlags_Password)) {
                    ai::WipeSecret(w.edit.key);
                    w.edit.key = w.keyInput; // emptying the field removes the key
                }
                ImGui::SameLine();
                const bool hasKey = !w.edit.key.empty();
                // With a stored key and an empty field this reads "(a key is set)"; after typing,
                // "(new key)". Without a key it depends on the provider, by the same rule
                // SaveSchoolAi tests.
                ImGui::TextDisabled("%s", hasKey && !w.keyInput.empty() ? "(new key)"
                        : hasKey                                       ? "(a key is set)"
                        : account.provider == ai::Provider::Local      ? "(not needed)"
                                                                       : "(needed)");
                ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.75f, 0.4f, 0.1f, 1.0f));
                ImGui::TextWrapped("The key is kept with the school's details, scrambled, and every teacher's program "
                                   "uses it, so it isn't secret from someone who knows how to look. Use a key for the "
                                   "school alone, with a spending limit set at the provider, and change it if a "
                                   "teacher leaves who might have copied it.");
                ImGui::PopStyleColor();
            }

            ImGui::SeparatorText("Teachers' own accounts");
            // UsableAiAccounts reads this switch for teachers; an administrator's own accounts are
            // offered either way.
            ImGui::Checkbox("Teachers may also use their own AI accounts (View > AI assistants)", &w.edit.ownAccounts);
            ui::Tooltip("Off: teachers can only use the school's account, and can't set up their own. The access levels "
                        "below apply either way.");

            ImGui::SeparatorText("What each teacher may use");
            Row("The school's default:", 0);
            ImGui::SetNextItemWidth(field);
            if (ui::BeginCombo("##deflevel", LevelName(w.edit.defaultLevel))) {
                for (int level = 0; level < 4; level++) {
                    if (ImGui::Selectable(kLevels[level].name, level == w.edit.defaultLevel))
                        w.edit.defaultLevel = level;
                    ui::Tooltip(kLevels[level].description);
                }
                ImGui::EndCombo();
            }
            ImGui::TextDisabled("The administrator always has everything.");
            const ImGuiTableFlags flags = ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerH | ImGuiTableFlags_SizingStretchProp;
            if (ImGui::BeginTable("##levels", 2, flags)) {
                ImGui::TableSetupColumn("Teacher", ImGuiTableColumnFlags_WidthStretch, 1.0f);
                ImGui::TableSetupColumn("AI", ImGuiTableColumnFlags_WidthStretch, 1.2f);
                ImGui::TableHeadersRow();
                // Logins are compared in lower case, so a difference in capitals doesn't list the
                // administrator as a teacher. A level set there would do nothing, since AiAllowed
                // gives an administrator 3 without looking at the levels.
                const std::string licence = ToLower(credentials.licence);
                for (const legacy::User& user : schoolData.users) {
                    if (ToLower(user.login) == licence)
                        continue; // the administrator's own login
                    // Every row has a list with the same label, and the user's id keeps them apart
                    // for ImGui.
                    ImGui::PushID(user.id);
                    ImGui::TableNextRow();
                    ImGui::TableNextColumn();
                    ImGui::AlignTextToFramePadding();
                    ImGui::Text("%s (%s)", user.fullname.c_str(), user.login.c_str());
                    ImGui::TableNextColumn();
                    // No entry means the teacher follows the default, which isn't the same as an
                    // entry with the same number: when the default goes from 2 to 1, a teacher
                    // without an entry drops to 1 and one with an entry of 2 stays at 2.
                    auto entry = w.edit.levels.find(user.id);
                    const bool byDefault = entry == w.edit.levels.end();
                    ImGui::SetNextItemWidth(-FLT_MIN);
                    if (ui::BeginCombo("##level", byDefault ? kDefaultLevel : LevelName(entry->second))) {
                        if (ImGui::Selectable(kDefaultLevel, byDefault))
                            w.edit.levels.erase(user.id);
                        for (int level = 0; level < 4; level++) {
                            if (ImGui::Selectable(kLevels[level].name, !byDefault && entry->second == level))
                                w.edit.levels[user.id] = level;
                            ui::Tooltip(kLevels[level].description);
                        }
                        ImGui::EndCombo();
                    }
                    ImGui::PopID();
                }
                ImGui::EndTable();
            }
        }
        ImGui::EndChild();

        // One line is used in all three cases, the last one empty, so the buttons below don't jump
        // when a message comes or goes.
        if (!w.message.empty()) {
            ImGui::PushStyleColor(ImGuiCol_Text, ai::kErrorColour);
            ImGui::TextUnformatted(w.message.c_str());
            ImGui::PopStyleColor();
        } else if (w.saving) {
            ImGui::TextDisabled("Saving...");
        } else {
            ImGui::NewLine();
        }
        ImGui::Separator();
        const float button = 110 * s;
        // Moves the two buttons to the right edge: with 624 pixels free, buttons of 110 and a gap
        // of 8, the cursor goes 396 to the right. In a narrow window it stays where it is.
        ImGui::SetCursorPosX(
            ImGui::GetCursorPosX() + std::max(0.0f, ImGui::GetContentRegionAvail().x - 2 * button - style.ItemSpacing.x));
        // One save at a time; SaveSchoolAi clears the flag again wherever its replies end.
        ImGui::BeginDisabled(w.saving);
        if (ImGui::Button("Save", ImVec2(button, 0)))
            SaveSchoolAi();
        ImGui::EndDisabled();
        ImGui::SameLine();
        if (ImGui::Button("Cancel", ImVec2(button, 0)))
            w.open = false;
    }
    // Cancel and the window's own close button both clear open during the drawing above, so both
    // are dealt with here in the same frame.
    if (!w.open) {
        w.loaded = false; // the edit is dropped
        ai::WipeSecret(w.keyInput);
        ai::WipeSecret(w.edit.key);
    }
}

// Checks the key, then works in three steps, each started by the reply to the one before: read the
// details, write them back with the AI settings merged in, reload them here. A failure at any step
// ends the chain, clears saving and leaves the window open with a message and the edits.
void App::SaveSchoolAi()
{
    SchoolAiWindowState& w = schoolAiWindow;
    // A local server may do without a key, and with none chosen there is no account to need one.
    if (w.providerChosen && w.edit.account.provider != ai::Provider::Local && w.edit.key.empty()) {
        w.message = "The school's account needs a key (or choose none).";
        return;
    }
    if (!client)
        return;
    w.edit.configured = w.providerChosen;
    // Made now and carried along by value, so an edit made while the replies are on their way
    // isn't part of this save.
    const std::vector<std::pair<std::string, std::string>> pairs =
        ai::SchoolAiVariables(w.edit, credentials.licence, settings.ai_key_phrase);
    w.saving = true;
    w.message.clear();
    // The variables are read fresh and only the seven pairs change, so another
    // administrator's change to the other variables meanwhile isn't lost.
    client->Send("getdetails", LoginRequest().Body(), 0, [this, pairs](const legacy::Reply& fresh) {
        if (!fresh.ok) {
            schoolAiWindow.saving = false;
            schoolAiWindow.message = "The settings weren't saved: " + fresh.message;
            return;
        }
        legacy::Request request = LoginRequest();
        request.AddText("vars", MergeVariables(fresh.json.GetString("variables"), pairs));
        client->Send("updatedetails", request.Body(), 1, [this](const legacy::Reply& reply) {
            if (!reply.ok) {
                schoolAiWindow.saving = false;
                schoolAiWindow.message = "The settings weren't saved: " + reply.message;
                return;
            }
            // SchoolAi reads the variables held in schoolData, so this program goes on with the
            // old settings until they are loaded again.
            ReloadTables({"getdetails"}, [this](bool reloaded) {
                schoolAiWindow.saving = false;
                if (!reloaded) {
                    // By now the service has accepted the settings; only the copy here is behind,
                    // so the message says they are saved.
                    schoolAiWindow.message = "Saved, but the school's details couldn't be reloaded.";
                    return;
                }
                schoolAiWindow.open = false;
                schoolAiWindow.loaded = false;
                SetStatus("The school's AI settings are saved: teachers get them when they next sign in.");
            });
        });
    });
}

} // namespace qv
