// The output job as the user sees it: a small window with the count of
// pupils done and a Stop button while it runs; when it ends, its message in
// the status line and, for a PDF, the file (or the folder of several) opened.
#include "app/app.h"

#include <algorithm>

#include "core/dock.h"
#include "core/file_names.h"
#include "core/widgets.h"
#include "imgui.h"
#include "platform/host.h"
#include "platform/shell.h"

namespace qv {

void App::DrawOutputProgress()
{
    bool taken = false, ok = false;
    std::string status;
    std::vector<std::string> files;
    {
        std::lock_guard hold(outputJob.lock);
        if (outputJob.finished) {
            taken = true;
            ok = outputJob.ok;
            status = std::move(outputJob.status);
            files = std::move(outputJob.files);
            outputJob.finished = outputJob.ok = false;
            outputJob.status.clear();
            outputJob.files.clear();
        }
    }
    if (taken) {
        SetStatus(status);
        if (ok && outputFlags.openWhenDone && !files.empty())
            platform::OpenWithShell(files.size() == 1 ? files[0]
                                                    : Utf8FromPath(PathFromUtf8(files[0]).parent_path()));
    }
    if (!outputJob.running || !ImGui::GetCurrentContext())
        return;

    busyThisFrame = true;
    const float dpi = host ? host->DpiScale() : 1.0f;
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(ImVec2(viewport->Pos.x + viewport->Size.x * 0.5f, viewport->Pos.y + viewport->Size.y - 90 * dpi),
                            ImGuiCond_Always, ImVec2(0.5f, 1.0f));
    ImGui::SetNextWindowSize(ImVec2(420 * dpi, 0));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize
        | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings
        | ImGuiWindowFlags_NoFocusOnAppearing | dock::kWindowNoDocking;
    if (ui::Window w{"##output", nullptr, flags}) {
        ImGui::TextUnformatted(outputFlags.makingPdf ? "Making the PDF..." : "Printing...");
        const int total = std::max(int(outputJob.total), 1);
        const int done = outputJob.done;
        const std::string overlay = std::to_string(done) + " of " + std::to_string(total) + (total == 1 ? " pupil" : " pupils");
        ImGui::ProgressBar(float(done) / float(total), ImVec2(ImGui::GetContentRegionAvail().x - 80 * dpi, 0),
                           overlay.c_str());
        ImGui::SameLine();
        if (ImGui::Button("Stop", ImVec2(-1, 0)))
            outputJob.stop = true;
    }
}

} // namespace qv
