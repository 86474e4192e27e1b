// The report page panel in the whole program on the host with no window,
// on the demonstration school: the zoom that fits the panel, Ctrl+wheel
// zooming about the pointer, the zoom controls, the return to the top and
// the reveal on another pupil, and pictures drawn for the pupil whose page
// it is.
#include <gtest/gtest.h>

#include "editor/app_section_editor.h"
#include "editor/pane_names.h"
#include "output/page_input.h"
#include "output/page_view.h"
#include "output/report_output.h"
#include "tests/app/app_driver.h"

namespace {

class ReportPage : public qv::test::AppDriver {
protected:
    void SetUp() override
    {
        AppDriver::SetUp();
        Start(qv::SignInScreen::SignedIn);
        Frames(3);
    }
    ImGuiWindow* Panel() const
    {
        for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
            if (std::string_view(w->Name).find("/##page") != std::string_view::npos)
                return w;
        return nullptr;
    }
    ImVec2 PanelMiddle() const
    {
        ImGuiWindow* w = Panel();
        return ImVec2(w->Pos.x + w->Size.x / 2, w->Pos.y + w->Size.y / 2);
    }
    void ClickAt(ImVec2 at)
    {
        ImGuiIO& io = ImGui::GetIO();
        io.AddMousePosEvent(at.x, at.y);
        Frames(1);
        io.AddMouseButtonEvent(0, true);
        Frames(1);
        io.AddMouseButtonEvent(0, false);
        Frames(2);
    }
    // A point of the panel over a written section, found by moving the
    // pointer down the middle of the panel (where a narrow page is centred).
    bool FindWrittenSection(ImVec2& at, int& found)
    {
        ImGuiWindow* w = Panel();
        for (float y = w->Pos.y + 10; y < w->Pos.y + w->Size.y - 10; y += 8) {
            at = ImVec2(w->Pos.x + w->Size.x / 2, y);
            ImGui::GetIO().AddMousePosEvent(at.x, at.y);
            Frames(1);
            found = app.pageView.hoverSection;
            if (found >= 0 && !app.view.IsGridSection(app.pupil, found))
                return true;
        }
        return false;
    }
    void Wheel(float notches, bool ctrl)
    {
        ImGuiIO& io = ImGui::GetIO();
        io.AddMousePosEvent(PanelMiddle().x, PanelMiddle().y);
        Frames(1);
        if (ctrl)
            io.AddKeyEvent(ImGuiMod_Ctrl, true);
        io.AddMouseWheelEvent(0, notches);
        Frames(2);
        if (ctrl)
            io.AddKeyEvent(ImGuiMod_Ctrl, false);
        Frames(2);
    }
};

} // namespace

// The page a teacher writes on has the titles the printed page has, in the
// language the layout asks for.
TEST_F(ReportPage, ThePageCarriesTheTitleTranslationsPrintingUses)
{
    for (const qv::page::Part& part : app.view.LayoutForRow(app.pupil).parts)
        if (part.kind == qv::page::kTitle && !part.text.empty())
            app.titleTranslations[part.text] = {"Cyfieithiad"};
    ASSERT_FALSE(app.titleTranslations.empty());
    app.view.style.translate = 1;
    auto translated = [](const qv::page::Document& document) {
        int n = 0;
        for (const qv::page::Page& page : document.pages)
            for (const qv::page::Item& item : page.items)
                n += item.text == "Cyfieithiad";
        return n;
    };
    const int onScreen = translated(qv::page::LayOutReport(app.ReportInput(app.pupil, false), app.pageFonts));
    qv::render::FontLibrary fonts;
    const int printed = translated(qv::LayOutForPrint(app.MakeOutputRequest(false), app.pupil, fonts));
    EXPECT_GT(printed, 0);
    EXPECT_EQ(onScreen, printed);
}

TEST_F(ReportPage, TheZoomFitsThePanelUntilTheTeacherZooms)
{
    ASSERT_TRUE(app.settings.fit_width);
    ASSERT_NE(Panel(), nullptr) << "no page panel";
    const float fitted = app.settings.report_zoom;
    EXPECT_NE(fitted, 1.0f);
    EXPECT_GE(fitted, qv::editor::kMinZoom);
    EXPECT_LE(fitted, qv::editor::kMaxZoom);
    // The paper and its side margins fill the panel's width.
    const float width = Panel()->Size.x;
    EXPECT_NEAR((2100 + 242) * qv::editor::kPixelsPerUnit * fitted, width - ImGui::GetStyle().ScrollbarSize - 40, 2);

    // Ctrl+wheel: a notch up is a tenth more, and fitting stops.
    Wheel(1, true);
    EXPECT_FALSE(app.settings.fit_width);
    EXPECT_NEAR(app.settings.report_zoom, fitted * 1.1f, 1e-4);
    app.settings.report_zoom = 4;
    Frames(2);
    Wheel(1, true);
    EXPECT_EQ(app.settings.report_zoom, 4) << "never past 400%";
}

