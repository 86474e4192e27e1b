// The attendance and assessment exports of a school's information system:
// CSV files keyed by each pupil's UPN, read into one row per pupil, and the
// subject codes that tie an assessment column to a report section.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qv::imports {

// One figure of the file: given when its column exists and the cell isn't
// empty; value is then the cell's leading whole number ("12.5" gives 12).
struct Figure {
    int value = 0;
    bool given = false;
};

struct AttendanceRow {
    std::string upn; // upper-cased, never empty
    Figure attended;
    Figure late;
    Figure unauthorised;
    Figure total;
};

struct AssessmentResult {
    bool hasResult = false;
    std::string result; // "" when the file said "null"
    bool hasJudgement = false;
    int judgement = 0;  // 0 "null", 1 "below", 2 "at", 3 "above"
};

struct AssessmentRow {
    std::string upn; // upper-cased, never empty
    std::map<std::string, AssessmentResult> results; // by subject code, only what the file gave
};

// The subject codes, in the order the assessment reader looks for them.
extern const char* const kAssessmentCodes[18];

// Rows in file order; error (when not null) gets why there are none.
std::vector<AttendanceRow> ReadAttendanceCsv(std::string_view bytes, std::string* error);
std::vector<AssessmentRow> ReadAssessmentsCsv(std::string_view bytes, std::string* error);

// A subject's name as its code ("Maths (Year 6)" gives "maths"), or "".
std::string SubjectCode(std::string_view name);

// The cell's leading whole number: white space skipped, a sign, digits; 0
// without digits, and held within int's range.
int LeadingNumber(std::string_view cell);

} // namespace qv::imports
