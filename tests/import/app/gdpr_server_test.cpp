// The GDPR window, export and import against the school server of
// tests/school_server: the contact and the forget request as the server
// records them, an export checked by Python's zipfile, unzip and PIL, and
// its import into a second school, twice.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <set>

#include "app/app.h"
#include "core/base64.h"
#include "platform/folders.h"
#include "server/fields.h"
#include "server/text_helpers.h"
#include "tests/support/app_program.h"
#include "tests/support/child_process.h"
#include "tests/support/school_server.h"
#include "tests/support/stand_in.h"
#include "tests/support/support.h"

namespace {

using qv::json::Value;
using qv::test::Program;
using qv::test::SchoolServer;

// A 1x1 PNG, as the server keeps pictures: base64.
const char kPng[] = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg";

// The made-up school with a logo, a past set's text and document, and the
// contact as given (none when date is empty).
Value SchoolWith(const std::string& code, const std::string& date)
{
    // Builds on the made-up school, so it relies on that school having at least one document and
    // one text: items[0] of each is copied further down to make the past set.
    Value school = qv::test::MadeUpSchool(code);
    // Names of its own: the built-in subjects of the same names would be
    // found instead.
    for (Value& subject : school.Find("subjects")->items)
        subject.Set("name", qv::json::MakeString(subject.GetString("name") + " at Oakfield"));
    Value* details = school.Find("details");
    // An empty date gives the server's zero date and a blank name, which is how a school without a
    // contact looks; the window then opens by itself after sign-in.
    details->Set("gdprdate", qv::json::MakeString(date.empty() ? "0000-00-00 00:00:00" : date));
    if (date.empty())
        details->Set("gdprname", qv::json::MakeString(""));
    // Three settings, one to a line. The export test expects getdetails.json to hold only
    // "studentadd=0\r\n", so the key and password lines must not reach the file.
    details->Set("variables", qv::json::MakeString("studentadd=0\r\naikey=qv1:very-secret\r\nsmtppassword=hush"));
    Value image = qv::json::MakeObject();
    // The id names the member in the export: 7 becomes image7.json, which the export test expects
    // by name.
    image.Set("id", qv::json::MakeInt(7));
    image.Set("name", qv::json::MakeString("School logo"));
    image.Set("imagetype_id", qv::json::MakeInt(1));
    image.Set("graphic", qv::json::MakeString(kPng));
    // The checksum is taken over the base64 text as stored, not over the picture's decoded bytes.
    image.Set("crc", qv::json::MakeString(qv::legacy::TextChecksum(kPng)));
    school.Find("images")->Push(image);
    // A copy, so the pupil and class of the original stay on it and only the id and the report set
    // change. The same pupil thus has a report in set 1 as well as in the school's own set 2.
    Value document = school.Get("documents").items[0];
    document.Set("id", qv::json::MakeInt(501));
    document.Set("report_id", qv::json::MakeInt(1));
    school.Find("documents")->Push(document);
    Value text = school.Get("paragraphs").items[0];
    text.Set("id", qv::json::MakeInt(901));
    text.Set("report_id", qv::json::MakeInt(1));
    // Must be the id given to the document above, or the text would belong to no report. Exported,
    // the pair appears as documents1.json followed by paragraph901.txt.
    text.Set("document_id", qv::json::MakeInt(501));
    text.Set("body", qv::json::MakeString("Last year's words."));
    school.Find("paragraphs")->Push(text);
    return school;
}

// Runs the script with args as sys.argv[1] onwards and returns what it printed. A Python assert
// that fails makes the exit code non-zero, which fails the test and shows the output. EXPECT is
// used because gtest's ASSERT macros can't be used in a function that returns a value.
std::string Python(const std::string& script, const std::vector<std::string>& args)
{
    std::vector<std::string> command = {"/usr/bin/python3", "-c", script};
    command.insert(command.end(), args.begin(), args.end());
    std::string out;
    EXPECT_EQ(qv::test::RunProgram(command, out), 0) << out;
    return out;
}

// Each test loads a school into the server, signs in, drives the app through its own methods and
// then compares the app's messages with what the server holds or logged. SignIn creates the
// program, so app() and Log() may be used only after it. Requests and worker threads move on only
// while program->Run turns the loop, so each start is followed by a Run that waits for a flag.
class GdprServer : public ::testing::Test {
protected:
    void SetUp() override
    {
#ifdef _WIN32
        GTEST_SKIP() << "Python's zipfile and PIL check the file: Linux only";
#endif
        // Skipping returns from SetUp and the test body isn't run, but gtest still calls TearDown,
        // which therefore has to cope with program and server being null.
        if (SchoolServer().http.empty()) GTEST_SKIP() << "no school server (run the tests through ctest)";
        // The folder has to be there before SignIn hands the program a settings.ini inside it.
        std::filesystem::create_directories(data / "Settings");
        qv::platform::SetDataFolderOverride(data.Path());
        // Held by a pointer so that the variable outlasts SetUp and stays set until TearDown.
        server = std::make_unique<qv::test::ScopedEnv>("QV_SERVER", SchoolServer().http.c_str());
    }
    void TearDown() override
    {
        // The program goes first, while the server address and data folder it was started with are
        // still in force. The empty path then takes the override away, so the next test starts
        // without it.
        program.reset();
        server.reset();
        qv::platform::SetDataFolderOverride({});
    }
    void SignIn(const std::string& code)
    {
        // The new Program is built before the assignment destroys an old one. Where a test signs
        // in a second time, MoveToNewSchool therefore resets the pointer beforehand, so that two
        // programs don't share the settings file.
        program = std::make_unique<Program>(data / "Settings" / "settings.ini", code);
        // Start-up fetches count as done today, so they don't wake the loop.
        ASSERT_TRUE(program->SignIn(code, "office-pass")) << app().statusText;
    }
    qv::App& app() { return program->app; }
    // The bodies of the logged requests of that name, in the order of the log. It reads the whole
    // log, so a count taken after a second export or import includes the first one's requests.
    std::vector<Value> Sent(const std::string& code, const std::string& name) const
    {
        std::vector<Value> out;
        for (const Value& entry : qv::test::ServerLog(code).items)
            if (entry.GetString("name") == name) out.push_back(entry.Get("body"));
        return out;
    }
    void Export(const std::filesystem::path& path, int seconds = 60)
    {
        // Takes the path directly, without the save dialog. The wait ends as soon as exporting is
        // false, whether or not the export worked, so callers check gdpr.message afterwards.
        app().StartGdprExport(path.string());
        ASSERT_TRUE(program->Run([&] { return !app().gdpr.exporting; }, seconds));
    }
    // The school with a logo and a past set, exported to a file.
    std::filesystem::path ExportSchool(const std::string& code)
    {
        // EXPECT, since this returns the path. SignIn and Export can still fail fatally inside,
        // which ends only those helpers; the tests wrap this call in ASSERT_NO_FATAL_FAILURE to
        // stop there.
        EXPECT_TRUE(qv::test::LoadSchool(SchoolWith(code, "2024-09-01 09:00:00")));
        SignIn(code);
        const auto path = data / (code + ".gdpr");
        Export(path);
        EXPECT_EQ(app().gdpr.message, "Saved " + code + ".gdpr.");
        return path;
    }
    // The file read and its import confirmed and run to its end.
    void RunImport(const std::filesystem::path& path)
    {
        // Goes through the window's three steps: open, read, confirm. It doesn't judge the final
        // message, so tests that expect a refused or partial import call it directly, while Import
        // also demands "Imported.".
        app().OpenGdprImport();
        app().ReadGdprFile(path.string());
        // Read on a thread of its own; the confirmation opens once it is taken.
        ASSERT_TRUE(program->Run([&] { return !app().importRead.Busy(); }, 120));
        // An empty message and a log beginning with "Read " show that the file was accepted.
        // Without this check a file turned down would surface only later, as a puzzling import
        // result.
        ASSERT_TRUE(app().gdprImport.message.empty() && !app().gdprImport.log.empty()
                    && app().gdprImport.log.front().starts_with("Read "))
            << app().gdprImport.message;
        app().StartGdprImport();
        ASSERT_TRUE(program->Run([&] { return !app().gdprImport.running; }, 120));
    }
    void Import(const std::filesystem::path& path)
    {
        // A fatal failure in RunImport returns only from RunImport; this macro passes it on, so
        // the message isn't checked after a read or import that never finished.
        ASSERT_NO_FATAL_FAILURE(RunImport(path));
        ASSERT_EQ(app().gdprImport.message, "Imported.") << Log();
    }
    // The school moves to a new licence: the old one keeps only its
    // administrator (so its teachers' usernames are free again) unless told,
    // and the new one, with its own administrator alone, is signed in to.
    std::string MoveToNewSchool(const std::string& from, const std::string& prefix, bool oldKeepsTeachers = false)
    {
        // Closes the signed-in program before its school is replaced on the server, and before
        // SignIn builds the next one.
        program.reset();
        if (!oldKeepsTeachers) {
            Value emptied = qv::test::MadeUpSchool(from);
            // Keeps the first user only, so the administrator has to come first in the made-up
            // school's list. Loading this replaces the whole old school, so a test that wants to
            // compare with it must take its state before calling this method.
            emptied.Find("users")->items.resize(1);
            EXPECT_TRUE(qv::test::LoadSchool(emptied));
        }
        const std::string to = qv::test::FreshSchoolCode(prefix);
        Value target = qv::test::MadeUpSchool(to);
        target.Find("users")->items.resize(1);
        // With these tables empty, any class, pupil, subject, layout, report set or text found
        // here later came in through the import.
        for (const char* table : {"forms", "profiles", "students", "subjects", "reports", "documents", "paragraphs"})
            target.Find(table)->items.clear();
        target.Find("details")->Set("report", qv::json::MakeInt(0));
        target.Find("details")->Set("headteacher", qv::json::MakeString(""));
        EXPECT_TRUE(qv::test::LoadSchool(target));
        SignIn(to);
        return to;
    }
    // The server refuses every request of that name with the message; an
    // empty message takes the refusal away.
    static bool Refuse(const std::string& code, const char* name, const char* message)
    {
        // For "uploadstudent" with a message, the control sent is {"school": code, "fail":
        // {"uploadstudent": message}}. With an empty message "fail" stays an empty object, which
        // lifts the refusal.
        Value fail = qv::json::MakeObject();
        if (*message)
            fail.Set(name, qv::json::MakeString(message));
        Value control = qv::json::MakeObject();
        control.Set("school", qv::json::MakeString(code));
        control.Set("fail", std::move(fail));
        return qv::test::ServerControl(control);
    }
    // The requests of the log after its first skip entries that change
    // something on the server.
    static std::vector<std::string> Writes(const std::string& code, size_t skip)
    {
        // Works by exclusion: names starting with "get", "validate" and "downloaddocument" count
        // as reading, and every other name as a write. A request new to the program is thus
        // reported as a write until it is listed here. A skip beyond the end of the log gives an
        // empty list.
        std::vector<std::string> out;
        const Value log = qv::test::ServerLog(code);
        for (size_t k = skip; k < log.items.size(); k++) {
            const std::string name = log.items[k].GetString("name");
            if (!name.starts_with("get") && name != "validate" && name != "downloaddocument")
                out.push_back(name);
        }
        return out;
    }
    // Joins the import's log for failure messages and for searching. Each line ends in a newline,
    // which the search for the next heading (":\n") in the partial import test depends on.
    std::string Log() const
    {
        std::string all;
        for (const std::string& line : program->app.gdprImport.log) all += line + "\n";
        return all;
    }

