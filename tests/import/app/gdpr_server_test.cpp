// The GDPR window, export and import against the school server of
// tests/school_server: the contact and the forget request as the server
// records them, an export checked by Python's zipfile, unzip and PIL, and
// its import into a second school, twice.
#include <gtest/gtest.h>

#include <sys/stat.h>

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
    Value school = qv::test::MadeUpSchool(code);
    // Names of its own: the built-in subjects of the same names would be
    // found instead.
    for (Value& subject : school.Find("subjects")->items)
        subject.Set("name", qv::json::MakeString(subject.GetString("name") + " at Oakfield"));
    Value* details = school.Find("details");
    details->Set("gdprdate", qv::json::MakeString(date.empty() ? "0000-00-00 00:00:00" : date));
    if (date.empty())
        details->Set("gdprname", qv::json::MakeString(""));
    details->Set("variables", qv::json::MakeString("studentadd=0\r\naikey=qv1:very-secret\r\nsmtppassword=hush"));
    Value image = qv::json::MakeObject();
    image.Set("id", qv::json::MakeInt(7));
    image.Set("name", qv::json::MakeString("School logo"));
    image.Set("imagetype_id", qv::json::MakeInt(1));
    image.Set("graphic", qv::json::MakeString(kPng));
    image.Set("crc", qv::json::MakeString(qv::legacy::TextChecksum(kPng)));
    school.Find("images")->Push(image);
    Value document = school.Get("documents").items[0];
    document.Set("id", qv::json::MakeInt(501));
    document.Set("report_id", qv::json::MakeInt(1));
    school.Find("documents")->Push(document);
    Value text = school.Get("paragraphs").items[0];
    text.Set("id", qv::json::MakeInt(901));
    text.Set("report_id", qv::json::MakeInt(1));
    text.Set("document_id", qv::json::MakeInt(501));
    text.Set("body", qv::json::MakeString("Last year's words."));
    school.Find("paragraphs")->Push(text);
    return school;
}

std::string Python(const std::string& script, const std::vector<std::string>& args)
{
    std::vector<std::string> command = {"/usr/bin/python3", "-c", script};
    command.insert(command.end(), args.begin(), args.end());
    std::string out;
    EXPECT_EQ(qv::test::RunProgram(command, out), 0) << out;
    return out;
}

class GdprServer : public ::testing::Test {
protected:
    void SetUp() override
    {
#ifdef _WIN32
        GTEST_SKIP() << "Python's zipfile and PIL check the file: Linux only";
#endif
        if (SchoolServer().http.empty()) GTEST_SKIP() << "no school server (run the tests through ctest)";
        std::filesystem::create_directories(data / "Settings");
        qv::platform::SetDataFolderOverride(data.Path());
        server = std::make_unique<qv::test::ScopedEnv>("QV_SERVER", SchoolServer().http.c_str());
    }
    void TearDown() override
    {
        program.reset();
        server.reset();
        qv::platform::SetDataFolderOverride({});
    }
    void SignIn(const std::string& code)
    {
        program = std::make_unique<Program>(data / "Settings" / "settings.ini", code);
        // Start-up fetches count as done today, so they don't wake the loop.
        ASSERT_TRUE(program->SignIn(code, "office-pass")) << app().statusText;
    }
    qv::App& app() { return program->app; }
    // The program closes and the school "from" goes (its teachers' user
    // names are free again); the administrator of "to", a new school with
    // nothing in it yet, signs in.
    void SignInToNewSchool(const std::string& from, const std::string& to)
    {
        program.reset();
        Value emptied = qv::test::MadeUpSchool(from);
        emptied.Find("users")->items.resize(1);
        ASSERT_TRUE(qv::test::LoadSchool(emptied));
        Value target = qv::test::MadeUpSchool(to);
        target.Find("users")->items.resize(1);
        for (const char* table : {"forms", "profiles", "students", "subjects", "reports", "documents", "paragraphs"})
            target.Find(table)->items.clear();
        target.Find("details")->Set("report", qv::json::MakeInt(0));
        target.Find("details")->Set("headteacher", qv::json::MakeString(""));
        ASSERT_TRUE(qv::test::LoadSchool(target));
        SignIn(to);
    }
    std::vector<Value> Sent(const std::string& code, const std::string& name) const
    {
        std::vector<Value> out;
        for (const Value& entry : qv::test::ServerLog(code).items)
            if (entry.GetString("name") == name) out.push_back(entry.Get("body"));
        return out;
    }
    void Export(const std::filesystem::path& path, int seconds = 60)
    {
        app().StartGdprExport(path.string());
        ASSERT_TRUE(program->Run([&] { return !app().gdpr.exporting; }, seconds));
    }
    void Import(const std::filesystem::path& path)
    {
        app().OpenGdprImport();
        app().ReadGdprFile(path.string());
        ASSERT_TRUE(app().gdprImport.confirmPending) << app().gdprImport.message;
        app().StartGdprImport();
        ASSERT_TRUE(program->Run([&] { return !app().gdprImport.running; }, 120));
        ASSERT_EQ(app().gdprImport.message, "Imported.") << Log();
    }
    std::string Log() const
    {
        std::string all;
        for (const std::string& line : program->app.gdprImport.log) all += line + "\n";
        return all;
    }

