// The scan inside a scanner's PDF: the largest usable image of the file,
// each colour form and filter, the length forms, the refusals and their
// messages, and streams too large for what they claim to hold.
#include <gtest/gtest.h>

#include "core/decode_picture.h"
#include "core/deflate.h"
#include "output/scanned_pdf.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/support.h"
#ifndef _WIN32
#include "tests/support/sound_tools.h"
#endif

namespace pdf = qv::pdf;

namespace {

// Both messages are compared whole, so a change of wording in the reader must be made here too.
const char* const kNoScan = "No scanned picture was found in that PDF (only scans can be read, not typed text or drawings).";
const char* const kFax =
    "The PDF's picture is in a format this program can't read (fax or JPEG 2000): save the scan as PNG or JPEG instead.";

// One stream object of the test file. The dictionary, the data and the stated length are set
// separately, so a test can make them contradict each other.
struct Object {
    std::string dict; // inside << >>, without /Length
    std::string data;
    std::string length = ""; // "" gives the data's own length
};

// zlib framing round raw DEFLATE: a header the reader skips, no trailer needed.
std::string Zlib(const std::string& raw) { return "\x78\x9c" + qv::archive::RawDeflate(raw); }

// One page drawing every object as an image, so that page-based tools see
// them too; no cross-reference table, as the reader needs none.
std::string File(const std::vector<Object>& objects)
{
    // Objects 1 to 4 are the catalog, page tree, page and its content stream; the images follow
    // from 5, so /Im0 is object 5 and /Im1 object 6. The same numbering is used again where the
    // objects are written, and the two must agree.
    std::string names, draw;
    for (size_t i = 0; i < objects.size(); ++i) {
        names += "/Im" + std::to_string(i) + " " + std::to_string(5 + i) + " 0 R ";
        draw += "q 100 0 0 100 0 0 cm /Im" + std::to_string(i) + " Do Q\n";
    }
    std::string out = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
                      "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
                      "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << /XObject << "
        + names + ">> >> >>\nendobj\n4 0 obj\n<< /Length " + std::to_string(draw.size()) + " >>\nstream\n" + draw
        + "\nendstream\nendobj\n";
    int number = 5;
    for (const Object& o : objects) {
        // A given length is written as it stands, be it a wrong number or a reference such as "12
        // 0 R".
        const std::string length = o.length.empty() ? std::to_string(o.data.size()) : o.length;
        out += std::to_string(number++) + " 0 obj\n<< " + o.dict + " /Length " + length + " >>\nstream\n" + o.data
            + "\nendstream\nendobj\n";
    }
    return out + "trailer\n<< /Root 1 0 R >>\n%%EOF\n";
}

// Makes only the dictionary text. Nothing checks the size against the data, which the tests of
// short and oversized streams rely on.
std::string Image(int w, int h, const std::string& rest) { return "/Type /XObject /Subtype /Image /Width " + std::to_string(w) + " /Height " + std::to_string(h) + " " + rest; }

// Gives "r,g,b,a" as text, so a failed comparison shows the whole pixel. There is no bounds check:
// callers first make sure that the picture has the expected size.
std::string Pixel(const pdf::ScannedPicture& p, int x, int y)
{
    const uint8_t* q = &p.pixels[(size_t(y) * size_t(p.width) + size_t(x)) * 4];
    return std::to_string(q[0]) + "," + std::to_string(q[1]) + "," + std::to_string(q[2]) + "," + std::to_string(q[3]);
}

// Rows filtered as a PNG encoder would, one filter type a row.
std::string Filter(const std::string& raw, size_t rowBytes, size_t bpp, const std::vector<int>& types)
{
    // The raw data must be whole rows, since the lambda below reads a full row each time. The
    // filter types repeat when there are more rows than types: {4, 2, 1, 3} over five rows uses 4
    // again for the last.
    std::string out;
    for (size_t y = 0; y * rowBytes < raw.size(); ++y) {
        const int type = types[y % types.size()];
        out += char(type);
        for (size_t j = 0; j < rowBytes; ++j) {
            auto at = [&](size_t yy, size_t jj) { return int(uint8_t(raw[yy * rowBytes + jj])); };
            // The byte one pixel to the left, the one above, and the one above left, with 0 for
            // those outside the picture. They are read from the raw rows, not the filtered output,
            // because the decoder predicts from bytes it has already restored.
            const int a = j >= bpp ? at(y, j - bpp) : 0, b = y > 0 ? at(y - 1, j) : 0,
                      c = y > 0 && j >= bpp ? at(y - 1, j - bpp) : 0;
            // Paeth picks the neighbour nearest to a + b - c, and the order of the tests settles
            // ties: left, then above, then above left. A decoder that broke ties differently would
            // restore other bytes.
            const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            const int paeth = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            // Indexed by the PNG filter type: none, sub, up, average, Paeth. Types must therefore
            // be 0 to 4.
            const int predicted[] = {0, a, b, (a + b) / 2, paeth};
            // The difference wraps modulo 256, as PNG requires: 5 - 10 is stored as 251, and
            // adding 10 gives 5 again.
            out += char(uint8_t(at(y, j) - predicted[type]));
        }
    }
    return out;
}

} // namespace

