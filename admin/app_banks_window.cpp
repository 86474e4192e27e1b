// The Statement banks window: the banks the school offers its teachers and
// the banks on this computer it doesn't, moved across and saved as the
// school's banks text.
#include "app/app.h"

#include <algorithm>

#include "admin/admin_rules.h"
#include "core/base64.h"
#include "core/dock.h"
#include "core/text.h"
#include "core/widgets.h"
#include "imgui.h"
#include "maintenance/icons.h"
#include "platform/host.h"
#include "server/banks.h"
#include "server/request.h"
#include "server/text_helpers.h"

namespace qv {

namespace {

constexpr ImVec4 kGreen(0.2f, 0.6f, 0.35f, 1.0f);
constexpr ImVec4 kRed(0.85f, 0.2f, 0.2f, 1.0f);

// The suffix tells why a bank is offered: a listed "Maths" reads "Maths  (added)", a combined one
// names what it combines, and one that comes from a subject keeps its bare name.
std::string OfferedLabel(const legacy::OfferedBank& bank)
{
    switch (bank.from) {
    case legacy::OfferedBank::From::Listed: return bank.name + "  (added)";
    case legacy::OfferedBank::From::ListedCombined: return bank.name + "  (combines " + bank.combined + ")";
    case legacy::OfferedBank::From::Subject: break;
    }
    return bank.name;
}

} // namespace

// Sends the edited text and marks the window busy until the reply handler runs. Without a client
// it returns before busy is set, so Save doesn't stay greyed waiting for a reply that can't come.
void App::SaveBanks()
{
    BanksAdminState& s = banksAdmin;
    if (!client)
        return;
    s.busy = true;
    // The handler works from this copy because the lists can still be changed while the request is
    // under way. Recording s.edited instead would count moves the server never received as saved.
    const std::string sent = s.edited;
    client->Send("updatedetails", LoginRequest().AddText("banks", Base64Url(sent)).Body(), 1,
        [this, sent](const legacy::Reply& reply) {
            banksAdmin.busy = false;
            // A refusal leaves both the edited text and the school's text as they were, so the
            // moves are kept and Save can be pressed again.
            if (!reply.ok) {
                banksAdmin.message = "It wasn't saved: " + reply.message;
                return;
            }
            // Set before the reload, so the Save button's comparison already sees the new text;
            // moves made since sending still differ and keep the button enabled.
            schoolData.details.banks = sent;
            banksAdmin.message = "Saved.";
            // The details again, so the copy on this computer (and a start
            // without the server) offers the same banks.
            ReloadTables({"getdetails"}, {});
        });
}

// Both lists are worked out again on every frame from s.edited, the only thing a move changes. The
// school's own text stays as it is until SaveBanks succeeds.
void App::DrawBanksAdmin()
{
    BanksAdminState& s = banksAdmin;
    if (!s.open)
        return;
    // Checked on every frame, not just in the menu, so the window closes if the user stops being
    // administrator while it is open.
    if (!IsAdministrator()) {
        s.open = false;
        return;
    }
    const float scale = host ? host->DpiScale() : 1.0f;
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(
        ImVec2(std::min(viewport->Size.x * 0.95f, 760 * scale), std::min(viewport->Size.y * 0.92f, 520 * scale)),
        ImGuiCond_Appearing);
    bool open = true;
    if (dock::Begin("Statement banks###adm_banks", &open, ImGuiWindowFlags_NoCollapse | dock::kWindowNoDocking)) {
        icons::DrawBanner("banks", "Statement banks");
        const std::vector<legacy::OfferedBank> offered = legacy::ParseBanks(s.edited, schoolData.subjects);
        std::vector<std::string> loaded;
        for (const banks::Bank& bank : banks.list)
            loaded.push_back(bank.name);
        const std::vector<std::string> available = BanksNotOffered(offered, loaded);
        const ImGuiStyle& style = ImGui::GetStyle();
        const float buttons = 100 * scale;
        // Four buttons and three gaps must fit: at scale 1 with a spacing of 8 that is 424. In a
        // narrower window Save and Close move to a second row, and the reserve counts three rows
        // (status and two of buttons) instead of two. The lists keep at least three frame heights,
        // however low the window.
        const bool twoRows = ImGui::GetContentRegionAvail().x < 4 * buttons + 3 * style.ItemSpacing.x;
        const float reserve = (ImGui::GetFrameHeight() + style.ItemSpacing.y) * (twoRows ? 3 : 2) + style.ItemSpacing.y * 3;
        const float height = std::max(ImGui::GetFrameHeight() * 3, ImGui::GetContentRegionAvail().y - reserve);

        if (ImGui::BeginChild("##included", ImVec2(ImGui::GetContentRegionAvail().x * 0.5f, height), ImGuiChildFlags_Borders)) {
            ImGui::Text("Offered to teachers (%d)", int(offered.size()));
            ImGui::Separator();
            for (size_t i = 0; i < offered.size(); i++) {
                const legacy::OfferedBank& bank = offered[i];
                // Green marks banks named in the school's text; those that come only from a
                // subject keep the normal colour and get the tooltip below.
                const bool green = bank.from != legacy::OfferedBank::From::Subject;
                if (green)
                    ImGui::PushStyleColor(ImGuiCol_Text, kGreen);
                // ImGui hides what follows "##", so the index keeps the ids of equal labels apart
                // without being shown.
                const std::string label = OfferedLabel(bank) + "##i" + std::to_string(i);
                // The flag makes the second click of a double-click report too: the first click
                // selects the bank, the second moves it.
                if (ImGui::Selectable(label.c_str(), int(i) == s.offeredSelection, ImGuiSelectableFlags_AllowDoubleClick)) {
                    s.offeredSelection = int(i);
                    if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) {
                        // bank points into the list parsed at the top of this frame, not into the
                        // text, so it stays valid after this assignment. The lists show the move
                        // on the next frame.
                        s.edited = legacy::TakeAwayBank(s.edited, bank);
                        // The remaining banks move up once the list is rebuilt, so the old index
                        // would select a neighbour.
                        s.offeredSelection = -1;
                    }
                }
                if (green)
                    ImGui::PopStyleColor();
                else
                    ui::Tooltip("A subject uses this bank. Taking it away hides it from teachers even so.");
            }
        }
        // ImGui needs EndChild whatever BeginChild returned, so it stands outside the if.
        ImGui::EndChild();
        ImGui::SameLine();
        if (ImGui::BeginChild("##available", ImVec2(0, height), ImGuiChildFlags_Borders)) {
            ImGui::Text("Not offered (%d)", int(available.size()));
            ImGui::Separator();
            for (size_t i = 0; i < available.size(); i++) {
                const std::string label = available[i] + "##a" + std::to_string(i);
                if (ImGui::Selectable(label.c_str(), int(i) == s.availableSelection, ImGuiSelectableFlags_AllowDoubleClick)) {
                    s.availableSelection = int(i);
                    if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) {
                        s.edited = legacy::OfferBank(s.edited, available[i]);
                        s.availableSelection = -1;
                    }
                }
            }
            if (available.empty())
                ImGui::TextUnformatted("Every bank on this computer is offered.");
        }
        ImGui::EndChild();

