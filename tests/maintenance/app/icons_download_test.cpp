// The icon set download as the program runs it, and the window banners.
#include <gtest/gtest.h>

#include "core/today.h"
#include "maintenance/icons.h"
#include "stb_image_write.h"
#include "tests/app/app_driver.h"
#include "tests/support/download_site.h"

namespace qv::test {
namespace {

// A square picture with all four channels at 200. The encoder hands over its output in pieces,
// which the callback appends to the string; the last argument is the length of a row in bytes, 512
// for a side of 128.
std::string Png(int side)
{
    std::vector<uint8_t> rgba(size_t(side) * size_t(side) * 4, 200);
    std::string out;
    stbi_write_png_to_func([](void* c, void* d, int n) { static_cast<std::string*>(c)->append((char*)d, size_t(n)); },
        &out, side, side, 4, rgba.data(), side * 4);
    return out;
}

class IconsDownload : public AppDriver {
protected:
    // The end of the download isn't yet its outcome: the frames after it let the program collect
    // the result, and with it the message and the date.
    void WaitForIcons()
    {
        ASSERT_TRUE(FramesUntil([&] { return !app.iconsDownload.busy; }));
        Frames(2);
    }
    // An icon without pixels counts as width 0, so a missing one fails the comparison instead of
    // leaving an unset number.
    int Width(const std::string& name)
    {
        int w = 0, h = 0;
        std::vector<uint8_t> px;
        return icons::Pixels(name, w, h, px) ? w : 0;
    }
};

TEST_F(IconsDownload, TheSharperIconsArriveWithTheirColoursAndTheMenuCheckSaysHowItWent)
{
    // The skip stands in this test and not in a SetUp, because the banner test below needs no
    // site.
    if (DownloadSite().empty())
        GTEST_SKIP() << "no download site";
    SiteFolder site("icons");
    ASSERT_TRUE(site.Put("help.png", Png(128)));
    // The colour is written as six hex digits and read back as 0x123456. This file counts among
    // the two updated but not among the downloaded icons, of which there is one.
    ASSERT_TRUE(site.Put("banners.txt", "help 123456\n"));
    ASSERT_TRUE(site.List());
    ScopedEnv address("QV_ICONS_URL", site.Url().c_str());
    // The address must be set before the start, which sets off the daily check.
    Start(SignInScreen::SignedIn);
    WaitForIcons();

    EXPECT_EQ(icons::DownloadedCount(), 1);
    EXPECT_EQ(Width("help"), 128);
    EXPECT_EQ(icons::Colour("help"), 0x123456u);
    EXPECT_EQ(app.settings.icons_checked, Today());
    EXPECT_EQ(app.icons.message, "Icons updated (2 files).");
    EXPECT_NE(app.statusText, app.icons.message) << "the daily check is quiet";

    // Asked for, the check runs although today's date is already stored, and its outcome goes to
    // the status text.
    app.CheckIcons(true);
    WaitForIcons();
    EXPECT_EQ(app.statusText, "Icons are up to date.");
    EXPECT_EQ(Width("help"), 128);

    // Refused before anything is asked: a plain-http address of another computer.
    ScopedEnv elsewhere("QV_ICONS_URL", "http://example.invalid/icons");
    // The message shows the address with the slash that was added to it. A refused check leaves
    // the icon fetched earlier in use.
    app.CheckIcons(true);
    WaitForIcons();
    EXPECT_EQ(app.statusText, "The icons couldn't be checked: Bad address: http://example.invalid/icons/");
    EXPECT_EQ(icons::DownloadedCount(), 1);
}

TEST_F(IconsDownload, ABannerTakesItsBandOnlyWhileColourfulIconsAreOn)
{
    Start(SignInScreen::SignedIn);
    for (bool on : {false, true}) {
        app.settings.colourful_icons = on;
        app.SetLabelIcons(on);
        ImGui::NewFrame();
        ImGui::SetNextWindowSize(ImVec2(400, 300));
        ImGui::Begin("Pictures###adm_pictures_test");
        // The cursor and the vertex count are taken before and after the call, so their
        // differences are the banner's alone.
        float top = ImGui::GetCursorScreenPos().y;
        int before = ImGui::GetWindowDrawList()->VtxBuffer.Size;
        icons::DrawBanner("image", "Pictures");
        float below = ImGui::GetCursorScreenPos().y;
        int drawn = ImGui::GetWindowDrawList()->VtxBuffer.Size - before;
        ImGui::End();
        ImGui::EndFrame();
        if (on) {
            EXPECT_GE(below - top, 34 * host.scale) << "the band and the item spacing";
            // A plain rectangle and an image take four vertices each, so only more than eight
            // shows that the title was drawn as well.
            EXPECT_GT(drawn, 4 + 4) << "the band, the icon and the title";
        } else {
            // Switched off, the banner neither draws nor moves the cursor, so the contents start
            // where they would without it.
            EXPECT_EQ(below, top);
            EXPECT_EQ(drawn, 0);
        }
    }
}

} // namespace
} // namespace qv::test
