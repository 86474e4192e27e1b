// The layout windows' work against the school server of tests/school_server,
// through a windowless program signed in as the school's administrator: a
// layout designed, previewed, saved, exported and imported again, hidden,
// given its own page settings, imported with a subject the school lacks, and
// added from the library on this computer.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstdio>
#include <memory>

#include "app/app.h"
#include "core/json.h"
#include "layout/layout_editor.h"
#include "layout/layout_file.h"
#include "layout/page_settings.h"
#include "layout/section_list.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "layout/page_style.h"
#include "tests/support/app_program.h"
#include "tests/support/popup_clicks.h"
#include "tests/support/ui_input.h"
#include "tests/support/school_server.h"
#include "tests/support/support.h"

namespace {

using qv::test::Program;
using qv::test::SchoolServer;
namespace fs = std::filesystem;

// Each test gets a made-up school on the server, a data folder and a program already signed in. A
// test acts through the app, runs frames until the reply arrives, then compares the app's state
// with the server's log and stored layouts.
class LayoutServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping here also skips the test body, but TearDown still runs, so it has to cope with
        // a program and server that were never made.
        if (SchoolServer().http.empty())
            GTEST_SKIP() << "no school server (run the tests through ctest)";
        code = qv::test::FreshSchoolCode("layouts");
        ASSERT_TRUE(qv::test::LoadSchool(qv::test::MadeUpSchool(code)));
        fs::create_directories(data / "Settings");
        // The data folder and server address are set before the program is built, so whatever it
        // reads or writes at its start is already the test's own.
        qv::platform::SetDataFolderOverride(data.Path());
        server = std::make_unique<qv::test::ScopedEnv>("QV_SERVER", SchoolServer().http.c_str());
        program = std::make_unique<Program>(data / "Settings" / "settings.ini", code);
        ASSERT_TRUE(program->SignIn(code, "office-pass"));
        ASSERT_TRUE(app().IsAdministrator());
        app().layoutsWindow.open = true; // drawn, windowless, every frame
    }
    void TearDown() override
    {
        // The program goes first, while the test's server address and data folder still stand, so
        // nothing it does on closing reaches the real ones.
        program.reset();
        server.reset();
        qv::platform::SetDataFolderOverride({});
    }

    qv::App& app() { return program->app; }
    // Draws frames until the condition holds and tells whether it did, so callers must check the
    // answer: a false means the wait ended without it.
    bool Until(const std::function<bool()>& done) { return program->Run(done); }
    // Gives the requests of one name logged from an index onwards, oldest first. Take the index
    // from Logged() just before the action, or earlier requests of the same name are counted too.
    std::vector<qv::json::Value> LogSince(size_t from, const std::string& name) const
    {
        std::vector<qv::json::Value> found;
        const std::vector<qv::json::Value> log = qv::test::ServerLog(code).items;
        for (size_t i = from; i < log.size(); i++)
            if (log[i].GetString("name") == name)
                found.push_back(log[i]);
        return found;
    }
    size_t Logged() const { return qv::test::ServerLog(code).items.size(); }
    // The server's layout of that name ("!" included), or a null value.
    qv::json::Value ServerLayout(const std::string& name) const
    {
        const qv::json::Value state = qv::test::ServerState(code);
        for (const qv::json::Value& row : state.Get("profiles").items)
            if (row.GetString("name") == name)
                return row;
        return {};
    }
    // The called flag separates a reply that reported failure from one that never came; ok is
    // false in both.
    struct Heard {
        bool called = false, ok = false;
        std::string message;
    };
    // Imports and waits for the reply. An empty name takes the one in the file, and keepFrontPage
    // false strips the front page from the list.
    Heard Import(const std::string& text, bool keepFrontPage, const std::string& name)
    {
        // Shared with the callback, so a reply that arrives after the wait has given up still
        // writes to live memory rather than to a finished stack frame.
        auto heard = std::make_shared<Heard>();
        app().ImportLayoutFile(text, [heard](bool ok, const std::string& m) { *heard = {true, ok, m}; },
                               keepFrontPage, name);
        EXPECT_TRUE(Until([&] { return heard->called; }));
        return *heard;
    }
    // Saves whatever the designer holds at that moment, so set up app().layoutEditor first.
    Heard Save()
    {
        auto heard = std::make_shared<Heard>();
        app().SaveLayoutEditor([heard](bool ok, const std::string& m) { *heard = {true, ok, m}; });
        EXPECT_TRUE(Until([&] { return heard->called; }));
        return *heard;
    }
    // A normal layout of English and Music made in the designer.
    std::string DesignTwoSubjects(const std::string& name)
    {
        app().layoutEditor = qv::layout::OpenLayoutEditor(nullptr, false);
        qv::LayoutEditorState& e = app().layoutEditor;
        e.name = name;
        for (int32_t subject : {17, 27}) {
            qv::layout::Entry entry = qv::layout::NewEntry("S", false, 0);
            // Field 1 of an S entry is the subject's number. In the made-up school 17 is English
            // and 27 is Music, as the exported file confirms later.
            entry.SetInt(1, subject);
            e.normal.entries.push_back(entry);
        }
        program->Frames(2); // the designer and its preview drawn
        return qv::layout::FormatDefinition(e.normal);
    }
    // Counts the report areas in the laid-out preview, one for each subject in these layouts.
    int Reports(const std::vector<qv::page::Part>& parts)
    {
        const qv::page::Document document = app().LayOutLayoutPreview(parts, qv::page::Style());
        int n = 0;
        for (const qv::page::Region& r : document.regions)
            n += r.kind == qv::page::kReport;
        return n;
    }

    // Declared first and so destroyed last: the folder outlives the program that keeps its
    // settings there.
    qv::test::TempFolder data{"qv_layouts"};
    std::string code;
    std::unique_ptr<qv::test::ScopedEnv> server;
    std::unique_ptr<Program> program;
};

} // namespace