    // Declared first and so destroyed last, after the program and the server variable.
    qv::test::TempFolder data{"qv_gdpr_app"};
    std::unique_ptr<qv::test::ScopedEnv> server;
    std::unique_ptr<Program> program;
};

// Follows the contact from the window to the server and back into the app's two copies, then the
// forget request, which has to be recorded beside the contact without replacing it.
TEST_F(GdprServer, ContactAndForgettingAreRecorded)
{
    const std::string code = qv::test::FreshSchoolCode("gdprc");
    ASSERT_TRUE(qv::test::LoadSchool(SchoolWith(code, "")));
    SignIn(code);
    // No contact: the window opens by itself with its explanation.
    ASSERT_TRUE(app().gdpr.open);
    EXPECT_TRUE(app().gdpr.intro);
    EXPECT_EQ(app().gdpr.officer, "");

    // The bar separates name from position in the stored "Ann Lee|Bursar", so one typed into the
    // name has to be dropped or the value would split in the wrong place.
    app().gdpr.officer = "Ann| Lee";
    app().gdpr.position = "Bursar";
    app().GdprSaveContact();
    ASSERT_TRUE(program->Run([&] { return !app().gdpr.busy; }));
    EXPECT_EQ(app().gdpr.message, "Saved. Thank you.");
    EXPECT_FALSE(app().gdpr.intro);
    std::vector<Value> sent = Sent(code, "updatedetails");
    ASSERT_EQ(sent.size(), 1u);
    // The name travels as base64url without padding, which Python insists on. The 14 bytes of "Ann
    // Lee|Bursar" make 19 characters, and -19 % 4 is 1, so one "=" is added. The newline expected
    // at the end is print's.
    EXPECT_EQ(Python("import base64,sys; s=sys.argv[1]; print(base64.urlsafe_b64decode(s + '=' * (-len(s) % 4)).decode())",
                     {sent[0].GetString("gdprname")}),
              "Ann Lee|Bursar\n");
    EXPECT_TRUE(qv::legacy::IsRealDate(sent[0].GetString("gdprdate")));
    // Find gives null only for a key that is absent, so this checks that saving the contact
    // doesn't send the field at all, not even empty.
    EXPECT_EQ(sent[0].Find("gdprbackup"), nullptr);
    // The details were read again, so the copy on this computer agrees.
    ASSERT_TRUE(program->Run([&] { return app().client->InFlight() == 0; }));
    EXPECT_EQ(app().schoolData.details.gdpr.name, "Ann Lee|Bursar");
    // The offline copy keeps the server's reply as text, with the name still encoded, whereas
    // schoolData holds it decoded; hence the two different forms compared here.
    EXPECT_NE(app().offlineCopy.replies["getdetails"].find(qv::Base64Url("Ann Lee|Bursar")), std::string::npos);

    app().gdpr.forgetName = "Ann Lee";
    app().gdpr.forgetPosition = "Bursar";
    app().GdprForget();
    ASSERT_TRUE(program->Run([&] { return !app().gdpr.busy; }));
    EXPECT_EQ(app().gdpr.message, "Saved: the school's personal data is now scheduled for deletion.");
    const Value details = qv::test::ServerState(code).Get("details");
    EXPECT_EQ(details.GetString("gdprdelname"), "Ann Lee|Bursar");
    EXPECT_EQ(details.GetString("gdprname"), "Ann Lee|Bursar"); // kept
}

// The made-up school's own subjects are named as built-in ones (Mathematics,
// English). Its own file, asked for through the save dialog and brought back
// into it, finds those subjects of its own: nothing is added twice and its
// layouts still name them.
TEST_F(GdprServer, ASchoolsOwnFileFindsItsOwnSubjectsNamedAsTheBuiltInOnes)
{
    const std::string code = qv::test::FreshSchoolCode("gdprown");
    // Loaded as it is, not through SchoolWith, whose " at Oakfield" names would avoid the very
    // clash this test is about.
    ASSERT_TRUE(qv::test::LoadSchool(qv::test::MadeUpSchool(code)));
    SignIn(code);
    const auto path = data / (code + ".gdpr");
    {
        qv::test::StandIns standIns(true);
        qv::test::ScopedEnv noBus{"DBUS_SESSION_BUS_ADDRESS", nullptr};
        qv::test::ScopedEnv noRuntime{"XDG_RUNTIME_DIR", nullptr};
        standIns.Add("zenity", path.string());
        app().GdprExport();
        // exporting is also false before the dialog has been answered, so it can't be waited for
        // alone; the message shows that the export has been and gone.
        ASSERT_TRUE(program->Run([&] { return !app().gdpr.message.empty() && !app().gdpr.exporting; }, 60));
        bool filter = false;
        for (const std::string& a : standIns.ArgsOf("zenity"))
            filter = filter || a.starts_with("--file-filter=GDPR export");
        EXPECT_TRUE(filter);
    }
    ASSERT_EQ(app().gdpr.message, "Saved " + code + ".gdpr.");
    ASSERT_FALSE(app().gdpr.log.empty());
    EXPECT_EQ(app().gdpr.log.front(), "Asking the school server for a full download...");

    // Taken after the export and just before the import, so that a difference can only come from
    // the import.
    const Value before = qv::test::ServerState(code);
    Import(path);
    const Value after = qv::test::ServerState(code);
    for (const char* table : {"subjects", "paragraphs", "profiles"})
        EXPECT_EQ(after.Get(table).items.size(), before.Get(table).items.size()) << table << "\n" << Log();
    // Layouts name subjects by id. With the number of layouts already found equal, each list must
    // be one that was there before, so a layout turned towards a built-in subject's id would show
    // up here.
    std::set<std::string> sectionLists;
    for (const Value& p : before.Get("profiles").items) sectionLists.insert(p.GetString("sectionlist"));
    for (const Value& p : after.Get("profiles").items)
        EXPECT_TRUE(sectionLists.contains(p.GetString("sectionlist"))) << p.GetString("sectionlist");
}

// One long path, in an order that matters: a full export, its check by other readers, a second
// export from the local copy, the move to a new licence, the import, the comparison and the same
// import again. Later counts of logged requests build on the earlier steps.
TEST_F(GdprServer, ExportThenImportIntoAnotherSchoolTwice)
{
    const std::string from = qv::test::FreshSchoolCode("gdpra");
    ASSERT_TRUE(qv::test::LoadSchool(SchoolWith(from, "2024-09-01 09:00:00")));
    SignIn(from);
    const auto path = data / (from + ".gdpr");
    Export(path);
    ASSERT_EQ(app().gdpr.message, "Saved " + from + ".gdpr.");
    EXPECT_EQ(app().gdpr.log.front(), "Asking the school server for a full download...");
    EXPECT_EQ(app().gdpr.log[1], "Downloading everything (allowed once every 90 days).");
    EXPECT_EQ(app().gdpr.log[2], "Downloading details...");
    EXPECT_EQ(Sent(from, "updatedetails").size(), 1u); // the date of the full download
    struct stat mode {};
    ASSERT_EQ(stat(path.string().c_str(), &mode), 0);
    // Only the owner may read or write the file, as it holds the personal data of a whole school.
    EXPECT_EQ(mode.st_mode & 0777, 0600u);

    std::string out;
    // Tests each member's checksum with a second reader, independent of Python's zipfile.
    EXPECT_EQ(qv::test::RunProgram({"/usr/bin/unzip", "-tqq", path.string()}, out), 0) << out;
    // Flag 0x800 marks member names as UTF-8; methods 0 and 8 are stored and deflated. A text has
    // 17 lines, each ended by "\r\n", so splitting gives 18 parts with the last one empty.
    // Pictures may come in either base64 alphabet, so both are turned into the URL one and padded
    // before PIL decodes the pixels.
    const std::string check = R"(import base64, io, json, sys, zipfile
from PIL import Image
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
infos = z.infolist()
assert all(i.flag_bits & 0x800 for i in infos)
assert {i.compress_type for i in infos} <= {0, 8}
assert len({i.date_time for i in infos}) == 1
for i in infos:
    data = z.read(i).decode()
    if i.filename.startswith("paragraph"):
        lines = data.split("\r\n")
        assert len(lines) == 18 and lines[-1] == "", i.filename
        assert [l.split(" = ")[0] for l in lines[:-1]] == ["Report", "Document", "Student", "Subject", "State",
            "Assessment", "Words", "User", "Assesstext", "Body", "Original", "Grade", "OGrade", "Updated", "Scaler",
            "OScaler", "Checksum"], i.filename
    else:
        member = json.loads(data)
        if i.filename.startswith("image"):
            g = member["graphic"]
            Image.open(io.BytesIO(base64.urlsafe_b64decode(g.replace("+", "-").replace("/", "_") + "=" * (-len(g) % 4)))).load()
print(" ".join(i.filename for i in infos))
print(json.loads(z.read("getdetails.json"))["variables"])
)";
    // The order is part of the check: eight tables, then each report set's documents followed by
    // its texts, then pictures. Sets decide the order and not text ids, so paragraph901 of set 1
    // comes before paragraph900 of set 2.
    EXPECT_EQ(Python(check, {path.string()}),
              "getdetails.json getusers.json getforms.json getprofiles.json getstudents.json getsubjects.json "
              "getreports.json getimages.json documents1.json paragraph901.txt documents2.json paragraph900.txt "
              "image7.json\nstudentadd=0\r\n\n");

