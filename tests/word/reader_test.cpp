// The Word reader on what no writer makes: packages that aren't Word
// documents, cut-short and bodiless parts, odd section properties, style
// chains that loop, relationship targets, and documents nested far deeper
// than any template.
#include <gtest/gtest.h>

#include "core/deflate.h"
#include "core/zip.h"
#include "tests/word/word_test.h"
#include "word/package.h"

using namespace qv;
using namespace qv::wordlayout;
using qv::test::BodyPackage;
using qv::test::DocumentXml;
using qv::test::ReadWord;

namespace {

// A list of pairs, unlike a map, lets one name come twice, which the first package test relies on.
// Members are added in the order given.
std::string Zip(std::initializer_list<std::pair<std::string, std::string>> members)
{
    archive::ZipWriter zip;
    zip.compress = archive::RawDeflate;
    for (const auto& [name, data] : members) zip.Add(name, data);
    return zip.Finish();
}

std::string Para(const std::string& text) { return "<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>"; }

// n must not be negative: turned into size_t it would ask reserve for an impossible length, which
// throws. Reserving first matters below, where 100,000 copies of 21 characters make 2.1 MB.
std::string Repeat(const std::string& s, int n)
{
    std::string out;
    out.reserve(s.size() * size_t(n));
    for (int i = 0; i < n; i++) out += s;
    return out;
}

} // namespace

TEST(WordPackage, ReadsMembersAndRefusesWhatIsntAZip)
{
    Package package;
    std::string error;
    ASSERT_TRUE(ReadPackage(Zip({{"word/document.xml", "<a/>"}, {"word/document.xml", "second"}, {"b", "bee"}}), package, &error));
    EXPECT_EQ(package.size(), 2u);
    EXPECT_EQ(package["word/document.xml"], "<a/>"); // of two with one name the first is kept
    EXPECT_EQ(package["b"], "bee");

    const char* refusal = "It isn't a Word document this can read (a .docx; an older .doc can be saved as .docx from Word).";
    for (const std::string& bad : {std::string("\xD0\xCF\x11\xE0 an old .doc"), std::string()}) {
        EXPECT_FALSE(ReadPackage(bad, package, &error));
        EXPECT_EQ(error, refusal);
    }
    // Past a template's limits: a member bigger than allowed is too large,
    // as the archive reader found, not "no Word document".
    archive::ZipLimits small{1000, 4000, 5000};
    // 2,000 equal letters deflate to far less than 1,000 bytes, so what breaks the limit of 1,000
    // is the unpacked size. The message is fixed text: it names 64 MB and the rest even when
    // smaller limits are passed.
    EXPECT_FALSE(ReadPackage(Zip({{"word/document.xml", std::string(2000, 'x')}}), package, &error, small));
    EXPECT_EQ(error, "The Word document holds more than any template could (a file over 64 MB, over 256 MB in all, or "
                     "over 5,000 files), so it wasn't read.");
}

TEST(WordReader, FailsWithTheThreeMessages)
{
    // Each case gets one step further: no document part, XML cut between tags, XML cut inside a
    // tag, whole XML without a body, and last a body under another root, which doesn't count as
    // one. The second stops just before its closing w:t, so that element and those around it stay
    // open.
    const struct {
        Package package;
        const char* error;
    } cases[] = {
        {{{"xl/workbook.xml", "<workbook/>"}}, "It isn't a Word document (.docx): there's no word/document.xml in it."},
        {{{"word/document.xml", DocumentXml(Para("cut")).substr(0, DocumentXml(Para("cut")).find("</w:t>"))}},
         "The Word document couldn't be read: a tag isn't closed."},
        {{{"word/document.xml", "<w:document><w:p/"}}, "The Word document couldn't be read: the file ends part way through a tag."},
        {{{"word/document.xml", "<w:document><w:p/></w:document>"}}, "The Word document has no body."},
        {{{"word/document.xml", "<w:other><w:body/></w:other>"}}, "The Word document has no body."},
    };
    for (const auto& c : cases) {
        ReadWord read(c.package);
        EXPECT_FALSE(read.ok);
        EXPECT_EQ(read.result.error, c.error);
    }
    // A body with nothing in it is a good document with no blocks; it is a missing body that
    // fails.
    ReadWord empty(BodyPackage(""));
    EXPECT_TRUE(empty.ok);
    EXPECT_EQ(empty.result.error, "");
    EXPECT_TRUE(empty->blocks.empty());
}