TEST(ScannedPdf, TheLargestImageWinsInEitherOrder)
{
    const Object logo{Image(4, 4, "/ColorSpace /DeviceGray /BitsPerComponent 8"), std::string(16, '\x10')};
    const Object scan{Image(8, 6, "/ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode"),
        Zlib(std::string(8 * 6 * 3, '\xc8'))};
    // At 50 x 50 the mask has by far the largest area, against 48 pixels for the scan and 16 for
    // the logo, so it would win if masks counted. Its data is complete (50 bits round up to 7
    // bytes a row), so it can't be passed over merely for being short.
    const Object mask{Image(50, 50, "/ImageMask true /BitsPerComponent 1"), std::string(7 * 50, '\0')};
    // The scan stays in the middle while the other two change places, so neither coming first nor
    // coming last decides the choice.
    for (const auto& objects : {std::vector<Object>{logo, scan, mask}, std::vector<Object>{mask, scan, logo}}) {
        const pdf::ScannedPicture p = pdf::ReadScannedPicture(File(objects));
        EXPECT_EQ(p.error, "");
        ASSERT_EQ(p.width, 8);
        ASSERT_EQ(p.height, 6);
        EXPECT_EQ(Pixel(p, 7, 5), "200,200,200,255");
    }
}

TEST(ScannedPdf, ColourFormsAndLengths)
{
    // Ten one-bit pixels take two bytes, and 0xF0 sets the first four: white in plain grey, black
    // once /Decode swaps them. Inverted grey 0x10 gives 255 - 16 = 239. A cyan of 0x80 leaves red
    // at 255 - 128 = 127, and full black ink gives 0,0,0. For the ICC picture, 6 bytes over 2
    // pixels mean 3 components. Object 12 isn't in the file, so that stream's end has to be found
    // without a length, and the '\r' before "endstream" isn't data.
    struct Case {
        const char* what;
        Object object;
        int width, height;
        std::vector<std::pair<int, std::string>> pixels; // x in row 0
    } cases[] = {
        {"one bit, swapped by /Decode", {Image(10, 1, "/BitsPerComponent 1 /Decode [1 0]"), std::string("\xf0\x00", 2)}, 10, 1,
            {{0, "0,0,0,255"}, {4, "255,255,255,255"}}},
        {"one bit", {Image(10, 1, "/BitsPerComponent 1 /ColorSpace /DeviceGray"), std::string("\xf0\x00", 2)}, 10, 1,
            {{0, "255,255,255,255"}, {9, "0,0,0,255"}}},
        {"grey inverted", {Image(2, 1, "/ColorSpace /DeviceGray /BitsPerComponent 8 /Decode[1 0]"), "\x10\xf0"}, 2, 1,
            {{0, "239,239,239,255"}, {1, "15,15,15,255"}}},
        {"CMYK", {Image(3, 1, "/ColorSpace /DeviceCMYK /BitsPerComponent 8"), std::string("\0\0\0\0\0\0\0\xff\x80\0\0\0", 12)}, 3, 1,
            {{0, "255,255,255,255"}, {1, "0,0,0,255"}, {2, "127,255,255,255"}}},
        {"ICC: components from the length", {Image(2, 1, "/ColorSpace [/ICCBased 9 0 R] /BitsPerComponent 8"), "\x01\x02\x03\x04\x05\x06"}, 2, 1,
            {{1, "4,5,6,255"}}},
        {"indirect length, line end dropped", {Image(2, 1, "/ColorSpace /DeviceRGB"), "\x01\x02\x03\x04\x05\x06\r", "12 0 R"}, 2, 1,
            {{1, "4,5,6,255"}}},
        {"length past the end", {Image(2, 1, "/ColorSpace /DeviceRGB"), "\x01\x02\x03\x04\x05\x06", "99999"}, 2, 1,
            {{0, "1,2,3,255"}}},
        {"16 bits", {Image(2, 1, "/ColorSpace /DeviceGray /BitsPerComponent 16"), "\x01\x02\x03\x04"}, 0, 0, {}},
        {"LZW", {Image(2, 1, "/ColorSpace /DeviceGray /Filter /LZWDecode"), "\x01\x02"}, 0, 0, {}},
        {"indexed in RGB", {Image(2, 1, "/ColorSpace [/Indexed /DeviceRGB 1 <000000ffffff>] /BitsPerComponent 8"), "\x00\x01"}, 0, 0, {}},
    };
    for (const Case& c : cases) {
        const pdf::ScannedPicture p = pdf::ReadScannedPicture(File({c.object}));
        EXPECT_EQ(p.width, c.width) << c.what;
        EXPECT_EQ(p.height, c.height) << c.what;
        // A width of 0 marks a form that must be refused. There are no pixels to look at then, so
        // the loop moves on before Pixel would index an empty buffer.
        if (c.width == 0) {
            EXPECT_EQ(p.error, kNoScan) << c.what;
            continue;
        }
        for (const auto& [x, rgba] : c.pixels)
            EXPECT_EQ(Pixel(p, x, 0), rgba) << c.what << " at " << x;
    }
}

