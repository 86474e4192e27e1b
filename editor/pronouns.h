// Pronoun choices ([He/She], [his/her]...) read for a pupil's gender, and
// the name that stands for the first mention of a paragraph.
#pragma once
#include <string>
#include <string_view>

#include "editor/markup_context.h"

namespace qv::markup {

// The name reports call the pupil: knownAs, else the forename; "" without one.
std::string CallName(const MarkupContext& context);
// The pupil's gender, 2 (they) without a pupil.
int PronounGender(const MarkupContext& context);
// "Tom's", "Chris'"; nothing for an empty name.
std::string PossessiveName(std::string_view name);
// A code name (before its first comma) that is a pronoun choice: after an
// optional '*' or '=', exactly one '/' between two words. "[/b]", "[1/2]"
// and a stray "[/raw]" only look like one.
bool IsPronounCode(std::string_view name);
// A choice of words split at every '/' (an optional '*' or '=' first), each
// item holding letters: what the plain substitution takes as a choice.
bool IsWordChoice(std::string_view choice);
// Item gender + 1 of the choice, else its they-form.
std::string ChoiceItem(std::string_view choice, int gender);
// The name for a choice read as a name: possessive for his/her and his/hers.
std::string NameForChoice(std::string_view choice, std::string_view name);

} // namespace qv::markup
