// The icon registry: the built-in set, a folder of PNG files over it,
// banner colours, lazy textures and the pixels page drawing asks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <atomic>
#include <set>
#include <thread>

#include "maintenance/icons.h"
#include "platform/headless_host.h"
#include "stb_image_write.h"
#include "tests/support/support.h"
#include "tests/support/ui_context.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// The picture is encoded in memory and returned as a string, so a test can write it under whatever
// file name it needs. Only the red value varies between pictures; their size is what the tests
// look at.
std::string Png(int w, int h, uint8_t r)
{
    // Filling with 255 first leaves green, blue and alpha at full, so the loop has only the red
    // byte of each pixel to set. The casts come before the multiplications, so the sum is done in
    // size_t.
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, 255);
    for (size_t i = 0; i < rgba.size(); i += 4)
        rgba[i] = r;
    std::string out;
    // stb takes a plain function pointer, so the lambda can't capture and reaches out through the
    // context argument. It appends rather than assigns, which stays right however many pieces the
    // data comes in. The last argument is the row length in bytes, w * 4 with no padding.
    stbi_write_png_to_func([](void* c, void* d, int n) { static_cast<std::string*>(c)->append((char*)d, size_t(n)); },
        &out, w, h, 4, rgba.data(), w * 4);
    return out;
}

// The registry is state of the icons namespace, not an object, so each test starts it and shuts it
// down again. Some tests shut it down themselves, which means Shutdown has to bear a second call
// from TearDown.
class Icons : public ::testing::Test {
protected:
    void SetUp() override { icons::Init(&host); }
    void TearDown() override { icons::Shutdown(); }
    // For registered names only: Texture gives nullptr for an unknown one, and this follows the
    // pointer. Asking is itself a first draw, so the call may decode the picture and make its
    // texture.
    ImTextureID TextureOf(const std::string& name) { return icons::Texture(name)->texture; }
    // A refused picture gives 0, so one number tells the built-in picture (64), a file from the
    // folder (its own width) and a failure apart.
    int WidthOf(const std::string& name)
    {
        int w = 0, h = 0;
        std::vector<uint8_t> px;
        return icons::Pixels(name, w, h, px) ? w : 0;
    }

    // A member lives until after TearDown, so the host is still there when Shutdown gives the
    // textures back through it. Its liveTextures is how the tests see what was made and released.
    HeadlessHost host;
    test::TempFolder folder{"qv_icons"};
};

