// The registry's one way in: finding, availability, binding, running,
// recording and the observer; command lines and macros on top of it.
#include <gtest/gtest.h>

#include "commands/command_line.h"
#include "commands/last_command.h"
#include "commands/registry.h"

using qv::cmd::Args;
using qv::cmd::Command;
using qv::cmd::Registry;
using qv::cmd::Result;

namespace {

// Gives each test a registry with four commands, added in the order that the tests on Names() rely
// on. Commands built by Make note their name in ran, and the observer notes each run in told.
// file.save starts out unavailable until a test sets available.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Add("pupil.next", {}, true);
        Command set = Make("section.set_text", {qv::cmd::TextParam("text", "The new text, with markup.", true, "")}, true);
        // This replaces the function from Make, so section.set_text never shows up in ran. The
        // text is stored before the outcome is chosen, so a failed run leaves "fail" behind in
        // text.
        set.run = [this](const Args& a) {
            text = a.Get("text");
            return a.Get("text") == "fail" ? Result::Fail("It didn't take.") : Result::Ok();
        };
        registry.Add(set);
        Command info = Make("info.class", {}, true);
        info.readOnly = true;
        info.run = [](const Args&) { return Result::Ok("Class: Oak\nPupils (0):\n"); };
        registry.Add(info);
        Command busy = Make("file.save", {qv::cmd::IntParam("n", "N.", true, 1, 3)}, true);
        // An empty reason means the command can run; other text refuses it and is quoted in the
        // message.
        busy.unavailable = [this] { return available ? "" : "Sign in first."; };
        registry.Add(busy);
        registry.observer = [this](const std::string& line, const Result& r) { told.push_back(line + (r.ok ? " ok" : " failed")); };
    }
    Command Make(const char* name, std::vector<qv::cmd::Param> params, bool recordable)
    {
        // The function keeps the bare name pointer, not a copy, so callers must pass a string
        // literal or something else that outlives the command.
        Command c = qv::cmd::MakeCommand(name, "Title of " + std::string(name), "Does it.", std::move(params),
            [this, name](const Args&) {
                ran.push_back(name);
                return Result::Ok();
            });
        c.recordable = recordable;
        return c;
    }
    void Add(const char* name, std::vector<qv::cmd::Param> params, bool recordable)
    {
        registry.Add(Make(name, std::move(params), recordable));
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const Command& c : registry.commands)
            names.push_back(c.name);
        return names;
    }

    Registry registry;
    std::vector<std::string> ran;
    std::vector<std::string> told;
    std::string text;
    bool available = false;
};

} // namespace

TEST_F(RegistryTest, AddingAgainKeepsThePlaceAndRemovingKeepsTheOrder)
{
    Command again = Make("section.set_text", {}, false);
    again.title = "Replaced";
    // Adding a name that is already there replaces that entry where it stands, so section.set_text
    // stays second instead of moving to the end.
    registry.Add(again);
    EXPECT_EQ(Names(), (std::vector<std::string>{"pupil.next", "section.set_text", "info.class", "file.save"}));
    EXPECT_EQ(registry.Find("section.set_text")->title, "Replaced");
    EXPECT_EQ(registry.Find("Pupil.Next"), nullptr); // exact, case-sensitive
    EXPECT_TRUE(registry.Remove("section.set_text"));
    EXPECT_FALSE(registry.Remove("section.set_text"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"pupil.next", "info.class", "file.save"}));
}

TEST_F(RegistryTest, EveryRefusalIsOneSentenceAndTheObserverHearsOfEveryRun)
{
    Result r = registry.Run("Pupil.Next", {});
    EXPECT_FALSE(r.ok);
    // The suggestion appears when a known name is close, here differing only in case. The next
    // name resembles none, so its message ends without one.
    EXPECT_EQ(r.text, "There's no command \"Pupil.Next\". Did you mean \"pupil.next\"?");
    EXPECT_EQ(registry.Run("print.everything", {}).text, "There's no command \"print.everything\".");

    // Unavailable: the arguments aren't looked at.
    EXPECT_EQ(registry.Run("file.save", {{"n", "99"}, {"bad", "1"}}).text,
        "Title of file.save isn't available now: Sign in first.");
    available = true;
    EXPECT_EQ(registry.Run("file.save", {{"n", "9"}}).text, "\"n\" must be from 1 to 3, not 9.");
    EXPECT_TRUE(registry.Run("file.save", {{"n", "2"}}).ok);

    // Refused runs are told as well, even those for unknown commands. Arguments are written in
    // name order, so bad comes before n though n was given first.
    EXPECT_EQ(told, (std::vector<std::string>{"Pupil.Next failed", "print.everything failed", "file.save bad=1 n=99 failed",
        "file.save n=9 failed", "file.save n=2 ok"}));
    // Of the five runs only the last got as far as the command's function.
    EXPECT_EQ(ran, std::vector<std::string>{"file.save"});
}

TEST_F(RegistryTest, RecordsOnlySuccessesOfRecordableCommandsAsTheCallerGaveThem)
{
    registry.recording = true;
    available = true;
    registry.Run("pupil.next", {});
    registry.Run("section.set_text", {{"text", "Well done."}});
    registry.Run("section.set_text", {{"text", "fail"}}); // failed
    registry.Run("info.class", {});                       // read-only
    registry.Run("file.save", {{"n", "2.0"}});            // as given, not normalised
    // Setting the depth by hand has the same effect on recording as running inside a macro: the
    // command runs but isn't written down.
    registry.macroDepth = 1;
    registry.Run("pupil.next", {}); // inside a macro
    registry.macroDepth = 0;
    // A value with a blank in it is quoted so that the line can be run again; 2.0 needs no quotes
    // and keeps its spelling.
    EXPECT_EQ(registry.recorded,
        (std::vector<std::string>{"pupil.next", "section.set_text text=\"Well done.\"", "file.save n=2.0"}));
}