TEST_F(LayoutServer, DesignedSavedExportedAndImportedUnderAnotherName)
{
    const std::string list = DesignTwoSubjects("Two subjects");
    EXPECT_TRUE(qv::layout::EditorUnsaved(app().layoutEditor));
    const std::vector<qv::page::Part> parts = qv::layout::LayoutParts(list, false, app().schoolData.subjects);
    // The preview must show both subjects before anything has been saved.
    EXPECT_EQ(Reports(parts), 2);

    size_t before = Logged();
    Heard saved = Save();
    ASSERT_TRUE(saved.ok) << saved.message;
    const std::vector<qv::json::Value> sent = LogSince(before, "uploadprofile");
    ASSERT_EQ(sent.size(), 1u);
    const qv::json::Value body = sent[0].Get("body");
    EXPECT_EQ(body.GetString("name"), "Two subjects");
    EXPECT_EQ(body.GetString("sectionlist"), list);
    EXPECT_EQ(body.GetString("advanced"), "0");
    EXPECT_EQ(body.GetString("orientation"), "0");
    // A request without "old" asks for a new layout; the second save below sends the id there and
    // changes the same one.
    EXPECT_EQ(body.Find("old"), nullptr);
    // One reload of the layouts follows the save, and the app's own list then shows what the
    // server holds.
    EXPECT_EQ(LogSince(before, "getprofiles").size(), 1u);
    const int32_t id = app().layoutEditor.number;
    EXPECT_NE(id, 0);
    EXPECT_EQ(ServerLayout("Two subjects").GetString("sectionlist"), list);
    EXPECT_FALSE(qv::layout::EditorUnsaved(app().layoutEditor));

    // Saved again, landscape: the same layout, "old" its id; the view reads it back landscape.
    app().layoutEditor.landscape = true;
    before = Logged();
    ASSERT_TRUE(Save().ok);
    // at(0) throws if no upload was logged, which fails the test instead of reading past the end.
    EXPECT_EQ(LogSince(before, "uploadprofile").at(0).Get("body").GetString("old"), std::to_string(id));
    EXPECT_EQ(ServerLayout("Two subjects").GetInt("orientation", 0), 1);
    // Looks in the app's own list, not the server's, to show that the reload after the save was
    // taken in.
    bool landscape = false;
    for (const qv::legacy::Profile& p : app().schoolData.profiles)
        landscape |= p.id == id && p.orientation == 1;
    EXPECT_TRUE(landscape);

    // Exported: a subject line for each subject the list names, no more.
    const std::string path = (data / "Two subjects.pfl").string();
    EXPECT_EQ(app().ExportLayout(id, path), "Exported Two subjects to " + path + ".");
    std::string text;
    ASSERT_TRUE(qv::platform::ReadFile(path, text));
    qv::layout::LayoutFile file;
    std::string error;
    ASSERT_TRUE(qv::layout::ReadLayoutFile(text, file, error)) << error;
    ASSERT_EQ(file.subjects.size(), 2u);
    EXPECT_EQ(file.subjects[0].name, "English");
    EXPECT_EQ(file.subjects[1].name, "Music");
    EXPECT_TRUE(file.landscape);

#ifndef _WIN32
    // The page tool lays the file out as the school lays its layout out: two
    // reports, English and Music, on landscape pages.
    {
        std::string said;
        // The path is in single quotes for the shell because the file name has a space in it.
        FILE* pipe = popen((std::string(QV_PAGES_TOOL) + " --pupil 0 --layout '" + path + "'").c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char buffer[65536];
        // Reads to the end before closing, so the tool can't be cut off while it is still writing,
        // and its exit status can be trusted to be its own.
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            said.append(buffer, n);
        ASSERT_EQ(pclose(pipe), 0);
        qv::json::Value document;
        ASSERT_TRUE(qv::json::Parse(said, document));
        EXPECT_EQ(document.GetString("width"), "2970");
        int reports = 0;
        for (const qv::json::Value& region : document.Get("regions").items)
            reports += region.GetString("kind") == "Report";
        EXPECT_EQ(reports, 2);
        EXPECT_NE(said.find("\"English\""), std::string::npos);
        EXPECT_NE(said.find("\"Music\""), std::string::npos);
    }
#endif

    // Imported under another name: the same list, the designer's current layout the new one.
    before = Logged();
    // The colon and question mark are taken out of the name, and both the message and the server's
    // layout use the shortened one.
    Heard imported = Import(text, true, "Copy: of two?");
    ASSERT_TRUE(imported.ok) << imported.message;
    EXPECT_EQ(imported.message, "Imported Copy of two.");
    // The school already has English and Music, so their numbers are reused and no subject is
    // sent.
    EXPECT_TRUE(LogSince(before, "uploadsubject").empty());
    const qv::json::Value copy = ServerLayout("Copy of two");
    EXPECT_EQ(copy.GetString("sectionlist"), list);
    EXPECT_EQ(copy.GetInt("orientation", 0), 1);
    // The import makes the new copy current, not the layout it was exported from.
    EXPECT_EQ(app().layoutEditor.current, int32_t(copy.GetInt("id", 0)));
    EXPECT_NE(app().layoutEditor.current, id);

    // Hidden and shown again.
    app().SetLayoutHidden(id, true);
    // Hiding renames the layout on the server with a leading "!". The server changes first and the
    // app's list follows with its reload, hence two waits in this order.
    ASSERT_TRUE(Until([&] { return !ServerLayout("!Two subjects").keys.empty(); }));
    ASSERT_TRUE(Until([&] {
        for (const qv::legacy::Profile& p : app().schoolData.profiles)
            if (p.id == id)
                return p.hidden;
        return false;
    }));
    EXPECT_EQ(app().layoutsWindow.message, "Hid Two subjects.");

    // Not a layout file: nothing is sent.
    before = Logged();
    Heard junk = Import("just some words\r\n", true, "Junk");
    EXPECT_FALSE(junk.ok);
    EXPECT_EQ(junk.message, "Problem importing layout. That isn't a layout file.");
    // An equal count shows that the text was refused before any request, not turned down by the
    // server.
    EXPECT_EQ(Logged(), before);
}

TEST_F(LayoutServer, PageSettingsOfTheLayoutHoldOnlyWhatDiffersFromTheSchool)
{
    // Page settings are tested on an advanced layout, whose entries are a single list, unlike the
    // normal one above.
    app().layoutEditor = qv::layout::OpenLayoutEditor(nullptr, true);
    app().layoutEditor.name = "Wide margins";
    app().OpenLayoutPageSettings();
    ASSERT_TRUE(app().styleWindow.open && app().styleWindow.layoutMode);
    program->Frames(2);
    // Two settings are changed, a margin and a font, and exactly these should end up in the
    // layout.
    app().styleWindow.style.left = 400;
    app().styleWindow.style.fonts[qv::page::kTitleFont].bold = true;
    app().ApplyLayoutPageSettings();
    const std::vector<qv::layout::Entry>& entries = app().layoutEditor.entries;
    ASSERT_FALSE(entries.empty());
    // The layout's settings live as text in a header entry at the front of its list.
    EXPECT_EQ(entries[0].Int(0), qv::page::kHeader);
    const std::map<std::string, std::string> own = qv::page::ReadSettingsText(entries[0].Text(1));
    // The size is the point of this check: storing the full style would freeze the school's other
    // settings into the layout, and later changes to them wouldn't reach it.
    EXPECT_EQ(own.size(), 2u);
    EXPECT_EQ(own.at("left"), "400");
    EXPECT_TRUE(own.contains("titlef"));
    ASSERT_TRUE(Save().ok);
    const std::string sent = ServerLayout("Wide margins").GetString("sectionlist");
    // The settings text must survive being written inside the section list, which has separators
    // of its own, and parsed out again.
    EXPECT_EQ(qv::layout::ParseEntries(sent).at(0).Text(1), entries[0].Text(1));

    // Opened again: the layout's left margin over the school's style.
    app().OpenLayoutPageSettings();
    EXPECT_EQ(app().styleWindow.style.left, 400);
    // The window keeps the style without the layout's own settings beside the edited one; here
    // that is the default margin.
    EXPECT_EQ(app().styleWindow.unchanged.left, qv::page::Style().left);
}

// The style window opens in the mode asked for, and never drops edits it
// holds without asking: the school's settings over a layout's, the layout's
// over the school's.
TEST_F(LayoutServer, TheStyleWindowOpensAsAskedAndAsksBeforeDroppingEdits)
{
    qv::App& a = app();
    qv::StyleWindowState& w = a.styleWindow;
    a.layoutEditor = qv::layout::OpenLayoutEditor(nullptr, true);
    // True means the window now shows the layout's settings; false, as further down, that it asked
    // a question instead.
    ASSERT_TRUE(a.OpenLayoutPageSettings());
    ASSERT_TRUE(w.layoutMode);
    a.OpenSchoolStyle(); // nothing edited: the school's own at once
    EXPECT_TRUE(w.open);
    EXPECT_FALSE(w.layoutMode);
    EXPECT_TRUE(w.note.empty());

    // The school's edits stay until the question is answered.
    w.style.left = 333;
    // The request is refused for now: mode and edits must be untouched even before the question is
    // drawn.
    EXPECT_FALSE(a.OpenLayoutPageSettings());
    EXPECT_FALSE(w.layoutMode);
    EXPECT_EQ(w.style.left, 333);
    // The question appears as frames are drawn, and a press also needs frames to take effect, so
    // each step is followed by a few.
    program->Frames(3);
    ASSERT_TRUE(qv::test::PopupShows("Replace the changes?###stylereplace"));
    qv::test::PressItem(qv::test::ItemId("Replace the changes?###stylereplace", {"Keep them"}));
    program->Frames(3);
    EXPECT_FALSE(qv::test::PopupShows("Replace the changes?###stylereplace"));
    EXPECT_FALSE(w.layoutMode);
    EXPECT_EQ(w.style.left, 333);
    // Keeping the edits ended the first question, so it is raised afresh to try the other answer.
    EXPECT_FALSE(a.OpenLayoutPageSettings());
    program->Frames(3);
    qv::test::PressItem(qv::test::ItemId("Replace the changes?###stylereplace", {"Drop them: show the layout's"}));
    program->Frames(3);
    EXPECT_TRUE(w.open);
    EXPECT_TRUE(w.layoutMode);
    EXPECT_NE(w.style.left, 333);

    // A layout's edits, the same from the other side.
    w.style.left = 444;
    // The refusal is read from layoutMode here, which must still be true.
    a.OpenSchoolStyle();
    EXPECT_TRUE(w.layoutMode);
    program->Frames(3);
    qv::test::PressItem(qv::test::ItemId("Replace the changes?###stylereplace", {"Drop them: show the school's"}));
    program->Frames(3);
    EXPECT_FALSE(w.layoutMode);
    // Compared with the school's stored settings, so the dropped 333 from earlier must not come
    // back either.
    EXPECT_EQ(w.style.left, qv::page::StyleFromSettings(a.schoolData.details.variables).left);
}

// Closing the designer over a change Save hasn't sent (the name alone
// counts) asks first; with nothing changed it closes at once.
TEST_F(LayoutServer, TheDesignerAsksBeforeDroppingAChange)
{
    qv::App& a = app();
    const char* const kDesigner = "Layout designer###layouteditor";
    const char* const kDrop = "Drop the changes?###layoutdrop";
    // Opened on a layout the school already has, so nothing differs from what is saved.
    a.layoutEditor = qv::layout::OpenLayoutEditor(&a.schoolData.profiles.front(), false);
    program->Frames(3);
    qv::test::PressItem(qv::test::ItemId(kDesigner, {"Cancel"}));
    program->Frames(3);
    EXPECT_FALSE(a.layoutEditor.open);

    // The first Cancel closed the designer, so it is opened again for the case with a change.
    a.layoutEditor = qv::layout::OpenLayoutEditor(&a.schoolData.profiles.front(), false);
    a.layoutEditor.name = "Renamed";
    program->Frames(3);
    qv::test::PressItem(qv::test::ItemId(kDesigner, {"Cancel"}));
    program->Frames(3);
    ASSERT_TRUE(qv::test::PopupShows(kDrop));
    EXPECT_TRUE(a.layoutEditor.open);
    qv::test::PressItem(qv::test::ItemId(kDrop, {"Keep editing"}));
    program->Frames(3);
    EXPECT_TRUE(a.layoutEditor.open);
    // Keeping on editing must also keep the edit itself, not just the window.
    EXPECT_EQ(a.layoutEditor.name, "Renamed");
    // Cancel has to be pressed again, because the question went away with the last answer.
    qv::test::PressItem(qv::test::ItemId(kDesigner, {"Cancel"}));
    program->Frames(3);
    qv::test::PressItem(qv::test::ItemId(kDrop, {"Drop the changes"}));
    program->Frames(3);
    EXPECT_FALSE(a.layoutEditor.open);
}

TEST_F(LayoutServer, ASubjectTheSchoolLacksIsAddedOnce)
{
    qv::layout::LayoutFile file;
    file.name = "Drama";
    // The list uses subjects 5, 6, 17 and 9, while the file describes 5, 6, 17 and 8. Subject 5 is
    // new to the school and is added. Subject 6 has the same name but for case and spaces, so it
    // shares the new number. 17 matches the school's English. 9 has no description and becomes 0,
    // and 8 is never used, so it isn't added.
    file.sectionList = "1S,5,3:S,6,3:S,17,3:S,9,3";
    file.subjects = {{5, "Forest school", "Outdoors"}, {6, " forest SCHOOL ", ""}, {17, "ENGLISH", ""}, {8, "Unused", ""}};
    const size_t before = Logged();
    Heard imported = Import(qv::layout::WriteLayoutFile(file), true, "");
    ASSERT_TRUE(imported.ok) << imported.message;
    const std::vector<qv::json::Value> added = LogSince(before, "uploadsubject");
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].Get("body").GetString("name"), "Forest school");
    EXPECT_EQ(added[0].Get("body").GetString("bank"), "Outdoors");
    // The server chose the new subject's number, so it is looked up by name before the expected
    // list is built.
    int32_t drama = 0;
    const qv::json::Value state = qv::test::ServerState(code);
    for (const qv::json::Value& s : state.Get("subjects").items)
        if (s.GetString("name") == "Forest school")
            drama = int32_t(s.GetInt("id", 0));
    ASSERT_NE(drama, 0);
    const std::string d = std::to_string(drama);
    EXPECT_EQ(ServerLayout("Drama").GetString("sectionlist"), "1S," + d + ",3:S," + d + ",3:S,17,3:S,0,3");
}

