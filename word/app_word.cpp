// "A layout from a Word template": the template chosen and converted, what
// was found shown, then the ticked subjects and pictures sent to the school
// and the layout handed to the designer.
#include "app/app.h"

#include <algorithm>

#include "core/decode_picture.h"
#include "core/dock.h"
#include "core/file_names.h"
#include "core/text.h"
#include "core/widgets.h"
#include "imgui.h"
#include "imgui_stdlib.h"
#include "layout/grades.h"
#include "layout/layout_editor.h"
#include "layout/layout_text.h"
#include "layout/section_list.h"
#include "maintenance/icons.h"
#include "platform/file_dialogs.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/picture_decoder.h"
#include "import/file_read_job.h"
#include "word/layout_builder.h"
#include "word/open_template.h"
#include "word/package.h"

namespace qv {

namespace {

// Turns a Word template into a new layout in the designer. OpenTemplate has a chosen file read and
// converted on another thread, ShowTemplate puts the result into app.wordTemplate, and
// App::DrawWordTemplateWindow shows it with its ticks. The window's button starts a chain in which
// each step calls the next, often from a server reply: add subjects, match their numbers, upload
// pictures, open the designer. Meanwhile w.busy is set, which keeps the window open and its result
// unchanged, as the replies still use them. A failed subject step clears busy and sets w.status; a
// failed picture only leaves a message.
std::string Plural(int n, const char* one)
{
    std::string text = std::to_string(n);
    text += ' ';
    text += one;
    if (n != 1)
        text += 's';
    return text;
}

// Counts the entries whose code is exactly this text. The window uses it for its "Found" lines and
// leaves out those that come to 0.
int CountKind(const std::vector<layout::Entry>& entries, const char* code)
{
    return int(std::count_if(entries.begin(), entries.end(), [&](const layout::Entry& e) { return e.Code() == code; }));
}

// Belongs to the item drawn just before, so it is called right after that widget. It works on
// disabled items too, and "%s" keeps a percent sign in the text from being read as a format.
void Tip(const char* text)
{
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled | ImGuiHoveredFlags_DelayNormal))
        ImGui::SetTooltip("%s", text);
}

} // namespace