    // A second export within 90 days is made from the copy on this computer.
    const auto again = data / "again" / (from + ".gdpr");
    // The test doesn't make the folder "again", so the export has to.
    Export(again);
    ASSERT_EQ(app().gdpr.message, "Saved " + from + ".gdpr.");
    ASSERT_GE(app().gdpr.log.size(), 2u);
    EXPECT_EQ(app().gdpr.log[1].rfind("A full download was made on ", 0), 0u) << app().gdpr.log[1];
    // Still the one request from the first export: an export from the local copy must not record a
    // new full download.
    EXPECT_EQ(Sent(from, "updatedetails").size(), 1u);
    const std::string names = Python("import sys, zipfile; print(' '.join(zipfile.ZipFile(sys.argv[1]).namelist()))",
                                     {again.string()});
    // Only the start of the list is compared. documents2.json now comes straight after the tables,
    // where the full download had the past set's documents1.json.
    EXPECT_EQ(names.rfind("getdetails.json getusers.json getforms.json getprofiles.json getstudents.json "
                          "getsubjects.json getreports.json getimages.json documents2.json paragraph900.txt",
                          0),
              0u)
        << names;
    // Has to come before MoveToNewSchool, which empties the old licence on the server.
    const Value before = qv::test::ServerState(from);
    const std::string to = MoveToNewSchool(from, "gdprb");
    Import(path);

