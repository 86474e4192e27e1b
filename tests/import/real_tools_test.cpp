// The import's readers against other programs' readings of the same files:
// Python's csv, codecs, json and xml.etree, iconv and xmllint.
#include <gtest/gtest.h>

#include "core/json.h"
#include "core/text.h"
#include "import/csv_formats.h"
#include "import/ctf.h"
#include "import/text_table.h"
#include "tests/support/child_process.h"
#include "tests/support/support.h"

namespace qv::imports {
namespace {

#ifndef _WIN32

std::string Script(const char* name) { return std::string(QV_SOURCE_DIR) + "/tests/import/" + name; }

// A fatal ASSERT can't be used in a function that returns a value, so a bad parse is only recorded
// here and the callers' size checks stop the test.
json::Value ReadJson(const std::filesystem::path& path)
{
    json::Value v;
    EXPECT_TRUE(json::Parse(test::FileText(path), v)) << path;
    return v;
}

TEST(ImportRealTools, CsvAsPythonWritesIt)
{
    test::TempFolder dir("qv_import_csv");
    std::string out;
    ASSERT_EQ(test::RunProgram({"/usr/bin/python3", Script("make_checks.py"), dir.Utf8()}, out), 0);
    json::Value tables = ReadJson(dir / "tables.json");
    // The exact count matters: with an empty list the loop below would check nothing and still
    // pass.
    ASSERT_EQ(tables.items.size(), 40u);
    for (const json::Value& t : tables.items) {
        std::vector<Row> want;
        for (const json::Value& r : t.Get("rows").items) {
            Row row;
            for (const json::Value& c : r.items) row.push_back(c.text);
            want.push_back(row);
        }
        // Compares whole tables, so a missing row, an extra cell and a wrong character all show
        // up.
        EXPECT_EQ(SplitCsv(test::FileText(dir / t.GetString("file"))), want) << t.GetString("file");
    }
}

TEST(ImportRealTools, EncodingsAsPythonAndIconvMakeThem)
{
    test::TempFolder dir("qv_import_text");
    std::string out;
    ASSERT_EQ(test::RunProgram({"/usr/bin/python3", Script("make_checks.py"), dir.Utf8()}, out), 0);
    json::Value texts = ReadJson(dir / "texts.json");
    ASSERT_EQ(texts.items.size(), 8u);
    for (const json::Value& t : texts.items) {
        std::string file = t.GetString("file");
        EXPECT_EQ(DecodeText(test::FileText(dir / file)), t.GetString("want")) << file;
    }
    // iconv's own reading of the same files.
    struct Case {
        // Under the name UTF-16, iconv takes the byte order from the mark at the start and drops
        // the mark, as DecodeText does, so one name serves both files.
        const char* file;
        const char* from;
    } cases[] = {{"utf16le-bom.txt", "UTF-16"}, {"utf16be-bom.txt", "UTF-16"}, {"cp1252.txt", "WINDOWS-1252"}};
    for (const Case& c : cases) {
        std::string converted;
        ASSERT_EQ(test::RunProgram({"/usr/bin/iconv", "-f", c.from, "-t", "UTF-8", (dir / c.file).string()}, converted), 0);
        EXPECT_EQ(DecodeText(test::FileText(dir / c.file)), converted) << c.file;
    }
}

TEST(ImportRealTools, CtfAsXmllintAndPythonReadIt)
{
    std::filesystem::path file = test::FixturePath("import/pupils.ctf.xml");
    std::string out;
    // Shows first that the fixture is well-formed XML, so that a later difference comes from how
    // it is read.
    ASSERT_EQ(test::RunProgram({"/usr/bin/xmllint", "--noout", file.string()}, out), 0);
    ASSERT_EQ(test::RunProgram({"/usr/bin/python3", Script("read_ctf.py"), file.string()}, out), 0);
    ImportedPupils ours = ReadCtf(test::FileText(file), {});
    // These views point into the program's output, which must not be changed until the loop below
    // is done.
    std::vector<std::string_view> lines;
    for (std::string_view line : SplitLines(out))
        if (!line.empty()) lines.push_back(line);
    ASSERT_EQ(lines.size(), ours.pupils.size());
    // Pupils are paired by position, so both readers must also keep the file's order.
    for (size_t i = 0; i < lines.size(); i++) {
        json::Value theirs;
        ASSERT_TRUE(json::Parse(lines[i], theirs));
        EXPECT_EQ(ours.pupils[i].upn, theirs.GetString("upn"));
        EXPECT_EQ(ours.pupils[i].forename, theirs.GetString("forename"));
        EXPECT_EQ(ours.pupils[i].surname, theirs.GetString("surname"));
        EXPECT_EQ(ours.pupils[i].knownAs, theirs.GetString("knownAs"));
    }
}

TEST(ImportRealTools, FormatsFileAsPythonReadsIt)
{
    CsvFormat a;
    a.name = "Office ✓";
    Table t = ReadTable("UPN,Surname,Legal Forename,Known As,Reg\n", false);
    // The format is passed in as well as assigned so that its name carries over; the check at the
    // end finds it in the written file.
    a = MakeCsvFormat(a, t, MatchPupilColumns(t, {}), false);
    CsvFormat b;
    b.name = "Bare";
    b.noHeadings = true;
    test::TempFolder dir("qv_import_formats");
    ASSERT_TRUE(test::WriteWholeFile(dir / "formats.json", WriteCsvFormats({a, b})));
    std::string out;
    ASSERT_EQ(test::RunProgram({"/usr/bin/python3", Script("check_formats.py"), (dir / "formats.json").string()}, out), 0);
    // Names must come back in the order they were given, and the tick shows that text beyond ASCII
    // survives the JSON.
    EXPECT_EQ(out, "Office ✓\nBare\n");
}

#endif

} // namespace
} // namespace qv::imports
