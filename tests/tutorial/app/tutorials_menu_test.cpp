// Help > Tutorials inside the application object on the windowless host,
// opened with the mouse at the rectangles the controls map gives: what it
// lists, what it allows, and the Watch an AI present a tutorial window.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/app.h"
#include "imgui.h"
#include "imgui_internal.h"
#include "imgui_item_hooks.h"
#include "tests/support/app_demo_school.h"
#include "tests/support/support.h"
#include "tests/support/ui_input.h"
#include "tutorial/built_in_runs.h"
#include "tutorial/plan.h"

namespace {

// Whether each item was disabled when it was last laid out, by id, noted
// on the way to the controls map's own hook.
std::map<ImGuiID, bool> disabledItems;
// The hook that was in place before NoteItem. NoteItem calls it for each item, and TearDown puts
// it back; null means there was none.
qv::imgui_hooks::ItemAddFn mapItemAdd = nullptr;

// Each layout overwrites the item's entry, so the map holds the latest state. The call is then
// passed on, because without it the controls map would get no rectangles and FindControl would
// find nothing to click.
void NoteItem(ImGuiContext* ctx, ImGuiID id, const ImRect& bb, const ImGuiLastItemData* item)
{
    // An item that comes without its data is noted as enabled.
    disabledItems[id] = item && (item->ItemFlags & ImGuiItemFlags_Disabled);
    if (mapItemAdd)
        mapItemAdd(ctx, id, bb, item);
}

// Drives the real menus with mouse events. A frame lays the items out, the hooks note their state
// and rectangles, the test queues an event at a rectangle's centre, and the next frame acts on it.
// The hook and the table of disabled items are globals, so SetUp and TearDown must put them in and
// clear them for each test.
class TutorialsMenu : public qv::test::DemoSchoolApp {
protected:
    TutorialsMenu() : DemoSchoolApp("qv_tutorials_menu") {}
    // The map is started before HookItems, so that its hook is the one NoteItem wraps. The frames
    // then fill the map before the first click looks a control up.
    void SetUp() override
    {
        DemoSchoolApp::SetUp();
        app.settings.tutorial_voice = "off"; // silent captions: no speaking worker outlives the test
        qv::tutorial::StartControlsMap();
        HookItems();
        Frames(2);
    }
    // The hook comes out and the table is emptied before the application is torn down, so the next
    // test starts with neither.
    void TearDown() override
    {
        qv::imgui_hooks::itemAdd = mapItemAdd;
        disabledItems.clear();
        DemoSchoolApp::TearDown();
    }
    // Starting the map again (a tutorial, follow-along) puts its own hook back.
    static void HookItems()
    {
        // Hooking twice would save NoteItem as its own successor, and it would then call itself
        // without end.
        if (qv::imgui_hooks::itemAdd == NoteItem)
            return;
        mapItemAdd = qv::imgui_hooks::itemAdd;
        qv::imgui_hooks::itemAdd = NoteItem;
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; i++)
            app.Frame();
    }
    // The limit counts frames, not time. The condition is asked once more after the last frame, so
    // a change made by that frame still counts.
    template <typename Done> bool Until(Done done, int limit = 120)
    {
        for (int i = 0; i < limit && !done(); i++)
            app.Frame();
        return done();
    }
    static bool Shown(const std::string& name) { return qv::tutorial::FindControl(name).has_value(); }
    // Waits for the control to be laid out, then looks it up and moves to the middle of its
    // rectangle. A failed assertion leaves only this method; the caller goes on.
    void MouseTo(const std::string& name)
    {
        ASSERT_TRUE(Until([&] { return Shown(name); })) << name;
        auto c = qv::tutorial::FindControl(name);
        ImGui::GetIO().AddMousePosEvent((c->minX + c->maxX) / 2, (c->minY + c->maxY) / 2);
        Frames(1);
    }
    // Press and release get a frame each, as a real click would. The second frame after the
    // release lets whatever the click opened be laid out.
    void Click(const std::string& name)
    {
        MouseTo(name);
        ImGui::GetIO().AddMouseButtonEvent(0, true);
        Frames(1);
        ImGui::GetIO().AddMouseButtonEvent(0, false);
        Frames(2);
    }
    // Help > Tutorials opened; what it lists, in order, each with whether
    // it is enabled.
    struct Entry {
        // The control's name without "menu/", so "menu/Voice" becomes "Voice".
        std::string label;
        bool enabled;
    };
    // Expects the menu to be closed, since clicking Help while it is open would shut it. The
    // submenu is left open, so a test can click an entry straight afterwards.
    std::vector<Entry> OpenMenu()
    {
        HookItems();
        Click("toolbar/Help");
        // Resting the mouse on the entry opens the submenu, so no click is needed.
        MouseTo("menu/Tutorials");
        // Voice is listed in every state tested here, which makes it a good sign that the submenu
        // is up.
        EXPECT_TRUE(Until([] { return Shown("menu/Voice"); })) << "the submenu didn't open";
        Frames(2);
        std::vector<Entry> out;
        bool inside = false;
        // The submenu's entries are those the map lists between Tutorials and Sign out. Names
        // ending in "/window" or holding a "#" are left out, as they aren't entries to compare.
        for (const qv::tutorial::Control& c : qv::tutorial::Controls()) {
            if (c.name == "menu/Tutorials") {
                inside = true;
            } else if (c.name == "menu/Sign out") {
                break;
            } else if (inside && c.name.starts_with("menu/") && !c.name.ends_with("/window")
                       && c.name.find('#') == std::string::npos) {
                out.push_back({c.name.substr(5), !disabledItems[c.id]});
            }
        }
        return out;
    }
    // Needed between two calls of OpenMenu, whose own click on Help would otherwise close the
    // menu.
    void CloseMenu()
    {
        Click("toolbar/Help"); // again: the menu closes
        EXPECT_TRUE(Until([] { return !Shown("menu/Tutorials"); }));
    }
    static std::vector<std::string> Labels(const std::vector<Entry>& entries)
    {
        std::vector<std::string> out;
        for (const Entry& e : entries)
            out.push_back(e.label);
        return out;
    }
    std::filesystem::path Tutorials() const { return qv::tutorial::TutorialsFolder(); }
};

