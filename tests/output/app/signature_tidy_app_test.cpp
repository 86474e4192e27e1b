// The signature tidying through the whole application signed in to the
// school server: files and PDFs refused with their messages, a drawn page
// cleaned and sized, and "Save" sending it as a signature under its name.
#include <gtest/gtest.h>

#include <memory>

#include "app/app.h"
#include "imgui_internal.h"
#include "output/signature_tidy.h"
#include "platform/folders.h"
#include "tests/support/app_program.h"
#include "tests/support/school_server.h"
#include "tests/support/stand_in.h"
#include "tests/support/support.h"
#include "tests/support/ui_input.h"

#include "stb_image_write.h"

namespace {

using qv::test::Program;
using qv::test::SchoolServer;

// A page with a stroke of writing, as a PNG file's bytes.
std::string WritingPng(int w, int h)
{
    // Light grey paper (225) with a dark bar (30) across the middle half of the width, six rows
    // high. At 400 x 200 the bar covers columns 100 to 299 and rows 97 to 102.
    std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3, 225);
    for (int x = w / 4; x < w * 3 / 4; ++x)
        for (int y = h / 2 - 3; y < h / 2 + 3; ++y)
            for (int k = 0; k < 3; ++k)
                rgb[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(k)] = 30;
    std::string out;
    // The writer hands over its bytes through a callback, which may run more than once, so each
    // piece is appended to the string passed as its context.
    stbi_write_png_to_func([](void* c, void* d, int n) { static_cast<std::string*>(c)->append(static_cast<char*>(d), size_t(n)); },
        &out, w, h, 3, rgb.data(), w * 3);
    return out;
}

class SignatureTidyApp : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip here leaves SetUp early and the test body doesn't run, but TearDown still does.
        // It copes because resetting an empty pointer does nothing.
        if (SchoolServer().http.empty())
            GTEST_SKIP() << "no school server (run the tests through ctest)";
        // The same code loads the school, signs in and later picks out the server's log, so the
        // three must agree.
        code = qv::test::FreshSchoolCode("sigtidy");
        ASSERT_TRUE(qv::test::LoadSchool(qv::test::MadeUpSchool(code)));
        std::filesystem::create_directories(data / "Settings");
        qv::platform::SetDataFolderOverride(data.Path());
        // The server's address and the data folder are both set before the program is made, so it
        // never runs without them.
        server = std::make_unique<qv::test::ScopedEnv>("QV_SERVER", SchoolServer().http.c_str());
        program = std::make_unique<Program>(data / "Settings" / "settings.ini", code);
        ASSERT_TRUE(program->SignIn(code, "office-pass"));
    }
    void TearDown() override
    {
        // The program goes first, while the server variable and the data folder it was started
        // with still hold.
        program.reset();
        server.reset();
        qv::platform::SetDataFolderOverride({});
    }

    // "Save" pressed in the window: the window closes and the school server
    // got an uploadimage of kind 2 under the teacher's name.
    void PressSaveAndExpectTheSignatureSent(const std::string& window)
    {
        // Signing in and earlier steps may have left entries in the log, so only those from this
        // position on count as the result of the press.
        const size_t before = qv::test::ServerLog(code).items.size();
        qv::test::PressItem(qv::test::ItemId(window, {"Save"}));
        // The window closing is the sign that the upload has ended, so the log is read only after
        // it. If it stays open, the window's own error is shown with the failure.
        ASSERT_TRUE(program->Run([&] { return !program->app.signatureTidy.open; })) << program->app.signatureTidy.error;
        bool sent = false;
        const std::vector<qv::json::Value> log = qv::test::ServerLog(code).items;
        for (size_t i = before; i < log.size(); ++i)
            if (log[i].GetString("name") == "uploadimage") {
                sent = true;
                EXPECT_EQ(log[i].Get("body").GetString("imagetype"), "2");
                EXPECT_EQ(log[i].Get("body").GetString("name"), "Signature - Ann");
            }
        EXPECT_TRUE(sent);
    }

    qv::test::TempFolder data{"qv_sigtidy"};
    std::string code;
    std::unique_ptr<qv::test::ScopedEnv> server;
    std::unique_ptr<Program> program;
};

} // namespace

