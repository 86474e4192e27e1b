// The page fonts' measures against fontTools reading the same files' tables.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/json.h"
#include "output/font_library.h"
#include "tests/output/pinned_fonts.h"
#include "tests/support/support.h"

#ifndef _WIN32
namespace {

// Accents, ligature-free Latin (widths add up glyph by glyph), punctuation
// beyond ASCII, and a code point no font here has.
const char* const kStrings[] = {
    "Hello, world",
    "Caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9\x65",
    "Zo\xC3\xAB\xE2\x80\x99s na\xC3\xAFve fa\xC3\xA7\x61\x64\x65",
    "fi fl ffi ffl office",
    "AVAWAY Ta To",
    "\xEE\x80\x80",
    "\xC2\xA3\x31\x30 \xE2\x80\x93 \xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x80\xA6",
};

// Reads the request named by the first argument and writes one answer per font, in the order
// asked, to the second. Everything is divided by the units per em, so the measures are in em as
// the library's are. The descent is negative in these tables, so subtracting it adds to the line
// height. A character the font lacks takes the width of glyph 0, and no kerning is applied, so
// pairs such as "AV" add up plainly.
const char* const kScript = R"(
import json, sys
from fontTools.ttLib import TTFont
request = json.load(open(sys.argv[1], encoding='utf-8'))
out = []
for path in request['fonts']:
    font = TTFont(path)
    upem = font['head'].unitsPerEm
    hhea = font['hhea']
    cmap = font.getBestCmap()
    order = font.getGlyphOrder()
    hmtx = font['hmtx']
    widths = [sum(hmtx[cmap.get(ord(c), order[0])][0] for c in s) / upem for s in request['strings']]
    out.append({'lineHeight': (hhea.ascent - hhea.descent + hhea.lineGap) / upem,
                'ascent': hhea.ascent / upem, 'widths': widths})
json.dump(out, open(sys.argv[2], 'w'))
)";

// The parsed value keeps a number as its text. Text that isn't a number reads as 0, which no real
// line height or ascent would match.
double Number(const qv::json::Value& v)
{
    return std::strtod(v.text.c_str(), nullptr);
}

} // namespace

TEST(FontTools, WidthsLineHeightsAndAscentsAgreeWithTheFontsTables)
{
    struct Face {
        const char* family;
        bool bold, italic;
        const char* file;
    };
    // Layouts name the family on the left; the file is the one expected to serve it on this
    // system, often a different font with the same widths.
    const Face faces[] = {
        {"Arial", false, false, "truetype/liberation2/LiberationSans-Regular.ttf"},
        {"Arial", true, false, "truetype/liberation2/LiberationSans-Bold.ttf"},
        {"Times New Roman", false, true, "truetype/liberation2/LiberationSerif-Italic.ttf"},
        {"Courier New", false, false, "truetype/liberation2/LiberationMono-Regular.ttf"},
        {"Calibri", false, false, "truetype/crosextra/Carlito-Regular.ttf"},
        {"Cambria", true, false, "truetype/crosextra/Caladea-Bold.ttf"},
        {"DejaVu Sans", false, false, "truetype/dejavu/DejaVuSans.ttf"},
    };

    qv::test::TempFolder temp;
    qv::json::Value request = qv::json::MakeObject();
    qv::json::Value fonts = qv::json::MakeArray();
    // The order matters: the answers carry no names and are matched to the faces by position.
    for (const Face& face : faces)
        fonts.Push(qv::json::MakeString(qv::test::SystemFontPath(face.file).string()));
    qv::json::Value strings = qv::json::MakeArray();
    for (const char* s : kStrings)
        strings.Push(qv::json::MakeString(s));
    request.Set("fonts", fonts);
    request.Set("strings", strings);
    ASSERT_TRUE(qv::test::WriteWholeFile(temp / "request.json", qv::json::ToText(request)));
    ASSERT_TRUE(qv::test::WriteWholeFile(temp / "measure.py", kScript));
    const std::string command = "/usr/bin/python3 " + (temp / "measure.py").string() + " "
        + (temp / "request.json").string() + " " + (temp / "answer.json").string();
    // The call waits for the script to end, so the answer file is complete when it is read below.
    ASSERT_EQ(std::system(command.c_str()), 0) << "needs python3-fonttools (scripts/setup)";
    qv::json::Value answer;
    ASSERT_TRUE(qv::json::Parse(qv::test::FileText(temp / "answer.json"), answer));
    ASSERT_EQ(answer.items.size(), std::size(faces));

    // The installed fonts, as layouts name them.
    qv::render::FontLibrary library;
    for (size_t f = 0; f < std::size(faces); f++) {
        const Face& face = faces[f];
        const int id = library.FontId(face.family, face.bold, face.italic);
        ASSERT_GE(id, 0);
        // The library must have picked the very file the script measured, or the numbers below
        // would compare two different fonts.
        EXPECT_EQ(std::filesystem::path(library.FontAt(id)->path).filename(),
                  std::filesystem::path(face.file).filename());
        const qv::json::Value& expected = answer.items[f];
        EXPECT_NEAR(library.LineHeight(id), Number(expected.Get("lineHeight")), 1e-6) << face.file;
        EXPECT_NEAR(library.Ascent(id), Number(expected.Get("ascent")), 1e-6) << face.file;
        const qv::json::Value& widths = expected.Get("widths");
        ASSERT_EQ(widths.items.size(), std::size(kStrings));
        // The widths get a tolerance ten times wider than the line height and ascent, as rounding
        // adds up over a string's glyphs.
        for (size_t s = 0; s < std::size(kStrings); s++)
            EXPECT_NEAR(library.TextWidth(id, kStrings[s]), Number(widths.items[s]), 1e-5)
                << face.file << ": " << kStrings[s];
    }
}
#else
// The test keeps its name here, so a run on Windows lists it as skipped.
TEST(FontTools, WidthsLineHeightsAndAscentsAgreeWithTheFontsTables)
{
    GTEST_SKIP() << "fontTools is Debian's python3-fonttools";
}
#endif
