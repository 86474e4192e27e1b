// Signing out while the school server holds back a request: whatever was
// waiting for its reply is no longer busy, every window holding the school's
// or a teacher's data is closed, and the next teacher to sign in finds
// nothing of it and can start the same work again.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ai/actions.h"
#include "app/app.h"
#include "layout/layout_file.h"
#include "tests/support/app_school_admin.h"
#include "tests/support/school_server.h"
#include "tests/support/support.h"

namespace {

// Fixture for a signed-in administrator whose school server can be told to stall one kind of
// request. Hold picks the request by name, and Heard reads the server's own log, so a test knows
// the request truly arrived rather than only that the app meant to send it.
class SignOutServer : public qv::test::SchoolAdminApp {
protected:
    SignOutServer() : SchoolAdminApp("signout", "qv_sign_out") {}
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a failed ASSERT has ended the test part way, so a
        // hold set in the middle of a case is still lifted here, before the base class takes the
        // rest down.
        Hold("");
        SchoolAdminApp::TearDown();
    }
    // The server answers the request a byte every ten seconds: held back
    // until the client gives up on it ("" holds nothing).
    void Hold(const std::string& name)
    {
        // TearDown also runs when SetUp failed, and then there may be no school code to address
        // the server with.
        if (code.empty())
            return;
        qv::json::Value slow = qv::json::MakeObject();
        // The delay is in milliseconds for each byte. With an empty name the object stays empty
        // but is still sent below, which is what lifts an earlier hold.
        if (!name.empty())
            slow.Set(name, qv::json::MakeInt(10000));
        qv::json::Value control = qv::json::MakeObject();
        control.Set("school", qv::json::MakeString(code));
        control.Set("slow", slow);
        ASSERT_TRUE(qv::test::ServerControl(control));
    }
    // The log keeps growing over a test, so the count means something only against one taken
    // earlier.
    size_t Heard(const std::string& name) const
    {
        size_t n = 0;
        for (const qv::json::Value& entry : qv::test::ServerLog(code).items)
            n += entry.GetString("name") == name;
        return n;
    }
    std::string LayoutFileText() const
    {
        qv::layout::LayoutFile file;
        file.name = "Held back";
        file.sectionList = "1S,20,4";
        file.subjects = {{20, "Mathematics", "Mathematics"}};
        return qv::layout::WriteLayoutFile(file);
    }
};

} // namespace

