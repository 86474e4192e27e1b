// Plain words turned into markup so that a statement fits any pupil: one
// typed word, a whole pasted text, and the pronoun menu's rewrites.
#pragma once
#include <string>
#include <string_view>

namespace qv {
struct ReportPupil;
}

namespace qv::markup {

// The word, stripped of punctuation around it, is a gendered word or (with
// a pupil) the pupil's name or forename.
bool IsNameOrPronoun(std::string_view word, const ReportPupil* pupil);
// The markup for a word as typed; next is the character after it (a space
// at the end of the text), capital set when nothing stands before it in
// the section. Empty when the word has none.
std::string NameToMarkup(std::string_view word, char next, const ReportPupil* pupil, bool capital);
// A pasted text tidied, its names and pronouns turned into codes, ending in
// a full stop and two spaces; empty when nothing of it is left.
std::string ConvertPastedText(std::string_view text, const ReportPupil* pupil);
// The code with the mode's prefix: 0 automatic, 1 '=' pronoun, 2 '*' name.
std::string WithPronounMode(std::string_view code, int mode);
// [his/her] and [his/hers] switched into each other, capitals kept.
std::string TogglePossessive(std::string_view code);

} // namespace qv::markup
