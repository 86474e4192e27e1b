// Which script files "script.run" reaches and for whom: the scripts folder by
// name for everyone; a full path, or a name that climbs out of the folder,
// only for the person at the keyboard or an assistant allowed files. And the
// listing the Scripts menu shows.
#include "tests/commands/app/command_fixture.h"

#include "core/file_names.h"
#include "script/script_folders.h"

namespace {

// Two scripts named tidy lie in the scripts folder and its "sub", and two files named outside lie
// beyond it: one directly above the scripts folder, one at the root of the test's data folder.
// Every path the permission tests ask for therefore exists, so a refusal there is about permission
// and can't be a missing file in disguise.
class ScriptFiles : public qv::test::CommandTest {
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        app.InitScripting();
        qv::test::WriteWholeFile(qv::script::ScriptsFolder() / "tidy.luau", "print('tidy')\n");
        qv::test::WriteWholeFile(qv::script::ScriptsFolder() / "sub" / "tidy.luau", "print('sub')\n");
        // "../outside" and "sub/../../outside" both land here, one level above the scripts folder.
        qv::test::WriteWholeFile(qv::script::ScriptsFolder().parent_path() / "outside.luau", "print('outside')\n");
        // This one is reached by its full path, built from the same data folder in the first test.
        qv::test::WriteWholeFile(data.Path() / "outside.luau", "print('outside')\n");
    }
    // The asker and the files permission hold for as long as the AskedBy object lives. It has to
    // be a named local: a temporary would end at its own semicolon, and the command would run as
    // whoever asked before. The path is handed over as a value of its own, not as part of a
    // command line.
    qv::cmd::Result RunAs(qv::cmd::Asker asker, bool files, const std::string& path)
    {
        qv::cmd::AskedBy asked(app.commands, asker, files);
        return app.commands.Run("script.run", {{"path", path}});
    }
};

// What counts is where a path ends up, not whether it contains "..": for code, "sub/../tidy" comes
// back inside the folder and runs, while "sub/../../outside" goes down one and up two and is
// refused.
TEST_F(ScriptFiles, OnlyThePersonOrAnAssistantAllowedFilesRunsScriptsOutsideTheFolder)
{
    const std::string full = qv::Utf8FromPath(data.Path() / "outside.luau");
    // Just the opening of the refusal is compared, so what follows these words may change without
    // breaking the test.
    const std::string refused = "Scripts, macros, tutorials and plugins can only run scripts in the scripts folder";
    struct Case {
        qv::cmd::Asker asker;
        bool files;
        std::string path;
        bool runs;
    } cases[] = {
        {qv::cmd::Asker::Person, false, "tidy", true},
        {qv::cmd::Asker::Person, false, "sub/tidy", true},
        {qv::cmd::Asker::Person, false, "../outside", true},
        {qv::cmd::Asker::Person, false, full, true},
        {qv::cmd::Asker::Assistant, true, "../outside", true},
        {qv::cmd::Asker::Assistant, true, full, true},
        {qv::cmd::Asker::Assistant, false, full, false},
        {qv::cmd::Asker::Code, false, "tidy", true},
        {qv::cmd::Asker::Code, false, "sub/tidy", true},
        {qv::cmd::Asker::Code, false, "sub/../tidy", true},
        {qv::cmd::Asker::Code, false, "../outside", false},
        {qv::cmd::Asker::Code, false, "sub/../../outside", false},
        {qv::cmd::Asker::Code, false, full, false},
        {qv::cmd::Asker::Code, true, full, false}, // files is an assistant's, never code's
    };
    // A result that is ok means the script was accepted and queued. No frame is pumped here, so
    // none of the queued files runs during this test.
    for (const Case& c : cases) {
        qv::cmd::Result r = RunAs(c.asker, c.files, c.path);
        EXPECT_EQ(r.ok, c.runs) << c.path << ": " << r.text;
        if (c.runs)
            EXPECT_EQ(r.text, "Running " + c.path + ".");
        else
            EXPECT_EQ(r.text.substr(0, refused.size()), refused) << c.path;
    }
    EXPECT_EQ(app.commands.asker, qv::cmd::Asker::Person); // put back after each
}

