// Reading a large Word template (about 100 pages: 3,000 paragraphs and 150
// tables, with a full styles part) from its file bytes into the model,
// beside the bare work any reader does: zlib inflating the members and
// libxml2 parsing the inflated document and styles parts.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <cstdio>
#include <random>
#include <string>

#include "bench/run_recorder.h"
#include "bench/zlib_inflate.h"
#include "core/deflate.h"
#include "core/zip.h"
#include "word/package.h"
#include "word/word_document.h"

namespace {

// Builds one Word package in memory from random sentences and times two readers on the same bytes:
// ours into a WordDocument, and zlib with libxml2 into plain XML trees. Run makes a run of text,
// Paragraph joins runs and merge fields, Table wraps paragraphs in cells, and Template zips the
// body with the styles part and keeps the result. One seeded generator is passed through them by
// reference, so adding, dropping or reordering a draw changes the document from that point on.
// main divides the two times and checks the ratio against its aim.
const char* const kWords[] = {"the", "pupil", "has", "worked", "hard", "this", "term", "and", "shows", "good",
                              "progress", "in", "reading", "writing", "number", "always", "listens", "carefully"};

std::string Run(std::mt19937& rng, bool bold)
{
    std::string s = "<w:r><w:rPr><w:rFonts w:ascii=\"Calibri\" w:hAnsi=\"Calibri\"/>";
    if (bold) s += "<w:b/>";
    s += "<w:sz w:val=\"22\"/><w:szCs w:val=\"22\"/><w:lang w:val=\"en-GB\"/></w:rPr><w:t xml:space=\"preserve\">";
    // 4 to 15 words: a draw of 23 gives 4 + 23 % 12 = 15. Each word is followed by a space, the
    // last one too, so the text relies on xml:space being preserve to keep its end.
    int n = 4 + int(rng() % 12);
    for (int i = 0; i < n; i++) {
        s += kWords[rng() % (sizeof kWords / sizeof *kWords)];
        s += ' ';
    }
    return s + "</w:t></w:r>";
}

// i picks the extras by its divisors: 0 is a heading with both the merge field and the tabbed
// name, 20 a heading with neither, 77 body text with both, and 1 plain body text.
std::string Paragraph(std::mt19937& rng, int i)
{
    std::string s = "<w:p w:rsidR=\"00A1B2C3\" w:rsidRDefault=\"00A1B2C3\"><w:pPr>";
    s += i % 20 == 0 ? "<w:pStyle w:val=\"Heading1\"/>" : "<w:pStyle w:val=\"Normal\"/>";
    s += "<w:spacing w:before=\"0\" w:after=\"120\"/><w:jc w:val=\"left\"/></w:pPr><w:proofErr w:type=\"spellStart\"/>";
    // The run count is drawn once, in the loop's first clause, giving 1 to 3 runs. The second,
    // where there is one, is bold.
    for (int r = 0, n = 1 + int(rng() % 3); r < n; r++) s += Run(rng, r == 1);
    if (i % 7 == 0)
        s += "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\"> MERGEFIELD Forename "
             "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>\xC2\xAB" "Forename\xC2\xBB</w:t>"
             "</w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
    // The literal is broken after the escape for the opening quote mark because C is a hex digit
    // and would be read as part of that escape. Forename above is split off for the same reason.
    if (i % 11 == 0) s += "<w:r><w:tab/><w:t>\xC2\xAB" "Class\xC2\xBB</w:t></w:r>";
    return s + "</w:p>";
}

std::string Table(std::mt19937& rng)
{
    std::string s = "<w:tbl><w:tblPr><w:tblStyle w:val=\"TableGrid\"/><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblLook "
                    "w:val=\"04A0\"/></w:tblPr><w:tblGrid>";
    for (int c = 0; c < 4; c++) s += "<w:gridCol w:w=\"2254\"/>";
    s += "</w:tblGrid>";
    for (int r = 0; r < 5; r++) {
        s += "<w:tr><w:trPr><w:trHeight w:val=\"400\"/></w:trPr>";
        for (int c = 0; c < 4; c++) {
            s += "<w:tc><w:tcPr><w:tcW w:w=\"2254\" w:type=\"dxa\"/>";
            if (r == 0) s += "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"D9E2F3\"/>";
            // Passing 1 keeps headings and fields out of the cells, as 1 is no multiple of 20, 7
            // or 11. Five rows of four cells make 20 paragraphs a table, so 150 tables add 3,000
            // to those of the body loop.
            s += "</w:tcPr>" + Paragraph(rng, 1) + "</w:tc>";
        }
        s += "</w:tr>";
    }
    return s + "</w:tbl>";
}

std::string Styles()
{
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:styles "
                    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:docDefaults><w:rPrDefault>"
                    "<w:rPr><w:rFonts w:asciiTheme=\"minorHAnsi\"/><w:sz w:val=\"22\"/></w:rPr></w:rPrDefault><w:pPrDefault>"
                    "<w:pPr><w:spacing w:after=\"200\" w:line=\"276\" w:lineRule=\"auto\"/></w:pPr></w:pPrDefault>"
                    "</w:docDefaults><w:latentStyles w:defLockedState=\"0\" w:defUIPriority=\"99\">";
    for (int i = 0; i < 260; i++)
        s += "<w:lsdException w:name=\"Latent " + std::to_string(i) + "\" w:uiPriority=\"" + std::to_string(i) + "\"/>";
    s += "</w:latentStyles><w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/>"
         "<w:qFormat/></w:style>";
    for (int i = 0; i < 270; i++) {
        // Style 0 must have the id Heading1, which Paragraph refers to. Ids and names are numbered
        // apart: i = 8 gives Style8 named "heading 9", and i = 9 gives Style9 named "style 10".
        std::string id = i == 0 ? "Heading1" : "Style" + std::to_string(i);
        s += "<w:style w:type=\"paragraph\" w:styleId=\"" + id + "\"><w:name w:val=\"" + (i < 9 ? "heading " : "style ") +
             std::to_string(i + 1) + "\"/><w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:uiPriority w:val=\"9\"/>"
             "<w:qFormat/><w:pPr><w:keepNext/><w:keepLines/><w:spacing w:before=\"480\" w:after=\"0\"/><w:outlineLvl "
             "w:val=\"0\"/></w:pPr><w:rPr><w:rFonts w:asciiTheme=\"majorHAnsi\"/><w:b/><w:bCs/><w:color w:val=\"365F91\"/>"
             "<w:sz w:val=\"28\"/><w:szCs w:val=\"28\"/></w:rPr></w:style>";
    }
    return s + "</w:styles>";
}

// The template's file bytes, made once.
const std::string& Template()
{
    static const std::string bytes = [] {
        // The C++ standard fixes the sequence of mt19937, so a given seed draws the same numbers
        // on any platform.
        std::mt19937 rng(39);
        std::string body;
        for (int i = 0; i < 3000; i++) {
            body += Paragraph(rng, i);
            // Tables follow paragraphs 19, 39 and so on up to 2,999, which makes 3,000 / 20 = 150
            // of them.
            if (i % 20 == 19) body += Table(rng);
        }
        std::string document =
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document "
            "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><w:body>" +
            body +
            "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" "
            "w:left=\"1440\" w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>";
        qv::archive::ZipWriter zip;
        zip.compress = qv::archive::RawDeflate;
        zip.Add("[Content_Types].xml", "<Types/>");
        zip.Add("word/document.xml", document);
        zip.Add("word/styles.xml", Styles());
        zip.Add("word/_rels/document.xml.rels",
                "<Relationships><Relationship Id=\"rId1\" Target=\"styles.xml\"/></Relationships>");
        zip.Add("word/media/image1.png", std::string(200000, '\x5A')); // a picture the reader passes by
        return zip.Finish();
    }();
    return bytes;
}

void ReadTemplateOurs(benchmark::State& state)
{
    // Kept outside the loop so that the counter below can report the block count of the last pass.
    size_t blocks = 0;
    for (auto _ : state) {
        // The package, the result and the document are made afresh in each pass, so building and
        // freeing them is part of the time. document comes last and is therefore destroyed first,
        // while the two objects it was given still exist.
        qv::wordlayout::Package package;
        if (!qv::wordlayout::ReadPackage(Template(), package)) state.SkipWithError("package not read");
        qv::wordlayout::Conversion result;
        qv::wordlayout::WordDocument document(package, result);
        if (!qv::wordlayout::ReadDocumentXml(document)) state.SkipWithError("document not read");
        blocks = document.blocks.size();
        benchmark::DoNotOptimize(blocks);
    }
    state.counters["blocks"] = (double)blocks;
    // The rate counts packed file bytes, as in the yardstick, so the two rates compare directly.
    state.SetBytesProcessed((int64_t)(state.iterations() * Template().size()));
}

void InflateAndParseYardstick(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<qv::archive::ZipEntry> entries;
        if (!qv::archive::ReadZip(Template(), entries, ZlibInflate)) state.SkipWithError("zip not read");
        for (const qv::archive::ZipEntry& e : entries) {
            if (e.name != "word/document.xml" && e.name != "word/styles.xml") continue;
            // The tree is built and freed inside the loop, so both count towards the yardstick's
            // time. A failed parse gives null, which xmlFreeDoc accepts.
            xmlDocPtr doc = xmlReadMemory(e.data.data(), (int)e.data.size(), e.name.c_str(), nullptr,
                                          XML_PARSE_NONET | XML_PARSE_NOBLANKS);
            if (!doc) state.SkipWithError("libxml2 failed");
            xmlFreeDoc(doc);
        }
    }
    state.SetBytesProcessed((int64_t)(state.iterations() * Template().size()));
}

// The function names become the run names that main looks up, so renaming a benchmark means
// changing the strings there too.
BENCHMARK(ReadTemplateOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(InflateAndParseYardstick)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    xmlInitParser();
    const int exit = bench::RunWithAims(argc, argv, [](const RunRecorder& runs, bench::Aims& aims) {
        qv::wordlayout::Package package;
        size_t unpacked = 0;
        if (qv::wordlayout::ReadPackage(Template(), package))
            for (const auto& [name, bytes] : package) unpacked += bytes.size();
        std::printf("template of %zu bytes, %zu unpacked\n", Template().size(), unpacked);
        // A ratio of two times: 30 ms against 20 ms gives 1.5, within the limit of 2. If either
        // run was filtered out or failed, Ms gives NaN and the ratio is NaN as well.
        aims.AtMost("reading the Word template beside zlib and libxml2",
                    runs.Ms("ReadTemplateOurs") / runs.Ms("InflateAndParseYardstick"), 2, "times");
    });
    // Comes after the benchmarks and the check, since libxml2 must not be used once its global
    // state is released.
    xmlCleanupParser();
    return exit;
}
