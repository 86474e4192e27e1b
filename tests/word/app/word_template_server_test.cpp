// The Word template window's chain against the school server of
// tests/school_server, through a windowless program signed in as the
// school's administrator: a new subject added and its number found, the
// logo and a picture sent (one too large to open said so), and the layout
// handed to the designer; an unticked subject left as a heading; a refused
// subject reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/app.h"
#include "core/json.h"
#include "layout/layout_editor.h"
#include "output/bitmap_png.h"
#include "platform/folders.h"
#include "server/fields.h"
#include "tests/support/app_program.h"
#include "tests/support/large_pictures.h"
#include "tests/support/school_server.h"
#include "tests/support/support.h"
#include "tests/support/ui_input.h"

namespace {

using qv::test::Program;
using qv::test::SchoolServer;
namespace fs = std::filesystem;

// A 6 by 4 picture with all 72 of its colour bytes set to one shade, so two shades give two
// different files.
std::string Png(uint8_t shade)
{
    qv::render::Bitmap b;
    b.width = 6;
    b.height = 4;
    b.pixels.assign(size_t(b.width * b.height * 3), shade);
    return qv::render::EncodePng(b);
}

class WordTemplateServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip here leaves program and server null. The test body is not run then, but TearDown
        // still is, and resetting null pointers does nothing.
        if (SchoolServer().http.empty())
            GTEST_SKIP() << "no school server (run the tests through ctest)";
        code = qv::test::FreshSchoolCode("wordtpl");
        ASSERT_TRUE(qv::test::LoadSchool(qv::test::MadeUpSchool(code)));
        fs::create_directories(data / "Settings");
        qv::platform::SetDataFolderOverride(data.Path());
        // The data folder and QV_SERVER are both in place before the program is made, and TearDown
        // destroys the program before undoing either, so it never runs without them.
        server = std::make_unique<qv::test::ScopedEnv>("QV_SERVER", SchoolServer().http.c_str());
        program = std::make_unique<Program>(data / "Settings" / "settings.ini", code);
        ASSERT_TRUE(program->SignIn(code, "office-pass"));
        ASSERT_TRUE(app().IsAdministrator());

        // What a template with a new subject, a logo and a picture converts to.
        qv::WordTemplateWindow& w = app().wordTemplate;
        // w refers to the program's own window, so assigning a new one clears every field before
        // the test's values go in.
        w = qv::WordTemplateWindow();
        w.open = true;
        w.name = "Summer from Word";
        qv::wordlayout::Conversion& r = w.result;
        r.newSubjects = {"Drama Studies"};
        // A surface, then a title, report box and grid for one subject. New subjects are numbered
        // from 1000000 until the server has given them real numbers, so 1000000 here means
        // newSubjects[0].
        r.entries = {qv::layout::NewPart(11, 0, 0), qv::layout::NewPart(0, 0, 1000000),
                     qv::layout::NewPart(6, 0, 1000000), qv::layout::NewPart(12, 0, 1000000)};
        // One picture for each way the chain can go: a logo, an ordinary picture, data that isn't
        // a picture, and one of 10001 x 10000 = 100,010,000 pixels, just over the limit of 100
        // million.
        r.pictures = {{"logo", "word/media/image1.png", Png(40), true},
                      {"Summer 1", "word/media/image2.png", Png(200), false},
                      {"Summer 2", "word/media/image3.emf", "not a picture", false},
                      {"Summer 3", "word/media/image4.png", qv::test::WhitePng(10001, 10000), false}};
        r.paper = "Letter";
        r.hasMargins = true;
        r.marginTop = 150;
        r.messages = {"From the conversion."};
        // One tick for each of newSubjects, in the same order; keep the two lists the same length.
        w.addSubject = {true};
        w.sendLogo = w.sendPictures = w.usePageSettings = true;
    }
    void TearDown() override
    {
        program.reset();
        server.reset();
        qv::platform::SetDataFolderOverride({});
    }

    // Valid only once SetUp has made the program, and no longer after TearDown.
    qv::App& app() { return program->app; }
    // Presses "Open in the layout designer" as the window does, and runs
    // frames until the chain has ended.
    void RunChain()
    {
        qv::WordTemplateWindow& w = app().wordTemplate;
        w.busy = true;
        // Marks where the chain's own messages begin. The conversion's one message is already in
        // the list, so those from index 1 on are the chain's, and "From the conversion." stays out
        // of the layouts window's message.
        w.chainMessages = w.result.messages.size();
        // Starts at the first new subject, with a 0 for each one as its number isn't known yet. A
        // subject whose number is still 0 at the end becomes a heading.
        app().WordTemplateAddSubjects(0, std::vector<int>(w.result.newSubjects.size(), 0));
        EXPECT_TRUE(program->Run([&] { return !w.busy; }));
    }
    // Asks the server afresh on each call, so a test takes the size before it acts and looks only
    // at what was added after that.
    std::vector<qv::json::Value> Log() const { return qv::test::ServerLog(code).items; }

    qv::test::TempFolder data{"qv_wordtpl"};
    std::string code;
    std::unique_ptr<qv::test::ScopedEnv> server;
    std::unique_ptr<Program> program;
};

} // namespace

