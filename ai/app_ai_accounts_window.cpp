// The teacher's own AI accounts: name, provider, model, address, key and
// prices of each, the key kept in the credential store only; a tiny test
// request; and the three switches that hold for every account.
#include <algorithm>
#include <string>

#include "ai/app_ai_windows.h"
#include "ai/conversation.h"
#include "ai/error_text.h"
#include "ai/model_list.h"
#include "ai/provider.h"
#include "app/app.h"
#include "core/dock.h"
#include "core/product.h"
#include "core/today.h"
#include "core/widgets.h"
#include "imgui.h"
#include "maintenance/icons.h"
#include "misc/cpp/imgui_stdlib.h"
#include "platform/credentials.h"
#include "platform/host.h"

namespace qv {

namespace {

constexpr ImVec4 kSchoolLine(0.20f, 0.50f, 0.30f, 1.00f);
constexpr ImVec4 kWarning(220 / 255.0f, 120 / 255.0f, 40 / 255.0f, 1.0f);
// Indexed by the access level minus one, so the order must stay that of levels 1 to 3.
constexpr const char* kAccessLevels[] = {"Read: questions and looking only", "Edit: also write and change reports",
    "Files: also macros, scripts and plugins"};

// The model choice: the name, and the product list's prices for exactly it.
void ChooseModel(ai::Account& account, const std::string& model)
{
    account.model = model;
    // A model the list doesn't name leaves the account's prices as they were, so prices typed by
    // hand for it stay.
    for (const ai::ModelPrice& price : ai::InstalledModelList().prices)
        if (price.model == model) {
            account.priceIn = price.priceIn;
            account.priceOut = price.priceOut;
        }
}

// Puts the caption at the left and the next widget on the same line at the given column, so the
// fields line up. The text is lowered to the height of a framed widget's text.
void Label(const char* text, float column)
{
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(text);
    ImGui::SameLine(column);
}

} // namespace

// Sends the request as a background job and returns at once; TakeAccountTest reads the answer. It
// doesn't check the address or the key itself: the Test button is disabled until both are in
// order.
void App::TestAiAccount(const ai::Account& account)
{
    AssistantState& a = assistant;
    // The key lives in this local just long enough to be put in the request's header, then it is
    // wiped. What LoadCredential returns isn't looked at, as a local server may need no key.
    std::string key;
    platform::LoadCredential(ai::CredentialName(account), key);
    ai::Conversation conversation(account, {}, "");
    conversation.AddUser("Say OK.", "");
    ai::HttpCall call = conversation.MakeRequest(false);
    ai::AddKeyHeader(account.provider, key, call);
    ai::WipeSecret(key);
    a.accountJobIsList = false;
    // The job is tied to the account by name, which is how TakeAccountTest finds it again.
    a.accountJobName = account.name;
    a.accountJobQuiet = false;
    a.accountJob = StartAiJob(account.provider, call);
    ai::WipeHeaders(call); // the job holds its own copy
    a.accountsMessage = "Asking " + account.model + "...";
}

// Turns the finished test into the window's message. The account is looked up afresh by name,
// since the list may have been edited while the request ran.
void App::TakeAccountTest(const AiJob& job)
{
    const std::vector<ai::Account> accounts = OwnAiAccounts();
    auto found = std::find_if(accounts.begin(), accounts.end(),
        [&](const ai::Account& x) { return x.name == assistant.accountJobName; });
    if (found == accounts.end())
        return; // renamed or removed meanwhile
    // Status 0 means no HTTP answer came, so there is no reply to parse and the text is made from
    // the job's own error.
    if (job.status == 0) {
        assistant.accountsMessage = ai::ErrorText(found->provider, 0, "", job.error);
        return;
    }
    // Read in the account's own dialect, as the test was asked.
    ai::Conversation conversation(*found, {}, "");
    conversation.AddUser("Say OK.", "");
    const ai::Reply reply = conversation.ReadReply(job.status, job.reply);
    assistant.accountsMessage = reply.ok ? ai::TestAnswerText(found->model, reply.text) : reply.error;
}

// Runs once a frame. The accounts are parsed anew into a local list, the widgets edit that list,
// and it is written back in the same frame when something changed; an edit that didn't set changed
// would be lost at the next frame.
void App::DrawAiAccounts()
{
    AssistantState& a = assistant;
    if (!a.accountsOpen)
        return;
    const float s = host ? host->DpiScale() : 1.0f;
    const ImGuiStyle& style = ImGui::GetStyle();
    const float closeWidth = 110 * s;
    const float buttonRow = ui::ButtonWidth("Remove") + ui::ButtonWidth("Add") + ui::ButtonWidth("Make default")
        + 2 * style.ItemSpacing.x;
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->GetWorkCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(std::min(viewport->WorkSize.x * 0.95f, 820 * s),
                                 std::min(viewport->WorkSize.y * 0.92f, 600 * s)),
        ImGuiCond_Appearing);
    // The window can't be made narrower than its three account buttons plus padding and scrollbar,
    // nor than Close, so no button is cut off.
    const float minWidth = std::max(560 * s,
        2 * style.WindowPadding.x + style.ScrollbarSize + std::max(buttonRow, 110 * s));
    ImGui::SetNextWindowSizeConstraints(ImVec2(minWidth, 440 * s), ImVec2(FLT_MAX, FLT_MAX));
    bool open = true;
    ui::Window window{"AI assistants###aiaccounts", &open, ImGuiWindowFlags_NoCollapse | dock::kWindowNoDocking};
    // False when the window's contents needn't be drawn. The title bar's cross may have been
    // clicked in that same frame, so open is still looked at before returning.
    if (!window) {
        if (!open)
            a.accountsOpen = false;
        return;
    }
    icons::DrawBanner("ai", "AI accounts");
    const ai::SchoolAi& schoolAi = SchoolAi();
    // A teacher whose school allows no own accounts gets this notice and a Close button alone; an
    // administrator goes on to the full window either way.
    if (!IsAdministrator() && !schoolAi.ownAccounts) {
        ImGui::TextWrapped("The school uses its own AI account, set up by the administrator (Admin > School AI), and "
                           "teachers can't add their own.");
        if (ImGui::Button("Close", ImVec2(closeWidth, 0)))
            open = false;
        if (!open)
            a.accountsOpen = false;
        return;
    }
    if (schoolAi.configured) {
        ImGui::PushStyleColor(ImGuiCol_Text, kSchoolLine);
        ImGui::TextWrapped("The school's AI account (%s) is set up for you; you can add your own as well.",
            ai::ProviderDisplayName(schoolAi.account.provider));
        ImGui::PopStyleColor();
    }
    std::vector<ai::Account> accounts = OwnAiAccounts();
    bool changed = false;
    // The list may have become shorter since the last frame. An empty list gives -1, which the
    // code below takes as no account chosen.
    if (a.accountsRow >= int(accounts.size()))
        a.accountsRow = int(accounts.size()) - 1;

