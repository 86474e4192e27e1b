// Help as the program runs it: opening pages, the history, F1, links, the
// window and the title-bar buttons.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/dock.h"
#include "editor/pane_names.h"
#include "tests/app/app_driver.h"
#include "tests/support/stand_in.h"
#include "tests/support/ui_context.h"

namespace qv::test {
namespace {

// The history holds indices into the list LoadHelpPages returns, not names, so both helpers turn
// an index into a page id before comparing.
class Help : public AppDriver {
protected:
    // The history entry at the current position is the page on show. Call it only once a page has
    // been opened, since there is no entry to index before that.
    std::string Shown()
    {
        const auto& pages = app.LoadHelpPages();
        return pages[size_t(app.help.history[size_t(app.help.position)])].id;
    }
    // Oldest first, with the entries ahead of the current position included, so a test can see
    // which of them a new page dropped.
    std::vector<std::string> History()
    {
        std::vector<std::string> ids;
        for (int32_t page : app.help.history)
            ids.push_back(app.LoadHelpPages()[size_t(page)].id);
        return ids;
    }
};

TEST_F(Help, PagesOpenByNameAndTheHistoryFollows)
{
    Start(SignInScreen::SignedIn);
    // With nothing opened before, the empty name leads to getting-started. An unknown name ends
    // there too, which is why the next call finds its page already on show.
    app.ShowHelp("");
    EXPECT_TRUE(app.help.open);
    EXPECT_EQ(Shown(), "getting-started");
    app.ShowHelp("no-such-page");
    EXPECT_EQ(Shown(), "getting-started");
    EXPECT_EQ(app.help.history.size(), 1u) << "the page shown, window open, no anchor: only brought forward";
    EXPECT_TRUE(app.help.focus);
    app.ShowHelp("getting-started#saving");
    EXPECT_EQ(app.help.history.size(), 2u) << "with an anchor it is a step";
    EXPECT_EQ(app.help.pendingAnchor, "saving");

    // The capital T must still find its page. Had the name fallen back to getting-started it would
    // have added no entry, the two steps back would have reached the first entry, and the list
    // below would hold two ids instead of three.
    app.ShowHelp("Troubleshooting");
    app.ShowHelp("printing");
    app.StepHelp(-1);
    app.StepHelp(-1);
    EXPECT_EQ(Shown(), "getting-started");
    // The position is now the second of four entries. Opening a page there cuts off the two ahead
    // of it before adding its own, which leaves three.
    app.ShowHelp("keyboard");
    EXPECT_EQ(History(), (std::vector<std::string>{"getting-started", "getting-started", "keyboard"}));
    app.StepHelp(1);
    EXPECT_EQ(Shown(), "keyboard") << "nothing forward";
    // This entry was opened with #saving, yet stepping back asks for a scroll without bringing the
    // anchor back.
    app.StepHelp(-1);
    EXPECT_TRUE(app.help.scroll);
    EXPECT_EQ(app.help.pendingAnchor, "");
}

TEST_F(Help, TheCommandOpensAHeadingAndTheWindowScrollsToIt)
{
    Start(SignInScreen::SignedIn);
    // The page argument takes the same name#heading form as ShowHelp, split at the # into the page
    // and the pending anchor.
    cmd::Result result = app.RunCommand("help.open", {{"page", "troubleshooting#crash-reports"}});
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(Shown(), "troubleshooting");
    EXPECT_EQ(app.help.pendingAnchor, "crash-reports");
    // The anchor only waits until the window is drawn: the heading's place is known then, so the
    // frames must come before the check that it was cleared.
    Frames(3);
    EXPECT_TRUE(WindowShown("Help###help"));
    EXPECT_EQ(app.help.pendingAnchor, "") << "the heading was found and scrolled to";
    ImGuiWindow* page = ImGui::FindWindowByName("Help###help");
    ASSERT_NE(page, nullptr);
    EXPECT_FLOAT_EQ(page->Size.x, 980) << "its first size once signed in";

    app.ShowHelp("troubleshooting#no-such-heading");
    Frames(3);
    EXPECT_EQ(app.help.pendingAnchor, "no-such-heading") << "stays pending";
}

TEST_F(Help, TheSearchBoxFindsPages)
{
    Start(SignInScreen::SignedIn);
    app.ShowHelp("");
    const char query[] = "crash reports";
    // The size counts the closing zero, 14 bytes for 13 characters, so the box's buffer ends as a
    // proper C string.
    std::copy(query, query + sizeof query, app.help.query.begin());
    // The search runs as the window is drawn, so the results follow the query only after a frame.
    // The same holds when the query is emptied below.
    Frames(2);
    ASSERT_FALSE(app.help.results.empty());
    EXPECT_EQ(app.LoadHelpPages()[size_t(app.help.results[0].page)].id, "troubleshooting");
    app.help.query[0] = 0;
    Frames(2);
    EXPECT_TRUE(app.help.results.empty());
}

TEST_F(Help, F1OnTheSignInScreensOpensSigningInOverTheWholeWindow)
{
    Start(SignInScreen::First);
    Keys(ImGuiKey_F1);
    ASSERT_TRUE(app.help.open);
    EXPECT_EQ(Shown(), "signing-in");
    Frames(2);
    ImGuiWindow* window = ImGui::FindWindowByName("Help###help");
    ASSERT_NE(window, nullptr);
    // Both sides are compared with the viewport, as a page opened before signing in gets no window
    // size of its own.
    EXPECT_FLOAT_EQ(window->Size.x, ImGui::GetMainViewport()->Size.x);
    EXPECT_FLOAT_EQ(window->Size.y, ImGui::GetMainViewport()->Size.y);
}

// In the sign-in window the contents fold behind a button, so the page keeps
// the window's width; a page chosen from them is shown in their place.
TEST_F(Help, OnTheNarrowSignInWindowTheContentsFoldBehindAButton)
{
    Start(SignInScreen::First);
    host.AnimateTo({0, 0, 382, 432}, 0, false); // the sign-in window's size
    Frames(4);
    Keys(ImGuiKey_F1);
    ASSERT_TRUE(app.help.open);
    Frames(2);
    ImGuiWindow* window = ImGui::FindWindowByName("Help###help");
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->Size.x, 382) << "the sign-in window";
    // ImGui keeps a window it has once created, so finding it by name doesn't prove it is on show.
    // Active does: a child that is folded away isn't begun in the frame and counts here as
    // missing.
    auto shownChild = [](const char* child) {
        const std::string name = ChildWindowName("Help###help", child);
        ImGuiWindow* w = name.empty() ? nullptr : ImGui::FindWindowByName(name.c_str());
        return w && w->Active ? w : nullptr;
    };
    EXPECT_EQ(shownChild("##helpcontents"), nullptr);
    ImGuiWindow* page = shownChild("##helppage");
    ASSERT_NE(page, nullptr);
    EXPECT_GT(page->Size.x, 0.8f * window->Size.x);

