// The school-server client, carried by the program's HTTP client, against
// the school server of tests/school_server: the requests of signing in and
// saving, the server's refusals, and the web service.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/server_transport.h"
#include "core/base64.h"
#include "core/text.h"
#include "server/client.h"
#include "server/fields.h"
#include "server/readers.h"
#include "server/request.h"
#include "tests/support/school_server.h"

using namespace qv::legacy;
using qv::test::SchoolServer;

namespace {

struct SignIn {
    std::string licence, login, password;
};

// A client pointed at the test server, with a school of the test's own.
class ClientServer : public ::testing::Test {
protected:
    // The school is prepared here but not yet sent. A test can still change it, for instance to
    // encipher its fields, before Connect loads it.
    void SetUp() override
    {
        if (SchoolServer().http.empty()) GTEST_SKIP() << "no school server (run the tests through ctest)";
        code = qv::test::FreshSchoolCode("client");
        school = qv::test::MadeUpSchool(code);
        teacher.login = qv::test::SchoolLogin("bjones", code);
        head.login = qv::test::SchoolLogin("aclark", code);
        patel.login = qv::test::SchoolLogin("cpatel", code);
    }
    // This runs after a skipped test as well, when the client was never started.
    void TearDown() override { client.Stop(); }

    // Loads the school and starts the client, so whatever a test changes in "school" must be
    // changed before. An address given here replaces the test server's; otherwise "web" adds "/v1"
    // to it.
    void Connect(bool web = false, std::string address = "")
    {
        ASSERT_TRUE(qv::test::LoadSchool(school));
        ConnectionSettings settings;
        settings.ssl = false;
        settings.web = web;
        settings.addressOverride = address.empty() ? SchoolServer().http + (web ? "/v1" : "") : address;
        client.SetConnection(settings);
        client.Start(qv::SchoolServerSender(), nullptr);
    }

    // Sends and waits for the continuation, delivering replies as a frame would.
    Reply Ask(const std::string& name, const std::string& body, int write = 0)
    {
        Reply got;
        bool done = false;
        // The continuation is run by DeliverReplies, so without the loop below "done" would stay
        // false even after the server had answered. Callers pass 1 for "write" when the request
        // changes something.
        client.Send(name, body, write, [&](const Reply& r) {
            got = r;
            done = true;
        });
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Gives up after 30 seconds. The test then fails with the request's name, and the caller
        // gets an empty Reply.
        while (!done && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            client.DeliverReplies();
        }
        EXPECT_TRUE(done) << name;
        return got;
    }

    Request Login(const SignIn& s) { return Request::WithLogin(s.login, s.password); }

    std::string code;
    qv::json::Value school;
    Client client;
    // These are short names; SetUp replaces each login with the one belonging to this test's
    // school.
    SignIn teacher{"", "bjones", "teacher-pass"};
    SignIn head{"", "aclark", "head-pass"};
    SignIn patel{"", "cpatel", "music-pass"};
};

// The sign-in request is the usual login and password with the school's code and the program's
// version added.
Request Validate(const std::string& code, const std::string& login, const std::string& password)
{
    Request r = Request::WithLogin(login, password);
    return r.AddText("licence", code).AddText("version", "cpp-0.1.0");
}

} // namespace