TEST(WordReader, ADocumentOfMillionsOfEmptyParagraphsIsRefusedWithItsLimit)
{
    // The probe's 92 KB .docx: 60 MB of "<w:p/>" when unpacked.
    std::string body;
    // 60u << 20 is 62,914,560 bytes; at six characters a paragraph that makes 10,485,760 elements,
    // over ten times the limit.
    body.reserve(60u << 20);
    while (body.size() < (60u << 20))
        body += "<w:p/>";
    ReadWord read(BodyPackage(body));
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.result.error, "The Word document couldn't be read: it holds more than 1,000,000 elements and "
                                 "attributes, far more than any real file.");
    // Attributes cost as much as elements: one paragraph of millions of them.
    std::string attributes = "<w:p";
    attributes.reserve(60u << 20);
    // At five characters each this is about 12.5 million attributes on a single element, so a
    // count of elements alone would let it through.
    while (attributes.size() < (60u << 20))
        attributes += " a=\"\"";
    ReadWord many(BodyPackage(attributes + "/>"));
    EXPECT_FALSE(many.ok);
    EXPECT_EQ(many.result.error, read.result.error);
}

TEST(WordReader, SectionPropertiesOddlyGiven)
{
    // The file gives twips, 1,440 to the inch, and the model holds tenths of a millimetre: 11906 *
    // 254 / 1440 is 2100. Without pgMar the margins stay at 254; once it is there, an edge it
    // doesn't name becomes 0. A negative top or bottom loses its sign, while a negative right
    // keeps it. "12.5pt" is read as a bare number of twips, hence 2 and not the 44 that 12.5
    // points would be.
    const struct {
        const char* sectPr;
        int width, height;
        bool landscape, hasMargins;
        int top, bottom, left, right;
    } cases[] = {
        {"<w:pgSz w:w=\"11906\"/>", 2100, 2970, false, false, 254, 254, 254, 254}, // only "w": the size stays, yet the test runs
        {"<w:pgSz w:w=\"16838\" w:h=\"11906\"/>", 2970, 2100, true, false, 254, 254, 254, 254},
        {"<w:pgSz w:w=\"11906\" w:h=\"16838\" w:orient=\"landscape\"/>", 2100, 2970, true, false, 254, 254, 254, 254},
        {"<w:pgMar w:top=\"-1440\" w:bottom=\"-720\" w:left=\"1440\" w:right=\"-1440\"/>", 2100, 2970, false, true, 254, 127, 254, -254},
        {"<w:pgMar w:top=\"0\" w:bottom=\"0\" w:start=\"1134\" w:end=\"567\"/>", 2100, 2970, false, true, 0, 0, 200, 100},
        {"<w:pgMar w:left=\"0\" w:start=\"1134\"/>", 2100, 2970, false, true, 0, 0, 0, 0}, // "left" wins when it is there
        {"<w:pgMar w:top=\"abc\" w:bottom=\"12.5pt\"/>", 2100, 2970, false, true, 0, 2, 0, 0},
    };
    for (const auto& c : cases) {
        ReadWord read(BodyPackage(std::string("<w:sectPr>") + c.sectPr + "</w:sectPr>"));
        ASSERT_TRUE(read.ok) << c.sectPr;
        EXPECT_EQ(read->pageWidth, c.width) << c.sectPr;
        EXPECT_EQ(read->pageHeight, c.height) << c.sectPr;
        // Either a page wider than it is high or the orient attribute makes it landscape. The
        // third case is landscape by its attribute alone, and its 2100 by 2970 isn't swapped to
        // match.
        EXPECT_EQ(read.result.landscape, c.landscape) << c.sectPr;
        EXPECT_EQ(read.result.hasMargins, c.hasMargins) << c.sectPr;
        EXPECT_EQ((std::vector<int>{read->marginTop, read->marginBottom, read->marginLeft, read->marginRight}),
                  (std::vector<int>{c.top, c.bottom, c.left, c.right}))
            << c.sectPr;
        if (c.hasMargins) {
            EXPECT_EQ((std::vector<int>{read.result.marginTop, read.result.marginBottom, read.result.marginLeft,
                                        read.result.marginRight}),
                      (std::vector<int>{c.top, c.bottom, c.left, c.right}));
        }
    }
    // Without pgSz the orientation is left as it was.
    Package package = BodyPackage("<w:sectPr/>");
    // Built by hand because landscape has to be true before the reading starts, and ReadWord has
    // already read by the time its result can be reached.
    Conversion result;
    result.landscape = true;
    WordDocument doc(package, result);
    ASSERT_TRUE(ReadDocumentXml(doc));
    EXPECT_TRUE(result.landscape);
    // Section properties inside a paragraph are not the body's.
    ReadWord inner(BodyPackage("<w:p><w:pPr><w:sectPr><w:pgSz w:w=\"16838\" w:h=\"11906\"/></w:sectPr></w:pPr></w:p>"));
    // A width of 16838 would have given 2970, so 2100 is the default left untouched. The inner
    // properties still end a section, which puts a page break after their paragraph.
    EXPECT_EQ(inner->pageWidth, 2100);
    EXPECT_TRUE(inner->blocks.at(0).paragraph.pageBreakAfter);
}

