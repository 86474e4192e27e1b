// The upload records as the server reads them: each builder's fields in
// order, hidden marks, ids only for records on the server, encoded texts;
// and the access texts read and written back.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/json.h"
#include "server/fields.h"
#include "server/readers.h"
#include "server/request.h"
#include "server/text_helpers.h"
#include "server/user_access.h"

using namespace qv::legacy;

TEST(UploadBuilders, ReportsClassesAndSubjects)
{
    // Id 7 and layout 2 go out as quoted strings, and the hidden flag becomes a "!" before the
    // name. With id 0 there is no record to replace, so "old" is left out altogether.
    Report set{7, 2, "Summer", true, ""};
    EXPECT_EQ(Request().AddReport(set).Body(), R"({"old":"7","name":"!Summer","layout":"2"})");
    set.id = 0;
    set.hidden = false;
    EXPECT_EQ(Request().AddReport(set).Body(), R"({"name":"Summer","layout":"2"})");

    Form form;
    form.id = 3;
    form.name = "3B";
    form.profile_id = 4;
    form.profile1_id = 5;
    form.profile2_id = 6;
    form.next_id = 9;
    form.year = -2;
    form.image_id = 11;
    form.matched = "3 Blue,3b";
    // The whole body is compared as text, so the order of the fields is part of what is checked.
    EXPECT_EQ(Request().AddForm(form).Body(),
        R"({"old":"3","name":"3B","profile":"4","profile1":"5","profile2":"6","next":"9","year":"-2","image":"11","matched":"3 Blue,3b"})");
    form.hidden = true;
    form.id = 0;
    // The first 17 characters run to the "pr" of "profile": enough to show that "old" is gone and
    // the name, now with its "!", comes first.
    EXPECT_EQ(Request().AddForm(form).Body().substr(0, 17), R"({"name":"!3B","pr)");

    // A built-in subject (negative id) is never sent as "old"; "!" stays.
    EXPECT_EQ(Request().AddSubject({12, "!Art", "Art KS2"}).Body(), R"({"old":"12","name":"!Art","bank":"Art KS2"})");
    EXPECT_EQ(Request().AddSubject({-5, "Number", ""}).Body(), R"({"name":"Number","bank":""})");
}

TEST(UploadBuilders, TeachersWithRenamesAndPasswords)
{
    User u;
    u.login = "BJones";
    u.fullname = "Bea Jones";
    u.email = "";
    u.form_id = 4;
    u.image_id = 8;
    u.access = "*3B|*";
    u.subjects = "Art";
    u.censor = 1;
    u.students = 3;
    // The fields after the login part are the same in the three calls below, so each check spells
    // out only its own beginning.
    const std::string tail = R"("email":"","fullname":")" + EncodeField("Bea Jones")
        + R"(","form":"4","image":"8","access":"*3B|*","subjects":"Art","censor":"1","students":"3"})";
    // The login is sent in lower case. Without a new login or a password, "user" and "pass" are
    // left out.
    EXPECT_EQ(Request().AddUser(u, "", "").Body(), R"({"new":"bjones",)" + tail);
    EXPECT_EQ(Request().AddUser(u, "BJONES", "").Body(), R"({"new":"bjones",)" + tail); // not a rename
    // In a rename "new" carries the new login and "user" the present one, both in lower case. The
    // password goes out as its digest, never as typed.
    EXPECT_EQ(Request().AddUser(u, "bsmith", "s3cret").Body(),
        R"({"new":"bsmith","pass":")" + PasswordDigest("s3cret") + R"(","user":"bjones",)" + tail);
}

TEST(UploadBuilders, SchoolDetailsAndTheDataProtectionContact)
{
    School d;
    d.name = "Oak & Ash";
    d.address = "1 Lane\rTown";
    d.sessions = "1";
    // The two head fields are texts that go out as numbers, read as ToInt reads them: "  12x"
    // becomes "12" and the empty one "0".
    d.headteacher = "  12x";
    d.deputyhead = "";
    d.image = 5;
    d.report = 7;
    // Empty fields are still sent, as empty strings, so the server gets the full set of fields
    // each time.
    EXPECT_EQ(Request().AddSchool(d).Body(), R"({"name":")" + EncodeField("Oak & Ash") + R"(","address":")"
        + EncodeField("1 Lane\rTown")
        + R"(","telephone":"","website":"","email":"","sessions":"1","head":"12","deputy":"0","image":"5","report":"7"})");

    // The last of the five values, a date in 2025, doesn't appear in the body: only the two dates
    // and two names before it are sent.
    GdprInfo g{"2024-03-01 10:00:00", "Ann Lee|Head", "0000-00-00 00:00:00", "", "2025-01-01 00:00:00"};
    EXPECT_EQ(Request().AddGdprInfo(g).Body(), R"({"gdprdate":"2024-03-01 10:00:00","gdprname":")"
        + EncodeField("Ann Lee|Head") + R"(","gdprdelete":"0000-00-00 00:00:00","gdprdelname":""})");
    g.date = "";
    // An empty date is sent as the all-zero date, the same form a date that was never set has
    // above.
    EXPECT_NE(Request().AddGdprInfo(g).Body().find(R"("gdprdate":"0000-00-00 00:00:00")"), std::string::npos);
}

