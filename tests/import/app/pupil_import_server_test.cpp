// The pupil import against the school server of tests/school_server: a
// Windows-1252 CSV through the wizard (its format saved and found again),
// pasted names, updates by UPN, and the rows that must not be sent.
#include <gtest/gtest.h>

#include <memory>

#include "app/app.h"
#include "core/base64.h"
#include "import/csv_formats.h"
#include "import/ctf.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "tests/support/app_program.h"
#include "tests/support/child_process.h"
#include "tests/support/school_server.h"
#include "tests/support/stand_in.h"
#include "tests/support/support.h"

namespace {

using qv::test::Program;
using qv::test::SchoolServer;

// A name as the server gets it, decoded by Python's base64, not ours (which
// stands in under Wine, where no Python runs).
std::string Decoded(const std::string& base64url)
{
    std::string out;
#ifdef _WIN32
    EXPECT_TRUE(qv::Base64Decode(base64url, out));
#else
    // urlsafe_b64decode wants its input padded to a multiple of four. The expression -len(s) % 4
    // gives the number of '=' to add: 6 characters need 2, 8 need none. The bytes go to
    // sys.stdout.buffer so that Python doesn't encode them as text.
    const std::string script = "import base64,sys; s=sys.argv[1]; "
                               "sys.stdout.buffer.write(base64.urlsafe_b64decode(s + '=' * (-len(s) % 4)))";
    EXPECT_EQ(qv::test::RunProgram({"/usr/bin/python3", "-c", script, base64url}, out), 0);
#endif
    return out;
}

// Legal Forename, Preferred Name, Surname, Reg Group, DOB in Windows-1252:
// one row updates pupil A100, two are new.
const char kCsv[] = "Legal Forename,Preferred Name,Surname,Reg Group,DOB,UPN\r\n"
                    "Thomas,Tommy Lee,Smith,Owls,03/04/2015,a100\r\n"
                    "Ren\xE9" "e,,O\x92" "Brien,Robins,29/02/2016,B200\r\n"
                    "Olivia,,Bell,Year 4,31/02/2016,B201\r\n";

// Gives each test a school of its own on the shared server: a fresh code, a made-up school loaded
// under it, and a Program run with a temporary data folder. The helpers read the server's log and
// state for that code, so a test checks what was sent and stored as well as what the app says.
class PupilImportServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp and the test body doesn't run, but TearDown still does.
        // TearDown must therefore cope with a program and server that were not made.
        if (SchoolServer().http.empty()) GTEST_SKIP() << "no school server (run the tests through ctest)";
        code = qv::test::FreshSchoolCode("import");
        qv::json::Value school = qv::test::MadeUpSchool(code);
        // cpatel may add pupils but not change them.
        for (qv::json::Value& user : school.Find("users")->items)
            if (user.GetString("login") == qv::test::SchoolLogin("cpatel", code))
                user.Set("students", qv::json::MakeInt(1));
        // The second pupil is changed in place to carry a100. With the A100 already in the school,
        // two pupils then share one UPN but for its case.
        if (twoA100) {
            qv::json::Value twin = school.Get("students").items[1];
            twin.Set("upn", qv::json::MakeString("a100"));
            school.Find("students")->items[1] = twin;
        }
        ASSERT_TRUE(qv::test::LoadSchool(school));
        std::filesystem::create_directories(data / "Settings");
        qv::platform::SetDataFolderOverride(data.Path());
        server = std::make_unique<qv::test::ScopedEnv>("QV_SERVER", SchoolServer().http.c_str());
        program = std::make_unique<Program>(data / "Settings" / "settings.ini", code);
    }
    void TearDown() override
    {
        // The reverse of SetUp: the program goes first, while QV_SERVER and the data folder
        // override it ran under still hold.
        program.reset();
        server.reset();
        qv::platform::SetDataFolderOverride({});
    }
    void SignIn(const std::string& login, const char* password)
    {
        ASSERT_TRUE(program->SignIn(login, password));
        app().OpenPupilImport();
        ASSERT_TRUE(app().pupilImport.open) << app().statusText;
    }

    qv::App& app() { return program->app; }
    // Imports what the list holds and waits for the end.
    void Import(bool withoutUpn)
    {
        app().StartPupilImport(withoutUpn);
        ASSERT_TRUE(program->Run([&] { return !app().pupilImport.importing; }));
    }
    std::vector<qv::json::Value> Uploads() const
    {
        std::vector<qv::json::Value> out;
        for (const qv::json::Value& entry : qv::test::ServerLog(code).items)
            if (entry.GetString("name") == "uploadstudent") out.push_back(entry.Get("body"));
        return out;
    }
    std::vector<qv::json::Value> Students() const { return qv::test::ServerState(code).Get("students").items; }
    const qv::json::Value* StudentWithUpn(const std::string& upn) const
    {
        // The pointer returned leads into this vector, so it has to outlive the call. The next
        // call replaces the contents: finish with one pupil before asking for another. The UPN is
        // compared with its case, so a100 doesn't find A100.
        static std::vector<qv::json::Value> students;
        students = Students();
        for (const qv::json::Value& s : students)
            if (s.GetString("upn") == upn) return &s;
        return nullptr;
    }

    bool twoA100 = false;
    std::string code;
    qv::test::TempFolder data{"qv_import_app"};
    std::unique_ptr<qv::test::ScopedEnv> server;
    std::unique_ptr<Program> program;
};