TEST_F(ClientServer, TeacherListSignInAndTables)
{
    Connect();
    Reply names = Ask("getusernames", Request::WithLicence(code, "0.1.0").Body());
    ASSERT_TRUE(names.ok) << names.message;
    std::vector<UserName> users = ReadUserNames(names.json);
    ASSERT_EQ(users.size(), 4u);
    EXPECT_EQ(users[2].fullname, "Ben Jones");
    EXPECT_EQ(client.AnsweredBy(), qv::test::SchoolServer().http.substr(7));

    Reply wrong = Ask("validate", Validate(code, teacher.login, "guess").Body());
    EXPECT_FALSE(wrong.ok);
    // A refusal is still an answer. "offline" is kept for the case where no server replied, so the
    // two can be told apart.
    EXPECT_FALSE(wrong.offline);
    EXPECT_EQ(wrong.message, "The user name or password isn't right.");

    // The login is sent as "BJ" followed by small letters, and must still find Ben: case doesn't
    // count in a login.
    Reply validate = Ask("validate", Validate(code, qv::ToLower(teacher.login).replace(0, 2, "BJ"), "teacher-pass").Body());
    ASSERT_TRUE(validate.ok) << validate.message;
    EXPECT_EQ(ReadAccount(validate.json).id, 3);

    Reply details = Ask("getdetails", Login(teacher).Body());
    ASSERT_TRUE(details.ok);
    EXPECT_EQ(ReadSchool(details.json).name, "Oakfield Primary School");
    EXPECT_EQ(details.json.GetString("students").size(), 19u); // a change stamp
    Reply students = Ask("getstudents", Login(teacher).Body());
    ASSERT_EQ(ReadStudents(students.json).size(), 3u);
    EXPECT_EQ(ReadStudents(students.json)[1].forename, "Zoë");
    Reply paragraphs = Ask("getparagraphs", Login(teacher).AddText("report", "2").Body());
    std::vector<Paragraph> texts = ReadParagraphs(paragraphs.json);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].body, "[forename] works hard in mathematics.");
    EXPECT_EQ(texts[0].checksum, TextChecksum(texts[0].body)); // the server's checksum is ours
}

TEST_F(ClientServer, EncipheredFieldsReadWithTheSchoolsKey)
{
    // Set before Connect, which is what sends the school to the server.
    school.Set("encipher", qv::json::MakeBool(true));
    Connect();
    Reply students = Ask("getstudents", Login(teacher).Body());
    ASSERT_TRUE(students.ok);
    // The raw reply still holds the field enciphered, marked by a leading "~".
    EXPECT_EQ(students.json.Get("students").items[0].GetString("forename")[0], '~');
    // The key is used when the reply is read, not when it arrives, so the same reply can be read
    // below with another key.
    SetFieldKey(code);
    EXPECT_EQ(ReadStudents(students.json)[0].forename, "Thomas");
    SetFieldKey("another school");
    // With the wrong key the name comes back empty rather than as garbled text.
    EXPECT_EQ(ReadStudents(students.json)[0].forename, "");
    // The key isn't held by the client and would outlast this test, so it is set back for the next
    // one.
    SetFieldKey("");
}

TEST_F(ClientServer, SavingDetectsAnotherTeachersChangeAndSendAgain)
{
    Connect();
    // Saves one section as a given teacher. "oldcheck" is the checksum of the version the teacher
    // began from, which is how the server notices that someone else saved meanwhile. A paragraph
    // of 0 is left out of the request.
    auto save = [&](const SignIn& who, const std::string& text, const std::string& oldcheck, int paragraph) {
        Request r = Login(who);
        r.AddText("newcheck", TextChecksum(text)).AddText("body", qv::Base64Url(text)).AddText("report", "2");
        r.AddText("state", "2").AddText("assessment", "0").AddText("assesstext", "").AddText("words", "4");
        r.AddText("scaler", "0").AddText("grade", "").AddText("document", "500").AddText("subject", "20");
        r.AddText("student", "100");
        if (paragraph) r.AddNumber("paragraph", paragraph);
        r.AddText("oldcheck", oldcheck);
        return Ask("saveparagraph", r.Body(), 1);
    };
    const std::string stored = "[forename] works hard in mathematics.";
    // The stored text is still the one this save starts from, so it is accepted.
    Reply accepted = save(teacher, "Tom counts well.", TextChecksum(stored), 900);
    ASSERT_TRUE(accepted.ok) << accepted.message;
    // The fallback is 9 so that a reply without "lencheck" fails the check instead of passing as
    // 0.
    EXPECT_EQ(accepted.json.GetInt("lencheck", 9), 0);
    EXPECT_EQ(DecodeField(accepted.json.GetString("body")), "Tom counts well.");
    EXPECT_EQ(accepted.json.GetString("checksum"), TextChecksum("Tom counts well."));

    // The head saves from the old version: the server keeps the teacher's and says so.
    Reply conflict = save(head, "Tom is a mathematician.", TextChecksum(stored), 900);
    // A conflict isn't a refusal: the reply is ok, and the caller must look at the body and
    // "olduser" to see that its text wasn't kept. 3 is Ben's id.
    ASSERT_TRUE(conflict.ok);
    EXPECT_EQ(DecodeField(conflict.json.GetString("body")), "Tom counts well.");
    EXPECT_EQ(conflict.json.GetInt("olduser", 0), 3);

    qv::json::Value control = qv::json::MakeObject();
    control.Set("school", qv::json::MakeString(code));
    // Makes the server ask for one save to be sent again. It answers with a "lencheck" of -1.
    control.Set("send_again", qv::json::MakeInt(1));
    ASSERT_TRUE(qv::test::ServerControl(control));
    Reply again = save(teacher, "Tom counts very well.", TextChecksum("Tom counts well."), 900);
    EXPECT_EQ(again.json.GetInt("lencheck", 0), -1);
    qv::json::Value state = qv::test::ServerState(code);
    // The save answered with -1 stored nothing, so a caller that ignored it would lose the new
    // text.
    EXPECT_EQ(state.Get("paragraphs").items[0].GetString("body"), "Tom counts well.");
}

