// The report windows in the whole program on the host with no window: one
// tab for each chosen pupil in the report's place, their order the order of
// the chosen pupils, and the one-part-for-all view laying out only what
// changed.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/dock.h"
#include "core/dock_context.h"
#include "editor/pane_names.h"
#include "output/page_input.h"
#include "tests/app/app_driver.h"
#include "tests/support/ui_context.h"

namespace {

class ReportWindows : public qv::test::AppDriver {
protected:
    void SetUp() override
    {
        AppDriver::SetUp();
        Start(qv::SignInScreen::SignedIn);
        ASSERT_GE(app.view.pupils.size(), 3u);
        app.SelectPupil(0);
        Frames(2);
    }
    void ChooseThree()
    {
        app.ClickPupil(1, true, false);
        app.ClickPupil(2, true, false);
        Frames(4);
    }
    std::string Title(int row) const
    {
        const qv::ReportPupil& p = app.view.pupils[size_t(row)];
        return p.forename + " " + p.surname + "###ReportPupil" + std::to_string(row);
    }
    // The tabs of the report's place, by their windows' names.
    std::vector<std::string> Tabs() const
    {
        std::vector<std::string> names;
        const qv::dock::Node* leaf = qv::dock::GetTree().Find(app.reportWindow.reportDock);
        if (leaf)
            for (const qv::dock::Tab& tab : leaf->tabs)
                if (tab.name.find("###ReportPupil") != std::string::npos)
                    names.push_back(tab.name);
        return names;
    }
    // The middle of a tab's label on the screen.
    ImVec2 TabPoint(const std::string& name) const
    {
        const qv::dock::Node* leaf = qv::dock::GetTree().Find(app.reportWindow.reportDock);
        float x = leaf->min.x;
        for (const qv::dock::Tab& tab : leaf->tabs) {
            if (!qv::dock::WindowShown(tab.window))
                continue;
            const float w = ImGui::TabItemCalcSize(tab.name.c_str(), true).x;
            if (tab.name == name)
                return ImVec2(x + std::min(w * 0.5f, 12.0f), leaf->min.y + ImGui::GetFrameHeight() * 0.5f);
            x += w + ImGui::GetStyle().ItemInnerSpacing.x;
        }
        ADD_FAILURE() << name << " has no tab";
        return {};
    }
    qv::test::Mouse mouse{[this] { app.Frame(); }};
};

TEST_F(ReportWindows, ThreeChosenPupilsGetATabEachAndTheDraggedOrderIsTheirs)
{
    ChooseThree();
    EXPECT_EQ(Tabs(), (std::vector<std::string>{Title(0), Title(1), Title(2)}));
    EXPECT_EQ(app.ChosenPupils(), (std::vector<int>{0, 1, 2}));
    const int current = app.pupil;

    // The last tab dragged to the front.
    const ImVec2 from = TabPoint(Title(2)), to = TabPoint(Title(0));
    mouse.Drag(from, {ImVec2(from.x - 10, from.y), ImVec2((from.x + to.x) / 2, to.y), ImVec2(to.x - 4, to.y)});
    Frames(3);
    EXPECT_EQ(Tabs(), (std::vector<std::string>{Title(2), Title(0), Title(1)}));
    EXPECT_EQ(app.ChosenPupils(), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(app.pupil, current) << "dragging the current pupil's tab keeps the pupil";

    // Choosing another pupil brings that pupil's tab to the front.
    app.SelectPupil(1);
    Frames(3);
    const qv::dock::Node* leaf = qv::dock::GetTree().Find(app.reportWindow.reportDock);
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->selected, qv::dock::WindowId(Title(1)));

    // Clicking a tab of a pupil who isn't current makes that pupil current.
    mouse.MoveTo(TabPoint(Title(0)));
    mouse.Button(true);
    mouse.Button(false);
    Frames(3);
    EXPECT_EQ(app.pupil, 0);
}

TEST_F(ReportWindows, ClosingTabsLeavesTheOthersChosenAndTheSingleWindowReturns)
{
    ChooseThree();
    for (int round = 0; round < 2; round++) {
        app.ClickPupil(app.ChosenPupils().back(), true, false); // as the tab's close button does
        Frames(4);
    }
    EXPECT_EQ(app.ChosenPupils().size(), 1u);
    EXPECT_TRUE(qv::test::WindowShown(app.view.pupils[size_t(app.pupil)].forename + " "
        + app.view.pupils[size_t(app.pupil)].surname + qv::kReportWindow));
}

TEST_F(ReportWindows, OnePartForAllLaysOutOnlyWhatChanged)
{
    ChooseThree();
    app.multiView = true;
    Frames(3);
    const int other = app.ChosenPupils().front() == app.pupil ? app.ChosenPupils()[1] : app.ChosenPupils().front();
    auto perFrame = [this] {
        const uint64_t before = qv::page::LayOutCount();
        app.Frame();
        return qv::page::LayOutCount() - before;
    };
    EXPECT_EQ(perFrame(), 1u) << "the current pupil alone, laid out afresh";
    EXPECT_EQ(perFrame(), 1u);
    app.view.rows[size_t(other)].sections[size_t(app.section)].text += " Typed.";
    EXPECT_EQ(perFrame(), 2u) << "the pupil whose section changed";
    EXPECT_EQ(perFrame(), 1u);
    app.settings.spelling = !app.settings.spelling;
    EXPECT_EQ(perFrame(), 3u) << "a view setting drawn on the pages";
    app.settings.report_zoom *= 1.25f;
    app.settings.fit_width = false;
    EXPECT_EQ(perFrame(), 3u) << "every cached pupil on a zoom change";
    EXPECT_EQ(perFrame(), 1u);
}

TEST_F(ReportWindows, ABandClickedOnALockedSectionDropsItsRequestAtOnce)
{
    ChooseThree();
    app.multiView = true;
    Frames(3);
    app.view.past = true; // every section read-only
    app.reportWindow.startWriting = true;
    Frames(2);
    EXPECT_FALSE(app.reportWindow.startWriting);
    EXPECT_FALSE(app.pageEditor.writing);
    EXPECT_EQ(app.statusText, "Past report sets are read-only.");
    app.view.past = false;
    Frames(3);
    EXPECT_FALSE(app.pageEditor.writing) << "nothing starts later in whatever section shows";

    // An open section starts with the caret at the end of its text.
    app.reportWindow.startWriting = true;
    Frames(2);
    ASSERT_TRUE(app.pageEditor.writing);
    EXPECT_EQ(app.pageEditor.section, app.section);
    EXPECT_EQ(size_t(app.typing.caret), app.view.rows[size_t(app.pupil)].sections[size_t(app.section)].text.size());
}

} // namespace
