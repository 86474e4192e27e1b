// Random document and styles parts into the Word reader and the model's
// dump: it must neither crash nor hang, however deep or broken the XML, and
// it either reads or says why in one of its three sentences. The input is
// the document part, a zero byte, then the styles part. The layout is then
// built from it, against a school with a few subjects and a grade scale.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/support/word_dump.h"
#include "word/layout_builder.h"
#include "word/word_document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t zero = input.find('\0');
    qv::wordlayout::Package package;
    package["word/document.xml"] = std::string(input.substr(0, zero));
    if (zero != std::string_view::npos) package["word/styles.xml"] = std::string(input.substr(zero + 1));

    qv::wordlayout::Conversion result;
    qv::wordlayout::WordDocument document(package, result);
    bool ok = qv::wordlayout::ReadDocumentXml(document);
    if (ok != result.error.empty()) std::abort();
    if (!ok && result.error != "The Word document has no body." &&
        !result.error.starts_with("The Word document couldn't be read: "))
        std::abort();
    if (document.depth != 0 || document.nesting != 0) std::abort();
    (void)qv::test::ShortLinesJson(qv::test::DumpWordDocument(document));
    (void)qv::test::DumpWordTemplate(package);

    const std::vector<qv::legacy::Subject> subjects = {{3, "English", "", ""}, {4, "Maths", "", ""}, {1000005, "Art", "", ""}};
    qv::wordlayout::Conversion converted;
    qv::wordlayout::Convert(converted, package, subjects, "Fuzz", {{true, "Effort", "1,2,3"}});
    if (converted.error.empty() == converted.entries.empty()) std::abort();
    return 0;
}
