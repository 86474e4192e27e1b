// The page's click, heard: a teacher clicks a section's copy button on the
// report page and the player plays the click, read back from SDL's disk
// audio driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "editor/app_section_controls.h"
#include "speech/clip.h"
#include "speech/wav.h"
#include "tests/support/support.h"
#include "tests/commands/app/command_fixture.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/sound_tools.h"
#include "tests/support/ui_context.h"

namespace {

using qv::test::DiskAudio;

class PageClick : public qv::test::CommandTest {
protected:
    static void SetUpTestSuite() { audio = new DiskAudio; }
    void SetUp() override
    {
        if (qv::test::ToolPath("sox").empty())
            GTEST_SKIP() << "sox isn't installed (scripts/setup installs it)";
        CommandTest::SetUp();
        region.kind = qv::page::kReport;
        region.section = 0;
        region.copyButton = {10, 10, 20, 20};
    }
    // The page panel's steps for one region at one pixel a unit.
    void Frame()
    {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(400, 300));
        ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
        qv::editor::PageHover hover;
        const bool panelHovered = ImGui::IsWindowHovered();
        using Step = qv::editor::ControlsStep;
        for (Step step : {Step::Grades, Step::SectionBoxes, Step::GridBoxes, Step::Buttons})
            qv::editor::TrackSectionControls(app, hover, step, region, ImVec2(0, 0), 1.0f, panelHovered);
        qv::editor::HandleSectionControls(app, hover);
        ImGui::End();
        ImGui::Render();
    }

    static DiskAudio* audio;
    qv::test::UiContext ui{ImVec2(400, 300)};
    qv::page::Region region;
};

DiskAudio* PageClick::audio = nullptr;

} // namespace

TEST_F(PageClick, AClickOnASectionsControlIsHeard)
{
    At(0, 0).text = "Works hard.";
    const size_t start = audio->Frames().size();
    qv::test::Mouse mouse([this] { Frame(); });
    mouse.MoveTo(ImVec2(20, 20));
    mouse.Button(true);
    mouse.Button(false);
    ASSERT_EQ(app.pageEditor.copiedText, "Works hard.");

    DiskAudio::Span span;
    ASSERT_TRUE(audio->WaitForSpan(start, 0.1, span));
    // The click: MakeTone(2000, 100, 0.25), whose first sample is 0.
    const qv::tts::Clip click = qv::tts::MakeTone(2000, 100, 0.25);
    const std::vector<int16_t> frames = audio->Frames();
    ASSERT_EQ(span.end - span.first, click.samples.size() - 1);
    EXPECT_TRUE(std::equal(click.samples.begin() + 1, click.samples.end(), frames.begin() + static_cast<long>(span.first)));
    const qv::test::RawStats stats = audio->Stats(span.first, span.end);
    EXPECT_NEAR(stats.hertz, 2000, 60);
    EXPECT_NEAR(stats.seconds, 0.1, 0.002);
    int peak = 0;
    for (size_t i = span.first; i < span.end; i++)
        peak = std::max(peak, std::abs(int(frames[i])));
    EXPECT_NEAR(peak / 32767.0, 0.25, 0.005);

    // The bytes the player hands PlaySound on Windows, read by sox.
    qv::test::TempFolder folder("qv_click_wav");
    const auto file = folder / "click.wav";
    ASSERT_TRUE(qv::test::WriteWholeFile(file, qv::tts::WavBytes(click)));
    EXPECT_EQ(qv::test::SoxInfo(file), "22050 1 16 2205");
}