TEST(WordReader, HeaderReferencesKeepTheDefaultOnes)
{
    // A reference counts as the default one when its type is "default", empty or missing. Two such
    // headers are both kept, in the order they stand.
    ReadWord read(BodyPackage("<w:sectPr><w:headerReference w:type=\"first\" r:id=\"h1\"/>"
                              "<w:headerReference w:type=\"default\" r:id=\"h2\"/><w:headerReference w:type=\"even\" r:id=\"h3\"/>"
                              "<w:headerReference r:id=\"h4\"/><w:footerReference w:type=\"\" r:id=\"f1\"/>"
                              "<w:footerReference w:type=\"first\" r:id=\"f2\"/></w:sectPr>"));
    EXPECT_EQ(read->headerIds, (std::vector<std::string>{"h2", "h4"}));
    EXPECT_EQ(read->footerIds, (std::vector<std::string>{"f1"}));
}

TEST(WordReader, RelationshipTargetsAreJoinedAsTheyStand)
{
    // A target with a leading slash loses just the slash; the others get "word/" in front, so ".."
    // stays in the key and a missing target leaves "word/" alone. When an Id comes twice the last
    // wins, the opposite of two archive members with one name.
    Package package = BodyPackage("");
    package["word/_rels/document.xml.rels"] =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"a\" Target=\"/word/media/a.png\"/><Relationship Id=\"b\" Target=\"media/a.png\"/>"
        "<Relationship Id=\"c\" Target=\"../media/a.png\"/><Relationship Id=\"d\"/>"
        "<Relationship Id=\"b\" Target=\"media/again.png\"/><Other Id=\"e\" Target=\"x\"/></Relationships>";
    ReadWord read(package);
    // Only ever keys of the package, never paths on disk.
    EXPECT_EQ(read->relationships, (std::map<std::string, std::string>{
                                       {"a", "word/media/a.png"}, {"b", "word/media/again.png"},
                                       {"c", "word/../media/a.png"}, {"d", "word/"}}));
    package["word/_rels/document.xml.rels"] = "<Relationships><Relationship Id=\"a\"";
    // Relationships cut short cost the document its links but not its reading: nothing from the
    // broken part is kept, and ok stays true.
    ReadWord broken(package);
    EXPECT_TRUE(broken.ok);
    EXPECT_TRUE(broken->relationships.empty());
}

TEST(WordStyles, ChainsThatLoopEndAfterTenLinks)
{
    const std::string styles =
        "<w:style w:styleId=\"A\"><w:basedOn w:val=\"B\"/><w:rPr><w:sz w:val=\"30\"/></w:rPr></w:style>"
        "<w:style w:styleId=\"B\"><w:basedOn w:val=\"A\"/><w:name w:val=\"Heading 3\"/><w:rPr><w:b/></w:rPr>"
        "<w:pPr><w:jc w:val=\"center\"/></w:pPr></w:style>"
        "<w:style w:styleId=\"Self\"><w:basedOn w:val=\"Self\"/></w:style>";
    ReadWord read(BodyPackage("", styles));
    // The style's own values come first and its base fills the gaps: the size is A's (30
    // half-points are 15), while bold, centring and the heading, known by the name "Heading 3",
    // come from B.
    const StyleInfo a = read->ResolveStyle("A");
    EXPECT_EQ(a.size, 15.0f);
    EXPECT_EQ(a.bold, 1);
    EXPECT_EQ(a.align, 1);
    EXPECT_TRUE(a.heading);
    EXPECT_EQ(a.basedOn, "");
    EXPECT_EQ(read->ResolveStyle("Self"), StyleInfo{});
    EXPECT_EQ(read->ResolveStyle("Missing"), StyleInfo{});

    // A chain of twelve: the eleventh and twelfth are never reached.
    std::string chain;
    // Each style is based on the next, and S1 itself counts as the first link. S10 carries the
    // size and S11 the bold, so the two checks fix the limit from both sides: 20 half-points
    // arrive as 10, and bold stays -1, which means not given.
    for (int i = 1; i <= 12; i++)
        chain += "<w:style w:styleId=\"S" + std::to_string(i) + "\"><w:basedOn w:val=\"S" + std::to_string(i + 1) + "\"/>" +
                 (i == 10 ? "<w:rPr><w:sz w:val=\"20\"/></w:rPr>" : i == 11 ? "<w:rPr><w:b/></w:rPr>" : "") + "</w:style>";
    ReadWord twelve(BodyPackage("", chain));
    EXPECT_EQ(twelve->ResolveStyle("S1").size, 10.0f);
    EXPECT_EQ(twelve->ResolveStyle("S1").bold, -1);
}

