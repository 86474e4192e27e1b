// The rules of saving: the walk, the requests, what a reply means and what
// a saved section leaves in the tables.
#include <gtest/gtest.h>

#include "core/json.h"
#include "school/report_set_view.h"
#include "school/save_walk.h"
#include "server/fields.h"
#include "tests/school/view_fixture.h"

using namespace qv;
using namespace qv::testing;

namespace {

// Two pupils of class 1 in set 30: Amy (1) with a document and a stored
// Maths text, Ben (2) without either.
ReportSetView TwoPupils()
{
    // MakeReportSetView gives row 0 to Amy and row 1 to Ben, and the columns follow the report
    // entries of layout 5: column 0 is subject 101, column 1 is 102 and column 2 is 103. The tests
    // below address sections by these numbers, so a change to the pupils here or to the layout in
    // SmallSchool moves them.
    SchoolData data = SmallSchool();
    data.students = {MakeStudent(1, 1, "Amy"), MakeStudent(2, 1, "Ben")};
    data.documents = {MakeDocument(40, 1, 30, 1)};
    legacy::Paragraph maths = MakeParagraph(900, 1, 102, 30, "Amy adds.");
    // Set by hand so that it can be recognised: SaveParagraphCarriesItsFieldsInOrder looks for
    // this same value in "oldcheck".
    maths.checksum = "1234";
    data.paragraphs = {maths};
    return MakeReportSetView(data, 1, 30);
}

// Parses a request body for the tests. A parse failure is an EXPECT because ASSERT can't be used
// in a function that returns a value, so the caller goes on with whatever v then holds.
json::Value Json(const std::string& text)
{
    json::Value v;
    EXPECT_TRUE(json::Parse(text, v)) << text;
    return v;
}

} // namespace

// The server's numbers are one above the enumeration's: Started is 1 here and goes as 2. The text
// matters only in the last case, where an Empty section that does have text goes as 2, the same as
// Started.
TEST(SaveWalk, StatesGoToTheServerAsItStoresThem)
{
    EXPECT_EQ(ServerState(SectionState::Started, ""), 2);
    EXPECT_EQ(ServerState(SectionState::Finished, ""), 3);
    EXPECT_EQ(ServerState(SectionState::Empty, ""), 1);
    EXPECT_EQ(ServerState(SectionState::Empty, "text"), 2);
}

TEST(SaveWalk, TheWalkTakesRowsInViewOrderAndFindsSectionsBySubject)
{
    ReportSetView view = TwoPupils();
    int row = -1, column = -1;
    EXPECT_FALSE(FirstDirtySection(view, row, column));
    // Ben's section is changed first, yet the walk must give Amy's, because it goes by row and not
    // by the order of the changes. Amy's change is to the scaler alone, which is enough to make a
    // section dirty.
    view.rows[1].sections[0].text = "Ben reads.";
    view.rows[0].sections[2].scaler = "1";
    ASSERT_TRUE(FirstDirtySection(view, row, column));
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, 2);
    EXPECT_EQ(CountDirtySections(view), 2);

    // The search goes from ids to positions: pupil 2 is in row 1 and subject 102 in column 1. A
    // pupil outside the view (3) or a subject outside the layout (999) gives false.
    ASSERT_TRUE(LocateSection(view, 2, 102, row, column));
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(SectionSubject(view, 1, 1), 102);
    EXPECT_FALSE(LocateSection(view, 3, 102, row, column));
    EXPECT_FALSE(LocateSection(view, 1, 999, row, column));
}