TEST(ScannedPdf, JpegPassesThroughAndRefusalsSayWhy)
{
    // Not a decodable JPEG, so getting it back unchanged shows that the reader doesn't decode it.
    // The word "endstream" inside would cut the data short if the reader took the first one it met
    // instead of trusting /Length.
    const std::string jpeg = "\xff\xd8\xff\xe0 any bytes, even endstream-like \xff\xd9";
    pdf::ScannedPicture p = pdf::ReadScannedPicture(File({{Image(640, 480, "/ColorSpace /DeviceRGB /Filter /DCTDecode"), jpeg}}));
    EXPECT_EQ(p.jpeg, jpeg);
    // The size stays 0 although the dictionary says 640 x 480: for a JPEG only the bytes are
    // handed over, and whoever decodes them learns the size.
    EXPECT_EQ(p.width, 0);
    EXPECT_TRUE(p.pixels.empty());
    EXPECT_EQ(p.error, "");

    // The data is no valid fax or JBIG2 stream; the filter's name alone decides this message.
    EXPECT_EQ(pdf::ReadScannedPicture(File({{Image(100, 100, "/Filter /JBIG2Decode"), "xx"}})).error, kFax);
    EXPECT_EQ(pdf::ReadScannedPicture(File({{Image(100, 100, "/Filter /CCITTFaxDecode"), "xx"}})).error, kFax);
    // This stream inflates well but isn't marked as an image, as with a page of typed text.
    EXPECT_EQ(pdf::ReadScannedPicture(File({{"/Filter /FlateDecode", Zlib("BT /F1 12 Tf (Dear parents) Tj ET")}})).error, kNoScan);
    // The bare four letters aren't enough to count as a PDF.
    EXPECT_EQ(pdf::ReadScannedPicture("%PDF").error, "That isn't a PDF file.");
    EXPECT_EQ(pdf::ReadScannedPicture("GIF89a, not a PDF").error, "That isn't a PDF file.");
}

TEST(ScannedPdf, PredictorsAreUndone)
{
    // Five rows of four RGB pixels, 60 bytes. The second term shifts each row, so neighbours
    // differ both across and down and a wrong predictor can't give the right bytes by chance.
    std::string raw;
    for (int i = 0; i < 5 * 4 * 3; ++i)
        raw += char(uint8_t(i * 37 + (i / 12) * 11));
    // Each of the five filter types is used on one row. The filtered data has a type byte before
    // each row, 5 x 13 = 65 bytes, and undoing it in place must bring back the 60.
    std::string filtered = Filter(raw, 12, 3, {0, 1, 2, 3, 4});
    ASSERT_TRUE(pdf::UndoPngPredictor(filtered, 4, 3, 8, 5));
    EXPECT_EQ(filtered, raw);
    // Less than the 65 bytes the stated size needs: refused, not read past the end.
    std::string shortData(10, '\0');
    EXPECT_FALSE(pdf::UndoPngPredictor(shortData, 4, 3, 8, 5));

    // /Predictor 15 only says that PNG filters are used; the type comes from each row's first
    // byte. Starting with Paeth also tests the first row, where nothing lies above.
    const Object scan{Image(4, 5, "/ColorSpace /DeviceRGB /Filter /FlateDecode /DecodeParms << /Predictor 15 /Colors 3 /Columns 4 >>"),
        Zlib(Filter(raw, 12, 3, {4, 2, 1, 3}))};
    const pdf::ScannedPicture p = pdf::ReadScannedPicture(File({scan}));
    ASSERT_EQ(p.width, 4);
    for (size_t i = 0; i < 20; ++i)
        for (size_t k = 0; k < 3; ++k)
            ASSERT_EQ(p.pixels[i * 4 + k], uint8_t(raw[i * 3 + k])) << i;
}