TEST_F(WordTemplateServer, TheSubjectAndPicturesGoUpAndTheDesignerGetsTheLayout)
{
    const size_t from = Log().size();
    RunChain();
    std::vector<std::string> names;
    std::vector<qv::json::Value> uploads;
    const std::vector<qv::json::Value> log = Log();
    for (size_t i = from; i < log.size(); i++) {
        // The picture cache fetches what the reloads list, in between.
        if (log[i].GetString("name") == "downloadimage")
            continue;
        names.push_back(log[i].GetString("name"));
        if (names.back() == "uploadimage")
            uploads.push_back(log[i]);
    }
    // The subject goes first because the layout's entries need its number, which the reloaded list
    // gives. Each picture sent is followed by a reload of the picture list. Only two uploads
    // appear: the unreadable and the oversized picture never reach the server.
    EXPECT_EQ(names, (std::vector<std::string>{"uploadsubject", "getsubjects", "uploadimage", "getimages",
                                               "uploadimage", "getimages"}));
    ASSERT_EQ(uploads.size(), 2u);
    for (const qv::json::Value& u : uploads) {
        const qv::json::Value& body = u.Get("body");
        // The checksum is worked out again from the graphic text as the server received it, so a
        // change to either on the way would show.
        EXPECT_EQ(body.GetString("crc"), qv::legacy::TextChecksum(body.GetString("graphic")));
    }
    // The logo is named after the template, while an ordinary picture keeps the name the
    // conversion gave it.
    EXPECT_EQ(uploads[0].Get("body").GetString("name"), "Summer from Word logo");
    EXPECT_EQ(uploads[0].Get("body").GetString("imagetype"), "1");
    EXPECT_EQ(uploads[1].Get("body").GetString("name"), "Summer 1");

    // The server chooses the number, so it is looked up by name in the reloaded list; 0 means the
    // subject wasn't found.
    int drama = 0;
    for (const qv::legacy::Subject& s : app().schoolData.subjects)
        if (s.name == "Drama Studies")
            drama = s.id;
    ASSERT_GT(drama, 0);
    const qv::WordTemplateWindow& w = app().wordTemplate;
    EXPECT_FALSE(w.open);
    const qv::LayoutEditorState& e = app().layoutEditor;
    EXPECT_TRUE(e.open && e.advanced);
    EXPECT_EQ(e.number, 0);
    EXPECT_EQ(e.name, "Summer from Word");
    ASSERT_EQ(e.entries.size(), 4u);
    // Field 2 of the title, report box and grid has gone from 1000000 to the server's number.
    EXPECT_EQ(e.entries[1].Int(2), drama);
    EXPECT_EQ(e.entries[2].Int(2), drama);
    EXPECT_EQ(e.entries[3].Int(2), drama);
    // The layout is only handed over: no request in the log saved it, so the designer must still
    // count it as unsaved.
    EXPECT_TRUE(qv::layout::EditorUnsaved(e));
    EXPECT_TRUE(app().layoutsWindow.open);
    // The chain's own findings show on the layouts window's message line.
    EXPECT_EQ(app().layoutsWindow.message,
              "The logo was sent as one of the school's pictures: choose it as the school's logo in Admin > School "
              "details. The picture image3.emf couldn't be read (Word's drawings aren't pictures): add it in Admin > "
              "Pictures. The picture image4.png wasn't sent: it is too large (10001 by 10000 pixels, and at most 100 "
              "million can be read).");
    // The template's page settings arrive in the style window, as usePageSettings was ticked.
    EXPECT_TRUE(app().styleWindow.open);
    EXPECT_EQ(app().styleWindow.style.paper, "Letter");
    EXPECT_EQ(app().styleWindow.style.top, 150);
}