TEST_F(PupilImportServer, CsvThroughTheWizardWithItsFormatKept)
{
    SignIn(code, "office-pass");
    app().OpenCsvWizard(kCsv, "pupils.csv");
    qv::CsvWizard& w = app().csvWizard;
    ASSERT_TRUE(w.open);
    EXPECT_EQ(w.chosen, -1);
    EXPECT_EQ(w.columns.column[qv::imports::kForename], 0);
    EXPECT_EQ(w.columns.column[qv::imports::kKnownAs], 1);
    EXPECT_EQ(w.columns.column[qv::imports::kClass], 3);
    ASSERT_EQ(w.preview.pupils.size(), 3u);
    // Byte E9 of Windows-1252 is U+00E9, two bytes in UTF-8; byte 92 is U+2019, three bytes. The
    // literals are split before the next letter because a hex escape takes in all the hex digits
    // that follow: \xA9e would be one escape.
    EXPECT_EQ(w.preview.pupils[1].forename, "Ren\xC3\xA9" "e");
    EXPECT_EQ(w.preview.pupils[1].surname, "O\xE2\x80\x99" "Brien"); // the typographic apostrophe parts names too
    EXPECT_EQ(w.preview.pupils[2].classId, 2); // Robins, the only class of year 4
    EXPECT_TRUE(w.preview.pupils[2].classGuessed);

    // One match changed, then saved as a format.
    w.columns.column[qv::imports::kYear] = 3;
    // Column 3 now feeds the year and no column feeds the class (-1). RefreshCsvPreview has to run
    // for the preview to follow.
    w.columns.column[qv::imports::kClass] = -1;
    app().RefreshCsvPreview();
    qv::imports::CsvFormat named;
    named.name = "Office system";
    w.formats.push_back(qv::imports::MakeCsvFormat(named, w.table, w.columns, w.noHeadings));
    app().WriteCsvFormatsFile("Saved.");
    EXPECT_EQ(w.message, "Saved.");
    EXPECT_EQ(app().CsvFormatsPath().filename().string(), qv::imports::CsvFormatsFileName(code));
    app().AddImportedPupils(w.preview, w.fileName);
    // rfind from position 0 can match only at the start, so whatever the message adds after this
    // sentence is left open.
    EXPECT_EQ(app().pupilImport.message.rfind("Read 3 pupils from pupils.csv.", 0), 0u) << app().pupilImport.message;

    // The same file opens with the saved format, which fits it exactly.
    app().OpenCsvWizard(kCsv, "pupils.csv");
    ASSERT_EQ(w.chosen, 0);
    ASSERT_EQ(w.fits, std::vector<int>{2});
    EXPECT_EQ(w.columns.column[qv::imports::kClass], -1);
    EXPECT_EQ(w.columns.column[qv::imports::kYear], 3);
    w.open = false;

    // Row 1 updates Thomas (A100); Olivia's impossible date isn't sent.
    auto& rows = app().pupilImport.rows;
    ASSERT_EQ(rows.size(), 3u);
    // Rows 1 and 2 are new pupils, who aren't sent without pronouns, and the file has no column
    // for them. Row 0 updates a pupil the school already has and needs none.
    rows[1].pupil.gender = 1;
    rows[2].pupil.gender = 1;
    Import(false);
    EXPECT_EQ(app().pupilImport.message, "Imported 2 new pupils and updated 1.");
    EXPECT_TRUE(rows.empty());
    std::vector<qv::json::Value> sent = Uploads();
    ASSERT_EQ(sent.size(), 3u);
    // The old field names the pupil to update: the file's a100 found the school's A100 whatever
    // the case. It is empty for a new pupil, as in sent[1].
    EXPECT_EQ(sent[0].GetString("old"), "100");
    EXPECT_EQ(Decoded(sent[0].GetString("forename")), "Tommy Lee"); // the known-as name whole
    EXPECT_EQ(Decoded(sent[1].GetString("proper")), "Ren\xC3\xA9" "e");
    EXPECT_EQ(sent[1].GetString("old"), "");
    // 31/02/2016 is no date, so the field goes as the word NULL and the pupil is still added. The
    // 29/02/2016 of the row before does exist, 2016 being a leap year.
    EXPECT_EQ(sent[2].GetString("dob"), "NULL");

    const qv::json::Value* thomas = StudentWithUpn("A100");
    ASSERT_NE(thomas, nullptr);
    EXPECT_EQ(thomas->GetString("knownas"), "Tommy Lee");
    EXPECT_EQ(thomas->GetString("surname"), "Smith");
    // 03/04/2015 is read day first, as 3 April. Only the first ten characters count, so a time
    // after the date wouldn't matter.
    EXPECT_EQ(thomas->GetString("dob").substr(0, 10), "2015-04-03");
    // The pupil list was loaded again: the new pupils are the school's.
    bool found = false;
    for (const qv::legacy::Student& s : app().schoolData.students) found |= s.upn == "B201" && s.form_id == 2;
    EXPECT_TRUE(found);
}