TEST(ScannedPdf, StreamsBeyondTheirImageAndVastSizesAreSkipped)
{
    // 20 MB of zeros claiming to be a 10 x 10 grey picture: inflating stops at
    // what the picture could use.
    const Object bomb{Image(10, 10, "/ColorSpace /DeviceGray /Filter /FlateDecode"), Zlib(std::string(20'000'000, '\0'))};
    // 100,000 x 100,000 is 10,000,000,000 pixels, more than 32 bits hold, so the area has to be
    // worked out in a wider type.
    const Object vast{Image(100000, 100000, "/ColorSpace /DeviceGray"), std::string(100, '\0')};
    const Object small{Image(2, 2, "/ColorSpace /DeviceGray"), "\x01\x02\x03\x04"};
    const pdf::ScannedPicture p = pdf::ReadScannedPicture(File({small, bomb, vast}));
    EXPECT_EQ(p.width, 2);
    EXPECT_EQ(pdf::ReadScannedPicture(File({bomb})).error, kNoScan);

    std::string out;
    // The limit is inclusive: 5000 bytes fail against 4999 and pass against 5000.
    EXPECT_FALSE(qv::archive::InflateAtMost(qv::archive::RawDeflate(std::string(5000, 'a')), 4999, out));
    ASSERT_TRUE(qv::archive::InflateAtMost(qv::archive::RawDeflate(std::string(5000, 'a')), 5000, out));
    EXPECT_EQ(out, std::string(5000, 'a'));
}

// Over the pictures' limit, known from the dictionary before any data is
// read: said with the picture's size when nothing else in the file can be.
TEST(ScannedPdf, ImagesOverThePictureLimitAreRefusedFromTheirDictionary)
{
    const std::string tooLarge = qv::render::RefusalText({14000, 14000, false});
    // Also far too short for its size. That the answer is still "too large", not "no scan", shows
    // that the dictionary is judged before the data.
    const Object flate{Image(14000, 14000, "/ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode"),
        Zlib(std::string(1000, '\xff'))};
    const Object jpeg{Image(14000, 14000, "/ColorSpace /DeviceRGB /Filter /DCTDecode"), "\xff\xd8\xff\xd9"};
    // Just over the limit: 10,001 x 10,000 is 100,010,000 pixels, while the 10,000 x 10,000
    // picture further down is let through to have its data read.
    const Object wider{Image(10001, 10000, "/ColorSpace /DeviceGray"), std::string(100, '\0')};
    for (const Object& o : {flate, jpeg}) {
        const pdf::ScannedPicture p = pdf::ReadScannedPicture(File({o}));
        EXPECT_FALSE(p.IsPicture());
        EXPECT_EQ(p.error, tooLarge);
    }
    EXPECT_EQ(pdf::ReadScannedPicture(File({wider})).error, qv::render::RefusalText({10001, 10000, false}));
    // Of two, the larger is named; at the limit an image is read, and its data found short.
    EXPECT_EQ(pdf::ReadScannedPicture(File({wider, flate})).error, tooLarge);
    EXPECT_EQ(pdf::ReadScannedPicture(File({{Image(10000, 10000, "/ColorSpace /DeviceGray"), "xx"}})).error, kNoScan);
    // A picture the file also holds is still read.
    const Object small{Image(2, 2, "/ColorSpace /DeviceGray"), "\x01\x02\x03\x04"};
    // The oversized picture comes first and is larger, yet it neither wins nor leaves its message
    // behind once a usable one is found.
    const pdf::ScannedPicture p = pdf::ReadScannedPicture(File({flate, small}));
    EXPECT_EQ(p.width, 2);
    EXPECT_EQ(p.error, "");
}

