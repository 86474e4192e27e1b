// The plain reading of a text that isn't section text (file-name patterns,
// one-line layout texts, grade texts, RTF documents): field codes replaced,
// every other bracket left for the page builder.
#pragma once
#include <string>
#include <string_view>

#include "editor/markup_context.h"

namespace qv::markup {

// With resolvePronouns, word choices such as [he/she] or [he/she/they] give
// the pupil's item too ([*he/she] the name); there is no first-mention rule.
std::string SubstituteFields(std::string_view text, const MarkupContext& context, bool resolvePronouns);

} // namespace qv::markup