        ImGui::AlignTextToFramePadding();
        if (s.message.starts_with("Saved"))
            ImGui::TextUnformatted(s.message.c_str());
        else if (!s.message.empty())
            ImGui::TextColored(kRed, "%s", s.message.c_str());
        else
            ImGui::TextDisabled("Double-click a bank to move it across. Banks a subject uses are offered unless you take them away.");
        ImGui::Separator();
        const ImVec2 button(buttons, 0);
        // The selection is an index kept from an earlier frame, while the list is new in this one.
        // With three banks left an index of 3 disables the button, and the same test beside the
        // click guards the element access.
        const bool canOffer = s.availableSelection >= 0 && s.availableSelection < int(available.size());
        ImGui::BeginDisabled(!canOffer);
        if (ImGui::Button("Offer", button) && canOffer) {
            s.edited = legacy::OfferBank(s.edited, available[size_t(s.availableSelection)]);
            s.availableSelection = -1;
        }
        ImGui::EndDisabled();
        ImGui::SameLine();
        const bool canTake = s.offeredSelection >= 0 && s.offeredSelection < int(offered.size());
        ImGui::BeginDisabled(!canTake);
        if (ImGui::Button("Take away", button) && canTake) {
            s.edited = legacy::TakeAwayBank(s.edited, offered[size_t(s.offeredSelection)]);
            s.offeredSelection = -1;
        }
        ImGui::EndDisabled();
        // Leaving out SameLine is what starts the second row in a narrow window.
        if (!twoRows)
            ImGui::SameLine();
        // Compares the texts, so Save is greyed until a move has really changed something, and
        // also while a save is waiting for its reply.
        ImGui::BeginDisabled(s.busy || s.edited == schoolData.details.banks);
        if (ImGui::Button("Save", button))
            SaveBanks();
        ImGui::EndDisabled();
        ImGui::SameLine();
        if (ImGui::Button("Close", button))
            open = false;
    }
    dock::End();
    // Applied after dock::End, so the frame is finished whichever way the window was closed. Moves
    // not saved stay in s.edited only until the Admin menu opens the window again and copies the
    // school's text over them.
    if (!open)
        s.open = false;
}

} // namespace qv