TEST_F(SignatureTidyApp, FilesThatCantBeReadSayWhyAndKeepThePicture)
{
    qv::App& a = program->app;
    // Mode 1 starts from a school picture by its ID. Nothing is held for 999, so the window says
    // so instead of showing a picture.
    a.OpenSignatureTidy(1, 999, "Not here");
    EXPECT_EQ(a.signatureTidy.error,
        "The picture hasn't been downloaded yet: load it from a file, or try again in a moment.");
    // Mode 0 starts with no picture, which is why the refused files below must leave the pixels
    // empty.
    a.OpenSignatureTidy(0, 7, "Signature - Ann");
    ASSERT_TRUE(qv::test::WriteWholeFile(data / "notes.txt", "not a picture"));
    ASSERT_TRUE(qv::test::WriteWholeFile(data / "SCAN.PDF", "not a PDF either"));
    ASSERT_TRUE(qv::test::WriteWholeFile(data / "page.png", WritingPng(400, 200)));
    struct Case {
        const char* file;
        const char* error;
    } cases[] = {
        {"missing.png", "The file couldn't be opened."},
        {"notes.txt", "That picture couldn't be read (PNG, JPEG, BMP, GIF, TIFF or a scanned PDF)."},
        {"SCAN.PDF", "That isn't a PDF file."}, // capitals go to the PDF reader too
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(a.ImportPictureFile((data / c.file).string())) << c.file;
        EXPECT_EQ(a.signatureTidy.error, c.error) << c.file;
        EXPECT_TRUE(a.signatureTidy.working.pixels.empty()) << c.file;
    }
    ASSERT_TRUE(a.ImportPictureFile((data / "page.png").string()));
    EXPECT_TRUE(a.signatureTidy.error.empty());
    const std::vector<uint8_t> before = a.signatureTidy.working.pixels;
    // The other half of the rule: once a picture is loaded, a file that can't be read must leave
    // it as it was, byte for byte.
    EXPECT_FALSE(a.ImportPictureFile((data / "notes.txt").string()));
    EXPECT_EQ(a.signatureTidy.working.pixels, before);
}

// The turned picture is kept across clean-up changes, so it must follow the
// angle and a newly loaded picture.
TEST_F(SignatureTidyApp, TheTurnedPictureFollowsTheAngleAndANewPicture)
{
    qv::App& a = program->app;
    a.OpenSignatureTidy(0, 7, "Signature - Ann");
    ASSERT_TRUE(qv::test::WriteWholeFile(data / "a.png", WritingPng(600, 300)));
    ASSERT_TRUE(qv::test::WriteWholeFile(data / "b.png", WritingPng(600, 200)));
    // Compares the kept picture with one turned afresh from the working picture, so a kept copy
    // that is out of date shows up as a difference.
    auto recompute = [&](float angle) {
        a.signatureTidy.settings.angle = angle;
        a.RecomputeSignatureTidy();
        return a.signatureTidy.turned.pixels == qv::tidy::Rotate(a.signatureTidy.working, angle).pixels;
    };
    ASSERT_TRUE(a.ImportPictureFile((data / "a.png").string()));
    EXPECT_TRUE(recompute(4));
    // Only a clean-up setting changes here, so the angle is still 4 and the turned picture must
    // still match.
    a.signatureTidy.settings.paper = 0.3f;
    EXPECT_TRUE(recompute(4));
    EXPECT_TRUE(recompute(-2));
    // The angle stays at -2 while the picture changes from 600 x 300 to 600 x 200. A copy kept by
    // its angle alone would fail here.
    ASSERT_TRUE(a.ImportPictureFile((data / "b.png").string()));
    EXPECT_TRUE(recompute(-2));
}