TEST_F(LayoutServer, TheLibraryListsEachNameOnceAndAddsWithoutTheFrontPage)
{
    qv::layout::LayoutFile file;
    file.name = "Shared";
    // F is the front page and B the break after it. Added without them, the list becomes
    // "1S,20,4": the leading 1 stays and the subject's report moves to the front.
    file.sectionList = "1F,1:B:S,20,4";
    file.subjects = {{20, "Mathematics", ""}};
    const std::string text = qv::layout::WriteLayoutFile(file);
    const fs::path own = data / "Settings" / "layouts", downloaded = data / "Local" / "layouts";
    fs::create_directories(own);
    fs::create_directories(downloaded);
    ASSERT_TRUE(qv::platform::WriteFileSafely(own / "Shared.pfl", text));
    // A different list from the other Shared file, so that comparing the text below shows which of
    // the two was taken.
    file.sectionList = "1S,17,4";
    ASSERT_TRUE(qv::platform::WriteFileSafely(downloaded / "shared.pfl", qv::layout::WriteLayoutFile(file)));
    ASSERT_TRUE(qv::platform::WriteFileSafely(downloaded / "Other.pfl", qv::layout::WriteLayoutFile(file)));
    ASSERT_TRUE(qv::platform::WriteFileSafely(data / "outside.pfl", text));
    std::error_code ec;
    // The error is ignored because some systems don't let an ordinary user make links; the test
    // then simply runs without this one.
    fs::create_symlink(data / "outside.pfl", downloaded / "Linked.pfl", ec);
    // The padding alone is as long as the limit, so with the layout's text in front the file is
    // sure to be over it.
    std::string big = text + std::string(qv::layout::kMaxLayoutFileBytes, '\n');
    ASSERT_TRUE(qv::platform::WriteFileSafely(downloaded / "Big.pfl", big));
    ASSERT_TRUE(qv::platform::WriteFileSafely(downloaded / "notes.txt", text));

    app().layoutLibrary.open = true;
    program->Frames(2); // lists it on first showing
    const std::vector<qv::layout::LibraryItem>& items = app().layoutLibrary.items;
    // Two remain: the user's own Shared, which hides the downloaded one whose name differs only in
    // case, and Other. The link, the oversized file and the .txt are left out.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].name, "Shared");
    EXPECT_TRUE(items[0].own);
    EXPECT_EQ(items[0].text, text);
    EXPECT_EQ(items[1].name, "Other");
    EXPECT_FALSE(items[1].own);

    Heard added = Import(app().layoutLibrary.items[0].text, false, app().layoutLibrary.items[0].name);
    ASSERT_TRUE(added.ok) << added.message;
    EXPECT_EQ(ServerLayout("Shared").GetString("sectionlist"), "1S,20,4");
}

TEST_F(LayoutServer, ThePreviewsSampleReportReadsForAMadeUpPupilWhenNoneIsChosen)
{
    // -1 stands for no pupil chosen.
    app().pupil = -1;
    qv::page::Part part;
    part.kind = qv::page::kReport;
    const qv::page::Document document = app().LayOutLayoutPreview({part}, qv::page::Style());
    std::string words;
    // Joins the text items with a space after each and squeezes runs of spaces to one, dropping
    // any at the start. The sentence can then be found however the layout broke it into lines and
    // items.
    for (const qv::page::Page& page : document.pages)
        for (const qv::page::Item& item : page.items)
            if (item.kind == qv::page::kText)
                for (char c : item.text + " ")
                    if (c != ' ' || (!words.empty() && words.back() != ' '))
                        words += c;
    EXPECT_NE(words.find("Sam has worked hard this year and their writing has come on well. They should keep reading"),
        std::string::npos)
        << words;
}