namespace wordlayout {

static void ShowTemplate(App& app, const std::string& path, const std::string& base, Conversion result);

// Does nothing while the chain runs, because a new template would replace the result its replies
// still refer to. The read job is shared with other imports, so one in progress gets a message
// instead. An empty path means the dialog was cancelled.
void OpenTemplate(App& app)
{
    WordTemplateWindow& w = app.wordTemplate;
    if (w.busy)
        return;
    if (app.importRead.Busy()) {
        app.layoutsWindow.message = kStillReading;
        return;
    }
    const std::string path = platform::OpenFileDialog("A Word report template", "Word documents", "docx");
    if (path.empty())
        return;
    // The file's name without its extension: "Year 4.docx" gives "Year 4". It goes to the
    // conversion and is the layout's name when the conversion finds none.
    const std::string base = Utf8FromPath(PathFromUtf8(path).stem());
    // The reading thread only carries this pointer along. It is followed in the functions handed
    // back to the job, so the App isn't touched while the file is read and converted.
    App* to = &app;
    // Read and converted on a thread of its own, with copies of the school's
    // subjects and grades; the window opens on the window's thread.
    app.importRead.Start("Reading " + Utf8FromPath(PathFromUtf8(path).filename()) + "...",
        [to, path, base, subjects = app.schoolData.subjects,
         grades = legacy::ParseFlaggedLines(app.schoolData.details.grades)](const std::atomic<bool>&) -> FileReadJob::Apply {
            // Packed data never unpacks to much less than its own size: a
            // file larger than all a template may unpack to is refused unread.
            std::string bytes;
            const platform::ReadOutcome outcome = platform::ReadFileUpTo(PathFromUtf8(path), kTemplateLimits.totalSize, bytes);
            if (outcome == platform::ReadOutcome::TooLarge)
                return [to] { to->layoutsWindow.message = kTemplateTooLarge; };
            if (outcome != platform::ReadOutcome::Read)
                return [to] { to->layoutsWindow.message = "The file couldn't be opened."; };
            // Shared so that a copy of the returned function copies a pointer and not the whole
            // conversion. That function moves the contents out, so it is good for one call.
            auto result = std::make_shared<Conversion>();
            Package package;
            std::string error;
            const bool read = ReadPackage(bytes, package, &error);
            bytes.clear();
            if (!read)
                return [to, error] { to->layoutsWindow.message = error; };
            Convert(*result, package, subjects, base, grades);
            return [to, path, base, result] { ShowTemplate(*to, path, base, std::move(*result)); };
        },
        [to](const std::string& message) { to->layoutsWindow.message = message; }, [wake = app.wake] { wake.Wake(); });
}

// Ends the reading. A conversion with an error only leaves its message on the layouts window, and
// a template shown before stays as it was.
static void ShowTemplate(App& app, const std::string& path, const std::string& base, Conversion result)
{
    if (!result.error.empty()) {
        app.layoutsWindow.message = result.error;
        return;
    }
    WordTemplateWindow& w = app.wordTemplate;
    // An imagetype_id of 1 counts as a logo here, the same number a logo is uploaded with. The
    // logo's tick starts off when the school has one already.
    bool hasLogo = false;
    for (const legacy::Image& image : app.schoolData.images)
        hasLogo = hasLogo || image.imagetype_id == 1;
    // Starts from a new state, so ticks, status and messages of an earlier template don't carry
    // over.
    w = WordTemplateWindow();
    w.open = true;
    w.path = path;
    w.name = layout::CleanName(result.name.empty() ? base : result.name);
    // Runs beside result.newSubjects: tick i belongs to name i, and all start ticked.
    w.addSubject.assign(result.newSubjects.size(), true);
    w.sendLogo = !hasLogo;
    // Moved last, since the name and the number of ticks above are still read from result.
    w.result = std::move(result);
}

} // namespace wordlayout

