// The rules of signing in and loading: reusing tables from the copy, the
// sign-in request, the teacher list and the class that opens first.
#include <gtest/gtest.h>

#include "school/load_steps.h"
#include "server/fields.h"
#include "tests/school/view_fixture.h"

using namespace qv;
using namespace qv::testing;

namespace {

json::Value Json(const std::string& text)
{
    json::Value v;
    EXPECT_TRUE(json::Parse(text, v)) << text;
    return v;
}

} // namespace

TEST(LoadSteps, TheEightTablesInTheirOrderWithTheirStamps)
{
    std::vector<std::string> requests, stamps;
    for (const LoadStepRow& row : LoadSteps()) {
        requests.push_back(row.request);
        stamps.push_back(row.stamp);
    }
    EXPECT_EQ(requests, (std::vector<std::string>{"getdetails", "getusers", "getforms", "getprofiles", "getstudents",
                                                  "getsubjects", "getreports", "getimages"}));
    EXPECT_EQ(stamps, (std::vector<std::string>{"", "users", "forms", "profiles", "students", "subjects", "reports",
                                                "images"}));
    EXPECT_STREQ(LoadSteps()[4].progress, "Loading pupils...");
}

TEST(LoadSteps, ATableComesFromTheCopyOnlyWhileItsStampHolds)
{
    OfflineCopy copy;
    copy.replies["getusers"] = R"({"status":"ok","users":[{"id":3,"login":"bjones"}]})";
    copy.replies["getforms"] = "<html>not JSON</html>";
    copy.replies["getdetails"] = R"({"status":"ok"})";
    struct Case {
        const char* why;
        int step;
        std::string fresh, cached;
        bool reused;
    } cases[] = {
        {"the same stamp", 1, "2025-01-02 10:00:00", "2025-01-02 10:00:00", true},
        {"only the first 19 characters count, letters in any case", 1, "2025-01-02T10:00:00.5Z", "2025-01-02t10:00:00",
         true},
        {"a moved stamp", 1, "2025-01-02 10:00:01", "2025-01-02 10:00:00", false},
        {"an empty fresh stamp", 1, "", "", false},
        {"a cached reply that isn't JSON", 2, "2025-01-02 10:00:00", "2025-01-02 10:00:00", false},
        {"a table the copy doesn't hold", 3, "2025-01-02 10:00:00", "2025-01-02 10:00:00", false},
        {"the details, always asked for", 0, "2025-01-02 10:00:00", "2025-01-02 10:00:00", false},
    };
    for (const Case& c : cases) {
        const char* member = LoadSteps()[size_t(c.step)].stamp;
        json::Value fresh = json::MakeObject(), cached = json::MakeObject();
        if (*member != '\0') {
            fresh.Set(member, json::MakeString(c.fresh));
            cached.Set(member, json::MakeString(c.cached));
        }
        json::Value reply;
        EXPECT_EQ(CachedTableReply(c.step, fresh, cached, copy, reply), c.reused) << c.why;
        if (c.reused) {
            EXPECT_EQ(reply.Get("users").items.size(), 1u) << c.why;
        }
    }
}

TEST(LoadSteps, TheSignInRequestHoldsItsFieldsInOrder)
{
    Credentials signIn{"OakField", "BJones", "pass word", false};
    ComputerFacts computer{"ben", "DESK-1", "1920x1080 60Hz", "Windows 11 (build 22631)"};
    json::Value body = Json(ValidateBody(signIn, false, computer));
    EXPECT_EQ(body.keys, (std::vector<std::string>{"username", "password", "licence", "check", "version", "sysuser",
                                                   "sysname", "sysdesk", "sysos"}));
    EXPECT_EQ(body.GetString("username"), "bjones");
    EXPECT_EQ(body.GetString("password"), legacy::PasswordDigest("pass word"));
    EXPECT_EQ(body.GetString("licence"), "oakfield");
    EXPECT_EQ(body.GetString("check"), legacy::CheckDigest("bjones"));
    EXPECT_EQ(body.GetString("version"), "cpp-0.1.0");
    EXPECT_EQ(body.GetString("sysdesk"), "1920x1080 60Hz");

    signIn.invisible = true;
    body = Json(ValidateBody(signIn, true, {}));
    ASSERT_GE(body.keys.size(), 3u);
    EXPECT_EQ(body.keys[0], "invisible");
    EXPECT_EQ(body.keys[1], "beta");
    EXPECT_EQ(body.GetString("beta"), "1");
    EXPECT_EQ(body.GetString("sysuser"), "");
}

