/*
 * Builds the packages the Word tests work on, from template files or from typed XML, and reads
 * them into the document model. Failures are recorded in the running test and a usable empty value
 * is returned, so callers go on.
 */
#include "tests/word/word_test.h"

#include "tests/support/support.h"
#include "word/package.h"

namespace qv::test {

using namespace wordlayout;

std::filesystem::path WordTemplatePath(const std::string& name) { return std::filesystem::path(QV_WORD_TEMPLATES) / name; }

Package ReadTemplatePackage(const std::string& name)
{
    Package package;
    std::optional<std::string> bytes = ReadWholeFile(WordTemplatePath(name));
    // ASSERT can't be used in a function that returns a value, so the test goes on with an empty
    // package.
    EXPECT_TRUE(bytes) << WordTemplatePath(name).string() << " is missing: the word_templates fixture writes it";
    std::string error;
    if (bytes) {
        EXPECT_TRUE(ReadPackage(*bytes, package, &error)) << name << ": " << error;
    }
    return package;
}

ReadWord::ReadWord(Package members) : package(std::move(members))
{
    // The document is made after the package has been moved in, because it refers to the members,
    // not to the argument.
    document = std::make_unique<WordDocument>(package, result);
    ok = ReadDocumentXml(*document);
}

size_t ReadWord::BlockOf(std::string_view start) const
{
    for (size_t i = 0; i < document->blocks.size(); i++) {
        const Block& b = document->blocks[i];
        if (b.kind == Block::Paragraph && b.paragraph.literal.starts_with(start)) return i;
    }
    ADD_FAILURE() << "no paragraph starts with \"" << start << "\"";
    // One past the last block says that nothing was found; Para() checks for it.
    return document->blocks.size();
}

const Paragraph& ReadWord::Para(std::string_view start) const
{
    // Static, so that the returned reference stays valid after a failed search.
    static const Paragraph none;
    size_t i = BlockOf(start);
    return i < document->blocks.size() ? document->blocks[i].paragraph : none;
}

// ReadWord can't be copied; the returned temporary is built directly in the caller's object.
ReadWord ReadTemplate(const std::string& name) { return ReadWord(ReadTemplatePackage(name)); }

std::string DocumentXml(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><w:body>" +
           body + "</w:body></w:document>";
}

Package BodyPackage(const std::string& body, const std::string& styles)
{
    Package package;
    package["word/document.xml"] = DocumentXml(body);
    if (!styles.empty())
        package["word/styles.xml"] =
            "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">" + styles + "</w:styles>";
    return package;
}

} // namespace qv::test
