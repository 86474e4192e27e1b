// The support package built from real folders and read back by Python's
// zipfile and by unzip, the settings copies without their secret lines,
// the recovery data sent back by support, and clearing a teacher's folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <tuple>

#include "admin/local_data.h"
#include "admin/recovery_data.h"
#include "admin/support_package.h"
#include "core/deflate.h"
#include "core/json.h"
#include "core/text.h"
#include "tests/support/child_process.h"
#include "tests/support/support.h"

namespace {

namespace fs = std::filesystem;
using qv::support::ReadRecoveryData;

// Reads a zip as Python's zipfile does: each member's name, whether its
// UTF-8 flag is set, whether it is deflated, and its text; "bad" names the
// first member whose CRC fails.
constexpr const char* kReadZip = R"(
import json, sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
out = {"bad": z.testzip(), "members": []}
for i in z.infolist():
    data = z.read(i)
    out["members"].append({"name": i.filename, "utf8": bool(i.flag_bits & 0x800),
        "deflated": i.compress_type == zipfile.ZIP_DEFLATED, "size": len(data),
        "text": data.decode("utf-8", "replace") if len(data) < 100000 else data[:40].decode("utf-8", "replace"),
        "time": list(i.date_time)})
print(json.dumps(out))
)";

bool HasPython()
{
#ifdef _WIN32
    return false; // the checks are Linux's own tools
#endif
    std::string out;
    return qv::test::RunProgram({"/usr/bin/python3", "-c", "print(1)"}, out) == 0;
}

qv::json::Value ReadWithPython(const fs::path& zip)
{
    std::string out;
    EXPECT_EQ(qv::test::RunProgram({"/usr/bin/python3", "-c", kReadZip, zip.string()}, out), 0) << out;
    qv::json::Value v;
    EXPECT_TRUE(qv::json::Parse(qv::Trim(out), v)) << out;
    return v;
}

const qv::json::Value* Member(const qv::json::Value& zip, const std::string& name)
{
    for (const qv::json::Value& m : zip.Get("members").items)
        if (m.GetString("name") == name)
            return &m;
    return nullptr;
}

} // namespace