// All three files hold the same tour, but only Mine.run is expected. It is listed as "Mine", so
// the label comes from the file's name and not from the title inside.
TEST_F(TutorialsMenu, ListsTheBuiltInRunsThenTheUsersAndMoreAfterCtrlD)
{
    std::filesystem::create_directories(Tutorials());
    const std::string& tour = qv::tutorial::BuiltInRuns()[0].text;
    for (const char* name : {"Mine.run", "Tour.RUN", "x.run.txt"})
        ASSERT_TRUE(qv::test::WriteWholeFile(Tutorials() / name, tour));

    std::vector<std::string> expected = {"A tour of the window", "Signing in and choosing a class",
        "Writing a report with statement banks", "Names and pronouns", "GroupWriter",
        "Finishing sections and checking progress", "Printing and PDFs", "The layout designer", "Setting up a school"};
    // Asserted so that the loop below can index all nine titles.
    ASSERT_EQ(qv::tutorial::BuiltInRuns().size(), 9u);
    for (size_t i = 0; i < expected.size(); i++)
        EXPECT_EQ(qv::tutorial::BuiltInRuns()[i].title, expected[i]);
    // The fixed entries follow the user's runs: 9 built-in, 1 of the user's and these 3 make 13.
    // Ctrl+D adds 3 more, the 16 counted in the next test.
    for (const char* item : {"Mine", "Voice", "Follow along", "Watch an AI present one..."})
        expected.push_back(item);
    std::vector<Entry> menu = OpenMenu();
    EXPECT_EQ(Labels(menu), expected);
    for (const Entry& e : menu)
        EXPECT_TRUE(e.enabled) << e.label;
    CloseMenu();

    // The chord is only queued here and takes effect in a later frame, hence the wait.
    qv::test::QueueChord(ImGuiMod_Ctrl | ImGuiKey_D);
    ASSERT_TRUE(Until([&] { return app.advancedMenus; }));
    for (const char* item : {"Record a tutorial...", "Play a run file...", "Make a video..."})
        expected.push_back(item);
    menu = OpenMenu();
    EXPECT_EQ(Labels(menu), expected);
    for (const Entry& e : menu)
        EXPECT_TRUE(e.enabled) << e.label;

    // The user's run plays from its file, as tutorial.play file= plays it.
    Click("menu/Mine");
    ASSERT_TRUE(Until([&] { return app.tutorial.playing; }, 10)) << app.statusText;
    // The title comes from the file's text, although the entry clicked was "Mine".
    EXPECT_EQ(app.tutorial.run.title, "A tour of the window");
}

