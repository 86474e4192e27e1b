// The pupil dialog: adding a pupil to the open class, or changing the
// current pupil, from the report editor. Signed in and online it is the
// full pupil form, saved to the school server; otherwise a short form that
// changes the open class in memory, with undo steps.
#include "app/app.h"

#include <algorithm>
#include <cfloat>

#include "admin/pupil_list.h"
#include "core/file_names.h"
#include "core/widgets.h"
#include "editor/markup_context.h"
#include "editor/styled_runs.h"
#include "imgui.h"
#include "misc/cpp/imgui_stdlib.h"
#include "platform/host.h"
#include "server/request.h"

namespace qv {

namespace {

constexpr ImVec4 kRed(0.85f, 0.2f, 0.2f, 1.0f);
// Sample with every pronoun form the two dialogs preview; it is expanded through the markup code
// for the pupil being typed, so a wrong gender shows before saving.
constexpr const char* kSentence = "[He/She] said [he/she] would bring [his/her] book.";
constexpr const char* kNoAdd = "You may not add pupils: ask the administrator.";
constexpr const char* kNoChange = "You may not change pupils' details: ask the administrator.";

// The known-as name wins over the forename: "Alexander" known as "Alex" is shown as "Alex" and the
// surname. Used for status lines only, so nothing is stored from it.
std::string ShortName(const ReportPupil& p)
{
    std::string out = p.knownAs.empty() ? p.forename : p.knownAs;
    out += ' ';
    out += p.surname;
    return out;
}

} // namespace

void App::DrawPupilDialog()
{
    PupilDialogState& d = pupilDialog;
    // The mode can become Closed between frames, as when the server's reply to SendPupilDialog
    // arrives, and CloseCurrentPopup only works between BeginPopupModal and EndPopup. So the popup
    // is begun once more just to close it.
    if (d.mode == PupilDialogMode::Closed) {
        // Closed from outside the popup: it goes in the next frame it is drawn.
        if (d.opened && ImGui::BeginPopupModal("###pupildlg")) {
            ImGui::CloseCurrentPopup();
            ImGui::EndPopup();
        }
        d.opened = false;
        return;
    }
    const bool adding = d.mode == PupilDialogMode::Add;
    // ImGui takes the id from "###" onwards, so both titles and the bare "###pupildlg" above name
    // the same popup.
    const char* title = adding ? "Add pupil###pupildlg" : "Pupil details###pupildlg";
    const bool full = signedIn && !offline;
    const float scale = host ? host->DpiScale() : 1.0f;
    // Runs once per opening. Each way of closing sets opened back to false, so the next opening
    // starts from fresh state and not from the last pupil's typing.
    if (!d.opened) {
        d.opened = true;
        d.focusFirst = true;
        // -1 means no portrait has been picked here, which makes the short form look up the
        // pupil's stored one.
        d.portrait = -1;
        d.askNoClass = false;
        d.sending = false;
        d.refusal.clear();
        if (full) {
            d.form = legacy::Student();
            // 1 is "She" in the form's radio buttons; a pupil found below overwrites it with their
            // own.
            d.form.gender = 1;
            if (!adding) {
                for (const legacy::Student& s : schoolData.students)
                    if (s.id == pupilForm.student)
                        d.form = s;
            } else {
                // A new pupil starts in the open class; with all classes open, in the teacher's
                // own class; otherwise in none. So an open class of 12 gives 12.
                d.form.form_id = view.form > 0 ? view.form : view.form == kAllClasses ? teacher.form_id : 0;
                d.form.copies = 1;
            }
            // Done before the form is first drawn, because DrawPupilForm tests the date with
            // IsIsoDate and holds back Save if it fails.
            CutDob(d.form);
        }
        // The pivot of 0.5, 0.5 puts the popup's middle, not its corner, at the centre. It is set
        // in the opening frame only, so the dialog can be dragged afterwards.
        ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
        ImGui::OpenPopup(title);
    }
    const float width = (full ? 640 : 440) * scale;
    // Equal least and greatest widths fix the width, leaving auto-resize to change only the height
    // as lines come and go.
    ImGui::SetNextWindowSizeConstraints(ImVec2(width, 0), ImVec2(width, FLT_MAX));
    bool keep = true;
    // False when ImGui has closed the popup itself, for example by the cross in the title bar.
    // EndPopup must not be called then, so the state is put right and the function leaves.
    if (!ImGui::BeginPopupModal(title, &keep, ImGuiWindowFlags_AlwaysAutoResize)) {
        d.mode = PupilDialogMode::Closed;
        d.opened = false;
        return;
    }
    if (full)
        DrawPupilDialogFull();
    else
        DrawPupilDialogShort();
    // ImGui doesn't close a modal on Escape, so it is tested here. While the "No class?" question
    // is up or about to open, Escape leaves the dialog alone.
    if (!keep || (d.mode != PupilDialogMode::Closed && !d.askNoClass && !ImGui::IsPopupOpen("No class?")
                  && ImGui::IsKeyPressed(ImGuiKey_Escape)))
        d.mode = PupilDialogMode::Closed;
    // Catches a close set by either body in this same frame, while the popup is still the current
    // one.
    if (d.mode == PupilDialogMode::Closed) {
        ImGui::CloseCurrentPopup();
        d.opened = false;
    }
    ImGui::EndPopup();
}

// Draws the school version, editing d.form and not the report's own pupil. Nothing reaches the
// pupil's record on the server until SendPupilDialog; Cancel just drops the copy.
void App::DrawPupilDialogFull()
{
    PupilDialogState& d = pupilDialog;
    const bool adding = d.mode == PupilDialogMode::Add;
    const float scale = host ? host->DpiScale() : 1.0f;

    std::string path;
    if (TakeDroppedFile(path)) {
        // The picture is named after the pupil and the file without its extension: photo.png gives
        // "Portrait - Alex Reed - photo".
        std::string name = "Portrait - ";
        name += d.form.forename;
        name += ' ';
        name += d.form.surname;
        name += " - ";
        name += Utf8FromPath(PathFromUtf8(path).stem());
        SetStatus("Sending the portrait...");
        UploadPictureFile(path, int(PictureKind::Portrait), name, [this](int32_t id, const std::string& error) {
            // An id of 0 marks a failed upload. A good id goes only into the form, so the pupil's
            // record is unchanged until Save.
            if (id == 0) {
                SetStatus("The portrait wasn't added: " + error + ".");
                return;
            }
            if (pupilDialog.mode != PupilDialogMode::Closed)
                pupilDialog.form.image_id = id;
            SetStatus("The portrait is in: Save to keep it.");
        });
    }

    const bool mayBeSaved = DrawPupilForm(d.form, 120 * scale, adding);
    if (!d.form.forename.empty() || !d.form.knownas.empty()) {
        // A temporary pupil made from what is typed, so the sample follows the form and not the
        // saved record. The context keeps a pointer to it, so it must live until PlainText
        // returns.
        ReportPupil reader;
        reader.forename = d.form.forename;
        reader.knownAs = d.form.knownas;
        reader.gender = d.form.gender;
        MarkupContext context = MakeMarkupContext(-1, section);
        context.pupil = &reader;
        ImGui::TextDisabled("Reads: %s", markup::PlainText(kSentence, context).c_str());
    }
    if (!d.refusal.empty())
        ImGui::TextColored(kRed, "%s", d.refusal.c_str());

    const bool right = MayEditPupils(adding ? PupilEdit::Add : PupilEdit::Change);
    // Only an administrator may save a pupil with no class, and they are asked to confirm it;
    // anyone else must choose one.
    const bool classOk = IsAdministrator() || d.form.form_id > 0;
    const float button = 100 * scale;
    const bool enabled = mayBeSaved && right && classOk && !d.sending;
    ImGui::BeginDisabled(!enabled);
    if (ImGui::Button(adding ? "Add" : "Save", ImVec2(button, 0)) && enabled) {
        CommitTyping();
        if (d.form.form_id > 0)
            SendPupilDialog();
        else
            d.askNoClass = true;
    }
    ImGui::EndDisabled();
    // The missing right is tested first, so someone who can't save at all isn't told to choose a
    // class.
    if (!right)
        ui::Tooltip(adding ? kNoAdd : kNoChange);
    else if (!classOk)
        ui::Tooltip("Choose their class.");
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(button, 0)))
        d.mode = PupilDialogMode::Closed;

    if (d.askNoClass) {
        d.askNoClass = false;
        ImGui::OpenPopup("No class?");
    }
    if (ImGui::BeginPopupModal("No class?", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::TextUnformatted("With no class, they're taken as no longer at the school (their reports are kept). Carry on?");
        if (ImGui::Button("Yes", ImVec2(button, 0))) {
            SendPupilDialog();
            ImGui::CloseCurrentPopup();
        }
        ImGui::SameLine();
        // The question also closes if the dialog under it has been closed.
        if (ImGui::Button("No", ImVec2(button, 0)) || d.mode == PupilDialogMode::Closed)
            ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
}

void App::SendPupilDialog()
{
    PupilDialogState& d = pupilDialog;
    legacy::Student copy = d.form;
    // Works on a copy, so the boxes stay as typed. With forename "Alexander" and an empty Known
    // as, "Alexander" is sent as both.
    if (copy.knownas.empty())
        copy.knownas = copy.forename;
    if (copy.forename.empty())
        copy.forename = copy.knownas;
    const bool adding = d.mode == PupilDialogMode::Add;
    if (adding)
        copy.id = 0;
    // The name is taken now because the reply comes later, when the form may have changed.
    const std::string name = PupilDisplayName(copy);
    // Save stays disabled while this is set, so a second click can't send the pupil twice. The
    // reply clears it whether or not the save worked.
    d.sending = true;
    d.refusal.clear();
    // The dialog stays up with what was typed until the server has it.
    AdminWrite("uploadstudent", LoginRequest().AddStudent(copy), {"getstudents"},
        [this, adding, name](bool ok, const std::string& error) {
            pupilDialog.sending = false;
            if (!ok) {
                // The mode is left alone on failure, so the dialog stays open and
                // DrawPupilDialogFull shows this text in red.
                pupilDialog.refusal = "It wasn't saved: " + error;
                SetStatus(pupilDialog.refusal);
                return;
            }
            pupilDialog.mode = PupilDialogMode::Closed;
            SetStatus((adding ? "Added " : "Saved ") + name + ".");
        },
        false);
}

// Edits pupilForm in place. The open class changes only when AddDialogPupil or ChangeDialogPupil
// copies it in, so Cancel has nothing to put back.
void App::DrawPupilDialogShort()
{
    PupilDialogState& d = pupilDialog;
    ReportPupil& p = pupilForm;
    const bool adding = d.mode == PupilDialogMode::Add;
    const float scale = host ? host->DpiScale() : 1.0f;
    const float x = 100 * scale;
    auto row = [&](const char* label, const char* id, std::string& text, const char* tooltip) {
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(label);
        ImGui::SameLine(x);
        ImGui::SetNextItemWidth(-FLT_MIN);
        // Focus is asked for just before the box that should get it, and the flag is cleared at
        // once, so only the first row drawn, Forename, takes it.
        if (d.focusFirst) {
            ImGui::SetKeyboardFocusHere();
            d.focusFirst = false;
        }
        ImGui::InputText(id, &text);
        ui::Tooltip(tooltip);
    };
    row("Forename", "##forename", p.forename, "The pupil's legal forename.");
    row("Known as", "##knownas", p.knownAs,
        "The name used in reports, if different (\"Alex\" for Alexander). Leave empty to use the forename.");
    row("Surname", "##surname", p.surname, nullptr);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Gender");
    ImGui::SameLine(x);
    ImGui::RadioButton("Boy (he)", &p.gender, 0);
    ImGui::SameLine();
    ImGui::RadioButton("Girl (she)", &p.gender, 1);
    ImGui::SameLine();
    ImGui::RadioButton("They", &p.gender, 2);
    row("UPN", "##upn", p.upn, "Unique pupil number (optional).");

    int32_t portrait = 0;
    if (d.portrait != -1) {
        portrait = d.portrait;
    } else if (!adding) {
        for (const legacy::Student& s : schoolData.students)
            if (s.id == p.student)
                portrait = s.image_id;
    }
    std::string portraitName = "(none)";
    // A portrait of 0 means none, so it keeps "(none)" whatever the image list holds.
    for (const legacy::Image& image : schoolData.images)
        if (image.id == portrait && portrait != 0)
            portraitName = image.name;
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Portrait");
    ImGui::SameLine(x);
    ImGui::TextUnformatted(portraitName.c_str());
    ImGui::SameLine();
    ImGui::TextDisabled("(sign in to the school to add one)");
    std::string path;
    if (TakeDroppedFile(path))
        SetStatus("Portraits are kept at the school: sign in to add one.");

    if (!p.forename.empty()) {
        MarkupContext context = MakeMarkupContext(-1, section);
        context.pupil = &p;
        ImGui::TextDisabled("Reads: %s", markup::PlainText(kSentence, context).c_str());
    }

    const float button = 100 * scale;
    const bool ready = !p.forename.empty() && !p.surname.empty();
    ImGui::BeginDisabled(!ready);
    const bool clicked = ImGui::Button(adding ? "Add" : "Save", ImVec2(button, 0));
    ImGui::EndDisabled();
    // BeginDisabled doesn't stop key presses, so Enter is tested against ready as well; it can't
    // save a pupil lacking a forename or surname.
    const bool pressed = ready
        && (clicked || ImGui::IsKeyPressed(ImGuiKey_Enter) || ImGui::IsKeyPressed(ImGuiKey_KeypadEnter));
    ImGui::SameLine();
    // Returns before the press is acted on, so Cancel wins over an Enter in the same frame.
    if (ImGui::Button("Cancel", ImVec2(button, 0))) {
        d.mode = PupilDialogMode::Closed;
        return;
    }
    if (!pressed)
        return;
    CommitTyping();
    if (adding)
        AddDialogPupil();
    else
        ChangeDialogPupil();
    d.mode = PupilDialogMode::Closed;
}

// Adds the pupil and an empty row at the same index in view.pupils and view.rows, which must stay
// in step, then records how to take both out again.
void App::AddDialogPupil()
{
    ReportPupil added = pupilForm;
    if (added.className.empty())
        added.className = view.className;
    if (added.yearName.empty())
        added.yearName = view.yearName;
    ReportRow row;
    // One entry for each section of the open layout, to match what the other code indexes by
    // section.
    row.sections.resize(view.layout.sections.size());
    row.layout = -1;
    row.document = 0;
    // Holds its own copies of the pupil and row, since it runs again as the redo step, when
    // pupilForm may hold someone else.
    auto append = [this, added, row] {
        view.pupils.push_back(added);
        view.rows.push_back(row);
        groupWriter.chosen.resize(view.pupils.size(), 0);
    };
    // Taken before the append: with 24 pupils, 0 to 23, the new one is 24.
    const int index = int(view.pupils.size());
    append();
    undo.Record("Add pupil",
        [this, index] {
            if (index >= int(view.pupils.size()) || index >= int(view.rows.size()))
                return;
            // Both calls come before the erase, while the indexes still point at the same pupils
            // as before.
            CommitTyping();
            StopEditing();
            view.pupils.erase(view.pupils.begin() + index);
            view.rows.erase(view.rows.begin() + index);
            groupWriter.chosen.resize(view.pupils.size(), 0);
            // The selection holds indexes, so later ones move down: taking out 5 turns 3, 5, 7
            // into 3, 6.
            std::erase(selectedPupils, index);
            for (int& chosen : selectedPupils)
                if (chosen > index)
                    chosen--;
            // Keeps the current pupil in range. If 24 was current and 24 pupils are left, it
            // becomes 23; with none left the inner max makes it 0, not -1.
            pupil = std::clamp(pupil, 0, std::max(0, int(view.pupils.size()) - 1));
        },
        append, {});
    SelectPupil(index);
    SetStatus("Added " + ShortName(added) + ".");
}

void App::ChangeDialogPupil()
{
    // The index is fixed here for undo and redo, so they write to this pupil even when another has
    // become current.
    const int index = pupil;
    if (index < 0 || index >= int(view.pupils.size()))
        return;
    const ReportPupil before = view.pupils[size_t(index)];
    const ReportPupil after = pupilForm;
    view.pupils[size_t(index)] = after;
    auto put = [this, index](const ReportPupil& record) {
        // The list may be shorter when a step is replayed; then the step does nothing. The index
        // was checked against zero above.
        if (index < int(view.pupils.size()))
            view.pupils[size_t(index)] = record;
    };
    undo.Record("Pupil details", [put, before] { put(before); }, [put, after] { put(after); }, {});
    SetStatus("Saved " + ShortName(after) + ".");
}

} // namespace qv
