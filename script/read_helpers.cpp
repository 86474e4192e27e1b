/*
 * Answers scripts' questions about the open class by turning school data into Value tables.
 * ReadHelpers wraps each question in a function that asks the owner for a fresh ReadSource, passes
 * it on with the script's arguments and returns the answer through out, or false with a reason in
 * error. Pupil arguments go through PupilArg, which changes the script's numbering from 1 into a
 * checked row from 0; the functions after it index the view's lists with that row unchecked. The
 * view and school pointers must be set, as they are used without a test.
 */
#include "script/read_helpers.h"

#include <cmath>

#include "editor/markup_context.h"
#include "editor/styled_runs.h"
#include "script/number_text.h"

namespace qv::script {

namespace {

Value Text(std::string text)
{
    Value v;
    v.kind = Value::Text;
    v.text = std::move(text);
    return v;
}

Value Number(double n)
{
    Value v;
    v.kind = Value::Number;
    v.number = n;
    return v;
}

Value Boolean(bool b)
{
    Value v;
    v.kind = Value::Boolean;
    v.boolean = b;
    return v;
}

// Builds a table Value in one expression: Add returns the maker itself, so calls chain, and the
// closing .value is copied out before the temporary maker goes. Fields stand in the order they
// were added, and a repeated name isn't noticed.
struct FieldsMaker {
    Value value;
    FieldsMaker() { value.kind = Value::Fields; }
    FieldsMaker& Add(const char* name, Value v)
    {
        value.fields.push_back({name, std::move(v)});
        return *this;
    }
};

// False for a missing argument as well as for one of another kind, so callers treat both as left
// out and use the selection.
bool IsNumber(const std::vector<Value>& args, size_t index)
{
    return index < args.size() && args[index].kind == Value::Number;
}

// A number argument cut to a whole number; NaN and the infinities can name
// no pupil or section, so they read as 0 (refused below).
double Whole(double n) { return std::isfinite(n) ? std::trunc(n) : 0; }

// The pupil of argument p, as a row of the open class; false with the
// refusal in error.
bool PupilArg(const ReadSource& s, const std::vector<Value>& args, size_t p, int& row, std::string& error)
{
    // n stays in the script's numbering here, so the selected row gets 1 added. For example 2.9 is
    // cut to 2 and gives row 1, while NaN becomes 0 and is refused.
    double n = IsNumber(args, p) ? Whole(args[p].number) : double(s.pupil) + 1;
    double count = double(s.view->pupils.size());
    // Compared as doubles before the cast below, because casting a number too big for int is
    // undefined. The rows are checked as well as the pupils, since GetSection reads rows at the
    // same index.
    if (n - 1 < 0 || n - 1 >= count || n - 1 >= double(s.view->rows.size())) {
        error = "there's no pupil " + NumberText(n) + " (this class has " + NumberText(count) + ")";
        return false;
    }
    row = int(n) - 1;
    return true;
}

// The layout is asked for by row, so the count in get_pupil can differ from class_info's, which
// comes from the view's own layout.
const std::vector<ReportSection>& SectionsOf(const ReadSource& s, int row) { return s.view->LayoutForRow(row).sections; }

MarkupContext ContextOf(const ReadSource& s, int row, int section)
{
    return markup::BuildContext(*s.view, *s.school, row, section, s.surnameFirst);
}

// Any value but 0 and 1 reads as "they".
const char* Pronouns(int32_t gender) { return gender == 0 ? "he" : gender == 1 ? "she" : "they"; }

const char* StateName(SectionState state)
{
    return state == SectionState::Finished ? "finished" : state == SectionState::Started ? "started" : "not started";
}

// The default also catches a value outside the enum, so a script always gets one of the four
// words.
const char* AssessmentName(Assessment a)
{
    switch (a) {
    case Assessment::Below: return "below";
    case Assessment::At: return "at";
    case Assessment::Above: return "above";
    default: return "none";
    }
}

// In lock mode 2 another teacher's subject isn't shown, except in the
// teacher's own class.
bool Hidden(const ReadSource& s, int row, int section)
{
    const ReportSetView& v = *s.view;
    if (v.lockMode != kLockHidden || !v.IsOthersSection(row, section))
        return false;
    // An ownForm of 0 matches no class, so the section stays hidden. With ownForm 7, a pupil of
    // form 7 is shown and one of form 8 isn't.
    return v.ownForm == 0 || v.ownForm != v.pupils[size_t(row)].form;
}

bool ClassInfo(const ReadSource& s, Value& out)
{
    out = FieldsMaker()
              .Add("class", Text(s.view->className))
              .Add("report_set", Text(s.view->reportName))
              .Add("school", Text(s.school->schoolName))
              .Add("pupils", Number(double(s.view->pupils.size())))
              .Add("sections", Number(double(s.view->layout.sections.size())))
              .Add("read_only", Boolean(s.readOnly))
              .Add("online", Boolean(s.online))
              .value;
    return true;
}

// Fills out only once the pupil is accepted, so a refusal leaves it as it was. An empty known-as
// name falls back to the forename, and an empty class name to the view's.
bool GetPupil(const ReadSource& s, const std::vector<Value>& args, Value& out, std::string& error)
{
    int row = 0;
    if (!PupilArg(s, args, 0, row, error))
        return false;
    const ReportPupil& p = s.view->pupils[size_t(row)];
    out = FieldsMaker()
              .Add("number", Number(row + 1))
              .Add("forename", Text(p.forename))
              .Add("surname", Text(p.surname))
              .Add("known_as", Text(p.knownAs))
              .Add("name", Text(p.knownAs.empty() ? p.forename : p.knownAs))
              .Add("pronouns", Text(Pronouns(p.gender)))
              .Add("upn", Text(p.upn))
              .Add("class", Text(p.className.empty() ? s.view->className : p.className))
              .Add("dob", Text(p.dob))
              .Add("sections", Number(double(SectionsOf(s, row).size())))
              .value;
    return true;
}

// Joins two lists by one index: the pupil's layout gives the title, subject and word limits, and
// the stored row gives the text, state and assessment.
bool GetSection(const ReadSource& s, const std::vector<Value>& args, Value& out, std::string& error)
{
    int row = 0;
    if (!PupilArg(s, args, 0, row, error))
        return false;
    const std::vector<ReportSection>& sections = SectionsOf(s, row);
    double n = args.size() >= 2 && IsNumber(args, 1) ? Whole(args[1].number) : double(s.section) + 1;
    double count = double(sections.size());
    const std::vector<Section>& stored = s.view->rows[size_t(row)].sections;
    // The number must fit both lists, as either may be the shorter: with 6 sections in the layout
    // and 5 stored, section 6 is refused. This is also tested before the cast to int.
    if (n < 1 || n > count || n > double(stored.size())) {
        error = "there's no section " + NumberText(n) + " (this report has " + NumberText(count) + ")";
        return false;
    }
    int index = int(n) - 1;
    const ReportSection& layout = sections[size_t(index)];
    const Section& section = stored[size_t(index)];
    bool hidden = Hidden(s, row, index);
    std::string reads;
    int words = 0;
    // For a hidden or empty section the markup work is skipped, leaving reads empty and words at
    // 0.
    if (!hidden && !section.text.empty()) {
        // One context serves both calls, so the words counted are those of the same pupil and
        // section as the text in reads.
        MarkupContext context = ContextOf(s, row, index);
        reads = markup::PlainText(section.text, context);
        words = markup::CountWords(markup::BuildRuns(section.text, context));
    }
    // Calling an empty std::function throws, so a source without this check counts as unlocked.
    bool locked = s.sectionLocked ? s.sectionLocked(row, index) : false;
    out = FieldsMaker()
              .Add("number", Number(n))
              .Add("title", Text(layout.title))
              .Add("subject", Number(layout.subject))
              .Add("text", Text(hidden ? "" : section.text))
              .Add("reads", Text(std::move(reads)))
              .Add("words", Number(words))
              .Add("state", Text(StateName(section.state)))
              .Add("assessment", Text(AssessmentName(section.assessment)))
              .Add("result", Text(section.result))
              .Add("min_words", Number(layout.minWords))
              .Add("max_words", Number(layout.maxWords))
              .Add("locked", Boolean(locked))
              .value;
    return true;
}

// Passes on the source's numbers with 1 added; they aren't checked against the class.
bool Selected(const ReadSource& s, Value& out)
{
    out = FieldsMaker().Add("pupil", Number(s.pupil + 1)).Add("section", Number(s.section + 1)).value;
    return true;
}

// Unlike GetSection it reads a text the script supplies, so the pupil and section only set the
// context for the markup.
bool Read(const ReadSource& s, const std::vector<Value>& args, Value& out, std::string& error)
{
    if (args.empty() || args[0].kind != Value::Text) {
        error = "give the text to read";
        return false;
    }
    // Tested before PupilArg, which would otherwise refuse with "there's no pupil 1" when no
    // number was given.
    if (s.view->pupils.empty()) {
        error = "there are no pupils in this class";
        return false;
    }
    int row = 0;
    if (!PupilArg(s, args, 1, row, error))
        return false;
    double c = args.size() == 3 && IsNumber(args, 2) ? Whole(args[2].number) - 1 : double(s.section);
    // A section out of range is moved to the nearest one, not refused: with 4 sections, 9 becomes
    // index 8 and then 3. The order of the two tests matters, since an empty layout makes last -1,
    // and the second brings that back to 0.
    double last = double(SectionsOf(s, row).size()) - 1;
    if (c > last)
        c = last;
    if (c < 0)
        c = 0;
    out = Text(markup::PlainText(args[0].text, ContextOf(s, row, int(c))));
    return true;
}

} // namespace

// Each function holds its own copy of source and calls it at every use, so a script sees a class
// opened or a pupil chosen since its last call. The ReadSource lasts only for that call, so
// nothing in it may be kept by reference. WriteReference prints the signature and help texts of an
// engine's helpers as they stand, so they are documentation too and must follow any change to the
// fields.
std::vector<Helper> ReadHelpers(std::function<ReadSource()> source)
{
    using Args = const std::vector<Value>&;
    std::vector<Helper> list;
    list.push_back({"class_info", "report.class_info() -> { class, report_set, school, pupils, sections, read_only, online }",
        "The open class and report set: how many pupils, how many report sections its layout has, and whether it can "
        "be changed.",
        [source](Args, Value& out, std::string&) { return ClassInfo(source(), out); }});
    list.push_back({"get_pupil",
        "report.get_pupil(n) -> { number, forename, surname, known_as, name, pronouns, upn, class, dob, sections }",
        "A pupil of the class (1 to class_info().pupils; the selected pupil when left out). `name` is the name used in "
        "reports (known as, else forename); `pronouns` is \"he\", \"she\" or \"they\"; `sections` is how many report "
        "sections their layout has.",
        [source](Args a, Value& out, std::string& e) { return GetPupil(source(), a, out, e); }});
    list.push_back({"get_section",
        "report.get_section(pupil, section) -> { number, title, subject, text, reads, words, state, assessment, result, "
        "min_words, max_words, locked }",
        "One section of a pupil's report. `text` is the stored text with its markup ([He/She]...); `reads` is how it "
        "reads for the pupil; `state` is \"not started\", \"started\" or \"finished\"; `assessment` is \"none\", "
        "\"below\", \"at\" or \"above\"; `result` is the assessment's result (\"EXS\"...); `locked` is true when it "
        "can't be changed (another teacher's subject, or a past report set). Hidden sections give an empty text.",
        [source](Args a, Value& out, std::string& e) { return GetSection(source(), a, out, e); }});
    list.push_back({"selected", "report.selected() -> { pupil, section }",
        "The selected pupil and section (numbered from 1).",
        [source](Args, Value& out, std::string&) { return Selected(source(), out); }});
    list.push_back({"read", "report.read(text, pupil?, section?) -> text",
        "How a text with markup reads for a pupil (the selected one when left out): report.read(\"[He/She] tries "
        "hard.\", 2).",
        [source](Args a, Value& out, std::string& e) { return Read(source(), a, out, e); }});
    return list;
}

} // namespace qv::script