TEST_F(PupilImportServer, PastedNamesAndAQuotedUpn)
{
    SignIn(code, "office-pass");
    app().pupilImport.pasteClass = 1;
    // With a comma the surname comes first; without one the last word is the surname, so the
    // second line gives Mary Ann and Jones. Both pupils go into class 1.
    app().AddImportedPupils(qv::imports::ReadNameList("Smith, John\nMary Ann Jones\n", app().schoolData.forms, 1),
        "the clipboard");
    ASSERT_EQ(app().pupilImport.rows.size(), 2u);
    for (auto& row : app().pupilImport.rows) row.pupil.gender = 2;
    // This UPN has to arrive as plain text. Put into the JSON body without escaping, its first
    // quote would end the string and the rest would read as an old field of 100, turning a new
    // pupil into an update of Thomas.
    app().pupilImport.rows[0].pupil.upn = "x\",\"old\":\"100";
    Import(true);
    EXPECT_EQ(app().pupilImport.message, "Imported 2 new pupils and updated 0.");
    ASSERT_NE(StudentWithUpn("x\",\"old\":\"100"), nullptr);
    const qv::json::Value* tom = StudentWithUpn("A100");
    ASSERT_NE(tom, nullptr);
    EXPECT_EQ(tom->GetString("forename"), "Thomas"); // no one else changed
    qv::json::Value mary;
    for (const qv::json::Value& s : Students())
        if (s.GetString("surname") == "Jones") mary = s;
    EXPECT_EQ(mary.GetString("forename"), "Mary Ann");
    EXPECT_EQ(mary.GetString("form_id"), "1");
}

TEST_F(PupilImportServer, UpdatesNeedTheRightToChangePupils)
{
    // SetUp gave cpatel a students right of 1. The C1 row can be added with it; the A100 row would
    // change Thomas, so it stays in the list.
    SignIn(qv::test::SchoolLogin("cpatel", code), "music-pass");
    app().AddImportedPupils(qv::imports::ReadCtf("<CTfile><CTFpupilData><Pupil><UPN>A100</UPN><Forename>Tim</Forename>"
                                                 "</Pupil><Pupil><UPN>C1</UPN><Forename>Ada</Forename><Gender>F"
                                                 "</Gender><RegGroup>Owls</RegGroup></Pupil></CTFpupilData></CTfile>",
                                app().schoolData.forms),
        "pupils.xml");
    ASSERT_EQ(app().pupilImport.rows.size(), 2u);
    Import(false);
    EXPECT_EQ(app().pupilImport.message, "Imported 1 new pupil and updated 0. 1 left in the list: they need a class "
                                         "and pronouns.");
    // A single upload shows that the update was not even tried, rather than tried and refused by
    // the server.
    ASSERT_EQ(Uploads().size(), 1u);
    EXPECT_EQ(StudentWithUpn("A100")->GetString("forename"), "Thomas");
}

