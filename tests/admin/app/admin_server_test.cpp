// The administration frame against the school server of tests/school_server:
// reloading tables in order, writes refused and accepted, pictures loaded
// from files (made by Pillow, chosen through a stand-in file dialog), saved
// and read back by Pillow, and deleted as a chain.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "admin/admin_rules.h"
#include "admin/picture_list.h"
#include "app/app.h"
#include "core/base64.h"
#include "imgui.h"
#include "platform/folders.h"
#include "server/fields.h"
#include "server/request.h"
#include "tests/support/app_program.h"
#include "tests/support/school_server.h"
#include "tests/support/stand_in.h"
#include "tests/support/support.h"
#include "tests/support/ui_input.h"

#include "stb_image_write.h"

namespace {

using qv::test::Program;
using qv::test::SchoolServer;

// What a command printed, and whether it ended well.
bool Shell(const std::string& command, std::string* output = nullptr)
{
    // The command goes through the shell and its standard output alone is read; what it writes to
    // standard error isn't captured.
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return false;
    std::string text;
    char buffer[4096];
    // Reads until the pipe ends, which must come before pclose: a command that prints a lot would
    // otherwise be cut off or left waiting for a reader.
    for (size_t n; (n = fread(buffer, 1, sizeof(buffer), pipe)) > 0;)
        text.append(buffer, n);
    // pclose gives a wait status, which is 0 when the command exited with 0. A non-zero exit, a
    // death by signal or a failed pclose gives another value and counts as failure.
    const int status = pclose(pipe);
    // Filled even when the command failed, so that a caller can show what it printed beside the
    // failed check.
    if (output)
        *output = text;
    return status == 0;
}

// The PNG bytes of a plain grey picture, w by h, made in memory with the same shade in all three
// channels.
std::string Png(int w, int h, uint8_t shade)
{
    std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3, shade);
    std::string out;
    // The encoder hands its bytes to a callback with a plain context pointer, so the lambda
    // captures nothing and reaches out through c. It appends, so the result holds however many
    // pieces arrive. The row stride is w * 3 because the rows have no padding.
    stbi_write_png_to_func([](void* c, void* d, int n) { static_cast<std::string*>(c)->append(static_cast<char*>(d), size_t(n)); },
        &out, w, h, 3, rgb.data(), w * 3);
    return out;
}

