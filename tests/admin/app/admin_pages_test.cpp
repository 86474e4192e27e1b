// The School details, Report sets, Classes, Subjects and Statement banks
// pages against the school server of tests/school_server: the requests
// each sends (read from the server's log), what the server keeps, the
// records chosen again after a save, and the server's own refusals.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "admin/admin_rules.h"
#include "app/app.h"
#include "core/base64.h"
#include "platform/folders.h"
#include "server/request.h"
#include "server/subjects.h"
#include "tests/support/app_program.h"
#include "tests/support/app_school_admin.h"
#include "tests/support/school_server.h"
#include "tests/support/support.h"

namespace {

using qv::test::Program;
using qv::test::SchoolServer;

class AdminPages : public qv::test::SchoolAdminApp {
protected:
    AdminPages() : SchoolAdminApp("pages", "qv_pages") {}
    size_t Logged() const { return qv::test::ServerLog(code).items.size(); }
    // The requests since from, by name, leaving out the pictures the open class shows.
    std::vector<qv::json::Value> Since(size_t from) const
    {
        std::vector<qv::json::Value> found;
        const std::vector<qv::json::Value> log = qv::test::ServerLog(code).items;
        for (size_t i = from; i < log.size(); i++)
            if (log[i].GetString("name") != "downloadimage")
                found.push_back(log[i]);
        return found;
    }
    std::vector<std::string> NamesSince(size_t from) const
    {
        std::vector<std::string> names;
        for (const qv::json::Value& entry : Since(from))
            names.push_back(entry.GetString("name"));
        return names;
    }
    // The body's keys after the sign-in, in the order they were sent.
    static std::vector<std::string> Fields(const qv::json::Value& entry)
    {
        std::vector<std::string> keys;
        for (const std::string& key : entry.Get("body").keys)
            if (key != "username" && key != "password" && key != "check")
                keys.push_back(key);
        return keys;
    }
    // Runs one page action and waits for its write and reload to end.
    void Write(const std::function<void()>& action)
    {
        action();
        ASSERT_TRUE(app().admin.busy);
        ASSERT_TRUE(Until([&] { return !app().admin.busy; }));
    }
    void Fail(const std::string& name, const std::string& message)
    {
        qv::json::Value control = qv::json::MakeObject();
        control.Set("school", qv::json::MakeString(code));
        qv::json::Value fail = qv::json::MakeObject();
        if (!name.empty())
            fail.Set(name, qv::json::MakeString(message));
        control.Set("fail", fail);
        ASSERT_TRUE(qv::test::ServerControl(control));
    }
    qv::json::Value State() const { return qv::test::ServerState(code); }

};

// What python3 makes of a base64url field without its padding.
std::string PythonDecoded(const std::string& field)
{
    const std::string command = "/usr/bin/python3 -c \"import base64,sys; "
        "sys.stdout.write(repr(base64.urlsafe_b64decode(sys.argv[1] + '=' * (-len(sys.argv[1]) % 4)).decode()))\" '"
        + field + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return "";
    std::string text;
    char buffer[512];
    for (size_t n; (n = fread(buffer, 1, sizeof(buffer), pipe)) > 0;)
        text.append(buffer, n);
    pclose(pipe);
    return text;
}

} // namespace

TEST_F(AdminPages, ReportSetsSavedChosenAgainByIdAndTheCurrentOneKept)
{
    app().OpenAdminPage(qv::AdminPage::ReportSets);
    qv::AdminForm& f = app().admin;
    f.isNew = true;
    f.reportSet.name = "Summer 2025"; // the current set's name, twice
    f.reportSet.layout_id = 1;
    size_t before = Logged();
    Write([&] { app().SaveReportSet(); });
    std::vector<qv::json::Value> sent = Since(before);
    ASSERT_EQ(NamesSince(before), (std::vector<std::string>{"uploadreport", "getreports"}));
    EXPECT_EQ(Fields(sent[0]), (std::vector<std::string>{"name", "layout"}));
    EXPECT_EQ(sent[0].Get("body").GetString("layout"), "1");
    EXPECT_EQ(f.message, "Saved.");
    EXPECT_FALSE(f.isNew);
    const int32_t made = f.selectedId;
    EXPECT_GT(made, 2); // the new one, not the current set of that name

    // The older set of the same name, saved hidden, stays the chosen one.
    for (const qv::legacy::Report& r : app().schoolData.reports)
        if (r.id == 2)
            f.reportSet = r, f.selectedId = 2;
    before = Logged();
    Write([&] { app().HideReportSet(false); });
    EXPECT_EQ(Since(before)[0].Get("body").GetString("name"), "!Summer 2025");
    EXPECT_TRUE(f.reportSet.hidden);
    Write([&] { app().SaveReportSet(); });
    EXPECT_EQ(f.selectedId, 2);

    // The server keeps the current set whatever asks it to go.
    Write([&] { app().DeleteReportSet(2); });
    EXPECT_TRUE(f.message.starts_with("It wasn't saved: ")) << f.message;
    EXPECT_EQ(f.selectedId, 2);
    Write([&] { app().DeleteReportSet(made); });
    EXPECT_EQ(f.selectedId, 0);
    for (const qv::legacy::Report& r : app().schoolData.reports)
        EXPECT_NE(r.id, made);
}

