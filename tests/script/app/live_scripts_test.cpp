// Live scripts in the whole program on the host with no window: the events
// a frame fires, a key handler claiming a key from the program's shortcut,
// typing that only passes function keys and chords, and the strip and
// command that stop what scripts left running.
#include <gtest/gtest.h>

#include "tests/app/app_driver.h"

namespace {

class Live : public qv::test::AppDriver {
protected:
    void SetUp() override
    {
        AppDriver::SetUp();
        Start(qv::SignInScreen::SignedIn);
        app.pupil = 2;
        app.section = 0;
        Frames(2);
    }
    // Runs a script at once, as a frame would.
    void Leave(const std::string& source, const std::string& name = "live")
    {
        qv::script::RunResult r = app.scripts.engine->Run(source, name, 10);
        ASSERT_TRUE(r.ok) << r.error;
        app.scripts.output.clear();
    }
    std::vector<std::string>& Output() { return app.scripts.output; }
};

TEST_F(Live, EachChangeFiresItsEventOnce)
{
    Leave("for _, e in ipairs({'pupil', 'section', 'change', 'class'}) do\n"
          "  report.on(e, function(...) print(e, ...) end)\n"
          "end\n");
    Frames(2);
    EXPECT_TRUE(Output().empty()); // what was before the handlers isn't delivered

    app.pupil = 3;
    Frames(1);
    EXPECT_EQ(Output(), std::vector<std::string>{"pupil\t4"});
    Output().clear();
    app.pupil = 4;
    app.section = 2;
    Frames(1);
    EXPECT_EQ(Output(), (std::vector<std::string>{"pupil\t5", "section\t3"}));
    Output().clear();

    uint64_t count = app.undo.changeCount;
    qv::cmd::Result finished = app.RunCommand("section.set_text", {{"pupil", "5"}, {"section", "3"}, {"text", "Works hard."}});
    ASSERT_TRUE(finished.ok) << finished.text;
    EXPECT_NE(app.undo.changeCount, count);
    Frames(1);
    EXPECT_EQ(Output(), std::vector<std::string>{"change"});
    Output().clear();
    ASSERT_TRUE(app.RunCommand("edit.undo", {}).ok);
    Frames(1);
    EXPECT_EQ(Output(), std::vector<std::string>{"change"});
    Output().clear();

    // Another class: only "class", though the indexes changed too.
    app.view.className = "Year 6";
    app.pupil = 0;
    app.section = 0;
    Frames(1);
    EXPECT_EQ(Output(), std::vector<std::string>{"class\tYear 6"});
}

TEST_F(Live, AClaimedKeyNeverReachesTheProgramsShortcut)
{
    Leave("report.on('key', function(key, ctrl) if key == 'PageDown' and ctrl then print('mine') return true end end)");
    Keys(ImGuiMod_Ctrl | ImGuiKey_PageDown);
    EXPECT_EQ(app.pupil, 2);
    EXPECT_EQ(Output(), std::vector<std::string>{"mine"});

    ASSERT_EQ(app.RunCommand("script.stop", {}).text, "Stopped.");
    Keys(ImGuiMod_Ctrl | ImGuiKey_PageDown);
    EXPECT_EQ(app.pupil, 3); // without the handler the shortcut moves on
    EXPECT_EQ(app.RunCommand("script.stop", {}).text, "Nothing was running.");
}

TEST_F(Live, WhileTypingOnlyFunctionKeysAndChordsAreFired)
{
    Leave("report.on('key', function(key, ctrl, shift, alt) print(key, ctrl) end)");
    struct Case {
        ImGuiKeyChord chord;
        const char* fired; // "" for none
    } cases[] = {{ImGuiKey_A, ""}, {ImGuiMod_Ctrl | ImGuiKey_A, "A\ttrue"}, {ImGuiKey_F5, "F5\tfalse"}};
    for (const Case& c : cases) {
        Output().clear();
        qv::test::QueueChord(c.chord);
        for (int i = 0; i < 4; i++) {
            ImGui::GetCurrentContext()->WantTextInputNextFrame = 1; // as a focused text field asks
            app.Frame();
        }
        std::vector<std::string> fired;
        for (const std::string& line : Output())
            if (line.rfind("Left", 0) != 0 && line.rfind("Right", 0) != 0)
                fired.push_back(line);
        EXPECT_EQ(fired.empty() ? "" : fired[0], std::string(c.fired)) << c.chord;
    }
}

TEST_F(Live, TheStripNamesTheScriptsLeftRunningAndStopEndsThem)
{
    EXPECT_EQ(app.DrawRunningScripts(true), 0.0f);
    Leave("report.on('stop', function() print('bye') end)\nreport.spawn(function() while true do report.wait(1) end end)",
        "countdown");
    Leave("report.on('frame', function() end)", "ticker");
    Frames(1);
    EXPECT_GT(app.DrawRunningScripts(true), ImGui::CalcTextSize("Running: countdown, ticker").x);
    ASSERT_EQ(app.RunCommand("script.stop", {}).text, "Stopped.");
    EXPECT_EQ(Output(), std::vector<std::string>{"bye"});
    EXPECT_EQ(app.DrawRunningScripts(true), 0.0f);
}

} // namespace
