// GroupWriter's one text for one section of several pupils, as one undo
// step, and the teacher's favourite statements per subject and level.
#include "app/app.h"

#include <algorithm>
#include <cmath>

#include "core/text.h"
#include "editor/favourites.h"
#include "school/locks.h"

namespace qv {

namespace {

// Every run of digits is a pupil number, taken in the order written; a
// pupil named again is still written once.
bool ReadPupilList(const std::string& text, int pupils, std::vector<int>& rows, std::string& error)
{
    // One mark for each pupil shows whether a row is already listed, which keeps the order written
    // without searching rows each time.
    std::vector<char> listed(size_t(std::max(pupils, 0)), 0);
    // Only the whole text counts, in any mix of capitals: "all 3" falls through to the digits and
    // means pupil 3 alone.
    if (ToLower(text) == "all") {
        for (int r = 0; r < pupils; r++)
            rows.push_back(r);
        return true;
    }
    // The loop has no step of its own, because each path moves i on. Whatever isn't a digit
    // separates numbers, so "3, 5; 3" gives rows 2 and 4, and "3-5" means pupils 3 and 5, not a
    // range.
    for (size_t i = 0; i < text.size();) {
        if (text[i] < '0' || text[i] > '9') {
            i++;
            continue;
        }
        size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            i++;
        std::string digits = text.substr(start, i - start);
        // More than 9 digits become -1, which the range test below turns down, and the message
        // still quotes the digits as written.
        long long n = digits.size() <= 9 ? std::stoll(digits) : -1;
        // One bad number fails the whole list. Rows may be partly filled by then, but the caller
        // stops before it writes anything.
        if (n < 1 || n > pupils) {
            error = "Pupil " + digits + " doesn't exist: use 1 to " + std::to_string(pupils) + ".";
            return false;
        }
        if (!listed[size_t(n - 1)]) {
            listed[size_t(n - 1)] = 1;
            rows.push_back(static_cast<int>(n) - 1);
        }
    }
    return true;
}

cmd::Result GroupWriterWrite(App& app, const cmd::Args& args)
{
    // m counts in the class's layout, not in a pupil's own. That is why the default goes through
    // ReportSectionIndex instead of SectionArgument, whose number belongs to the selected pupil's
    // report.
    int m = args.Has("section") ? static_cast<int>(std::lround(args.Number("section"))) - 1
                                : app.ReportSectionIndex(app.pupil, app.section);
    int sections = static_cast<int>(app.view.layout.sections.size());
    // The argument's range follows the longest layout of any pupil, so a number it accepts can
    // still be too high for the class's layout. The default may also be negative.
    if (m < 0 || m >= sections)
        return cmd::Result::Fail("Choose a section of the class's layout: 1 to " + std::to_string(sections) + ".");
    if (app.view.layout.sections[static_cast<size_t>(m)].grid)
        return cmd::Result::Fail("GroupWriter writes text, and that section is a grid.");
    std::vector<int> rows;
    std::string error;
    if (!ReadPupilList(args.Get("pupils"), static_cast<int>(app.view.pupils.size()), rows, error))
        return cmd::Result::Fail(error);
    // A list without a digit in it, such as "none", is no error to ReadPupilList but leaves
    // nothing to do.
    if (rows.empty())
        return cmd::Result::Fail("No pupils given.");
    bool replace = args.Get("mode") == "replace";

    // Only the pupils whose section takes the text count as written: those
    // whose layout lacks it, or whose section may not change, are told apart.
    int missed = 0, refused = 0;
    // Everything that can fail as a whole has been tested by now. Inside the loop a pupil is
    // skipped with continue, never with return, so that EndGroup is always reached and the group
    // is closed.
    app.undo.BeginGroup("GroupWriter", false, "");
    for (int row : rows) {
        // The same section can have another place in a pupil's own layout, so m is translated for
        // each row. A negative answer means that this layout lacks it.
        int box = app.view.LayoutBoxFor(row, m);
        if (box < 0) {
            missed++;
            continue;
        }
        if (LockOfSection(app.view, row, box).locked) {
            refused++;
            continue;
        }
        std::string t = replace ? "" : app.view.rows[static_cast<size_t>(row)].sections[static_cast<size_t>(box)].text;
        // Spaces at the end are dropped first, so the join has exactly the one or two spaces of
        // the setting, however many were there. After a line feed, or in an empty section, the new
        // text starts straight away.
        while (!t.empty() && t.back() == ' ')
            t.pop_back();
        if (!t.empty() && t.back() != '\n')
            t += app.settings.two_spaces ? "  " : " ";
        // SetSectionText answers with a message when it refuses the text, and a message that isn't
        // empty adds one to the count.
        refused += !app.SetSectionText(row, box, t + args.Get("text"), "GroupWriter").empty(); // too long
    }
    app.undo.EndGroup();

    // Rows holds each pupil once, so the three counts add up. Of 12 pupils, 2 missed and 1 refused
    // give "Written for 9 pupils (2 have a layout without this section; 1 can't be changed here)."
    int written = static_cast<int>(rows.size()) - missed - refused;
    std::string notes;
    if (missed > 0)
        notes = std::to_string(missed) + " have a layout without this section";
    if (refused > 0)
        notes += (notes.empty() ? "" : "; ") + std::to_string(refused) + " can't be changed here";
    std::string text = "Written for " + std::to_string(written) + " pupil" + (written == 1 ? "" : "s")
        + (notes.empty() ? "." : " (" + notes + ").");
    // One pupil written is enough for success, and the notes tell of the rest. The command fails
    // only when nobody got the text.
    return written > 0 ? cmd::Result::Ok(text) : cmd::Result::Fail(text);
}

cmd::Result FavouriteAdd(App& app, const cmd::Args& args)
{
    const std::string& level = args.Get("level");
    // The list in memory changes first and is saved after it, in this order in both favourite
    // commands.
    favourites::Add(app.favouritesText, app.FavouritesSubjectText(), level, args.Get("text"));
    app.SaveFavourites();
    // The level just used becomes the current one. A level that isn't in the list, or differs in
    // capitals, leaves the current one as it was.
    const std::vector<std::string>& levels = favourites::Levels();
    for (size_t i = 0; i < levels.size(); i++)
        if (levels[i] == level)
            app.favouritesLevel = static_cast<int32_t>(i);
    return cmd::Result::Ok("Added to favourites (" + level + ").");
}

cmd::Result FavouriteRemove(App& app, const cmd::Args& args)
{
    const std::string& level = args.Get("level");
    // Nothing is saved when the statement wasn't found, since the list hasn't changed.
    if (!favourites::Remove(app.favouritesText, app.FavouritesSubjectText(), level, args.Get("text")))
        return cmd::Result::Fail("That statement isn't in your " + level + " favourites for this subject.");
    app.SaveFavourites();
    return cmd::Result::Ok("Removed from favourites.");
}

} // namespace

void App::AddGroupWriterCommands(std::vector<cmd::Command>& out, const SharedParams& shared)
{
    cmd::Command write = cmd::MakeCommand("groupwriter.write", "GroupWriter: write for several pupils",
        "Adds the same text (with markup, so names and pronouns fit each pupil) to one section for several pupils "
        "at once, as one undo step.",
        {shared.section, cmd::TextParam("pupils", "Pupil numbers separated by commas, or \"all\".", true, ""),
            cmd::TextParam("text", "The text, with markup.", true, ""),
            cmd::ChoiceParam("mode", "add to the end, or replace the section's text.", {"add", "replace"}, "add",
                false)},
        [this](const cmd::Args& a) { return GroupWriterWrite(*this, a); });
    // AddMainCommand keeps this check and wraps the class and current-set checks round it, as the
    // name matches both lists.
    write.unavailable = [this] { return SignedInCheck(); };
    out.push_back(std::move(write));

    const char* levelHelp =
        "The favourites level: General, Excellent, Good, Satisfactory, Paragraphs, Targets or one of your own.";
    out.push_back(cmd::MakeCommand("favourite.add", "Add to favourites",
        "Keeps a statement in your favourites for the selected section's subject.",
        {cmd::TextParam("text", "The statement, with markup.", true, ""),
            cmd::TextParam("level", levelHelp, false, "General")},
        [this](const cmd::Args& a) { return FavouriteAdd(*this, a); }));
    out.push_back(cmd::MakeCommand("favourite.remove", "Remove from favourites",
        "Removes a statement from your favourites for the selected section's subject.",
        {cmd::TextParam("text", "The statement, exactly as kept.", true, ""),
            cmd::TextParam("level", levelHelp, false, "General")},
        [this](const cmd::Args& a) { return FavouriteRemove(*this, a); }));
}

} // namespace qv
