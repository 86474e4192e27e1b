// The foot of the Statement banks pane: where the banks come from, the
// download's progress, and the two ways to get more.
#include "app/app.h"

#include <system_error>

#include "core/file_names.h"
#include "core/widgets.h"
#include "maintenance/banks_status.h"
#include "platform/folders.h"
#include "platform/shell.h"

namespace qv {

void App::DrawBanksStatus()
{
    if (banksDownload.busy) {
        int total = banksDownload.total, done = banksDownload.done;
        if (total < 1) {
            ImGui::TextDisabled("Checking for new statement banks...");
        } else {
            ImGui::ProgressBar(float(done) / float(total), ImVec2(-FLT_MIN, 0), BanksProgressText(done, total).c_str());
        }
        return;
    }

    std::string source = BanksSourceLine(banks.demonstration, static_cast<int>(banks.list.size()),
        settings.banks_version, banks.ownCount);
    ImGui::TextWrapped("%s", source.c_str());
    if (!banksCheck.message.empty()) {
        ImGui::PushTextWrapPos(0);
        ImGui::TextDisabled("%s", banksCheck.message.c_str());
        ImGui::PopTextWrapPos();
    }
    if (ImGui::SmallButton("Check for new banks"))
        CheckBanks(true);
    ui::Tooltip("Statement banks are updated on the website, separately from the program. This is also checked once a "
                "day.");
    // Below the first when the pane is too narrow for both on one line.
    ui::SameLineIfFits(ui::ButtonWidth("Your own banks..."));
    if (ImGui::SmallButton("Your own banks...")) {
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