TEST_F(SignatureTidyApp, SaveSendsTheSignatureAtFiftyMillimetres)
{
    qv::App& a = program->app;
    a.OpenSignatureTidy(0, 7, "Signature - Ann");
    ASSERT_TRUE(qv::test::WriteWholeFile(data / "page.png", WritingPng(600, 300)));
    ASSERT_TRUE(a.ImportPictureFile((data / "page.png").string()));
    a.RecomputeSignatureTidy();
    ASSERT_EQ(a.signatureTidy.result.width, 500);
    const size_t before = qv::test::ServerLog(code).items.size();
    // The test sets the flag itself because it calls SignatureDone directly, without the window's
    // button. The flag going down again is what the wait below looks for.
    a.signatureTidy.uploading = true;
    a.SignatureDone();
    ASSERT_TRUE(program->Run([&] { return !a.signatureTidy.uploading; }));
    EXPECT_FALSE(a.signatureTidy.open) << a.signatureTidy.error;
    EXPECT_EQ(a.admin.message, "The tidied signature is in: Save to keep it.");
    const std::vector<qv::json::Value> log = qv::test::ServerLog(code).items;
    bool sent = false;
    for (size_t i = before; i < log.size(); ++i) {
        if (log[i].GetString("name") != "uploadimage")
            continue;
        sent = true;
        const qv::json::Value body = log[i].Get("body");
        EXPECT_EQ(body.GetString("imagetype"), "2");
        EXPECT_EQ(body.GetString("name"), "Signature - Ann");
        const std::string raw = log[i].GetString("raw");
        // Each search starts where the last key was found, so the keys must stand in the body in
        // this order as well as be there. If "crc" came only before "graphic", its search would
        // find nothing.
        size_t at = 0;
        for (const char* key : {"\"name\"", "\"graphic\"", "\"crc\"", "\"imagetype\"", "\"resizex\"", "\"resizey\"",
                 "\"offsetx\"", "\"offsety\""}) {
            const size_t next = raw.find(key, at);
            ASSERT_NE(next, std::string::npos) << key;
            at = next;
        }
    }
    EXPECT_TRUE(sent);
    // IDs are compared from 0, so a value still 0 at the end means that no picture of that name
    // reached the school's data.
    int32_t newest = 0;
    for (const qv::legacy::Image& image : a.schoolData.images)
        if (image.name == "Signature - Ann") {
            newest = std::max(newest, image.id);
            EXPECT_EQ(image.imagetype_id, 2);
        }
    EXPECT_NE(newest, 0);
}

TEST_F(SignatureTidyApp, ASchoolPicturesSeeThroughPartsAreWhitePaper)
{
    qv::App& a = program->app;
    auto image = std::make_shared<qv::render::Image>();
    image->width = 3;
    image->height = 1;
    // Three pixels of red, green, blue and alpha: one wholly see-through, one solid and one about
    // half see-through.
    image->pixels = {10, 20, 30, 0, 10, 20, 30, 255, 0, 0, 0, 128};
    qv::SchoolPicture picture;
    picture.state = qv::SchoolPicture::Ready;
    picture.image = image;
    // Put into the cache as already downloaded, so opening the window finds it without asking the
    // server.
    a.pictureCache[4242] = picture;
    a.OpenSignatureTidy(1, 4242, "Signature of Ann");
    EXPECT_TRUE(a.signatureTidy.error.empty());
    // Each colour is laid over white by its alpha. Alpha 0 gives 255, alpha 255 keeps 10, 20, 30,
    // and black at 128 gives 255 * (255 - 128) / 255 = 127. The result is solid throughout.
    const std::vector<uint8_t> flat = {255, 255, 255, 255, 10, 20, 30, 255, 127, 127, 127, 255};
    EXPECT_EQ(a.signatureTidy.loaded.pixels, flat);
    EXPECT_EQ(a.signatureTidy.mode, 1);
    EXPECT_EQ(a.signatureTidy.name, "Signature of Ann");
    a.pictureCache.erase(4242);
}

TEST_F(SignatureTidyApp, TheWindowsSaveButtonSendsIt)
{
    qv::App& a = program->app;
    qv::SignatureTidyState& s = a.signatureTidy;
    a.OpenSignatureTidy(0, 7, "Signature - Ann");
    ASSERT_TRUE(qv::test::WriteWholeFile(data / "page.png", WritingPng(600, 300)));
    ASSERT_TRUE(a.ImportPictureFile((data / "page.png").string()));
    // The UI library takes the window's ID from the part after ###, so the title before it is only
    // what is shown.
    const std::string window = "Tidy a signature###sigtidy";
    // Nothing here calls RecomputeSignatureTidy: the window's own frames must do the work, and
    // dirty going false shows that the result is up to date.
    ASSERT_TRUE(program->Run([&] { return qv::test::WindowShown(window) && !s.dirty; }));
    ASSERT_FALSE(qv::tidy::IsEmpty(s.settings.crop));
    EXPECT_EQ(s.result.width, 500);

    PressSaveAndExpectTheSignatureSent(window);
}