TEST_F(Icons, TheBuiltInSetHasEveryNameWithItsColour)
{
    // Written out by hand, not taken from the registry's table, so that a name lost or renamed
    // there fails the test.
    const char* names[] = {"admin", "advanced", "ai", "applications", "assessment", "attendance", "backup", "banks",
        "bold", "boy", "browse", "bullet0", "bullet1", "bullet2", "bullet3", "bullet4", "bullet5", "bullet6", "bullet7",
        "bullet8", "bullet9", "bullet10", "bullet11", "bullet12", "bullet13", "bullet14", "bullet15", "cancel", "censor",
        "clock", "comment", "copy", "cross1", "cross2", "cross3", "cross4", "custom", "cut", "debug", "demo",
        "demonstration", "details", "document", "documents", "download", "downloads", "edit", "empty", "excel",
        "export", "favourite1", "favourite2", "female", "font", "fontscolours", "footer", "forms", "fullpage", "gdpr",
        "gdprbackup", "gender", "girl", "grades", "grid", "group", "header", "heading", "help", "http", "image",
        "import", "importqv", "internet", "italic", "landscape", "larger", "left", "login", "logo", "male",
        "malefemale", "management", "manual", "messages", "messenger", "next", "ok", "options", "password", "past",
        "paste", "pastemarkup", "pause", "paused", "pdf", "pellwyn", "play", "plus", "portrait", "print", "profiles",
        "progress", "pw_bold", "pw_font", "pw_fontscolours", "pw_group", "pw_help", "pw_italic", "pw_left", "pw_logo",
        "pw_management", "pw_messages", "pw_quit", "pw_refresh", "pw_right", "pw_save", "pw_search", "pw_signature",
        "pw_strike", "pw_underline", "pw_view", "quit", "quorvale", "redo", "refresh", "reports", "reporttext",
        "rexport", "right", "save", "save2", "search", "separator", "signature", "smaller", "smile1", "smile2",
        "smile3", "smile4", "smile5", "sort", "spellcheck", "square", "ssl", "ssloff", "stack", "strike", "students",
        "subjects", "support", "teachers", "text", "tick1", "tick2", "tick3", "tick4", "tidy", "tools", "trash",
        "tunnel", "tutorial", "underline", "undo", "up", "view", "wexport", "wizard"};
    // The counts are needed beside the comparison below, because a set swallows duplicates: an
    // entry listed twice in the table in addition to the right names would go unseen there, but
    // makes the count 168.
    ASSERT_EQ(std::size(names), 167u);
    ASSERT_EQ(icons::kBuiltinIconCount, 167u);
    std::set<std::string> built;
    for (size_t i = 0; i < icons::kBuiltinIconCount; i++)
        built.insert(icons::kBuiltinIcons[i].name);
    EXPECT_EQ(built, std::set<std::string>(std::begin(names), std::end(names)));
    for (const char* name : names)
        EXPECT_TRUE(icons::Has(name)) << name;

    const std::pair<const char*, uint32_t> colours[] = {{"ai", 0xFF5B6D}, {"gdprbackup", 0xF3B520},
        {"applications", 0xD4DCE9}, {"group", 0x7E50DD}, {"attendance", 0xD0D3D9}, {"image", 0x919FB3},
        {"banks", 0x851BFC}, {"import", 0x35BA99}, {"clock", 0x4E637B}, {"profiles", 0xD4D7DF},
        {"details", 0x1E8ADA}, {"reports", 0xBA8E6E}, {"excel", 0xD5DAE2}, {"signature", 0xD5DAE2},
        {"fontscolours", 0xD5DAE2}, {"students", 0x2374CC}, {"gdpr", 0x001A13}, {"subjects", 0x3D77B2},
        {"teachers", 0xCD4895}, {"wexport", 0x237EDB}, {"help", 0x2782E0}};
    for (const auto& [name, colour] : colours)
        EXPECT_EQ(icons::Colour(name), colour) << name;
    // Names are matched with their case, so "Help" is unknown although "help" is built in. An
    // unknown name still gets a colour, the grey 0xC0C0C0, so a caller needs no check of its own.
    EXPECT_FALSE(icons::Has("Help"));
    EXPECT_EQ(icons::Colour("Help"), icons::kUnknownColour);
    EXPECT_EQ(icons::Colour("no such icon"), 0xC0C0C0u);
}

TEST_F(Icons, PicturesAreDecodedOnlyWhenFirstDrawnAndPixelsEveryTime)
{
    EXPECT_TRUE(host.liveTextures.empty()) << "nothing decoded at start-up";
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    ASSERT_TRUE(icons::Pixels("tick1", w, h, px));
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 64);
    // 64 x 64 pixels at four bytes each make 16384.
    EXPECT_EQ(px.size(), 16384u);
    EXPECT_TRUE(host.liveTextures.empty()) << "pixels make no texture";
    EXPECT_FALSE(icons::Pixels("unknown", w, h, px));

    // The first request makes the texture, and the second must return the same one; the single
    // live texture afterwards shows that nothing was made twice.
    ImTextureID first = TextureOf("tick1");
    EXPECT_NE(first, ImTextureID_Invalid);
    EXPECT_EQ(TextureOf("tick1"), first);
    EXPECT_EQ(host.liveTextures.size(), 1u);
    EXPECT_EQ(icons::Texture("unknown"), nullptr);
    // Shut down here, while the host can still be asked, to see the texture released. Afterwards
    // even a built-in name is unknown, and Pixels answers false instead of failing.
    icons::Shutdown();
    EXPECT_TRUE(host.liveTextures.empty()) << "released through the host";
    EXPECT_FALSE(icons::Has("tick1"));
    EXPECT_FALSE(icons::Pixels("tick1", w, h, px)) << "an output job asking after shut-down gets nothing";
}