    // Close shares the line with the other three buttons if they fit. With a spacing of 8 and a
    // buttonRow of 220 at scale 1, that takes 24 + 220 + 110 = 354 of width.
    const bool oneLine = 3 * style.ItemSpacing.x + buttonRow + closeWidth <= ImGui::GetContentRegionAvail().x;
    // Height kept free below the scrolling part for the buttons. With a frame height of 20 and a
    // spacing of 8, one line takes 28 + 8 + 4 = 40 and two take 56 + 8 + 4 = 68.
    const float reserve = (oneLine ? 1 : 2) * (ImGui::GetFrameHeight() + style.ItemSpacing.y) + style.ItemSpacing.y + 4;
    if (ImGui::BeginChild("##accounts", ImVec2(0, -reserve))) {
        ImGui::TextWrapped("The assistant uses your own account with an AI company, or an AI running on this computer. "
                           "Its key stays in %s, is sent only to that company, and never goes in %s's files.",
            platform::CredentialStoreName(), kProductDisplayName);
        if (signedIn && webSchool) {
            DrawSchoolCreditsPanel();
            ImGui::SeparatorText("Your own accounts");
        }

        // Three tenths of the width, but at least 180 scaled units: 800 gives 240, while 500 would
        // give 150 and so becomes 180.
        const float listWidth = std::max(0.3f * ImGui::GetContentRegionAvail().x, 180 * s);
        if (ImGui::BeginChild("##list", ImVec2(listWidth, 330 * s), ImGuiChildFlags_Borders)) {
            if (accounts.empty())
                ImGui::TextDisabled("None yet: Add one.");
            for (size_t i = 0; i < accounts.size(); i++) {
                std::string label = accounts[i].name;
                if (accounts[i].name == settings.ai_default)
                    label += "  (default)";
                // ImGui doesn't show what follows "##" but makes the widget's identity from it, so
                // two accounts with the same label stay apart.
                label += "##" + std::to_string(i);
                if (ImGui::Selectable(label.c_str(), a.accountsRow == int(i))) {
                    a.accountsRow = int(i);
                    // What was typed or said for the previous row goes: a half-entered key must
                    // not be stored under another account. The emptied name and the cleared flag
                    // make DrawAiAccountDetails fetch both for the new row.
                    ai::WipeSecret(a.accountsKey);
                    a.accountsMessage.clear();
                    a.accountsName.clear();
                    a.accountsKeyKnown = false;
                }
            }
        }
        ImGui::EndChild();
        ImGui::SameLine();
        if (ImGui::BeginChild("##details", ImVec2(0, 330 * s), ImGuiChildFlags_Borders))
            changed |= DrawAiAccountDetails(accounts);
        // EndChild is due even when BeginChild returned false, so it stands outside the if; the
        // same holds for the other child windows here.
        ImGui::EndChild();

        ImGui::SeparatorText("For every account");
        if (ImGui::Checkbox("Show answers as they come", &settings.ai_stream))
            SaveSettings();
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted("The assistant may");
        ImGui::SameLine();
        // The level picks an array entry, so a stored value outside 1 to 3 is brought into range:
        // 7 shows as level 3. The setting itself stays 7 until a level is clicked, and clicking
        // level 3 then writes 3, as the comparison is with the stored value.
        const int access = std::clamp(settings.ai_access, 1, 3);
        ImGui::SetNextItemWidth(320 * s);
        if (ui::BeginCombo("##aiaccess", kAccessLevels[access - 1])) {
            for (int level = 1; level <= 3; level++)
                if (ImGui::Selectable(kAccessLevels[level - 1], level == access) && level != settings.ai_access) {
                    settings.ai_access = level;
                    assistant.conversation.reset(); // its tools follow the level
                    SaveSettings();
                }
            ImGui::EndCombo();
        }
        if (ImGui::Checkbox("Show pupils' real names to AIs", &settings.mcp_show_names))
            SaveSettings();
        ui::Tooltip("Off (recommended): AIs see \"Pupil 3\" instead of names, in text and on the page. The same setting "
                    "as AI access.");
    }
    ImGui::EndChild();