    // The new school hands out ids of its own, so rows are matched by name, login or UPN, and each
    // text by its set, pupil, subject and body. The first user is left out on both sides, being
    // each school's own administrator. Each layout entry's second comma-separated field must be a
    // subject id of the new school.
    const std::string compare = R"(import json, sys
a, b = json.loads(sys.argv[1]), json.loads(sys.argv[2])
def names(s, table):
    return sorted(r["name"] for r in s[table])
for table in ("subjects", "forms", "reports", "images", "profiles"):
    assert names(a, table) == names(b, table), (table, names(a, table), names(b, table))
assert sorted(u["login"] for u in a["users"][1:]) == sorted(u["login"] for u in b["users"][1:])
assert sorted(s["upn"] for s in a["students"]) == sorted(s["upn"] for s in b["students"])
assert len(a["documents"]) == len(b["documents"])
subject = {r["id"]: r["name"] for r in b["subjects"]}
report = {r["id"]: r["name"] for r in b["reports"]}
pupil = {r["id"]: r["upn"] for r in b["students"]}
oldsubject = {r["id"]: r["name"] for r in a["subjects"]}
oldreport = {r["id"]: r["name"] for r in a["reports"]}
oldpupil = {r["id"]: r["upn"] for r in a["students"]}
texts = lambda s, subj, rep, pup: sorted((rep[p["report_id"]], pup[p["student_id"]], subj[p["subject_id"]], p["body"]) for p in s["paragraphs"])
assert texts(a, oldsubject, oldreport, oldpupil) == texts(b, subject, report, pupil)
# The layout's subjects are this school's ids.
layout = b["profiles"][0]["sectionlist"]
ids = {r["name"]: r["id"] for r in b["subjects"]}
assert all(int(e.split(",")[1]) in ids.values() for e in layout[1:].split(":")), layout
assert b["images"][0]["graphic"] == a["images"][0]["graphic"]
print(len(b["students"]), len(b["paragraphs"]))
)";
    const Value after = qv::test::ServerState(to);
    EXPECT_EQ(Python(compare, {before.AsString(), after.AsString()}), "3 2\n");
    // The new teachers' sign-in details have to be shown in the import's log, yet the status line
    // must not mention a password.
    bool passwordShown = false;
    for (const std::string& line : app().gdprImport.log)
        passwordShown = passwordShown || line.find("'s username is ") != std::string::npos;
    EXPECT_TRUE(passwordShown) << Log();
    EXPECT_EQ(app().statusText.find("password"), std::string::npos);

    // Again: everything is found by its name, nothing is added.
    Import(path);
    const std::string log = Log();
    // Equal row counts alone wouldn't show a row that was added in place of another, so the log is
    // searched as well.
    EXPECT_EQ(log.find("  Adding: "), std::string::npos) << log;
    EXPECT_NE(log.find("  2 are already the same."), std::string::npos) << log;
    const Value twice = qv::test::ServerState(to);
    for (const char* table : {"subjects", "forms", "reports", "images", "profiles", "users", "students"})
        EXPECT_EQ(twice.Get(table).items.size(), after.Get(table).items.size()) << table;
    EXPECT_EQ(twice.Get("paragraphs").items.size(), 2u);
    EXPECT_EQ(twice.Get("documents").items.size(), 2u);
    // The log spans both imports: the first sent two texts, so a total of two means that the
    // second sent none.
    EXPECT_TRUE(Sent(to, "saveparagraph").size() == 2u);
}

