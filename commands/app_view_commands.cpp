// The view, window, output and service commands: most set a flag or hand
// over to the subsystem that does the work, which reports in the status bar.
#include "app/app.h"

#include <algorithm>

#include "editor/group_writer.h"
#include "imgui.h"
#include "imgui_internal.h"

namespace qv {

namespace {

// A window with that identifier that the library already has comes to the
// front; a closed one shows on the next frame.
void BringToFront(const char* name)
{
    // Commands can run where no ImGui context exists. The window lookup needs one, so only the
    // open flag takes effect then.
    if (!ImGui::GetCurrentContext())
        return;
    if (ImGuiWindow* window = ImGui::FindWindowByName(name))
        ImGui::FocusWindow(window);
}

// open is the App's own flag, so setting it is what shows the window. The name must be the one the
// window is drawn under: with another name the window still opens but isn't brought to the front.
cmd::Result OpenWindow(bool& open, const char* name)
{
    open = true;
    BringToFront(name);
    return cmd::Result::Ok();
}

// Every outcome answers Ok, so a caller that wants to know whether anything was sent has to read
// the message. "Saving..." tells that a save was started, not that it has finished.
cmd::Result FileSave(App& app)
{
    if (!app.signedIn)
        return cmd::Result::Ok("The demonstration school isn't saved.");
    // Unsaved sections are tested first: "Everything is saved." may only be said when there are
    // none.
    if (app.HasUnsavedSections()) {
        app.SaveNext();
        return cmd::Result::Ok("Saving...");
    }
    // Never "Everything is saved." over changes kept here that couldn't be read.
    return cmd::Result::Ok(app.pendingUnreadable.empty() ? "Everything is saved." : app.pendingUnreadable);
}

// Fit width is switched off first, or the next fitting would replace the zoom asked for. The clamp
// also covers callers that did not limit the value: 5 becomes 4.
cmd::Result Zoom(App& app, float zoom)
{
    app.settings.fit_width = false;
    app.settings.report_zoom = std::clamp(zoom, 0.25f, 4.0f);
    return cmd::Result::Ok();
}

cmd::Result FitWidth(App& app, const cmd::Args& args)
{
    // report_zoom is left alone, so switching the fitting off keeps the page at the zoom it has at
    // that moment.
    app.settings.fit_width = args.Flag("on");
    app.SaveSettings();
    return cmd::Result::Ok();
}

cmd::Result Theme(App& app, const cmd::Args& args)
{
    const std::string& theme = args.Get("theme");
    // "system" isn't tested by name: it is the 0 that remains after light (1) and dark (2). These
    // numbers go into the settings, so changing them would change the meaning of what is stored.
    app.settings.theme = theme == "light" ? 1 : theme == "dark" ? 2 : 0;
    // Only flags the change; the command itself doesn't touch the style.
    app.themeChanged = true;
    app.SaveSettings();
    return cmd::Result::Ok();
}

cmd::Result OpenGroupWriter(App& app)
{
    int column = app.ReportSectionIndex(app.pupil, app.section);
    // A negative index means that the selected section has no column of its own, and the first
    // column is used instead.
    app.groupWriter.column = column < 0 ? 0 : column;
    // Called before the window is opened, so that the choice of pupils is matched to the present
    // class list by the time it is drawn.
    editor::FollowPupils(app.groupWriter.chosen, app.groupWriter.students, app.view.pupils);
    return OpenWindow(app.groupWriter.open, "GroupWriter");
}

// Clears the filter and the row only. The form's values and the last result are cleared by
// DrawCommandPalette when it sees the palette open after being closed, so using this on an open
// palette leaves them in place.
cmd::Result OpenPalette(App& app)
{
    app.palette.open = true;
    app.palette.filter.fill('\0');
    app.palette.selected = 0;
    return cmd::Result::Ok();
}

cmd::Result BanksUpdate(App& app)
{
    // One check at a time: a second request while the download is busy starts nothing and still
    // answers Ok.
    if (app.banksDownload.Busy())
        return cmd::Result::Ok("Already checking.");
    app.CheckBanks(true);
    return cmd::Result::Ok("Checking for new statement banks...");
}

// Holds plain pointers and owns no text, so it should be filled from string literals, which last
// as long as the program.
struct Entry {
    const char* name;
    const char* title;
    const char* description;
    const char* shortcut;
};

} // namespace

void App::AddViewCommands(std::vector<cmd::Command>& out)
{
    // Returns the command just added so that unavailable can be set in the same statement. Don't
    // keep the reference: the next push_back may move the vector's contents.
    auto add = [&out](Entry e, std::vector<cmd::Param> params,
                   std::function<cmd::Result(const cmd::Args&)> run) -> cmd::Command& {
        out.push_back(cmd::MakeCommand(e.name, e.title, e.description, std::move(params), std::move(run)));
        out.back().shortcut = e.shortcut;
        return out.back();
    };
    // An empty reason means that the command can run, which is how the palette reads it. Given to
    // the commands that must not depend on any other condition, such as help and the update check.
    auto always = [] { return std::string(); };

    add({"help.check_updates", "Check for updates",
            "Opens the Updates window and asks the website whether there's a newer release (its signed update "
            "information). Nothing is downloaded or installed without the person choosing to.",
            ""},
        {}, [this](const cmd::Args&) {
            CheckForUpdates(false);
            return cmd::Result::Ok();
        })
        .unavailable = always;
    cmd::Param page;
    page.name = "page";
    page.kind = cmd::ParamKind::Text;
    // Not marked as required here: an empty page is handed to ShowHelp, which opens the first page
    // for it.
    page.description = "The page's name, optionally with #heading (empty: Getting started).";
    add({"help.open", "Help", "Opens the Help window at a page (\"printing\", \"printing#booklets\"), or the first page.",
            ""},
        {page}, [this](const cmd::Args& a) {
            ShowHelp(a.Get("page"));
            return cmd::Result::Ok();
        })
        .unavailable = always;
    add({"account.sign_out", "Sign out",
            "Signs out to the Teacher login window (anything unsaved is kept and sent at the next sign-in).", ""},
        {}, [this](const cmd::Args&) {
            SignOut();
            return cmd::Result::Ok();
        });
    add({"reports.refresh", "Refresh everyone's reports",
            "Fetches the latest reports for this class from the school server (what other teachers have written), "
            "after saving yours.",
            ""},
        {}, [this](const cmd::Args&) {
            // A refusal is no success: an assistant or a script is told why,
            // and when it can run. Only a refresh that goes ahead starts the
            // minute again; a refused one says why on the status line.
            const double started = refreshTime;
            RefreshReports();
            return refreshTime != started ? cmd::Result::Ok() : cmd::Result::Fail(statusText);
        });
    add({"banks.update", "Check for new statement banks",
            "Checks the website for new or changed statement banks and downloads them (also done once a day).", ""},
        {}, [this](const cmd::Args&) { return BanksUpdate(*this); })
        .unavailable = always;
    add({"file.save", "Save",
            "Sends every change to the school server now (it also happens on changing pupil and every minute). The "
            "demonstration school is kept in memory only.",
            "Ctrl+S"},
        {}, [this](const cmd::Args&) { return FileSave(*this); });

    cmd::Param zoom;
    zoom.name = "zoom";
    zoom.kind = cmd::ParamKind::Number;
    zoom.description = "Zoom, 0.25 to 4 (1 = actual size).";
    zoom.required = true;
    // The same limits as the clamp in Zoom. Keep the two alike, or a value accepted here would be
    // changed there without a word.
    zoom.min = 0.25;
    zoom.max = 4;
    add({"view.zoom", "Zoom", "Sets the page zoom.", ""}, {zoom},
        [this](const cmd::Args& a) { return Zoom(*this, static_cast<float>(a.Number("zoom"))); });
    // Each step multiplies by 1.1, so from 1 it goes to 1.1 and then 1.21, and zooming out divides
    // by the same number. At the limit a step is cut short: 3.8 goes to 4, and back out to about
    // 3.64.
    add({"view.zoom_in", "Zoom in", "Zooms the page in.", "Ctrl+="}, {},
        [this](const cmd::Args&) { return Zoom(*this, std::min(settings.report_zoom * 1.1f, 4.0f)); });
    add({"view.zoom_out", "Zoom out", "Zooms the page out.", "Ctrl+-"}, {},
        [this](const cmd::Args&) { return Zoom(*this, std::max(settings.report_zoom / 1.1f, 0.25f)); });
    add({"view.actual_size", "Actual size", "Shows the page at actual size.", "Ctrl+0"}, {},
        [this](const cmd::Args&) { return Zoom(*this, 1.0f); });
    add({"view.fit_width", "Fit width",
            "Keeps the page filling the width of the report panel, re-fitted whenever the panel is resized "
            "(on=false: stay at the zoom it has).",
            ""},
        {cmd::BoolParam("on", "true to fit (the default), false to stop fitting.", "true")},
        [this](const cmd::Args& a) { return FitWidth(*this, a); });
    add({"view.theme", "Theme", "Light, dark, or follow the system.", ""},
        {cmd::ChoiceParam("theme", "The theme.", {"system", "light", "dark"}, "", true)},
        [this](const cmd::Args& a) { return Theme(*this, a); });
    add({"view.reset_layout", "Reset panel layout", "Puts the panels back where they started.", ""}, {},
        [this](const cmd::Args&) {
            // Only asks for the reset. The panels aren't moved while the command runs, which can
            // be in the middle of drawing the palette.
            resetLayoutAsked = true;
            return cmd::Result::Ok();
        });

    add({"print.preview", "Print preview", "Shows the selected pupil's report exactly as it will print.", ""}, {},
        [this](const cmd::Args&) { return OpenWindow(outputFlags.previewOpen, "Print preview"); });
    // Each reports success at once; the status line and the progress window
    // tell the rest.
    struct Output {
        Entry entry;
        // Passed to StartOutput in this order. With pdf, all and booklet as false, true, true the
        // whole list is printed as booklets.
        bool pdf, all, booklet;
    };
    const Output output[] = {
        {{"print.pupil", "Print selected", "Prints the selected pupil's report.", ""}, false, false, false},
        {{"print.all", "Print all listed", "Prints the report of every pupil in the list.", ""}, false, true, false},
        {{"print.booklet", "Booklet selected",
             "Prints the selected pupil's report as a folded booklet (two pages a side; print on both sides).", ""},
            false, false, true},
        {{"print.booklet_all", "Booklet all listed", "Prints every listed pupil's report as a folded booklet.", ""},
            false, true, true},
        {{"pdf.pupil", "Report as PDF (selected)", "Saves the selected pupil's report as a PDF.", ""}, true, false,
            false},
        {{"pdf.all", "Report as PDF (all listed)",
             "Saves every listed pupil's report as PDF: one file with a bookmark each, or a file each.", ""},
            true, true, false},
    };
    // The lambda copies o, because the output table is a local and is gone when the command runs.
    // The pointers inside the copy stay good, as they point to string literals.
    for (const Output& o : output)
        add(o.entry, {}, [this, o](const cmd::Args&) {
            StartOutput(o.pdf, o.all, o.booklet);
            return cmd::Result::Ok();
        });

    add({"spelling.check", "Spellchecker",
            "Opens the Spellchecker: finds words that aren't in the dictionary or your words.", ""},
        {}, [this](const cmd::Args&) { return OpenWindow(spellchecker.open, "Spellchecker"); });
    add({"spelling.add_word", "Add to my words", "Adds a word to your own words, so the spellchecker accepts it.", ""},
        {cmd::TextParam("word", "The word.", true, "")}, [this](const cmd::Args& a) {
            // AddOwnWord answers with a reason, or with an empty string when the word was taken,
            // so a refused word reaches the caller as a failure.
            const std::string refused = AddOwnWord(a.Get("word"));
            return refused.empty() ? cmd::Result::Ok() : cmd::Result::Fail(refused);
        });
    add({"spelling.update", "Check for new dictionaries", "Downloads new spelling dictionaries from the website.", ""},
        {}, [this](const cmd::Args&) {
            // Asking during a running check doesn't start a second one. The flag marks that a
            // person is now waiting for the outcome of the check already under way.
            if (dictionariesDownload.Busy()) {
                // The running check is told when it ends, and reloads.
                dictionariesAsked = true;
                return cmd::Result::Ok("Already checking for new dictionaries.");
            }
            DownloadDictionaries(true);
            return cmd::Result::Ok("Checking for new dictionaries...");
        });
    // The window opens beside whatever else is shown, and using the command again while it is open
    // only brings it to the front.
    add({"window.manager", "Manager",
            "Shows every pupil's progress: each section's state and word count. Click a cell to go there.", ""},
        {}, [this](const cmd::Args&) { return OpenWindow(managerView.open, "Manager"); });
    add({"window.assessment", "Assessments", "Shows every pupil's assessments: click a cell to change it.", ""}, {},
        [this](const cmd::Args&) { return OpenWindow(assessmentsView.open, "Assessments"); });
    add({"window.groupwriter", "GroupWriter", "Opens GroupWriter: write one section for several pupils at once.", ""},
        {}, [this](const cmd::Args&) { return OpenGroupWriter(*this); })
        .unavailable = [this] { return SignedInCheck(); };
    add({"window.palette", "Command palette", "Lists every command; type to find one.", "Ctrl+Shift+P"}, {},
        [this](const cmd::Args&) { return OpenPalette(*this); });
}

} // namespace qv