TEST(SaveWalk, SaveParagraphCarriesItsFieldsInOrder)
{
    ReportSetView view = TwoPupils();
    Section& maths = view.rows[0].sections[1];
    // The "&" shows that a character with a special meaning in forms and markup comes through the
    // encoding unchanged.
    maths.text = "Amy adds & takes.";
    maths.state = SectionState::Finished;
    maths.assessment = Assessment::Above;
    maths.result = "Secure";
    maths.grade = "A";
    maths.scaler = "-2";
    // Captured after the edits, since the request is checked against the new text and its
    // checksum. Later typing wouldn't reach this copy.
    SentSection sent = CaptureSent(view, 0, 1);
    json::Value body = Json(SaveParagraphBody(legacy::Request::WithLogin("BJones", "pw"), view, 0, 1, sent, 4));
    // The whole list is compared, so a key that is missing, added or out of place fails the test.
    EXPECT_EQ(body.keys, (std::vector<std::string>{"username", "password", "check", "newcheck", "body", "report",
                                                   "state", "assessment", "assesstext", "words", "scaler", "grade",
                                                   "document", "subject", "student", "paragraph", "oldcheck"}));
    EXPECT_EQ(body.GetString("username"), "bjones");
    EXPECT_EQ(body.GetString("newcheck"), legacy::TextChecksum("Amy adds & takes."));
    EXPECT_EQ(legacy::DecodeField(body.GetString("body")), "Amy adds & takes.");
    // Padded Base64 of these 17 bytes would end in one "=", as 17 is two more than a multiple of
    // three, so padding would show up here.
    EXPECT_EQ(body.GetString("body").find('='), std::string::npos);
    EXPECT_EQ(body.GetString("report"), "30");
    EXPECT_EQ(body.GetString("state"), "3");
    // Assessments are shifted by one like the states: Above is 2 in the enumeration and goes as 3.
    EXPECT_EQ(body.GetString("assessment"), "3");
    EXPECT_EQ(legacy::DecodeField(body.GetString("assesstext")), "Secure");
    EXPECT_EQ(body.GetString("words"), "4");
    EXPECT_EQ(body.GetString("scaler"), "-2");
    EXPECT_EQ(legacy::DecodeField(body.GetString("grade")), "A");
    EXPECT_EQ(body.GetString("document"), "40");
    EXPECT_EQ(body.GetString("subject"), "102");
    EXPECT_EQ(body.GetString("student"), "1");
    EXPECT_EQ(body.GetString("paragraph"), "900");
    // This is the checksum the paragraph was loaded with, not that of the edited text, which goes
    // in "newcheck".
    EXPECT_EQ(body.GetString("oldcheck"), "1234");

    // A section never stored: no paragraph, and "0" as the old checksum.
    view.rows[1].sections[0].text = "";
    view.rows[1].sections[0].state = SectionState::Empty;
    body = Json(SaveParagraphBody(legacy::Request::WithLogin("b", "p"), view, 1, 0, CaptureSent(view, 1, 0), 0));
    // The key is left out altogether; it isn't sent with a 0.
    EXPECT_EQ(body.Find("paragraph"), nullptr);
    EXPECT_EQ(body.GetString("oldcheck"), "0");
    EXPECT_EQ(body.GetString("state"), "1");
    EXPECT_EQ(body.GetString("body"), "");
}

TEST(SaveWalk, DownloadDocumentNamesThePupilsClassOrTheViews)
{
    ReportSetView view = TwoPupils();
    view.pupils[1].year = 4;
    view.pupils[1].profile = 5;
    json::Value body = Json(DownloadDocumentBody(legacy::Request::WithLogin("b", "p"), view, 1));
    EXPECT_EQ(body.keys, (std::vector<std::string>{"username", "password", "check", "idonly", "student", "form",
                                                   "report", "profile", "year"}));
    EXPECT_EQ(body.GetString("form"), "1");
    EXPECT_EQ(body.GetString("profile"), "5");
    // The pupil's own class comes first and the view's is used only when the pupil has none. With
    // the pupil's form at 0 the view's form 1 is sent, and once the view covers all classes there
    // is no class to name, so "0" goes.
    view.pupils[1].form = 0;
    EXPECT_EQ(Json(DownloadDocumentBody(legacy::Request::WithLogin("b", "p"), view, 1)).GetString("form"), "1");
    view.form = kAllClasses;
    EXPECT_EQ(Json(DownloadDocumentBody(legacy::Request::WithLogin("b", "p"), view, 1)).GetString("form"), "0");
}

TEST(SaveWalk, WhatASaveReplyMeans)
{
    SentSection mine;
    mine.student = 1;
    mine.subject = 102;
    mine.text = "Mine.";
    mine.newcheck = legacy::TextChecksum("Mine.");
    // For a text that was sent, a different or unreadable text in the reply is a conflict. A reply
    // without a text is accepted if it carries our checksum or none. The last two cases differ
    // only in lencheck: with checksum "0", a lencheck of 0 means a conflict and -1 asks for the
    // text again.
    struct Case {
        const char* why;
        std::string theirs;
        bool unreadable;
        std::string checksum;
        int64_t lencheck;
        SaveVerdict verdict;
    } cases[] = {
        {"the text echoed", "Mine.", false, mine.newcheck, 0, SaveVerdict::Accepted},
        {"no body, the new checksum", "", false, mine.newcheck, 0, SaveVerdict::Accepted},
        {"no body, no checksum", "", false, "", 0, SaveVerdict::Accepted},
        {"another text", "Theirs.", false, "77", 0, SaveVerdict::Conflict},
        {"an unreadable text", "", true, "77", 0, SaveVerdict::Conflict},
        {"emptied by another teacher", "", false, "0", 0, SaveVerdict::Conflict},
        {"send again", "", false, "0", -1, SaveVerdict::SendAgain},
    };
    for (const Case& c : cases) {
        // A new count for each case, or a "send again" could be taken for the second in a row and
        // judged Failed.
        SendAgainCount retries;
        EXPECT_EQ(JudgeSaveReply(mine, c.theirs, c.unreadable, c.checksum, c.lencheck, retries), c.verdict) << c.why;
    }
    // An empty text sent: nothing of theirs that is empty or unreadable is a conflict.
    SentSection emptied = mine;
    // Only the text is cleared, so newcheck is still that of "Mine." and can't be what gets these
    // replies accepted. Even a lencheck of -1 asks for no resend when there was no text to send.
    emptied.text.clear();
    SendAgainCount none;
    EXPECT_EQ(JudgeSaveReply(emptied, "", true, "0", 0, none), SaveVerdict::Accepted);
    EXPECT_EQ(JudgeSaveReply(emptied, "", false, "0", -1, none), SaveVerdict::Accepted);
}