TEST_F(AdminPages, ClassesSavedHiddenAndOnlyEmptyOnesDeleted)
{
    app().OpenAdminPage(qv::AdminPage::Classes);
    qv::AdminForm& f = app().admin;
    // Another class named as Owls: saving Owls must not swap to it.
    f.isNew = true;
    f.schoolClass = {};
    f.schoolClass.year = 1;
    f.schoolClass.name = "Owls";
    size_t before = Logged();
    Write([&] { app().SaveClass(); });
    std::vector<qv::json::Value> sent = Since(before);
    EXPECT_EQ(Fields(sent[0]),
        (std::vector<std::string>{"name", "profile", "profile1", "profile2", "next", "year", "image", "matched"}));
    EXPECT_EQ(sent[0].Get("body").GetString("year"), "1");
    const int32_t second = f.selectedId;
    EXPECT_GT(second, 2);

    for (const qv::legacy::Form& c : app().schoolData.forms)
        if (c.id == 1)
            f.schoolClass = c, f.selectedId = 1;
    f.schoolClass.hidden = true;
    f.schoolClass.profile1_id = 0; // "(the summer one)"
    before = Logged();
    Write([&] { app().SaveClass(); });
    const qv::json::Value body = Since(before)[0].Get("body");
    EXPECT_EQ(body.GetString("old"), "1");
    EXPECT_EQ(body.GetString("name"), "!Owls");
    EXPECT_EQ(body.GetString("profile1"), "0");
    EXPECT_EQ(f.selectedId, 1);

    // Owls has two pupils: the popup offers no deletion, and Cancel sends nothing.
    f.deleteId = 1;
    ASSERT_TRUE(program->Shows("Delete class?"));
    before = Logged();
    program->Click("Delete class?", 1, {100, 100, 100}); // Delete, disabled
    EXPECT_EQ(f.deleteId, 1);
    program->Click("Delete class?", 2, {100, 100, 100});
    EXPECT_TRUE(Until([&] { return f.deleteId == 0; }));
    EXPECT_FALSE(program->Shows("Delete class?"));
    EXPECT_EQ(Logged(), before);
    // The server refuses as the popup would.
    Write([&] { app().DeleteClass(1); });
    EXPECT_TRUE(f.message.starts_with("It wasn't saved: ")) << f.message;
    Write([&] { app().DeleteClass(second); });
    EXPECT_EQ(f.selectedId, 0);
    EXPECT_EQ(app().schoolData.forms.size(), 2u);

    // A photo needs a class first.
    app().DropClassPhoto((data / "photo.png").string());
    EXPECT_EQ(f.message, "Choose a class first, then drop its photo on this window.");
}