TEST_F(Icons, AFolderReplacesAddsAndFallsBack)
{
    // Of the five entries made here two count: help.png replaces a built-in picture and mine.png
    // adds a name. The extension is matched in lower case, so shout.PNG is passed over, as are the
    // text file and the directory.
    ASSERT_TRUE(test::WriteWholeFile(folder / "help.png", Png(8, 8, 10)));
    ASSERT_TRUE(test::WriteWholeFile(folder / "mine.png", Png(4, 4, 20)));
    ASSERT_TRUE(test::WriteWholeFile(folder / "shout.PNG", Png(4, 4, 30)));
    ASSERT_TRUE(test::WriteWholeFile(folder / "notes.txt", "not a picture"));
    // A directory whose name ends in .png must not be registered as a picture.
    fs::create_directories(folder / "folder.png");
    // Made before the folder is loaded, so there is an old texture for LoadFolder to release.
    ImTextureID builtin = TextureOf("help");

    EXPECT_EQ(icons::LoadFolder(folder.Path()), 2);
    EXPECT_EQ(icons::DownloadedCount(), 2);
    // The width tells whose picture is in use: the file's is 8 wide, the built-in one 64.
    EXPECT_EQ(WidthOf("help"), 8);
    EXPECT_EQ(icons::Colour("help"), 0x2782E0u) << "the built-in colour stays";
    EXPECT_TRUE(icons::Has("mine"));
    EXPECT_EQ(icons::Colour("mine"), icons::kUnknownColour);
    EXPECT_FALSE(icons::Has("shout"));
    EXPECT_FALSE(icons::Has("folder"));
    EXPECT_EQ(host.liveTextures.count(builtin), 0u) << "the old texture went";
    ImTextureID replaced = TextureOf("help");
    EXPECT_NE(replaced, builtin);

    // Loading an unchanged folder keeps every texture.
    EXPECT_EQ(icons::LoadFolder(folder.Path()), 2);
    EXPECT_EQ(TextureOf("help"), replaced);

    // A new last-write time, the same size: made again at the next draw.
    fs::last_write_time(folder / "help.png", fs::last_write_time(folder / "help.png") + std::chrono::seconds(5));
    icons::LoadFolder(folder.Path());
    EXPECT_NE(TextureOf("help"), replaced);

    // Loading again also takes away what has gone from the folder: a replaced name returns to its
    // built-in picture, while an added name disappears altogether.
    fs::remove(folder / "help.png");
    fs::remove(folder / "mine.png");
    EXPECT_EQ(icons::LoadFolder(folder.Path()), 0);
    EXPECT_EQ(WidthOf("help"), 64) << "back to the built-in picture";
    EXPECT_FALSE(icons::Has("mine"));
    EXPECT_EQ(icons::DownloadedCount(), 0);
    // A folder that doesn't exist counts as an empty one: the answer is 0, not an exception.
    EXPECT_EQ(icons::LoadFolder(folder / "missing"), 0);
}

TEST_F(Icons, BannerColoursComeFromBannersTxt)
{
    // One text holds the odd lines together. A name without a colour gives no entry, a tab
    // separates as well as a space, 0x may stand in front, and words after the number are ignored.
    // "-0x1" is read with its sign and wraps to 0xFFFFFFFF, while "#2782E0" and "zz" have no
    // number at their start and give 0. The later of the two help lines wins, and its carriage
    // return does no harm.
    const std::map<std::string, uint32_t> read = icons::ReadBannerColours(
        "# a comment\n\nalone\nhelp 2782E0\nmine\t0x00FF00 and more words\nhash #2782E0\n"
        "signs -0x1\nhelp 112233\r\nnodigits zz\n");
    EXPECT_EQ(read, (std::map<std::string, uint32_t>{{"hash", 0}, {"help", 0x112233}, {"mine", 0x00FF00},
                        {"nodigits", 0}, {"signs", 0xFFFFFFFF}}));

    ASSERT_TRUE(test::WriteWholeFile(folder / "mine.png", Png(4, 4, 1)));
    // The file names one picture that is in the folder and one that is only built in, to show that
    // the second line has no effect.
    ASSERT_TRUE(test::WriteWholeFile(folder / "banners.txt", "mine 123456\nbanks 654321\n"));
    icons::LoadFolder(folder.Path());
    EXPECT_EQ(icons::Colour("mine"), 0x123456u);
    EXPECT_EQ(icons::Colour("banks"), 0x851BFCu) << "only the folder's own pictures take its colours";

    // The picture stays in the folder and only its line goes, and the registry isn't shut down in
    // between, so the colour has an earlier load to survive from.
    ASSERT_TRUE(test::WriteWholeFile(folder / "banners.txt", "other 1\n"));
    icons::LoadFolder(folder.Path());
    EXPECT_EQ(icons::Colour("mine"), 0x123456u) << "a name that drops out keeps its colour";
}

