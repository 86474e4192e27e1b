// The E-Mail Documents window's App side against the school server and a
// real mail server: the administrator's settings kept in the school's
// variables (updatedetails, then getdetails), the test e-mail and a class's
// reports sent, each family getting its own. Linux only: the mail server is
// a Python program of the tests.
#ifndef _WIN32
#include <gtest/gtest.h>

#include "app/app.h"
#include "core/base64.h"
#include "platform/folders.h"
#include "tests/support/app_program.h"
#include "tests/support/mail_server.h"
#include "tests/support/school_server.h"
#include "tests/support/support.h"

namespace {

using qv::test::Program;
using qv::test::SchoolServer;

class EmailWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (SchoolServer().http.empty())
            GTEST_SKIP() << "no school server (run the tests through ctest)";
        code = qv::test::FreshSchoolCode("email");
        ASSERT_TRUE(qv::test::LoadSchool(qv::test::MadeUpSchool(code)));
        std::filesystem::create_directories(data / "Settings");
        qv::platform::SetDataFolderOverride(data.Path());
        server = std::make_unique<qv::test::ScopedEnv>("QV_SERVER", SchoolServer().http.c_str());
        program = std::make_unique<Program>(data / "Settings" / "settings.ini", code);
    }
    void TearDown() override
    {
        program.reset();
        server.reset();
        qv::platform::SetDataFolderOverride({});
    }
    qv::App& app() { return program->app; }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const qv::json::Value& e : qv::test::ServerLog(code).items)
            if (e.GetString("name") == "updatedetails" || e.GetString("name") == "getdetails")
                names.push_back(e.GetString("name"));
        return names;
    }
    // Runs frames until the job's outcome has been taken by the window.
    bool Finish()
    {
        return program->Run([&] { return !app().email.job.running && !app().email.job.finished; }, 300);
    }

    qv::test::TempFolder data{"qv_email_app"};
    std::string code;
    std::unique_ptr<qv::test::ScopedEnv> server;
    std::unique_ptr<Program> program;
};

} // namespace

TEST_F(EmailWindow, TheAdministratorKeepsTheSettingsTestsThemAndSendsTheClass)
{
    qv::test::TrustTestAuthority trust;
    qv::test::MailServer mail;
    ASSERT_TRUE(mail.Start({"--security", "starttls", "--user", "office@school.example.org", "--password", "pa55-word"}));
    ASSERT_TRUE(program->SignIn(code, "office-pass"));
    ASSERT_TRUE(app().IsAdministrator());
    ASSERT_FALSE(app().view.pupils.empty());

    app().OpenEmailWindow();
    qv::EmailWindowState& e = app().email;
    EXPECT_TRUE(e.open);
    EXPECT_TRUE(e.wholeClass);
    EXPECT_EQ(e.security, 2);
    EXPECT_EQ(e.port, 587);

    // The send list: the pupils' records, the malformed second address left out.
    const std::vector<qv::EmailRecipient> rows = app().EmailRecipients(true);
    std::vector<std::string> listed;
    for (const qv::EmailRecipient& r : rows)
        for (const std::string& a : r.addresses)
            listed.push_back(a);
    EXPECT_EQ(listed, (std::vector<std::string>{"brown.family@home.example.com", "Mrs Ng <ng@home.example.com>"}));

    // Checks before anything is sent.
    e.from = "the office";
    app().StartEmail(true);
    EXPECT_EQ(e.notice, "Put the school's email address in From.");
    e.from = "Oakfield School <office@school.example.org>";
    app().StartEmail(true);
    EXPECT_EQ(e.notice, "Put the mail server's name in Server (for example smtp.example.com).");
    EXPECT_FALSE(e.job.running);
    EXPECT_TRUE(Names().empty() || Names().back() == "getdetails");

    e.server = "localhost";
    e.port = mail.port;
    e.user = "office@school.example.org";
    e.password = "pa55-word";
    const size_t before = Names().size();
    app().StartEmail(true);
    ASSERT_TRUE(Finish());
    EXPECT_EQ(e.notice, "The test email was sent to office@school.example.org: check it arrived.");
    EXPECT_FALSE(e.showResults);
    ASSERT_TRUE(program->Run([&] { return Names().size() >= before + 2; }));
    const std::vector<std::string> names = Names();
    EXPECT_EQ(std::vector<std::string>(names.begin() + long(before), names.end()),
              (std::vector<std::string>{"updatedetails", "getdetails"}));
    // Kept in the school's variables as base64url, and read back.
    const std::string variables = qv::test::ServerState(code).Get("details").GetString("variables");
    EXPECT_NE(variables.find("smtpserver=" + qv::Base64Url("localhost")), std::string::npos) << variables;
    EXPECT_NE(variables.find("smtpport=" + std::to_string(mail.port)), std::string::npos) << variables;
    EXPECT_EQ(variables.find("pa55"), std::string::npos);
    ASSERT_TRUE(program->Run([&] { return app().schoolData.details.variables.count("smtpfrom") == 1; }));

    app().StartEmail(false);
    ASSERT_TRUE(Finish());
    EXPECT_EQ(e.notice, "2 emails sent.");
    EXPECT_TRUE(e.showResults);
    ASSERT_EQ(e.lastResults.size(), rows.size());
    ASSERT_EQ(mail.Messages().size(), 3u); // the test and two families
    std::vector<std::string> to;
    for (size_t i = 1; i < 3; i++)
        to.push_back(qv::test::ReadMail(mail.Messages()[i]).Get("to").AsString());
    EXPECT_EQ(to, (std::vector<std::string>{"[\"brown.family@home.example.com\"]", "[\"ng@home.example.com\"]"}));
    EXPECT_EQ(e.log.find("pa55-word"), std::string::npos);

    // The password goes at sign-out, zeroed.
    app().EndSession();
    EXPECT_TRUE(e.password.empty());
}
#endif