TEST(LoadSteps, ASchoolHasMovedWhenTheOlderServerListsNobodyOrSaysSo)
{
    EXPECT_TRUE(SchoolHasMoved(true, Json(R"({"status":"ok","results":[]})")));
    EXPECT_TRUE(SchoolHasMoved(true, Json(R"({"status":"ok","results":[{"id":1,"login":"a"}],"moved":"web"})")));
    EXPECT_TRUE(SchoolHasMoved(false, Json(R"({"status":"error","moved":"yes"})")));
    EXPECT_FALSE(SchoolHasMoved(true, Json(R"({"status":"ok","results":[{"id":1,"login":"a"}]})")));
    EXPECT_FALSE(SchoolHasMoved(false, Json(R"({"status":"error","message":"Unknown."})")));
}

TEST(LoadSteps, TheTeacherListSortsByLoginAndPreselectsTheLastUser)
{
    std::vector<legacy::UserName> users = {{1, "zoe", "Zoë"}, {2, "Ben", "Ben B"}, {3, "adam", "Adam"},
                                           {4, "BEN", "Ben C"}};
    SortTeacherList(users);
    std::vector<std::string> logins;
    for (const legacy::UserName& u : users)
        logins.push_back(u.login);
    EXPECT_EQ(logins, (std::vector<std::string>{"adam", "Ben", "BEN", "zoe"}));
    EXPECT_EQ(PreselectedTeacher(users, "ben"), 2); // the later of the two wins
    EXPECT_EQ(PreselectedTeacher(users, "nobody"), -1);
}

TEST(LoadSteps, TheFirstClassIsTheTeachersOwnWhenItHasPupils)
{
    SchoolData data = SmallSchool();
    data.forms = {MakeForm(1, "Empty", 5), MakeForm(2, "Hidden", 5), MakeForm(3, "Refused", 5), MakeForm(4, "Open", 5)};
    data.forms[1].hidden = true;
    data.students = {MakeStudent(10, 2, "A"), MakeStudent(11, 3, "B"), MakeStudent(12, 4, "C")};
    auto mayOpen = [](int32_t form) { return form != 3; };
    legacy::User teacher = MakeUser(5, "t", "T", 3);
    EXPECT_EQ(FirstClassToOpen(data, teacher, mayOpen), 3); // own class, whatever the access says
    teacher.form_id = 1;                                     // own class without pupils
    EXPECT_EQ(FirstClassToOpen(data, teacher, mayOpen), 4);
    data.students.pop_back();
    EXPECT_EQ(FirstClassToOpen(data, teacher, mayOpen), 0);
}

TEST(LoadSteps, TheAccountsUserAndTheDataProtectionContact)
{
    SchoolData data = SmallSchool();
    data.users = {MakeUser(3, "a", "First"), MakeUser(4, "b", "Other"), MakeUser(3, "c", "Last")};
    data.account.id = 3;
    ASSERT_NE(AccountUser(data), nullptr);
    EXPECT_EQ(AccountUser(data)->fullname, "Last");
    data.account.id = 9;
    EXPECT_EQ(AccountUser(data), nullptr);

    data.account.gdpr.date = "2024-01-01 00:00:00";
    EXPECT_FALSE(GdprContactMissing(data)); // the details hold nothing: the account's counts
    data.details.gdpr.name = "Ann|DPO";
    EXPECT_TRUE(GdprContactMissing(data)); // the details hold one, without a real date
    data.details.gdpr.date = "2018-05-25 00:00:00";
    EXPECT_FALSE(GdprContactMissing(data));
}

TEST(LoadSteps, TheCopyFillsEveryTableButThePictures)
{
    OfflineCopy copy;
    copy.replies["validate"] = R"({"status":"ok","id":"3"})";
    copy.replies["getdetails"] = R"({"status":"ok","report":"2","vsubjects":""})";
    copy.replies["getforms"] = R"({"status":"ok","forms":[{"id":1,"name":"!Owls"}]})";
    copy.replies["getsubjects"] = R"({"status":"ok","subjects":[{"id":20,"name":"Maths"}]})";
    copy.replies["getimages"] = R"({"status":"ok","images":[{"id":7,"name":"Logo"}]})";
    copy.replies["getusers"] = "not JSON";
    SchoolData data = SmallSchool();
    FillFromCopy(copy, data);
    EXPECT_EQ(data.account.id, 3);
    EXPECT_EQ(data.details.report, 2);
    ASSERT_EQ(data.forms.size(), 1u);
    EXPECT_TRUE(data.forms[0].hidden);
    EXPECT_EQ(data.subjects.back().id, 20);
    EXPECT_LT(data.subjects.front().id, 0); // the built-in areas come first
    EXPECT_TRUE(data.users.empty());
    EXPECT_TRUE(data.images.empty());
    EXPECT_TRUE(data.reports.empty());
    EXPECT_EQ(data.loadedReport, 0);
}
