// The Word document model as JSON, every field of it (those still at their
// new values left out), for the golden files of the Word tests and the fuzz
// target: short objects on one line, so a change shows as a line or two.
#pragma once
#include <string>

#include "core/json.h"
#include "word/word_document.h"

namespace qv::test {

json::Value DumpWordDocument(const wordlayout::WordDocument& document);

// Reads the package as a conversion does (the document, then each header
// and footer) and dumps the document with the header and footer paragraphs.
std::string DumpWordTemplate(const wordlayout::Package& package);

// Indented JSON whose arrays and objects of up to width characters stay on one line.
std::string ShortLinesJson(const json::Value& value, size_t width = 110);

} // namespace qv::test
