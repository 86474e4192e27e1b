// What the icon registry brings back to pages: a ticked grid box of the
// demonstration class has its tick on the printed page and in the PDF,
// poppler reading the PDF; a layout placing "tick1" shows it in its box in
// the page tool's picture; the buttons beside the page and the toolbar's
// pictures have textures.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/widgets.h"
#include "maintenance/icons.h"
#include "output/report_output.h"
#include "platform/headless_host.h"
#include "stb_image.h"
#include "tests/commands/app/command_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/stand_in.h"

namespace qv::test {
namespace {

// The dark pixels of an RGB(A) picture inside a box of page units.
int InkIn(const uint8_t* pixels, int width, int height, int channels, const page::Item& box, float scale)
{
    // The box is turned into pixels by the scale and cut off at the right and bottom edges only,
    // so it must not start left of or above the picture. At scale 1, a box at x 100 with width 50
    // covers columns 100 to 149.
    int ink = 0;
    for (int y = int(box.y * scale); y < int((box.y + box.h) * scale) && y < height; y++)
        for (int x = int(box.x * scale); x < int((box.x + box.w) * scale) && x < width; x++) {
            const uint8_t* p = pixels + (size_t(y) * size_t(width) + size_t(x)) * size_t(channels);
            // Dark means a sum below 600 over red, green and blue, an average under 200. A fourth
            // channel is stepped over but never counted.
            ink += p[0] + p[1] + p[2] < 600 ? 1 : 0;
        }
    return ink;
}

class IconsOnPages : public CommandTest {
protected:
    // The registry is started after the base fixture and shut down before it, and the host it was
    // given is a member, so it outlives both calls.
    void SetUp() override
    {
        CommandTest::SetUp();
        icons::Init(&host);
    }
    void TearDown() override
    {
        icons::Shutdown();
        CommandTest::TearDown();
    }
    // The pictures named tick1 on the pupil's printed pages: page index and item.
    std::vector<std::pair<int, page::Item>> Ticks(int pupil)
    {
        // Only the layout is made here, nothing is drawn: the items tell where a tick belongs, and
        // the tests then look for ink at that place.
        OutputRequest request = app.MakeOutputRequest(true);
        render::FontLibrary fonts;
        page::Document document = LayOutForPrint(request, pupil, fonts);
        std::vector<std::pair<int, page::Item>> ticks;
        for (const page::Page& p : document.pages)
            for (const page::Item& item : p.items)
                if (item.kind == page::kPicture && item.text == "tick1")
                    ticks.push_back({p.index, item});
        return ticks;
    }