// Draws the window anew each frame. The widgets write straight into w, and nothing goes to the
// school before the button starts the chain.
void App::DrawWordTemplateWindow()
{
    WordTemplateWindow& w = wordTemplate;
    if (!w.open)
        return;
    // Adding subjects and pictures is the administrator's; another teacher
    // signed in on this computer never sees the window.
    if (!IsAdministrator()) {
        w.open = false;
        return;
    }
    const wordlayout::Conversion& r = w.result;
    const float g = host ? host->DpiScale() : 1.0f;
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    // Centred and sized only when the window appears, so the user can move and resize it
    // afterwards. Each side is nine tenths of the work area up to a limit: at scale 1, a work area
    // 800 wide gives 720, and one 1200 wide gives 760.
    ImGui::SetNextWindowPos(viewport->GetWorkCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(std::min(viewport->WorkSize.x * 0.9f, 760 * g),
                                    std::min(viewport->WorkSize.y * 0.9f, 640 * g)),
                             ImGuiCond_Appearing);
    // The window's close box clears this local and not w.open, so that closing can be ignored
    // while the chain runs.
    bool open = true;
    if (dock::Begin("A layout from a Word template###wordtpl", &open, ImGuiWindowFlags_NoCollapse | dock::kWindowNoDocking)) {
        icons::DrawBanner("wexport", "A layout from a Word template");
        ImGui::TextUnformatted(w.path.c_str());
        ImGui::Separator();
        ImGui::TextUnformatted("Layout name:");
        ImGui::SameLine();
        ImGui::SetNextItemWidth(320 * g);
        ImGui::InputText("##wtname", &w.name);
        ImGui::SameLine();
        ImGui::Text("%s, %s", r.paper.c_str(), r.landscape ? "landscape" : "portrait");

        const ImGuiStyle& style = ImGui::GetStyle();
        // The height of one line of widgets. The body's negative height leaves room below it for
        // the status line and the buttons: with a font of 13, padding of 3 and spacing of 4, a row
        // is 23 and the room left is 50.
        const float row = 2 * style.FramePadding.y + ImGui::GetFontSize() + style.ItemSpacing.y;
        if (ImGui::BeginChild("##wtbody", ImVec2(0, -(2 * row + style.ItemSpacing.y)), ImGuiChildFlags_Borders)) {
            ImGui::SeparatorText("Found");
            ImGui::BulletText("%d of the school's subjects, each with its report box", r.subjectCount);
            if (const int n = CountKind(r.entries, "12"))
                ImGui::BulletText("%d table%s of boxes to tick, as grids", n, n == 1 ? "" : "s");
            if (const int n = CountKind(r.entries, "11"))
                ImGui::BulletText("%d custom surface%s for the rest (the front page, pupil details, signatures...)", n,
                                  n == 1 ? "" : "s");
            if (const int n = CountKind(r.entries, "8"))
                ImGui::BulletText("%d page break%s", n, n == 1 ? "" : "s");
            if (!r.newSubjects.empty()) {
                ImGui::SeparatorText("Subjects the school hasn't got");
                ImGui::TextWrapped("These look like subjects (a heading with space for a comment under it). Ticked "
                                   "ones are added to the school's subjects; the others stay as a heading and space.");
                for (size_t i = 0; i < r.newSubjects.size() && i < w.addSubject.size(); i++) {
                    // Checkboxes are told apart by their label, so two subjects of the same name
                    // would clash without an ID for each.
                    ImGui::PushID(int(i));
                    bool ticked = w.addSubject[i];
                    if (ImGui::Checkbox(r.newSubjects[i].c_str(), &ticked))
                        w.addSubject[i] = ticked;
                    ImGui::PopID();
                }
            }
            if (!r.pictures.empty()) {
                ImGui::SeparatorText("Pictures");
                // Fewer others than pictures means that one is the logo. With three pictures, one
                // of them the logo, others is 2 and both checkboxes show.
                const int others =
                    int(std::count_if(r.pictures.begin(), r.pictures.end(), [](const auto& p) { return !p.logo; }));
                if (others < int(r.pictures.size())) {
                    ImGui::Checkbox("Send the first picture as the school's logo", &w.sendLogo);
                    Tip("The layout draws the school's logo there. Leave it unticked to keep the logo the school has.");
                }
                if (others > 0) {
                    std::string label = "Send the other ";
                    label += Plural(others, "picture");
                    label += " as school pictures";
                    ImGui::Checkbox(label.c_str(), &w.sendPictures);
                }
            }
            // Shown only when the template has margins or fonts of its own or isn't on A4. Margins
            // are held in hundredths of a centimetre, so 250 reads as 2.5 cm.
            if (r.hasMargins || r.hasFonts || r.paper != "A4") {
                ImGui::SeparatorText("Page settings");
                ImGui::TextWrapped("%s paper; margins %.1f / %.1f / %.1f / %.1f cm (top, bottom, left, right); report "
                                   "font %s %.0f pt; headings %s %.0f pt.",
                                   r.paper.c_str(), r.marginTop / 100.0, r.marginBottom / 100.0, r.marginLeft / 100.0,
                                   r.marginRight / 100.0, r.reportFont.family.c_str(), double(r.reportFont.size),
                                   r.headingFont.family.c_str(), double(r.headingFont.size));
                if (!r.header.empty())
                    ImGui::TextWrapped("Header: %s", r.header.c_str());
                if (!r.footer.empty())
                    ImGui::TextWrapped("Footer: %s", r.footer.c_str());
                ImGui::Checkbox("Use these for this layout (its own page settings)", &w.usePageSettings);
                Tip("The layout gets its own page settings over the school's, filled in from the template, in a window "
                    "to check them.\nUnticked, the layout is on the school's paper (A4) with the school's margins and "
                    "fonts. Other layouts keep the school's.");
            }
            if (!r.messages.empty()) {
                ImGui::SeparatorText("To check");
                for (const std::string& m : r.messages) {
                    ImGui::Bullet();
                    ImGui::TextWrapped("%s", m.c_str());
                }
            }
        }
        ImGui::EndChild();

        if (!w.status.empty())
            ImGui::TextColored(ImVec4(0.85f, 0.2f, 0.2f, 1), "%s", w.status.c_str());
        else
            ImGui::TextUnformatted(w.busy ? "Working..."
                                          : "Nothing is saved until the layout is saved in the layout designer.");
        ImGui::BeginDisabled(w.busy || layout::CleanName(w.name).empty());
        if (ImGui::Button("Open in the layout designer", ImVec2(ui::ButtonWidth("Open in the layout designer", 200 * g), 0))) {
            // Checked before anything is sent, because the chain's last step replaces the layout
            // editor's whole state and edits not yet saved would go with it.
            if (layoutEditor.open && layout::EditorUnsaved(layoutEditor)) {
                w.status = "Finish the layout being edited first (save or cancel it).";
            } else if (!IsAdministrator()) {
                // New subjects and pictures are the administrator's to add.
                w.status = "Sign in as the school's administrator to add the layout's subjects and pictures.";
            } else {
                w.status.clear();
                w.busy = true;
                // Marks where the conversion's messages end. Those the chain adds come after it,
                // and only they are repeated on the layouts window.
                w.chainMessages = w.result.messages.size();
                // Starts at the first subject, with a 0 for each new one: 0 stands for no number
                // found yet.
                WordTemplateAddSubjects(0, std::vector<int>(w.result.newSubjects.size(), 0));
            }
        }
        ImGui::EndDisabled();
        ImGui::SameLine();
        ImGui::BeginDisabled(w.busy);
        if (ImGui::Button("Cancel", ImVec2(110 * g, 0)))
            w.open = false;
        ImGui::EndDisabled();
    }
    dock::End();
    // dock::End has run whether or not the contents were drawn. While the chain is busy, a click
    // on the close box has no effect, just as Cancel is disabled.
    if (!open && !w.busy)
        w.open = false;
}

