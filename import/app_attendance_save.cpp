// Saving the Attendance window: the changed pupils one request at a time,
// in ascending id, each sent from the previous reply's continuation; a
// refusal skips to the next pupil, who stays changed for the next Save.
#include "app/app.h"

#include "server/readers.h" // ReadDocuments

namespace qv {

namespace {

// Scans to the end without stopping, so if two rows share an id the later one is returned, or null
// when none match. The pointer is into data.students, so it must not be kept across a change to
// that vector.
const legacy::Student* LastStudent(const SchoolData& data, int32_t id)
{
    const legacy::Student* found = nullptr;
    for (const legacy::Student& s : data.students)
        if (s.id == id) found = &s;
    return found;
}

// Both ids must match. The last match wins, and a document that SaveAttendanceNext appends goes at
// the end, so it is the one found.
const legacy::Document* LastDocument(const SchoolData& data, int32_t student, int32_t report)
{
    const legacy::Document* found = nullptr;
    for (const legacy::Document& d : data.documents)
        if (d.student_id == student && d.report_id == report) found = &d;
    return found;
}

} // namespace

// A second Save during a run returns at once, because the replies still to come use the same queue
// and count.
void App::SaveAttendance()
{
    AttendanceWindow& w = attendance;
    if (w.saving) return;
    w.queue = attendance::ChangedPupils(w);
    w.savedCount = 0;
    w.failure.clear();
    w.message.clear();
    // Set before the first step: with an empty queue SaveAttendanceNext finishes straight away and
    // clears this flag, so setting it afterwards would leave it on and block later saves.
    w.saving = true;
    SaveAttendanceNext();
}

// One step for the pupil at the front of the queue, ending once a request is sent; its reply
// starts the next step. A pupil without a document passes through twice: first to have one made,
// then to send the figures.
void App::SaveAttendanceNext()
{
    AttendanceWindow& w = attendance;
    if (w.queue.empty()) {
        FinishAttendanceSave();
        return;
    }
    if (!client) StartServer();
    const int32_t id = w.queue.front();
    const int32_t current = schoolData.details.report;
    const legacy::Student* pupil = LastStudent(schoolData, id);
    if (!pupil) {
        SkipAttendancePupil("a pupil is no longer on the server");
        return;
    }
    const legacy::Document* document = LastDocument(schoolData, id, current);
    if (!document) {
        legacy::Request request = LoginRequest();
        request.AddText("idonly", "1")
            .AddNumber("student", id)
            .AddNumber("form", pupil->form_id)
            .AddNumber("report", current)
            .AddNumber("profile", pupil->profile_id)
            .AddNumber("year", pupil->year_id);
        // The ids are captured by value because the locals are gone when the reply comes, and the
        // document must be filed under the report it was asked for.
        client->Send("downloaddocument", request.Body(), 1, [this, id, current](const legacy::Reply& reply) {
            if (!reply.ok) {
                SkipAttendancePupil(reply.message);
                return;
            }
            std::vector<legacy::Document> made = legacy::ReadDocuments(reply.json, "document");
            if (made.empty() || made[0].id == 0) {
                SkipAttendancePupil("the server didn't make a report");
                return;
            }
            legacy::Document d = made[0];
            // LastDocument searches by these two ids, so without them the repeat step could miss
            // the new document and ask for another.
            d.report_id = current;
            d.student_id = id;
            schoolData.documents.push_back(d);
            // Pupils and rows pair up by index, hence both bounds. A row that already has a
            // document keeps it.
            for (size_t r = 0; r < view.pupils.size() && r < view.rows.size(); r++)
                if (view.pupils[r].student == id && view.rows[r].document == 0) view.rows[r].document = d.id;
            SaveAttendanceNext(); // the same pupil, now with a document
        });
        return;
    }
    const int32_t doc = document->id;
    // A copy, so the figures recorded on success are those sent: if 180 goes out and 181 is typed
    // before the reply, saved gets 180.
    const Attendance a = w.edited[id];
    legacy::Request request = LoginRequest();
    request.AddNumber("doc", doc)
        .AddNumber("report", current)
        .AddNumber("attended", a.attended)
        .AddNumber("late", a.late)
        .AddNumber("unauthorised", a.unauthorised)
        .AddNumber("total", a.total);
    client->Send("updatedocument", request.Body(), 1, [this, id, doc, a](const legacy::Reply& reply) {
        if (!reply.ok) {
            SkipAttendancePupil(reply.message);
            return;
        }
        for (legacy::Document& d : schoolData.documents)
            if (d.id == doc) {
                d.attended = a.attended;
                d.late = a.late;
                d.unauthorised = a.unauthorised;
                d.total = a.total;
            }
        AttendanceWindow& state = attendance;
        state.saved[id] = a;
        state.savedCount++;
        // The pupil leaves the queue before the next step, which would otherwise send the same
        // figures again.
        if (!state.queue.empty()) state.queue.erase(state.queue.begin());
        SaveAttendanceNext();
    });
}

// Leaves the saved figures alone and moves on. Each refusal overwrites the last, so the closing
// message has just the latest reason.
void App::SkipAttendancePupil(const std::string& failure)
{
    AttendanceWindow& w = attendance;
    w.failure = failure;
    if (!w.queue.empty()) w.queue.erase(w.queue.begin());
    SaveAttendanceNext();
}

// Reached when the queue is empty, even if nothing had changed or every pupil was refused.
void App::FinishAttendanceSave()
{
    AttendanceWindow& w = attendance;
    w.saving = false;
    // The open class's rows show the saved figures at once in the reports.
    for (size_t r = 0; r < view.pupils.size() && r < view.rows.size(); r++) {
        auto saved = w.saved.find(view.pupils[r].student);
        // Pupils without saved figures keep what their row already shows.
        if (saved == w.saved.end()) continue;
        ReportRow& row = view.rows[r];
        row.attended = saved->second.attended;
        row.late = saved->second.late;
        row.unauthorised = saved->second.unauthorised;
        row.total = saved->second.total;
    }
    // The copy for working offline takes the loaded (current) set's
    // documents table as it now stands.
    if (schoolData.loadedReport == schoolData.details.report) WriteOfflineCopy();
    w.message = attendance::SavedMessage(w.failure, w.savedCount);
}

} // namespace qv