TEST(SupportPackage, SecretSettingsLinesAreLeftOut)
{
    struct Case {
        const char* line;
        bool secret;
    } cases[] = {
        {"theme=1", false},
        {"licence=SCH1", false},
        {"server_token=abc", true},
        {"EmailPassword=x", true},
        {"ai_secret=1", true},
        {"openai_key=sk-1", true},
        {"Ai_Account=ann", true},
        {"; settings file: key = value, one a line", true}, // the comment line at the head
        {"colour=monkey key", false},                         // only the key counts
        {"passwordless", true},                               // no "=": the whole line is the key
        // By the shape of the name, whoever added the setting.
        {"smtp_pass=hunter2", true},
        {"proxy_Bearer=abc", true},
        {"session_cookie=c", true},
        {"oauth_state=s", true},
        {"AuthHeader=Basic x", true},
        // Recent files are named after pupils.
        {"recent=Reports/Smith, John.pdf|Reports/Bell, Ann.pdf", true},
        {"surname_first=1", false},
        {"pupil_sort=2", false},
        {"", false},
        // Settings a session left that name a login, a password or a session.
        {"credentials=ann:hunter2", true},
        {"pwd=hunter2", true},
        {"session=7f3a", true},
        {"SMTP_Credential=x", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qv::RedactSettings(c.line), c.secret) << c.line;
}

TEST(SupportPackage, SecretsInTextAreHiddenByTheirNameOrTheirShape)
{
    const std::string token = "0123456789abcdef0123456789abcdef0123456789abcdef"; // the bridge's
    struct Case {
        std::string text;
        std::string hidden;
    } cases[] = {
        {"started\nopened Owls\n", "started\nopened Owls\n"},
        // By the name before it: to the end of its line, or its closing quote.
        {"password=hunter2 and more\nnext", "password=[hidden]\nnext"},
        {"Authorization: Bearer " + token + "\r\n", "Authorization: [hidden]\r\n"},
        {"{\"api_key\": \"sk-short\", \"theme\": 1}", "{\"api_key\": \"[hidden]\", \"theme\": 1}"},
        {"Cookie: sid=abc; lang=en", "Cookie: [hidden]"},
        {"session = 7f3a", "session = [hidden]"},
        {"pwd:", "pwd:"}, // nothing to hide
        // By its shape: long, with letters and digits, wherever it stands.
        {"posted with " + token + " to /mcp", "posted with [hidden] to /mcp"},
        {"key sk-proj-4f9a8b7c6d5e4f3a2b1c0d9e8f7a6b5c4d3e", "key [hidden]"},
        // Words, paths and figures of that length stay.
        {"Antidisestablishmentarianisms everywhere", "Antidisestablishmentarianisms everywhere"},
        {"C:/Users/ann/AppData/Local/Quorvale/schools/sch1", "C:/Users/ann/AppData/Local/Quorvale/schools/sch1"},
        {"at 0x00007f3a12345678 in main", "at 0x00007f3a12345678 in main"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qv::support::WithoutSecrets(c.text), c.hidden) << c.text;
    EXPECT_EQ(qv::support::SettingsCopy("mcp_port=8656\nlast_script=" + token + "\nmcp_token=" + token + "\n"),
        "mcp_port=8656\nlast_script=[hidden]\n");
}

TEST(SupportPackage, SettingsCopiesKeepTheirLinesEndsAndNoLogins)
{
    struct Case {
        const char* text;
        const char* copy;
    } cases[] = {
        {"theme=1", "theme=1\n"},
        {"theme=1\n", "theme=1\n"}, // no empty line added at the end
        {"a=1\r\nserver_token=t\r\nb=2\r\n", "a=1\r\nb=2\r\n"},
        {"a=1\n\nb=2", "a=1\n\nb=2\n"},
        {"proxy=http://ann:pa@ss@proxy.example:8080/x", "proxy=http://proxy.example:8080/x\n"},
        {"site=https://ann@example.org/ and ftp://u:p@h", "site=https://ann@example.org/ and ftp://h\n"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qv::support::SettingsCopy(c.text), c.copy) << c.text;
}

TEST(SupportPackage, HoldsTheChosenFilesInOrderAsPythonAndUnzipReadThem)
{
    if (!HasPython())
        GTEST_SKIP() << "no Python where the tests run";
    qv::test::TempFolder data("qv_support_package");
    const fs::path local = data / "Local", settings = data / "Settings";
    auto write = [](const fs::path& file, const std::string& bytes) {
        fs::create_directories(file.parent_path());
        ASSERT_TRUE(qv::test::WriteWholeFile(file, bytes));
    };
    write(settings / "settings.ini", "; key = value\ntheme=1\nmail_password=hunter2\nlicence=SCH1\n");
    write(settings / "layout.ini", "[Window][Main]\nPos=0,0");
    write(local / "quorvale.log", "started\n");
    write(local / "banks" / "English.txt", "a bank");
    write(local / "dictionaries" / "en_GB.txt", "words");
    write(local / "schools" / "sch1" / "ann" / "copy.dat", "sealed");
    write(local / "csv-formats-sch1.json", std::string(1999999, ' '));
    write(local / "csv-formats-big.json", std::string(2000000, ' '));
    write(local / "other.json", "{}");
    write(settings / "banks" / "Own.txt", "own bank");
    write(settings / "notes.txt", "n\xC3\xA9");
    write(local / "controls.txt", "Pupils/Brown, Tom\t12,40 200x20\n");
    write(local / "cut-labels.txt", "Pupils/Brown, Tom\n");
    write(local / "bridge.log", "Authorization: Bearer 0123456789abcdef0123456789abcdef0123456789abcdef\n");
    std::string runaway(qv::support::kMostOfALog + 10, 'a');
    runaway.replace(0, 10, "0123456789");
    runaway.replace(runaway.size() - 4, 4, "last");
    write(local / "logs" / "runaway.log", runaway);

    qv::support::PackageInput in;
    in.localFolder = local;
    in.settingsFolder = settings;
    in.licence = "SCH1";
    in.user = "ann";
    in.os = "Linux 6.1";
    in.display = "1920x1080 60Hz";
    in.readable = "{\n  \"history\": []\n}\n";
    in.year = 2026;
    in.month = 3;
    in.day = 5;
    in.hour = 14;
    in.minute = 7;
    const fs::path zip = data / "package.zip";
    ASSERT_TRUE(qv::test::WriteWholeFile(zip, qv::support::BuildPackage(in)));

    const qv::json::Value read = ReadWithPython(zip);
    EXPECT_EQ(read.Get("bad").type, qv::json::TypeNull);
    std::vector<std::string> names;
    for (const qv::json::Value& m : read.Get("members").items) {
        names.push_back(m.GetString("name"));
        EXPECT_EQ(m.GetString("utf8"), "true") << names.back();
        EXPECT_EQ(m.Get("time").AsString(), "[2026,3,5,14,7,0]") << names.back();
    }
    // The walk's own order among the files; the members around them fixed.
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 2),
        (std::vector<std::string>{"settings/settings.ini", "settings/layout.ini"}));
    EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()),
        (std::vector<std::string>{"listing.txt", "about.txt", "reports-readable.json"}));
    std::vector<std::string> files(names.begin() + 2, names.end() - 3);
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"files/bridge.log", "files/csv-formats-sch1.json",
                         "files/logs/runaway.log", "files/notes.txt", "files/quorvale.log"}));
    EXPECT_EQ(Member(read, "files/bridge.log")->GetString("text"), "Authorization: [hidden]\n");

    EXPECT_EQ(Member(read, "settings/settings.ini")->GetString("text"), "theme=1\nlicence=SCH1\n");
    EXPECT_EQ(Member(read, "settings/layout.ini")->GetString("text"), "[Window][Main]\nPos=0,0\n");
    EXPECT_EQ(Member(read, "files/notes.txt")->GetString("text"), "n\xC3\xA9");
    const qv::json::Value* log = Member(read, "files/logs/runaway.log");
    EXPECT_EQ(log->GetInt("size", 0), int64_t(qv::support::kMostOfALog));
    EXPECT_EQ(log->GetString("text").substr(0, 10), "aaaaaaaaaa"); // its start cut off
    EXPECT_EQ(Member(read, "files/csv-formats-sch1.json")->GetString("deflated"), "true");
    EXPECT_EQ(Member(read, "about.txt")->GetString("text"),
        "Quorvale\nLicence: SCH1\nUser: ann\nOS: Linux 6.1\nDisplay: 1920x1080 60Hz\n");
    EXPECT_EQ(Member(read, "reports-readable.json")->GetString("text"), in.readable);

    const std::string listing = Member(read, "listing.txt")->GetString("text");
    const std::string head = "Files under " + local.string() + " and " + settings.string() + "\n\n";
    EXPECT_EQ(listing.substr(0, head.size()), head);
    for (const char* line : {"\nbanks/English.txt  6 bytes\n", "\ndictionaries/en_GB.txt  5 bytes\n",
             "\nschools/sch1/ann/copy.dat  6 bytes\n", "\ncsv-formats-big.json  2000000 bytes\n",
             "\nother.json  2 bytes\n", "\nbanks/Own.txt  8 bytes\n", "\nsettings.ini  ",
             "\nlogs/runaway.log  8388618 bytes (only its last 8388608 bytes are in the package)\n",
             "\ncontrols.txt  31 bytes\n", "\ncut-labels.txt  18 bytes\n"})
        EXPECT_NE(listing.find(line), std::string::npos) << line << "\n" << listing;

    std::string out;
    const int rc = qv::test::RunProgram({"/usr/bin/unzip", "-t", zip.string()}, out);
    if (rc != -1) {
        EXPECT_EQ(rc, 0) << out;
        EXPECT_NE(out.find("No errors detected"), std::string::npos) << out;
    }
}

