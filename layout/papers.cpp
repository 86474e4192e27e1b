/*
 * Looks papers up by name or by size in one fixed table built on first use; the references handed
 * out point into it and stay valid.
 */
#include "layout/papers.h"

#include <cstdlib>

#include "core/text.h"

namespace qv::page {

const std::vector<Paper>& PaperSizes()
{
    static const std::vector<Paper> papers = {
        {"A4", 2100, 2970}, {"A5", 1480, 2100}, {"A3", 2970, 4200}, {"Letter", 2159, 2794}, {"Legal", 2159, 3556},
    };
    return papers;
}

const Paper& FindPaper(std::string_view name)
{
    const std::string wanted = ToLower(Trim(name));
    for (const Paper& paper : PaperSizes())
        if (ToLower(paper.name) == wanted)
            return paper;
    return PaperSizes().front();
}

std::string PaperNameForSize(int32_t width, int32_t height)
{
    // Widened to 64 bits so that extreme sizes can't overflow the subtraction. A sheet of 2800 by
    // 2150 gives "Letter", turned on its side.
    auto near = [](int64_t a, int64_t b) { return std::llabs(a - b) <= 30; };
    for (const Paper& paper : PaperSizes())
        if ((near(width, paper.width) && near(height, paper.height))
            || (near(width, paper.height) && near(height, paper.width)))
            return paper.name;
    return {};
}

const Paper& PrintPaper(const Paper& paper)
{
    const std::vector<Paper>& papers = PaperSizes();
    // Index 3 is Letter and 0 is A4, so this depends on the table's order.
    if (paper.name == "Letter" || paper.name == "Legal")
        return papers[3];
    return papers[0];
}

} // namespace qv::page
