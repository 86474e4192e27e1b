// The rules of saving sections that need no application object: which
// section the walk sends next, the requests' bodies, what a reply means,
// and what a saved section leaves in the school's tables.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "school/school_data.h"
#include "server/request.h"

namespace qv {

// A section's state as the server stores it: 2 started, 3 finished; a
// section not started is 2 when it has text, else 1.
int32_t ServerState(SectionState state, const std::string& text);

// The first dirty section walking the rows in view order, each row's
// sections in column order; false when none is dirty.
bool FirstDirtySection(const ReportSetView& view, int& row, int& column);
// The first section of a pupil (by student id) whose report section has
// that subject; false when the open class has none.
bool LocateSection(const ReportSetView& view, int32_t student, int32_t subject, int& row, int& column);
// The subject of a column of the row's own layout; 0 out of range.
int32_t SectionSubject(const ReportSetView& view, int row, int column);
int CountDirtySections(const ReportSetView& view);

// A section as it was sent, kept for its reply: later edits don't change it.
struct SentSection {
    int32_t student = 0;
    int32_t subject = 0;
    std::string text;
    SectionState state = SectionState::Empty;
    Assessment assessment = Assessment::None;
    std::string scaler;
    std::string result;
    std::string grade;
    std::string newcheck; // TextChecksum of text
};
SentSection CaptureSent(const ReportSetView& view, int row, int column);

// "downloaddocument": the pupil's report document made on the server first.
std::string DownloadDocumentBody(legacy::Request login, const ReportSetView& view, int row);
// "saveparagraph"; words as the text reads for the pupil (0 for a grid).
std::string SaveParagraphBody(legacy::Request login, const ReportSetView& view, int row, int column,
                              const SentSection& sent, int words);

// What the reply to a "saveparagraph" means.
enum class SaveVerdict { Accepted, SendAgain, Conflict, Failed };
// The server's "send again" answers in a row for one section: a second one
// in a row is a failure, and each section starts with none.
struct SendAgainCount {
    int32_t student = 0;
    int32_t subject = 0;
    int32_t count = 0;
};
// Their text is the reply's body decoded (empty and unreadable when it
// couldn't be). A text other than the one sent, or an unreadable one, is a
// conflict; so is an emptied section (an empty body whose checksum is the
// empty text's, "0") when some text was sent.
SaveVerdict JudgeSaveReply(const SentSection& sent, const std::string& theirText, bool unreadable,
                           const std::string& checksum, int64_t lencheck, SendAgainCount& retries);
// The sent values become the section's saved copy; the checksum is the
// reply's when it gave one, else the one computed when sending.
void AcceptSaved(Section& section, const SentSection& sent, const std::string& replyChecksum);
// The paragraphs of the loaded report set follow a saved section, so that
// the copy on this computer holds what the server holds. False (nothing
// changed) when the open report set isn't the loaded one.
bool StoreSavedParagraph(SchoolData& data, const ReportSetView& view, int32_t student, const Section& section,
                         int row, int column, int32_t userId);

// What waits for saving to end, in the order it was asked for. A close is
// marked, so that "Don't close" drops it alone.
struct SaveWaiter {
    std::function<void()> then;
    bool closing = false;
};

} // namespace qv
