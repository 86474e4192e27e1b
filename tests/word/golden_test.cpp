// Every generated template read into the model, every field of it, against
// the golden dumps in tests/fixtures/word. With QV_UPDATE_GOLDEN=1 they are
// written afresh instead.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/support.h"
#include "tests/support/word_dump.h"
#include "tests/word/word_test.h"

using namespace qv;

namespace {

// The first line where two texts part, with a little of each.
std::string FirstDifference(const std::string& a, const std::string& b)
{
    size_t at = 0, line = 1;
    while (at < a.size() && at < b.size() && a[at] == b[at]) {
        if (a[at] == '\n') line++;
        at++;
    }
    // The search starts one before the difference, so a line end that is itself the difference
    // doesn't count as the start of its line. For "x\nab" against "x\nac", at is 3, the line end
    // is found at 1 and start is 2, giving "ab" and "ac".
    size_t start = a.rfind('\n', at ? at - 1 : 0);
    start = start == std::string::npos || at == 0 ? 0 : start + 1;
    // One start serves both texts because they are equal up to the difference. With no line end
    // left, the huge count makes substr run to the end of the text.
    auto lineOf = [&](const std::string& s) { return s.substr(start, s.find('\n', start) - start); };
    return "line " + std::to_string(line) + "\n  golden: " + lineOf(a) + "\n  read:   " + lineOf(b);
}

} // namespace

TEST(WordGolden, EveryTemplateReadsAsItsGoldenDumpSays)
{
    const char* update = std::getenv("QV_UPDATE_GOLDEN");
    const bool regenerate = update && std::string(update) == "1";
    for (const char* name : {"styles_and_text", "fields", "tables", "boxes", "header_footer", "page_a4",
                             "page_a4_landscape", "page_letter", "page_odd", "plain", "end_of_year", "summer_report",
                             "twin_table", "twin_textbox", "twin_headings"}) {
        SCOPED_TRACE(name);
        const std::string text = test::DumpWordTemplate(test::ReadTemplatePackage(std::string(name) + ".docx"));
        const std::filesystem::path golden = test::FixturePath(std::string("word/") + name + ".json");
        const std::string before = test::FileText(golden);
        // Compared before the update branch, so an update rewrites only the dumps that changed.
        if (before == text) continue;
        if (regenerate) {
            ASSERT_TRUE(test::WriteWholeFile(golden, text));
            std::printf("%s written afresh\n", golden.string().c_str());
            continue;
        }
        // Doesn't end the test, so one run reports every template that differs; a failed write
        // above does end it.
        ADD_FAILURE() << golden.string() << " differs (QV_UPDATE_GOLDEN=1 writes it afresh) at "
                      << FirstDifference(before, text);
    }
}