TEST_F(ReportPage, TheZoomControlsRunTheirCommands)
{
    app.settings.fit_width = false;
    app.settings.report_zoom = 1;
    Frames(2);
    Press(qv::kReportWindow, {"###zoomin"});
    EXPECT_FLOAT_EQ(app.settings.report_zoom, 1.1f);
    Press(qv::kReportWindow, {"###zoomout"});
    Press(qv::kReportWindow, {"###zoomout"});
    EXPECT_NEAR(app.settings.report_zoom, 1.0f / 1.1f, 1e-4);
}

TEST_F(ReportPage, TheWheelScrollsAndAnotherPupilStartsAtTheTopWithTheReveal)
{
    Wheel(-3, false);
    ImGuiWindow* panel = Panel();
    ASSERT_NE(panel, nullptr);
    const float step = (ImGui::GetFontSize() + ImGui::GetStyle().ItemSpacing.y) * 4;
    EXPECT_NEAR(panel->Scroll.y, 3 * step, 1) << "four lines a notch";
    // A zoom keeps the page line at the top where it was.
    const float F = qv::editor::PageScale(1, app.settings.report_zoom);
    const float line = (panel->Scroll.y - 20) / F;
    app.RunCommand("view.zoom_in", {});
    Frames(3);
    const float G = qv::editor::PageScale(1, app.settings.report_zoom);
    EXPECT_NEAR((Panel()->Scroll.y - 20) / G, line, 1);

    app.settings.animations = true;
    app.SelectPupil(1);
    Frames(2);
    EXPECT_EQ(Panel()->Scroll.y, 0);
    EXPECT_EQ(app.revealPupil, 1);
    ASSERT_FALSE(app.sectionReveal.empty());
    bool fading = false;
    for (const qv::SectionReveal& r : app.sectionReveal)
        fading = fading || r.progress < 1;
    EXPECT_TRUE(fading) << "the new pupil's regions fade in";
    EXPECT_TRUE(app.busyThisFrame) << "the loop keeps drawing while they do";
    Frames(150); // 30 ms apart, 0.35 s each
    for (const qv::SectionReveal& r : app.sectionReveal)
        EXPECT_EQ(r.progress, 1);
}

TEST_F(ReportPage, APortraitOnAPageIsThatPupilsWhoeverIsCurrent)
{
    ASSERT_GE(app.view.pupils.size(), 2u);
    app.view.pupils[0].portrait = 41;
    app.view.pupils[1].portrait = 42;
    for (int id : {41, 42}) {
        qv::SchoolPicture& picture = app.pictureCache[id];
        picture.state = qv::SchoolPicture::Ready;
        picture.image = std::make_shared<qv::render::Image>();
        picture.image->width = picture.image->height = 2;
        picture.image->pixels.assign(16, uint8_t(id));
    }
    app.pupil = 0;
    const ImTextureID other = app.PagePictureTexture("portrait", 1);
    ASSERT_NE(other, ImTextureID_Invalid);
    EXPECT_EQ(other, app.pictureCache[42].texture);
    EXPECT_EQ(app.pictureCache[41].texture, ImTextureID_Invalid) << "the current pupil's isn't touched";
    EXPECT_EQ(app.PagePictureTexture("portrait", 1), other) << "made once";
    const ImTextureID placeholder = app.PagePictureTexture("portrait", 99);
    EXPECT_NE(placeholder, other) << "no pupil, no photograph: the built-in portrait icon";
    EXPECT_NE(placeholder, app.pictureCache[41].texture);
    EXPECT_EQ(app.PagePictureTexture("no such icon", 0), ImTextureID_Invalid);
}

TEST_F(ReportPage, AClickInAWrittenSectionWritesThereAndAClickBesideThePagesStops)
{
    // The first section brought into view, a third of the way down.
    app.settings.fit_width = false;
    app.settings.report_zoom = 0.5f;
    app.pageScrollToSection = 0;
    Frames(3);
    EXPECT_EQ(app.pageScrollToSection, -1) << "served once";
    EXPECT_GT(Panel()->Scroll.y, 0);
    ImVec2 at;
    int section = -1;
    ASSERT_TRUE(FindWrittenSection(at, section)) << "no written section in the panel";
    ClickAt(at);
    EXPECT_TRUE(app.pageEditor.writing);
    EXPECT_EQ(app.pageEditor.section, section);
    EXPECT_EQ(app.section, section);

    ImGuiWindow* w = Panel();
    ClickAt(ImVec2(w->Pos.x + 4, w->Pos.y + w->Size.y / 2));
    EXPECT_FALSE(app.pageEditor.writing) << "the grey beside the pages ends writing";
    EXPECT_EQ(app.section, section) << "and leaves the section current";
}