// Sends the next ticked subject at or after first and goes on from its reply, so one request is
// out at a time. With ticks yes, no, yes it sends 0, skips from 1 to 2, sends that, and from 3
// finds nothing more to add.
void App::WordTemplateAddSubjects(uint64_t first, std::vector<int> numbers)
{
    WordTemplateWindow& w = wordTemplate;
    const std::vector<std::string>& names = w.result.newSubjects;
    size_t i = size_t(first);
    // An index beyond the list of ticks counts as not ticked.
    while (i < names.size() && !(i < w.addSubject.size() && w.addSubject[i]))
        i++;
    if (i < names.size()) {
        // Looked at before each send and not only at the button. Clearing busy gives the window
        // back to the user with the reason.
        if (!client) {
            w.busy = false;
            w.status = "Sign in as the school's administrator to add the layout's subjects and pictures.";
            return;
        }
        legacy::Request request = legacy::Request::WithLogin(credentials);
        request.AddText("name", names[i]);
        request.AddText("bank", "");
        client->Send("uploadsubject", request.Body(), 1, [this, i, numbers](const legacy::Reply& reply) {
            // The reply may come after this call has returned, so the window is looked up again
            // here and only the index and the numbers are captured, by value.
            WordTemplateWindow& win = wordTemplate;
            if (!reply.ok) {
                win.busy = false;
                std::string status = "The subject \"";
                status += i < win.result.newSubjects.size() ? win.result.newSubjects[i] : std::string();
                status += "\" wasn't added: ";
                status += reply.message;
                win.status = std::move(status);
                return;
            }
            WordTemplateAddSubjects(i + 1, numbers);
        });
        return;
    }
    // With nothing ticked nothing was added, so the subjects already loaded will do and the reload
    // is skipped.
    if (std::find(w.addSubject.begin(), w.addSubject.end(), true) == w.addSubject.end()) {
        WordTemplateMatchSubjects(std::move(numbers));
        return;
    }
    // The reply to an added subject isn't read for its number. The subjects are loaded again
    // instead, and the new ones found there by name.
    ReloadTables({"getsubjects"}, [this, numbers](bool ok) {
        if (!ok) {
            wordTemplate.busy = false;
            wordTemplate.status = "The subjects were added but couldn't be loaded again: try again.";
            return;
        }
        WordTemplateMatchSubjects(numbers);
    });
}

