// The state of the statement banks, shown inside the Banks pane: how many
// there are, where they come from, and the two ways to get more.
#include "app/app.h"

#include <cstdio>
#include <system_error>

#include "core/file_names.h"
#include "core/widgets.h"
#include "platform/folders.h"
#include "platform/shell.h"

namespace qv {

void App::DrawBanksStatus()
{
    if (banksDownload.Busy()) {
        ImGui::TextUnformatted("Checking for new statement banks...");
    } else if (banks.demonstration) {
        ImGui::TextWrapped("Demonstration banks: the real statement banks are downloaded from the website.");
    } else {
        std::string version = settings.banks_version.empty() ? "" : ", version " + settings.banks_version;
        std::string own = banks.ownCount ? ", " + std::to_string(banks.ownCount) + " of your own" : "";
        ImGui::TextWrapped("%d statement banks%s%s.", static_cast<int>(banks.list.size()), version.c_str(), own.c_str());
    }
    ImGui::BeginDisabled(banksDownload.Busy());
    if (ImGui::Button("Check for new banks"))
        RunCommand("banks.update", {});
    ImGui::EndDisabled();
    ui::Tooltip("Statement banks are updated on the website, separately from the program. This is also checked once a "
                "day.");
    ImGui::SameLine();
    if (ImGui::Button("Your own banks...")) {
        std::filesystem::path folder = platform::SettingsFolder() / "banks";
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec || !platform::OpenWithShell(Utf8FromPath(folder)))
            SetStatus("The folder for your own banks couldn't be opened: " + Utf8FromPath(folder));
    }
    ui::Tooltip("Put bank files (.txt, in the statement bank format) in this folder: they're added to the list, and "
                "replace a downloaded bank with the same name. Reloaded when you check for new banks.");
}

} // namespace qv