TEST(ScannedPdf, PopplerNamesTheSameLargestImage)
{
    qv::test::PdfTools tools;
    if (!tools.Have())
        GTEST_SKIP() << "needs poppler-utils, qpdf and mupdf-tools";
    // Both pictures are complete and of a plain form, so Poppler and the reader have the same two
    // to choose from.
    const Object logo{Image(30, 10, "/ColorSpace /DeviceGray /BitsPerComponent 8"), std::string(300, '\x40')};
    const Object scan{Image(64, 48, "/ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode"), Zlib(std::string(64 * 48, '\x80'))};
    qv::test::TempFolder temp("qv_scanned_pdf");
    const std::string bytes = File({logo, scan});
    ASSERT_TRUE(qv::test::WriteWholeFile(temp / "scan.pdf", bytes));
    const qv::test::PdfFacts facts = tools.Read(temp / "scan.pdf");
    ASSERT_EQ(facts.pictures.size(), 2u);
    int bestW = 0, bestH = 0;
    // Picks by area, the measure the reader is held to, and not by the order in which the tool
    // lists them.
    for (const auto& picture : facts.pictures)
        if (picture.width * picture.height > bestW * bestH) {
            bestW = picture.width;
            bestH = picture.height;
        }
    const pdf::ScannedPicture p = pdf::ReadScannedPicture(bytes);
    EXPECT_EQ(p.width, bestW);
    EXPECT_EQ(p.height, bestH);
}

#ifndef _WIN32
// What img2pdf and tiff2pdf write: the JPEG passed through byte for byte, the
// PNG's pixels as Pillow reads them, the fax scan refused with its reason.
TEST(ScannedPdf, FilesFromImg2pdfAndTiff2pdf)
{
    qv::test::TempFolder temp("qv_scans");
    int code = -1;
    // The script writes its PDFs and the plain files to compare them with into the temporary
    // folder. Its output is kept so that a failure, such as a missing Python package, is shown by
    // the check below.
    const std::string made = qv::test::Shell("/usr/bin/python3 "
            + qv::test::ShellQuote(std::string(QV_SOURCE_DIR) + "/tests/output/make_scans.py") + " "
            + qv::test::ShellQuote(temp.Utf8()),
        &code);
    ASSERT_EQ(code, 0) << made;

    const pdf::ScannedPicture jpeg = pdf::ReadScannedPicture(qv::test::FileText(temp / "photo.pdf"));
    EXPECT_EQ(jpeg.error, "");
    EXPECT_EQ(jpeg.jpeg, qv::test::FileText(temp / "photo.jpg"));

    const pdf::ScannedPicture png = pdf::ReadScannedPicture(qv::test::FileText(temp / "pattern.pdf"));
    EXPECT_EQ(png.error, "");
    ASSERT_EQ(png.width, 61);
    ASSERT_EQ(png.height, 37);
    const std::string rgb = qv::test::FileText(temp / "pattern.rgb");
    // The reference has three bytes a pixel and the picture four: 61 x 37 = 2257 pixels, so 6771
    // bytes against 9028. This must stop the test on a mismatch, as the loop indexes both buffers
    // by the reference's size.
    ASSERT_EQ(png.pixels.size(), rgb.size() / 3 * 4);
    for (size_t i = 0; i < rgb.size() / 3; ++i)
        ASSERT_TRUE(png.pixels[i * 4] == uint8_t(rgb[i * 3]) && png.pixels[i * 4 + 1] == uint8_t(rgb[i * 3 + 1])
            && png.pixels[i * 4 + 2] == uint8_t(rgb[i * 3 + 2]) && png.pixels[i * 4 + 3] == 255)
            << "pixel " << i;

    EXPECT_EQ(pdf::ReadScannedPicture(qv::test::FileText(temp / "fax.pdf")).error, kFax);
}
#endif

TEST(ScannedPdf, HostileFilesAreReadInOnePassAndFindNothing)
{
    // Each stream unterminated, or longer than the rest of the file, and
    // one object holding them all: read once, not once a stream.
    std::string unterminated = "%PDF-1.4\n1 0 obj\n";
    std::string longest = unterminated;
    // At 68 bytes an entry, 3 MB holds about 46,000 streams, so searching on to the end of the
    // file for each one would take time growing with the square of their number. In the second
    // file the height grows with each entry, so each image claims to be larger than all before it
    // and none can be passed over as smaller than the best so far.
    for (int i = 1; unterminated.size() < (3u << 20); i++) {
        unterminated += "<</Type/XObject/Subtype/Image/Width 2/Height 2/Length 9 0 R>>stream\n";
        longest += "<</Subtype/Image/Width 1/Height " + std::to_string(i) + "/Length 3000000>>stream\n";
    }
    for (const std::string* file : {&unterminated, &longest}) {
        const qv::pdf::ScannedPicture read = qv::pdf::ReadScannedPicture(*file);
        EXPECT_FALSE(read.IsPicture());
        EXPECT_EQ(read.error, "No scanned picture was found in that PDF (only scans can be read, not typed text or "
                              "drawings).");
    }
}
