// The longest a section can be, as the commands and scripts meet it: each
// refuses in the same words and leaves the section as it was.
#include "tests/commands/app/command_fixture.h"

namespace {

// Both tests compare with this one text, so the commands and the script engine can't drift apart
// in their wording.
const char* const kRefusal =
    "That would make the section longer than a section can be (about 10,000 words), so it wasn't changed.";

// RunWith hands over the pairs as they are, so the long texts needn't be written as a command line
// and parsed back.
class SectionLength : public qv::test::CommandTest {
protected:
    qv::cmd::Result RunWith(const std::string& name, qv::cmd::Pairs pairs) { return app.RunCommand(name, pairs); }
    const std::string tooLong = std::string(65537, 'a');
};

TEST_F(SectionLength, CommandsRefuseATextThatWouldBeTooLong)
{
    // A copy, taken before anything runs. At counts from 0, so At(0, 1) is what the commands call
    // pupil 1, section 2.
    const std::string before = At(0, 1).text;
    struct Case {
        const char* command;
        qv::cmd::Pairs pairs;
    };
    // The text to append is sized by what the section already holds: with 100 bytes there, 65436
    // are added, which makes 65536 together. The present text must not be longer than 65536, or
    // the unsigned subtraction would wrap.
    const Case cases[] = {
        {"section.set_text", {{"pupil", "1"}, {"section", "2"}, {"text", tooLong}}},
        {"section.append", {{"pupil", "1"}, {"section", "2"}, {"text", std::string(65536 - before.size(), 'a')}}},
        {"statement.insert", {{"text", tooLong}}},
    };
    // statement.insert is given neither pupil nor section, so the open ones are set to the same
    // section that the other two cases name.
    app.pupil = 0;
    app.section = 1;
    for (const Case& c : cases) {
        const qv::cmd::Result r = RunWith(c.command, c.pairs);
        EXPECT_FALSE(r.ok) << c.command;
        EXPECT_EQ(r.text, kRefusal) << c.command;
        EXPECT_EQ(At(0, 1).text, before) << c.command;
    }
    const qv::cmd::Result group = RunWith("groupwriter.write", {{"section", "2"}, {"pupils", "1,2"}, {"text", tooLong}});
    EXPECT_FALSE(group.ok);
    // Each pupil whose text is refused is counted, not reported in the long words above; with none
    // written the whole run fails.
    EXPECT_EQ(group.text, "Written for 0 pupils (2 can't be changed here).");
    // A refused change must leave no undo step, or Undo would appear to do nothing.
    EXPECT_TRUE(app.undo.undoGroups.empty());
}

TEST_F(SectionLength, AScriptIsStoppedWithTheSameWords)
{
    app.InitScripting();
    const std::string before = At(0, 1).text;
    qv::script::RunResult r = app.scripts.engine->Run(
        "report.section.set_text{ pupil = 1, section = 2, text = string.rep('a', 65537) }", "t", 10);
    EXPECT_FALSE(r.ok);
    // An exact match: the script's error carries no chunk name or line number in front of the
    // message.
    EXPECT_EQ(r.error, kRefusal);
    EXPECT_EQ(At(0, 1).text, before);
}

} // namespace
