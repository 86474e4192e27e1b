// The report page as the page panel draws it, for tests that write on it:
// the demonstration class laid out by the page builder every frame, the
// section driven through the user interface's own input events (mouse,
// keys, typed characters) on the windowless host, and, when asked, the
// page's menus and the Spellchecker drawn after it.
#pragma once
#include <gtest/gtest.h>

#include <functional>

#include "app/app.h"
#include "editor/app_page_menus.h"
#include "editor/app_section_editor.h"
#include "imgui.h"
#include "output/page_input.h"
#include "school/demo_school.h"
#include "tests/commands/app/command_fixture.h"
#include "tests/support/ui_context.h"

namespace qv::test {


constexpr float kScale = 0.5f; // pixels per page unit
const ImVec2 kOrigin(20, 10);  // the page's top-left corner on the screen

class PageFixture : public CommandTest {
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        // The run rests only when the test says: a slow machine's pause
        // between two frames isn't the teacher stopping.
        app.clock = [this] { return now; };
        for (size_t i = 0; i < app.view.pupils.size(); i++)
            app.view.pupils[i].student = int32_t(100 + i); // as the school server numbers them
        app.pupil = 0;
        // The first written section of the first pupil, emptied.
        const ReportLayout& layout = app.view.LayoutForRow(0);
        for (size_t i = 0; i < layout.sections.size() && section < 0; i++)
            if (!app.view.IsGridSection(0, int(i)))
                section = int(i);
        ASSERT_GE(section, 0);
        Text() = "";
        app.view.rows[0].sections[size_t(section)].state = SectionState::Empty;
        Frame();
    }
    std::string& Text(int row = 0) { return app.view.rows[size_t(row)].sections[size_t(section)].text; }
    const ReportPupil& Pupil() const { return app.view.pupils[0]; }
    std::string Name() const { return Pupil().knownAs.empty() ? Pupil().forename : Pupil().knownAs; }
    size_t Caret() const { return size_t(app.typing.caret); }

    // One frame of the report page: laid out afresh, as the panel does.
    void Frame()
    {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(1200, 1600);
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(io.DisplaySize);
        ImGui::Begin("Page", nullptr, ImGuiWindowFlags_NoDecoration);
        page::Input input;
        input.style = &app.view.style;
        input.parts = &app.view.LayoutForRow(app.pupil).parts;
        input.sections = &app.view.rows[size_t(app.pupil)].sections;
        input.context = app.MakeMarkupContext(app.pupil, -1);
        input.contextFor = [this](int s) { return app.MakeMarkupContext(app.pupil, s); };
        input.editor = true;
        doc = page::LayOutReport(input, app.pageFonts);
        region = nullptr;
        for (const page::Region& r : doc.regions)
            if (r.kind == page::kReport && r.section == section && !r.hidden)
                region = &r;
        if (region) {
            const ImVec2 a(kOrigin.x + region->x0 * kScale, kOrigin.y + region->y * kScale);
            const ImVec2 b(kOrigin.x + region->x1 * kScale, kOrigin.y + (region->y + region->height) * kScale);
            editor::EditSectionOnPage(app, section, region->lines, editor::BoxOf(*region), kOrigin, kScale, a, b, true);
        }
        if (menus) {
            editor::DrawMenus(app);
            app.DrawSpellMenu();
        }
        ImGui::End();
        if (spellchecker)
            app.DrawSpellchecker();
        ImGui::EndFrame();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; i++)
            Frame();
    }
    // The screen point of a caret offset in the section as now laid out.
    ImVec2 PointOf(uint64_t offset)
    {
        EXPECT_NE(region, nullptr);
        const std::vector<editor::CaretPlace> places = editor::BuildCaretPlaces(
            editor::PiecesOf(region->lines), editor::BoxOf(*region), Text().size(),
            [this](int32_t f, std::string_view t) { return app.pageFonts.TextWidth(f, t); });
        const editor::CaretPlace p = editor::CaretPlaceOf(places, offset);
        return ImVec2(kOrigin.x + p.x * kScale, kOrigin.y + (p.y + p.height / 2) * kScale);
    }
    void Click(ImVec2 at, bool shift = false, int button = 0)
    {
        ImGuiIO& io = ImGui::GetIO();
        io.AddMousePosEvent(at.x, at.y);
        if (shift)
            io.AddKeyEvent(ImGuiMod_Shift, true);
        Frame();
        io.AddMouseButtonEvent(button, true);
        Frame();
        io.AddMouseButtonEvent(button, false);
        if (shift)
            io.AddKeyEvent(ImGuiMod_Shift, false);
        Frames(2);
    }
    void ClickInSection() { Click(PointOf(0)); }
    void Type(const char* utf8)
    {
        ImGui::GetIO().AddInputCharactersUTF8(utf8);
        Frame();
    }
    void Press(ImGuiKeyChord chord)
    {
        ImGuiIO& io = ImGui::GetIO();
        const ImGuiKey key = ImGuiKey(chord & ~ImGuiMod_Mask_);
        for (ImGuiKey mod : {ImGuiMod_Ctrl, ImGuiMod_Shift})
            if (chord & mod)
                io.AddKeyEvent(mod, true);
        io.AddKeyEvent(key, true);
        Frame();
        io.AddKeyEvent(key, false);
        for (ImGuiKey mod : {ImGuiMod_Ctrl, ImGuiMod_Shift})
            if (chord & mod)
                io.AddKeyEvent(mod, false);
        Frame();
    }
    // Time passes without an edit: the run is stored at the next frame.
    void Idle()
    {
        now += 2.0;
        Frame();
    }
    size_t Steps() const { return app.undo.undoGroups.size(); }
    std::string LastStep() const { return app.undo.undoGroups.empty() ? "" : app.undo.undoGroups.back().label; }

    UiContext ui; // the clipboard and the input events are the interface's
    int section = -1;
    double now = 1000; // the typing run's clock
    page::Document doc;
    const page::Region* region = nullptr;
    bool menus = false; // the page's menus drawn after it
    bool spellchecker = false; // and the Spellchecker window
};

} // namespace qv::test