// Gives each test its own school, data folder and running, signed-in program. The helpers share
// one pattern: take Logged() as a bookmark, act, run frames until something is done, then look at
// what the server logged after the bookmark.
class AdminServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip here keeps the test body from running, but TearDown still runs, with program and
        // server both null; resetting them is then harmless.
        if (SchoolServer().http.empty())
            GTEST_SKIP() << "no school server (run the tests through ctest)";
        code = qv::test::FreshSchoolCode("admin");
        qv::json::Value school = qv::test::MadeUpSchool(code);
        qv::json::Value images = qv::json::MakeArray();
        const char* names[] = {"Crest", "Signature of Ann", "Old photo"};
        // Makes pictures 41, 42 and 43, sized 6x4, 7x4 and 8x4 with shades 0, 40 and 80. Only 42,
        // the signature, has kind 2; the others have kind 0. The tests rely on these ids and
        // names.
        for (int i = 0; i < 3; i++) {
            const std::string graphic = qv::Base64Url(Png(6 + i, 4, uint8_t(40 * i)));
            qv::json::Value row = qv::json::MakeObject();
            row.Set("id", qv::json::MakeInt(41 + i));
            row.Set("name", qv::json::MakeString(names[i]));
            row.Set("imagetype_id", qv::json::MakeInt(i == 1 ? 2 : 0));
            row.Set("graphic", qv::json::MakeString(graphic));
            // The checksum is taken over the encoded text, not over the PNG bytes inside it.
            row.Set("crc", qv::json::MakeString(qv::legacy::TextChecksum(graphic)));
            images.Push(row);
        }
        school.Set("images", images);
        ASSERT_TRUE(qv::test::LoadSchool(school));
        std::filesystem::create_directories(data / "Settings");
        // The folder and the server's address are both put in place before the program is made, so
        // that it starts with them and not with the user's own.
        qv::platform::SetDataFolderOverride(data.Path());
        server = std::make_unique<qv::test::ScopedEnv>("QV_SERVER", SchoolServer().http.c_str());
        program = std::make_unique<Program>(data / "Settings" / "settings.ini", code);
        ASSERT_TRUE(program->SignIn(code, "office-pass"));
        ASSERT_TRUE(app().IsAdministrator());
    }
    void TearDown() override
    {
        // The reverse of SetUp: the program goes while its server address and data folder still
        // hold, and only then are those put back.
        program.reset();
        server.reset();
        qv::platform::SetDataFolderOverride({});
    }

    qv::App& app() { return program->app; }
    bool Until(const std::function<bool()>& done) { return program->Run(done); }
    // How many requests the server has logged for this school. Since the log grows at its end, the
    // count is also the index of the next request to come.
    size_t Logged() const { return qv::test::ServerLog(code).items.size(); }
    // The names of the requests logged from that index on, in order. Picture downloads are left
    // out because they come from drawing, and would turn up at unforeseen places in an expected
    // list.
    std::vector<std::string> NamesSince(size_t from) const
    {
        std::vector<std::string> names;
        const std::vector<qv::json::Value> log = qv::test::ServerLog(code).items;
        for (size_t i = from; i < log.size(); i++)
            if (log[i].GetString("name") != "downloadimage") // the pictures the open class shows
                names.push_back(log[i].GetString("name"));
        return names;
    }
    // copy.dat once every write queued is on disk.
    std::filesystem::path Copy()
    {
        // Without this wait, a write still in the queue could bring the file back after a test
        // removed it, or be missed by a test that expects it.
        app().WaitForOfflineCopy();
        return app().UserFolder() / "copy.dat";
    }
    // Tells the server to refuse requests of that name for this school with that message. Each
    // call replaces the refusals set before, and they last until replaced; an empty name sends an
    // empty set and so clears them. A failed ASSERT here leaves this helper, not the test that
    // called it.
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
    // Writes and waits for done; what done heard.
    struct Written {
        bool called = false, ok = false;
        std::string error;
    };
    Written Write(const std::string& request, const qv::legacy::Request& fields, std::vector<std::string> tables)
    {
        // Shared with the callback, so that a reply arriving after the wait has given up still
        // writes to living memory. In that case the caller gets called and ok both false.
        auto heard = std::make_shared<Written>();
        app().AdminWrite(request, fields, std::move(tables), [heard](bool ok, const std::string& error) {
            *heard = {true, ok, error};
        });
        EXPECT_TRUE(Until([&] { return heard->called; }));
        return *heard;
    }

    qv::test::TempFolder data{"qv_admin"};
    std::string code;
    std::unique_ptr<qv::test::ScopedEnv> server;
    std::unique_ptr<Program> program;
};

} // namespace

TEST_F(AdminServer, ReloadingTablesOneAtATimeInOrder)
{
    // Nothing to fetch: everything derived is refreshed at once.
    std::filesystem::remove(Copy());
    size_t before = Logged();
    bool called = false, result = false;
    // With an empty list the callback runs before ReloadTables returns, which is why the result is
    // checked straight away with no frames run.
    app().ReloadTables({}, [&](bool ok) { called = true, result = ok; });
    EXPECT_TRUE(called && result);
    EXPECT_TRUE(std::filesystem::exists(Copy()));
    EXPECT_EQ(Logged(), before);

    // The second of three refused: the first stays applied, the third is never asked for.
    Fail("getusers", "Not today.");
    // The copy is removed and the tables emptied first, so that what is found afterwards can come
    // only from this reload: two classes from getforms, and no copy.dat because a reload that
    // failed part way doesn't write one.
    std::filesystem::remove(Copy());
    app().schoolData.forms.clear();
    app().schoolData.users.clear();
    app().schoolData.students.clear();
    before = Logged();
    called = false;
    app().ReloadTables({"getforms", "getusers", "getstudents"}, [&](bool ok) { called = true, result = ok; });
    ASSERT_TRUE(Until([&] { return called; }));
    EXPECT_FALSE(result);
    EXPECT_EQ(app().schoolData.forms.size(), 2u);
    EXPECT_TRUE(app().schoolData.users.empty());
    EXPECT_TRUE(app().schoolData.students.empty());
    EXPECT_EQ(NamesSince(before), (std::vector<std::string>{"getforms", "getusers"}));
    EXPECT_FALSE(std::filesystem::exists(Copy()));
    Fail("", "");

    // The details alone: the built-in areas take the new names, the school's own subjects stay.
    const std::string renames = "5\tNumber\tEarly number\r";
    Written w = Write("updatedetails", app().LoginRequest().AddText("vsubjects", qv::legacy::EncodeField(renames)),
        {"getdetails"});
    EXPECT_TRUE(w.ok && w.error.empty()) << w.error;
    EXPECT_EQ(app().schoolData.details.vsubjects, renames);
    bool number = false, maths = false;
    for (const qv::legacy::Subject& s : app().schoolData.subjects) {
        // Each flag gathers over the whole list, so the order of the subjects doesn't matter, but
        // all parts must match in one and the same subject.
        number |= s.id == -5 && s.name == "Number" && s.bank == "Early number";
        maths |= s.id == 20 && s.name == "Mathematics";
    }
    EXPECT_TRUE(number && maths);
    EXPECT_EQ(app().offlineCopy.replies.count("getdetails"), 1u);
}

