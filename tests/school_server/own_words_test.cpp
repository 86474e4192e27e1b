// The teacher's own words on the school server: each change sends the whole
// set with "updateuser", the server's record holds it, and the next sign-in
// (on any computer) reads it back; a refusal says so.
#include <gtest/gtest.h>

#include <memory>

#include "core/base64.h"
#include "core/text.h"
#include "platform/folders.h"
#include "tests/support/app_program.h"
#include "tests/support/school_server.h"
#include "tests/support/support.h"

namespace {

using qv::test::Program;
using qv::test::SchoolServer;

// Follows the teacher's own words from the set in the app to the server's record and back. A
// change sends the whole set, sorted, joined by \r and encoded with Base64Url, and the server's
// record holds the decoded text. Tests wait with Settled before they read that record, because the
// reply comes while frames run. The login must be filled in before SignIn or Stored is called, and
// a second SignIn destroys the App the first one returned.
class OwnWords : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (SchoolServer().http.empty())
            GTEST_SKIP() << "no school server (run the tests through ctest)";
        code = qv::test::FreshSchoolCode("words");
        ASSERT_TRUE(qv::test::LoadSchool(qv::test::MadeUpSchool(code)));
        std::filesystem::create_directories(data / "Settings");
        qv::platform::SetDataFolderOverride(data.Path());
        server = std::make_unique<qv::test::ScopedEnv>("QV_SERVER", SchoolServer().http.c_str());
    }
    void TearDown() override
    {
        // Closed before the server variable and the folder override are taken away, so that it
        // doesn't end in surroundings other than those it ran in.
        program.reset();
        server.reset();
        qv::platform::SetDataFolderOverride({});
    }
    qv::App& SignIn()
    {
        program.reset();
        program = std::make_unique<Program>(data / "Settings" / "settings.ini", code);
        EXPECT_TRUE(program->SignIn(login, "teacher-pass")) << program->app.signInMessage;
        return program->app;
    }
    // What the server holds as the teacher's own words.
    std::string Stored() const
    {
        const qv::json::Value state = qv::test::ServerState(code);
        for (const qv::json::Value& user : state.Get("users").items)
            if (qv::ToLower(user.GetString("login")) == qv::ToLower(login))
                return user.GetString("spelling");
        return "(no such teacher)";
    }
    // The "spelling" field of the last "updateuser" the server received.
    std::string LastSent() const
    {
        // Each later match overwrites this, so the last one stays. "(none)" means nothing was
        // sent, while "" is what an emptied set sends.
        std::string sent = "(none)";
        const qv::json::Value log = qv::test::ServerLog(code);
        for (const qv::json::Value& entry : log.items)
            if (entry.GetString("name") == "updateuser")
                sent = entry.Get("body").GetString("spelling");
        return sent;
    }
    size_t Updates() const
    {
        size_t n = 0;
        const qv::json::Value log = qv::test::ServerLog(code);
        for (const qv::json::Value& entry : log.items)
            n += entry.GetString("name") == "updateuser";
        return n;
    }
    // A client that isn't there yet counts as not settled, so the wait can't end before there is a
    // connection to ask.
    bool Settled(qv::App& app) { return program->Run([&] { return app.client && app.client->InFlight() == 0; }); }

    qv::test::TempFolder data{"qv_own_words"};
    std::string code, login;
    std::unique_ptr<qv::test::ScopedEnv> server;
    std::unique_ptr<Program> program;
};

TEST_F(OwnWords, AddingAndDeletingReachTheTeachersRecordAndTheNextSignInReadsThem)
{
    login = qv::test::SchoolLogin("bjones", code);
    qv::App& app = SignIn();
    ASSERT_TRUE(app.RunCommand("spelling.add_word", {{"word", "Zoya"}}).ok);
    ASSERT_TRUE(Settled(app));
    ASSERT_TRUE(app.RunCommand("spelling.add_word", {{"word", "Anwen"}}).ok);
    ASSERT_TRUE(Settled(app));
    // Zoya was added first but Anwen leads: the set is in order, and \r stands between words, not
    // after the last.
    EXPECT_EQ(Stored(), "Anwen\rZoya");
    EXPECT_EQ(LastSent(), qv::Base64Url("Anwen\rZoya"));
    // The text is 5 + 1 + 4 = 10 bytes, one more than a multiple of three, so ordinary Base64
    // would end it with "==".
    EXPECT_EQ(LastSent().find('='), std::string::npos);

    // The same word again sends nothing.
    const size_t updates = Updates();
    EXPECT_FALSE(app.RunCommand("spelling.add_word", {{"word", "Zoya"}}).ok);
    EXPECT_EQ(Updates(), updates);

    // Deleted in the Spellchecker: the whole set goes again; the last one
    // gone leaves the empty string.
    app.ownWords.words.erase("Zoya");
    app.SaveOwnWords();
    ASSERT_TRUE(Settled(app));
    EXPECT_EQ(Stored(), "Anwen");
    app.ownWords.words.erase("Anwen");
    app.SaveOwnWords();
    ASSERT_TRUE(Settled(app));
    EXPECT_EQ(Stored(), "");
    // Shows that an empty set is sent too: had it been skipped, the last message would still carry
    // "Anwen".
    EXPECT_EQ(LastSent(), "");

    app.ownWords.words.insert("Siobhan");
    app.SaveOwnWords();
    ASSERT_TRUE(Settled(app));
    qv::App& next = SignIn(); // the next morning, or another computer
    // Exactly one word, so the two deleted earlier haven't come back.
    EXPECT_EQ(next.ownWords.words.size(), 1u);
    EXPECT_EQ(next.ownWords.words.count("Siobhan"), 1u);
}

TEST_F(OwnWords, ARefusalSaysTheWordsWerentSavedAndKeepsThem)
{
    login = qv::test::SchoolLogin("bjones", code);
    qv::App& app = SignIn();
    // Builds {"school": code, "fail": {"updateuser": "The record is busy."}}. It goes to the
    // server after the sign-in, which is therefore unaffected.
    qv::json::Value control = qv::json::MakeObject();
    control.Set("school", qv::json::MakeString(code));
    qv::json::Value fail = qv::json::MakeObject();
    fail.Set("updateuser", qv::json::MakeString("The record is busy."));
    control.Set("fail", fail);
    ASSERT_TRUE(qv::test::ServerControl(control));

    ASSERT_TRUE(app.RunCommand("spelling.add_word", {{"word", "Zoya"}}).ok);
    // Waits for the opening words only, so that a different reason shows up in the exact
    // comparison below instead of as a wait that ran out.
    ASSERT_TRUE(program->Run([&] { return app.statusText.starts_with("Your words weren't saved: "); }))
        << app.statusText;
    EXPECT_EQ(app.statusText, "Your words weren't saved: The record is busy.");
    EXPECT_EQ(app.ownWords.words.count("Zoya"), 1u);
    // The teacher's record in the app has the new word as well, although the server refused it.
    EXPECT_EQ(app.teacher.spelling, "Zoya");
}

} // namespace