TEST_F(WordTemplateServer, AnUntickedSubjectStaysAHeadingAndARefusalIsSaid)
{
    qv::WordTemplateWindow& w = app().wordTemplate;
    // With no tick the subject's number stays 0, so its title becomes bold text, its report box
    // three blank lines, and its grid is dropped: four entries become three.
    w.addSubject = {false};
    w.sendLogo = w.sendPictures = false;
    const size_t from = Log().size();
    RunChain();
    EXPECT_EQ(Log().size(), from); // nothing sent
    const std::vector<qv::layout::Entry>& entries = app().layoutEditor.entries;
    ASSERT_EQ(entries.size(), 3u); // the grid is left out
    EXPECT_EQ(entries[1].Code(), "9");
    EXPECT_EQ(entries[1].Text(2), "[b]Drama Studies[/b]");
    EXPECT_EQ(entries[2].Text(2), "\r\n\r\n\r\n");

    // The second half starts from a cleared window. The first half's layout is still open in the
    // designer, but RunChain calls the chain directly and so doesn't meet the button's check for
    // unsaved changes.
    w = qv::WordTemplateWindow();
    w.open = true;
    w.name = "Again";
    w.result.newSubjects = {"Drama Studies"};
    w.addSubject = {true};
    // The control message names this test's school and the request to refuse, with the text that
    // must come back in the window's status.
    qv::json::Value control = qv::json::MakeObject();
    control.Set("school", qv::json::MakeString(code));
    qv::json::Value fail = qv::json::MakeObject();
    fail.Set("uploadsubject", qv::json::MakeString("Not today."));
    control.Set("fail", fail);
    ASSERT_TRUE(qv::test::ServerControl(control));
    RunChain();
    // After a refusal the window stays open, with the reason in its status.
    EXPECT_TRUE(w.open);
    EXPECT_EQ(w.status, "The subject \"Drama Studies\" wasn't added: Not today.");
}

// The button, pressed while the designer holds unsaved changes: nothing
// is sent and the designer's layout is kept.
TEST_F(WordTemplateServer, UnsavedChangesInTheDesignerStopTheChain)
{
    qv::LayoutEditorState& e = app().layoutEditor;
    e.open = true;
    e.advanced = true;
    e.name = "Being edited";
    e.entries = {qv::layout::NewPart(0, 0, 3)};
    // Without unsaved changes the press below would test nothing, so this is checked first.
    ASSERT_TRUE(qv::layout::EditorUnsaved(e));
    const size_t from = Log().size();
    const std::string window = "A layout from a Word template###wordtpl";
    program->Frames(2);
    ASSERT_TRUE(qv::test::WindowShown(window));
    // The real button is pressed instead of calling RunChain, because the check for unsaved
    // changes belongs to the press and not to WordTemplateAddSubjects.
    qv::test::PressItem(qv::test::ItemId(window, {"Open in the layout designer"}));
    program->Frames(3);
    const qv::WordTemplateWindow& w = app().wordTemplate;
    EXPECT_EQ(w.status, "Finish the layout being edited first (save or cancel it).");
    EXPECT_FALSE(w.busy);
    EXPECT_TRUE(w.open);
    EXPECT_EQ(e.name, "Being edited");
    EXPECT_EQ(Log().size(), from);
}