TEST_F(SignOutServer, EveryRequestHeldBackLeavesNothingBusyOrOpen)
{
    // One window or job to be caught waiting. start fills in the state by hand and sends the
    // request; waiting joins its flags with "or", so it is true if any one is set and false only
    // when every one is cleared. That makes the single test fit for use both before and after
    // signing out.
    struct Case {
        const char* what;
        const char* request;
        std::function<void(qv::App&)> start;
        std::function<bool(const qv::App&)> waiting;
    };
    // Declared before the cases because the import's lambda holds it by reference; the import
    // after the loop sends the same text again.
    const std::string layoutText = LayoutFileText();
    const std::vector<Case> cases = {
        {"a Word template's new subject", "uploadsubject",
            [](qv::App& a) {
                qv::WordTemplateWindow& w = a.wordTemplate;
                w.open = true;
                w.name = "From Word";
                // newSubjects and addSubject go side by side, one tick for each subject, so they
                // are given the same length.
                w.result.newSubjects = {"Forest School"};
                w.addSubject = {true};
                w.busy = true;
                a.WordTemplateAddSubjects(0, {0});
            },
            [](const qv::App& a) { return a.wordTemplate.busy || a.wordTemplate.open; }},
        {"a layout file's import", "uploadprofile",
            [&](qv::App& a) { a.ImportLayoutFile(layoutText, {}, true, "Held back"); },
            [](const qv::App& a) { return a.layoutImport.active; }},
        {"a tidied signature", "uploadimage",
            [](qv::App& a) {
                a.OpenSignatureTidy(0, 1, "Signature - Office");
                a.signatureTidy.result.width = a.signatureTidy.result.height = 4;
                // The buffer has to match the size set above: 4 wide by 4 high with 4 values a
                // pixel is 64 values.
                a.signatureTidy.result.pixels.assign(4 * 4 * 4, 0);
                a.signatureTidy.uploading = true;
                a.SignatureDone();
            },
            [](const qv::App& a) { return a.signatureTidy.uploading || a.signatureTidy.open; }},
        {"the school's style", "updatedetails",
            [](qv::App& a) {
                a.styleWindow = qv::StyleWindowState();
                a.styleWindow.open = true;
                a.SaveSchoolStyle();
            },
            [](const qv::App& a) { return a.styleWindow.busy || a.styleWindow.open; }},
        {"a class saved", "uploadform",
            [](qv::App& a) {
                a.OpenAdminPage(qv::AdminPage::Classes);
                // front() needs the school to have at least one class, as do the two pupil cases
                // below.
                a.admin.schoolClass = a.schoolData.forms.front();
                a.admin.selectedId = a.admin.schoolClass.id;
                a.SaveClass();
            },
            [](const qv::App& a) { return a.admin.busy || a.admin.page != qv::AdminPage::None; }},
        {"the pupil dialog", "uploadstudent",
            [&](qv::App& a) {
                a.pupilDialog.mode = qv::PupilDialogMode::Add;
                program->Frames(3); // opened, with a fresh form
                a.pupilDialog.form.forename = "Held";
                a.pupilDialog.form.surname = "Back";
                a.pupilDialog.form.form_id = a.schoolData.forms.front().id;
                a.SendPupilDialog();
            },
            [](const qv::App& a) {
                return a.pupilDialog.sending || a.pupilDialog.mode != qv::PupilDialogMode::Closed;
            }},
        {"the pupil import", "uploadstudent",
            [](qv::App& a) {
                a.OpenPupilImport();
                qv::PupilImportRow row;
                row.pupil.upn = "H123456789012";
                row.pupil.forename = row.pupil.knownAs = "Held";
                row.pupil.surname = "Back";
                row.pupil.classId = a.schoolData.forms.front().id;
                row.pupil.gender = 1;
                a.pupilImport.rows = {row};
                a.StartPupilImport(false);
            },
            [](const qv::App& a) { return a.pupilImport.importing || a.pupilImport.open; }},
        {"the GDPR export", "allowbackup",
            [&](qv::App& a) {
                a.gdpr.open = true;
                a.StartGdprExport((data / "held.gdpr").string());
            },
            [](const qv::App& a) { return a.gdpr.exporting || a.gdpr.open; }},
        {"the statement banks", "updatedetails",
            [](qv::App& a) {
                a.banksAdmin = qv::BanksAdminState();
                a.banksAdmin.open = true;
                a.banksAdmin.edited = "A bank";
                a.SaveBanks();
            },
            [](const qv::App& a) { return a.banksAdmin.busy || a.banksAdmin.open; }},
        {"the new set of reports wizard", "uploadreport",
            [](qv::App& a) {
                a.OpenQuickstart();
                a.quickstart.setName = "Held back";
                a.StartQuickstart(true);
            },
            [](const qv::App& a) { return a.quickstart.running || a.quickstart.open; }},
        {"the school's AI settings", "getdetails",
            [](qv::App& a) {
                qv::SchoolAiWindowState& w = a.schoolAiWindow;
                w = qv::SchoolAiWindowState();
                // Marked as loaded by hand, so the edit starts from the school's present settings.
                // The save is then caught at its getdetails request, and loaded must be cleared
                // along with the window.
                w.open = w.loaded = true;
                w.edit = a.SchoolAi();
                w.edit.defaultLevel = 2;
                a.SaveSchoolAi();
            },
            [](const qv::App& a) {
                return a.schoolAiWindow.saving || a.schoolAiWindow.open || a.schoolAiWindow.loaded;
            }},
        {"the school's AI actions", "updatedetails",
            [](qv::App& a) {
                qv::AiActionsForm& f = a.aiActionsForm;
                f = qv::AiActionsForm();
                f.open = true;
                // The list itself is part of what waiting looks at: a closed form that still held
                // the school's actions would fail.
                f.actions = {{true, "held back"}};
                a.SaveAiActions(qv::ai::FormatActions(f.actions));
            },
            [](const qv::App& a) {
                return a.aiActionsForm.saving || a.aiActionsForm.open || !a.aiActionsForm.actions.empty();
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qv::App& a = app();
        // Several cases share a request name. If the style case left one updatedetails in the log,
        // before is 1 for the banks and the wait is for a second. The hold is set before start, or
        // the reply could come back before the sign-out.
        const size_t before = Heard(c.request);
        Hold(c.request);
        c.start(a);
        ASSERT_TRUE(Until([&] { return Heard(c.request) > before; })) << "never sent";
        program->Frames(2);
        // Shows that the hold works. Had the reply already been handled, the checks after signing
        // out would pass without testing anything.
        ASSERT_TRUE(c.waiting(a)) << "not waiting";
        ASSERT_TRUE(program->SignOut());
        EXPECT_FALSE(c.waiting(a));
        // The held request must be dropped at sign-out, not left running until the client gives up
        // on it.
        EXPECT_EQ(a.client->InFlight(), 0);
        // Lifted before signing in, so that nothing the new session asks for is held back too.
        Hold("");
        ASSERT_TRUE(program->SignIn(code, "office-pass"));
        program->Frames(2);
        // Checked a second time after two frames, in case signing in or a late reply brings the
        // old state back.
        EXPECT_FALSE(c.waiting(a)) << "back after signing in again";
    }

    // The next import isn't told another is under way.
    bool imported = false;
    std::string said;
    app().ImportLayoutFile(layoutText, [&](bool ok, const std::string& message) { imported = ok, said = message; }, true,
        "Held back");
    // An import that was refused would also leave active false, so the end of the wait proves
    // nothing by itself. imported starts false and only the callback can make it true; said then
    // gives the reason for a failure.
    ASSERT_TRUE(Until([&] { return !app().layoutImport.active; }));
    EXPECT_TRUE(imported) << said;
}

// The Word template window is the administrator's: another teacher signed in
// on this computer never sees it.
TEST_F(SignOutServer, TheWordTemplateWindowIsTheAdministratorsOnly)
{
    app().wordTemplate.open = true;
    program->Frames(2);
    // The window stays open for the administrator over the same two frames, so its closing further
    // down comes from who is signed in.
    EXPECT_TRUE(app().wordTemplate.open);
    ASSERT_TRUE(program->SignOut());
    ASSERT_TRUE(program->SignIn(qv::test::SchoolLogin("bjones", code), "teacher-pass"));
    ASSERT_FALSE(app().IsAdministrator());
    app().wordTemplate.open = true; // as if left open
    program->Frames(2);
    // The flag was set after the sign-in, so clearing state at sign-out can't account for this;
    // the frames themselves have to close the window.
    EXPECT_FALSE(app().wordTemplate.open);
}
