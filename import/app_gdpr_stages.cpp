// The GDPR import's stages: each kind of record of the file matched to this
// school's by name or created, in the order the references need, with the
// file's ids translated through the maps the reloads fill.
#include "app/app.h"

#include <set>

#include "admin/passwords.h"
#include "core/base64.h"
#include "core/decode_picture.h"
#include "import/gdpr_matching.h"
#include "layout/layout_file.h"
#include "server/fields.h"
#include "server/readers.h"
#include "server/request.h"
#include "server/subjects.h"
#include "core/text.h"
#include "server/text_helpers.h"

namespace qv {

namespace {

using legacy::LooseName;

int32_t Mapped(const std::map<int32_t, int32_t>& ids, int32_t id)
{
    // Gives 0 both for an id the map doesn't have and for one whose record didn't get in, so a
    // reference that can't be translated is sent as none. Missing tells the two cases apart.
    auto found = ids.find(id);
    return found == ids.end() ? 0 : found->second;
}

// The file has the record, but it isn't in this school after its stage.
bool Missing(const std::map<int32_t, int32_t>& ids, int32_t id)
{
    // With a map of {5: 31, 6: 0}, id 6 is missing, while id 7 isn't: the file never had it.
    auto found = ids.find(id);
    return found != ids.end() && found->second == 0;
}

// The id of the last record of rows whose name is loosely name; 0 for none.
template <class Row>
int32_t LastNamed(const std::vector<Row>& rows, const std::string& name)
{
    // When several rows share the name the last one wins. The uploads and the maps both use this
    // rule, so a record is updated and later referred to under the same id.
    int32_t id = 0;
    const std::string loose = LooseName(name);
    for (const Row& row : rows)
        if (LooseName(row.name) == loose)
            id = row.id;
    return id;
}

// A picture can go only when it decodes within the picture size limit.
bool PictureReadable(const std::string& graphic)
{
    std::string bytes;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    // The pixels are thrown away; just the success of both decoding steps counts.
    return Base64Decode(graphic, bytes) && render::DecodeToRgba(bytes, width, height, pixels);
}

} // namespace

void App::GdprImportStage()
{
    // The counter moves on before the stage runs, so each continuation can simply call this method
    // again. The order follows the references: layouts need subjects, classes need layouts and
    // pictures, teachers and pupils need classes, documents need pupils and report sets, and texts
    // need the documents and the server's own texts.
    const int32_t stage = gdprImport.stage++;
    switch (stage) {
    case 0: QueueGdprSubjects(); break;
    case 1: QueueGdprPictures(); break;
    case 2: QueueGdprLayouts(); break;
    case 3: QueueGdprClasses(false); break;
    case 4: QueueGdprClasses(true); break;
    case 5: QueueGdprTeachers(); break;
    case 6: QueueGdprReportSets(); break;
    case 7: QueueGdprDetails(); break;
    case 8: QueueGdprPupils(); break;
    case 9: QueueGdprDocuments(); break;
    case 10: QueueGdprServerTexts(); break;
    case 11: QueueGdprTexts(); break;
    default:
        // After the last stage the tables are read once more, so the screen shows what the server
        // now holds.
        GdprImportLog("Reading the school's data again...");
        GdprImportReload({"getdetails", "getusers", "getforms", "getprofiles", "getstudents", "getsubjects",
                          "getreports", "getimages"},
            [this] {
                FinishGdprImport({});
                // The report set on screen is opened again, or the school's current one if none
                // was open. With neither there is nothing to load.
                const int32_t report = view.report != 0 ? view.report : schoolData.details.report;
                if (report == 0)
                    return;
                const int32_t form = view.form;
                RunLater([this, report, form] {
                    // The order matters: what is unsaved is dealt with first, then the set is
                    // loaded, then the class is opened on the new data and its undo steps are
                    // dropped.
                    SaveThen([this, report, form] {
                        LoadReportSet(report, [this, report, form] {
                            OpenClass(form, report);
                            ClearUndoForClass();
                        });
                    });
                });
            });
        return;
    }
    // With nothing queued this goes straight to the continuation, so an empty stage still does its
    // reload and fills its map.
    GdprImportRun();
}

void App::QueueGdprSubjects()
{
    GdprImportState& s = gdprImport;
    GdprImportLog("Subjects:");
    for (const legacy::Subject& subject : s.archive->subjects) {
        // A subject already here is left as it is, unlike layouts, classes and pupils, which are
        // overwritten.
        if (legacy::MatchSubject(subject, schoolData.subjects) != 0)
            continue;
        legacy::Subject sent = subject;
        // The file's id means nothing in this school; 0 sends it as a new subject.
        sent.id = 0;
        legacy::Request request = LoginRequest();
        request.AddSubject(sent);
        QueueGdprImportStep("uploadsubject", request, "  Adding: " + subject.name);
    }
    // Runs when the last upload has been answered. The new ids aren't taken from the replies: the
    // table is read again and each record looked up by name, so one that was refused ends up
    // mapped to 0.
    s.continuation = [this] {
        GdprImportReload({"getsubjects"}, [this] {
            GdprImportState& g = gdprImport;
            // Subjects with negative ids map to themselves, so references to them pass through
            // unchanged. They go in first, and the file's own subjects may then replace an entry.
            for (const legacy::Subject& own : schoolData.subjects)
                if (own.id < 0)
                    g.subjectIds[own.id] = own.id;
            for (const legacy::Subject& subject : g.archive->subjects)
                g.subjectIds[subject.id] = legacy::MatchSubject(subject, schoolData.subjects);
            GdprImportStage();
        });
    };
}

int32_t App::MatchGdprPicture(const legacy::Image& image, const std::string& graphic) const
{
    const std::string loose = LooseName(image.name);
    // The name alone isn't enough: the picture must match as well. If the file lists the checksum
    // A1 for a picture whose data gives B7, the upload stored it under B7. The second test finds
    // it there, so importing again doesn't add it twice.
    const std::string checksum = graphic.empty() ? std::string() : legacy::TextChecksum(graphic);
    for (const legacy::Image& own : schoolData.images) {
        if (LooseName(own.name) != loose)
            continue;
        if (own.crc == image.crc || (!graphic.empty() && image.crc != checksum && own.crc == checksum))
            return own.id;
    }
    return 0;
}

void App::QueueGdprPictures()
{
    GdprImportState& s = gdprImport;
    GdprImportLog("Pictures:");
    for (const legacy::Image& image : s.archive->images) {
        auto found = s.archive->pictures.find(image.id);
        const std::string graphic = found == s.archive->pictures.end() ? std::string() : found->second;
        // Pictures already here are never sent again. The check comes before the two refusals
        // below, so a picture missing from the file causes no complaint if the school has it.
        if (MatchGdprPicture(image, graphic) != 0)
            continue;
        // A picture left out here maps to 0 after the reload, and classes, teachers and pupils
        // that used it are sent without one.
        if (graphic.empty()) {
            GdprImportLog("  " + image.name + ": the picture itself isn't in the file.");
            continue;
        }
        if (!PictureReadable(graphic)) {
            GdprImportLog("  " + image.name + ": the picture in the file can't be read, so it is left out.");
            continue;
        }
        legacy::Request request = LoginRequest();
        // The checksum is worked out from the data being sent, not copied from the file.
        // MatchGdprPicture counts on that.
        request.AddText("name", image.name).AddText("graphic", graphic).AddText("crc", legacy::TextChecksum(graphic));
        request.AddNumber("imagetype", image.imagetype_id).AddNumber("resizex", image.resizex);
        request.AddNumber("resizey", image.resizey).AddNumber("offsetx", image.offsetx);
        request.AddNumber("offsety", image.offsety);
        QueueGdprImportStep("uploadimage", request, "  Adding: " + image.name);
    }
    s.continuation = [this] {
        // The same match is repeated against the fresh table and now also finds the pictures just
        // added.
        GdprImportReload({"getimages"}, [this] {
            GdprImportState& g = gdprImport;
            for (const legacy::Image& image : g.archive->images) {
                auto found = g.archive->pictures.find(image.id);
                g.pictureIds[image.id]
                    = MatchGdprPicture(image, found == g.archive->pictures.end() ? std::string() : found->second);
            }
            GdprImportStage();
        });
    };
}

void App::QueueGdprLayouts()
{
    GdprImportState& s = gdprImport;
    GdprImportLog("Layouts:");
    for (const legacy::Profile& profile : s.archive->profiles) {
        // A layout whose sections can't be read isn't sent, as its subject references couldn't be
        // translated. If the school has a layout of that name, the map still leads to it.
        if (!legacy::SectionListReadable(profile.sections, profile.advanced)) {
            GdprImportLog("  " + profile.name + ": its layout can't be read, so it is left out.");
            continue;
        }
        const int32_t existing = LastNamed(schoolData.profiles, profile.name);
        legacy::Request request = LoginRequest();
        // "old" names the layout to be replaced and is left out for a new one.
        if (existing != 0)
            request.AddNumber("old", existing);
        // Whether a layout is hidden travels as a "!" in front of its name: a hidden "Summer" is
        // sent as "!Summer".
        request.AddText("name", (profile.hidden ? "!" : "") + profile.name);
        // The sections refer to subjects by id, so subjectIds has to be complete by now; the
        // subjects' stage fills it.
        request.AddText("sectionlist", legacy::RemapLayoutSubjects(profile.sections, profile.advanced != 0, s.subjectIds));
        request.AddNumber("advanced", profile.advanced != 0 ? 1 : 0).AddNumber("orientation", profile.orientation);
        QueueGdprImportStep("uploadprofile", request, (existing ? "  Updating: " : "  Adding: ") + profile.name);
    }
    s.continuation = [this] {
        GdprImportReload({"getprofiles"}, [this] {
            GdprImportState& g = gdprImport;
            for (const legacy::Profile& profile : g.archive->profiles)
                g.layoutIds[profile.id] = LastNamed(schoolData.profiles, profile.name);
            GdprImportStage();
        });
    };
}

void App::QueueGdprClasses(bool nextClasses)
{
    GdprImportState& s = gdprImport;
    GdprImportLog(nextClasses ? "Classes' next classes:" : "Classes:");
    for (const legacy::Form& form : s.archive->forms) {
        // The second pass is just for classes that lead on to another. A class may name one that
        // comes later in the file, so no link can be translated until the first pass has created
        // them all and classIds is filled.
        if (nextClasses && form.next_id == 0)
            continue;
        legacy::Form copy = form;
        // 0 for a new class. In the second pass the reloaded table has the class just added, so
        // the upload changes it and doesn't add another.
        copy.id = LastNamed(schoolData.forms, form.name);
        copy.profile_id = Mapped(s.layoutIds, form.profile_id);
        copy.profile1_id = Mapped(s.layoutIds, form.profile1_id);
        copy.profile2_id = Mapped(s.layoutIds, form.profile2_id);
        copy.image_id = Mapped(s.pictureIds, form.image_id);
        if (nextClasses) {
            // If the file's class 5 leads to 6, and they are 31 and 32 here, the second pass sends
            // class 31 with next class 32.
            copy.next_id = Mapped(s.classIds, form.next_id);
        } else {
            // The first pass keeps the next class this school already has, so an update doesn't
            // wipe the link. A new class starts without one.
            copy.next_id = 0;
            for (const legacy::Form& own : schoolData.forms)
                if (own.id == copy.id && copy.id != 0)
                    copy.next_id = own.next_id;
        }
        legacy::Request request = LoginRequest();
        request.AddForm(copy);
        QueueGdprImportStep("uploadform", request, (copy.id ? "  Updating: " : "  Adding: ") + form.name);
    }
    s.continuation = [this] {
        GdprImportReload({"getforms"}, [this] {
            GdprImportState& g = gdprImport;
            for (const legacy::Form& form : g.archive->forms)
                g.classIds[form.id] = LastNamed(schoolData.forms, form.name);
            GdprImportStage();
        });
    };
}

void App::QueueGdprTeachers()
{
    GdprImportState& s = gdprImport;
    GdprImportLog("Teachers:");
    const std::string signedIn = LooseName(credentials.login);
    for (const legacy::User& user : s.archive->users) {
        legacy::User copy = user;
        copy.form_id = Mapped(s.classIds, user.form_id);
        copy.image_id = Mapped(s.pictureIds, user.image_id);
        legacy::Request request = LoginRequest();
        // The user whose login is the file's licence is that school's administrator. The record
        // goes onto the account signed in here, under its own login and with "*" as access, so
        // whoever is importing keeps their rights.
        if (LooseName(user.login) == s.archive->licence) {
            copy.login = credentials.login;
            copy.access = "*";
            request.AddUser(copy, credentials.login, {}).AddFavouritesAndSpelling(copy);
            QueueGdprImportStep("updateuser", request, "  Updating the administrator: " + user.fullname);
            continue;
        }
        const legacy::User* found = legacy::MatchGdprTeacher(user, schoolData.users);
        const std::string existing = found ? found->login : std::string();
        // Another teacher of the file who matches the account signed in here is passed over, so
        // the import can't overwrite the importer's own account with an ordinary teacher's record.
        if (!existing.empty() && LooseName(existing) == signedIn)
            continue;
        if (!existing.empty()) {
            // The login used here is kept, even if the file spells it differently. No password is
            // passed, in contrast to createuser below.
            copy.login = existing;
            request.AddUser(copy, existing, {}).AddFavouritesAndSpelling(copy);
            QueueGdprImportStep("updateuser", request, "  Updating: " + user.fullname);
            continue;
        }
        // A new teacher gets a generated password, since none is taken from the file. The log is
        // where the administrator reads it.
        const std::string password = GeneratePassword(settings.easy_passwords);
        request.AddUser(copy, {}, password).AddFavouritesAndSpelling(copy);
        const std::string line = "    " + user.fullname + "'s username is " + LooseName(copy.login)
                               + " and their new password " + password + ".";
        QueueGdprImportStep("createuser", request, "  Adding: " + user.fullname, [this, line](const legacy::Reply& reply) {
            // The username and password are shown only when the account was really created; a
            // refused one would send the teacher to a login that doesn't exist.
            if (reply.ok)
                GdprImportLog(line);
        });
    }
    s.continuation = [this] {
        GdprImportReload({"getusers"}, [this] {
            // The map is built from the reloaded users, so teachers created a moment ago are found
            // as well.
            MapGdprTeachers();
            GdprImportStage();
        });
    };
}

void App::MapGdprTeachers()
{
    GdprImportState& s = gdprImport;
    for (const legacy::User& user : s.archive->users) {
        // 0 stays if nobody matches, and references to that teacher are then sent as none.
        int32_t id = 0;
        if (LooseName(user.login) == s.archive->licence) {
            // The file's administrator becomes whoever is importing. The signed-in teacher's id is
            // the fallback, replaced by the id in the reloaded table when the login is found
            // there.
            id = teacher.id;
            for (const legacy::User& own : schoolData.users)
                if (LooseName(own.login) == LooseName(credentials.login))
                    id = own.id;
        } else {
            for (const legacy::User& own : schoolData.users)
                if (LooseName(own.login) == LooseName(user.login))
                    id = own.id;
            // The full name is tried only when no login matches, so a shared name can't override
            // an exact username.
            if (id == 0)
                for (const legacy::User& own : schoolData.users)
                    if (LooseName(own.fullname) == LooseName(user.fullname))
                        id = own.id;
        }
        s.teacherIds[user.id] = id;
    }
}

void App::QueueGdprReportSets()
{
    GdprImportState& s = gdprImport;
    GdprImportLog("Report sets:");
    for (const legacy::Report& report : s.archive->reports) {
        legacy::Report copy = report;
        // 0 adds the set. A set of the same name is updated and keeps its id, so the texts it
        // already has stay attached to it.
        copy.id = LastNamed(schoolData.reports, report.name);
        legacy::Request request = LoginRequest();
        request.AddReport(copy);
        QueueGdprImportStep("uploadreport", request, (copy.id ? "  Updating: " : "  Adding: ") + report.name);
    }
    s.continuation = [this] {
        GdprImportReload({"getreports"}, [this] {
            GdprImportState& g = gdprImport;
            for (const legacy::Report& report : g.archive->reports)
                g.reportSetIds[report.id] = LastNamed(schoolData.reports, report.name);
            GdprImportStage();
        });
    };
}

void App::QueueGdprDetails()
{
    GdprImportState& s = gdprImport;
    GdprImportLog("The school's details:");
    // A file without the school's details queues nothing, and the stage just reads them again.
    if (s.archive->hasSchool) {
        legacy::School copy = s.archive->school;
        copy.report = Mapped(s.reportSetIds, copy.report);
        // The two heads are stored as text holding a teacher's id. "12" becomes 12, is mapped to,
        // say, 40 and goes out as "40"; an unknown teacher goes out as "0".
        copy.headteacher = std::to_string(Mapped(s.teacherIds, int32_t(legacy::ToInt(copy.headteacher))));
        copy.deputyhead = std::to_string(Mapped(s.teacherIds, int32_t(legacy::ToInt(copy.deputyhead))));
        copy.image = Mapped(s.pictureIds, copy.image);
        legacy::Request request = LoginRequest();
        request.AddSchool(copy);
        // The subjects' and banks' texts are sent in Base64Url form, the grades as they are.
        request.AddText("vsubjects", Base64Url(copy.vsubjects)).AddText("grades", copy.grades);
        request.AddText("banks", Base64Url(copy.banks));
        QueueGdprImportStep("updatedetails", request, "  Updating: " + copy.name);
    }
    s.continuation = [this] { GdprImportReload({"getdetails"}, [this] { GdprImportStage(); }); };
}

void App::QueueGdprPupils()
{
    GdprImportState& s = gdprImport;
    GdprImportLog("Pupils:");
    for (const legacy::Student& pupil : s.archive->students) {
        legacy::Student copy = pupil;
        copy.id = 0;
        // The last match wins, as it does in the map built after the reload, so a pupil who is
        // found twice is updated and referred to under one id.
        for (const legacy::Student& own : schoolData.students)
            if (legacy::SamePupil(pupil, own))
                copy.id = own.id;
        // A class, layout or picture that didn't get in becomes 0, and the pupil is sent all the
        // same.
        copy.form_id = Mapped(s.classIds, pupil.form_id);
        copy.profile_id = Mapped(s.layoutIds, pupil.profile_id);
        copy.image_id = Mapped(s.pictureIds, pupil.image_id);
        legacy::Request request = LoginRequest();
        request.AddStudent(copy);
        QueueGdprImportStep("uploadstudent", request,
                            (copy.id ? "  Updating: " : "  Adding: ") + pupil.forename + " " + pupil.surname);
    }
    s.continuation = [this] {
        GdprImportReload({"getstudents"}, [this] {
            GdprImportState& g = gdprImport;
            for (const legacy::Student& pupil : g.archive->students) {
                int32_t id = 0;
                for (const legacy::Student& own : schoolData.students)
                    if (legacy::SamePupil(pupil, own))
                        id = own.id;
                // A refused pupil is entered as 0, not left out of the map. That lets the next
                // stages tell a pupil who failed from one the file never had.
                g.pupilIds[pupil.id] = id;
            }
            GdprImportStage();
        });
    };
}

void App::QueueGdprDocuments()
{
    GdprImportState& s = gdprImport;
    GdprImportLog("Report documents:");
    for (const legacy::Document& document : s.archive->documents) {
        legacy::Document translated = document;
        translated.student_id = Mapped(s.pupilIds, document.student_id);
        translated.report_id = Mapped(s.reportSetIds, document.report_id);
        // A document can't exist without its pupil and report set. It counts as held back only if
        // a request failed during this import and the file does have the record; a reference that
        // leads nowhere in the file itself is dropped without a count.
        if (translated.student_id == 0 || translated.report_id == 0) {
            if (s.failed > 0 && (Missing(s.pupilIds, document.student_id) || Missing(s.reportSetIds, document.report_id)))
                CountGdprHeldBack(s, "downloaddocument");
            continue;
        }
        translated.form_id = Mapped(s.classIds, document.form_id);
        translated.profile_id = Mapped(s.layoutIds, document.profile_id);
        legacy::Request request = LoginRequest();
        // "idonly" asks for the document's id alone. The reply is handled by TakeGdprDocument,
        // which then sends the attendance figures and the state.
        request.AddText("idonly", "1").AddNumber("student", translated.student_id);
        request.AddNumber("form", translated.form_id).AddNumber("report", translated.report_id);
        request.AddNumber("profile", translated.profile_id).AddNumber("year", translated.year);
        const int32_t fileDocument = document.id;
        // The translated record is captured by value, because the reply comes long after this loop
        // has ended.
        QueueGdprImportStep("downloaddocument", request, {}, [this, translated, fileDocument](const legacy::Reply& reply) {
            TakeGdprDocument(reply, translated, fileDocument);
        });
    }
    // The queue was empty when the stage began, so its size is the number of documents queued
    // here.
    GdprImportLog("  " + std::to_string(s.steps.size()) + " to bring in.");
    s.continuation = [this] { GdprImportStage(); };
}

void App::TakeGdprDocument(const legacy::Reply& reply, const legacy::Document& translated, int32_t fileDocument)
{
    if (!reply.ok)
        return;
    const std::vector<legacy::Document> documents = legacy::ReadDocuments(reply.json, "document");
    // Without a usable id nothing is mapped, and the texts of this document are later sent with
    // document 0.
    if (documents.empty() || documents.front().id == 0)
        return;
    GdprImportState& s = gdprImport;
    const int32_t id = documents.front().id;
    // Kept under two keys: the file's document id, and the pair of report set and pupil as
    // numbered here. QueueGdprTexts falls back on the pair when a text's own document id isn't
    // known.
    s.documentIds[fileDocument] = id;
    s.documentByPupil[{translated.report_id, translated.student_id}] = id;
    legacy::Request request = LoginRequest();
    request.AddNumber("doc", id).AddNumber("report", translated.report_id);
    request.AddNumber("student", translated.student_id).AddNumber("profile", translated.profile_id);
    request.AddNumber("form", translated.form_id).AddNumber("state", translated.state_id);
    request.AddNumber("attended", translated.attended).AddNumber("unauthorised", translated.unauthorised);
    request.AddNumber("total", translated.total).AddNumber("late", translated.late);
    // Put at the front, so each document is filled in right after its id is known and before the
    // next one is asked for. It has no log line and no reply function.
    s.steps.push_front({"updatedocument", {}, request, {}});
}

void App::QueueGdprServerTexts()
{
    GdprImportState& s = gdprImport;
    std::set<int32_t> asked;
    for (const auto& [fileId, id] : s.reportSetIds) {
        // Two of the file's sets may have become one here, for instance 4 and 9 both mapped to 15.
        // The second insert of 15 fails, so its texts are fetched once and not listed twice.
        if (id == 0 || !asked.insert(id).second)
            continue;
        legacy::Request request = LoginRequest();
        request.AddNumber("report", id);
        QueueGdprImportStep("getparagraphs", request, {}, [this](const legacy::Reply& reply) {
            if (!reply.ok)
                return;
            // The replies of the different sets are gathered in one list, which the next stage
            // indexes.
            for (legacy::Paragraph& p : legacy::ReadParagraphs(reply.json))
                gdprImport.serverTexts.push_back(std::move(p));
        });
    }
    s.continuation = [this] { GdprImportStage(); };
}

void App::QueueGdprTexts()
{
    GdprImportState& s = gdprImport;
    GdprImportLog("Reports' texts:");
    int same = 0, leftOut = 0;
    // Built once from the server's texts, so each text of the file is looked up by report set,
    // pupil and subject without going through the whole list again.
    const legacy::TextIndex existingTexts(s.serverTexts);
    // The pointers lead into schoolData.students and are used only within this call, before any
    // reload can replace the table.
    std::map<int32_t, const legacy::Student*> pupils;
    for (const legacy::Student& pupil : schoolData.students)
        pupils[pupil.id] = &pupil;
    for (const legacy::Paragraph& text : s.archive->paragraphs) {
        const int32_t report = Mapped(s.reportSetIds, text.report_id);
        const int32_t pupil = Mapped(s.pupilIds, text.student_id);
        const int32_t subject = Mapped(s.subjectIds, text.subject_id);
        // A text needs its report set, pupil and subject, and must have been decoded. Those left
        // out are counted for the log; they count as held back only when a refused record of this
        // import is the cause.
        if (report == 0 || pupil == 0 || subject == 0 || text.unreadable) {
            leftOut++;
            if (s.failed > 0 && !text.unreadable
                && (Missing(s.reportSetIds, text.report_id) || Missing(s.pupilIds, text.student_id)
                    || Missing(s.subjectIds, text.subject_id)))
                CountGdprHeldBack(s, "saveparagraph");
            continue;
        }
        int32_t document = Mapped(s.documentIds, text.document_id);
        if (document == 0) {
            // The second way to the document: the one brought in for this report set and pupil. If
            // that fails too the text goes out with document 0.
            auto found = s.documentByPupil.find({report, pupil});
            document = found == s.documentByPupil.end() ? 0 : found->second;
        }
        const legacy::Paragraph* existing = existingTexts.Find(report, pupil, subject);
        // A text is skipped when its body, state, assessment, grade and assessment text are all
        // equal. Importing the same file again therefore sends just what is new or different.
        if (existing && existing->body == text.body && existing->state_id == text.state_id
            && existing->assessment_id == text.assessment_id && existing->grade == text.grade
            && existing->assesstext == text.assesstext) {
            same++;
            continue;
        }
        legacy::Request request = LoginRequest();
        // The checksum is taken from the plain text, before it is put into Base64Url form.
        request.AddText("newcheck", legacy::TextChecksum(text.body)).AddText("body", Base64Url(text.body));
        request.AddNumber("report", report).AddNumber("state", text.state_id);
        request.AddNumber("assessment", text.assessment_id).AddText("assesstext", Base64Url(text.assesstext));
        request.AddNumber("words", text.words).AddText("grade", Base64Url(text.grade));
        request.AddNumber("document", document).AddNumber("subject", subject).AddNumber("student", pupil);
        request.AddText("scaler", text.scaler);
        // An update names the server's text and the checksum it had when it was read in the last
        // stage. A new text has neither and sends "0" as its old checksum.
        if (existing)
            request.AddNumber("paragraph", existing->id).AddText("oldcheck", existing->checksum);
        else
            request.AddText("oldcheck", "0");
        auto found = pupils.find(pupil);
        std::string line = existing ? "  Updating: " : "  Adding: ";
        line += legacy::SubjectTitle(schoolData.subjects, subject);
        line += " for ";
        if (found != pupils.end()) {
            line += found->second->forename;
            line += " ";
            line += found->second->surname;
        } else {
            line += " ";
        }
        QueueGdprImportStep("saveparagraph", request, line);
    }
    if (same != 0)
        GdprImportLog("  " + std::to_string(same) + " are already the same.");
    if (leftOut != 0)
        GdprImportLog("  " + std::to_string(leftOut)
                      + " left out (their pupil, report set or subject isn't there, or they couldn't be read).");
    // No reload here: the next call of GdprImportStage is past the last numbered stage and reads
    // the tables itself.
    s.continuation = [this] { GdprImportStage(); };
}

} // namespace qv
