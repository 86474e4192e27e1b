// The main document part, its relationships and section, the block walker,
// and header and footer parts.
#include <cstdlib>

#include "word/reading.h"

namespace qv::wordlayout {

// The pointer leads into the document's package, so it holds only as long as that entry does. Null
// means there is no such member. Names are looked up without a leading slash, as in
// "word/document.xml".
const std::string* FindPart(const WordDocument& document, std::string_view name)
{
    auto it = document.package.find(name);
    return it == document.package.end() ? nullptr : &it->second;
}

// Adds to the map and doesn't clear it; an id already there is overwritten. A missing or
// unreadable relationships part isn't an error: the map just stays as it was, and a later lookup
// of an id finds nothing.
void ReadRelationships(const WordDocument& document, std::string_view member, std::map<std::string, std::string>& map,
                       std::string_view baseFolder)
{
    const std::string* bytes = FindPart(document, member);
    if (!bytes) return;
    xml::Node root;
    if (!xml::Parse(*bytes, root)) return;
    const xml::Node* list = Child(root, "Relationships");
    if (!list) return;
    for (const xml::Node& rel : list->children) {
        if (rel.name != "Relationship") continue;
        // With the base folder "word/", the target "media/image1.png" becomes
        // "word/media/image1.png". The absolute target "/word/media/image1.png" gives the same
        // key, since only its slash is dropped.
        std::string_view target = Value(rel, "Target");
        // Joined as it stands: the name is only ever a key of the package.
        std::string name = target.starts_with('/') ? std::string(target.substr(1)) : std::string(baseFolder) + std::string(target);
        map[std::string(Value(rel, "Id"))] = std::move(name);
    }
}

// Appends the container's paragraphs and tables to the list in document order; elements of other
// kinds are skipped. The Descent objects last as long as their level of the recursion, and a level
// that isn't entered adds no blocks.
void ReadBlocks(WordDocument& document, const xml::Node& container, std::vector<Block>& out)
{
    Descent in(document);
    if (!in.Entered()) return;
    for (const xml::Node& child : container.children) {
        if (child.name == "p") {
            ReadParagraph(document, child, out);
        } else if (child.name == "tbl") {
            Block block;
            block.kind = Block::Table;
            block.table = ReadTable(document, child);
            out.push_back(std::move(block));
        } else if (child.name == "sdt" || child.name == "customXml") {
            if (child.name == "sdt") document.hasContentControls = true;
            Descent control(document, true);
            if (!control.Entered()) continue;
            // An sdt element keeps its blocks one level down in sdtContent, while customXml holds
            // them directly, so there the element itself is walked. Either way they join the same
            // list as if the wrapper weren't there.
            const xml::Node* content = Child(child, "sdtContent");
            ReadBlocks(document, content ? *content : child, out);
        }
    }
}

// Page size and margins go to the document, which the layout builder measures with; orientation,
// margins and the header and footer distances go to the result. Elements that are absent leave the
// earlier values alone.
static void ReadSection(WordDocument& document, const xml::Node& sectPr)
{
    Conversion& result = document.result;
    if (const xml::Node* size = Child(sectPr, "pgSz")) {
        int w = Twips(Value(*size, "w")), h = Twips(Value(*size, "h"));
        // Width and height are taken only as a pair, so one bad value can't leave a new width
        // beside an old height. The orientation test below then works on whichever pair stands.
        if (w > 0 && h > 0) {
            document.pageWidth = w;
            document.pageHeight = h;
        }
        result.landscape = Value(*size, "orient") == "landscape" || document.pageHeight < document.pageWidth;
    }
    if (const xml::Node* margins = Child(sectPr, "pgMar")) {
        // The attribute is chosen by its presence and not by its value: a "left" of 0 is used as
        // it is, and "start" is read only when there is no "left" at all.
        auto side = [&](const char* name, const char* otherwise) {
            return Twips(Value(*margins, Attribute(*margins, name) ? name : otherwise));
        };
        // Word may give the top and bottom negative: the text may then run
        // over the header, but the margin is still that far from the edge.
        document.marginTop = std::abs(Twips(Value(*margins, "top")));
        document.marginBottom = std::abs(Twips(Value(*margins, "bottom")));
        document.marginLeft = side("left", "start");
        document.marginRight = side("right", "end");
        result.hasMargins = true;
        result.marginTop = document.marginTop;
        result.marginBottom = document.marginBottom;
        result.marginLeft = document.marginLeft;
        result.marginRight = document.marginRight;
        result.headerDistance = Twips(Value(*margins, "header"));
        result.footerDistance = Twips(Value(*margins, "footer"));
    }
    for (const xml::Node& child : sectPr.children) {
        // Only the relationship ids are noted here; ReadHeaderFooter finds the parts later. A
        // reference without a type counts as a default one.
        bool header = child.name == "headerReference";
        if (!header && child.name != "footerReference") continue;
        std::string_view type = Value(child, "type");
        if (type != "default" && !type.empty()) continue; // first-page and even-page ones
        (header ? document.headerIds : document.footerIds).emplace_back(Value(child, "id"));
    }
}

// Returns false only with result.error set. Relationships, styles and the section are read ahead
// of the blocks, so the page's measurements and the relationship map are already in place while
// paragraphs and tables are being read.
bool ReadDocumentXml(WordDocument& document)
{
    const std::string* part = FindPart(document, "word/document.xml");
    if (!part) {
        document.result.error = "It isn't a Word document (.docx): there's no word/document.xml in it.";
        return false;
    }
    xml::Node root;
    std::string error;
    if (!xml::Parse(*part, root, &error)) {
        document.result.error = "The Word document couldn't be read: " + error + ".";
        return false;
    }
    const xml::Node* doc = Child(root, "document");
    const xml::Node* body = doc ? Child(*doc, "body") : nullptr;
    if (!body) {
        document.result.error = "The Word document has no body.";
        return false;
    }
    ReadRelationships(document, "word/_rels/document.xml.rels", document.relationships, "word/");
    ReadStyles(document);
    // This is the sectPr directly under the body, which in Word's format describes the last
    // section; earlier sections keep theirs inside a paragraph.
    if (const xml::Node* sectPr = Child(*body, "sectPr")) ReadSection(document, *sectPr);
    ReadBlocks(document, *body, document.blocks);
    return true;
}

// An unknown id, a missing part or one that can't be parsed gives an empty list and no error.
// Besides returning the paragraphs, this adds picture relationships to the document, so it can't
// take the document as const.
std::vector<Paragraph> ReadHeaderFooter(WordDocument& document, const std::string& relId)
{
    auto rel = document.relationships.find(relId);
    if (rel == document.relationships.end()) return {};
    const std::string member = rel->second;
    const std::string* bytes = FindPart(document, member);
    xml::Node root;
    if (!bytes || !xml::Parse(*bytes, root)) return {};
    const xml::Node* part = Child(root, "hdr");
    if (!part) part = Child(root, "ftr");
    if (!part) return {};

    std::map<std::string, std::string> own;
    // "word/header1.xml" gives "header1.xml", whose relationships are in
    // "word/_rels/header1.xml.rels". Without any slash rfind returns npos, and npos + 1 wraps to
    // 0, so the whole name is kept.
    const std::string file = member.substr(member.rfind('/') + 1);
    ReadRelationships(document, "word/_rels/" + file + ".rels", own, "word/");

    std::vector<Block> blocks;
    ReadBlocks(document, *part, blocks);
    std::vector<Paragraph> out;
    for (Block& block : blocks) {
        if (block.kind == Block::Table) {
            // A header is often laid out with a table: its cells' paragraphs are taken row by row,
            // from the first cell to the last.
            for (Row& row : block.table.rows)
                for (Cell& cell : row.cells)
                    for (Paragraph& p : cell.paragraphs) out.push_back(std::move(p));
            continue;
        }
        // The part's own ids would clash with the document's: give them a
        // prefix and make them known to the document.
        for (PictureRef& picture : block.paragraph.pictures) {
            auto it = own.find(picture.relId);
            if (it == own.end()) continue;
            // For example "rId1" becomes "hdr:rId1", so the document's own "rId1" still leads to
            // its own picture.
            picture.relId = "hdr:" + picture.relId;
            document.relationships[picture.relId] = it->second;
        }
        out.push_back(std::move(block.paragraph));
    }
    return out;
}

} // namespace qv::wordlayout
