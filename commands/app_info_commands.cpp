// The information commands: plain text about the open class and the
// registry, one fact a line, written for an assistant or the bridge to read
// first. They change nothing, and they never show what the teacher may not
// see: a section of another teacher's subject that is hidden stays hidden.
#include "app/app.h"

#include <cstdio>

#include "editor/grid_text.h"
#include "editor/styled_runs.h"

namespace qv {

namespace {

// Hidden from this teacher: another teacher's subject under lock mode 2.
bool IsHidden(const ReportSetView& view, int row, int section)
{
    // Both parts must hold: under mode 2 the teacher's own subjects stay visible, and under other
    // modes nothing is hidden. Every command here that reports on sections asks this before it
    // reads a section's text or state.
    return view.LockModeForRow(row) == 2 && view.IsOthersSection(row, section);
}

const char* const kHidden = "Only the teachers of this subject can see this section.";

const char* StateWord(SectionState s)
{
    // Any state but the two named reads as "empty".
    return s == SectionState::Finished ? "finished" : s == SectionState::Started ? "started" : "empty";
}

const char* AssessmentWord(Assessment a)
{
    return a == Assessment::Below ? "below" : a == Assessment::At ? "at" : a == Assessment::Above ? "above" : "none";
}

// A line cut to 255 bytes at most, its line feed kept and no UTF-8
// character split.
std::string Line(std::string text)
{
    // 254 bytes of text and the line feed make the 255.
    const size_t most = 254;
    if (text.size() > most) {
        size_t cut = most;
        // text[cut] is the first byte to go. While it is a continuation byte (10xxxxxx), the cut
        // would fall inside a character, so it moves back to that character's start. An accented
        // letter in bytes 253 and 254 goes as a whole, leaving 253 bytes and the line feed.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            cut--;
        text.resize(cut);
    }
    return text + "\n";
}

cmd::Result InfoPupil(const App& app, const cmd::Args& args)
{
    int p = app.PupilArgument(args);
    const ReportPupil& pupil = app.view.pupils[static_cast<size_t>(p)];
    std::string out = pupil.forename + " " + pupil.surname;
    if (!pupil.knownAs.empty())
        out += " (known as " + pupil.knownAs + ")";
    // 0 is male and 1 is female; every other value reads as "they". InfoClass picks its pronouns
    // by the same rule.
    out += pupil.gender == 0 ? ", male\n" : pupil.gender == 1 ? ", female\n" : ", they\n";

    const std::vector<ReportSection>& sections = app.view.LayoutForRow(p).sections;
    const std::vector<Section>& row = app.view.rows[static_cast<size_t>(p)].sections;
    // Titles come from the layout and contents from the pupil's row, matched by position. The loop
    // stops at the shorter of the two, so neither is read past its end.
    for (size_t i = 0; i < sections.size() && i < row.size(); i++) {
        std::string head = std::to_string(i + 1) + " " + sections[i].title + ": ";
        // The title is still given, but the state, assessment and word count are passed over
        // before they are read.
        if (IsHidden(app.view, p, static_cast<int>(i))) {
            out += Line(head + "hidden (another teacher's subject)");
            continue;
        }
        const Section& s = row[i];
        int words = 0;
        // Words are counted in the runs built for this pupil, not in the raw markup. A grid's text
        // describes boxes, so it counts as 0 words.
        if (!sections[i].grid)
            words = markup::CountWords(markup::BuildRuns(s.text, app.MakeMarkupContext(p, static_cast<int>(i))));
        out += Line(head + StateWord(s.state) + ", " + AssessmentWord(s.assessment) + ", " + std::to_string(words)
            + " words");
    }
    return cmd::Result::Ok(out);
}

const char* KindWord(const grid::Cell& cell)
{
    switch (cell.Kind()) {
    case grid::Tick: return cell.text[0] == '=' ? "ticked" : "tick";
    case grid::Choice: return "choice";
    case grid::Typed: return "text";
    case grid::Fixed: return "fixed";
    }
    // Reached only if Kind gives a value outside the four cases; the box then reads as one that
    // can't be changed.
    return "fixed";
}

cmd::Result InfoReport(const App& app, const cmd::Args& args)
{
    int p = app.PupilArgument(args);
    int s = app.SectionArgument(args);
    // This comes before both the grid and the text branch, so neither can give away a hidden
    // section.
    if (IsHidden(app.view, p, s))
        return cmd::Result::Fail(kHidden);
    if (!app.HasSection(p, s))
        return cmd::Result::Fail(app.SectionRangeError(p));
    if (app.view.IsGridSection(p, s)) {
        // Read the same way as in SectionGrid, so the boxes listed here are the ones that command
        // will change.
        std::string g = app.view.SectionTextOrDefault(p, s);
        std::string out = "grid (change with section.grid):\n";
        std::vector<std::vector<std::string>> rows = grid::SplitRows(g);
        for (size_t r = 0; r < rows.size(); r++) {
            out += "row " + std::to_string(r + 1) + ":";
            for (size_t c = 0; c < rows[r].size(); c++) {
                grid::Cell cell = grid::ParseCell(rows[r][c]);
                // Rows and columns are numbered from 1, so the numbers can be passed to
                // "section.grid" as they stand.
                out += " [" + std::to_string(c + 1) + " " + KindWord(cell) + ": "
                    + grid::CellDescription(grid::CellText(cell)) + "]";
            }
            out += "\n";
        }
        return cmd::Result::Ok(out + "reads:\n" + grid::ReadableText(g));
    }
    const std::string& text = app.view.rows[static_cast<size_t>(p)].sections[static_cast<size_t>(s)].text;
    // The first part is the text as stored, with its fields; the second is the same text as it
    // reads for pupil p.
    return cmd::Result::Ok("markup: " + text + "\nreads: " + markup::PlainText(text, app.MakeMarkupContext(p, s)));
}

cmd::Result InfoClass(const App& app)
{
    const ReportSetView& v = app.view;
    std::string out = "Class: " + v.className + ", report set: " + v.reportName
        + (v.past ? " (read-only: nothing can be changed)" : "") + "\n";
    // An empty class has no selected pupil to name, so the line is left out.
    if (!v.pupils.empty())
        out += "Selected: pupil " + std::to_string(app.pupil + 1) + ", section " + std::to_string(app.section + 1) + "\n";
    out += "Sections:\n";
    // These are the sections of the class's layout. A pupil with another layout is marked in the
    // list below, and "info.pupil" gives that pupil's own sections.
    for (size_t i = 0; i < v.layout.sections.size(); i++) {
        const ReportSection& s = v.layout.sections[i];
        std::string note;
        // For a grid the word limits are ignored. Otherwise a limit of 0 means none: 50 and 0 give
        // "50 to any words", 0 and 120 give "0 to 120 words", and two zeros give no note.
        if (s.grid)
            note = " (a grid: info.report shows its boxes, section.grid changes them)";
        else if (s.minWords > 0 || s.maxWords > 0)
            note = " (" + (s.minWords > 0 ? std::to_string(s.minWords) : std::string("0")) + " to "
                + (s.maxWords > 0 ? std::to_string(s.maxWords) : std::string("any")) + " words)";
        out += "  " + std::to_string(i + 1) + " " + s.title + note + "\n";
    }
    out += "Pupils (" + std::to_string(v.pupils.size()) + "):\n";
    for (size_t j = 0; j < v.pupils.size(); j++) {
        const ReportPupil& p = v.pupils[j];
        // Rows and pupils run in parallel: row j belongs to pupil j, and there must be a row for
        // every pupil.
        const ReportRow& row = v.rows[j];
        int finished = 0, shown = 0, hidden = 0;
        for (size_t k = 0; k < row.sections.size(); k++) {
            // Hidden sections count neither as finished nor in the total. With 8 sections, 2 of
            // them hidden and 3 of the others finished, the line says "3 of 6 sections finished, 2
            // hidden".
            if (IsHidden(v, static_cast<int>(j), static_cast<int>(k))) {
                hidden++;
                continue;
            }
            shown++;
            if (row.sections[k].state == SectionState::Finished)
                finished++;
        }
        const char* pronoun = p.gender == 0 ? "he" : p.gender == 1 ? "she" : "they";
        // The row's layout is an index into layouts; a value outside it, such as -1, means that
        // the pupil has no layout of their own.
        bool ownLayout = row.layout >= 0 && row.layout < static_cast<int32_t>(v.layouts.size());
        out += "  " + std::to_string(j + 1) + " " + p.forename + " " + p.surname + " (" + pronoun + "): "
            + std::to_string(finished) + " of " + std::to_string(shown) + " sections finished"
            + (hidden > 0 ? ", " + std::to_string(hidden) + " hidden" : "") + (ownLayout ? ", has its own layout" : "")
            + "\n";
    }
    return cmd::Result::Ok(out);
}

cmd::Result InfoCommands(const App& app)
{
    std::string out;
    // Commands that can't be used at the moment are listed too. A required parameter ends in "="
    // and an optional one in "?=", as in "groupwriter.write section?= pupils= text= mode?=".
    for (const cmd::Command& c : app.commands.commands) {
        out += c.name;
        for (const cmd::Param& p : c.params)
            out += " " + p.name + (p.required ? "=" : "?=");
        out += "   " + c.title + "\n";
    }
    return cmd::Result::Ok(out);
}

} // namespace

void App::AddInfoCommands(std::vector<cmd::Command>& out, const SharedParams& shared)
{
    out.push_back(cmd::MakeCommand("info.pupil", "Pupil information",
        "Gives a pupil's name, gender and, for each section, its state, assessment and word count.", {shared.pupil},
        [this](const cmd::Args& a) { return InfoPupil(*this, a); }));
    out.push_back(cmd::MakeCommand("info.report", "Section text",
        "Gives a section's text: the stored markup and how it reads for the pupil.", {shared.pupil, shared.section},
        [this](const cmd::Args& a) { return InfoReport(*this, a); }));
    // This name isn't among NeedsClassPrefixes, unlike "info.pupil" and "info.report", so it also
    // answers for a class without pupils.
    out.push_back(cmd::MakeCommand("info.class", "Class information",
        "Gives the open class and report set, the selected pupil and section, the layout's sections (numbered, "
        "with their word limits) and every pupil with their number, pronouns and how many sections are finished. "
        "Ask this first.",
        {}, [this](const cmd::Args&) { return InfoClass(*this); }));
    cmd::Command list = cmd::MakeCommand("info.commands", "List commands", "Lists every command with its parameters.", {},
        [this](const cmd::Args&) { return InfoCommands(*this); });
    // An empty reason lets the command run at any time. Without a check of its own, AddMainCommand
    // would give it the one that asks for sign-in.
    list.unavailable = [] { return std::string(); };
    out.push_back(std::move(list));
}

} // namespace qv