// Gives each ticked subject the id of the school's subject with the same name, capitals ignored.
// If several share it the highest id wins: "Drama" as 12 and "drama" as 40 gives 40. Subjects not
// ticked, or not found, keep the number passed in, which is 0 from the button.
void App::WordTemplateMatchSubjects(std::vector<int> numbers)
{
    WordTemplateWindow& w = wordTemplate;
    const std::vector<std::string>& names = w.result.newSubjects;
    // Makes sure there is one number for each name before the loop writes by index; numbers
    // already there are kept.
    numbers.resize(names.size(), 0);
    for (size_t i = 0; i < names.size(); i++) {
        if (!(i < w.addSubject.size() && w.addSubject[i]))
            continue;
        const std::string name = ToLower(names[i]);
        for (const legacy::Subject& s : schoolData.subjects)
            if (s.id > 0 && ToLower(s.name) == name)
                numbers[i] = std::max(numbers[i], int(s.id));
    }
    // A copy, so that the window's result keeps its entries as they were converted while the
    // numbers are put into this one.
    std::vector<layout::Entry> entries = w.result.entries;
    wordlayout::ResolveNewSubjects(entries, numbers, names, w.result.newSubjectBase);
    WordTemplateUploadPictures(0, std::move(entries));
}

// Uploads the next chosen picture at or after first and continues from the upload's callback. A
// picture that fails doesn't stop the chain: it leaves a message, and the layout still opens.
void App::WordTemplateUploadPictures(uint64_t first, std::vector<layout::Entry> entries)
{
    WordTemplateWindow& w = wordTemplate;
    const std::vector<wordlayout::Picture>& pictures = w.result.pictures;
    size_t i = size_t(first);
    // The logo goes by its own tick and the other pictures share one.
    while (i < pictures.size() && !(pictures[i].logo ? w.sendLogo : w.sendPictures))
        i++;
    if (i >= pictures.size()) {
        WordTemplateOpenDesigner(std::move(entries));
        return;
    }
    const wordlayout::Picture& picture = pictures[i];
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    render::DecodeRefusal refusal;
    // One the program's decoder refused as too large, or ran out of memory
    // for, the system's isn't asked to try.
    if (!render::DecodeToRgba(picture.data, width, height, rgba, &refusal)
        && (refusal.Any() || !platform::DecodePictureWic(picture.data, width, height, rgba, &refusal))) {
        // Only the part after the last slash is shown: "word/media/image1.emf" becomes
        // "image1.emf". A path without a slash is shown whole.
        const size_t slash = picture.path.rfind('/');
        std::string message = "The picture ";
        message += slash == std::string::npos ? picture.path : picture.path.substr(slash + 1);
        // Both decoders report into the same refusal. It separates a picture turned down, which
        // has a reason to give, from one that neither decoder could read.
        if (refusal.Any())
            message += " wasn't sent: " + render::RefusalReason(refusal) + ".";
        else
            message += " couldn't be read (Word's drawings aren't pictures): add it in Admin > Pictures.";
        w.result.messages.push_back(std::move(message));
        WordTemplateUploadPictures(i + 1, std::move(entries));
        return;
    }
    std::string name = picture.name;
    // The logo is named after the layout, so "Year 4" gives "Year 4 logo"; other pictures keep the
    // name from the conversion.
    if (picture.logo) {
        name = layout::CleanName(w.name);
        name += " logo";
    }
    // A copy for the callback, which may run when the reference to the picture can no longer be
    // relied on.
    const bool logo = picture.logo;
    UploadPicturePixels(std::move(rgba), width, height, logo ? 1 : 0, name,
                        [this, i, logo, entries](int32_t, const std::string& error) mutable {
                            // Runs for success and failure alike and then goes on with the next
                            // picture. It is mutable so that the entries it captured can be moved
                            // along instead of copied again.
                            std::vector<std::string>& messages = wordTemplate.result.messages;
                            if (!error.empty())
                                messages.push_back("A picture wasn't sent: " + error);
                            else if (logo)
                                // Only School details makes a picture the school's logo.
                                messages.push_back("The logo was sent as one of the school's pictures: choose it as "
                                                   "the school's logo in Admin > School details.");
                            WordTemplateUploadPictures(i + 1, std::move(entries));
                        });
}

