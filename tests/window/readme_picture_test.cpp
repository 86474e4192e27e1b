// The README's picture of the main window (docs/main-window.png), made by the
// real program on the demonstration school as a teacher first sees it. When
// the window no longer looks like the picture, the test writes it afresh, so
// the picture follows the window and git shows that it changed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "output/bitmap_png.h"
#include "program_session.h"
#include "tests/support/support.h"

using namespace qvtest;

namespace {

namespace fs = std::filesystem;

// Pixels that differ by more than a faint shade, as fonts and drivers
// round a little differently from one machine to the next.
int DifferentPixels(const Picture& window, const qv::render::Bitmap& kept)
{
    int different = 0;
    for (int y = 0; y < window.h; y++)
        for (int x = 0; x < window.w; x++) {
            const qv::test::Rgb a = window.At(x, y);
            const uint8_t* b = kept.pixels.data() + (size_t(y) * size_t(kept.width) + size_t(x)) * 3;
            if (std::abs(a.r - b[0]) > 24 || std::abs(a.g - b[1]) > 24 || std::abs(a.b - b[2]) > 24)
                different++;
        }
    return different;
}

} // namespace

TEST_F(ProgramTest, TheReadmePictureIsTheDemonstrationSchoolsMainWindow)
{
    Child program;
    unsigned long window = StartDemonstration(program);
    ASSERT_NE(window, 0u) << "the demonstration school's window didn't come: " << Stderr();
    const Picture main = Shot(window, "main_window");
    ASSERT_EQ(main.w, 1280);
    ASSERT_EQ(main.h, 900);

    const fs::path picture = fs::path(QV_SOURCE_DIR) / "docs" / "main-window.png";
    qv::render::Bitmap kept;
    const bool same = qv::render::DecodePng(qv::test::FileText(picture), kept) && kept.width == main.w
        && kept.height == main.h && DifferentPixels(main, kept) < main.w * main.h / 100;
    if (!same) {
        // Written whole beside it, then moved over it.
        std::error_code ec;
        fs::create_directories(picture.parent_path(), ec);
        const fs::path written = picture.string() + ".new";
        fs::copy_file("screenshots/main_window.png", written, fs::copy_options::overwrite_existing, ec);
        ASSERT_FALSE(ec) << ec.message();
        fs::rename(written, picture, ec);
        ASSERT_FALSE(ec) << ec.message();
    }
    ASSERT_TRUE(qv::render::DecodePng(qv::test::FileText(picture), kept));
    EXPECT_EQ(kept.width, main.w);
    EXPECT_NE(qv::test::FileText(fs::path(QV_SOURCE_DIR) / "README.md").find("](docs/main-window.png)"),
              std::string::npos)
        << "the README doesn't show the picture";
}