    // The button row.
    if (ImGui::Button("Add")) {
        AddAiAccount(accounts);
        changed = true;
    }
    // Worked out after Add, which moves the selection to its new row. The buttons test it again
    // because a row of -1 cast to size_t would be a huge index.
    const bool valid = a.accountsRow >= 0 && a.accountsRow < int(accounts.size());
    ImGui::SameLine();
    ImGui::BeginDisabled(!valid);
    if (ImGui::Button("Remove") && valid) {
        RemoveAiAccount(accounts, size_t(a.accountsRow));
        changed = true;
    }
    ImGui::SameLine();
    if (ImGui::Button("Make default") && valid) {
        settings.ai_default = accounts[size_t(a.accountsRow)].name;
        changed = true;
    }
    ImGui::EndDisabled();
    if (oneLine)
        ImGui::SameLine();
    // Pushes Close to the right edge: with 700 left and a width of 110 it moves by 590. The lower
    // limit of 0 keeps it from sliding back over the other buttons in a narrow window.
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, ImGui::GetContentRegionAvail().x - closeWidth));
    if (ImGui::Button("Close", ImVec2(closeWidth, 0)))
        open = false;

    // Saving comes first, then the conversation is checked against the edited list. A new model,
    // address or provider ends it; a changed price doesn't, nor does a rename, since
    // RenameAiAccount has moved a.account to the new name as well.
    if (changed) {
        SaveOwnAiAccounts(accounts);
        // A conversation made with the account as it was can't go on.
        if (a.conversation) {
            const ai::Account& had = a.conversation->account;
            for (const ai::Account& now : accounts)
                if (now.name == a.account
                    && (now.model != had.model || ai::BaseAddress(now) != ai::BaseAddress(had)
                        || now.provider != had.provider))
                    a.conversation.reset();
        }
    }
    if (!open)
        a.accountsOpen = false;
}

