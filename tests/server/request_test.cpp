/*
 * Request bodies are built by chained calls and compared as exact text, because the order of the
 * pairs, the escaping and the quoting of numbers are all part of what is sent. The expected
 * digests come from the same functions the program uses, so these tests pin which text is
 * digested, not the digest itself.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "core/json.h"
#include "server/fields.h"
#include "server/request.h"

using qv::legacy::Request;

namespace {
// A type of the test's own, showing that WithLogin accepts an object that merely has the right
// members.
struct SignIn {
    std::string licence = "Oakfield";
    std::string login = "AJones";
    std::string password = "Pa55 word";
};
} // namespace

TEST(Request, PairsInOrderEveryValueAString)
{
    Request r;
    EXPECT_EQ(r.Body(), "{}");
    r.AddText("report", "7").AddNumber("subject", -5).AddNumber("big", INT64_MIN).AddText("body", "");
    EXPECT_EQ(r.Body(), R"({"report":"7","subject":"-5","big":"-9223372036854775808","body":""})");
}

TEST(Request, EscapesQuotesBackslashesAndControlBytes)
{
    Request r;
    // "\x01g" and "\x1fh" work because g and h aren't hex digits and so end the escapes.
    r.AddText("k\"ey", "a\"b\\c\nd\re\tf\x01g\x1fh/é");
    EXPECT_EQ(r.Body(), "{\"k\\\"ey\":\"a\\\"b\\\\c\\nd\\re\\tf\\u0001g\\u001fh/é\"}");
    qv::json::Value parsed;
    ASSERT_TRUE(qv::json::Parse(r.Body(), parsed));
    EXPECT_EQ(parsed.GetExact("k\"ey").text, "a\"b\\c\nd\re\tf\x01g\x1fh/é");
}

TEST(Request, WithLoginSendsTheLowerCasedLoginAndDigests)
{
    SignIn s;
    // The login is lower-cased before use, but the password is digested with its case and space
    // kept.
    std::string expected = "{\"username\":\"ajones\",\"password\":\"" + qv::legacy::PasswordDigest("Pa55 word")
                           + "\",\"check\":\"" + qv::legacy::CheckDigest("ajones") + "\"}";
    EXPECT_EQ(Request::WithLogin(s).Body(), expected);
    EXPECT_EQ(Request::WithLogin("AJones", "Pa55 word").Body(), expected);
    // Dropping the closing brace from the expected text lets the extra pair follow on.
    EXPECT_EQ(Request::WithLogin(s).AddNumber("report", 7).Body(), expected.substr(0, expected.size() - 1) + ",\"report\":\"7\"}");
}

TEST(Request, WithLicenceSendsTheTrimmedLowerCasedCode)
{
    std::string expected = "{\"licence\":\"oakfield\",\"check\":\"" + qv::legacy::CheckDigest("oakfield")
                           + "\",\"version\":\"cpp-0.1.0\"}";
    EXPECT_EQ(Request::WithLicence("  OakField ", "0.1.0").Body(), expected);
}

TEST(Request, AddStudentSendsThePupilRecordInOrder)
{
    qv::legacy::Student s;
    // An id of 0 means a new pupil, so no "old" pair is sent; with 12 below it comes first.
    s.id = 0;
    s.upn = "A1";
    s.forename = "Thomas";
    s.knownas = "Tom";
    s.surname = "O'Brien";
    s.dob = " 2016-05-04 ";
    s.gender = 0;
    s.form_id = 3;
    s.profile_id = 0;
    s.year_id = -1;
    s.image_id = 9;
    s.copies = 2;
    Request r;
    r.AddStudent(s);
    // The full forename goes out as "proper", and "forename" carries the known-as name, here Tom.
    // The date is trimmed and given midnight as its time.
    EXPECT_EQ(r.Body(), R"({"upn":"A1","proper":"VGhvbWFz","forename":"VG9t","surname":"TydCcmllbg","dob":"2016-05-04 00:00:00",)"
                        R"("gender":"0","form":"3","profile":"0","year":"-1","image":"9","email":"","copies":"2"})");
    s.id = 12;
    s.dob = "";
    s.email = "t@example.org";
    Request again;
    again.AddStudent(s);
    EXPECT_TRUE(again.Body().starts_with(R"({"old":"12","upn":"A1",)")) << again.Body();
    // An empty date is sent as the text NULL, not as an empty string.
    EXPECT_NE(again.Body().find(R"("dob":"NULL")"), std::string::npos);
    EXPECT_NE(again.Body().find(R"("email":"dEBleGFtcGxlLm9yZw")"), std::string::npos);
    s.dob = "2016-05-04 10:00:00";
    Request timed;
    timed.AddStudent(s);
    EXPECT_NE(timed.Body().find(R"("dob":"2016-05-04 10:00:00")"), std::string::npos);
}
