// The wizard's rules: default names and seasons, and the form's checks in
// their order.
#include <gtest/gtest.h>

#include "admin/quickstart.h"

#include <functional>

using namespace qv;

TEST(Quickstart, SeasonsAndTheirDefaultNames)
{
    EXPECT_EQ(TrimLower("  Year 3 \t"), "year 3");
    EXPECT_EQ(QuickstartDefaultName(0, 2027), "July 2027");
    EXPECT_EQ(QuickstartDefaultName(1, 2027), "April 2027");
    EXPECT_EQ(QuickstartDefaultName(2, 2027), "December 2027");
    // Index 0 is January. January to April give season 1, May to July season 0, and August to
    // December season 2.
    const int expected[12] = {1, 1, 1, 1, 0, 0, 0, 2, 2, 2, 2, 2};
    for (int month = 1; month <= 12; month++)
        EXPECT_EQ(QuickstartSeason(month), expected[month - 1]) << month;
}

TEST(Quickstart, TheFormsChecksInOrder)
{
    std::vector<legacy::Report> reports(1);
    reports[0].name = "July 2027";
    reports[0].hidden = true; // hidden ones count too
    // Each case starts from a form that passes and changes only what it tests, so the message can
    // come only from that change. The year is fixed at 2027 to keep the result independent of
    // today's date.
    auto check = [&](auto change) {
        QuickstartState q;
        q.email = "office@oakfield.sch.uk";
        q.setName = "Summer reports";
        q.className = "3B";
        q.layoutId = 4;
        change(q);
        return CheckQuickstart(q, reports, 2027);
    };
    const std::string email = "We need a valid e-mail address, for things like account verification and password recovery.";
    // Each lambda has a type of its own; std::function lets one array hold them all.
    struct Case {
        std::function<void(QuickstartState&)> change;
        std::string message;
    } cases[] = {
        {[](QuickstartState&) {}, ""},
        {[](QuickstartState& q) { q.email = "  office@oakfield.sch.uk "; }, ""},
        {[](QuickstartState& q) { q.email = "office@oakfield"; }, email},
        {[](QuickstartState& q) { q.email = "a@b@c.uk"; }, email},
        {[](QuickstartState& q) { q.email = "of fice@oakfield.uk"; }, email},
        {[](QuickstartState& q) { q.email = ""; q.setName = ""; }, email},
        {[](QuickstartState& q) { q.setName = "  "; }, "Give the report set a name, such as July 2027."},
        {[](QuickstartState& q) { q.setName = " july 2027 "; },
            "There's already a report set called \"July 2027\": the name must be new."},
        {[](QuickstartState& q) { q.className = " "; }, "Give a class name, even if you don't teach one."},
        {[](QuickstartState& q) { q.layoutId = 0; }, "Choose a layout."},
        {[](QuickstartState& q) { q.layoutId = 0; q.libraryIndex = 0; }, ""},
    };
    // With both e-mail and set name empty the e-mail is reported, so it is checked first. Set
    // names are compared without outer spaces or case, and the message quotes the existing name.
    // Library index 0 is a real choice and stands in for a layout; the untouched index doesn't.
    for (const Case& c : cases)
        EXPECT_EQ(check(c.change), c.message);
    QuickstartState q;
    q.email = "  a@b.uk ";
    // The result is ignored: the call is made for what it does to q, which it takes by reference
    // and changes.
    CheckQuickstart(q, {}, 2027);
    EXPECT_EQ(q.email, "a@b.uk"); // the field itself loses its spaces
}
