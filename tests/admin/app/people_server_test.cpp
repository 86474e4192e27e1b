// Teachers and pupils kept by the administrator against the school server of
// tests/school_server: a new teacher's password digest as Python makes it
// and their sign-in with it, renaming, what the server refuses, and pupils
// added, found again, removed and deleted, with the pupil form on real frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "admin/passwords.h"
#include "app/app.h"
#include "imgui.h"
#include "platform/folders.h"
#include "tests/support/app_program.h"
#include "tests/support/app_school_admin.h"
#include "tests/support/popup_clicks.h"
#include "tests/support/school_server.h"
#include "tests/support/support.h"
#include "tests/support/ui_input.h"

namespace {

using qv::test::Program;
using qv::test::SchoolServer;

#ifndef _WIN32
// What python3 printed for the script, trimmed.
std::string Python(const std::string& script)
{
    const std::string command = "/usr/bin/python3 -c \"" + script + "\"";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return "";
    std::string text;
    char buffer[512];
    for (size_t n; (n = fread(buffer, 1, sizeof(buffer), pipe)) > 0;)
        text.append(buffer, n);
    pclose(pipe);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}
#endif

class PeopleServer : public qv::test::SchoolAdminApp {
protected:
    PeopleServer() : SchoolAdminApp("people", "qv_people") {}
    // The last request of that name the server had, or null.
    qv::json::Value Last(const std::string& name) const
    {
        qv::json::Value found;
        for (const qv::json::Value& entry : qv::test::ServerLog(code).items)
            if (entry.GetString("name") == name)
                found = entry;
        return found;
    }
    // Waits for the form's write to end; its message then.
    std::string Settled()
    {
        EXPECT_TRUE(Until([&] { return !app().admin.busy; }));
        return app().admin.message;
    }

};

} // namespace

TEST_F(PeopleServer, ANewTeacherGetsTheirPasswordOnceAndSignsInWithIt)
{
    qv::App& a = app();
    a.OpenAdminPage(qv::AdminPage::Teachers);
    program->Frames(2);
    qv::AdminForm& f = a.admin;
    f.isNew = true;
    f.teacher.fullname = "Mrs Ann " + code; // the user name is made from it
    const std::string password = qv::GeneratePassword(true);
    f.password = f.passwordAgain = password;
    f.access.classes = {"Owls"};
    f.teacher.students = 1;
    a.SaveTeacher();
    const std::string login = "ann" + code;
    ASSERT_EQ(Settled(), "Saved. Give them their username (" + login + ") and password (" + password + ").");
    EXPECT_TRUE(f.password.empty() && f.passwordAgain.empty());
    EXPECT_FALSE(f.isNew);
    ASSERT_NE(f.selectedId, 0);
    EXPECT_EQ(f.originalLogin, login);

    // Only the digest travelled, the one Python makes with the server's salt.
    const qv::json::Value sent = Last("createuser");
    const qv::json::Value* body = sent.Find("body");
    ASSERT_TRUE(body);
    EXPECT_EQ(body->GetString("new"), login);
#ifndef _WIN32 // the Python peer runs beside the Linux build
    const std::string digest = Python("import sys,hashlib; sys.path.insert(0,'" + std::string(QV_SOURCE_DIR)
        + "/tests/school_server'); import server; print(hashlib.sha1((server.PASSWORD_SALT+'" + password
        + "'+'--').encode()).hexdigest())");
    EXPECT_EQ(body->GetString("pass"), digest);
#endif
    EXPECT_EQ(body->GetString("pass").size(), 40u);
    EXPECT_EQ(sent.GetString("raw").find(password), std::string::npos);
    EXPECT_EQ(body->GetString("access"), "Owls|*");
    EXPECT_EQ(body->GetString("students"), "1");
    // Never in the status bar, and gone once another teacher is chosen.
    EXPECT_EQ(a.statusText.find(password), std::string::npos);

    // A change of user name sends the old as "new" and the new as "user".
    f.teacher.login = "lee" + code;
    a.SaveTeacher();
    EXPECT_EQ(Settled(), "Saved.");
    const qv::json::Value update = Last("updateuser");
    const qv::json::Value* renamed = update.Find("body");
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->GetString("new"), login);
    EXPECT_EQ(renamed->GetString("user"), "lee" + code);
    EXPECT_EQ(renamed->Find("pass"), nullptr);

    // The new teacher signs in through the program with the password given.
    ASSERT_TRUE(program->SignOut());
    a.userList.clear();
    ASSERT_TRUE(program->SignIn("lee" + code, password));
    EXPECT_EQ(a.teacher.fullname, "Mrs Ann " + code);
    bool counted = false;
    for (const qv::legacy::User& u : a.schoolData.users)
        counted |= u.login == "lee" + code && u.weblogincount == 1 && !u.weblastlogin.empty() && !u.version.empty();
    EXPECT_TRUE(counted);
}