// With the advanced entries shown as well, Voice must be the only one of the 16 left enabled. The
// click afterwards shows that a greyed entry really starts nothing.
TEST_F(TutorialsMenu, NothingStartsWhileFollowAlongRuns)
{
    std::filesystem::create_directories(Tutorials());
    ASSERT_TRUE(qv::test::WriteWholeFile(Tutorials() / "Mine.run", qv::tutorial::BuiltInRuns()[0].text));
    app.advancedMenus = true;
    ASSERT_TRUE(app.RunCommand("tutorial.follow", {}).ok);
    std::vector<Entry> menu = OpenMenu();
    ASSERT_TRUE(app.followAlong.active) << app.statusText;
    ASSERT_EQ(menu.size(), 16u);
    for (const Entry& e : menu)
        EXPECT_EQ(e.enabled, e.label == "Voice") << e.label;
    Click("menu/A tour of the window");
    Frames(3);
    EXPECT_FALSE(app.tutorial.playing);
}

TEST_F(TutorialsMenu, ABuiltInRunPlaysAtOnceAndWatchOpensItsWindow)
{
    OpenMenu();
    Click("menu/Watch an AI present one...");
    EXPECT_TRUE(app.watchTutorial.open);
    // Shut by hand so that the window isn't in the way when the menu is opened again.
    app.watchTutorial.open = false;
    OpenMenu();
    Click("menu/A tour of the window");
    ASSERT_TRUE(Until([&] { return app.tutorial.playing; }, 10)) << app.statusText;
    EXPECT_EQ(app.tutorial.run.title, "A tour of the window");
}

} // namespace

namespace {

// Adds the window's own helpers to the menu fixture. Its buttons are found by their ImGui ids,
// worked out from the window's name and the label, and not through the controls map.
class WatchWindow : public TutorialsMenu {
protected:
    // ImGui makes the window's id from the part starting at "###", so the ids stay the same if the
    // visible title changes.
    static constexpr const char* kWindow = "Watch an AI present a tutorial###tutorialwatch";
    // Hooks again and draws a frame first, so the answer reflects the present settings. The count
    // is checked before the lookup because operator[] would add a missing id as enabled.
    bool StartEnabled()
    {
        HookItems();
        Frames(1);
        ImGuiID id = qv::test::ItemId(kWindow, {"Start"});
        EXPECT_TRUE(disabledItems.count(id)) << "Start wasn't drawn";
        return !disabledItems[id];
    }
    void Open()
    {
        ASSERT_TRUE(app.RunCommand("window.watch_tutorial", {}).ok);
        Frames(2);
        ASSERT_TRUE(qv::test::WindowShown(kWindow));
    }
    // Replaces the list and numbers the names from 0: two accounts are "Home 0" and "Home 1", and
    // none leaves the list empty.
    void AddAccounts(int n)
    {
        app.settings.ai_account.clear();
        for (int i = 0; i < n; i++)
            app.settings.ai_account.push_back(R"({"name":"Home )" + std::to_string(i)
                + R"(","provider":"local","model":"m","baseUrl":"http://127.0.0.1:9/v1"})");
    }
    // The smallest plan that can be read: a title and one step, since a plan without steps is
    // refused.
    std::string PlanText(const char* title) const
    {
        return std::string(R"({"title": ")") + title + R"(", "steps": [{"title": "one"}]})";
    }
};