    HeadlessHost host;
};

TEST_F(IconsOnPages, ATickedBoxOfTheDemonstrationGridHasInkOnThePageAndInThePdf)
{
    EXPECT_TRUE(Ticks(0).empty()) << "no box ticked yet";
    // The command counts pupils from one, so pupil=1 is the pupil that Ticks and the rendering
    // call 0.
    ASSERT_TRUE(Run("section.grid pupil=1 section=6 row=2 column=2").ok);
    std::vector<std::pair<int, page::Item>> ticks = Ticks(0);
    ASSERT_EQ(ticks.size(), 1u);
    // These names refer into the vector, so ticks has to stay unchanged for the rest of the test.
    const auto& [pageIndex, tick] = ticks[0];

    OutputRequest request = app.MakeOutputRequest(true);
    render::FontLibrary fonts;
    render::Bitmap page;
    int count = 0;
    // One pixel for each page unit. The PDF is rendered at 254 dots per inch, ten to the
    // millimetre, so the same box fits both pictures unscaled.
    const float scale = 254 / 254.0f;
    ASSERT_TRUE(RenderReportPage(request, 0, pageIndex, scale, fonts, page, count));
    EXPECT_GT(InkIn(page.pixels.data(), page.width, page.height, 3, tick, scale), 20) << "the tick is drawn";
    // Without the registry's pictures the box would be blank.
    icons::Shutdown();
    render::Bitmap bare;
    ASSERT_TRUE(RenderReportPage(app.MakeOutputRequest(true), 0, pageIndex, scale, fonts, bare, count));
    // No ink at all in the same box shows that the ink counted before came from the picture and
    // not from the grid's lines.
    EXPECT_EQ(InkIn(bare.pixels.data(), bare.width, bare.height, 3, tick, scale), 0);
    // Started again for the PDF, which needs the pictures too.
    icons::Init(&host);

    // The same page as a PDF, read back by poppler.
    PdfTools tools;
    const std::string pdftoppm = ToolPath("pdftoppm");
    // Skips only the PDF half: the checks of the rendered page have already run by now.
    if (!tools.Have() || pdftoppm.empty())
        GTEST_SKIP() << "poppler-utils missing";
    TempFolder out("qv_ticks");
    StandIns standIns;
    // The name zenity gives back is the file the PDF is saved to, and xdg-open is replaced so that
    // no viewer opens. Without a session bus address the desktop can't be reached that way either.
    standIns.Add("zenity", (out / "ticks.pdf").string());
    standIns.Add("xdg-open", "");
    ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", nullptr);
    app.host = &host;
    // The command names no pupil, so it prints the one selected here, counted from 0.
    app.pupil = 0;
    ASSERT_TRUE(Run("pdf.pupil").ok);
    app.PumpBackground();
    // The PDF is written in the background. The wait ends after 30000 rounds of 10 ms, five
    // minutes, and the check for the file then decides.
    for (int i = 0; i < 30000 && app.outputJob.running; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(std::filesystem::exists(out / "ticks.pdf"));
    std::string said;
    // Poppler counts pages from one, so index 0 becomes "1". With the same first and last page it
    // writes a single picture.
    const std::string page1 = std::to_string(pageIndex + 1);
    ASSERT_EQ(RunProgram({pdftoppm, "-r", "254", "-f", page1, "-l", page1, "-png", (out / "ticks.pdf").string(),
                  (out / "page").string()},
                  said),
        0);
    // The tool adds the page number to the name it was given, so the picture is looked up by its
    // ending.
    std::string png;
    for (const auto& entry : std::filesystem::directory_iterator(out.Path()))
        if (entry.path().extension() == ".png")
            png = entry.path().string();
    int w = 0, h = 0, n = 0;
    // The final 3 asks for RGB whatever the file holds, while n reports the file's own channels.
    // InkIn must therefore be given 3 and not n.
    unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr) << png;
    // A4 is 210 mm wide, which makes 2100 pixels at ten to the millimetre; one more or less is
    // left for rounding.
    EXPECT_NEAR(w, 2100, 1);
    EXPECT_GT(InkIn(pixels, w, h, 3, tick, 1.0f), 20) << "the tick is in the PDF";
    stbi_image_free(pixels);
}

TEST_F(IconsOnPages, TheButtonsBesideThePageAndTheToolbarHavePictures)
{
    // Textures are made through the host, so it is set before any picture is asked for.
    app.host = &host;
    app.SetLabelIcons(true);
    for (const char* button : {"copy", "smaller", "larger", "ai"})
        EXPECT_NE(app.PagePictureTexture(button, 0), ImTextureID_Invalid) << button;
    // The toolbar's pictures are asked for through the registry the widgets use, not through the
    // app as the page buttons are.
    for (const char* toolbar : {"management", "group", "save", "print", "spellcheck", "backup", "admin", "view",
             "help", "quit", "internet", "quorvale"})
        EXPECT_NE(ui::iconRegistry.texture(toolbar), ImTextureID_Invalid) << toolbar;
}

#ifndef _WIN32
TEST(IconsOnPagesTool, ALayoutPlacingTick1ShowsItInItsBox)
{
    // An advanced layout: a header, a grid of one ticked and one unticked box, a footer.
    auto base64url = [](const std::string& text) {
        // The URL form of the alphabet, with - and _ at the end, and no padding.
        static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
        std::string out;
        for (size_t i = 0; i < text.size(); i += 3) {
            // Three bytes are packed into 24 bits and cut into four digits of six bits: "=!6"
            // becomes PSE2. The cast to uint8_t keeps a byte above 127 from spreading its sign
            // over the others.
            uint32_t v = uint32_t(uint8_t(text[i])) << 16;
            if (i + 1 < text.size())
                v |= uint32_t(uint8_t(text[i + 1])) << 8;
            if (i + 2 < text.size())
                v |= uint8_t(text[i + 2]);
            // A last group of one byte gives two digits and one of two bytes gives three, so the
            // seven bytes of the cells below come to 4 + 4 + 2 = 10.
            for (size_t k = 0; k < 4 && k < text.size() - i + 1; k++)
                out += digits[(v >> (18 - 6 * k)) & 63];
        }
        return out;
    };
    TempFolder folder("qv_tick_layout");
    // The grid's settings and its cells are encoded because they hold line breaks and a tab, which
    // would break up the one-line, comma-separated section list.
    const std::string layout = "format=1\r\nname=Ticks\r\nadvanced=1\r\nlandscape=0\r\nsectionlist=1,:12,0,-99,400,"
        + base64url("style=0\ncolumns=2\nrows=1") + "," + base64url("=!6\t~!6") + ":2\r\n";
    ASSERT_TRUE(WriteWholeFile(folder / "ticks.pfl", layout));
    const std::string pfl = (folder / "ticks.pfl").string(), json = (folder / "ticks.json").string(),
                      png = (folder / "ticks.png").string();
    std::string said;
    // The tool runs twice on the same layout: the JSON says where the tick's box is, the PNG
    // whether there is ink in it.
    ASSERT_EQ(RunProgram({QV_PAGES_TOOL, "--layout", pfl, "--own-texts", "--out", json}, said), 0) << said;
    ASSERT_EQ(RunProgram({QV_PAGES_TOOL, "--layout", pfl, "--own-texts", "--png", png, "--dpi", "254"}, said), 0)
        << said;
    json::Value document;
    ASSERT_TRUE(json::Parse(FileText(json), document));
    page::Item tick;
    bool found = false;
    for (const json::Value& item : document.Get("pages").items[0].Get("items").items)
        if (item.GetString("kind") == "picture" && item.GetString("text") == "tick1") {
            const json::Value& box = item.Get("box");
            // The box is an array in the order x, y, width, height, and its numbers are read from
            // their text.
            tick.x = std::stof(box.items[0].text);
            tick.y = std::stof(box.items[1].text);
            tick.w = std::stof(box.items[2].text);
            tick.h = std::stof(box.items[3].text);
            found = true;
        }
    ASSERT_TRUE(found) << FileText(json);
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr);
    // Scale 1 again, as the picture was made at 254 dots per inch.
    EXPECT_GT(InkIn(pixels, w, h, 3, tick, 1.0f), 20);
    stbi_image_free(pixels);
}
#endif

} // namespace
} // namespace qv::test