// Pupils are refused while everything else is accepted. What depends on a pupil must then be held
// back and counted in the message, and a second run has to supply just the missing part.
TEST_F(GdprServer, AnImportPartlyRefusedSaysWhatWentInAndRunAgainFinishes)
{
    const std::string from = qv::test::FreshSchoolCode("gdprc");
    std::filesystem::path path;
    // path is declared outside because the macro wraps its statement in a block of its own.
    ASSERT_NO_FATAL_FAILURE(path = ExportSchool(from));
    const std::string to = MoveToNewSchool(from, "gdprd");

    // The server takes everything but the pupils, and so their reports
    // can't go in either.
    ASSERT_TRUE(Refuse(to, "uploadstudent", "The licence allows no more pupils."));
    ASSERT_NO_FATAL_FAILURE(RunImport(path));
    // The two reports and two texts held back are the made-up school's own pair and the pair
    // SchoolWith adds. All need a pupil, and none of the three pupils got in.
    EXPECT_EQ(app().gdprImport.message,
              "Imported in part: 3 subjects, 1 picture, 1 layout, 2 classes, 4 teachers, 2 report sets and 1 change to "
              "the school's details went in; 3 pupils didn't (the server said: The licence allows no more pupils.), "
              "so 2 pupils' reports and 2 report texts that need them weren't sent. Import the same file again once "
              "that's put right: what went in is found by its name, not added twice.")
        << Log();
    const Value partly = qv::test::ServerState(to);
    EXPECT_EQ(partly.Get("students").items.size(), 0u);
    EXPECT_EQ(partly.Get("paragraphs").items.size(), 0u);

    // Put right, the same file again finds what went in and adds only the rest.
    ASSERT_TRUE(Refuse(to, "uploadstudent", ""));
    Import(path);
    const std::string log = Log();
    for (const char* heading : {"Layouts:", "Classes:", "Teachers:", "Report sets:"}) {
        // Cuts out one heading's section, since "Adding" is rightly logged for the pupils. The
        // search for the next ":\n" starts after this heading's own colon, so it can't find
        // itself. For the last section next is npos, and substr then simply runs to the end of the
        // log.
        const size_t at = log.find(heading), next = log.find(":\n", at + std::strlen(heading));
        ASSERT_NE(at, std::string::npos) << heading;
        EXPECT_EQ(log.substr(at, next - at).find("  Adding: "), std::string::npos) << heading << "\n" << log;
    }
    EXPECT_EQ(log.find("'s username is "), std::string::npos) << log; // no teacher made again
    const Value after = qv::test::ServerState(to);
    // Compared with the state after the partial run: these tables were complete then and must not
    // grow, while pupils and texts go from 0 to 3 and 2.
    for (const char* table : {"subjects", "images", "profiles", "forms", "users", "reports"})
        EXPECT_EQ(after.Get(table).items.size(), partly.Get(table).items.size()) << table;
    EXPECT_EQ(after.Get("students").items.size(), 3u);
    EXPECT_EQ(after.Get("paragraphs").items.size(), 2u) << log;
}