TEST(SupportPackage, WithoutAReadableCopyOrSettingsTheirMembersAreLeftOut)
{
    qv::test::TempFolder data("qv_support_bare");
    qv::support::PackageInput in;
    in.localFolder = data / "Local";
    in.settingsFolder = data / "Settings"; // neither is there
    std::vector<qv::archive::ZipEntry> entries;
    ASSERT_TRUE(qv::archive::ReadZip(qv::support::BuildPackage(in), entries, qv::archive::Inflate));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "listing.txt");
    EXPECT_EQ(entries[1].name, "about.txt");
    EXPECT_EQ(entries[1].data, "Quorvale\nLicence: \nUser: \nOS: \nDisplay: \n");
    EXPECT_EQ(qv::support::PackageName("2026-03-05"), "Quorvale support 2026-03-05.zip");
    EXPECT_EQ(qv::support::FileNameOf("C:\\Users\\ann/Desktop\\p.zip"), "p.zip");
}

TEST(RecoveryData, LinesAndJsonGiveTheSectionsTheyName)
{
    struct Case {
        const char* text;
        std::vector<std::tuple<int32_t, int32_t, int32_t, std::string>> copies; // report, pupil, subject, text
    } cases[] = {
        {"12,7,Good progress.\r", {{5, 12, 7, "Good progress."}}},
        {"12,0,text", {}},
        {"12,text", {}},
        {" +12,7x, a, b \t\r\n-3,2,c\n\nx,y,z", {{5, 12, 7, " a, b"}, {5, -3, 2, "c"}}},
        {R"([{"student":12,"subject":7,"text":"T"},{"report":2,"student":12,"subject":7,
             "copies":[{"time":100,"text":"A","grade":"3"},{"time":0,"text":"B"}],"text":"C"}])",
            {{5, 12, 7, "T"}, {2, 12, 7, "A"}, {2, 12, 7, "B"}, {2, 12, 7, "C"}}},
        {R"({"HISTORY":[{"student":1,"subject":2,"text":"h"}],"waiting":[]})", {{5, 1, 2, "h"}}},
        {R"({"waiting":[]})", {}},
        {R"([{"subject":2,"text":"no pupil"}])", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::tuple<int32_t, int32_t, int32_t, std::string>> got;
        for (const qv::support::RecoveredCopy& r : ReadRecoveryData(c.text, 5))
            got.emplace_back(r.report, r.student, r.subject, r.copy.text);
        EXPECT_EQ(got, c.copies) << c.text;
    }
    const std::vector<qv::support::RecoveredCopy> json =
        ReadRecoveryData(R"([{"student":1,"subject":2,"copies":[{"time":100,"text":"A","grade":"3"}]}])", 5);
    ASSERT_EQ(json.size(), 1u);
    EXPECT_EQ(json[0].copy.time, 100);
    EXPECT_EQ(json[0].copy.grade, "3");
    EXPECT_EQ(json[0].copy.scaler, "0");
}