TEST_F(AdminServer, ARefusedWriteShowsInRedUntilTheNextOne)
{
    app().OpenAdminPage(qv::AdminPage::Classes);
    qv::legacy::Form form;
    form.name = "5C";
    form.year = 5;
    form.profile_id = 1;
    form.next_id = 2;
    form.matched = "5 Cedar";

    Fail("uploadform", "The school server refused the request.");
    Written w = Write("uploadform", app().LoginRequest().AddForm(form), {"getforms"});
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(w.error, "The school server refused the request.");
    // The callback gets the server's bare words, while the page's message puts "It wasn't saved: "
    // before them.
    EXPECT_EQ(app().admin.message, "It wasn't saved: The school server refused the request.");
    EXPECT_FALSE(app().admin.busy);
    std::string text;
    EXPECT_EQ(qv::AdminStatusLook(app().admin.message, app().admin.busy, text), qv::StatusLook::Red);

    Fail("", "");
    const size_t before = Logged();
    // Done by hand and not through Write, which runs frames until the reply: the cleared message
    // and the busy flag must be seen right after the call, before a reply is handled.
    auto heard = std::make_shared<Written>();
    app().AdminWrite("uploadform", app().LoginRequest().AddForm(form), {"getforms"},
        [heard](bool ok, const std::string& error) { *heard = {true, ok, error}; });
    EXPECT_TRUE(app().admin.message.empty()); // cleared by the next write
    EXPECT_TRUE(app().admin.busy);
    ASSERT_TRUE(Until([&] { return heard->called; }));
    EXPECT_TRUE(heard->ok && heard->error.empty());
    EXPECT_FALSE(app().admin.busy);
    EXPECT_EQ(NamesSince(before), (std::vector<std::string>{"uploadform", "getforms"}));
    bool found = false;
    for (const qv::legacy::Form& f : app().schoolData.forms)
        found |= f.name == "5C" && f.year == 5 && f.profile_id == 1 && f.next_id == 2 && f.matched == "5 Cedar";
    EXPECT_TRUE(found);

    // Written, but not read back: said so, and done still hears true.
    Fail("getforms", "Not now.");
    form.name = "6D";
    w = Write("uploadform", app().LoginRequest().AddForm(form), {"getforms"});
    EXPECT_TRUE(w.ok);
    // ok says whether the write itself went through. A failed reload leaves ok true and fills
    // error, so a non-empty error alone doesn't mean that nothing was saved.
    EXPECT_FALSE(w.error.empty());
    EXPECT_EQ(app().admin.message, "Saved, but the school's data couldn't be loaded again.");
    EXPECT_EQ(qv::AdminStatusLook(app().admin.message, false, text), qv::StatusLook::Plain);
    // The pages' own saves, whose "Saved." came after the reload, say so too.
    const auto savedThrough = [&](qv::AdminPage page, auto pick, void (qv::App::*save)()) {
        app().OpenAdminPage(page);
        pick(app().admin);
        (app().*save)();
        EXPECT_TRUE(Until([&] { return !app().admin.busy; }));
        return app().admin.message;
    };
    const std::string notReloaded = "Saved, but the school's data couldn't be loaded again.";
    EXPECT_EQ(savedThrough(qv::AdminPage::Classes, [&](qv::AdminForm& f) {
        // An existing class is saved unchanged, with selectedId matching its id. The refusal of
        // getforms set above is still in force and makes the reload fail.
        f.schoolClass = app().schoolData.forms.front();
        f.selectedId = f.schoolClass.id;
    }, &qv::App::SaveClass), notReloaded);
    Fail("getstudents", "Not now.");
    EXPECT_EQ(savedThrough(qv::AdminPage::Pupils, [&](qv::AdminForm& f) {
        f.pupil = app().schoolData.students.front();
        f.selectedId = f.pupil.id;
    }, &qv::App::SavePupil), notReloaded);
    Fail("getsubjects", "Not now.");
    EXPECT_EQ(savedThrough(qv::AdminPage::Subjects, [&](qv::AdminForm& f) {
        // Built-in areas have negative ids, as -5 above, so the first positive id is a subject of
        // the school's own.
        for (const qv::legacy::Subject& s : app().schoolData.subjects)
            if (s.id > 0) {
                f.subject = s;
                f.selectedId = s.id;
                break;
            }
    }, &qv::App::SaveSubject), notReloaded);
    Fail("", "");

    // A reply for a form since replaced leaves the new form alone; the data is still reloaded.
    bool called = false;
    form.name = "7E";
    app().AdminWrite("uploadform", app().LoginRequest().AddForm(form), {"getforms"},
        [&](bool, const std::string&) { called = true; });
    // Opened with no frame run since the write, so the reply is bound to find a newer form than
    // the one it was sent for.
    app().OpenAdminPage(qv::AdminPage::Classes);
    // Waits on the reloaded data and not on the callback, because for a replaced form the callback
    // is never called.
    ASSERT_TRUE(Until([&] {
        for (const qv::legacy::Form& f : app().schoolData.forms)
            if (f.name == "7E")
                return true;
        return false;
    }));
    // A few more frames give a late callback the chance to show itself before its absence is
    // checked.
    program->Frames(3);
    EXPECT_FALSE(called);
    EXPECT_FALSE(app().admin.busy);
    EXPECT_TRUE(app().admin.message.empty());

    // The pupil dialog is no admin page: a page opened meanwhile doesn't
    // leave it waiting.
    qv::PupilDialogState& d = app().pupilDialog;
    d.mode = qv::PupilDialogMode::Add;
    // The dialog fills in a fresh form when it opens, so the fields must be set after these frames
    // or they would be wiped.
    program->Frames(3); // opened, with a fresh form
    ASSERT_TRUE(d.opened);
    d.form.forename = "Newton";
    d.form.surname = "Quill";
    d.form.form_id = app().schoolData.forms.front().id;
    app().SendPupilDialog();
    EXPECT_TRUE(d.sending);
    app().OpenAdminPage(qv::AdminPage::Pupils);
    ASSERT_TRUE(Until([&] { return !d.sending; }));
    EXPECT_EQ(d.mode, qv::PupilDialogMode::Closed);
    EXPECT_TRUE(d.refusal.empty()) << d.refusal;
}