TEST_F(RegistryTest, RunLineRunsNothingForABlankOrCommentLine)
{
    EXPECT_TRUE(registry.RunLine("   # nothing").ok);
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(registry.RunLine("section.set_text text=\"open").text, "The quoted value for \"text\" isn't closed.");
    EXPECT_TRUE(registry.RunLine("section.set_text text=\"a b\"").ok);
    EXPECT_EQ(text, "a b");
}

TEST_F(RegistryTest, RunMacroCountsCommandsAndNamesTheLineThatFailed)
{
    EXPECT_EQ(registry.RunMacro("").text, "0 commands run.");
    EXPECT_EQ(registry.RunMacro("pupil.next\n").text, "1 command run.");
    // Comments and blank lines aren't counted, and lines may end in CR LF as well as LF.
    EXPECT_EQ(registry.RunMacro("# head\r\npupil.next\r\n\npupil.next\n").text, "2 commands run.");

    ran.clear();
    Result r = registry.RunMacro("# a comment\nsection.set_text text=first\nsection.set_text text=fail\npupil.next\n");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, "Line 3 (section.set_text): It didn't take.");
    EXPECT_TRUE(ran.empty()); // the line after the failure never ran
    EXPECT_EQ(text, "fail");

    // A line that can't be parsed is reported by its number alone, without a command name in
    // brackets.
    EXPECT_EQ(registry.RunMacro("pupil.next\npupil.next oops\n").text,
        "Line 2: Expected name=value after pupil.next, near \"oops\".");
    EXPECT_EQ(registry.macroDepth, 0);
}

TEST_F(RegistryTest, AMacroThatPlaysItselfStopsAtTheDepthLimit)
{
    int plays = 0;
    registry.Add(qv::cmd::MakeCommand("macro.play", "Play a macro", "Plays.", {}, [&](const Args&) {
        plays++;
        return registry.RunMacro("pupil.next\nmacro.play\n");
    }));
    Result r = registry.Run("macro.play", {});
    EXPECT_FALSE(r.ok);
    // The first play runs at depth 0 and each RunMacro goes one deeper, so with a limit of 8 the
    // ninth play runs at depth 8 and its own RunMacro is refused: 8 + 1 plays.
    EXPECT_EQ(plays, Registry::kMaxMacroDepth + 1);
    std::string innermost = "Macros can play other macros only 8 deep: this one seems to play itself, directly or "
                            "through another.";
    EXPECT_EQ(r.text.substr(r.text.size() - innermost.size()), innermost);
    EXPECT_EQ(r.text.rfind("Line 2 (macro.play): ", 0), 0u);
    EXPECT_EQ(registry.macroDepth, 0);
}

TEST_F(RegistryTest, AnExceptionFromACommandStillLowersTheMacroDepth)
{
    registry.Add(qv::cmd::MakeCommand("boom.now", "Boom", "Throws.", {},
        [](const Args&) -> Result { throw std::runtime_error("boom"); }));
    EXPECT_THROW(registry.RunMacro("boom.now"), std::runtime_error);
    // A depth left above 0 would stop later commands from being recorded and use up part of the
    // nesting limit, so it must come down on the way out of an exception too.
    EXPECT_EQ(registry.macroDepth, 0);
}

TEST_F(RegistryTest, ACommandMayRegisterTheCommandsAgainWhileItRuns)
{
    registry.Add(qv::cmd::MakeCommand("class.open", "Open", "Registers again.", {}, [this](const Args&) {
        // Each Add replaces the entry whose function is running at that moment. Run therefore
        // can't rely on the stored command once the call has begun, neither for the function
        // itself nor for what it does afterwards, such as recording.
        for (int i = 0; i < 3; i++)
            registry.Add(qv::cmd::MakeCommand("class.open", "Open", "Again.", {}, [](const Args&) { return Result::Ok(); }));
        return Result::Ok("opened");
    }));
    registry.recording = true;
    EXPECT_EQ(registry.Run("class.open", {}).text, "opened");
}

TEST(LastCommand, EveryRunThroughTheRegistryKeepsItsName)
{
    // Scripts, the AI assistant's tools and the bridge call the registry
    // itself; a crash inside the command names it.
    Registry registry;
    std::string seen;
    registry.Add(qv::cmd::MakeCommand("pupil.next", "Next", "Next.", {}, [&](const Args&) {
        // Read from inside the command, this shows that the name is noted before the function
        // starts, not after it returns.
        seen = qv::crash::LastCommand;
        return Result::Ok();
    }));
    // LastCommand is shared by the whole program, so it is emptied first; otherwise a name left
    // from an earlier run could pass for this one.
    qv::crash::NoteLastCommand("");
    EXPECT_TRUE(registry.Run("pupil.next", {}).ok);
    EXPECT_EQ(seen, "pupil.next");
    qv::crash::NoteLastCommand("");
    EXPECT_TRUE(registry.RunLine("pupil.next").ok);
    EXPECT_EQ(std::string(qv::crash::LastCommand), "pupil.next");
}

TEST(LastCommand, KeepsAtMost95BytesWithLineBreaksAsBlanks)
{
    qv::crash::NoteLastCommand("pupil.next\r\nx");
    // CR and LF each become one blank, so the pair gives two.
    EXPECT_STREQ(qv::crash::LastCommand, "pupil.next  x");
    std::string longName(200, 'a');
    qv::crash::NoteLastCommand(longName);
    EXPECT_EQ(std::string(qv::crash::LastCommand), std::string(95, 'a'));
}