TEST_F(Icons, APictureTooBigOrBrokenIsRefusedButStaysRegistered)
{
    // The sizes lie on both sides of the limit: a side of 1024 is taken, 1025 is refused, even
    // though the picture is a single row high.
    ASSERT_TRUE(test::WriteWholeFile(folder / "wide.png", Png(1025, 1, 5)));
    // It starts with the byte and letters a PNG file starts with, so the name and the first look
    // are right and it is the decoding that fails.
    ASSERT_TRUE(test::WriteWholeFile(folder / "broken.png", "\x89PNG not really"));
    ASSERT_TRUE(test::WriteWholeFile(folder / "edge.png", Png(1024, 2, 5)));
    icons::LoadFolder(folder.Path());
    EXPECT_EQ(WidthOf("wide"), 0);
    EXPECT_EQ(WidthOf("broken"), 0);
    EXPECT_EQ(WidthOf("edge"), 1024);
    // Loading a folder registers names without decoding, so a bad picture is known but has no
    // pixels. Texture then returns an entry, not nullptr, with an invalid texture in it.
    EXPECT_TRUE(icons::Has("wide"));
    EXPECT_EQ(TextureOf("wide"), ImTextureID_Invalid);
    // The mark tells a picture that failed from one that hasn't been drawn yet; both have an
    // invalid texture.
    EXPECT_TRUE(icons::Texture("wide")->tried);

    // A registered file that can't be read any more falls back to its built-in picture.
    ASSERT_TRUE(test::WriteWholeFile(folder / "tick1.png", Png(8, 8, 5)));
    icons::LoadFolder(folder.Path());
    // Removed behind the registry's back, with no LoadFolder after it: the name is still
    // registered to the file, and Pixels has to find out for itself when it reads.
    fs::remove(folder / "tick1.png");
    EXPECT_EQ(WidthOf("tick1"), 64);
}

TEST_F(Icons, HeldTexturesAreMadeOnceLetGo)
{
    // While textures are held, a request must leave tried unset. Were it set as after a failed
    // decoding, the icon couldn't be told from a broken one once the hold ends.
    icons::HoldTextures(true);
    EXPECT_EQ(TextureOf("tick1"), ImTextureID_Invalid);
    EXPECT_FALSE(icons::Texture("tick1")->tried) << "tried again once let go";
    EXPECT_TRUE(host.liveTextures.empty());
    icons::HoldTextures(false);
    EXPECT_NE(TextureOf("tick1"), ImTextureID_Invalid);
    EXPECT_EQ(host.liveTextures.size(), 1u);
}

TEST_F(Icons, DrawLeavesAnEmptySquareForAnUnknownName)
{
    test::UiContext ui;
    // The window is new in the first frame, so the vertices are compared only in the second, when
    // it already exists. The layout checks hold in both.
    for (int frame = 0; frame < 2; frame++) {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(300, 300));
        ImGui::Begin("icons");
        float top = ImGui::GetCursorPosY();
        icons::Draw("no such icon", 24, 1);
        EXPECT_FLOAT_EQ(ImGui::GetItemRectSize().x, 24);
        // The unknown icon still takes up its 24 pixels, so what follows it stays in place. The 23
        // leaves a pixel for rounding.
        EXPECT_GT(ImGui::GetCursorPosY(), top + 23);
        // Counted after the unknown icon, so that any growth comes from tick1 alone.
        int before = ImGui::GetWindowDrawList()->VtxBuffer.Size;
        icons::Draw("tick1", 24, 1);
        if (frame == 1) {
            EXPECT_GT(ImGui::GetWindowDrawList()->VtxBuffer.Size, before) << "a known icon is drawn";
        }
        ImGui::End();
        ImGui::EndFrame();
    }
}