    qv::test::TempFolder data{"qv_gdpr_app"};
    std::unique_ptr<qv::test::ScopedEnv> server;
    std::unique_ptr<Program> program;
};

TEST_F(GdprServer, ContactAndForgettingAreRecorded)
{
    const std::string code = qv::test::FreshSchoolCode("gdprc");
    ASSERT_TRUE(qv::test::LoadSchool(SchoolWith(code, "")));
    SignIn(code);
    // No contact: the window opens by itself with its explanation.
    ASSERT_TRUE(app().gdpr.open);
    EXPECT_TRUE(app().gdpr.intro);
    EXPECT_EQ(app().gdpr.officer, "");

    app().gdpr.officer = "Ann| Lee";
    app().gdpr.position = "Bursar";
    app().GdprSaveContact();
    ASSERT_TRUE(program->Run([&] { return !app().gdpr.busy; }));
    EXPECT_EQ(app().gdpr.message, "Saved. Thank you.");
    EXPECT_FALSE(app().gdpr.intro);
    std::vector<Value> sent = Sent(code, "updatedetails");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Python("import base64,sys; s=sys.argv[1]; print(base64.urlsafe_b64decode(s + '=' * (-len(s) % 4)).decode())",
                     {sent[0].GetString("gdprname")}),
              "Ann Lee|Bursar\n");
    EXPECT_TRUE(qv::legacy::IsRealDate(sent[0].GetString("gdprdate")));
    EXPECT_EQ(sent[0].Find("gdprbackup"), nullptr);
    // The details were read again, so the copy on this computer agrees.
    ASSERT_TRUE(program->Run([&] { return app().client->InFlight() == 0; }));
    EXPECT_EQ(app().schoolData.details.gdpr.name, "Ann Lee|Bursar");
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
    ASSERT_TRUE(qv::test::LoadSchool(qv::test::MadeUpSchool(code)));
    SignIn(code);
    const auto path = data / (code + ".gdpr");
    {
        qv::test::StandIns standIns(true);
        qv::test::ScopedEnv noBus{"DBUS_SESSION_BUS_ADDRESS", nullptr};
        qv::test::ScopedEnv noRuntime{"XDG_RUNTIME_DIR", nullptr};
        standIns.Add("zenity", path.string());
        app().GdprExport();
        ASSERT_TRUE(program->Run([&] { return !app().gdpr.message.empty() && !app().gdpr.exporting; }, 60));
        bool filter = false;
        for (const std::string& a : standIns.ArgsOf("zenity"))
            filter = filter || a.starts_with("--file-filter=GDPR export");
        EXPECT_TRUE(filter);
    }
    ASSERT_EQ(app().gdpr.message, "Saved " + code + ".gdpr.");
    ASSERT_FALSE(app().gdpr.log.empty());
    EXPECT_EQ(app().gdpr.log.front(), "Asking the school server for a full download...");

    const Value before = qv::test::ServerState(code);
    Import(path);
    const Value after = qv::test::ServerState(code);
    for (const char* table : {"subjects", "paragraphs", "profiles"})
        EXPECT_EQ(after.Get(table).items.size(), before.Get(table).items.size()) << table << "\n" << Log();
    std::set<std::string> sectionLists;
    for (const Value& p : before.Get("profiles").items) sectionLists.insert(p.GetString("sectionlist"));
    for (const Value& p : after.Get("profiles").items)
        EXPECT_TRUE(sectionLists.contains(p.GetString("sectionlist"))) << p.GetString("sectionlist");
}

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
    EXPECT_EQ(mode.st_mode & 0777, 0600u);

    std::string out;
    EXPECT_EQ(qv::test::RunProgram({"/usr/bin/unzip", "-tqq", path.string()}, out), 0) << out;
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
    EXPECT_EQ(Python(check, {path.string()}),
              "getdetails.json getusers.json getforms.json getprofiles.json getstudents.json getsubjects.json "
              "getreports.json getimages.json documents1.json paragraph901.txt documents2.json paragraph900.txt "
              "image7.json\nstudentadd=0\r\n\n");

    // A second export within 90 days is made from the copy on this computer.
    const auto again = data / "again" / (from + ".gdpr");
    Export(again);
    ASSERT_EQ(app().gdpr.message, "Saved " + from + ".gdpr.");
    ASSERT_GE(app().gdpr.log.size(), 2u);
    EXPECT_EQ(app().gdpr.log[1].rfind("A full download was made on ", 0), 0u) << app().gdpr.log[1];
    EXPECT_EQ(Sent(from, "updatedetails").size(), 1u);
    const std::string names = Python("import sys, zipfile; print(' '.join(zipfile.ZipFile(sys.argv[1]).namelist()))",
                                     {again.string()});
    EXPECT_EQ(names.rfind("getdetails.json getusers.json getforms.json getprofiles.json getstudents.json "
                          "getsubjects.json getreports.json getimages.json documents2.json paragraph900.txt",
                          0),
              0u)
        << names;
    const Value before = qv::test::ServerState(from);
    const std::string to = qv::test::FreshSchoolCode("gdprb");
    ASSERT_NO_FATAL_FAILURE(SignInToNewSchool(from, to));
    Import(path);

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
    bool passwordShown = false;
    for (const std::string& line : app().gdprImport.log)
        passwordShown = passwordShown || line.find("'s username is ") != std::string::npos;
    EXPECT_TRUE(passwordShown) << Log();
    EXPECT_EQ(app().statusText.find("password"), std::string::npos);

    // Again: everything is found by its name, nothing is added.
    Import(path);
    const std::string log = Log();
    EXPECT_EQ(log.find("  Adding: "), std::string::npos) << log;
    EXPECT_NE(log.find("  2 are already the same."), std::string::npos) << log;
    const Value twice = qv::test::ServerState(to);
    for (const char* table : {"subjects", "forms", "reports", "images", "profiles", "users", "students"})
        EXPECT_EQ(twice.Get(table).items.size(), after.Get(table).items.size()) << table;
    EXPECT_EQ(twice.Get("paragraphs").items.size(), 2u);
    EXPECT_EQ(twice.Get("documents").items.size(), 2u);
    EXPECT_TRUE(Sent(to, "saveparagraph").size() == 2u);
}

