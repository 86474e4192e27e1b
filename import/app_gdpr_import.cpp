// The GDPR import's window, the reading of the file and the runner that
// sends the stages' requests one at a time.
#include "app/app.h"

#include <algorithm>

#include "core/deflate.h"
#include "core/dock.h"
#include "core/file_names.h"
#include "core/out_of_memory.h"
#include "core/product.h"
#include "core/text.h"
#include "core/zip.h"
#include "editor/markup_fields.h"
#include "import/file_read_job.h"
#include "imgui.h"
#include "import/gdpr_archive.h"
#include "import/gdpr_matching.h"
#include "maintenance/icons.h"
#include "platform/file_dialogs.h"
#include "platform/files.h"
#include "platform/host.h"
#include "server/fields.h"
#include "server/readers.h"

namespace qv {

namespace {

constexpr ImVec4 kRed(0.85f, 0.2f, 0.2f, 1.0f);

// Years of report sets of a large school fit several times over: a few
// thousand pupils' texts and pictures are well under a hundred megabytes.
archive::ZipLimits WholeSchoolLimits()
{
    // The entry and total sizes are 64 MB (67,108,864 bytes) and 512 MB (536,870,912 bytes).
    // kGdprTooLarge spells the three limits out in words, so a change here has to be made there
    // too.
    archive::ZipLimits limits;
    limits.entries = 200000;
    limits.entrySize = uint64_t(64) << 20;
    limits.totalSize = uint64_t(512) << 20;
    return limits;
}
constexpr const char* kGdprTooLarge = "The GDPR file holds more than any school's could (over 200,000 files, a file "
                                      "over 64 MB, or over 512 MB in all), so it wasn't read.";

// What reading a .gdpr file gave: the archive, or the sentence refusing it.
struct GdprRead {
    // One of the two is filled after a finished read. Both stay empty when the read was stopped,
    // which is why ReadGdprFile tests its stop flag before looking at either.
    std::string refusal;
    std::shared_ptr<legacy::GdprArchive> archive;
};

// On the reading thread: the whole file, its members and their records,
// decoded with the key of the licence the file is named for. Touches
// nothing of the application's.
GdprRead ReadGdprArchiveFile(const std::string& path, const std::string& fileName, const std::atomic<bool>& stop)
{
    GdprRead read;
    std::string bytes, zipError;
    std::vector<archive::ZipEntry> entries;
    // Packed data never unpacks to much less than its own size, so a file
    // larger than all an archive may unpack to is refused before a byte of
    // it is read.
    const platform::ReadOutcome outcome = platform::ReadFileUpTo(PathFromUtf8(path), WholeSchoolLimits().totalSize, bytes);
    if (outcome != platform::ReadOutcome::Read) {
        read.refusal = outcome == platform::ReadOutcome::TooLarge ? kGdprTooLarge : "That isn't a GDPR file this can read.";
        return read;
    }
    // The stop flag is looked at between the long steps, so a cancelled read ends after the step
    // it is in.
    if (stop)
        return read;
    bool zipped = false;
    // Unpacking can need a great deal of memory, so it runs inside ReadWithinMemory, which is
    // given the refusal to fill. Whether the archive was readable comes back separately in zipped.
    if (!ReadWithinMemory([&] { zipped = archive::ReadZip(bytes, entries, archive::Inflate, &zipError, WholeSchoolLimits()); },
                          read.refusal))
        return read;
    if (!zipped) {
        // Going over a limit gets its own sentence; other unpacking errors are told as an
        // unreadable file.
        read.refusal = zipError == archive::kZipTooLarge ? kGdprTooLarge : "That isn't a GDPR file this can read.";
        return read;
    }
    bytes.clear();
    if (stop)
        return read;
    std::vector<legacy::GdprMember> members;
    members.reserve(entries.size());
    // Names and contents are moved, not copied, since they can run to hundreds of megabytes.
    for (archive::ZipEntry& entry : entries)
        members.emplace_back(std::move(entry.name), std::move(entry.data));
    entries.clear();
    // "abc.gdpr" gives the stem "abc". A name without a dot is taken whole, as rfind then returns
    // npos.
    const std::string stem = fileName.substr(0, fileName.rfind('.'));
    auto archive = std::make_shared<legacy::GdprArchive>();
    if (ReadWithinMemory(
            [&] {
                // The key object must exist before ReadGdprArchive starts and live until it
                // returns, because the fields are decoded during that call.
                legacy::ThreadFieldKey key(legacy::GdprLicence(fileName));
                read.refusal = legacy::ReadGdprArchive(members, stem, *archive);
            },
            read.refusal)
        && read.refusal.empty())
        read.archive = std::move(archive);
    return read;
}

// What each kind of write is, as the summary counts it; null for reads.
const std::pair<const char*, const char*>* KindOfWrite(const std::string& request)
{
    // createuser and updateuser carry the same words and so share one tally. updatedocument isn't
    // listed: its refusal adds to the failed count but to no tally. The table is static, so the
    // pointer returned into it stays valid.
    static const std::pair<const char*, std::pair<const char*, const char*>> kinds[] = {
        {"uploadsubject", {"subject", "subjects"}},
        {"uploadimage", {"picture", "pictures"}},
        {"uploadprofile", {"layout", "layouts"}},
        {"uploadform", {"class", "classes"}},
        {"createuser", {"teacher", "teachers"}},
        {"updateuser", {"teacher", "teachers"}},
        {"uploadreport", {"report set", "report sets"}},
        {"updatedetails", {"change to the school's details", "changes to the school's details"}},
        {"uploadstudent", {"pupil", "pupils"}},
        {"downloaddocument", {"pupil's report", "pupils' reports"}},
        {"saveparagraph", {"report text", "report texts"}},
    };
    for (const auto& [name, kind] : kinds)
        if (request == name)
            return &kind;
    return nullptr;
}

std::string Counted(int n, const GdprImportState::Tally& t)
{
    // Counted gives "1 pupil" for one and "3 pupils" for three.
    return std::to_string(n) + " " + (n == 1 ? t.one : t.many);
}

} // namespace

static GdprImportState::Tally* TallyOf(GdprImportState& s, const std::string& request)
{
    // Finds the tally by its singular word and adds it on first use, so the summary lists the
    // kinds in the order they first came up. The pointer leads into s.tally, and a later insertion
    // may move its elements: use it at once, as the two callers do.
    const std::pair<const char*, const char*>* kind = KindOfWrite(request);
    if (!kind)
        return nullptr;
    auto found = std::find_if(s.tally.begin(), s.tally.end(),
                              [&](const GdprImportState::Tally& t) { return t.one == kind->first; });
    if (found == s.tally.end())
        found = s.tally.insert(s.tally.end(), {kind->first, kind->second});
    return &*found;
}

void CountGdprWrite(GdprImportState& s, const std::string& request, bool went)
{
    // Reads have no tally and are passed over here.
    if (GdprImportState::Tally* t = TallyOf(s, request))
        (went ? t->went : t->refused)++;
}

void CountGdprHeldBack(GdprImportState& s, const std::string& request)
{
    // Held back means the record was never sent, because something it refers to didn't get into
    // this school. The stages for documents and texts report these.
    if (GdprImportState::Tally* t = TallyOf(s, request))
        t->heldBack++;
}

std::string GdprPartlyImported(const GdprImportState& s)
{
    // Each tally can appear in up to three lists. With 3 pupils accepted and 1 class refused, the
    // text has "3 pupils" before "went in" and "1 class" before "didn't".
    std::vector<std::string> went, refused, heldBack;
    for (const GdprImportState::Tally& t : s.tally) {
        if (t.went > 0)
            went.push_back(Counted(t.went, t));
        if (t.refused > 0)
            refused.push_back(Counted(t.refused, t));
        if (t.heldBack > 0)
            heldBack.push_back(Counted(t.heldBack, t));
    }
    std::string text = "Imported in part: ";
    text += went.empty() ? std::string("nothing went in") : markup::JoinList(went) + " went in";
    text += "; ";
    // The refused list is empty when just untallied requests failed, such as getparagraphs or
    // updatedocument. The plain number of failures then stands in for it.
    text += refused.empty() ? std::to_string(s.failed) + " parts" : markup::JoinList(refused);
    text += " didn't";
    if (!s.firstRefusal.empty())
        text += " (the server said: " + s.firstRefusal + ")";
    if (!heldBack.empty())
        text += ", so " + markup::JoinList(heldBack) + " that need them weren't sent";
    text += ". Import the same file again once that's put right: what went in is found by its name, not added twice.";
    return text;
}

void App::OpenGdprImport()
{
    // Opening the window during an import shows the running one. Otherwise it starts afresh, which
    // also drops the last log and archive.
    if (!gdprImport.running)
        gdprImport = GdprImportState();
    gdprImport.open = true;
}

void App::DrawGdprImportWindow()
{
    GdprImportState& s = gdprImport;
    if (!s.open)
        return;
    // Without an administrator signed in nothing is drawn. A running import keeps its open flag,
    // so its window comes back when the rights do.
    if (!IsAdministrator() || !signedIn) {
        if (!s.running)
            s.open = false;
        return;
    }
    const float scale = host ? host->DpiScale() : 1.0f;
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(
        ImVec2(std::min(viewport->Size.x * 0.95f, 820 * scale), std::min(viewport->Size.y * 0.92f, 600 * scale)),
        ImGuiCond_Appearing);
    const ImGuiStyle& style = ImGui::GetStyle();
    // The narrowest width allowed is the one at which both buttons fit side by side, or 400 scaled
    // units if that is more.
    const float buttons = ImGui::CalcTextSize("Load file...").x + ImGui::CalcTextSize("Close").x
                        + style.FramePadding.x * 4 + style.ItemSpacing.x + style.WindowPadding.x * 2;
    ImGui::SetNextWindowSizeConstraints(ImVec2(std::max(400 * scale, buttons), 420 * scale), ImVec2(FLT_MAX, FLT_MAX));
    bool open = true;
    if (dock::Begin("Import GDPR data###gdprimport", &open, ImGuiWindowFlags_NoCollapse | dock::kWindowNoDocking)) {
        icons::DrawBanner("gdprbackup", "Import GDPR data");
        ImGui::TextWrapped("Brings a school's .gdpr export into this school: subjects, pictures, layouts, classes, "
                           "teachers, report sets, pupils and their reports. The file must keep the name it was "
                           "exported with (the old licence).");
        // Room kept under the log for the status line and two rows of buttons, as Close drops
        // below "Load file..." when the window is narrow. The negative child height below tells
        // ImGui to leave that much free.
        const float below = ImGui::GetTextLineHeightWithSpacing() + ImGui::GetFrameHeightWithSpacing() * 2
                          + style.ItemSpacing.y * 2;
        ImGui::BeginChild("##importlog", ImVec2(0, -below), ImGuiChildFlags_Borders);
        if (s.log.empty())
            ImGui::TextDisabled("Choose the file with Load file...");
        for (const std::string& line : s.log)
            ImGui::TextWrapped("%s", line.c_str());
        // This has to come after the lines are drawn, because SetScrollHereY scrolls to the
        // current position. The flag is cleared at once, so the user can scroll back until the
        // next line is logged.
        if (s.scrollLog) {
            ImGui::SetScrollHereY(1.0f);
            s.scrollLog = false;
        }
        ImGui::EndChild();
        if (s.running)
            ImGui::TextDisabled("Importing... %d steps left in this part", int(s.steps.size()));
        else if (importRead.Busy())
            ImGui::TextDisabled("%s", importRead.Status().c_str());
        else if (s.message.rfind("Imported.", 0) == 0)
            ImGui::TextUnformatted(s.message.c_str());
        else if (!s.message.empty())
            ImGui::TextColored(kRed, "%s", s.message.c_str());
        else
            ImGui::NewLine();
        ImGui::Separator();

        const float loadWidth = ImGui::CalcTextSize("Load file...").x + style.FramePadding.x * 2;
        const float closeWidth = ImGui::CalcTextSize("Close").x + style.FramePadding.x * 2;
        const float both = loadWidth + style.ItemSpacing.x + closeWidth;
        // Both buttons are off while the import runs. The window's own close box still works on
        // the local flag, but the last lines of this method ignore it until the import ends.
        ImGui::BeginDisabled(s.running);
        if (ImGui::GetContentRegionAvail().x > both)
            ImGui::SetCursorPosX(ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x - both);
        // The dialog is put off through RunLater, so it doesn't open halfway through drawing this
        // window.
        if (ImGui::Button("Load file..."))
            RunLater([this] { GdprImportFile(); });
        if (ImGui::GetContentRegionAvail().x > both)
            ImGui::SameLine();
        if (ImGui::Button("Close"))
            open = false;
        ImGui::EndDisabled();
        // Drawn inside the window's Begin and End, because ImGui ties a popup's name to the window
        // that opens it.
        DrawGdprImportConfirm();
    }
    // End is called whether or not Begin returned true, the way ImGui pairs them for windows.
    dock::End();
    if (!open && !s.running)
        s.open = false;
}

void App::DrawGdprImportConfirm()
{
    GdprImportState& s = gdprImport;
    // TakeGdprArchive sets the flag and the next frame opens the popup once. The tick is taken
    // away each time, so every file needs its own confirmation.
    if (s.confirmPending) {
        ImGui::OpenPopup("Import this school?");
        s.confirmPending = false;
        s.understood = false;
    }
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    // When this returns false the popup isn't showing, and EndPopup mustn't be called.
    if (!ImGui::BeginPopupModal("Import this school?", nullptr, ImGuiWindowFlags_AlwaysAutoResize))
        return;
    const std::string here = schoolData.details.name.empty() ? std::string("this school") : schoolData.details.name;
    ImGui::Text("Import %s into %s?", s.fileName.c_str(), here.c_str());
    ImGui::TextUnformatted("Whatever has the same name here (classes, layouts, teachers, report sets, pupils, reports)");
    ImGui::TextUnformatted("is overwritten with the file's. Nothing is deleted, but there's no undo.");
    if (!s.overwrites.empty()) {
        ImGui::Spacing();
        ImGui::TextUnformatted("Teachers here that the file changes:");
        for (const std::string& line : s.overwrites)
            ImGui::BulletText("%s", line.c_str());
    }
    ImGui::Checkbox("I understand", &s.understood);
    ImGui::Separator();
    ImGui::BeginDisabled(!s.understood);
    if (ImGui::Button("Import")) {
        ImGui::CloseCurrentPopup();
        StartGdprImport();
    }
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (ImGui::Button("Cancel") || ImGui::IsKeyPressed(ImGuiKey_Escape)) {
        ImGui::CloseCurrentPopup();
        // Lets go of the file's records. StartGdprImport does nothing without an archive, so the
        // file has to be loaded again after Cancel.
        s.archive.reset();
        GdprImportLog("Not imported.");
    }
    ImGui::EndPopup();
}

void App::GdprImportFile()
{
    if (importRead.Busy()) {
        gdprImport.message = kStillReading;
        return;
    }
    const std::string path = platform::OpenFileDialog("GDPR import", "GDPR files", "gdpr");
    if (!path.empty())
        ReadGdprFile(path);
}

void App::ReadGdprFile(const std::string& path)
{
    GdprImportState& s = gdprImport;
    // Asked here as well as in GdprImportFile, since this method can be called with a path without
    // going through the dialog there.
    if (importRead.Busy()) {
        s.message = kStillReading;
        return;
    }
    s.log.clear();
    s.message.clear();
    // Takes what follows the last slash of either kind. The bare name matters beyond the log: the
    // licence is worked out from it.
    std::string fileName = path.substr(path.find_last_of("/\\") == std::string::npos ? 0 : path.find_last_of("/\\") + 1);
    // The first function reads the file and works on its own copies of the path and name. It
    // leaves gdprImport alone and returns a second function that carries the result and updates
    // the window's state. The later arguments report a failure and wake the application.
    importRead.Start("Reading " + fileName + "...",
        [this, path, fileName](const std::atomic<bool>& stop) -> FileReadJob::Apply {
            GdprRead read = ReadGdprArchiveFile(path, fileName, stop);
            // An empty function means there is nothing to apply: a stopped read leaves the log and
            // message as they are.
            if (stop)
                return {};
            return [this, fileName, read = std::move(read)] {
                if (!read.archive)
                    gdprImport.message = read.refusal;
                else
                    TakeGdprArchive(fileName, read.archive);
            };
        },
        [this](const std::string& message) { gdprImport.message = message; }, [wake = wake] { wake.Wake(); });
}

void App::TakeGdprArchive(const std::string& fileName, std::shared_ptr<legacy::GdprArchive> archive)
{
    GdprImportState& s = gdprImport;
    s.fileName = fileName;
    // The archive is shared with the state for the whole import: the stages read their records
    // from it long after this call has returned.
    s.archive = archive;
    const legacy::GdprArchive& a = *archive;
    std::string read = "Read " + fileName + " (licence '" + a.licence + "'): ";
    // counts and words are walked with one index, so they must keep the same length and order.
    // Each word brings its own comma or joining word, the last one the full stop.
    const size_t counts[] = {a.subjects.size(), a.images.size(), a.profiles.size(), a.forms.size(), a.users.size(),
                             a.reports.size(), a.students.size(), a.documents.size(), a.paragraphs.size()};
    const char* const words[] = {" subjects, ", " pictures, ", " layouts, ", " classes, ", " teachers, ",
                                 " report sets, ", " pupils, ", " documents and ", " reports' texts."};
    for (size_t k = 0; k < std::size(counts); k++) {
        read += std::to_string(counts[k]);
        read += words[k];
    }
    GdprImportLog(read);
    for (const std::string& problem : a.problems)
        GdprImportLog("  " + problem);
    // Texts that couldn't be decoded are announced before the user confirms; QueueGdprTexts leaves
    // them out later.
    const auto unreadable = std::count_if(a.paragraphs.begin(), a.paragraphs.end(),
                                          [](const legacy::Paragraph& p) { return p.unreadable; });
    if (unreadable > 0)
        GdprImportLog("  " + std::to_string(unreadable) + " texts are encrypted for another licence and will be left out.");
    // Worked out from the teachers known at this moment, for the confirmation to list. The tables
    // are read again only after the user agrees.
    s.overwrites = legacy::TeachersOverwritten(a, schoolData.users, credentials.login);
    s.confirmPending = true;
}

namespace {

constexpr const char* kNothingRead = "The school's data couldn't be read from the server, so nothing was imported.";

// After the checks: the stages, or the sentence saying what stands in the way.
void BeginGdprStages(App& app, std::vector<std::string> takenLogins)
{
    GdprImportState& s = app.gdprImport;
    legacy::GdprImportNeeds needs;
    needs.administrator = app.IsAdministrator();
    needs.mayAddPupils = app.MayEditPupils(PupilEdit::Add);
    needs.mayChangePupils = app.MayEditPupils(PupilEdit::Change);
    // Splits the file's pupils into those already here and those to be added, because adding and
    // changing are separate rights. A file of 300 pupils with 280 known here gives 280 changed and
    // 20 new.
    for (const legacy::Student& pupil : s.archive->students) {
        const bool here = std::any_of(app.schoolData.students.begin(), app.schoolData.students.end(),
                                      [&](const legacy::Student& own) { return legacy::SamePupil(pupil, own); });
        (here ? needs.changedPupils : needs.newPupils)++;
    }
    needs.fileLicence = s.archive->licence;
    needs.takenLogins = std::move(takenLogins);
    const std::string refusal = legacy::GdprImportRefusal(needs);
    // An empty sentence means nothing stands in the way. Otherwise the import ends here, before a
    // single write was queued.
    if (!refusal.empty()) {
        app.FinishGdprImport(refusal);
        return;
    }
    app.GdprImportStage();
}

} // namespace

// Before anything is written, what the server would refuse and can be known
// is asked: this school's tables afresh (the matching then finds what is
// there now) and which of the new teachers' usernames the file's licence
// still holds, as a username is the server's only once.
void App::StartGdprImport()
{
    GdprImportState& s = gdprImport;
    if (!s.archive)
        return;
    // Set before the first request goes out, so the window can't be closed and no other file can
    // be loaded from it while the checks wait for replies.
    s.running = true;
    s.stage = 0;
    s.failed = 0;
    s.tally.clear();
    s.firstRefusal.clear();
    // Ids left from an earlier import would send this file's references to the wrong records. The
    // stages add to the maps and never empty them.
    for (auto* ids : {&s.subjectIds, &s.pictureIds, &s.layoutIds, &s.classIds, &s.teacherIds, &s.reportSetIds,
                      &s.pupilIds, &s.documentIds})
        ids->clear();
    s.documentByPupil.clear();
    s.serverTexts.clear();
    if (!IsAdministrator() || !client) {
        FinishGdprImport(legacy::GdprImportRefusal({}));
        return;
    }
    GdprImportLog("Checking what the school server will take...");
    ReloadTables({"getdetails", "getusers", "getforms", "getprofiles", "getstudents", "getsubjects", "getreports",
                  "getimages"},
        [this](bool ok) {
            // The client is checked again, because the reply arrives later and the connection may
            // have been dropped meanwhile.
            if (!ok || !client) {
                FinishGdprImport(kNothingRead);
                return;
            }
            std::vector<std::string> logins = legacy::NewGdprTeacherLogins(*gdprImport.archive, schoolData.users);
            // With no new teachers there is no username to ask about, so the stages begin at once.
            if (logins.empty()) {
                BeginGdprStages(*this, {});
                return;
            }
            // Sent under the licence the file came from, not with LoginRequest, since it asks
            // which usernames that licence still has.
            client->Send("getusernames", legacy::Request::WithLicence(gdprImport.archive->licence, kRelease).Body(), 0,
                [this, logins](const legacy::Reply& reply) {
                    // Without an answer nothing is known: the teachers' own
                    // refusals then say it.
                    std::vector<std::string> taken;
                    if (reply.ok)
                        for (const legacy::UserName& held : legacy::ReadUserNames(reply.json))
                            if (std::find(logins.begin(), logins.end(), legacy::LooseName(held.login)) != logins.end())
                                taken.push_back(legacy::LooseName(held.login));
                    BeginGdprStages(*this, std::move(taken));
                });
        });
}

void App::QueueGdprImportStep(const std::string& name, legacy::Request fields, const std::string& logLine,
                              std::function<void(const legacy::Reply&)> onReply)
{
    // Steps are just stored here and go out in this order once GdprImportStage calls
    // GdprImportRun. An empty log line or reply function is allowed, and GdprImportRun skips it.
    gdprImport.steps.push_back({name, logLine, std::move(fields), std::move(onReply)});
}

void App::GdprImportRun()
{
    GdprImportState& s = gdprImport;
    // An empty queue ends the stage. The continuation is moved out and cleared before it is
    // called, because it may start the next stage within the call and store a new continuation,
    // which clearing afterwards would erase.
    if (s.steps.empty()) {
        std::function<void()> next = std::move(s.continuation);
        s.continuation = {};
        if (next)
            next();
        return;
    }
    GdprImportStep step = std::move(s.steps.front());
    s.steps.pop_front();
    if (!step.logLine.empty())
        GdprImportLog(step.logLine);
    if (!client) {
        FinishGdprImport("The school's data couldn't be read back from the server, so the import stopped.");
        return;
    }
    // Names beginning with "get" go out as reads, the rest as writes. downloaddocument therefore
    // counts as a write, in keeping with its place in the summary's table.
    const int write = step.name.rfind("get", 0) == 0 ? 0 : 1;
    const std::string name = step.name;
    client->Send(step.name, step.fields.Body(), write, [this, name, onReply = std::move(step.onReply)](const legacy::Reply& reply) {
        GdprImportState& state = gdprImport;
        // A refusal doesn't stop the import. It is counted and logged, and the first one's reason
        // is kept for the summary, since later refusals may just follow from it.
        if (!reply.ok) {
            state.failed++;
            GdprImportLog("    not done: " + reply.message);
            if (state.firstRefusal.empty())
                state.firstRefusal = reply.message;
        }
        CountGdprWrite(state, name, reply.ok);
        // The step's own function runs before the next step is taken, so a request it puts at the
        // front of the queue goes out next. It is called for refusals too and has to check
        // reply.ok itself.
        if (onReply)
            onReply(reply);
        GdprImportRun();
    });
}

void App::GdprImportReload(std::vector<std::string> tables, std::function<void()> next)
{
    // The stages match the file's records against the reloaded tables. If a reload fails the
    // import ends, as going on would match against old data.
    ReloadTables(std::move(tables), [this, next = std::move(next)](bool ok) {
        if (ok)
            next();
        else
            FinishGdprImport("The school's data couldn't be read back from the server, so the import stopped.");
    });
}

void App::GdprImportLog(const std::string& line)
{
    // The flag makes the window scroll to the new line when it next draws the log.
    gdprImport.log.push_back(line);
    gdprImport.scrollLog = true;
}

void App::FinishGdprImport(const std::string& error)
{
    GdprImportState& s = gdprImport;
    // Ends the run for success and failure alike. The steps and the continuation are dropped, so
    // nothing of an abandoned stage can go out later. The counts stay, because the message below
    // is built from them.
    s.running = false;
    s.steps.clear();
    s.continuation = {};
    s.serverTexts.clear();
    if (!error.empty()) {
        GdprImportLog(error);
        s.message = error;
        return;
    }
    GdprImportLog("Completed importing GDPR data.");
    // An empty error means the last stage was reached, though single requests may still have been
    // refused; then the summary by kind replaces the plain "Imported."
    s.message = s.failed == 0 ? std::string("Imported.") : GdprPartlyImported(s);
}

} // namespace qv