TEST(RecoveryData, TheMessageCountsWhatWasWritten)
{
    EXPECT_EQ(qv::support::RecoveryMessage(1, 0),
        "Recovery data loaded: 1 section. Right-click a section > Local history to restore it.");
    EXPECT_EQ(qv::support::RecoveryMessage(3, 0),
        "Recovery data loaded: 3 sections. Right-click a section > Local history to restore it.");
    EXPECT_EQ(qv::support::RecoveryMessage(0, 0), "No recovery data was found in that file.");
    EXPECT_EQ(qv::support::RecoveryMessage(2, 1),
        "Recovery data loaded: 2 sections. Right-click a section > Local history to restore it. "
        "1 copy couldn't be written to the local history on this computer.");
    EXPECT_EQ(qv::support::RecoveryMessage(0, 2), "2 copies couldn't be written to the local history on this computer.");
}

TEST(LocalData, ClearingTheCacheLeavesTheChangesUndoAndHistory)
{
    qv::test::TempFolder folder("qv_clear_cache");
    for (const char* name : {"copy.dat", "pending.dat", "undo.dat", "a.img", "b.img", "history/2/100/20.dat",
             "images/3.dat", "images/old/4.dat", "history/x.img"}) {
        fs::create_directories((folder / name).parent_path());
        ASSERT_TRUE(qv::test::WriteWholeFile(folder / name, "x"));
    }
    EXPECT_TRUE(qv::support::ClearCachedData(folder.Path()).empty());
    std::vector<std::string> left;
    for (fs::recursive_directory_iterator it(folder.Path()), end; it != end; ++it)
        left.push_back(it->path().lexically_relative(folder.Path()).generic_string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"history", "history/2", "history/2/100", "history/2/100/20.dat",
                        "history/x.img", "pending.dat", "undo.dat"}));
    EXPECT_TRUE(qv::support::ClearCachedData(folder.Path()).empty()); // nothing to delete is no failure
}

TEST(LocalData, OnlyAFolderInsideTheSchoolsFolderIsDeletedWhole)
{
    qv::test::TempFolder data("qv_clear_all");
    const fs::path schools = data / "schools";
    fs::create_directories(schools / "sch1" / "ann" / "history");
    fs::create_directories(data / "elsewhere");
    EXPECT_TRUE(qv::support::IsInsideSchools(schools / "sch1" / "ann", schools));
    EXPECT_FALSE(qv::support::IsInsideSchools(schools, schools));
    EXPECT_FALSE(qv::support::IsInsideSchools(schools / "sch1" / "..", schools));
    EXPECT_FALSE(qv::support::IsInsideSchools(data / "elsewhere", schools));
    EXPECT_FALSE(qv::support::IsInsideSchools(data / "schoolsX", schools));
    std::error_code ec;
    fs::create_directory_symlink(data / "elsewhere", schools / "sch1" / "bob", ec);
    if (!ec) {
        EXPECT_FALSE(qv::support::IsInsideSchools(schools / "sch1" / "bob", schools)); // a link out
    }

    ASSERT_TRUE(qv::test::WriteWholeFile(schools / "sch1" / "ann" / "history" / "1.dat", "x"));
    EXPECT_TRUE(qv::support::DeleteFolder(schools / "sch1" / "ann").empty());
    EXPECT_FALSE(fs::exists(schools / "sch1" / "ann"));
    EXPECT_TRUE(fs::exists(data / "elsewhere"));
    EXPECT_EQ(qv::support::NamesText({"copy.dat"}), "copy.dat");
    EXPECT_EQ(qv::support::NamesText({"a", "b"}), "a and b");
    EXPECT_EQ(qv::support::NamesText({"a", "b", "c", "d", "e"}), "a, b, c and 2 more");
}
