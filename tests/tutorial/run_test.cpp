// Run files: the reader's edge cases and messages, the writer's exact lines,
// a round trip, and the key-chord grammar.
#include "tutorial/run.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using qv::tutorial::Chord;
using qv::tutorial::Event;
using qv::tutorial::ParseChord;
using qv::tutorial::ReadRun;
using TutorialRun = qv::tutorial::Run;
using qv::tutorial::WriteRun;

TEST(RunFile, ReadsEachKindWithItsFields)
{
    // Key names such as "Click" and "Double" are matched without regard to case, and "true" in
    // quotes counts as a boolean. The caption line also has a click key: caption wins, and one
    // event comes of it. A camera key in the header sets the run's camera, while a line with
    // camera alone makes an event.
    const char* text = "// a comment\n"
                       "# another\n"
                       "{\"title\": \"T\", \"level\": \"beginner\", \"camera\": \"follow\", \"speed\": 5}\r\n"
                       "\n"
                       "{\"Click\": \"Pupils/next\", \"Double\": \"true\", \"button\": \"RIGHT\"}\r\n"
                       "{\"wait\": \"1.5\"}\n"
                       "{\"wait\": null, \"t\": 3, \"pause\": 2, \"dur\": 0.5}\n"
                       "{\"caption\": \"c\", \"click\": \"x\"}\n"
                       "{\"highlight\": []}\n"
                       "{\"highlight\": \"toolbar/Manager\", \"text\": \"note\"}\n"
                       "{\"highlight\": [\"a\", null, 3]}\n"
                       "{\"drag\": {\"from\": \"a\", \"to\": \"b\"}, \"button\": \"Middle\"}\n"
                       "{\"run\": \"pupil.select\", \"args\": {\"pupil\": 2, \"Flag\": true, \"n\": [1,2], \"pupil\": \"3\"}}\n"
                       "{\"check\": \"info.pupil\", \"contains\": \"Ben\", \"args\": \"no\"}\n"
                       "{\"type\": \"\", \"text\": \"Hi\"}\n"
                       "{\"camera\": \"panel:Pupils\"}\n";
    TutorialRun run;
    std::string error;
    ASSERT_TRUE(ReadRun(text, run, error)) << error;
    EXPECT_EQ(run.title, "T");
    EXPECT_EQ(run.camera, "follow");
    // The header's 5 is brought down to the upper limit rather than refused.
    EXPECT_EQ(run.speed, 2);
    // Stops the test on a wrong count, since the lines below index up to events[11].
    ASSERT_EQ(run.events.size(), 12u);
    const Event& click = run.events[0];
    EXPECT_EQ(click.kind, qv::tutorial::KindClick);
    EXPECT_EQ(click.line, 5); // comments and blank lines count
    EXPECT_TRUE(click.doubleClick);
    EXPECT_EQ(click.button, "right");
    EXPECT_EQ(run.events[1].seconds, 1.5);
    // A null wait still makes an event, with 0 seconds.
    EXPECT_EQ(run.events[2].seconds, 0);
    EXPECT_EQ(run.events[2].t, 3);
    EXPECT_EQ(run.events[2].pause, 2);
    EXPECT_EQ(run.events[2].dur, 0.5);
    EXPECT_EQ(run.events[3].kind, qv::tutorial::KindCaption);
    // An empty list is accepted for highlight, though an empty click is refused in the next test.
    EXPECT_TRUE(run.events[4].controls.empty());
    EXPECT_EQ(run.events[5].controls, std::vector<std::string>{"toolbar/Manager"});
    EXPECT_EQ(run.events[5].text, "note");
    // List entries turn into text one for one, so positions are kept: null becomes an empty string
    // and 3 becomes "3".
    EXPECT_EQ(run.events[6].controls, (std::vector<std::string>{"a", "", "3"}));
    EXPECT_EQ(run.events[7].to, "b");
    EXPECT_EQ(run.events[7].button, "middle");
    // A repeated key keeps its last value ("3", not 2), argument names keep their case, and values
    // that aren't strings are stored as their JSON text.
    std::map<std::string, std::string> args{{"pupil", "3"}, {"Flag", "true"}, {"n", "[1,2]"}};
    EXPECT_EQ(run.events[8].args, args);
    // An args value that isn't an object is ignored, and the line still counts as a check event.
    EXPECT_TRUE(run.events[9].args.empty());
    EXPECT_EQ(run.events[9].contains, "Ben");
    EXPECT_EQ(run.events[10].kind, qv::tutorial::KindType);
    EXPECT_EQ(run.events[11].text, "panel:Pupils");
}