// The chain's last step. It closes the window and ends busy, but w.result stays in place and is
// read through r to the end of this method.
void App::WordTemplateOpenDesigner(std::vector<layout::Entry> entries)
{
    WordTemplateWindow& w = wordTemplate;
    w.open = false;
    w.busy = false;
    const wordlayout::Conversion& r = w.result;

    // Built up as a separate state and moved over layoutEditor in one go. Only current is taken
    // from the state it replaces.
    LayoutEditorState editor = layout::OpenLayoutEditor(nullptr, true);
    editor.current = layoutEditor.current;
    editor.open = true;
    editor.advanced = true;
    editor.landscape = r.landscape;
    editor.number = 0;
    editor.name = layout::CleanName(w.name);
    editor.openedText.clear(); // so the new layout counts as changed
    editor.entries = std::move(entries);
    // The first entry starts out selected; -1 stands for none when the layout is empty.
    editor.selected = editor.entries.empty() ? -1 : 0;
    editor.selectionChanged = true;
    layoutEditor = std::move(editor);
    layoutsWindow.open = true;

    // What the chain found out (pictures not read or sent) shows once the
    // window has closed, on the layouts window's message line.
    std::string told;
    // The conversion's own messages were listed in the window already. If it left 3 and the chain
    // added 1, only the one at index 3 is told. With none added, the text is empty and clears the
    // old message.
    for (size_t i = w.chainMessages; i < r.messages.size(); i++) {
        if (!told.empty())
            told += ' ';
        told += r.messages[i];
    }
    layoutsWindow.message = std::move(told);

    // Over edits of the style window not yet saved or applied, the window
    // asks first and the template's settings aren't filled in.
    if (w.usePageSettings && OpenLayoutPageSettings()) {
        // Only the style window's copy is filled in here; it takes effect when the user confirms
        // it there.
        page::Style& s = styleWindow.style;
        s.paper = r.paper;
        // What the template doesn't give keeps the value the style has: no margins leaves all of
        // these alone, and a distance of 0 leaves that one.
        if (r.hasMargins) {
            s.top = r.marginTop;
            s.bottom = r.marginBottom;
            s.left = r.marginLeft;
            s.right = r.marginRight;
            if (r.headerDistance > 0)
                s.header = r.headerDistance;
            if (r.footerDistance > 0)
                s.footer = r.footerDistance;
        }
        // The template yields one header text, so both of the style's header fields get it, and
        // the footer is treated alike. An empty text leaves the style's own.
        if (!r.header.empty())
            s.oheader = s.eheader = r.header;
        if (!r.footer.empty())
            s.ofooter = s.efooter = r.footer;
        if (r.hasFonts) {
            page::StyleFont& report = s.fonts[page::kReportFont];
            report.family = r.reportFont.family;
            report.size = r.reportFont.size;
            page::StyleFont& title = s.fonts[page::kTitleFont];
            title.family = r.headingFont.family;
            title.size = r.headingFont.size;
            // Headings come out bold whatever the template had, as the conversion's weight isn't
            // looked at here.
            title.bold = true;
        }
        styleWindow.note = "Filled in from the Word template for this layout: check, then OK (or Cancel to use the "
                           "school's).";
    }
    SetStatus("The layout from the Word template is open in the layout designer: check it, then Save.");
}

} // namespace qv
