// The teacher's favourite statements: one text in the statement-bank form,
// a "T" line per subject, "L" lines for its levels and "S" lines for the
// statements, every line ended by CR. New levels and statements go first,
// so the newest comes first.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace qv::favourites {

// "General", "Excellent", "Good", "Satisfactory", "Paragraphs", "Targets".
const std::vector<std::string>& Levels();

// A bank's or section's subject reduced so that the Welsh, Foundation and
// plain banks of one subject share their favourites.
std::string SubjectName(std::string_view subject);

// A text with CR LF or LF line ends brought to CR ends.
void EndLinesWithCr(std::string& text);

// Both bring the text to CR line ends before they change it.
void Add(std::string& text, std::string_view subject, std::string_view level, std::string_view statement);
// True when a statement line, matching exactly, was removed from under the
// named level; the text is left as it was otherwise.
bool Remove(std::string& text, std::string_view subject, std::string_view level, std::string_view statement);

} // namespace qv::favourites
