// What the Word tests share: templates read from the files the fixture
// writes, and small packages typed here for what no writer makes.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "word/word_document.h"

namespace qv::test {

// The folder the word_templates fixture writes (tests/fixtures/word/make_templates.py).
std::filesystem::path WordTemplatePath(const std::string& name);
// The template's package; fails the test when it can't be read.
wordlayout::Package ReadTemplatePackage(const std::string& name);

// A package read into the model, kept together.
struct ReadWord {
    wordlayout::Package package;
    wordlayout::Conversion result;
    std::unique_ptr<wordlayout::WordDocument> document;
    bool ok = false;

    explicit ReadWord(wordlayout::Package members);
    ReadWord(const ReadWord&) = delete; // the document refers to the members here
    ReadWord& operator=(const ReadWord&) = delete;
    wordlayout::WordDocument& operator*() { return *document; }
    wordlayout::WordDocument* operator->() { return document.get(); }
    // The first body paragraph whose typed text starts so; fails the test without one.
    const wordlayout::Paragraph& Para(std::string_view literalStart) const;
    // The index of that paragraph's block.
    size_t BlockOf(std::string_view literalStart) const;
};

ReadWord ReadTemplate(const std::string& name);

// A package whose word/document.xml has this body (prefix w and the others
// declared), with a styles part when styles isn't empty.
wordlayout::Package BodyPackage(const std::string& body, const std::string& styles = "");
// The same document text with the namespaces declared.
std::string DocumentXml(const std::string& body);

} // namespace qv::test