TEST_F(ClientServer, TheServerEnforcesRightsAndLocks)
{
    Connect();
    // Ben teaches English and Mathematics; Robins is not his class and Music not his subject.
    Request music = Login(teacher);
    music.AddText("newcheck", TextChecksum("x")).AddText("body", qv::Base64Url("x")).AddText("report", "2");
    music.AddText("document", "0").AddText("subject", "27").AddText("student", "100").AddText("oldcheck", "0");
    Reply own = Ask("saveparagraph", music.Body(), 1);
    EXPECT_TRUE(own.ok) << own.message; // his own class: every subject

    // A music teacher writing Mathematics for a pupil who isn't in Ben's class: neither the
    // subject nor the class gives the right.
    Request maths = Login(patel);
    maths.AddText("newcheck", TextChecksum("y")).AddText("body", qv::Base64Url("y")).AddText("report", "2");
    maths.AddText("subject", "20").AddText("student", "102").AddText("oldcheck", "0");
    Reply locked = Ask("saveparagraph", maths.Body(), 1);
    EXPECT_FALSE(locked.ok);
    EXPECT_EQ(locked.message, "Only the teachers of this subject can change this section.");

    // Sent by the head, whose rights allow more than a teacher's, to show that the past set itself
    // is closed.
    Request past = Login(head);
    past.AddText("report", "1").AddText("subject", "20").AddText("student", "100").AddText("oldcheck", "0");
    EXPECT_EQ(Ask("saveparagraph", past.Body(), 1).message, "Past report sets are read-only.");

    Reply details = Ask("updatedetails", Login(teacher).AddText("vars", "x=1").Body(), 1);
    EXPECT_EQ(details.message, "Only the school's administrator can do that.");
    EXPECT_EQ(Ask("nosuchrequest", Login(teacher).Body()).message, "Unknown request: nosuchrequest");

    // Adding a pupil: the teacher has no add right and the school doesn't allow it.
    Student pupil;
    // The pupil has no id, which makes this upload an addition: three pupils become four.
    pupil.forename = "Ada";
    pupil.surname = "Lovelace";
    pupil.form_id = 1;
    EXPECT_EQ(Ask("uploadstudent", Login(teacher).AddStudent(pupil).Body(), 1).message,
              "You can't change the pupils list.");
    Reply added = Ask("uploadstudent", Login(head).AddStudent(pupil).Body(), 1);
    ASSERT_TRUE(added.ok) << added.message;
    std::vector<Student> all = ReadStudents(Ask("getstudents", Login(head).Body()).json);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[3].forename, "Ada");
    // The date of birth was never given, and it reads back as empty.
    EXPECT_EQ(all[3].dob, "");
}

TEST_F(ClientServer, ReadsGoToTheOtherHostWritesOnlyWhenNothingWasSent)
{
    // Connect isn't used here, because it would set one fixed address and leave the client no
    // second host to turn to.
    ASSERT_TRUE(qv::test::LoadSchool(school));
    ConnectionSettings settings;
    settings.ssl = false;
    settings.mainHost = "127.0.0.1:1"; // nothing listens there
    settings.alternateHost = SchoolServer().http.substr(7);
    client.SetConnection(settings);
    client.Start(qv::SchoolServerSender(), nullptr);
    Reply read = Ask("getdetails", Login(teacher).Body());
    EXPECT_TRUE(read.ok) << read.message;
    EXPECT_EQ(client.AnsweredBy(), settings.alternateHost);
    // Passed as a write, so the client may repeat it on the other host just because the first
    // connection was refused. Had the first host received it, a repeat might carry out the change
    // twice.
    Reply write = Ask("downloaddocument", Login(teacher).AddText("idonly", "1").AddText("student", "101")
                                              .AddText("report", "2").Body(), 1);
    EXPECT_TRUE(write.ok) << write.message; // refused connection: nothing was sent, so it went again
    EXPECT_EQ(ReadDocuments(write.json, "document").size(), 1u);
}