TEST_F(AdminServer, PicturesFromFilesAreShrunkEncodedAndSentWhole)
{
    qv::test::StandIns standIns(true);
    qv::test::ScopedEnv noBus{"DBUS_SESSION_BUS_ADDRESS", nullptr};
    qv::test::ScopedEnv noRuntime{"XDG_RUNTIME_DIR", nullptr};
    qv::test::TempFolder files{"qv_admin_pictures"};
    const std::string checker = std::string(QV_SOURCE_DIR) + "/tests/admin/app/pictures_check.py";
    // Without Pillow neither the sample files nor the check of what was sent can be done, so the
    // test is skipped and not failed.
    if (!Shell("/usr/bin/python3 -c 'import PIL' 2>/dev/null"))
        GTEST_SKIP() << "python3-pil (scripts/setup installs it)";
    ASSERT_TRUE(Shell("/usr/bin/python3 '" + checker + "' make '" + files.Utf8() + "'"));

    qv::App& a = app();
    a.OpenPicturesAdmin();
    qv::PicturesAdminState& s = a.picturesAdmin;
    auto add = [&](const std::string& file) {
        s.adding = true;
        s.current = 0;
        s.form = qv::legacy::Image();
        standIns.Add("zenity", (files / file).string());
        a.LoadPictureFile();
    };
    // Saves the form and reads the body it sent back with Pillow.
    auto save = [&]() {
        const size_t before = Logged();
        a.SavePicture();
        EXPECT_TRUE(Until([&] { return !s.busy; }));
        EXPECT_EQ(s.message, "Saved.");
        const std::vector<qv::json::Value> log = qv::test::ServerLog(code).items;
        // Takes the first upload logged since the bookmark and hands its raw body to the checker,
        // whose one-line summary is returned. If there was none, the text returned at the end
        // shows that plainly in the failed check.
        for (size_t i = before; i < log.size(); i++)
            if (log[i].GetString("name") == "uploadimage") {
                const std::filesystem::path body = files / "body.json";
                EXPECT_TRUE(qv::test::WriteWholeFile(body, log[i].GetString("raw")));
                std::string out;
                EXPECT_TRUE(Shell("/usr/bin/python3 '" + checker + "' body '" + body.string() + "'", &out)) << out;
                return qv::Trim(out);
            }
        return std::string("(nothing sent)");
    };

    add("big.png");
    EXPECT_EQ(s.loadedWidth, 826);
    EXPECT_EQ(s.loadedHeight, 826);
    EXPECT_EQ(s.form.name, "big.png");
    const std::string big = save();
    // The spaces on both sides keep a longer number, such as 1826, from matching.
    EXPECT_NE(big.find(" 826 826 "), std::string::npos) << big;
    EXPECT_NE(big.find("crc-ok"), std::string::npos) << big;
    // After a new picture is saved the form stays on it: current holds the id the server gave, and
    // adding is off.
    EXPECT_NE(s.current, 0);
    EXPECT_FALSE(s.adding);
    EXPECT_EQ(s.form.name, "big.png");

    add("whole.png");
    EXPECT_NE(save().find(" 887 886 "), std::string::npos);

    add("clear.png");
    const std::string clear = save();
    EXPECT_EQ(clear.substr(0, 4), "PNG ") << clear;
    EXPECT_NE(clear.find("RGBA"), std::string::npos) << clear;
    // The checker's body mode leaves the picture it decoded beside the body as body.json.png, and
    // here a second tool confirms that it is a sound PNG.
    EXPECT_TRUE(Shell("pngcheck -q '" + (files / "body.json.png").string() + "'"));

    // These are loaded but not saved. The GIF comes last, so the 30 by 60 below is its size, and
    // it is also the picture that the next save sends.
    for (const char* file : {"picture.bmp", "picture.gif"}) {
        add(file);
        EXPECT_TRUE(s.message.empty()) << file << ": " << s.message;
        EXPECT_GT(s.loadedWidth, 0) << file;
    }
    EXPECT_EQ(s.loadedWidth, 30);
    EXPECT_EQ(s.loadedHeight, 60);

    // A name that would be fields of its own if it weren't escaped: a new picture, nothing replaced.
    s.form.name = "x\",\"old\":\"41";
    save();
    int32_t named = 0;
    for (const qv::legacy::Image& image : a.schoolData.images)
        if (image.name == "x\",\"old\":\"41")
            named = image.id;
    // The fixture's pictures end at 43, so a higher id proves that a new one was made; named stays
    // 0 if the name didn't come back letter for letter.
    EXPECT_GT(named, 43);
    EXPECT_EQ(s.current, named);
    for (const qv::legacy::Image& image : a.schoolData.images)
        EXPECT_TRUE(image.id != 41 || image.name == "Crest");

    // Only the kind changed: the cached picture goes again, over the same id.
    a.WantImage(41);
    // The save below sends the cached bytes again, so the download has to be over first.
    ASSERT_TRUE(Until([&] { return a.pictureCache[41].state != qv::SchoolPicture::Asked; }));
    qv::ClickPicture(s, {41}, 41, false, false);
    s.current = 41;
    for (const qv::legacy::Image& image : a.schoolData.images)
        if (image.id == 41)
            s.form = image;
    s.form.imagetype_id = 1;
    const size_t before = Logged();
    a.SavePicture();
    ASSERT_TRUE(Until([&] { return !s.busy; }));
    const std::vector<qv::json::Value> log = qv::test::ServerLog(code).items;
    ASSERT_GT(log.size(), before);
    EXPECT_EQ(log[before].GetString("name"), "uploadimage");
    EXPECT_EQ(log[before].Get("body").GetString("old"), "41");
    EXPECT_EQ(log[before].Get("body").GetString("imagetype"), "1");
    // Fetched afresh when next wanted, not taken from the old copy on this computer.
    bool fetched = a.pictureCache.count(41) == 0;
    for (size_t i = before; i < log.size(); i++)
        fetched |= log[i].GetString("name") == "downloadimage" && log[i].Get("body").GetString("image") == "41";
    EXPECT_TRUE(fetched);

    // Not one body the program sent repeats a key.
    std::string lines;
    // The raw text is gathered, one body to a line, because a parsed object may no longer show
    // that a key came twice.
    for (const qv::json::Value& entry : qv::test::ServerLog(code).items)
        lines += entry.GetString("raw") + "\n";
    ASSERT_TRUE(qv::test::WriteWholeFile(files / "bodies.txt", lines));
    EXPECT_TRUE(Shell("/usr/bin/python3 '" + checker + "' unique '" + (files / "bodies.txt").string() + "'"));

    // A file that isn't a picture.
    ASSERT_TRUE(qv::test::WriteWholeFile(files / "notes.txt", "not a picture"));
    // Kept to show that a file that can't be read leaves the picture loaded before it in place.
    const std::string loaded = s.loadedBytes;
    standIns.Add("zenity", (files / "notes.txt").string());
    a.LoadPictureFile();
    EXPECT_EQ(s.message, "That picture couldn't be read (PNG, JPEG, BMP or GIF).");
    EXPECT_EQ(s.loadedBytes, loaded);
}