// Start needs both an account and a readable plan. Each is taken away in turn while the other is
// there.
TEST_F(WatchWindow, WithoutAnAccountNothingStarts)
{
    Open();
    EXPECT_FALSE(StartEnabled());
    AddAccounts(1);
    Frames(2);
    EXPECT_TRUE(StartEnabled());
    // A plan that can't be read can't be started either.
    std::filesystem::create_directories(Tutorials());
    ASSERT_TRUE(qv::test::WriteWholeFile(Tutorials() / "broken.tutorial", "{\"title\": \"x\"}"));
    // Plan 0 is the built-in tour and the user's files come after it, so 1 is the broken file.
    app.watchTutorial.plan = 1;
    Frames(2);
    EXPECT_FALSE(StartEnabled());
}

// The choices are indexes into lists that can shrink. They must outlast closing the window, yet
// never point past the end once files or accounts have gone.
TEST_F(WatchWindow, ChoicesAreKeptAndFollowTheLists)
{
    std::filesystem::create_directories(Tutorials());
    ASSERT_TRUE(qv::test::WriteWholeFile(Tutorials() / "a.tutorial", PlanText("A")));
    ASSERT_TRUE(qv::test::WriteWholeFile(Tutorials() / "b.tutorial", PlanText("B")));
    AddAccounts(3);
    Open();
    // Index 2 is b.tutorial, after the built-in tour and a.tutorial; account 2 is the last of
    // three.
    app.watchTutorial.plan = 2;
    app.watchTutorial.account = 2;
    Frames(1);
    EXPECT_EQ(app.watchTutorial.plan, 2);
    qv::test::PressItem(qv::test::ItemId(kWindow, {"Cancel"}));
    ASSERT_TRUE(Until([&] { return !app.watchTutorial.open; }, 10));
    Open();
    EXPECT_EQ(app.watchTutorial.plan, 2);
    EXPECT_EQ(app.watchTutorial.account, 2);

    // Plans and accounts gone meanwhile: the choice moves to the last left.
    std::filesystem::remove(Tutorials() / "b.tutorial");
    AddAccounts(2);
    // One frame brings both choices into range: with two plans and two accounts left, 2 becomes 1.
    Frames(1);
    EXPECT_EQ(app.watchTutorial.plan, 1);
    EXPECT_EQ(app.watchTutorial.account, 1);
    std::filesystem::remove(Tutorials() / "a.tutorial");
    AddAccounts(0);
    Frames(1);
    EXPECT_EQ(app.watchTutorial.plan, 0);
    // With no accounts at all the choice rests at 0 and doesn't go negative.
    EXPECT_EQ(app.watchTutorial.account, 0);
    qv::test::QueueChord(ImGuiKey_Escape);
    EXPECT_TRUE(Until([&] { return !app.watchTutorial.open; }, 10));
}

// The second account is chosen, so the "Home 1" in the status line shows that the choice was
// passed on and not just the first account taken.
TEST_F(WatchWindow, StartHandsThePlanAndAccountToThePresenter)
{
    AddAccounts(2);
    Open();
    app.watchTutorial.account = 1;
    Frames(1);
    qv::test::PressItem(qv::test::ItemId(kWindow, {"Start"}));
    ASSERT_TRUE(Until([&] { return !app.watchTutorial.open; }, 10)) << app.statusText;
    EXPECT_TRUE(app.presenter.running);
    EXPECT_EQ(app.statusText,
        "An AI is presenting \"A tour of the window\" with Home 1: Esc stops, Space pauses.");
    // Ends the presentation here so that it doesn't run on into the tear-down.
    app.StopPresenter("Stopped.");
}

TEST_F(WatchWindow, SignedInTheWindowStaysShut)
{
    app.signedIn = true;
    qv::cmd::Result r = app.RunCommand("window.watch_tutorial", {});
    // Put back before the frames below, so they are drawn in the demonstration school again. A
    // window opened by the refused command would still be marked open after them.
    app.signedIn = false;
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, "AI tutorials are presented in the demonstration school.");
    Frames(2);
    EXPECT_FALSE(app.watchTutorial.open);
}

} // namespace
