// The edits of writing on the page, the typing run and its commit. Every
// change of the text goes through ReplaceRange, which opens the run; the
// run's text stays in the section (so the page shows it) and becomes one
// undo step when CommitTyping stores it.
#include "editor/app_section_editor.h"

#include <algorithm>
#include <utility>

#include "app/app.h"
#include "core/text.h"
#include "editor/styled_runs.h"
#include "editor/words_to_markup.h"
#include "school/report_set_view.h"
#include "school/save_walk.h"

namespace qv {

namespace {

constexpr char kGridMessage[] = "This section is a grid: click its boxes on the page to change them.";

const Section* EditedSection(const App& app)
{
    return app.pageEditor.writing ? editor::SectionAt(app, app.pupil, app.pageEditor.section) : nullptr;
}

} // namespace

void App::CommitTyping()
{
    if (!typing.open)
        return;
    typing.open = false;
    // The class may have been built again since the run began: the run
    // belongs to its pupil (by student) and section (by subject), wherever
    // they are now, and to no one else.
    int row = typing.pupil;
    const bool same = row >= 0 && size_t(row) < view.pupils.size() && view.pupils[size_t(row)].student == typing.student;
    if (!same)
        row = typing.student != 0 ? FindPupilRow(view, typing.student) : -1;
    Section* s = editor::SectionAt(*this, row, typing.section);
    if (s == nullptr || SectionSubject(view, row, typing.section) != typing.subject)
        return; // the pupil or the section is gone: nothing to store
    // Something else replaced the text meanwhile (a reply, a restore): the
    // run's text isn't there any more, and that text isn't the run's to keep.
    if (s->text != typing.shown)
        return;
    std::string after = s->text;
    s->text = typing.before;
    SetSectionText(row, typing.section, after, "Typing"); // refused: the old text stays, the reason shows
}

void App::StopEditing()
{
    CommitTyping();
    pageEditor.writing = false;
    pageEditor.section = -1;
    pageEditor.pupil = -1;
    pageEditor.dragging = false;
}

namespace editor {

const Section* SectionAt(const App& app, int row, int section)
{
    if (!app.HasSection(row, section) || size_t(row) >= app.view.rows.size()
        || size_t(section) >= app.view.rows[size_t(row)].sections.size())
        return nullptr;
    return &app.view.rows[size_t(row)].sections[size_t(section)];
}

Section* SectionAt(App& app, int row, int section)
{
    if (!SectionAt(std::as_const(app), row, section))
        return nullptr;
    return &app.view.rows[size_t(row)].sections[size_t(section)];
}

void StartEditing(App& app, int section, uint64_t position)
{
    if (app.SectionLocked(app.pupil, section, true))
        return;
    if (app.section != section)
        app.pageFlag = true;
    if (app.view.IsGridSection(app.pupil, section)) {
        app.section = section;
        app.SetStatus(kGridMessage);
        return;
    }
    PageEditorState& pe = app.pageEditor;
    if (pe.writing && (pe.section != section || pe.pupil != app.pupil))
        app.CommitTyping();
    if (app.typing.open && (app.typing.pupil != app.pupil || app.typing.section != section))
        app.CommitTyping();
    pe.writing = true;
    pe.section = section;
    pe.pupil = app.pupil;
    app.section = section;
    const Section* s = EditedSection(app);
    const int at = int(std::min<uint64_t>(position, s ? s->text.size() : 0));
    app.typing.caret = app.typing.anchor = at;
    app.typing.caretX = -1;
    app.typing.caretTime = app.ReadClock();
}

bool HasSelection(const App& app) { return app.pageEditor.writing && app.typing.caret != app.typing.anchor; }

std::string SelectedText(const App& app)
{
    const Section* s = EditedSection(app);
    if (s == nullptr || !HasSelection(app))
        return "";
    const uint64_t a = editor::ClampedOffset(app.typing.caret, s->text.size()), b = editor::ClampedOffset(app.typing.anchor, s->text.size());
    return s->text.substr(size_t(std::min(a, b)), size_t(std::max(a, b) - std::min(a, b)));
}

void ReplaceRange(App& app, uint64_t from, uint64_t to, std::string_view text)
{
    PageEditorState& pe = app.pageEditor;
    TypingState& t = app.typing;
    Section* s = SectionAt(app, app.pupil, pe.section);
    if (!pe.writing || s == nullptr)
        return;
    // A section can become read-only while it is written in (the class built
    // again, the report set closed): it is never changed then.
    if (app.SectionLocked(app.pupil, pe.section, true)) {
        app.StopEditing();
        return;
    }
    // Whatever the keyboard or the clipboard gave, the text stays UTF-8.
    const std::string insert = ValidUtf8(text);
    auto range = [&](uint64_t& start, uint64_t& stop) {
        start = std::min<uint64_t>(from, s->text.size());
        stop = std::clamp<uint64_t>(to, start, s->text.size());
    };
    uint64_t start = 0, stop = 0;
    range(start, stop);
    if (std::string refusal = App::SectionTextTooLong(s->text.size(), s->text.size() - (stop - start) + insert.size());
        !refusal.empty()) {
        app.SetStatus(refusal);
        return;
    }
    if (t.open && (t.pupil != app.pupil || t.section != pe.section || s->text != t.shown))
        app.CommitTyping();
    if (!t.open) {
        t.open = true;
        t.before = s->text;
        t.pupil = app.pupil;
        t.section = pe.section;
        t.student = app.view.pupils[size_t(app.pupil)].student;
        t.subject = SectionSubject(app.view, app.pupil, pe.section);
    }
    range(start, stop); // committing the last run may have put its text back
    s->text.replace(size_t(start), size_t(stop - start), insert);
    t.shown = s->text;
    t.caret = t.anchor = int(start + insert.size());
    t.caretX = -1;
    t.caretTime = app.ReadClock();
}

void DeleteSelection(App& app)
{
    if (!HasSelection(app))
        return;
    const Section* s = EditedSection(app);
    if (s == nullptr)
        return;
    const uint64_t a = editor::ClampedOffset(app.typing.caret, s->text.size()), b = editor::ClampedOffset(app.typing.anchor, s->text.size());
    ReplaceRange(app, std::min(a, b), std::max(a, b), "");
}

void InsertText(App& app, std::string_view text)
{
    const Section* s = EditedSection(app);
    if (s == nullptr)
        return;
    // The selection and the text in one change: a text refused leaves the selection as it was.
    const uint64_t a = editor::ClampedOffset(app.typing.caret, s->text.size()), b = editor::ClampedOffset(app.typing.anchor, s->text.size());
    ReplaceRange(app, std::min(a, b), std::max(a, b), text);
}

void TypeText(App& app, std::string_view text)
{
    if (!app.pageEditor.writing)
        return;
    DeleteSelection(app);
    const std::string typed = ValidUtf8(text);
    for (size_t i = 0; i < typed.size();) {
        const size_t n = markup::CharacterLength(typed, i);
        const Section* s = EditedSection(app);
        if (s == nullptr)
            return;
        const uint64_t caret = editor::ClampedOffset(app.typing.caret, s->text.size());
        if (n == 1 && std::string_view("\t\n !\",.:;?").find(typed[i]) != std::string_view::npos) {
            const ReportPupil& pupil = app.view.pupils[size_t(app.pupil)];
            const std::vector<markup::CaretStop> stops = markup::CaretStops(
                markup::BuildRuns(s->text, app.MakeMarkupContext(app.pupil, app.pageEditor.section)));
            if (auto word = editor::TypedWordMarkup(s->text, caret, typed[i], stops, &pupil))
                ReplaceRange(app, word->begin, word->end, word->markup);
        }
        const uint64_t at = uint64_t(std::max(app.typing.caret, 0));
        ReplaceRange(app, at, at, std::string_view(typed).substr(i, n));
        i += n;
    }
}

void WrapSelection(App& app, std::string_view open, std::string_view close)
{
    const Section* s = EditedSection(app);
    if (s == nullptr || !HasSelection(app))
        return;
    const uint64_t a = editor::ClampedOffset(app.typing.caret, s->text.size()), b = editor::ClampedOffset(app.typing.anchor, s->text.size());
    const uint64_t lo = std::min(a, b), hi = std::max(a, b);
    std::string wrapped(open);
    wrapped += s->text.substr(size_t(lo), size_t(hi - lo));
    wrapped += close;
    ReplaceRange(app, lo, hi, wrapped);
    if (app.pageEditor.writing) {
        app.typing.anchor = int(lo);
        app.typing.caret = int(lo + wrapped.size());
    }
}

void CopySelection(App& app, bool cut)
{
    if (!HasSelection(app))
        return;
    PageEditorState& pe = app.pageEditor;
    pe.copiedMarkup = SelectedText(app);
    pe.copiedText = markup::PlainText(pe.copiedMarkup, app.MakeMarkupContext(app.pupil, pe.section));
    ImGui::SetClipboardText(pe.copiedText.c_str());
    if (cut)
        DeleteSelection(app);
}

std::string ClipboardText()
{
    const char* clip = ImGui::GetClipboardText();
    std::string text = ValidUtf8(clip != nullptr ? clip : "");
    std::erase(text, '\r');
    return text;
}

void Paste(App& app, bool convert)
{
    std::string text = ClipboardText();
    if (text.empty() || EditedSection(app) == nullptr)
        return;
    const PageEditorState& pe = app.pageEditor;
    // What the program copied itself comes back with its markup (a copied
    // grid has none: its text goes in as it reads).
    if (!pe.copiedMarkup.empty() && pe.copiedText == text)
        text = pe.copiedMarkup;
    else if (convert)
        text = markup::ConvertPastedText(text, &app.view.pupils[size_t(app.pupil)]);
    InsertText(app, text);
}

} // namespace editor
} // namespace qv