TEST(UserAccessText, ReadAndWrittenBack)
{
    // The part before the first "|" lists the classes: "*" alone opens all of them, and "*4A"
    // marks 4A as a class taught. In the third row the second 3B and the empty entry are dropped,
    // which leaves 3B and 4A. The rest is kept as it stands for past sets, so "a|b|c" has "b|c"
    // there. Without a "|" the past part is "*", but with nothing after the "|" it stays empty.
    struct Case {
        const char* text;
        bool all;
        std::vector<std::string> classes, teaches;
        const char* past;
        const char* written;
    } cases[] = {
        {"", false, {}, {}, "*", "|*"},
        {"*", true, {}, {}, "*", "*|*"},
        {" 3B , *4A,,3B|5C,6D", false, {"3B", "4A"}, {"4A"}, "5C,6D", "3B,*4A|5C,6D"},
        {"*,* Robins|", true, {"Robins"}, {"Robins"}, "", "*,*Robins|"},
        {"a|b|c", false, {"a"}, {}, "b|c", "a|b|c"},
    };
    for (const Case& c : cases) {
        UserAccess a = ParseUserAccess(c.text);
        EXPECT_EQ(a.all, c.all) << c.text;
        EXPECT_EQ(a.classes, c.classes) << c.text;
        EXPECT_EQ(a.teaches, c.teaches) << c.text;
        EXPECT_EQ(a.past, c.past) << c.text;
        // The written text is the tidy form, not always the one read: "" comes back as "|*", which
        // spells out that past sets are open.
        EXPECT_EQ(FormatUserAccess(a), c.written) << c.text;
    }
    // A taught class that isn't among the classes is written after them.
    UserAccess odd;
    // Only the two lists are filled; the "|*" in the results comes from the value a new UserAccess
    // starts with.
    odd.classes = {"3B"};
    odd.teaches = {"4A"};
    EXPECT_EQ(FormatUserAccess(odd), "3B,*4A|*");
    odd.classes.clear();
    EXPECT_EQ(FormatUserAccess(odd), "*4A|*");
}

TEST(LessNoCase, ComparesLowerCasedBytes)
{
    EXPECT_TRUE(LessNoCase("apple", "Banana"));
    EXPECT_FALSE(LessNoCase("Banana", "apple"));
    EXPECT_TRUE(LessNoCase("Art", "art history"));
    // False in both directions means the two are equal for sorting. A true in either one would
    // break the strict order that the standard sorts require.
    EXPECT_FALSE(LessNoCase("ART", "art"));
    EXPECT_FALSE(LessNoCase("art", "ART"));
    // The first byte, 0xC3, must compare as unsigned to come after "z" (0x7A); as a signed char it
    // would be negative and sort first.
    EXPECT_TRUE(LessNoCase("Z", "\xc3\xa9")); // bytes, not letters
    std::vector<std::string> v = {"b", "A", "a", "C"};
    // "A" and "a" are equal here, so only a stable sort promises to keep them in the order they
    // came, "A" first.
    std::stable_sort(v.begin(), v.end(), [](const std::string& x, const std::string& y) { return LessNoCase(x, y); });
    EXPECT_EQ(v, (std::vector<std::string>{"A", "a", "b", "C"}));
}

TEST(UploadBuilders, WhatTheBuildersSendReadsBack)
{
    // The fields the builders send, as a server's tables hold them, read back.
    qv::json::Value reply;
    // The reply mixes ids given as numbers and as strings, since both have to be read. The
    // school's name and address come back under "name2" and "address2", not under the names they
    // are sent with.
    ASSERT_TRUE(qv::json::Parse(R"({"status":"ok","id":"9","name2":")" + EncodeField("Oak") + R"(","address2":")"
            + EncodeField("1 Lane\rTown") + R"(","telephone":")" + EncodeField("0123") + R"(","sessions":"1",)"
            + R"("actions":")" + EncodeField("1as a poem\r") + R"(",)"
            + R"("forms":[{"id":3,"name":"!3B","next_id":"4","matched":"3 Blue"}],)"
            + R"("profiles":[{"id":5,"name":"KS1","orientation":"1"}],)"
            + R"("users":[{"id":2,"login":"a","email":")" + EncodeField("a@b.c") + R"(","tokens":"5000000000"}],)"
            + R"("subjects":[{"id":12,"name":"RE","bank":"Religious Education KS2, more"}]})",
        reply));
    School school = ReadSchool(reply);
    EXPECT_EQ(school.id, 9);
    EXPECT_EQ(school.name, "Oak");
    EXPECT_EQ(school.address, "1 Lane\rTown");
    EXPECT_EQ(school.telephone, "0123");
    EXPECT_EQ(school.sessions, "1");
    EXPECT_EQ(school.actions, "1as a poem\r");
    // The "!" is taken off the name and becomes the hidden flag, the reverse of what AddForm does.
    // at(0) throws on an empty list instead of reading past its end.
    Form form = ReadForms(reply).at(0);
    EXPECT_EQ(form.name, "3B");
    EXPECT_TRUE(form.hidden);
    EXPECT_EQ(form.next_id, 4);
    EXPECT_EQ(form.matched, "3 Blue");
    EXPECT_EQ(ReadProfiles(reply).at(0).orientation, 1);
    User user = ReadUsers(reply).at(0);
    EXPECT_EQ(user.email, "a@b.c");
    // Five thousand million doesn't fit in 32 bits, so this fails if the count passes through a
    // smaller integer on the way.
    EXPECT_EQ(user.tokens, 5000000000);
    // The bank loses everything from the comma on, and the "KS2" at its end as well.
    EXPECT_EQ(ReadSubjects(reply).at(0).bank, "Religious Education");
}
