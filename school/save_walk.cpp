/*
 * Takes a changed section through a save: finding it, building the request, judging the reply and
 * recording the result. CaptureSent freezes the values first, and the request and the verdict both
 * work from that snapshot, so typing may go on while the reply is awaited. After an accepted reply
 * AcceptSaved has to run before StoreSavedParagraph, which copies the saved text and checksum into
 * the tables. Sending is left to the caller, who can use LocateSection to find the section again
 * by pupil and subject if rows have moved.
 */
#include "school/save_walk.h"

#include "server/fields.h"

namespace qv {

int32_t ServerState(SectionState state, const std::string& text)
{
    switch (state) {
    case SectionState::Started: return 2;
    case SectionState::Finished: return 3;
    default: return text.empty() ? 1 : 2;
    }
}

bool FirstDirtySection(const ReportSetView& view, int& row, int& column)
{
    // row and column are written only when a dirty section is found; otherwise they keep the
    // caller's values.
    for (size_t r = 0; r < view.rows.size(); r++)
        for (size_t c = 0; c < view.rows[r].sections.size(); c++)
            if (view.rows[r].sections[c].IsDirty()) {
                row = int(r);
                column = int(c);
                return true;
            }
    return false;
}

int32_t SectionSubject(const ReportSetView& view, int row, int column)
{
    // Columns are counted in the row's own layout, which may order its subjects differently from
    // the main one.
    const std::vector<ReportSection>& sections = view.LayoutForRow(row).sections;
    return column >= 0 && size_t(column) < sections.size() ? sections[size_t(column)].subject : 0;
}

bool LocateSection(const ReportSetView& view, int32_t student, int32_t subject, int& row, int& column)
{
    // A pupil's row without the subject doesn't end the search, so a later row of the same pupil
    // can still match.
    for (size_t r = 0; r < view.pupils.size() && r < view.rows.size(); r++) {
        if (view.pupils[r].student != student) continue;
        const std::vector<ReportSection>& sections = view.LayoutForRow(int(r)).sections;
        for (size_t c = 0; c < sections.size() && c < view.rows[r].sections.size(); c++)
            if (sections[c].subject == subject) {
                row = int(r);
                column = int(c);
                return true;
            }
    }
    return false;
}

int CountDirtySections(const ReportSetView& view)
{
    int n = 0;
    for (const ReportRow& row : view.rows)
        for (const Section& s : row.sections) n += s.IsDirty() ? 1 : 0;
    return n;
}

SentSection CaptureSent(const ReportSetView& view, int row, int column)
{
    // Nothing is checked here: the row must exist in both rows and pupils, and the column in the
    // row's sections.
    const Section& s = view.rows[size_t(row)].sections[size_t(column)];
    SentSection sent;
    sent.student = view.pupils[size_t(row)].student;
    sent.subject = SectionSubject(view, row, column);
    sent.text = s.text;
    sent.state = s.state;
    sent.assessment = s.assessment;
    sent.scaler = s.scaler;
    sent.result = s.result;
    sent.grade = s.grade;
    sent.newcheck = legacy::TextChecksum(s.text);
    return sent;
}

std::string DownloadDocumentBody(legacy::Request login, const ReportSetView& view, int row)
{
    const ReportPupil& pupil = view.pupils[size_t(row)];
    // The pupil's own class comes first, then the view's. The view's special ids are negative, so
    // kAllClasses (-1) is sent as 0.
    int32_t form = pupil.form != 0 ? pupil.form : (view.form > 0 ? view.form : 0);
    login.AddText("idonly", "1")
        .AddNumber("student", pupil.student)
        .AddNumber("form", form)
        .AddNumber("report", view.report)
        .AddNumber("profile", pupil.profile)
        .AddNumber("year", pupil.year);
    return login.Body();
}

std::string SaveParagraphBody(legacy::Request login, const ReportSetView& view, int row, int column,
                              const SentSection& sent, int words)
{
    // The content comes from the snapshot, but the document, paragraph and old checksum come from
    // the live row, so row and column must still point at the section that was captured.
    const Section& s = view.rows[size_t(row)].sections[size_t(column)];
    // The assessment is sent one higher than its enum value: None (-1) goes as 0 and Above (2) as
    // 3.
    login.AddText("newcheck", sent.newcheck)
        .AddText("body", legacy::EncodeField(sent.text))
        .AddNumber("report", view.report)
        .AddNumber("state", ServerState(sent.state, sent.text))
        .AddNumber("assessment", int32_t(sent.assessment) + 1)
        .AddText("assesstext", legacy::EncodeField(sent.result))
        .AddNumber("words", words)
        .AddText("scaler", sent.scaler)
        .AddText("grade", legacy::EncodeField(sent.grade))
        .AddNumber("document", view.rows[size_t(row)].document)
        .AddNumber("subject", sent.subject)
        .AddNumber("student", sent.student);
    // A paragraph of 0 isn't on the server yet, so no id is sent and the old checksum is "0".
    if (s.paragraph != 0) login.AddNumber("paragraph", s.paragraph);
    login.AddText("oldcheck", s.paragraph != 0 ? s.checksum : "0");
    return login.Body();
}

SaveVerdict JudgeSaveReply(const SentSection& sent, const std::string& theirText, bool unreadable,
                           const std::string& checksum, int64_t lencheck, SendAgainCount& retries)
{
    // A lencheck of -1 asks for the text again, but counts only when some text was sent.
    bool sendAgain = lencheck == -1 && !sent.text.empty();
    bool emptied = theirText.empty() && !sent.text.empty() && !sendAgain && checksum == "0";
    // Judged before the resend, so another teacher's text is a conflict even when lencheck is -1.
    // A reply that repeats the sent text is none, and nor is an unreadable one when both texts are
    // empty.
    if ((unreadable || !theirText.empty() || emptied) && theirText != sent.text) {
        retries = {};
        return SaveVerdict::Conflict;
    }
    if (sendAgain) {
        // A different section starts again from 0. The first -1 brings the count to 1 and sends
        // again; the second brings it to 2 and fails.
        if (retries.student != sent.student || retries.subject != sent.subject) retries = {sent.student, sent.subject, 0};
        if (++retries.count < 2) return SaveVerdict::SendAgain;
        retries = {};
        return SaveVerdict::Failed; // damaged twice on the way: never taken as saved
    }
    retries = {};
    return SaveVerdict::Accepted;
}

void AcceptSaved(Section& section, const SentSection& sent, const std::string& replyChecksum)
{
    // Only the saved copy changes. If "Tom" was sent and the text now reads "Tom reads", the
    // section stays dirty and the walk finds it again.
    section.checksum = replyChecksum.empty() ? sent.newcheck : replyChecksum;
    section.savedText = sent.text;
    section.savedState = sent.state;
    section.savedAssessment = sent.assessment;
    section.savedScaler = sent.scaler;
    section.savedResult = sent.result;
    section.savedGrade = sent.grade;
}

bool StoreSavedParagraph(SchoolData& data, const ReportSetView& view, int32_t student, const Section& section,
                         int row, int column, int32_t userId)
{
    if (view.report != data.loadedReport) return false;
    int32_t subject = SectionSubject(view, row, column);
    legacy::Paragraph* stored = nullptr;
    // The loop doesn't stop at a match, so the last one wins. Ids are compared only when the
    // section has one, or 0 would match any paragraph without an id.
    for (legacy::Paragraph& p : data.paragraphs) {
        bool sameId = section.paragraph != 0 && p.id == section.paragraph;
        bool samePlace = p.student_id == student && p.subject_id == subject && p.report_id == view.report;
        if (sameId || samePlace) stored = &p;
    }
    if (stored == nullptr) {
        legacy::Paragraph fresh;
        fresh.checksum.clear();
        fresh.scaler.clear();
        fresh.report_id = view.report;
        fresh.student_id = student;
        fresh.subject_id = subject;
        data.paragraphs.push_back(std::move(fresh));
        // Taken after the push, which may move the vector's elements.
        stored = &data.paragraphs.back();
    }
    // The section must hold the server's id by now: a 0 would replace the id of a paragraph
    // matched by its place.
    stored->id = section.paragraph;
    if (row >= 0 && size_t(row) < view.rows.size()) stored->document_id = view.rows[size_t(row)].document;
    stored->body = section.savedText;
    stored->storedBody.clear();
    stored->unreadable = false;
    stored->state_id = ServerState(section.savedState, section.savedText);
    stored->assessment_id = int32_t(section.savedAssessment) + 1;
    stored->checksum = section.checksum;
    stored->grade = section.grade;
    stored->assesstext = section.savedResult;
    stored->scaler = section.scaler;
    stored->user_id = userId;
    return true;
}

} // namespace qv