TEST_F(AdminServer, DeletingPicturesOneAfterAnotherReportsTheRefusals)
{
    qv::App& a = app();
    a.OpenPicturesAdmin();
    qv::PicturesAdminState& s = a.picturesAdmin;
    // One of them is gone from the server already.
    ASSERT_EQ(Write("deleteimage", a.LoginRequest().AddNumber("old", 42), {}).ok, true);
    s.selected = {41, 42, 43};
    // DeleteNextPicture works from the queue and carries on by itself until it is empty, so queue
    // and busy must be set before the first call.
    s.deleteQueue = s.selected;
    s.busy = true;
    a.DeleteNextPicture();
    std::string text;
    EXPECT_EQ(qv::PicturesStatusLook(s, text), qv::StatusLook::Dimmed);
    // Three were queued and the first has already been taken off and sent, which leaves 2.
    EXPECT_EQ(text, "Deleting... 2 left");
    ASSERT_TRUE(Until([&] { return !s.busy; }));
    // The refusal of 42 doesn't stop the chain: 43 is still deleted, and the message names what
    // was refused, with the server's words in brackets.
    EXPECT_EQ(s.message, "Not deleted: Signature of Ann (That isn't on the school server.).");
    EXPECT_TRUE(s.selected.empty());
    EXPECT_EQ(s.current, 0);
    EXPECT_TRUE(a.schoolData.images.empty());

    // Deleted without refusals: counted.
    s.message.clear();
    s.notDeleted.clear();
    s.deletedCount = 0;
    s.deleteQueue.clear();
    s.busy = true;
    a.DeleteNextPicture();
    ASSERT_TRUE(Until([&] { return !s.busy; }));
    EXPECT_EQ(s.message, "Deleted 0 pictures.");
}

