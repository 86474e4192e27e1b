// The teacher's favourite statements: one text in the statement-bank form,
// a "T" line per subject, "L" lines for its levels and "S" lines for the
// statements, every line ended by CR. New levels and statements go first,
// so the newest comes first. A statement's own line breaks are kept inside
// its line.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace qv::banks {
struct Bank;
}

namespace qv::favourites {

// "General", "Excellent", "Good", "Satisfactory", "Paragraphs", "Targets".
const std::vector<std::string>& Levels();

// A bank's or section's subject reduced so that the Welsh, Foundation and
// plain banks of one subject share their favourites.
std::string SubjectName(std::string_view subject);

// The favourites as a bank, each statement with its line breaks as "\n".
void Read(std::string_view text, banks::Bank& out);

// A text with CR LF or LF line ends brought to CR ends.
void EndLinesWithCr(std::string& text);

// Both bring the text to CR line ends before they change it, and take a
// statement's CR LF, CR or LF as one line break.
void Add(std::string& text, std::string_view subject, std::string_view level, std::string_view statement);
// True when a statement line, matching exactly, was removed from under the
// named level; the text is left as it was otherwise.
bool Remove(std::string& text, std::string_view subject, std::string_view level, std::string_view statement);

} // namespace qv::favourites