TEST_F(PeopleServer, TheServerRefusesWhatTheWindowDisables)
{
    qv::App& a = app();
    a.OpenAdminPage(qv::AdminPage::Teachers);
    // The administrator deleted or renamed, and a taken user name.
    a.AdminWrite("deleteuser", a.LoginRequest().AddText("old", code), {"getusers"}, {});
    EXPECT_EQ(Settled(), "It wasn't saved: The school's administrator can't be deleted.");
    qv::legacy::User office = a.teacher;
    office.login = "office" + code;
    a.AdminWrite("updateuser", a.LoginRequest().AddUser(office, code, ""), {"getusers"}, {});
    EXPECT_EQ(Settled(), "It wasn't saved: The administrator's username is the licence name: it can't be changed.");
    qv::legacy::User twin;
    twin.login = qv::test::SchoolLogin("bjones", code);
    twin.fullname = "Twin";
    a.AdminWrite("createuser", a.LoginRequest().AddUser(twin, "", "GentleRobin38"), {"getusers"}, {});
    EXPECT_EQ(Settled(), "It wasn't saved: That username is taken: choose another.");

    // A teacher deletes nobody's account, not even their own, and no pupil
    // without the delete right.
    ASSERT_TRUE(program->SignOut());
    a.userList.clear();
    const std::string ben = qv::test::SchoolLogin("bjones", code);
    ASSERT_TRUE(program->SignIn(ben, "teacher-pass"));
    a.AdminWrite("deleteuser", a.LoginRequest().AddText("old", ben), {"getusers"}, {});
    EXPECT_EQ(Settled(), "It wasn't saved: Only the school's administrator can do that.");
    a.AdminWrite("deletestudent", a.LoginRequest().AddNumber("old", 1), {"getstudents"}, {});
    EXPECT_EQ(Settled(), "It wasn't saved: You can't delete pupils: ask the administrator.");
}

