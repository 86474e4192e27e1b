// The Word document model: what a report layout can use of a .docx template
// (text with report markup, paragraph looks, pictures, tables) and a few
// flags that say what was left out. Lengths are tenths of a millimetre,
// font sizes points, text UTF-8.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/xml.h"
#include "word/conversion.h"

namespace qv::wordlayout {

// The package's members by exact name: the member's bytes.
using Package = std::map<std::string, std::string, std::less<>>;

struct PictureRef {
    std::string relId;
    int width = 0, height = 0; // both above 0
    bool floating = false;     // placed on the page, not in the line of text
    bool operator==(const PictureRef&) const = default;
};

struct Paragraph {
    std::string text; // as the layout shows it: tabs as four spaces, fields as markup
    int align = 0;    // 0 left, 1 centred, 2 right
    float size = 0;
    bool bold = false;
    bool heading = false; // a heading, title or subtitle style
    int indent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    bool border = false;
    bool pageBreakBefore = false;
    bool pageBreakAfter = false;
    std::vector<PictureRef> pictures;
    std::vector<std::string> fields; // merge field names met in it
    bool reportField = false;        // it marks where the report text goes
    std::string literal;             // only the typed text: no fields, no markup
    bool operator==(const Paragraph&) const = default;
};

struct Cell {
    std::vector<Paragraph> paragraphs;
    int span = 1; // grid columns covered
    bool mergedAbove = false;
    uint32_t fill = 0xFFFFFF;
    bool hasFill = false; // a fill other than white was given

    // Each paragraph's text trimmed, the non-empty ones joined with "\n".
    std::string Text() const;
    // Each paragraph's typed text trimmed, joined with spaces.
    std::string PlainText() const;
    // No text of either kind and no report field.
    bool IsEmpty() const;
    bool operator==(const Cell&) const = default;
};

struct Row {
    std::vector<Cell> cells;
    int height = 0; // 0 when not given
    bool operator==(const Row&) const = default;
};

struct Table {
    std::vector<int> gridWidths;
    std::vector<Row> rows;
    bool borders = true;
    int indent = 0;
    bool operator==(const Table&) const = default;
};

struct Block {
    enum : uint8_t { Paragraph = 0, Table = 1 };
    uint8_t kind = Paragraph;
    wordlayout::Paragraph paragraph; // when kind is Paragraph
    wordlayout::Table table;         // when kind is Table
    bool operator==(const Block&) const = default;
};

struct StyleInfo {
    std::string basedOn;
    float size = 0; // 0 not set
    int bold = -1;  // -1 not set
    int align = -1; // -1 not set, 0 left, 1 centred, 2 right
    bool heading = false;
    std::string font; // empty not set
    bool operator==(const StyleInfo&) const = default;
};

struct WordDocument {
    std::vector<Block> blocks;
    std::map<std::string, std::string> relationships; // id to member name
    float defaultSize = 11.0f;
    std::string defaultFont = "Calibri";
    int spaceAfter = 0;
    int pageWidth = 2100;
    int pageHeight = 2970;
    int marginLeft = 254;
    int marginRight = 254;
    int marginTop = 254;
    int marginBottom = 254;
    bool hasTextBoxes = false;
    bool hasFloatingPictures = false;
    bool hasNestedTables = false;
    bool hasContentControls = false;
    std::set<std::string> unknownFields; // merge fields with no markup
    std::vector<std::string> headerIds;  // the section's default headers
    std::vector<std::string> footerIds;
    std::string headingFont; // of the first heading paragraph with text
    float headingSize = 0;   // 0 while none was met
    const Package& package;
    Conversion& result; // reading errors, orientation and margins go here
    std::map<std::string, StyleInfo> styles;

    // How deep the walkers are: a template nested thousands deep, hostile or
    // broken, is read down to these limits and no further, so it can't run
    // the stack out.
    static constexpr int kMaxDepth = 256;  // elements
    static constexpr int kMaxNesting = 8;  // text boxes and content controls
    int depth = 0;
    int nesting = 0;

    WordDocument(const Package& package, Conversion& result) : package(package), result(result) {}
    WordDocument(const WordDocument&) = delete;
    WordDocument& operator=(const WordDocument&) = delete;

    // The style's properties merged along its basedOn chain, nearest first.
    StyleInfo ResolveStyle(const std::string& id) const;
};

// The member's bytes, or null when the package has no member of exactly that name.
const std::string* FindPart(const WordDocument& document, std::string_view name);

// The main document part, its relationships, styles, section properties and
// body. False with result.error set when it isn't a readable Word document.
bool ReadDocumentXml(WordDocument& document);
// One header or footer part's paragraphs; empty when it can't be read.
std::vector<Paragraph> ReadHeaderFooter(WordDocument& document, const std::string& relId);
// The paragraphs and tables among the container's children, in order.
void ReadBlocks(WordDocument& document, const xml::Node& container, std::vector<Block>& out);
// A relationships part into map (id to member name); a missing or bad part
// leaves the map alone.
void ReadRelationships(const WordDocument& document, std::string_view member, std::map<std::string, std::string>& map,
                       std::string_view baseFolder);

void ReadStyles(WordDocument& document);
void ReadStyle(WordDocument& document, const xml::Node& style);

// Appends the paragraph's block, then one block per paragraph of the text
// boxes anchored in it.
void ReadParagraph(WordDocument& document, const xml::Node& p, std::vector<Block>& out);
// A length from a VML style attribute ("width:72pt"), in tenths of a millimetre.
int CssLength(std::string_view style, std::string_view key);

Table ReadTable(WordDocument& document, const xml::Node& tbl);
void ReadRow(WordDocument& document, Table& table, const xml::Node& tr);
void ReadCell(WordDocument& document, Row& row, const xml::Node& tc);

// Spaces, tabs, CRs and LFs from the end, then from the start; then no-break
// spaces from the end, then from the start.
std::string Trim(std::string_view text);
// Exactly six hexadecimal digits into 0xRRGGBB; false (colour untouched) otherwise.
bool ParseHexColour(std::string_view text, uint32_t& colour);

} // namespace qv::wordlayout
