// Where an AI's answer goes in a section's text: after it, or at the caret
// moved past the end of its sentence. Pure rules; the App stores the result.
#pragma once
#include <cstddef>
#include <string>

namespace qv::ai {

// current without its trailing spaces, separator when that isn't empty and
// doesn't end a line, then answer.
std::string AppendAnswer(const std::string& current, const std::string& answer, const std::string& separator);

// The answer put in at the caret: a caret inside a word or after one moves
// to the end of its sentence (past ". ! ?", onto a line break), back over
// spaces; separators go where the answer meets text on the same line.
std::string InsertAnswerAtCaret(const std::string& current, size_t caret, const std::string& answer,
                                const std::string& separator);

} // namespace qv::ai