// Edits the chosen account in place and returns true when the caller has to save the list. Storing
// or forgetting a key doesn't count, as the key goes straight to the credential store and is no
// part of the list.
bool App::DrawAiAccountDetails(std::vector<ai::Account>& accounts)
{
    AssistantState& a = assistant;
    if (a.accountsRow < 0 || a.accountsRow >= int(accounts.size())) {
        ImGui::TextDisabled("Choose an account, or Add one.");
        return false;
    }
    const float s = host ? host->DpiScale() : 1.0f;
    const ImGuiStyle& style = ImGui::GetStyle();
    const float column = 90 * s;
    // This reference stays valid for the whole method because nothing below adds or removes an
    // entry; a rename alters the entry where it is.
    ai::Account& account = accounts[size_t(a.accountsRow)];
    bool changed = false;

    // Asked of the store only when the shown account changed or its key did.
    if (!a.accountsKeyKnown || a.accountsKeyFor != account.name) {
        // Read just to learn whether a key is there, then wiped; an empty one counts as none.
        // Without the remembered answer the credential store would be asked at each frame.
        std::string key;
        a.accountsKeyStored = platform::LoadCredential(ai::CredentialName(account), key) && !key.empty();
        ai::WipeSecret(key);
        a.accountsKeyKnown = true;
        a.accountsKeyFor = account.name;
    }

    // Name: applied once the field is finished.
    if (a.accountsName.empty())
        a.accountsName = account.name;
    Label("Name", column);
    ImGui::SetNextItemWidth(-FLT_MIN);
    const bool entered = ImGui::InputText("##name", &a.accountsName, ImGuiInputTextFlags_EnterReturnsTrue);
    // Enter and leaving the field after an edit both finish the name. Renaming at each keystroke
    // would move the stored key once per letter.
    if (entered || ImGui::IsItemDeactivatedAfterEdit()) {
        if (RenameAiAccount(accounts, size_t(a.accountsRow), a.accountsName))
            changed = true;
        else
            a.accountsName = account.name; // empty or taken: back to the old name
    }

    // Provider: a switch starts the account afresh for the new service.
    Label("Provider", column);
    ImGui::SetNextItemWidth(-FLT_MIN);
    if (ui::BeginCombo("##provider", ai::ProviderDisplayName(account.provider))) {
        for (int p = 0; p < ai::kProviderCount; p++) {
            const ai::Provider provider = ai::Provider(p);
            if (ImGui::Selectable(ai::ProviderDisplayName(provider), provider == account.provider)
                && provider != account.provider) {
                // The model, the fetched list with its date, and the address belong to the old
                // provider, so they go with it. An empty address stands for the new provider's
                // own.
                account.provider = provider;
                account.model = ai::DefaultModel(provider);
                account.models.clear();
                account.modelsChecked.clear();
                account.baseUrl.clear();
                a.modelsTried.erase(account.name);
                changed = true;
            }
        }
        ImGui::EndCombo();
    }

    Label("Model", column);
    ImGui::SetNextItemWidth(std::max(1.0f, ImGui::GetContentRegionAvail().x - ImGui::GetFrameHeight() - style.ItemSpacing.x));
    // Each keystroke goes into the account and is saved, but prices are looked up when the field
    // is left. Otherwise typing "m-10" would pick up the prices of a listed "m-1" on the way.
    if (ImGui::InputText("##model", &account.model))
        changed = true;
    if (ImGui::IsItemDeactivatedAfterEdit()) {
        ChooseModel(account, account.model);
        changed = true;
    }
    ui::Tooltip("Any model the provider offers can be typed. The list (newest first) is refreshed from the provider "
                "each day.");
    ImGui::SameLine(0, style.ItemSpacing.x);
    // Without a preview this is just an arrow button beside the text field; the width set for the
    // field above left room for it.
    if (ui::BeginCombo("##models", "", ImGuiComboFlags_NoPreview | ImGuiComboFlags_HeightLarge)) {
        const bool suggested = account.models.empty();
        const std::vector<std::string> models = suggested ? ai::SuggestedModels(account.provider) : account.models;
        ImGui::TextDisabled(suggested ? "Suggested (the provider's own list comes once a key is stored):"
                                      : "The provider's models, newest first:");
        for (size_t i = 0; i < models.size(); i++) {
            std::string label = models[i];
            if (!suggested && i == 0)
                label += "   (newest)";
            label += "##m" + std::to_string(i);
            if (ImGui::Selectable(label.c_str(), models[i] == account.model)) {
                ChooseModel(account, models[i]);
                changed = true;
            }
        }
        ImGui::EndCombo();
    }
    // Warns only when a list has been fetched, since an empty one says nothing about the model.
    // The name is kept as typed, because a provider may accept models it doesn't list.
    if (!account.models.empty()
        && std::find(account.models.begin(), account.models.end(), account.model) == account.models.end()) {
        ImGui::SetCursorPosX(column);
        ImGui::PushStyleColor(ImGuiCol_Text, kWarning);
        ImGui::TextWrapped("%s isn't in %s's list: it may be retired or misspelt. The newest is %s.",
            account.model.c_str(), ai::ProviderDisplayName(account.provider), account.models.front().c_str());
        ImGui::PopStyleColor();
    }

    Label("Address", column);
    ImGui::SetNextItemWidth(-FLT_MIN);
    const std::string hint = ai::DefaultAddress(account.provider);
    if (ImGui::InputTextWithHint("##url", hint.c_str(), &account.baseUrl))
        changed = true;
    ui::Tooltip("Leave empty for the provider's own. A local server's address, such as http://localhost:1234/v1 for "
                "LM Studio.");

    // Key: typed here, kept only in the credential store.
    Label("Key", column);
    const float storeWidth = ui::ButtonWidth("Store"), forgetWidth = ui::ButtonWidth("Forget");
    ImGui::SetNextItemWidth(
        std::max(80 * s, ImGui::GetContentRegionAvail().x - storeWidth - forgetWidth - 2 * style.ItemSpacing.x));
    // The typed key stays in accountsKey between frames, shown masked, until Store is pressed or
    // another row is chosen.
    ImGui::InputText("##key", &a.accountsKey, ImGuiInputTextFlags_Password);
    ImGui::SameLine();
    ImGui::BeginDisabled(a.accountsKey.empty());
    if (ImGui::Button("Store")) {
        const bool stored = platform::SaveCredential(ai::CredentialName(account), a.accountsKey);
        a.accountsMessage = stored ? std::string("The key is stored in ") + platform::CredentialStoreName() + "."
                                   : "The key couldn't be stored.";
        // Wiped whether or not storing worked, so after a failure the key has to be typed again.
        // Clearing accountsKeyKnown makes the next frame ask the store anew.
        ai::WipeSecret(a.accountsKey);
        a.accountsKeyKnown = false;
        if (stored) {
            a.modelsTried.insert(account.name);
            // The account belongs to a list that lasts for this frame's drawing, so the deferred
            // call takes a copy of the name and not a reference.
            RunLater([this, name = account.name] { RefreshModels(name, false); });
        }
    }
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::BeginDisabled(!a.accountsKeyStored);
    if (ImGui::Button("Forget")) {
        platform::DeleteCredential(ai::CredentialName(account));
        a.accountsMessage = "The key is forgotten.";
        a.accountsKeyKnown = false;
    }
    ImGui::EndDisabled();
    ImGui::SetCursorPosX(column);
    ImGui::TextDisabled("%s", a.accountsKeyStored                    ? "A key is stored."
            : account.provider == ai::Provider::Local ? "No key needed (one can be stored)."
                                                      : "No key yet: paste it above and Store.");

    Label("Prices", column);
    // InputFloat needs floats while the account holds doubles. Writing back only on an edit keeps
    // an untouched price from being rounded, and a negative entry such as -2 becomes 0.
    float in = float(account.priceIn), out = float(account.priceOut);
    ImGui::SetNextItemWidth(90 * s);
    if (ImGui::InputFloat("in##pin", &in, 0, 0, "%.3f")) {
        account.priceIn = std::max(double(in), 0.0);
        changed = true;
    }
    ImGui::SameLine();
    ImGui::SetNextItemWidth(90 * s);
    if (ImGui::InputFloat("out, per million tokens##pout", &out, 0, 0, "%.3f")) {
        account.priceOut = std::max(double(out), 0.0);
        changed = true;
    }
    ui::Tooltip("From the provider's price list, so the assistant can show what a conversation costs. 0: tokens only.");

    ImGui::Dummy(ImVec2(0, 4 * s));
    std::string addressError;
    const bool addressOk = ai::CheckKeyAddress(account, &addressError);
    // Two nested blocks: the outer one greys both buttons while an account job runs, the inner one
    // while the address or key isn't ready. Each needs its own EndDisabled.
    ImGui::BeginDisabled(a.accountJob != nullptr);
    // The stored answer stands for the key: the store is asked again only when
    // the test is started.
    const bool ready = addressOk && (a.accountsKeyStored || account.provider == ai::Provider::Local);
    ImGui::BeginDisabled(!ready);
    if (ImGui::Button("Test"))
        TestAiAccount(account);
    ui::Tooltip("A tiny request with no tools: checks the key, the model and the address.");
    ImGui::SameLine();
    if (ImGui::Button("Refresh models"))
        RunLater([this, name = account.name] { RefreshModels(name, false); });
    ui::Tooltip("Asks the provider for the models this key can use, newest first. Done by itself once a day.");
    ImGui::EndDisabled();
    if (!account.modelsChecked.empty()) {
        ImGui::SameLine();
        ImGui::TextDisabled("Refreshed %s", account.modelsChecked == Today() ? "today" : account.modelsChecked.c_str());
    }
    ImGui::EndDisabled();
    if (!addressError.empty())
        ImGui::TextWrapped("%s", addressError.c_str());
    if (!a.accountsMessage.empty())
        ImGui::TextWrapped("%s", a.accountsMessage.c_str());
    return changed;
}

} // namespace qv
