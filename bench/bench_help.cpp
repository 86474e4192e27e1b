// The Help window: one frame of it showing the longest built-in page, on the
// host with no window, beside Dear ImGui's own TextWrapped drawing the same
// words in a window of the same size (aim: under 1 ms, within 3 times the
// yardstick); and a two-word search of the 22 pages, which runs at each
// keystroke in the search box (aim: under 1 ms).
#include <cstdio>
#include <filesystem>

#include "app/app.h"
#include "core/today.h"
#include "imgui.h"
#include "maintenance/help_pages.h"
#include "platform/folders.h"
#include "platform/headless_host.h"
#include "run_recorder.h"

namespace {

struct HelpWindow {
    HelpWindow()
    {
        qv::platform::SetDataFolderOverride(folder);
        app.settings.banks_checked = app.settings.icons_checked = qv::Today(); // no downloads meanwhile
        app.settings.dictionary_checked = app.settings.layouts_checked = qv::Today();
        app.signInScreen = qv::SignInScreen::SignedIn;
        app.Init(&host);
        const auto& pages = app.LoadHelpPages();
        for (size_t i = 0; i < pages.size(); i++) {
            std::string text;
            for (const qv::help::Block& b : pages[i].blocks)
                text += (b.kind == qv::help::Block::Code ? b.text : qv::help::SpanText(b.spans)) + "\n\n";
            if (text.size() > words.size()) {
                words = text;
                longest = pages[i].id;
            }
        }
        app.ShowHelp(longest);
        for (int i = 0; i < 3; i++)
            Ours(); // the atlas and the window's first size settle
    }
    ~HelpWindow()
    {
        app.Shutdown();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    void Ours()
    {
        ImGui::NewFrame();
        app.DrawHelpWindow();
        ImGui::Render();
    }
    void Yardstick()
    {
        ImGui::NewFrame();
        ImGui::SetNextWindowSize(ImVec2(980, 680));
        ImGui::Begin("Plain###plain");
        ImGui::TextWrapped("%s", words.c_str());
        ImGui::End();
        ImGui::Render();
    }

    std::filesystem::path folder = std::filesystem::temp_directory_path() / "qv_bench_help";
    qv::HeadlessHost host{1600, 1000};
    qv::App app;
    std::string longest, words;
};

HelpWindow& Window()
{
    static HelpWindow window;
    return window;
}

void HelpFrame(benchmark::State& state)
{
    for (auto _ : state)
        Window().Ours();
    state.SetLabel(Window().longest);
}

void TextWrappedFrame(benchmark::State& state)
{
    for (auto _ : state)
        Window().Yardstick();
}

void SearchTwoWords(benchmark::State& state)
{
    const std::vector<qv::help::Page> pages = qv::help::LoadBuiltinPages();
    for (auto _ : state)
        benchmark::DoNotOptimize(qv::help::Search(pages, "statement banks"));
}

} // namespace

BENCHMARK(HelpFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(TextWrappedFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(SearchTwoWords)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return bench::RunWithAims(argc, argv, [](const RunRecorder& runs, bench::Aims& aims) {
        const double ours = runs.Ms("HelpFrame"), plain = runs.Ms("TextWrappedFrame");
        aims.AtMost("the Help window's frame", ours, 1);
        aims.AtMost("the Help window's frame beside TextWrapped's", ours / plain, 3, "times");
        aims.AtMost("a two-word search of the help pages", runs.Ms("SearchTwoWords"), 1);
    });
}