#ifndef _WIN32
// A whole school's CTF file is read on a thread of its own: the window goes
// on drawing meanwhile, a second file is refused until it is done, and the
// rows are the ones the reader gives.
TEST_F(PupilImportServer, ALargeCtfIsReadWhileTheWindowGoesOnDrawing)
{
    SignIn(code, "office-pass");
    std::string ctf = "<CTfile><CTFpupilData>";
    // i % 9 keeps the day between 1 and 9, so the fixed 0 before it gives a valid two-digit day: i
    // = 8 makes 09, i = 9 makes 01.
    for (int i = 0; i < 40000; i++)
        ctf += "<Pupil><UPN>L" + std::to_string(i) + "</UPN><Forename>Ada</Forename><Surname>Number " + std::to_string(i)
             + "</Surname><Gender>F</Gender><DOB>2016-03-0" + std::to_string(1 + i % 9) + "</DOB><RegGroup>Owls"
             + "</RegGroup></Pupil>";
    ctf += "</CTFpupilData></CTfile>";
    const std::filesystem::path path = data / "whole school.xml";
    ASSERT_TRUE(qv::platform::WriteFileSafely(path, ctf));
    qv::test::StandIns standIns(true);
    standIns.Add("zenity", path.string());

    app().ReadPupilsFrom(3);
    ASSERT_TRUE(app().importRead.Busy()) << app().pupilImport.message;
    EXPECT_EQ(app().importRead.Status(), "Reading whole school.xml...");
    EXPECT_TRUE(app().pupilImport.rows.empty());
    app().ReadPupilsFrom(1);
    EXPECT_EQ(app().pupilImport.message, "Another file is still being read: wait for it to finish, then try again.");

    const uint64_t first = app().frameCount;
    int framesWhileReading = 0;
    ASSERT_TRUE(program->Run([&] {
        // Counts the turns where a frame has been drawn since the read began and the file is still
        // being read. Busy alone would not show that, as it can stay true after the reading ends,
        // until the result is taken.
        if (app().frameCount > first && app().importRead.Reading()) framesWhileReading++;
        return !app().importRead.Busy();
    }, 300));
    EXPECT_GT(framesWhileReading, 0);

    const qv::imports::ImportedPupils direct = qv::imports::ReadCtf(ctf, app().schoolData.forms);
    ASSERT_EQ(app().pupilImport.rows.size(), direct.pupils.size());
    // A sample is enough once the sizes agree: steps of 997 through 40000 rows compare 41 of them.
    for (size_t i = 0; i < direct.pupils.size(); i += 997) {
        EXPECT_EQ(app().pupilImport.rows[i].pupil.upn, direct.pupils[i].upn);
        EXPECT_EQ(app().pupilImport.rows[i].pupil.surname, direct.pupils[i].surname);
        EXPECT_EQ(app().pupilImport.rows[i].pupil.classId, direct.pupils[i].classId);
    }
    EXPECT_EQ(app().pupilImport.message.rfind("Read ", 0), 0u) << app().pupilImport.message;

    // Signing out while it is read again stops the read: nothing of it
    // reaches the signed-out program.
    app().pupilImport.rows.clear();
    // The list was emptied first, so a row found in it at the end could only come from this second
    // read.
    app().ReadPupilsFrom(3);
    ASSERT_TRUE(app().importRead.Busy());
    ASSERT_TRUE(program->SignOut());
    EXPECT_FALSE(app().importRead.Busy());
    program->Frames(3);
    EXPECT_TRUE(app().pupilImport.rows.empty());
}
#endif

class TwinUpns : public PupilImportServer {
protected:
    void SetUp() override
    {
        // Must come before the base SetUp, which reads the flag while it builds the school.
        twoA100 = true;
        PupilImportServer::SetUp();
    }
};

TEST_F(TwinUpns, AUpnTwoPupilsShareUpdatesNeither)
{
    SignIn(code, "office-pass");
    qv::imports::ImportedPupils read;
    // The row names no class or pronouns. Its UPN matches two pupils, so it isn't taken as an
    // update of either, and as a new pupil it lacks both; hence the message below and no upload.
    read.pupils.resize(1);
    read.pupils[0].upn = "A100";
    read.pupils[0].forename = "Tim";
    read.pupils[0].knownAs = "Tim";
    app().AddImportedPupils(read, "pupils.csv");
    Import(false);
    EXPECT_EQ(app().pupilImport.message, "Nothing to import: new pupils need a class and pronouns.");
    EXPECT_TRUE(Uploads().empty());
}

} // namespace