TEST_F(AdminServer, ADroppedFileThatIsNoPictureSendsNothing)
{
    qv::test::TempFolder files{"qv_admin_drop"};
    ASSERT_TRUE(qv::test::WriteWholeFile(files / "notes.txt", "hello"));
    const size_t before = Logged();
    // -1 means that the callback hasn't run, and 0 that the upload failed. For an unreadable file
    // the callback comes before UploadPictureFile returns, so no frames are needed before the
    // check.
    int32_t id = -1;
    std::string error;
    app().UploadPictureFile((files / "notes.txt").string(), 1, "Logo", [&](int32_t got, const std::string& why) {
        id = got;
        error = why;
    });
    EXPECT_EQ(id, 0);
    EXPECT_EQ(error, "that file isn't a picture this program can read (PNG, JPEG, BMP or GIF)");
    program->Frames(3);
    EXPECT_TRUE(NamesSince(before).empty());

    // A real one goes as a new picture of that kind; two of one name get the newer id.
    ASSERT_TRUE(qv::test::WriteWholeFile(files / "logo.png", Png(20, 10, 200)));
    // The second round sends the same file under the same name. If the two uploads got 44 and 45,
    // the second callback must give 45, not the first "Logo" in the list.
    for (int round = 0; round < 2; round++) {
        id = -1;
        app().UploadPictureFile((files / "logo.png").string(), 1, "Logo", [&](int32_t got, const std::string& why) {
            id = got;
            error = why;
        });
        ASSERT_TRUE(Until([&] { return id != -1; }));
        EXPECT_TRUE(error.empty()) << error;
        int32_t highest = 0;
        // The new picture is already in this list when the callback gives its id, because the list
        // is loaded again first.
        for (const qv::legacy::Image& image : app().schoolData.images)
            if (image.name == "Logo") {
                highest = std::max(highest, image.id);
                EXPECT_EQ(image.imagetype_id, 1);
            }
        EXPECT_EQ(id, highest);
    }
}