TEST_F(ClientServer, NoAnswerIsOfflineWithTheHttpSentence)
{
    // The address replaces both hosts, so there is nowhere else to try.
    Connect(false, "http://127.0.0.1:1");
    Reply r = Ask("getdetails", Login(teacher).Body());
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.offline);
    EXPECT_EQ(r.message, "Couldn't connect to the school server.");
    // No server has answered, so there is no name to give.
    EXPECT_EQ(client.AnsweredBy(), "");
}

TEST_F(ClientServer, WebServiceSignsInCarriesTheTokenAndSignsOut)
{
    // A school marked this way has moved to the web service. The older service still replies ok,
    // but with "moved" set to "web", so the caller must look for that.
    school.Set("web", qv::json::MakeBool(true));
    Connect();
    Reply moved = Ask("getusernames", Request::WithLicence(code, "0.1.0").Body());
    ASSERT_TRUE(moved.ok);
    EXPECT_EQ(moved.json.GetString("moved"), "web");
    // Stopped before its address changes; Connect then starts it again on the web service.
    client.Stop();

    Connect(true);
    // This hands over the details without signing in yet: the log below shows the list of users
    // fetched before the first session is opened.
    client.SetWebSignIn(code, teacher.login, "teacher-pass");
    Reply names = Ask("getusernames", Request::WithLicence(code, "0.1.0").Body());
    ASSERT_TRUE(names.ok) << names.message;
    EXPECT_EQ(ReadUserNames(names.json).size(), 4u);
    Reply validate = Ask("validate", Validate(code, teacher.login, "teacher-pass").Body());
    ASSERT_TRUE(validate.ok) << validate.message;
    EXPECT_EQ(ReadAccount(validate.json).id, 3);
    Reply reports = Ask("getreports", Login(teacher).Body());
    ASSERT_EQ(ReadReports(reports.json).size(), 2u);

    // The service forgets the session: the client signs in again by itself.
    qv::json::Value expire = qv::json::MakeObject();
    expire.Set("school", qv::json::MakeString(code));
    expire.Set("expire_tokens", qv::json::MakeBool(true));
    ASSERT_TRUE(qv::test::ServerControl(expire));
    // This one call becomes three requests: the first is turned down for its old token, a new
    // session is opened, and the request goes again.
    Reply students = Ask("getstudents", Login(teacher).Body());
    ASSERT_TRUE(students.ok) << students.message;
    EXPECT_EQ(ReadStudents(students.json).size(), 3u);

    client.SignOut();
    // Read straight after SignOut and expected to hold its DELETE, so SignOut has to finish its
    // request before it returns.
    qv::json::Value log = qv::test::ServerLog(code);
    std::vector<std::string> calls;
    for (const qv::json::Value& e : log.items) {
        calls.push_back(e.GetString("method") + " " + e.GetString("path"));
        // Only the sign-in carries the password, and never its digest.
        if (e.GetString("path").starts_with("/v1/legacy/")) {
            EXPECT_FALSE(e.Get("body").Find("password"));
        }
    }
    // The names the client is asked for map to web paths here: validate opens a session and
    // getreports reads report-sets, while getstudents goes through "/v1/legacy/". The first entry
    // comes from before the second Connect, as loading the school again doesn't empty its log.
    std::vector<std::string> expected = {"POST /live/getusernames", "GET /v1/schools/" + code + "/users",
                                         "POST /v1/sessions",       "GET /v1/report-sets",
                                         "POST /v1/legacy/getstudents", "POST /v1/sessions",
                                         "POST /v1/legacy/getstudents", "DELETE /v1/sessions/current"};
    EXPECT_EQ(calls, expected);
}