TEST(WordStyles, DefaultsAndTheDefaultParagraphStyle)
{
    const std::string defaults =
        "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Cambria\"/><w:sz w:val=\"24\"/></w:rPr></w:rPrDefault>"
        "<w:pPrDefault><w:pPr><w:spacing w:after=\"160\"/></w:pPr></w:pPrDefault></w:docDefaults>";
    ReadWord read(BodyPackage("", defaults));
    EXPECT_EQ(read->defaultSize, 12.0f);
    EXPECT_EQ(read->defaultFont, "Cambria");
    EXPECT_EQ(read->spaceAfter, 28);
    // The default paragraph style goes over the document's defaults just where it says something:
    // its 22 half-points turn 12 into 11, and the font, which it doesn't give, stays Cambria.
    ReadWord normal(BodyPackage("", defaults + "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"N\">"
                                               "<w:rPr><w:sz w:val=\"22\"/></w:rPr></w:style>"));
    EXPECT_EQ(normal->defaultSize, 11.0f);
    EXPECT_EQ(normal->defaultFont, "Cambria");
    // An unclosed styles part doesn't fail the document: no styles are kept and the font falls
    // back to Calibri.
    ReadWord broken(BodyPackage(Para("x"), "<w:docDefaults>"));
    EXPECT_TRUE(broken.ok);
    EXPECT_EQ(broken->defaultFont, "Calibri");
    EXPECT_TRUE(broken->styles.empty());
}

TEST(WordReader, DocumentsNestedDeeperThanAnyTemplateReadWithoutACrash)
{
    // The text boxes open five elements a level, 500,000 in all, still under the reader's limit of
    // 1,000,000. Twice this depth would be refused for its count and no longer test the nesting.
    constexpr int deep = 100000;
    const struct {
        const char* name;
        std::string body;
        const char* keptText; // what was read above the cut
    } cases[] = {
        {"content controls", Para("above") + Repeat("<w:sdt><w:sdtContent>", deep) + Para("deep") +
                                 Repeat("</w:sdtContent></w:sdt>", deep), "above"},
        {"inline elements", "<w:p><w:r><w:t>above</w:t></w:r>" + Repeat("<w:hyperlink>", deep) + "<w:r><w:t>deep</w:t></w:r>" +
                                Repeat("</w:hyperlink>", deep) + "</w:p>", "above"},
        {"tables in cells", Para("above") + Repeat("<w:tbl><w:tr><w:tc>", deep) + Para("deep") +
                                Repeat("</w:tc></w:tr></w:tbl>", deep), "above"},
        {"text boxes", "<w:p><w:r><w:t>above</w:t></w:r>" +
                           Repeat("<w:r><w:drawing><wp:inline><w:txbxContent><w:p>", deep) + "<w:r><w:t>deep</w:t></w:r>" +
                           Repeat("</w:p></w:txbxContent></wp:inline></w:drawing></w:r>", deep) + "</w:p>", "above"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReadWord read(BodyPackage(c.body));
        ASSERT_TRUE(read.ok) << read.result.error;
        ASSERT_FALSE(read->blocks.empty());
        EXPECT_EQ(read->blocks[0].paragraph.literal.substr(0, 5), c.keptText);
        // Both counters must be back at 0, also where the reading stopped at a limit, or whatever
        // came next would count as nested.
        EXPECT_EQ(read->depth, 0);
        EXPECT_EQ(read->nesting, 0);
    }
}

TEST(WordReader, NestingWithinTheLimitsIsReadWhole)
{
    // Eight content controls inside one another are read; a ninth is not.
    auto controls = [](int n) {
        return Repeat("<w:sdt><w:sdtContent>", n) + Para("inside") + Repeat("</w:sdtContent></w:sdt>", n);
    };
    // Eight and nine stand either side of the limit. Past it the content is dropped, but the
    // document is still marked as having content controls.
    ReadWord eight(BodyPackage(controls(8)));
    ASSERT_EQ(eight->blocks.size(), 1u);
    EXPECT_EQ(eight->blocks[0].paragraph.literal, "inside");
    ReadWord nine(BodyPackage(controls(9)));
    EXPECT_TRUE(nine->blocks.empty());
    EXPECT_TRUE(nine->hasContentControls);

    // A hundred hyperlinks deep is nothing unusual for the walker.
    ReadWord links(BodyPackage("<w:p>" + Repeat("<w:hyperlink>", 100) + "<w:r><w:t>deep</w:t></w:r>" +
                               Repeat("</w:hyperlink>", 100) + "</w:p>"));
    EXPECT_EQ(links->blocks.at(0).paragraph.literal, "deep");
}