// The person is the asker when both macros are played, yet the first is refused the outside file
// that the same person could run directly. A macro may still run what lies inside the folder.
TEST_F(ScriptFiles, AMacroIsCodeWhoeverPlaysItAndCodeCantWidenItself)
{
    qv::cmd::Result r = app.commands.RunMacro("script.run path=../outside\n");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.text.find("can only run scripts in the scripts folder"), std::string::npos) << r.text;
    EXPECT_TRUE(app.commands.RunMacro("script.run path=tidy\n").ok);
    {
        // Nested scopes can take permission away but not give it back: code is outermost, so
        // neither the person nor an assistant with files, set inside it, may name a file
        // elsewhere.
        qv::cmd::AskedBy code(app.commands, qv::cmd::Asker::Code);
        qv::cmd::AskedBy person(app.commands, qv::cmd::Asker::Person);
        qv::cmd::AskedBy assistant(app.commands, qv::cmd::Asker::Assistant, true);
        EXPECT_FALSE(app.commands.MayNameAnyFile());
    }
    {
        // The same holds when the outer scope is an assistant without files: becoming the person
        // inside it changes nothing.
        qv::cmd::AskedBy assistant(app.commands, qv::cmd::Asker::Assistant, false);
        qv::cmd::AskedBy person(app.commands, qv::cmd::Asker::Person);
        EXPECT_FALSE(app.commands.MayNameAnyFile());
    }
    // The scopes end in reverse order of their making, which leaves the person as asker with the
    // full permission again.
    EXPECT_TRUE(app.commands.MayNameAnyFile());
}

TEST_F(ScriptFiles, AScriptRunningAScriptIsRefusedAndAFileNameLeavesNoMark)
{
    // The engine is called directly, so the refusal comes back at once as the run's own error, in
    // the command's words.
    qv::script::RunResult r = app.scripts.engine->Run("report.run('script.run', { path = 'tidy' })", "t", 10);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "A script can't run another script.");
    // A name without an extension gets ".luau" added, and the message gives the whole path that
    // was looked for.
    qv::cmd::Result missing = app.commands.Run("script.run", {{"path", "missing"}});
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.text,
        "There's no script " + qv::Utf8FromPath(qv::script::ScriptsFolder() / "missing.luau") + ".");
}

// The extension matches in either case, so "c.LUAU" is listed, while the order goes by code unit:
// "B" is 0x42 and comes before "a", 0x61. The name ".luau" is left out, as a leading dot starts a
// file name and not an extension, and "e.luau.txt" has the extension ".txt".
TEST(ScriptFolderListing, RegularFilesOfTheExtensionInUtf16Order)
{
    qv::test::TempFolder folder{"qv_listing"};
    for (const char* name : {"a.luau", "B.luau", "c.LUAU", "d.lua", ".luau", "e.luau.txt", "\xef\xbd\x81.luau",
             "\xf0\x9f\x98\x80.luau"})
        qv::test::WriteWholeFile(folder / qv::PathFromUtf8(name), "");
    // A folder with a matching name must not be listed, since it can't be run as a script.
    std::filesystem::create_directories(folder / "f.luau");
    std::vector<std::string> names;
    for (const std::filesystem::path& p : qv::script::FilesWithExtension(folder.Path(), ".luau"))
        names.push_back(qv::Utf8FromPath(p.filename()));
    // U+1F600 is a surrogate pair in UTF-16, so it sorts before U+FF41.
    EXPECT_EQ(names, (std::vector<std::string>{"B.luau", "a.luau", "c.LUAU", "\xf0\x9f\x98\x80.luau",
                         "\xef\xbd\x81.luau"}));
}

} // namespace