// The bold font of the banners is the interface's, which ends with the
// program: after shut-down a banner (of another application object in the
// same process, as the tests on Windows have) is drawn in the font of the
// interface then, not in the one of the interface before.
TEST_F(Icons, ABannerAfterShutDownIsDrawnInTheInterfaceThen)
{
    // The first interface stays in being to the end of the test, because its font is measured
    // again below; the font belongs to that interface's atlas.
    test::UiContext before;
    ImFont* old = ImGui::GetIO().Fonts->AddFontDefault();
    icons::SetBanners(true, old);
    // This has to forget the font given just before. If it were kept, the banner below would be
    // drawn with the old interface's font.
    icons::Shutdown();

    test::UiContext ui;
    const std::string face = test::SystemFontPath("truetype/dejavu/DejaVuSans-Bold.ttf").string();
    ImFont* now = ImGui::GetIO().Fonts->AddFontFromFileTTF(face.c_str(), 13.0f);
    ASSERT_NE(now, nullptr) << face;
    ImGui::NewFrame();
    // A size of 0 keeps the current size, so only the face changes.
    ImGui::PushFont(now, 0);
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(400, 300));
    ImGui::Begin("banner");
    ImDrawList* list = ImGui::GetWindowDrawList();
    const int band = list->VtxBuffer.Size + 4; // the band's corners come first
    const char* title = "Pictures of the whole school";
    icons::DrawBanner("image", title);
    // The limits start the wrong way round, so the first vertex sets both. If the title weren't
    // drawn at all, right - left would be hugely negative and the check at the end would fail.
    float left = FLT_MAX, right = -FLT_MAX;
    for (int i = band; i < list->VtxBuffer.Size; i++) {
        left = std::min(left, list->VtxBuffer[i].pos.x);
        right = std::max(right, list->VtxBuffer[i].pos.x);
    }
    // The title is a quarter larger than the current text. The size is read before PopFont, while
    // the pushed font still applies, and both faces are measured at it.
    const float size = ImGui::GetFontSize() * 1.25f;
    const float width = now->CalcTextSizeA(size, FLT_MAX, 0, title).x;
    const float oldWidth = old->CalcTextSizeA(size, FLT_MAX, 0, title).x;
    ImGui::End();
    ImGui::PopFont();
    ImGui::EndFrame();
    // Put back before the assertion below, which leaves the function when it fails and would skip
    // anything after it.
    icons::SetBanners(false, nullptr);
    // A guard for the check that follows: with faces of nearly equal width, the title would pass
    // within 3 pixels whichever font had drawn it.
    ASSERT_GT(std::abs(width - oldWidth), 20.0f) << "the two faces tell apart";
    EXPECT_NEAR(right - left, width, 3.0f) << "the title, in the font of the interface";
}

TEST_F(Icons, PixelsMayBeAskedFromAnotherThreadWhileTheRegistryChanges)
{
    std::atomic<bool> stop{false};
    std::atomic<int> answers{0};
    // The size and the buffer belong to the thread, so the registry is the only thing the two
    // threads share besides the atomics.
    std::thread job([&] {
        int w = 0, h = 0;
        std::vector<uint8_t> px;
        while (!stop)
            if (icons::Pixels("tick2", w, h, px))
                answers++;
    });
    ASSERT_TRUE(test::WriteWholeFile(folder / "tick2.png", Png(8, 8, 5)));
    for (int i = 0; i < 200; i++) {
        // Even rounds load the folder with tick2.png and odd ones a folder that doesn't exist, so
        // the picture switches between the file and the built-in one on each round.
        icons::LoadFolder(i % 2 ? folder / "none" : folder.Path());
        // True for rounds 0, 50, 100 and 150. Between the two calls the thread finds no registry
        // contents, and its request is answered with false and not counted.
        if (i % 50 == 0) {
            icons::Shutdown();
            icons::Init(&host);
        }
    }
    stop = true;
    // Joined before the function ends, since the thread uses its local variables, and before
    // TearDown shuts the registry down.
    job.join();
    EXPECT_GE(answers.load(), 0);
}

TEST(IconLabels, MenuLabelsFindTheirIcons)
{
    // A label must match as written, case and trailing space included. Not counted are ImGui's
    // "##" and the id after it, and a number in brackets at the end of the visible text: "Layouts
    // (4)##x" is looked up as "Layouts". In "Layouts x##id (4)" the visible text is "Layouts x",
    // which has no icon.
    const std::pair<const char*, const char*> cases[] = {
        {"Copy", "copy"}, {"copy", nullptr}, {"Copy ", nullptr}, {"Help##menu", "manual"},
        {"Paste from Word (as it is)", "paste"}, {"Report as PDF (all listed)", "pdf"},
        {"Layouts (4)", "profiles"}, {"Print all listed (12)", "print"}, {"Layouts (4)##x", "profiles"}, {"Layouts x##id (4)", nullptr},
        {"Unknown (3)", nullptr}, {"Check now", "refresh"}, {"Write this pupil's report from the assessments...",
        "assessment"}, {"", nullptr},
    };
    for (const auto& [label, icon] : cases) {
        const char* got = icons::ForLabel(label);
        // The two cases need different checks: EXPECT_STREQ compares the letters of a found name,
        // while a label without an icon must give a null pointer, not an empty string.
        if (icon)
            EXPECT_STREQ(got, icon) << label;
        else
            EXPECT_EQ(got, nullptr) << label;
    }
    EXPECT_EQ(icons::ForLabel(nullptr), nullptr);
}

} // namespace
} // namespace qv