// The old licence still holds the teachers' usernames, which the server
// gives one school only: the import says so and writes nothing; freed, the
// same file goes in whole.
TEST_F(GdprServer, UsernamesStillHeldStopTheImportBeforeItWrites)
{
    const std::string from = qv::test::FreshSchoolCode("gdpre");
    std::filesystem::path path;
    ASSERT_NO_FATAL_FAILURE(path = ExportSchool(from));
    std::vector<std::string> teachers;
    const Value old = qv::test::ServerState(from);
    for (const Value& user : old.Get("users").items)
        if (user.GetString("login") != from) teachers.push_back(std::string(user.GetString("login")));
    ASSERT_EQ(teachers.size(), 3u);
    // true leaves the old licence untouched, so its teachers go on holding their usernames.
    const std::string to = MoveToNewSchool(from, "gdprf", true);

    // Measured after the sign-in, so that its requests aren't counted among the import's writes.
    const size_t before = qv::test::ServerLog(to).items.size();
    ASSERT_NO_FATAL_FAILURE(RunImport(path));
    EXPECT_EQ(app().gdprImport.message, "Nothing was imported: the usernames " + teachers[0] + ", " + teachers[1]
                                            + " and " + teachers[2] + " are still in use at the licence '" + from
                                            + "' on the school server, and a username can belong to one school only. "
                                              "Delete those teachers there (or give them other usernames), then "
                                              "import again.");
    EXPECT_EQ(Writes(to, before), std::vector<std::string>{}) << Log();

    // Replaces the old school with its administrator alone, which frees the usernames. The new
    // school stays signed in, and the same file is simply read again.
    Value emptied = qv::test::MadeUpSchool(from);
    emptied.Find("users")->items.resize(1);
    ASSERT_TRUE(qv::test::LoadSchool(emptied));
    Import(path);
    EXPECT_EQ(qv::test::ServerState(to).Get("paragraphs").items.size(), 2u) << Log();
}