// A picture's name is edited whole, however long: typing at its end keeps
// every letter before it.
TEST_F(AdminServer, APicturesLongNameIsEditedWhole)
{
    qv::App& a = app();
    a.OpenPicturesAdmin();
    qv::PicturesAdminState& s = a.picturesAdmin;
    s.adding = true;
    s.form.name = std::string(300, 'a');
    program->Frames(3);
    const std::string form = qv::test::ChildWindowName("Pictures###adm_pictures", "##form");
    ASSERT_FALSE(form.empty());
    // The click gives the field the keyboard but may put the caret anywhere in it, so End is sent
    // before the letter. The frames between let each input be handled before the next.
    qv::test::PressItem(qv::test::ItemId(form, {"##name"}));
    program->Frames(2);
    qv::test::QueueChord(ImGuiKey_End);
    program->Frames(2);
    qv::test::QueueText("z");
    program->Frames(3);
    EXPECT_EQ(s.form.name, std::string(300, 'a') + "z");
}

TEST_F(AdminServer, PicturesSayWhatWentWrong)
{
    qv::App& a = app();
    a.OpenPicturesAdmin();
    qv::PicturesAdminState& s = a.picturesAdmin;
    const size_t before = Logged();

    s.adding = true;
    s.form.name = "New";
    // Adding with no file loaded is turned away before anything is sent.
    a.SavePicture();
    EXPECT_EQ(s.message, "Load a picture first.");

    // A picture not downloaded yet has nothing to send again.
    s.adding = false;
    s.current = 43;
    s.form = a.schoolData.images[2];
    // Changing an existing picture sends its cached file again, so removing that file stands for a
    // download that hasn't happened yet.
    std::filesystem::remove(a.ImageCachePath(43));
    a.SavePicture();
    EXPECT_EQ(s.message, "The picture hasn't been downloaded yet: try again in a moment.");
    EXPECT_FALSE(s.busy);
    EXPECT_TRUE(NamesSince(before).empty());

    // Refused: said in the server's words, the edits kept.
    a.WantImage(43);
    ASSERT_TRUE(Until([&] { return a.pictureCache[43].state != qv::SchoolPicture::Asked; }));
    s.form.resizex = 12;
    // Set after the download is over, so that the save gets as far as the server and is refused
    // there.
    Fail("uploadimage", "The disk is full.");
    a.SavePicture();
    EXPECT_TRUE(s.busy);
    ASSERT_TRUE(Until([&] { return !s.busy; }));
    EXPECT_EQ(s.message, "It wasn't saved: The disk is full.");
    EXPECT_EQ(s.form.resizex, 12);
    EXPECT_EQ(s.current, 43);

    // Sent, but the pictures couldn't be read back: it still counts as saved.
    Fail("getimages", "Not now.");
    a.SavePicture();
    ASSERT_TRUE(Until([&] { return !s.busy; }));
    EXPECT_EQ(s.message, "Saved, but the pictures couldn't be loaded again.");
    EXPECT_EQ(s.current, 43);
    Fail("", "");
    bool resized = false;
    // Asked of the server itself: the reload failed, so the program's own list can't show whether
    // the new width of 12 arrived.
    const qv::json::Value state = qv::test::ServerState(code);
    for (const qv::json::Value& image : state.Get("images").items)
        resized |= image.GetInt("id", 0) == 43 && image.GetInt("resizex", 0) == 12;
    EXPECT_TRUE(resized);
}