TEST(RunFile, RefusesWithTheLineAndMessage)
{
    // A text with no events is refused without a line number, header or not. Camera shots are
    // matched with their case, so "Wide" fails although "wide" is in the list; button names, by
    // contrast, are lowered when read.
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"// 1\n// 2\n// 3\n\n[1]\n", "line 5: not a JSON object"},
        {"{\"header\": 1}", "line 1: not an event this program knows (caption, click, type, key, run, check...)"},
        {"{\"title\": \"X\"}", "There's nothing in it to play."},
        {"", "There's nothing in it to play."},
        {"{\"click\": \"\"}", "line 1: which control?"},
        {"{\"point\": null}", "line 1: which control?"},
        {"{\"key\": \"Ctrl+PgDn\"}", "line 1: the key \"Ctrl+PgDn\" isn't known"},
        {"{\"camera\": \"Wide\"}",
            "line 1: the camera shot \"Wide\" isn't known (wide, panel:..., control:..., follow, auto, off)"},
    };
    for (const Case& c : cases) {
        TutorialRun run;
        std::string error;
        EXPECT_FALSE(ReadRun(c.text, run, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
    TutorialRun run;
    std::string error;
    EXPECT_FALSE(ReadRun("{\"wait\": 1}\n{oops}\n", run, error));
    // Just the start is compared, which leaves the rest of the message free to change.
    EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << error;
    EXPECT_EQ(run.events.size(), 1u); // what was read before the bad line
}

TEST(RunFile, HeaderSpeedIsKeptInRange)
{
    // The first of each pair is raw JSON, so the string case carries its own quotes. Text that
    // isn't a number ends at the lower limit, as 0 does. The wanted values are exact in binary, so
    // plain equality is enough.
    for (auto [speed, want] : {std::pair{"0", 0.5}, {"\"fast\"", 0.5}, {"5", 2.0}, {"1.25", 1.25}}) {
        TutorialRun run;
        std::string error;
        // The wait line is needed: a header alone is refused as having nothing to play.
        ASSERT_TRUE(ReadRun(std::string("{\"title\":\"x\",\"speed\":") + speed + "}\n{\"wait\":1}", run, error));
        EXPECT_EQ(run.speed, want) << speed;
    }
}

TEST(RunFile, WritesTheExactLines)
{
    // The run keeps its defaults, so no header line is written. Fields left at their defaults are
    // dropped too: the click has no t or double. A t that is set goes before the event's own key.
    TutorialRun run;
    Event click;
    click.kind = qv::tutorial::KindClick;
    click.control = "Pupils/next";
    click.button = "right";
    Event select;
    select.kind = qv::tutorial::KindRun;
    select.command = "pupil.select";
    select.args = {{"pupil", "2"}};
    select.t = 3;
    run.events = {click, select};
    EXPECT_EQ(WriteRun(run), "{\"click\":\"Pupils/next\",\"button\":\"right\"}\n"
                             "{\"t\":3,\"run\":\"pupil.select\",\"args\":{\"pupil\":\"2\"}}\n");
}

TEST(RunFile, ReadsBackWhatItWrote)
{
    // The text is already in the writer's form (no spaces, its key order, args by name), which is
    // why it can come back identical; the looser forms in the first test wouldn't. The speed is
    // inside its limits, so reading doesn't change it, and the empty text of the type event has to
    // survive.
    const char* text = "{\"title\":\"Round\",\"level\":\"x\",\"description\":\"d\",\"camera\":\"wide\",\"voice\":\"v\","
                       "\"speed\":1.5}\n"
                       "{\"chapter\":\"One\"}\n"
                       "{\"t\":2.5,\"caption\":\"Say \\\"hi\\\"\\n\",\"pause\":3}\n"
                       "{\"highlight\":[\"a\",\"b\"],\"text\":\"both\"}\n"
                       "{\"point\":\"p\",\"dur\":0.4}\n"
                       "{\"click\":\"c\",\"button\":\"middle\",\"double\":true}\n"
                       "{\"drag\":{\"from\":\"f\",\"to\":\"t\"}}\n"
                       "{\"type\":\"box\",\"text\":\"\"}\n"
                       "{\"key\":\"Ctrl+Shift+End\"}\n"
                       "{\"check\":\"info.pupil\",\"args\":{\"a\":\"1\",\"b\":\"x y\"},\"contains\":\"Ben\"}\n"
                       "{\"wait\":0.8}\n"
                       "{\"camera\":\"control:Pupils/next\"}\n";
    TutorialRun run;
    std::string error;
    ASSERT_TRUE(ReadRun(text, run, error)) << error;
    EXPECT_EQ(WriteRun(run), text);
}

TEST(Chords, ParseAsTheGrammarSays)
{
    // Modifiers come first and one key last, so "A+B" and "Z+Ctrl" fail, as do "Shift" and
    // "Ctrl+", which have no key. In "Ctrl++" the first + separates and the second is the key.
    // Names are matched without case and given back in one spelling: "esc" becomes "Escape".
    struct Case {
        const char* text;
        bool ok;
        bool ctrl, shift, alt;
        const char* key;
    } cases[] = {
        {"ctrl+shift+z", true, true, true, false, "Z"},
        {"Ctrl++", true, true, false, false, "+"},
        {"esc", true, false, false, false, "Escape"},
        {" Ctrl + Home ", true, true, false, false, "Home"},
        {"Alt+F4", true, false, false, true, "F4"},
        {"f1x", true, false, false, false, "F1"},
        {"Control+return", true, true, false, false, "Enter"},
        {"+", true, false, false, false, "+"},
        {"pagedown", true, false, false, false, "PageDown"},
        {"Ctrl+F13", false, false, false, false, ""},
        {"Ctrl+PgDn", false, false, false, false, ""},
        {"Ctrl+", false, false, false, false, ""},
        {"Shift", false, false, false, false, ""},
        {"A+B", false, false, false, false, ""},
        {"Z+Ctrl", false, false, false, false, ""},
        {"", false, false, false, false, ""},
    };
    for (const Case& c : cases) {
        Chord chord;
        EXPECT_EQ(ParseChord(c.text, chord), c.ok) << c.text;
        // The flags in the refused rows are fillers: what chord holds after a refusal isn't
        // checked.
        if (!c.ok)
            continue;
        EXPECT_EQ(chord.ctrl, c.ctrl) << c.text;
        EXPECT_EQ(chord.shift, c.shift) << c.text;
        EXPECT_EQ(chord.alt, c.alt) << c.text;
        EXPECT_EQ(chord.key, c.key) << c.text;
    }
}

} // namespace
