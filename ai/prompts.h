// The prompts of the AI writing features and the lenient reading of their
// answers. Pure functions of their arguments; texts are UTF-8, handled
// byte by byte, with C-locale lower-casing and white space.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "layout/grades.h"
#include "school/school_data.h"

namespace qv::ai {

// The system prompt of every writing request.
extern const char* const kWritingSystemPrompt;

struct WholeReportSection {
    int number = 0; // from 1, in report order
    std::string title;
    std::string assessment; // AssessmentWords, names hidden
    std::string text;       // names hidden
    int minWords = 0, maxWords = 0; // 0 = no limit
    bool write = false;
};

// The fourteen words "Write new text" offers.
const std::vector<std::string>& AttainmentWords();

// What is recorded for a section: the assessment, each grade that is on
// and set ("Effort: Good"), the teacher's note; "" when nothing is.
std::string AssessmentWords(Assessment assessment, std::string_view grades, std::string_view note,
                            const std::vector<GradeScale>& scales);
std::string AssessmentSentence(const std::string& words);
// The title, trimmed and lower-cased, begins "next steps".
bool IsNextSteps(std::string_view title);
// Sentences outside square brackets, in fives rounded up, at least 1.
int CommentCount(std::string_view text);

std::string RewritePrompt(const std::string& how, const std::string& text, const std::string& title,
                          const std::string& words);
std::string NewTextPrompt(const std::string& word, const std::string& title, int gender, const std::string& words);
std::string FitPrompt(const std::string& text, const std::string& title, int gender, const std::string& words);
std::string VariantsPrompt(const std::string& text, int count, const std::string& title,
                           const std::vector<std::string>& words);
std::string WholeReportPrompt(int gender, const std::vector<WholeReportSection>& sections);

// Line ends made LF; a code fence, a short lead-in line ending in ':' and
// surrounding quotes taken off.
std::string CleanAnswer(std::string_view answer);
// A whole-report answer: section number -> text (JSON object or array).
std::map<int, std::string> ParseReportSections(std::string_view answer);
// The wordings of a GroupWriter answer as the AI gave them: a JSON array of
// strings, else numbered or blank-line separated versions.
std::vector<std::string> ReadVariants(std::string_view answer);
// Exactly count wordings (repeated in turn or cut), or none.
std::vector<std::string> ParseVariants(std::string_view answer, int count);
// The name and pronoun tags of a text, lower-cased, in order, repeats kept.
std::vector<std::string> PupilMarkupTags(std::string_view text);

} // namespace qv::ai