TEST_F(PeopleServer, PupilsAreAddedFoundAgainRemovedAndDeleted)
{
    qv::App& a = app();
    a.OpenAdminPage(qv::AdminPage::Pupils);
    program->Frames(2);
    qv::AdminForm& f = a.admin;
    const int32_t owls = a.schoolData.forms.front().id;

    // Twins: the second one saved is found as the row the server just made.
    for (int twin = 0; twin < 2; twin++) {
        f.isNew = true;
        f.selectedId = 0;
        f.pupil = qv::legacy::Student();
        f.pupil.forename = "Sam";
        f.pupil.surname = "Twin";
        f.pupil.form_id = owls;
        f.pupil.dob = "2018-03-21";
        a.SavePupil();
        ASSERT_EQ(Settled(), "Saved.");
    }
    int32_t highest = 0;
    for (const qv::legacy::Student& s : a.schoolData.students)
        if (s.surname == "Twin")
            highest = std::max(highest, s.id);
    EXPECT_EQ(f.selectedId, highest);
    EXPECT_FALSE(f.isNew);
    const qv::json::Value added = Last("uploadstudent");
    const qv::json::Value* sent = added.Find("body");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->Find("old"), nullptr);
    EXPECT_EQ(sent->GetString("dob"), "2018-03-21 00:00:00");
    for (const qv::legacy::Student& s : a.schoolData.students) {
        if (s.id == highest) {
            EXPECT_EQ(s.edited_id, a.teacher.id);
        }
    }

    // Remove sends the unsaved edits too, with no class.
    f.pupil.email = "parent@example.org";
    a.RemovePupil();
    EXPECT_EQ(Settled(), "Removed from their class: they're still in past reports, under no class.");
    EXPECT_EQ(f.pupil.form_id, 0);
    const qv::json::Value removal = Last("uploadstudent");
    const qv::json::Value* removed = removal.Find("body");
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->GetString("old"), std::to_string(highest));
    EXPECT_EQ(removed->GetString("form"), "0");
    EXPECT_NE(removed->GetString("email"), "");

    // The pupil form on real frames: a date typed day first is tidied when
    // the box is left; one it can't read stays, and Save stays off.
    program->Frames(2);
    const std::string form = qv::test::ChildWindowName("All pupils###adm_pupils", "##form");
    ASSERT_FALSE(form.empty());
    auto type = [&](const char* text) {
        f.pupil.dob.clear();
        qv::test::PressItem(qv::test::ItemId(form, {"##studentform", "##dob"}));
        program->Frames(2);
        qv::test::QueueText(text);
        program->Frames(2);
        qv::test::QueueChord(ImGuiKey_Enter);
        program->Frames(3);
    };
    type("21/3/2018");
    EXPECT_EQ(f.pupil.dob, "2018-03-21");
    type("yesterday");
    EXPECT_EQ(f.pupil.dob, "yesterday");

    // Deleted: gone from the table, the form asks for a pupil.
    a.AdminWrite("deletestudent", a.LoginRequest().AddNumber("old", highest), {"getstudents"},
        [&](bool ok, const std::string&) {
            if (ok)
                a.admin.selectedId = 0;
        });
    Settled();
    for (const qv::legacy::Student& s : a.schoolData.students)
        EXPECT_NE(s.id, highest);
    EXPECT_EQ(f.selectedId, 0);
}

TEST_F(PeopleServer, ThePupilDialogStaysUpWithWhatWasTypedUntilTheServerTakesIt)
{
    qv::App& a = app();
    program->Frames(2);
    ASSERT_TRUE(a.commands.RunLine("pupil.add").ok);
    program->Frames(3);
    ASSERT_TRUE(qv::test::PopupShows("Add pupil###pupildlg"));
    qv::PupilDialogState& d = a.pupilDialog;
    EXPECT_EQ(d.form.copies, 1);
    d.form.forename = "Nia";
    d.form.surname = "Hughes";
    d.form.form_id = a.schoolData.forms.front().id;

    qv::json::Value control = qv::json::MakeObject();
    control.Set("school", qv::json::MakeString(code));
    qv::json::Value fail = qv::json::MakeObject();
    fail.Set("uploadstudent", qv::json::MakeString("The school server refused the request."));
    control.Set("fail", fail);
    ASSERT_TRUE(qv::test::ServerControl(control));
    auto press = [&] {
        qv::test::PressItem(qv::test::ItemId("Add pupil###pupildlg", {"Add"}));
        program->Frames(2);
        ASSERT_TRUE(Until([&] { return !d.sending; }));
        program->Frames(2);
    };
    press();
    EXPECT_EQ(d.mode, qv::PupilDialogMode::Add);
    EXPECT_EQ(d.refusal, "It wasn't saved: The school server refused the request.");
    EXPECT_EQ(a.statusText, d.refusal);
    EXPECT_EQ(d.form.forename, "Nia");
    EXPECT_TRUE(qv::test::PopupShows("Add pupil###pupildlg"));

    control.Set("fail", qv::json::MakeObject());
    ASSERT_TRUE(qv::test::ServerControl(control));
    press();
    EXPECT_EQ(d.mode, qv::PupilDialogMode::Closed);
    EXPECT_EQ(a.statusText, "Added Nia Hughes.");
    const qv::json::Value sent = Last("uploadstudent");
    const qv::json::Value* body = sent.Find("body");
    ASSERT_TRUE(body);
    EXPECT_EQ(body->Find("old"), nullptr);
    EXPECT_EQ(body->GetString("forename"), body->GetString("proper")); // known-as taken from the forename
    bool there = false;
    for (const qv::legacy::Student& s : a.schoolData.students)
        there |= s.forename == "Nia" && s.knownas == "Nia" && s.surname == "Hughes";
    EXPECT_TRUE(there);
}