// Two report sets of a large school are more members than a plain zip can
// count: the export is a ZIP64 archive that other readers take whole.
TEST_F(GdprServer, ALargeSchoolExportsWhole)
{
    // 1,750 pupils times 20 subjects times 2 sets makes 70,000, above the 65,535 members that a
    // plain zip's 16-bit count can hold. Smaller numbers here would no longer reach ZIP64.
    constexpr int kPupils = 1750, kSubjects = 20; // 70,000 texts in two sets
    const std::string code = qv::test::FreshSchoolCode("gdprl");
    Value school = qv::test::MadeUpSchool(code);
    for (const char* table : {"students", "documents", "paragraphs"})
        school.Find(table)->items.clear();
    Value& subjects = *school.Find("subjects");
    for (int s = 0; s < kSubjects; s++) {
        Value subject = qv::json::MakeObject();
        subject.Set("id", qv::json::MakeInt(200 + s));
        subject.Set("name", qv::json::MakeString("Topic " + std::to_string(s)));
        subject.Set("bank", qv::json::MakeString(""));
        subjects.Push(std::move(subject));
    }
    int32_t text = 10000;
    for (int p = 0; p < kPupils; p++) {
        Value pupil = qv::json::MakeObject();
        pupil.Set("id", qv::json::MakeInt(1000 + p));
        pupil.Set("forename", qv::json::MakeString("Pupil"));
        pupil.Set("surname", qv::json::MakeString("Number " + std::to_string(p)));
        pupil.Set("upn", qv::json::MakeString("L" + std::to_string(p)));
        pupil.Set("form_id", qv::json::MakeInt(1 + p % 2));
        school.Find("students")->Push(std::move(pupil));
        for (int set = 1; set <= 2; set++) {
            // Gives each set a block of 10,000 ids: pupil 5 has document 110005 in set 1 and
            // 120005 in set 2. Ids stay distinct as long as there are fewer than 10,000 pupils.
            const int32_t document = 100000 + set * 10000 + p;
            Value row = qv::json::MakeObject();
            row.Set("id", qv::json::MakeInt(document));
            row.Set("student_id", qv::json::MakeInt(1000 + p));
            row.Set("form_id", qv::json::MakeInt(1 + p % 2));
            row.Set("report_id", qv::json::MakeInt(set));
            school.Find("documents")->Push(std::move(row));
            for (int s = 0; s < kSubjects; s++) {
                Value paragraph = qv::json::MakeObject();
                paragraph.Set("id", qv::json::MakeInt(text++));
                paragraph.Set("report_id", qv::json::MakeInt(set));
                paragraph.Set("student_id", qv::json::MakeInt(1000 + p));
                paragraph.Set("subject_id", qv::json::MakeInt(200 + s));
                paragraph.Set("document_id", qv::json::MakeInt(document));
                paragraph.Set("state_id", qv::json::MakeInt(2));
                paragraph.Set("body", qv::json::MakeString("Text " + std::to_string(text)));
                school.Find("paragraphs")->Push(std::move(paragraph));
            }
        }
    }
    ASSERT_TRUE(qv::test::LoadSchool(school));
    // Lets go of the tens of thousands of rows before the program builds its own. The subjects
    // reference above points into them and mustn't be used from here on.
    school = Value();
    SignIn(code);
    const auto path = data / (code + ".gdpr");
    Export(path, 300);
    ASSERT_EQ(app().gdpr.message, "Saved " + code + ".gdpr.");

    std::string out;
    EXPECT_EQ(qv::test::RunProgram({"/usr/bin/unzip", "-tqq", path.string()}, out), 0) << out;
    // The two signatures are those of the ZIP64 end record and its locator, which a plain zip
    // lacks. Checksums are tested for all members, but the 18-part layout only for every 997th
    // text, 71 of them, to keep it quick.
    const std::string check = R"(import sys, zipfile
data = open(sys.argv[1], "rb").read()
assert b"PK\x06\x06" in data and b"PK\x06\x07" in data
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
names = z.namelist()
texts = [n for n in names if n.startswith("paragraph")]
assert all(len(z.read(n).split(b"\r\n")) == 18 for n in texts[::997])
print(len(names), len(texts), len(set(texts)))
)";
    // 70,010 members are the eight tables, one documents file for each of the two sets and 70,000
    // texts. The last number counts distinct names, so no text has taken another's place.
    EXPECT_EQ(Python(check, {path.string()}), "70010 70000 70000\n");
}

} // namespace