    Press("Help###help", {"###contents"});
    EXPECT_EQ(shownChild("##helppage"), nullptr);
    ImGuiWindow* contents = shownChild("##helpcontents");
    ASSERT_NE(contents, nullptr);
    EXPECT_GT(contents->Size.x, 0.8f * window->Size.x);
    const auto& pages = app.LoadHelpPages();
    // Picks a page other than the one on show, so that the check after the press can't pass
    // without a change: the second page, or the third if the second is already open.
    const size_t other = Shown() == pages[1].id ? 2 : 1;
    const std::string row = "##" + pages[other].title; // a row whose words wrap: they aren't its label
    Press(contents->Name, {int(other), row.c_str()});
    EXPECT_EQ(Shown(), pages[other].id);
    Frames(2);
    EXPECT_EQ(shownChild("##helpcontents"), nullptr);
    EXPECT_NE(shownChild("##helppage"), nullptr);
}

// Signed in, at its first size, the contents stand beside the page.
TEST_F(Help, OnAWideWindowTheContentsStandBesideThePage)
{
    Start(SignInScreen::SignedIn);
    app.ShowHelp("");
    Frames(3);
    const std::string contents = ChildWindowName("Help###help", "##helpcontents");
    ASSERT_FALSE(contents.empty());
    EXPECT_TRUE(ImGui::FindWindowByName(contents.c_str())->Active);
    EXPECT_FALSE(ChildWindowName("Help###help", "##helppage").empty());
}

TEST_F(Help, F1OpensThePageOfTheWindowInUse)
{
    Start(SignInScreen::SignedIn);
    // Takes the keyboard from every window, so F1 has no window to choose a page by and falls back
    // to getting-started.
    ImGui::FocusWindow(nullptr);
    Keys(ImGuiKey_F1);
    EXPECT_EQ(Shown(), "getting-started") << "no window has the keyboard";
    app.help.open = false;

    dock::FocusWindow(kPupilsPane);
    // The focus has to settle over a few frames before the key is pressed, or F1 would still go by
    // the earlier state.
    Frames(3);
    Keys(ImGuiKey_F1);
    EXPECT_EQ(Shown(), "pupil-list") << "a docked panel keeps its own page";
}

TEST_F(Help, LinksOpenPagesRunCommandsOrGoToTheBrowser)
{
    Start(SignInScreen::SignedIn);
    app.FollowHelpLink("markup");
    EXPECT_EQ(Shown(), "markup");
    app.statusText.clear();
    // A command link with nothing after the colon is dropped without a message, while an unknown
    // command is reported in the status text. Neither moves the help to another page.
    app.FollowHelpLink("cmd:");
    EXPECT_EQ(app.statusText, "");
    app.FollowHelpLink("cmd:no.such_command");
    EXPECT_NE(app.statusText.find("There's no command"), std::string::npos) << app.statusText;
    EXPECT_EQ(Shown(), "markup");
#ifndef _WIN32
    StandIns standIns;
    standIns.Add("xdg-open", "");
    app.FollowHelpLink("https://help.example/page");
    // The browser is started as a separate process, so its run is polled for up to 30 seconds.
    // Running out of time isn't checked by itself: the comparison of the arguments fails then.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!standIns.Ran("xdg-open") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(standIns.ArgsOf("xdg-open"), (std::vector<std::string>{"https://help.example/page"}));
#endif
}

// No window of the first frame was drawn before it, so none has a button yet:
// the pages wait, keeping their reading out of the start-up.
TEST_F(Help, TheFirstFrameLeavesThePagesUnread)
{
    // Set up by hand instead of through Start, so that exactly one frame has been drawn when the
    // pages are checked.
    ConnectWindow(app, host);
    app.signInScreen = SignInScreen::First;
    ASSERT_TRUE(app.Init(&host));
    started = true;
    app.Frame();
    EXPECT_TRUE(app.help.pages.empty());
}

TEST_F(Help, TitleBarsOfWindowsWithAPageGetAButton)
{
    Start(SignInScreen::SignedIn);
    bool open = true;
    // Two windows of known place and size, the first with a help page and a close button, the
    // second with neither. The buttons are drawn after both windows have ended but within the same
    // frame.
    auto frame = [&] {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(100, 100));
        ImGui::SetNextWindowSize(ImVec2(400, 200));
        ImGui::Begin("Updates###updates", &open);
        ImGui::End();
        ImGui::SetNextWindowPos(ImVec2(100, 400));
        ImGui::SetNextWindowSize(ImVec2(400, 200));
        ImGui::Begin("Not in the help###nothing");
        ImGui::End();
        app.DrawHelpButtons();
        ImGui::EndFrame();
    };
    // Two frames, because a window gets its button only once it was drawn in an earlier one.
    frame();
    frame();
    ImGuiWindow* updates = ImGui::FindWindowByName("Updates###updates");
    const ImGuiStyle& style = ImGui::GetStyle();
    const float f = ImGui::GetFontSize();
    const ImRect bar = updates->TitleBarRect();
    // Counted from the window's right edge, 100 + 400 = 500: past the padding, the close button
    // and the spacing, then half the help button's own width and 4 more. With padding 4, font size
    // 13 and spacing 4 that gives 468.5.
    const ImVec2 centre(500 - style.FramePadding.x - f - style.ItemInnerSpacing.x - f / 2 - 4,
        (bar.Min.y + bar.Max.y) / 2);
    // The mouse is handed this frame function, so its moves and clicks meet these two windows and
    // not the program's own screen.
    Mouse mouse(frame);
    mouse.MoveTo(centre);
    mouse.Button(true);
    mouse.Button(false);
    EXPECT_TRUE(app.help.open);
    EXPECT_EQ(Shown(), "updates");
}

} // namespace
} // namespace qv::test
