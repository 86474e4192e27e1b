// The wizard on an empty school and as a new set of reports, against the
// school server of tests/school_server: the steps' requests in order, what
// the server holds afterwards, the new class opened, and going on from a
// failed step.
#include <gtest/gtest.h>

#include <memory>

#include "admin/quickstart.h"
#include "app/app.h"
#include "layout/layout_file.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "server/request.h"
#include "tests/support/app_program.h"
#include "tests/support/app_school_admin.h"
#include "tests/support/school_server.h"
#include "tests/support/support.h"

namespace {

using qv::test::Program;
using qv::test::SchoolServer;

class QuickstartServer : public qv::test::SchoolAdminApp {
protected:
    QuickstartServer() : SchoolAdminApp("quick", "qv_quickstart") {}
    void SetUp() override
    {
        if (!StartSchool())
            return;
        // No report sets, classes or layouts, but a data-protection contact.
        qv::json::Value school = qv::test::MadeUpSchool(code);
        for (const char* table : {"reports", "forms", "profiles", "documents", "paragraphs"})
            school.Set(table, qv::json::MakeArray());
        for (qv::json::Value& pupil : school.Find("students")->items)
            pupil.Set("form_id", qv::json::MakeInt(0));
        qv::json::Value* details = school.Find("details");
        details->Set("report", qv::json::MakeInt(0));
        details->Set("email", qv::json::MakeString(""));
        ASSERT_TRUE(qv::test::LoadSchool(school));

        // One layout in the user's own library, with a subject the school lacks.
        qv::layout::LayoutFile file;
        file.name = "Two subjects";
        file.sectionList = "1S,5,4:S,17,4";
        file.subjects = {{5, "Forest school", "Forest school"}, {17, "English", "English"}};
        std::filesystem::create_directories(data / "Settings" / "layouts");
        ASSERT_TRUE(qv::platform::WriteFileSafely(data / "Settings" / "layouts" / "Two subjects.pfl",
            qv::layout::WriteLayoutFile(file)));

        SignInAsAdministrator();
    }
    size_t Logged() const { return qv::test::ServerLog(code).items.size(); }
    std::vector<qv::json::Value> Since(size_t from, const std::string& name = "") const
    {
        std::vector<qv::json::Value> found;
        const std::vector<qv::json::Value> log = qv::test::ServerLog(code).items;
        for (size_t i = from; i < log.size(); i++) {
            const std::string n = log[i].GetString("name");
            if (n.starts_with("get") || n.starts_with("upload") || n.starts_with("update") || n == "markinactive")
                if (name.empty() || n == name)
                    found.push_back(log[i]);
        }
        return found;
    }
    std::vector<std::string> NamesSince(size_t from) const
    {
        std::vector<std::string> names;
        for (const qv::json::Value& entry : Since(from))
            if (entry.GetString("name") != "getdocuments" && entry.GetString("name") != "getparagraphs")
                names.push_back(entry.GetString("name"));
        return names;
    }
    // Runs the wizard as it stands until it has closed and the class is open.
    bool RunToTheEnd(bool confirmed)
    {
        app().statusText.clear();
        app().StartQuickstart(confirmed);
        return Until([&] { return !app().quickstart.open && app().statusText.starts_with("Ready: "); });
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

};

} // namespace

TEST_F(QuickstartServer, AnEmptySchoolGetsItsFirstSetClassAndLayout)
{
    qv::QuickstartState& q = app().quickstart;
    ASSERT_TRUE(q.open); // by itself, after the sign-in
    EXPECT_TRUE(q.first);
    EXPECT_EQ(q.libraryIndex, 0);
    EXPECT_EQ(q.layoutId, 0);
    EXPECT_EQ(q.archive, 1);
    EXPECT_TRUE(q.className.empty());

    app().StartQuickstart(false);
    EXPECT_EQ(q.message, "We need a valid e-mail address, for things like account verification and password recovery.");
    q.email = " office@oakfield.example";
    q.className = "Class 1";
    q.teacher = true;
    q.yourName = "Office Manager";
    const size_t before = Logged();
    ASSERT_TRUE(RunToTheEnd(false)) << q.message;

    EXPECT_EQ(NamesSince(before), (std::vector<std::string>{"uploadreport", "getreports", "updatedetails",
                                      "getdetails", "uploadsubject", "getsubjects", "uploadprofile", "getprofiles",
                                      "uploadform", "getforms", "updateuser", "getusers", "getstudents"}));
    const qv::json::Value user = Since(before, "updateuser").at(0).Get("body");
    EXPECT_EQ(user.keys, (std::vector<std::string>{"username", "password", "check", "new", "fullname", "form"}));
    EXPECT_EQ(user.GetString("form"), std::to_string(q.newClassId));
    EXPECT_EQ(Since(before, "uploadsubject").at(0).Get("body").GetString("name"), "Forest school");

    const qv::json::Value state = qv::test::ServerState(code);
    EXPECT_EQ(state.Get("details").GetInt("report", 0), q.newReportId);
    EXPECT_EQ(state.Get("details").GetString("email"), "office@oakfield.example");
    ASSERT_EQ(app().schoolData.forms.size(), 1u);
    const qv::legacy::Form& made = app().schoolData.forms[0];
    EXPECT_EQ(made.name, "Class 1");
    ASSERT_EQ(app().schoolData.profiles.size(), 1u);
    EXPECT_EQ(made.profile_id, app().schoolData.profiles[0].id);
    EXPECT_EQ(made.profile1_id, made.profile_id);
    EXPECT_EQ(app().teacher.fullname, "Office Manager");
    EXPECT_EQ(app().teacher.form_id, made.id);

    // The new class of the new set is open.
    EXPECT_EQ(app().view.form, q.newClassId);
    EXPECT_EQ(app().view.report, q.newReportId);
    EXPECT_EQ(app().statusText, "Ready: " + q.setName + " for Class 1.");
}

TEST_F(QuickstartServer, ANewSetTakesThePupilsOffAndGoesOnFromAFailedStep)
{
    qv::QuickstartState& q = app().quickstart;
    q.email = "office@oakfield.example";
    q.className = "Class 1";
    q.teacher = false;
    ASSERT_TRUE(RunToTheEnd(false)) << q.message;
    const int32_t firstSet = q.newReportId;

    // Put the pupils in the class, so taking them off shows.
    const std::vector<qv::legacy::Student> pupils = app().schoolData.students;
    for (qv::legacy::Student pupil : pupils) {
        pupil.form_id = q.newClassId;
        bool done = false;
        app().AdminWrite("uploadstudent", app().LoginRequest().AddStudent(pupil), {"getstudents"},
            [&](bool ok, const std::string&) { done = ok; });
        ASSERT_TRUE(Until([&] { return done; }));
    }
    const qv::json::Value filled = qv::test::ServerState(code);
    for (const qv::json::Value& pupil : filled.Get("students").items)
        ASSERT_EQ(pupil.GetInt("form_id", -1), q.newClassId);
    app().OpenQuickstart();
    ASSERT_TRUE(q.open);
    EXPECT_FALSE(q.first);
    EXPECT_EQ(q.step, 0);
    EXPECT_EQ(q.className, "Class 1");
    EXPECT_NE(q.layoutId, 0); // the class's layout for the season
    q.setName = "Next year";
    q.className = " class 1 "; // the same class, only its season's slot changes
    q.archive = 1;
    Fail("uploadform", "The class is busy.");
    size_t before = Logged();
    app().StartQuickstart(false);
    ASSERT_TRUE(q.askConfirm);
    app().StartQuickstart(true);
    ASSERT_TRUE(Until([&] { return !q.running; }));
    EXPECT_EQ(q.message, "The class wasn't saved: The class is busy.");
    EXPECT_EQ(q.step, 3);
    EXPECT_TRUE(q.open);

    // OK again: on from the class, the set already made being this run's own.
    Fail("", "");
    const size_t again = Logged();
    ASSERT_TRUE(RunToTheEnd(true)) << q.message;
    EXPECT_TRUE(Since(again, "uploadreport").empty());
    EXPECT_EQ(Since(again, "uploadform").at(0).Get("body").GetString("old"), std::to_string(q.newClassId));
    const std::vector<qv::json::Value> inactive = Since(before, "markinactive");
    ASSERT_EQ(inactive.size(), 1u);
    EXPECT_EQ(inactive[0].Get("body").GetString("form"), "0");
    EXPECT_EQ(Since(again, "updateuser").at(0).Get("body").GetString("form"), "0"); // doesn't teach

    const qv::json::Value state = qv::test::ServerState(code);
    for (const qv::json::Value& pupil : state.Get("students").items)
        EXPECT_EQ(pupil.GetInt("form_id", -1), 0);
    EXPECT_NE(q.newReportId, firstSet);
    EXPECT_EQ(state.Get("details").GetInt("report", 0), q.newReportId);
    EXPECT_EQ(app().schoolData.forms.size(), 1u);
    EXPECT_EQ(app().view.report, q.newReportId);

    // Failed past the set, then renamed: OK makes a set of the new name
    // rather than going on with the one made under the old.
    app().OpenQuickstart();
    ASSERT_TRUE(q.open);
    q.setName = "Spare set";
    q.className = "Class 1";
    Fail("uploadform", "The class is busy.");
    app().StartQuickstart(true);
    ASSERT_TRUE(Until([&] { return !q.running; }));
    ASSERT_EQ(q.step, 3) << q.message;
    const int32_t spare = q.newReportId;
    Fail("", "");
    q.setName = "Renamed set";
    const size_t renamed = Logged();
    ASSERT_TRUE(RunToTheEnd(true)) << q.message;
    ASSERT_EQ(Since(renamed, "uploadreport").size(), 1u);
    EXPECT_EQ(Since(renamed, "uploadreport")[0].Get("body").GetString("name"), "Renamed set");
    EXPECT_NE(q.newReportId, spare);
    EXPECT_EQ(app().statusText, "Ready: Renamed set for Class 1.");
    bool named = false;
    for (const qv::legacy::Report& r : app().schoolData.reports)
        named |= r.id == app().view.report && r.name == "Renamed set";
    EXPECT_TRUE(named);

    // The wizard shows only while the school's tables are there: not while
    // going back online fetches them again.
    app().OpenQuickstart();
    ASSERT_TRUE(q.open);
    app().reconnecting = true;
    program->Frames(2);
    EXPECT_FALSE(q.open);
    app().reconnecting = false;
}
