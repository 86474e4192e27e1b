// The raster PDF writer: the file byte for byte where it matters, read back
// by qpdf, poppler and MuPDF, and never a half-written file under the
// chosen name.
#include <gtest/gtest.h>

#include <regex>

#include "core/decode_picture.h"
#include "output/page_jpeg.h"
#include "output/pdf_writer.h"
#include "tests/support/child_process.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/support.h"

using qv::pdf::Writer;
using qv::render::Bitmap;
using qv::test::FileText;
using qv::test::TempFolder;

namespace {

// Clears only the first byte of each pixel in the middle row, so on the default white the line is
// 0, 255, 255. That gives the page colour, and the Flate pages made from it are written with three
// channels, as the /Colors 3 check below needs.
Bitmap Page(int w, int h, uint8_t grey = 255)
{
    Bitmap b;
    b.width = w;
    b.height = h;
    b.pixels.assign(size_t(w) * size_t(h) * 3, grey);
    for (int x = 0; x < w; x++) // a dark line, so the image is no blank
        b.pixels[(size_t(h / 2) * size_t(w) + size_t(x)) * 3] = 0;
    return b;
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

// Nothing but the file itself in the folder: no copy left beside it.
std::vector<std::string> FolderNames(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory iterator gives names in no particular order, so they are sorted before a test
    // compares them.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(PdfWriter, TextStringsAreUtf16WithAByteOrderMark)
{
    EXPECT_EQ(qv::pdf::TextString("Ab"), "<FEFF00410062>");
    EXPECT_EQ(qv::pdf::TextString(""), "<FEFF>");
    EXPECT_EQ(qv::pdf::TextString("\xC3\xA9"), "<FEFF00E9>");
    // A character past U+FFFF takes two UTF-16 units: 0x1F600 less 0x10000 is 0xF600, whose upper
    // ten bits, 0x3D, make D83D and whose lower ten, 0x200, make DE00.
    EXPECT_EQ(qv::pdf::TextString("\xF0\x9F\x98\x80"), "<FEFFD83DDE00>"); // U+1F600
    EXPECT_EQ(qv::pdf::TextString("a\xE2\x82"), "<FEFF006100E20082>"); // cut short: each byte stands for itself
}

TEST(PdfWriter, OffsetsPastFourGigabytesFitTheCrossReference)
{
    // Offsets were 32-bit: a file past 2 GiB wrapped to negative entries.
    EXPECT_EQ(qv::pdf::XrefEntry(15), "0000000015 00000 n \n");
    // Past 2147483647, the largest signed 32-bit number, yet still within the ten digits an entry
    // has for its offset.
    EXPECT_EQ(qv::pdf::XrefEntry(3000000000LL), "3000000000 00000 n \n");
    // The limit is the largest offset ten digits can hold. One byte more would make the entry 21
    // bytes long, and readers find entries by multiplying the object number by 20.
    EXPECT_EQ(qv::pdf::XrefEntry(qv::pdf::kMaxFileBytes), "9999999999 00000 n \n");
    EXPECT_EQ(qv::pdf::XrefEntry(qv::pdf::kMaxFileBytes).size(), 20u);
}

TEST(PdfWriter, AnEmptyDocumentStillHasItsWholeSkeleton)
{
    TempFolder folder("qv_pdf");
    const std::string file = (folder / "empty.pdf").string();
    Writer writer;
    ASSERT_TRUE(writer.Open(file, "Reports", "Quorvale"));
    ASSERT_TRUE(writer.Finish());
    const std::string pdf = FileText(file);
    EXPECT_EQ(pdf.substr(0, 15), std::string("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n", 15));
    EXPECT_NE(pdf.find("<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n"), std::string::npos);
    EXPECT_NE(pdf.find("3 0 obj\n<< /Type /Outlines /Count 0 >>\nendobj\n"), std::string::npos);
    EXPECT_EQ(pdf.find("/PageMode"), std::string::npos);
    // Five entries: the free entry 0 and the four objects that exist without any page, namely
    // catalogue, page tree, outlines and info.
    EXPECT_NE(pdf.find("xref\n0 5\n0000000000 65535 f \n"), std::string::npos);
    // The time comes from the clock, so only its shape can be checked: fourteen digits and a Z.
    EXPECT_TRUE(std::regex_search(pdf, std::regex("/CreationDate \\(D:\\d{14}Z\\)")));
    EXPECT_EQ(FolderNames(folder.Path()), std::vector<std::string>{"empty.pdf"});
    qv::test::PdfTools tools;
    if (tools.Have()) {
        EXPECT_TRUE(tools.Read(file).checked);
    }
}

TEST(PdfWriter, PagesBookmarksAndTheCrossReferenceAsReadersSeeThem)
{
    TempFolder folder("qv_pdf");
    const std::string file = (folder / "three.pdf").string();
    Writer writer;
    ASSERT_TRUE(writer.Open(file, "Spring term \xF0\x9F\x98\x80", "Quorvale"));
    // The second page has no name and so gets no bookmark, which leaves three bookmarks for four
    // pages. The last argument asks for a JPEG picture, the third page is landscape, and the sizes
    // after the picture are millimetres.
    ASSERT_TRUE(writer.AddPage(Page(248, 351), 210, 297, "Lee, Ann", false));
    ASSERT_TRUE(writer.AddPage(Page(248, 351), 210, 297, "", true));
    ASSERT_TRUE(writer.AddPage(Page(351, 248), 297, 210, "Patel, Sam", false));
    ASSERT_TRUE(writer.AddPage(Page(248, 351), 210, 297, "Young, Kit", true));
    ASSERT_TRUE(writer.Finish());
    const std::string pdf = FileText(file);

    // Millimetres become points at 72 to 25.4: 210 mm is 595.28 and 297 mm is 841.89. The drawing
    // matrix uses the same figures, so the picture fills the page whatever its pixel count.
    EXPECT_NE(pdf.find("/MediaBox [0 0 595.28 841.89]"), std::string::npos);
    EXPECT_NE(pdf.find("q 595.28 0 0 841.89 0 0 cm /Im0 Do Q\n"), std::string::npos);
    EXPECT_NE(pdf.find("/Filter /FlateDecode /DecodeParms << /Predictor 12 /Colors 3 /Columns 248 >>"),
              std::string::npos);
    EXPECT_EQ(Count(pdf, "/Filter /DCTDecode"), 2u);
    // Four pages (objects 5 to 16), then three bookmarks (17 to 19); the
    // first points at page 0's object, 7, the middle one has both neighbours.
    EXPECT_NE(pdf.find("17 0 obj\n<< /Title <FEFF004C00650065002C00200041006E006E> /Parent 3 0 R /Dest [7 0 R /Fit] "
                       "/Next 18 0 R >>"),
              std::string::npos);
    // The second bookmark skips the unnamed page. Each page takes three objects with the page
    // object last, so page index 2 is object 7 + 2 * 3 = 13.
    EXPECT_NE(pdf.find("/Dest [13 0 R /Fit] /Prev 17 0 R /Next 19 0 R >>"), std::string::npos);
    EXPECT_NE(pdf.find("/Dest [16 0 R /Fit] /Prev 18 0 R >>"), std::string::npos);
    EXPECT_NE(pdf.find("<< /Type /Outlines /First 17 0 R /Last 19 0 R /Count 3 >>"), std::string::npos);
    EXPECT_NE(pdf.find("/Kids [7 0 R 10 0 R 13 0 R 16 0 R ] /Count 4"), std::string::npos);
    EXPECT_NE(pdf.find(" /PageMode /UseOutlines >>"), std::string::npos);
    EXPECT_NE(pdf.find("/Title <FEFF0053007000720069006E00670020007400650072006D0020D83DDE00>"), std::string::npos);
    // /Size counts the free entry 0 as well: 19 objects and 1 make 20.
    EXPECT_NE(pdf.find("trailer\n<< /Size 20 /Root 1 0 R /Info 4 0 R >>\nstartxref\n"), std::string::npos);

    qv::test::PdfTools tools;
    // Skipped only here, so the byte checks above run even on a machine without the tools.
    if (!tools.Have())
        GTEST_SKIP() << "qpdf, poppler-utils or mupdf-tools missing";
    qv::test::PdfFacts facts = tools.Read(file);
    EXPECT_TRUE(facts.checked) << facts.checkOutput;
    EXPECT_EQ(facts.pages, 4);
    EXPECT_NE(facts.pageSize.find("595.28 x 841.89 pts (A4)"), std::string::npos) << facts.pageSize;
    // One picture for each page, in page order: index 2 is the landscape page and index 1 the
    // first of the two JPEG pages.
    ASSERT_EQ(facts.pictures.size(), 4u);
    EXPECT_EQ(facts.pictures[2].width, 351);
    EXPECT_EQ(facts.pictures[2].height, 248);
    EXPECT_EQ(facts.pictures[1].encoding, "jpeg");
    ASSERT_EQ(facts.outline.size(), 3u);
    EXPECT_NE(facts.outline[1].find("Patel, Sam"), std::string::npos) << facts.outline[1];
}

TEST(PdfWriter, AFileThatIsntFinishedNeverReplacesTheOneThereOrStaysBehind)
{
    TempFolder folder("qv_pdf");
    const auto file = folder / "class.pdf";
    ASSERT_TRUE(qv::test::WriteWholeFile(file, "the PDF from last term"));
    {
        // Lives in its own block so that its destructor runs before the checks that follow; that
        // is what removes the unfinished file.
        Writer writer;
        ASSERT_TRUE(writer.Open(file.string(), "Reports", "Quorvale"));
        ASSERT_TRUE(writer.AddPage(Page(100, 140), 210, 297, "A", false));
        EXPECT_EQ(FileText(file), "the PDF from last term"); // still, while pages are written
        EXPECT_EQ(FolderNames(folder.Path()).size(), 2u);      // and the new one beside it
    } // stopped without Finish
    EXPECT_EQ(FileText(file), "the PDF from last term");
    EXPECT_EQ(FolderNames(folder.Path()), std::vector<std::string>{"class.pdf"});

    // The second way to stop: after Discard the writer is no longer open, so Finish reports
    // failure and the old file keeps its contents.
    Writer discarded;
    ASSERT_TRUE(discarded.Open(file.string(), "Reports", "Quorvale"));
    discarded.Discard();
    EXPECT_FALSE(discarded.Finish());
    EXPECT_EQ(FileText(file), "the PDF from last term");

    // Only Finish puts the new file in place of the old one, under the same name and with nothing
    // left beside it.
    Writer finished;
    ASSERT_TRUE(finished.Open(file.string(), "Reports", "Quorvale"));
    ASSERT_TRUE(finished.AddPage(Page(100, 140), 210, 297, "A", false));
    ASSERT_TRUE(finished.Finish());
    EXPECT_EQ(FileText(file).substr(0, 8), "%PDF-1.4");
    EXPECT_EQ(FolderNames(folder.Path()), std::vector<std::string>{"class.pdf"});
    EXPECT_FALSE(finished.AddPage(Page(100, 140), 210, 297, "B", false)); // closed now
}

TEST(PdfWriter, AFileThatWouldPassItsLimitStopsWithNothingWritten)
{
    TempFolder folder("qv_pdf");
    const auto file = folder / "big.pdf";
    // The limit is 204800 bytes. A noisy page is 200 * 200 * 3 = 120000 bytes before coding and
    // hardly shrinks, so one page fits and a second would bring the file to about 240000.
    Writer writer(200 * 1024);
    ASSERT_TRUE(writer.Open(file.string(), "Reports", "Quorvale"));
    Bitmap noisy;
    noisy.width = 200;
    noisy.height = 200;
    const std::string random = qv::test::RandomBytes(200 * 200 * 3, 7); // doesn't compress
    noisy.pixels.assign(random.begin(), random.end());
    ASSERT_TRUE(writer.AddPage(noisy, 210, 297, "A", false));
    // The page that doesn't fit fails at once rather than at Finish. Finish then fails too, and
    // the first page, already written, goes with the rest: the folder ends empty.
    EXPECT_FALSE(writer.AddPage(noisy, 210, 297, "B", false));
    EXPECT_TRUE(writer.TooLarge());
    EXPECT_FALSE(writer.Finish());
    EXPECT_TRUE(FolderNames(folder.Path()).empty());
}

TEST(PdfWriter, RefusesPicturesWithoutPixelsAndWorksOnlyWhenOpen)
{
    TempFolder folder("qv_pdf");
    Writer writer;
    // Before Open there is no file to write to, so both calls return false.
    EXPECT_FALSE(writer.AddPage(Page(10, 10), 210, 297, "A", false));
    EXPECT_FALSE(writer.Finish());
    ASSERT_TRUE(qv::test::WriteWholeFile(folder / "blocker", "a file, not a folder"));
    // A path below a plain file can't be created, so Open fails on any system. The same writer can
    // still be opened afterwards with a usable path.
    EXPECT_FALSE(writer.Open((folder / "blocker" / "a.pdf").string(), "", ""));
    ASSERT_TRUE(writer.Open((folder / "a.pdf").string(), "", ""));
    // An empty bitmap is refused without spoiling the document: the next page is accepted and
    // Finish succeeds.
    EXPECT_FALSE(writer.AddPage(Bitmap{}, 210, 297, "A", false));
    EXPECT_TRUE(writer.AddPage(Page(10, 10), 210, 297, "A", false)); // ok is unchanged
    EXPECT_TRUE(writer.Finish());
}

TEST(PdfWriter, AJpegMadeInBandsDecodesToTheSinglePassPixels)
{
    // Sizes that leave part blocks at the right and the bottom; busy pixels
    // so every block codes something.
    for (auto [w, h] : {std::pair{248, 351}, {37, 16}, {300, 33}, {17, 205}}) {
        Bitmap b;
        b.width = w;
        b.height = h;
        b.pixels.resize(size_t(w) * size_t(h) * 3);
        // A fixed multiplicative scramble of the index, so the pixels look random but are the same
        // on every run.
        for (size_t i = 0; i < b.pixels.size(); i++) b.pixels[i] = uint8_t((i * 2654435761u) >> 13);
        // The file made in one band is the reference. JPEG loses detail, so the decoded pixels
        // can't be compared with the source, only with another decoding.
        const std::string single = qv::pdf::EncodeJpegInBands(b.pixels.data(), w, h, 1);
        int sw = 0, sh = 0;
        std::vector<uint8_t> expected;
        ASSERT_TRUE(qv::render::DecodeToRgba(single, sw, sh, expected));
        // 40 bands is more than some pictures have rows of 8-pixel blocks: a height of 16 has two,
        // 33 has five and 205 has twenty-six. The encoder has to cope with being asked for too
        // many.
        for (int bands : {2, 3, 8, 40}) {
            const std::string banded = qv::pdf::EncodeJpegInBands(b.pixels.data(), w, h, bands);
            int bw = 0, bh = 0;
            std::vector<uint8_t> pixels;
            ASSERT_TRUE(qv::render::DecodeToRgba(banded, bw, bh, pixels)) << w << "x" << h << " in " << bands;
            EXPECT_EQ(bw, w);
            EXPECT_EQ(bh, h);
            EXPECT_TRUE(pixels == expected) << w << "x" << h << " in " << bands;
        }
    }
}

// A page with no colour is written as one grey channel, and poppler's
// pdfimages gives back the very pixels of the page; a page with any colour
// keeps its three channels.
TEST(PdfWriter, APageWithoutColourIsOneGreyChannelWithTheSamePixels)
{
    // Both pictures have the same strokes and differ in a single byte: with `colour`, the last
    // pixel goes from 255, 255, 255 to 255, 254, 255. A search for colour that stopped early or
    // allowed a small difference would take that page for grey and lose the byte.
    auto make = [](int w, int h, bool colour) {
        Bitmap b;
        b.width = w;
        b.height = h;
        b.pixels.resize(size_t(w) * size_t(h) * 3);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                // Text-like strokes in black and greys on white.
                const uint8_t v = y % 11 < 3 && x % 7 < 4 ? uint8_t((x * 37 + y * 11) % 200) : 255;
                uint8_t* p = &b.pixels[(size_t(y) * size_t(w) + size_t(x)) * 3];
                p[0] = p[1] = p[2] = v;
            }
        if (colour)
            b.pixels[b.pixels.size() - 2] = 254; // one pixel, the last, slightly green
        return b;
    };
    const Bitmap grey = make(301, 203, false), colour = make(301, 203, true);

    TempFolder folder("qv_pdf");
    const std::string file = (folder / "grey.pdf").string();
    Writer writer;
    ASSERT_TRUE(writer.Open(file, "", ""));
    ASSERT_TRUE(writer.AddPage(grey, 210, 297, "", false));
    ASSERT_TRUE(writer.AddPage(colour, 210, 297, "", false));
    ASSERT_TRUE(writer.AddPage(grey, 210, 297, "", true)); // a JPEG page stays as it was
    ASSERT_TRUE(writer.Finish());
    const std::string pdf = FileText(file);
    // Exactly one page is written with one channel. The two /DeviceRGB pictures are the page with
    // the changed pixel and the JPEG page, which keeps three channels although its pixels are
    // grey.
    EXPECT_EQ(Count(pdf, "/ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode /DecodeParms << /Predictor 12 "
                         "/Colors 1 /Columns 301 >>"),
              1u);
    EXPECT_EQ(Count(pdf, "/ColorSpace /DeviceRGB"), 2u);

    qv::test::PdfTools tools;
    if (!tools.Have())
        GTEST_SKIP() << "qpdf, poppler-utils or mupdf-tools missing";
    EXPECT_TRUE(tools.Read(file).checked);
    std::string said;
    // Takes pictures from pages 1 and 2 only. The third is a JPEG, whose pixels needn't match the
    // source exactly.
    ASSERT_EQ(qv::test::RunProgram({tools.pdfimages, "-png", "-f", "1", "-l", "2", file, (folder / "im").string()}, said), 0)
        << said;
    const Bitmap* pages[2] = {&grey, &colour};
    for (int i = 0; i < 2; i++) {
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        // pdfimages numbers its output from 000, so i gives im-000.png for the grey page and
        // im-001.png for the coloured one.
        ASSERT_TRUE(qv::render::DecodeToRgba(FileText(folder / ("im-00" + std::to_string(i) + ".png")), w, h, rgba));
        ASSERT_EQ(w, 301);
        ASSERT_EQ(h, 203);
        // Differences are added up and checked once, so a bad page gives one message instead of
        // one for each byte. The decoded picture has four bytes a pixel and the source three,
        // hence the two strides.
        size_t differ = 0;
        for (size_t p = 0; p < size_t(w) * size_t(h); p++)
            for (int c = 0; c < 3; c++)
                differ += rgba[p * 4 + size_t(c)] != pages[i]->pixels[p * 3 + size_t(c)];
        EXPECT_EQ(differ, 0u) << "page " << i + 1;
    }
}