TEST_F(AdminPages, SubjectsRenamedThroughTheRenamesTextAndKeptWhileALayoutUsesThem)
{
    app().OpenAdminPage(qv::AdminPage::Subjects);
    qv::AdminForm& f = app().admin;
    const std::vector<qv::legacy::Subject> builtIn = qv::legacy::BuildSubjectList("", {});
    auto choose = [&](int32_t id) {
        for (const qv::legacy::Subject& s : app().schoolData.subjects)
            if (s.id == id)
                f.subject = s, f.selectedId = id, f.isNew = false;
    };
    choose(-5);
    f.subject.name = "Number work";
    size_t before = Logged();
    Write([&] { app().SaveSubject(); });
    std::vector<qv::json::Value> sent = Since(before);
    ASSERT_EQ(NamesSince(before), (std::vector<std::string>{"updatedetails", "getdetails"}));
    EXPECT_EQ(Fields(sent[0]), (std::vector<std::string>{"vsubjects"}));
    const std::string expected = "'5\\tNumber work\\t" + builtIn[4].bank + "\\r'";
    if (std::system("/usr/bin/python3 -c 1 2>/dev/null") == 0) {
        EXPECT_EQ(PythonDecoded(sent[0].Get("body").GetString("vsubjects")), expected);
    }
    EXPECT_EQ(f.message, "Saved.");
    EXPECT_EQ(app().schoolData.subjects[4].name, "Number work");

    // Hidden by a "!" typed into its name, then unhidden back to its default: no line, sent empty.
    f.subject.name = "!" + builtIn[4].name;
    Write([&] { app().SaveSubject(); });
    EXPECT_EQ(app().schoolData.subjects[4].name, "!Mathematics");
    before = Logged();
    Write([&] { app().HideSubject(false); });
    EXPECT_EQ(Since(before)[0].Get("body").GetString("vsubjects"), "");
    EXPECT_EQ(f.subject.name, "Mathematics");
    EXPECT_EQ(app().schoolData.details.vsubjects, "");

    // Mathematics (20) is in the Main report layout: named, and the server keeps it.
    EXPECT_EQ(app().LayoutsUsingSubject(20), "Main report");
    EXPECT_EQ(app().LayoutsUsingSubject(-5), "");
    choose(20);
    Write([&] { app().DeleteSubject(20); });
    EXPECT_TRUE(f.message.starts_with("It wasn't saved: ")) << f.message;

    // A new subject, saved, is chosen; then hidden from the popup and deleted.
    f.isNew = true;
    f.selectedId = 0;
    f.subject = {0, "Drama", "Drama"};
    before = Logged();
    Write([&] { app().SaveSubject(); });
    EXPECT_EQ(Fields(Since(before)[0]), (std::vector<std::string>{"name", "bank"}));
    const int32_t drama = f.selectedId;
    ASSERT_GT(drama, 27);
    EXPECT_EQ(f.subject.name, "Drama");
    Write([&] { app().HideSubject(true); });
    choose(drama);
    EXPECT_EQ(f.subject.name, "!Drama");
    Write([&] { app().DeleteSubject(drama); });
    EXPECT_EQ(f.selectedId, 0);
}

TEST_F(AdminPages, SchoolDetailsSentInOrderWithTheGradesLeftThatAreUsed)
{
    app().OpenAdminPage(qv::AdminPage::SchoolDetails);
    qv::AdminForm& f = app().admin;
    ASSERT_EQ(f.grades.size(), 10u);
    f.details.address = "1 Orchard Lane\rOakfield\rOK1 2AB";
    f.details.headteacher = "0"; // "(none)"
    f.grades[0] = {true, "Effort", "Poor,Fair,Good"};
    const size_t before = Logged();
    Write([&] { app().SaveSchoolDetails(); });
    std::vector<qv::json::Value> sent = Since(before);
    ASSERT_EQ(NamesSince(before), (std::vector<std::string>{"updatedetails", "getdetails"}));
    EXPECT_EQ(Fields(sent[0]), (std::vector<std::string>{"name", "address", "telephone", "website", "email",
                                   "sessions", "head", "deputy", "image", "report", "grades"}));
    EXPECT_EQ(sent[0].Get("body").GetString("head"), "0");
    const qv::json::Value details = State().Get("details");
    EXPECT_EQ(details.GetString("grades"), "1Effort=Poor,Fair,Good\r");
    EXPECT_EQ(details.GetString("address"), "1 Orchard Lane\rOakfield\rOK1 2AB");
    EXPECT_EQ(details.GetString("gdprname"), "Ann Clark|Data protection officer"); // not sent: kept
    EXPECT_EQ(details.GetInt("report", 0), 2);
    EXPECT_EQ(app().statusText, "The school's details are saved.");
    EXPECT_EQ(f.page, qv::AdminPage::None);
    EXPECT_EQ(app().schoolData.details.address, "1 Orchard Lane\rOakfield\rOK1 2AB");
}

TEST_F(AdminPages, BanksSavedAloneAndTheDetailsReadAgain)
{
    app().banksAdmin = {};
    app().banksAdmin.open = true;
    app().banksAdmin.edited = qv::legacy::OfferBank("", "Science");
    const size_t before = Logged();
    app().SaveBanks();
    ASSERT_TRUE(Until([&] { return !app().banksAdmin.busy && app().banksAdmin.message == "Saved."; }));
    ASSERT_TRUE(Until([&] { return NamesSince(before).size() >= 2; }));
    std::vector<qv::json::Value> sent = Since(before);
    EXPECT_EQ(NamesSince(before), (std::vector<std::string>{"updatedetails", "getdetails"}));
    EXPECT_EQ(Fields(sent[0]), (std::vector<std::string>{"banks"}));
    EXPECT_EQ(State().Get("details").GetString("banks"), "Science\r");
    EXPECT_EQ(app().schoolData.details.banks, "Science\r");
    EXPECT_TRUE(app().BankAllowed("Science"));

    Fail("updatedetails", "Not now.");
    app().banksAdmin.edited = "";
    app().SaveBanks();
    ASSERT_TRUE(Until([&] { return !app().banksAdmin.busy; }));
    EXPECT_EQ(app().banksAdmin.message, "It wasn't saved: Not now.");
    EXPECT_EQ(app().schoolData.details.banks, "Science\r");
}