#ifndef _WIN32
// The window as an administrator uses it, with the UI library's own mouse:
// a file through the (stand-in) file dialog, the crop's left edge dragged
// past its right edge, then "Save" sending the signature.
TEST_F(SignatureTidyApp, TheWindowLoadsAFileDragsTheCropAndSaves)
{
    qv::test::StandIns standIns(true);
    qv::test::ScopedEnv noBus{"DBUS_SESSION_BUS_ADDRESS", nullptr};
    qv::test::ScopedEnv noRuntime{"XDG_RUNTIME_DIR", nullptr};
    ASSERT_TRUE(qv::test::WriteWholeFile(data / "page.png", WritingPng(600, 300)));
    standIns.Add("zenity", (data / "page.png").string());
    qv::App& a = program->app;
    qv::SignatureTidyState& s = a.signatureTidy;
    a.OpenSignatureTidy(0, 7, "Signature - Ann");
    // The panel's window must have been drawn before its name can be looked up for the button.
    program->Frames(3);
    const std::string window = "Tidy a signature###sigtidy";
    qv::test::PressItem(qv::test::ItemId(qv::test::ChildWindowName(window, "##sigpanel"), {"Load a picture..."}));
    ASSERT_TRUE(program->Run([&] { return !s.turned.pixels.empty() && !s.dirty; }));
    EXPECT_TRUE(standIns.Ran("zenity"));
    // Lets the canvas be laid out with the new picture before its position is measured.
    program->Frames(2);

    // Where the picture lies: as large as fits the canvas less 8 pixels, centred.
    ImGuiWindow* canvas = ImGui::FindWindowByName(qv::test::ChildWindowName(window, "##sigcanvas").c_str());
    ASSERT_NE(canvas, nullptr);
    const ImVec2 origin = canvas->DC.CursorStartPos;
    const ImVec2 avail(canvas->WorkRect.Max.x - origin.x, canvas->WorkRect.Max.y - origin.y);
    const float w = float(s.turned.width), h = float(s.turned.height);
    // The smaller scale is the one that fits both ways. For a 600 x 300 picture in a space of 608
    // x 408 it is min(400 / 300, 600 / 600) = 1, which puts the corner 4 across and 54 down from
    // the origin.
    const float d = std::min((avail.y - 8) / h, (avail.x - 8) / w);
    const ImVec2 min(origin.x + (avail.x - w * d) / 2, origin.y + (avail.y - h * d) / 2);
    // A copy taken before the drag, to compare with afterwards. It holds left, top, width and
    // height in the turned picture's pixels.
    const qv::tidy::Rect crop = s.settings.crop;
    ASSERT_GT(crop[2], 40.0f);
    // From picture pixels to screen pixels: multiplied by the scale, then moved by the picture's
    // corner.
    const float left = min.x + crop[0] * d, right = min.x + (crop[0] + crop[2]) * d;
    const float middle = min.y + (crop[1] + crop[3] / 2) * d;

    ImGuiIO& io = ImGui::GetIO();
    io.AddMousePosEvent(left + 1, middle);
    // The window must see the pointer on the edge in a frame of its own before the button goes
    // down. The value 1 stands for the left edge alone.
    ASSERT_TRUE(program->Run([&] { return s.hoverEdges == 1; })) << s.hoverEdges;
    io.AddMouseButtonEvent(ImGuiMouseButton_Left, true);
    ASSERT_TRUE(program->Run([&] { return s.dragEdges == 1; }));
    // Moves in steps with a frame for each, so the window follows the pointer as in a real drag.
    // The last step lies at least 40 pixels past the right edge: from 100 to 200 the steps are
    // 101, 121 and so on to 241.
    for (float x = left + 1; x < right + 60; x += 20) {
        io.AddMousePosEvent(x, middle);
        program->Frames(1);
    }
    io.AddMouseButtonEvent(ImGuiMouseButton_Left, false);
    ASSERT_TRUE(program->Run([&] { return s.dragEdges == 0 && !s.dirty; }));
    // The left edge stops 8 pixels short of the right, which stays.
    EXPECT_NEAR(s.settings.crop[0] + s.settings.crop[2], crop[0] + crop[2], 0.01f);
    // These are pixels of the picture, not of the screen, so the scale of the canvas doesn't
    // change the limit.
    EXPECT_NEAR(s.settings.crop[2], 8.0f, 0.01f);
    // Even a crop this narrow gives a result of the same width as before the drag.
    EXPECT_EQ(s.result.width, 500);

    PressSaveAndExpectTheSignatureSent(window);
}
#endif
