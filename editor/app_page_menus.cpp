// The report page's edit and pronoun menus, drawn after the pages from the
// requests a right click left, and the popups that go with them.
#include "editor/app_page_menus.h"

#include <algorithm>

#include "app/app.h"
#include "core/text.h"
#include "core/widgets.h"
#include "editor/app_section_controls.h"
#include "editor/app_section_editor.h"
#include "editor/favourites.h"
#include "editor/page_menus.h"
#include "editor/styled_runs.h"
#include "editor/words_to_markup.h"
#include "imgui.h"
#include "layout/parts.h"

namespace qv::editor {

namespace {

float Dpi(const App& app) { return app.host ? app.host->DpiScale() : 1.0f; }

// The section the edit menu works on: the one written in, else the current one.
int MenuSection(const App& app) { return app.pageEditor.writing ? app.pageEditor.section : app.section; }

bool Item(const char* label, const char* shortcut, bool enabled, const char* tooltip = nullptr)
{
    const bool chosen = ImGui::MenuItem(label, shortcut, false, enabled);
    ui::Tooltip(tooltip);
    return chosen;
}

// The clipboard's text, as it is, for the Raw forms and "as it is".
void InsertClipboard(App& app, const char* open, const char* close)
{
    InsertText(app, open + ClipboardText() + close);
}

// The first entry goes through Paste, which tidies; the others use InsertClipboard, which only
// puts the given tags round the clipboard's text. The raw entries therefore differ just in their
// opening tag.
void DrawPasteSpecial(App& app)
{
    if (Item("Paste from Word", "Ctrl+Shift+V", true, "Tidies the text and turns names and pronouns into markup."))
        Paste(app, true);
    if (Item("Paste from Word (as it is)", nullptr, true,
            "The text exactly as copied: no tidying, names and pronouns left as words."))
        InsertClipboard(app, "", "");
    ImGui::Separator();
    ImGui::TextDisabled("Raw (line breaks and spacing kept):");
    if (Item("Raw, left aligned", nullptr, true))
        InsertClipboard(app, "[raw]", "[/raw]");
    if (Item("Raw, centred", nullptr, true))
        InsertClipboard(app, "[raw,c]", "[/raw]");
    if (Item("Raw, right aligned", nullptr, true))
        InsertClipboard(app, "[raw,r]", "[/raw]");
}

void DrawFormatting(App& app)
{
    struct Wrap {
        const char* label;
        const char* shortcut;
        const char* open;
        const char* close;
    };
    static const Wrap wraps[] = {{"Bold", "Ctrl+B", "[b]", "[/b]"}, {"Italic", "Ctrl+I", "[i]", "[/i]"},
        {"Underline", "Ctrl+U", "[u]", "[/u]"}, {"Strike through", nullptr, "[s]", "[/s]"}};
    for (const Wrap& w : wraps)
        if (Item(w.label, w.shortcut, true))
            WrapSelection(app, w.open, w.close);
    if (ImGui::BeginMenu("Colour")) {
        for (const char* name : ColourNames())
            if (Item(Capitalised(name).c_str(), nullptr, true))
                WrapSelection(app, FormatTag(name, false), FormatTag(name, true));
        ImGui::EndMenu();
    }
    ImGui::Separator();
    if (Item("Clear formatting", nullptr, true,
            "Takes bold, italic, underline, strike-through and colours off the selected text."))
        ClearFormatting(app);
}

void DrawInsert(App& app)
{
    for (const SymbolGroup& group : SymbolGroups()) {
        if (!ImGui::BeginMenu(group.name))
            continue;
        for (uint32_t c : group.codePoints) {
            const std::string character = Utf8Of(c);
            if (Item(character.c_str(), nullptr, true))
                InsertText(app, character);
        }
        ImGui::EndMenu();
    }
    ImGui::Separator();
    if (ImGui::BeginMenu("Bullet")) {
        const std::vector<const char*>& names = BulletNames();
        // The code carries the position in BulletNames, counted from 0, so the third name inserts
        // bullet number 2.
        for (size_t i = 0; i < names.size(); i++)
            if (Item(names[i], nullptr, true))
                InsertText(app, "[bullet," + std::to_string(i) + "]");
        ImGui::EndMenu();
    }
    auto items = [&app](const std::vector<InsertItem>& list) {
        for (const InsertItem& item : list)
            if (Item(item.label.c_str(), nullptr, true))
                InsertText(app, item.code);
    };
    items(FaceItems());
    ImGui::Separator();
    items(TickItems());
    items(CrossItems());
}

void DrawFavouriteLevels(App& app, bool selected)
{
    for (const std::string& level : favourites::Levels()) {
        if (!Item(level.c_str(), nullptr, selected))
            continue;
        // The command runs separately for each line that FavouriteLines gives, so two lines added
        // under one level make two favourites.
        for (const std::string& line : FavouriteLines(SelectedText(app)))
            app.RunCommand("favourite.add", {{"text", line}, {"level", level}});
    }
}

// row and section must exist, which DrawEditMenu checks first. A scale with a list of choices
// stores the position in that list as text, so the third choice is "2"; a typed scale shows its
// value as it is. An empty value means no grade.
void DrawGrades(App& app, int row, int section, bool editable)
{
    const std::string& grade = app.view.rows[size_t(row)].sections[size_t(section)].grade;
    const std::vector<GradeMenuScale> scales = GradeMenuScales(app.view.style.grades, grade);
    if (scales.empty()) {
        ImGui::TextDisabled("The school has no grades set up (Admin > School details).");
        return;
    }
    for (const GradeMenuScale& s : scales) {
        if (s.typed) {
            const std::string label = s.value.empty() ? s.name + "..." : s.name + ": " + s.value + "...";
            // Text can't be typed within the menu, so this fills in the state of the grade prompt,
            // which DrawGradePopups draws after the menu.
            if (Item(label.c_str(), nullptr, editable))
                app.gradePrompt = {true, row, section, s.scale, s.value, s.name, {}};
            continue;
        }
        const std::string menu = s.name + "##g" + std::to_string(s.scale);
        if (!ImGui::BeginMenu(menu.c_str(), editable))
            continue;
        if (ImGui::MenuItem("- - -", nullptr, s.value.empty()))
            app.SetGrade(row, section, s.scale, "");
        for (size_t i = 0; i < s.choices.size(); i++) {
            const std::string index = std::to_string(i);
            const std::string label = s.choices[i] + "##o" + index;
            if (ImGui::MenuItem(label.c_str(), nullptr, s.value == index))
                app.SetGrade(row, section, s.scale, index);
        }
        ImGui::EndMenu();
    }
}

// A pronoun code's three modes, and the his/her switch.
void DrawPronounItems(App& app, const std::string& code)
{
    const int row = app.pupil, section = app.pageEditor.section;
    const ReportPupil& pupil = app.view.pupils[size_t(row)];
    const MarkupContext context = app.MakeMarkupContext(row, section);
    const std::string name = pupil.knownAs.empty() ? pupil.forename : pupil.knownAs;
    // Worked out behind "x " and then taken from the third character on, so the label shows the
    // pronoun as it reads inside a sentence: "x he" gives "he". The size test is needed because
    // substr(2) throws on a shorter string.
    const std::string asPronoun = markup::PlainText("x " + markup::WithPronounMode(code, 1), context);
    const std::string pronoun = asPronoun.size() >= 2 ? asPronoun.substr(2) : "";
    const std::string forcedName = markup::PlainText(markup::WithPronounMode(code, 2), context);
    const int mode = PronounMode(code);
    struct Choice {
        std::string label;
        const char* undo;
    };
    // Kept in the order of the modes, since the loop below uses the index as the mode: 0
    // automatic, 1 the pronoun, 2 the name.
    const Choice choices[] = {
        {"Automatic (" + name + " first, then " + pronoun + ")", "Pronoun: automatic"},
        {"Force '" + pronoun + "'", "Pronoun: force pronoun"},
        {"Force '" + forcedName + "'", "Pronoun: force name"},
    };
    for (int m = 0; m < 3; m++)
        if (ImGui::MenuItem(choices[m].label.c_str(), nullptr, mode == m))
            ReplaceMenuCode(app, markup::WithPronounMode(code, m), choices[m].undo);
    const std::string switched = markup::TogglePossessive(code);
    // A code that has no other form comes back unchanged, and then no switch is offered.
    if (switched != code) {
        ImGui::Separator();
        if (ImGui::MenuItem(PossessiveSwitchLabel(code).c_str()))
            ReplaceMenuCode(app, switched, "Switch his/her");
    }
    ImGui::Separator();
    ImGui::TextDisabled("%s", code.c_str());
}

// Works on pe.menuCode, which comes in two forms: markup to convert to, marked by a prefix, or a
// pronoun code already in the text, which gets its modes. The whole edit menu follows, so a right
// click on a pronoun loses none of the usual entries.
void DrawPronounMenu(App& app)
{
    PageEditorState& pe = app.pageEditor;
    if (!pe.writing || app.pupil < 0 || size_t(app.pupil) >= app.view.pupils.size()
        || SectionAt(app, app.pupil, pe.section) == nullptr) {
        ImGui::CloseCurrentPopup(); // the section is no longer written in: nothing to act on
        return;
    }
    const std::string code = pe.menuCode; // a choice below replaces it
    static constexpr std::string_view kConvert = "convert:";
    if (code.compare(0, kConvert.size(), kConvert) == 0) {
        // What follows the eight characters of the prefix is the markup itself, used both in the
        // label and as the replacement.
        const std::string markup = code.substr(kConvert.size());
        if (ImGui::MenuItem(("Convert to " + markup).c_str()))
            ReplaceMenuCode(app, markup, "Convert to markup");
        ImGui::TextDisabled("Names and pronouns in markup follow the pupil.");
    } else {
        DrawPronounItems(app, code);
    }
    ImGui::Separator();
    DrawEditMenu(app);
}

// resetWanted is raised inside the edit menu, but the question is opened here: OpenPopup and
// BeginPopupModal must share one ID stack, and the question has to outlive the menu that asked for
// it.
void DrawResetConfirm(App& app)
{
    if (app.resetWanted) {
        app.resetWanted = false;
        ImGui::OpenPopup("Reset the section?");
    }
    if (!ImGui::BeginPopupModal("Reset the section?", nullptr,
            ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings))
        return;
    ImGui::TextUnformatted("Back to how the layout starts this section? (Ctrl+Z puts it back.)");
    const float width = 120 * Dpi(app);
    const bool reset = ImGui::Button("Reset", ImVec2(width, 0));
    ImGui::SameLine();
    const bool cancel = ImGui::Button("Cancel", ImVec2(width, 0)) || ImGui::IsKeyPressed(ImGuiKey_Escape);
    // The question can stay open for many frames, so the section is looked for again before it's
    // changed.
    if (reset && app.HasSection(app.pupil, app.section)) {
        // The n-th written or grid part of the pupil's layout starts section n.
        std::string text;
        int count = 0;
        for (const page::Part& part : app.view.LayoutForRow(app.pupil).parts)
            if (part.kind == page::kReport || part.kind == page::kGrid) {
                // Only parts of the two kinds move the count, and it's compared before it grows.
                // For a layout of another kind of part, a report, a grid and a report, section 1
                // is the grid and section 2 the last report. With no match, text stays empty.
                if (count++ == app.section) {
                    text = part.text;
                    break;
                }
            }
        app.RestoreSectionText(app.pupil, app.section, text, "Reset to the layout's text");
    }
    if (reset || cancel)
        ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

} // namespace

void ClearFormatting(App& app)
{
    if (!HasSelection(app))
        return;
    const std::string cleared = WithoutFormatting(SelectedText(app));
    // Noted before InsertText moves the caret. It's the smaller of the two ends because a
    // selection can be made backwards.
    const int from = std::min(app.typing.caret, app.typing.anchor);
    InsertText(app, cleared);
    // Selects the cleared text again, so another format can follow. If the selection started at 10
    // and clears to the four characters of "word", the caret is now at 14 and the anchor goes back
    // to 10. A caret anywhere else means the text didn't go in just so, and the selection is left
    // alone.
    if (app.pageEditor.writing && app.typing.caret == from + int(cleared.size())) {
        app.typing.anchor = from;
    }
}

// Puts code in the place of the characters from menuBegin to menuEnd. Typing is committed before
// the section is fetched, so the text read here already includes it. The popup closes whether or
// not the change was made.
void ReplaceMenuCode(App& app, const std::string& code, const char* label)
{
    app.CommitTyping();
    PageEditorState& pe = app.pageEditor;
    const Section* s = SectionAt(app, app.pupil, pe.section);
    // The positions date from the right click, so they're checked against the text's present size;
    // a range that is reversed or runs past the end changes nothing.
    if (s != nullptr && pe.writing && pe.menuBegin <= pe.menuEnd && pe.menuEnd <= s->text.size()) {
        std::string text = s->text;
        text.replace(size_t(pe.menuBegin), size_t(pe.menuEnd - pe.menuBegin), code);
        // An empty answer from SetSectionText means the text was taken. The caret then goes just
        // after the new code: a start of 5 and a code 6 long give 11.
        if (app.SetSectionText(app.pupil, pe.section, text, label).empty() && pe.writing) {
            app.typing.caret = app.typing.anchor = int(pe.menuBegin + code.size());
            app.typing.caretX = -1;
        }
    }
    ImGui::CloseCurrentPopup();
}

// Used for the right-click menu and for the foot of the pronoun menu. The entries have different
// needs: copying wants only a selection, so it works in a locked section too; cutting wants a
// selection in an unlocked one; pasting and inserting also need writing to be under way;
// favourites and AI leave grids out.
void DrawEditMenu(App& app)
{
    const int row = app.pupil, section = MenuSection(app);
    // Tested against view.rows as well, since DrawGrades indexes the row and section without
    // checks.
    const bool exists = app.HasSection(row, section) && row >= 0 && size_t(row) < app.view.rows.size()
        && section >= 0 && size_t(section) < app.view.rows[size_t(row)].sections.size();
    const bool editable = exists && !app.SectionLocked(row, section, false);
    const bool grid = exists && app.view.IsGridSection(row, section);
    const bool selected = HasSelection(app);
    const bool editing = app.pageEditor.writing;

    if (Item("Cut", "Ctrl+X", selected && editable))
        CopySelection(app, true);
    if (Item("Copy", "Ctrl+C", selected))
        CopySelection(app, false);
    if (Item("Paste", "Ctrl+V", editing && editable, "Pastes with its markup, so names and pronouns fit this pupil."))
        Paste(app, false);
    if (ImGui::BeginMenu("Paste special", editing && editable)) {
        DrawPasteSpecial(app);
        ImGui::EndMenu();
    }
    ImGui::Separator();
    if (Item("Undo", "Ctrl+Z", true))
        app.RunCommand("edit.undo", {});
    if (Item("Redo", "Ctrl+Y", true))
        app.RunCommand("edit.redo", {});
    ImGui::Separator();
    if (ImGui::BeginMenu("Formatting", selected && editable)) {
        DrawFormatting(app);
        ImGui::EndMenu();
    }
    if (!selected)
        ui::Tooltip("Select some text first.");
    if (ImGui::BeginMenu("Insert", editing && editable)) {
        DrawInsert(app);
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Add to favourites", exists && !grid)) {
        DrawFavouriteLevels(app, selected);
        ImGui::EndMenu();
    }
    if (!selected)
        ui::Tooltip("Select the text first (each line becomes a favourite).");
    // With exists tested first, the menu is left out altogether when there's no section, rather
    // than greyed like the ones above.
    if (exists && ImGui::BeginMenu("Grades", editable)) {
        DrawGrades(app, row, section, editable);
        ImGui::EndMenu();
    }
    if (exists && !grid && app.AiAllowed(1) && ImGui::BeginMenu("AI")) {
        app.DrawAiMenu();
        ImGui::EndMenu();
    }
    if (exists && ImGui::BeginMenu("Restore")) {
        app.DrawRestoreItems(section);
        ImGui::Separator();
        // Only raises the flag; DrawResetConfirm asks before anything changes.
        if (Item(grid ? "Reset the grid" : "Reset to the layout's text", nullptr, editable,
                "Back to how the layout starts it (Ctrl+Z puts it back)."))
            app.resetWanted = true;
        ImGui::EndMenu();
    }
    ImGui::Separator();
    if (Item("Spellchecker...", nullptr, true))
        app.spellchecker.open = true;
}

// DrawMenus calls this after the edit menu, so a reset asked for there opens its question in the
// same frame.
void DrawGradePopups(App& app)
{
    DrawGradePrompt(app);
    DrawResetConfirm(app);
}

// Each request flag is lowered as it's read, so it opens its popup once, and BeginPopup then draws
// the popup on each frame until it closes. Each pair of OpenPopup and BeginPopup runs at the same
// level, outside the other popups, so that their IDs match.
void DrawMenus(App& app)
{
    PageEditorState& pe = app.pageEditor;
    if (pe.editMenuWanted) {
        pe.editMenuWanted = false;
        ImGui::OpenPopup("EditMenu");
    }
    if (ImGui::BeginPopup("EditMenu")) {
        DrawEditMenu(app);
        ImGui::EndPopup();
    }
    DrawGradePopups(app);
    if (pe.pronounMenuWanted) {
        pe.pronounMenuWanted = false;
        ImGui::OpenPopup("PronounMenu");
    }
    if (ImGui::BeginPopup("PronounMenu")) {
        DrawPronounMenu(app);
        ImGui::EndPopup();
    }
}

} // namespace qv::editor
