// Mail-merge fields of Word templates as report markup: a field's name
// ("Forename", "Pupil Surname", "He/She") gives the markup for the same
// detail, a comment or report field marks where the report text goes, and
// a field with neither stays as written and is listed.
#pragma once
#include <string>
#include <string_view>

#include "word/word_document.h"

namespace qv::wordlayout {

// The name's ASCII letters and digits lower-cased, with "%" and "/" kept.
std::string MergeFieldKey(std::string_view name);
// The markup for a field name; empty when it has none.
std::string MergeFieldMarkup(std::string_view name);
// A field met in a field instruction of the paragraph being read; hasText
// is set when the field put text in the paragraph.
void AddMergeField(WordDocument& document, Paragraph& paragraph, bool& hasText, std::string_view name);
// Typed fields in the paragraph's text, «Name» and <<Name>>, become markup
// or mark the report's place; others stay as written.
void ScanTypedFields(WordDocument& document, Paragraph& paragraph);

} // namespace qv::wordlayout