TEST(SaveWalk, ASecondSendAgainInARowFailsAndEachSectionStartsAfresh)
{
    // The values follow the order of the members: student, subject, text, state, assessment,
    // scaler, result, grade and newcheck.
    SentSection maths{1, 102, "Maths.", SectionState::Started, Assessment::None, "0", "", "", "9"};
    SentSection english = maths;
    english.subject = 101;
    // One count serves the whole test and remembers the previous reply, so the order of the calls
    // below matters.
    SendAgainCount retries;
    EXPECT_EQ(JudgeSaveReply(maths, "", false, "0", -1, retries), SaveVerdict::SendAgain);
    EXPECT_EQ(JudgeSaveReply(maths, "", false, "0", -1, retries), SaveVerdict::Failed);
    // After the failure the section has one resend again.
    EXPECT_EQ(JudgeSaveReply(maths, "", false, "0", -1, retries), SaveVerdict::SendAgain);
    // Another section's "send again" doesn't follow on from this one's.
    EXPECT_EQ(JudgeSaveReply(english, "", false, "0", -1, retries), SaveVerdict::SendAgain);
    // Any verdict but SendAgain ends the run: after this conflict the next "send again" for
    // English counts as its first.
    EXPECT_EQ(JudgeSaveReply(english, "Other.", false, "9", 0, retries), SaveVerdict::Conflict);
    EXPECT_EQ(JudgeSaveReply(english, "", false, "0", -1, retries), SaveVerdict::SendAgain);
}

TEST(SaveWalk, AnAcceptedSectionKeepsWhatWasSentAsItsSavedCopy)
{
    Section s;
    s.text = "typed since";
    SentSection sent{1, 102, "sent", SectionState::Finished, Assessment::At, "2", "ok", "B", "55"};
    // With no checksum in the reply, the one sent ("55") is kept. Further down, the reply's own
    // "66" takes its place.
    AcceptSaved(s, sent, "");
    EXPECT_EQ(s.checksum, "55");
    EXPECT_EQ(s.savedText, "sent");
    EXPECT_EQ(s.savedState, SectionState::Finished);
    EXPECT_EQ(s.savedAssessment, Assessment::At);
    EXPECT_EQ(s.savedScaler, "2");
    EXPECT_EQ(s.savedResult, "ok");
    EXPECT_TRUE(s.IsDirty()); // the typing done meanwhile still waits
    AcceptSaved(s, sent, "66");
    EXPECT_EQ(s.checksum, "66");
}

TEST(SaveWalk, ASavedSectionIsStoredInTheLoadedParagraphs)
{
    SchoolData data = SmallSchool();
    data.students = {MakeStudent(1, 1, "Amy"), MakeStudent(2, 1, "Ben")};
    data.documents = {MakeDocument(40, 1, 30, 1)};
    data.paragraphs = {MakeParagraph(900, 1, 102, 30, "old"), MakeParagraph(901, 2, 101, 30, "Ben's")};
    data.paragraphs[0].unreadable = true;
    ReportSetView view = MakeReportSetView(data, 1, 30);

    Section saved = view.rows[0].sections[1];
    // Only the saved copies are changed, because StoreSavedParagraph must store what the server
    // accepted and not the working text, which is still "old".
    saved.savedText = "new";
    saved.savedState = SectionState::Empty;
    saved.savedAssessment = Assessment::Below;
    saved.checksum = "42";
    saved.grade = "C";
    ASSERT_TRUE(StoreSavedParagraph(data, view, 1, saved, 0, 1, 3));
    ASSERT_EQ(data.paragraphs.size(), 2u);
    const legacy::Paragraph& p = data.paragraphs[0];
    EXPECT_EQ(p.body, "new");
    EXPECT_FALSE(p.unreadable);
    // The saved state is Empty but there is a text, so the table gets 2, by the same rule as
    // ServerState. Below is 0 and is stored as 1.
    EXPECT_EQ(p.state_id, 2);
    EXPECT_EQ(p.assessment_id, 1);
    EXPECT_EQ(p.checksum, "42");
    EXPECT_EQ(p.grade, "C");
    EXPECT_EQ(p.user_id, 3);
    EXPECT_EQ(p.document_id, 40);

    // A section the server had no text for gets a paragraph of its own.
    Section fresh = view.rows[1].sections[2];
    // The new paragraph takes its id from the section. Its subject comes from the column: column 2
    // is subject 103.
    fresh.paragraph = 950;
    fresh.savedText = "Ben explores.";
    ASSERT_TRUE(StoreSavedParagraph(data, view, 2, fresh, 1, 2, 3));
    ASSERT_EQ(data.paragraphs.size(), 3u);
    EXPECT_EQ(data.paragraphs[2].id, 950);
    EXPECT_EQ(data.paragraphs[2].subject_id, 103);
    EXPECT_EQ(data.paragraphs[2].report_id, 30);

    // The tables now hold another report set than the view's 30. Storing must be refused, or the
    // text would land among the paragraphs of the wrong set.
    data.loadedReport = 29;
    EXPECT_FALSE(StoreSavedParagraph(data, view, 2, fresh, 1, 2, 3));
}
