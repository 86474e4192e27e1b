// The six edits of one section of one pupil's report. Each first stores an
// open typing run as its own undo step (so the steps keep the order they
// were made in), asks whether the section may change, changes one field in
// the open class and records one undo step. Nothing is saved here: a
// section counts as unsaved because it differs from its saved copy.
#include "app/app.h"

#include <algorithm>
#include <string>
#include <utility>

namespace qv {

// The closures reach sections by index; the history is cleared whenever the
// class changes, so an index never outlives its class. Out of range is
// ignored rather than trusted all the same.
static Section* SectionAt(ReportSetView& view, int row, int index)
{
    if (row < 0 || row >= static_cast<int>(view.rows.size()))
        return nullptr;
    std::vector<Section>& sections = view.rows[static_cast<size_t>(row)].sections;
    if (index < 0 || index >= static_cast<int>(sections.size()))
        return nullptr;
    return &sections[static_cast<size_t>(index)];
}

// A restored text must show in the section pane at once, even while its
// field has the keyboard: forgetting the pane's pupil makes it reload.
static void SetTextAndState(App& app, int row, int index, const std::string& text, SectionState state)
{
    if (Section* s = SectionAt(app.view, row, index)) {
        s->text = text;
        s->state = state;
    }
    if (app.sectionPane.pupil == row && app.sectionPane.section == index)
        app.sectionPane.pupil = -1;
}

// Some 10,000 words: far more than a section ever holds, and short enough
// that laying out the page with it stays quick in every frame.
static constexpr size_t kMaxSectionText = 65536;

std::string App::SectionTextTooLong(size_t oldBytes, size_t newBytes)
{
    // A longer text that came from elsewhere (the school server) may still be cut down.
    if (newBytes <= kMaxSectionText || newBytes <= oldBytes)
        return "";
    return "That would make the section longer than a section can be (about 10,000 words), so it wasn't changed.";
}

std::string App::SetSectionText(int row, int sectionIndex, const std::string& text, const char* label)
{
    CommitTyping(); // a typing run open anywhere is its own step, before this one
    if (SectionLocked(row, sectionIndex, true))
        return SectionChangeRefusal(row, sectionIndex);
    Section* s = SectionAt(view, row, sectionIndex);
    if (s == nullptr || s->text == text)
        return "";
    if (std::string refusal = SectionTextTooLong(s->text.size(), text.size()); !refusal.empty()) {
        SetStatus(refusal);
        return refusal;
    }
    std::string oldText = s->text;
    SectionState oldState = s->state;
    s->text = text;
    // Only the first words start a section: emptying it or writing in a
    // finished one leaves the state alone.
    if (s->state == SectionState::Empty && !text.empty())
        s->state = SectionState::Started;
    SectionState newState = s->state;

    KeepUndoStep(row, sectionIndex, oldText, text);
    undo.Record(label != nullptr ? label : "",
        [this, row, sectionIndex, oldText, oldState] { SetTextAndState(*this, row, sectionIndex, oldText, oldState); },
        [this, row, sectionIndex, text, newState] { SetTextAndState(*this, row, sectionIndex, text, newState); },
        {SectionUndoKey(row, sectionIndex)});
    return "";
}

// The edits of one field that share a shape: refused while the section is
// locked, nothing for an unchanged value, else the value is set and one undo
// step puts either value back.
template <typename T>
static void SetSectionField(App& app, int row, int index, T Section::*field, T value, const char* label)
{
    app.CommitTyping();
    if (app.SectionLocked(row, index, true))
        return;
    Section* s = SectionAt(app.view, row, index);
    if (s == nullptr || s->*field == value)
        return;
    T old = s->*field;
    s->*field = value;
    auto set = [&app, row, index, field](const T& to) {
        if (Section* target = SectionAt(app.view, row, index))
            target->*field = to;
    };
    app.undo.Record(label, [set, old] { set(old); }, [set, value] { set(value); }, {});
}

void App::SetSectionState(int row, int sectionIndex, SectionState state)
{
    SetSectionField(*this, row, sectionIndex, &Section::state, state,
        state == SectionState::Finished ? "Mark finished" : "Mark not finished");
}

void App::SetAssessment(int row, int sectionIndex, Assessment assessment)
{
    SetSectionField(*this, row, sectionIndex, &Section::assessment, assessment, "Assessment");
}

void App::SetAssessResult(int row, int sectionIndex, const std::string& result)
{
    SetSectionField(*this, row, sectionIndex, &Section::result, result, "Assessment result");
}

void App::SetTextSize(int row, int sectionIndex, int size)
{
    SetSectionField(*this, row, sectionIndex, &Section::scaler, std::to_string(std::clamp(size, -100, 100)),
        "Text size");
}

// A grade belongs to the subject: every section of the pupil's layout with
// the same subject shares one grade text, of 49 fields each ended by ",".
void App::SetGrade(int row, int sectionIndex, int scale, const std::string& value)
{
    CommitTyping();
    if (SectionLocked(row, sectionIndex, true) || scale < 0 || scale > 48)
        return;
    Section* s = SectionAt(view, row, sectionIndex);
    if (s == nullptr)
        return;
    std::vector<std::string> fields;
    for (size_t start = 0;;) {
        size_t comma = s->grade.find(',', start);
        fields.push_back(s->grade.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    std::string grade;
    for (size_t k = 0; k <= 48; k++)
        grade += (static_cast<int>(k) == scale ? value : k < fields.size() ? fields[k] : "") + ",";

    const std::vector<ReportSection>& sections = view.LayoutForRow(row).sections;
    int32_t subject = sections[static_cast<size_t>(sectionIndex)].subject;
    std::vector<std::pair<int, std::string>> old;
    for (int i = 0; i < static_cast<int>(sections.size()); i++) {
        bool same = i == sectionIndex || (subject != 0 && sections[static_cast<size_t>(i)].subject == subject);
        if (Section* target = same ? SectionAt(view, row, i) : nullptr)
            if (target->grade != grade)
                old.emplace_back(i, target->grade);
    }
    if (old.empty())
        return;
    for (const auto& [i, before] : old)
        SectionAt(view, row, i)->grade = grade;
    auto set = [this, row](int i, const std::string& text) {
        if (Section* target = SectionAt(view, row, i))
            target->grade = text;
    };
    undo.Record("Grade",
        [set, old] {
            for (const auto& [i, before] : old)
                set(i, before);
        },
        [set, old, grade] {
            for (const auto& [i, before] : old)
                set(i, grade);
        },
        {});
}

} // namespace qv