TEST_F(GdprServer, AnImportPartlyRefusedSaysWhatWentInAndRunAgainFinishes)
{
    const std::string from = qv::test::FreshSchoolCode("gdprc");
    ASSERT_TRUE(qv::test::LoadSchool(SchoolWith(from, "2024-09-01 09:00:00")));
    SignIn(from);
    const auto path = data / (from + ".gdpr");
    Export(path);
    ASSERT_EQ(app().gdpr.message, "Saved " + from + ".gdpr.");
    const std::string to = qv::test::FreshSchoolCode("gdprd");
    ASSERT_NO_FATAL_FAILURE(SignInToNewSchool(from, to));

    // The server takes everything but the pupils.
    auto refuse = [&](bool on) {
        Value fail = qv::json::MakeObject();
        if (on)
            fail.Set("uploadstudent", qv::json::MakeString("The licence allows no more pupils."));
        Value control = qv::json::MakeObject();
        control.Set("school", qv::json::MakeString(to));
        control.Set("fail", std::move(fail));
        return qv::test::ServerControl(control);
    };
    ASSERT_TRUE(refuse(true));
    app().OpenGdprImport();
    app().ReadGdprFile(path.string());
    ASSERT_TRUE(app().gdprImport.confirmPending) << app().gdprImport.message;
    app().StartGdprImport();
    ASSERT_TRUE(program->Run([&] { return !app().gdprImport.running; }, 120));
    const std::string message = app().gdprImport.message;
    EXPECT_EQ(message.rfind("Imported in part: ", 0), 0u) << message;
    EXPECT_NE(message.find(" classes"), std::string::npos) << message;
    EXPECT_NE(message.find(" went in; 3 pupils"), std::string::npos) << message;
    EXPECT_NE(message.find(" didn't (the server said: The licence allows no more pupils.). Import the same file again "
                           "once that's put right: what went in is found by its name, not added twice."),
              std::string::npos)
        << message;
    EXPECT_EQ(qv::test::ServerState(to).Get("students").items.size(), 0u);

    // Put right, the same file again finishes it.
    ASSERT_TRUE(refuse(false));
    Import(path);
    const Value after = qv::test::ServerState(to);
    EXPECT_EQ(after.Get("students").items.size(), 3u);
    EXPECT_EQ(after.Get("paragraphs").items.size(), 2u) << Log();
}

// Two report sets of a large school are more members than a plain zip can
// count: the export is a ZIP64 archive that other readers take whole.
TEST_F(GdprServer, ALargeSchoolExportsWhole)
{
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
    school = Value();
    SignIn(code);
    const auto path = data / (code + ".gdpr");
    Export(path, 300);
    ASSERT_EQ(app().gdpr.message, "Saved " + code + ".gdpr.");

    std::string out;
    EXPECT_EQ(qv::test::RunProgram({"/usr/bin/unzip", "-tqq", path.string()}, out), 0) << out;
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
    EXPECT_EQ(Python(check, {path.string()}), "70010 70000 70000\n");
}

} // namespace
