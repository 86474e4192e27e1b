/*
 * Turns a Word document into layout entries. Convert has the package read into blocks, picks the
 * paper, lets a Builder walk the blocks, and then adds header, footer, fonts and picture bytes to
 * the same Conversion. In the Builder, ordinary blocks wait in pending until Flush is called,
 * which happens before a subject's parts or a page break are added, so that the entries keep the
 * document's order. The last subject placed is remembered, so that a table coming after it can be
 * joined to it.
 */
#include "word/layout_builder.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/xml.h"
#include "layout/papers.h"

namespace qv::wordlayout {

namespace {

std::string Decimal(int n) { return std::to_string(n); }

// A blank paragraph leaves room: no typed text, no pictures, no page break before.
bool IsBlank(const Block& b)
{
    return b.kind == Block::Paragraph && Trim(b.paragraph.literal).empty() && b.paragraph.pictures.empty() &&
           !b.paragraph.pageBreakBefore;
}

// The first "title" element of core properties: top-level nodes in order,
// each searched depth first.
std::string CoreTitle(const Package& package)
{
    const auto member = package.find("docProps/core.xml");
    if (member == package.end())
        return {};
    xml::Node root;
    if (!xml::Parse(member->second, root))
        return {};
    for (const xml::Node& top : root.children) {
        const xml::Node* title = top.name == "title" ? &top : top.Find("title");
        // The first title found decides, even if its text is empty; Convert then falls back on its
        // noTitle argument.
        if (title)
            return Trim(title->text);
    }
    return {};
}

void ChoosePaper(const WordDocument& d, Conversion& result)
{
    // The sides are sorted so that a landscape page matches the same paper as a portrait one.
    // Sizes are in tenths of a millimetre, so each side may be 3 mm off: a page of 2970 by 2100 is
    // compared as 2100 by 2970 and matches A4, while Letter, 2159 wide, is 59 away from A4 and
    // doesn't.
    const int a = std::min(d.pageWidth, d.pageHeight), b = std::max(d.pageWidth, d.pageHeight);
    for (const page::Paper& paper : page::PaperSizes())
        if (std::abs(paper.width - a) <= 30 && std::abs(paper.height - b) <= 30) {
            result.paper = paper.name;
            return;
        }
    result.paper = "A4";
    // The message gives the page as the document has it, width first, in whole millimetres cut off
    // and not rounded: 2159 is shown as 215.
    std::string message = "The document's paper (";
    message += Decimal(d.pageWidth / 10);
    message += " x ";
    message += Decimal(d.pageHeight / 10);
    message += " mm) isn't one a layout can be on (A4, A5, A3, Letter, Legal), so its contents were placed on A4.";
    result.messages.push_back(std::move(message));
}

} // namespace

// Joins the paragraphs into the single line a layout's header or footer can hold, with three
// spaces between them. Line breaks inside a paragraph become spaces and empty paragraphs are
// dropped. A left-aligned "School" followed by a right-aligned "Page" gives "School   [r]Page".
std::string HeaderFooterText(const std::vector<Paragraph>& paragraphs)
{
    std::string out;
    for (const Paragraph& p : paragraphs) {
        std::string text = Trim(p.text);
        std::replace(text.begin(), text.end(), '\n', ' ');
        if (text.empty())
            continue;
        if (!out.empty())
            out += "   ";
        if (p.align == 1)
            out += "[c]";
        else if (p.align == 2)
            out += "[r]";
        out += text;
    }
    return out;
}

// Fills the caller's result and returns the same object. If the document can't be read it comes
// back at once with only what the reader had set, the error among it. Messages are appended in the
// order of the steps: paper, blocks, header.
Conversion& Convert(Conversion& result, const Package& package, const std::vector<legacy::Subject>& subjects,
                    const std::string& noTitle, const std::vector<GradeScale>& gradeScales)
{
    WordDocument document(package, result);
    if (!ReadDocumentXml(document))
        return result;
    result.name = CoreTitle(package);
    if (result.name.empty())
        result.name = noTitle;
    ChoosePaper(document, result);
    {
        Builder builder(document, result, subjects, result.name, gradeScales);
        builder.Build();
    }

    bool headerPictures = false;
    // The picture flag gathers over all the headers, but the text is replaced each time, so with
    // several ids the last one's line is kept. The footers below work the same way.
    for (const std::string& id : document.headerIds) {
        const std::vector<Paragraph> paragraphs = ReadHeaderFooter(document, id);
        for (const Paragraph& p : paragraphs)
            headerPictures = headerPictures || !p.pictures.empty();
        result.header = HeaderFooterText(paragraphs);
    }
    if (headerPictures)
        result.messages.push_back("A picture in the Word header wasn't kept (the page header is a line of text): put "
                                  "it on a custom surface if each page needs it.");
    for (const std::string& id : document.footerIds)
        result.footer = HeaderFooterText(ReadHeaderFooter(document, id));

    result.hasFonts = true;
    result.reportFont.family = document.defaultFont;
    result.reportFont.size = document.defaultSize;
    // A document without a heading font borrows the body font, and without a heading size it gets
    // the body size plus 2, so 11 gives 13. Headings are bold in either case.
    result.headingFont.family = document.headingFont.empty() ? document.defaultFont : document.headingFont;
    result.headingFont.size = document.headingSize > 0 ? document.headingSize : document.defaultSize + 2;
    result.headingFont.bold = true;

    // The bytes are copied only now, by package path, once the Builder has listed the pictures. A
    // picture whose member is missing or empty keeps no data and is removed just below.
    for (Picture& picture : result.pictures)
        if (const auto member = package.find(picture.path); member != package.end())
            picture.data = member->second;
    std::erase_if(result.pictures, [](const Picture& p) { return p.data.empty(); });

    // An error that is already set says more than this general one, so it isn't overwritten.
    if (result.entries.empty() && result.error.empty())
        result.error = "Nothing in the document could be made into a layout.";
    return result;
}

Builder::Builder(WordDocument& document, Conversion& result, const std::vector<legacy::Subject>& subjects,
                 std::string title, std::vector<GradeScale> gradeScales)
    : document(document), result(result), title(std::move(title)), gradeScales(std::move(gradeScales)),
      subjectIndex(SubjectIndex::Make(subjects))
{
    // The geometry is taken once, so the document's page size and margins must have been read
    // before a Builder is made.
    const PageGeometry g = PageGeometry::From(document);
    pageWidth = g.pageWidth;
    leftMargin = g.leftMargin;
    textWidth = g.textWidth;
    // One base for the whole conversion, above every number the school uses.
    int largest = 0;
    for (const legacy::Subject& s : subjects)
        largest = std::max(largest, s.id);
    // If the school's largest number is 240 the base stays 1000000; if it is 1000005 the base
    // becomes 1000006. NewSubjectId counts up from here, so the base mustn't change once an id has
    // been given out.
    result.newSubjectBase = largest >= kNewSubjectBase ? largest + 1 : kNewSubjectBase;
}

// Judges a paragraph by its look: short typed text without fields that is styled as a heading,
// bold or clearly larger than the body. Whether the school has such a subject is for LookupSubject
// to say. Common form labels are refused first, since they are often bold too.
bool Builder::IsHeading(const Paragraph& p) const
{
    static const std::array<std::string_view, 18> kLabels = {
        "name", "pupil", "pupil name", "class", "teacher", "date", "signed", "signature", "attendance",
        "dob", "date of birth", "year", "school", "term", "report", "parent", "key", "address"};
    const std::string t = Trim(p.literal);
    // The limit of 48 counts bytes, so a letter that takes several bytes uses up more of it.
    // Testing for empty text here also makes the calls to back() below valid.
    if (t.empty() || t.size() > 48 || !p.fields.empty() || p.reportField)
        return false;
    // Words are counted by their spaces: five spaces make six words and pass, six spaces make
    // seven and don't.
    if (1 + std::count(t.begin(), t.end(), ' ') > 6)
        return false;
    if (t.back() == '.' || t.back() == ',')
        return false;
    const std::string key = Normalize(t);
    if (std::find(kLabels.begin(), kLabels.end(), key) != kLabels.end())
        return false;
    // A single word with a colon, such as "Tutor:", is taken for a form label. "Physical
    // Education:" has a space in it and can still be a heading.
    if (t.back() == ':' && t.find(' ') == std::string::npos)
        return false;
    // The size must be more than one point above the body: with a body of 11, 12 isn't enough but
    // 12.5 is.
    return p.heading || p.bold || p.size > document.defaultSize + 1.0f;
}

// The id is the base plus the heading's place in newSubjects, so that list may only grow at its
// end. If "Drama:" comes first it gets base + 0, a later "Drama" finds the same entry, and "Latin"
// gets base + 1.
int Builder::NewSubjectId(std::string_view heading)
{
    std::string text = Trim(heading);
    while (!text.empty() && (text.back() == ':' || text.back() == '-'))
        text.pop_back();
    // Trimmed a second time because "Drama -" still ends in a blank once its dash is gone.
    text = Trim(text);
    const std::string key = Normalize(text);
    for (size_t i = 0; i < result.newSubjects.size(); i++)
        if (Normalize(result.newSubjects[i]) == key)
            return result.newSubjectBase + int(i);
    result.newSubjects.push_back(text);
    return result.newSubjectBase + int(result.newSubjects.size() - 1);
}

// The callback changes the new entry before it is appended; a null one leaves the part as
// layout::NewPart made it.
void Builder::AddPart(int kind, const std::function<void(layout::Entry&)>& set, int box, int subject)
{
    layout::Entry entry = layout::NewPart(kind, box, subject);
    if (set)
        set(entry);
    result.entries.push_back(std::move(entry));
}

// Adds the parts for one subject. A titleWidth below 1 stacks them: framed, with text in pre, that
// is 3, 0, 9, 6, 7. Otherwise they stand in columns, opened by 14, divided by 15 and closed by 16,
// and each column has its own 3 and 7 when framed. The grades column is there only if grades isn't
// empty.
void Builder::SubjectBox(int subject, int box, int minHeight, const std::string& report, const std::string& pre,
                         bool withBox, int titleWidth, const std::string& grades, int gradesWidth)
{
    // Without a box only the title is added, for a subject whose tick table follows. It isn't
    // entered in boxSubjects, so a report box for it later on doesn't count as a second one.
    if (!withBox) {
        result.subjectCount += IsSchoolSubject(subject);
        AddPart(0, nullptr, 0, subject);
        lastSubject = subject;
        return;
    }
    // Has to be tested before the insert below, or every first box would count as a repeat.
    boxTwice = boxTwice || boxSubjects.count(subject) > 0;
    boxSubjects.insert(subject);
    result.subjectCount += IsSchoolSubject(subject);

    const bool framed = box != 0;
    auto preText = [&] {
        if (!Trim(pre).empty())
            AddPart(9, [&](layout::Entry& e) { e.SetText(2, pre); }, box, subject);
    };
    auto reportPart = [&] {
        AddPart(
            6,
            [&](layout::Entry& e) {
                e.SetInt(3, minHeight);
                e.SetText(5, report);
            },
            box, subject);
    };
    auto spacer = [&] { // keeps a framed column as tall as its row
        AddPart(
            11,
            [&](layout::Entry& e) {
                e.SetInt(1, box);
                e.Set(2, "1");
                e.Set(3, "");
            },
            0, 0);
    };

    if (titleWidth < 1) {
        if (framed)
            AddPart(3, nullptr, box, 0);
        AddPart(0, nullptr, box, subject);
        preText();
        reportPart();
        if (framed)
            AddPart(7, nullptr, box, 0);
    } else {
        // A titleWidth of 400 with a gradesWidth of 250 gives "400,-1,300": the grades column
        // never gets less than 300.
        std::string widths = Decimal(titleWidth);
        widths += ",-1";
        if (!grades.empty()) {
            widths += ',';
            widths += Decimal(std::max(300, gradesWidth));
        }
        AddPart(
            14,
            [&](layout::Entry& e) {
                e.Set(1, "40");
                e.SetText(2, widths);
            },
            0, 0);
        if (framed)
            AddPart(3, nullptr, box, 0);
        AddPart(0, nullptr, box, subject);
        preText();
        if (framed) {
            spacer();
            AddPart(7, nullptr, box, 0);
        }
        AddPart(15, nullptr, 0, 0);
        if (framed)
            AddPart(3, nullptr, box, 0);
        reportPart();
        if (framed)
            AddPart(7, nullptr, box, 0);
        if (!grades.empty()) {
            AddPart(15, nullptr, 0, 0);
            if (framed)
                AddPart(3, nullptr, box, 0);
            AddPart(17, [&](layout::Entry& e) { e.SetText(3, grades); }, box, subject);
            if (framed) {
                spacer();
                AddPart(7, nullptr, box, 0);
            }
        }
        AddPart(16, nullptr, 0, 0);
    }
    // A tick table coming next takes its subject from here.
    lastSubject = subject;
}

// Flush comes first so that the waiting blocks stay on the page before the break. Clearing
// lastSubject keeps a table on the new page from being joined to a subject on the old one.
void Builder::PageBreak()
{
    Flush();
    AddPart(2, nullptr, 0, 0);
    AddPart(8, nullptr, 0, 0);
    AddPart(1, nullptr, 0, 0);
    lastSubject = 0;
}

// Works in two passes: the first counts the places that name a subject of the school, the second
// adds the entries. The count has to be complete before the second pass, because unknown headings
// may become new subjects only in a document that names at least one known subject; otherwise the
// bold lines of a plain letter would turn into subjects.
void Builder::Build()
{
    const std::vector<Block>& blocks = document.blocks;
    int known = 0;
    for (const Block& b : blocks) {
        if (b.kind == Block::Paragraph) {
            known += IsHeading(b.paragraph) && LookupSubject(b.paragraph.literal) != 0;
        } else {
            // Only a row's first cell is looked up, the place where a table of subjects has their
            // names.
            for (const Row& row : b.table.rows)
                known += !row.cells.empty() && LookupSubject(row.cells[0].PlainText()) != 0;
        }
    }

    // The index is moved on inside the loop, since SubjectHeading takes a varying number of
    // blocks.
    for (size_t i = 0; i < blocks.size();) {
        const Block& block = blocks[i];
        if (block.kind == Block::Table) {
            TableBlock(block, known);
            i++;
            continue;
        }
        const Paragraph& p = block.paragraph;
        if (p.pageBreakBefore)
            PageBreak();
        const std::string literal = Trim(p.literal);
        // A known subject counts by its text alone, bold or not, as long as the trimmed text is at
        // most 48 bytes.
        int subject = !literal.empty() && literal.size() <= 48 ? LookupSubject(p.literal) : 0;
        if (subject == 0 && known > 0 && IsHeading(p)) {
            size_t j = i + 1, blank = 0;
            while (j < blocks.size() && IsBlank(blocks[j])) {
                j++;
                blank++;
            }
            // An unknown heading also needs space for a report after it: a blank paragraph, a
            // one-column table of at most two rows, or a report field. A bold "Drama" with
            // ordinary text right below it stays text.
            const bool room = blank > 0 ||
                              (j < blocks.size() && blocks[j].kind == Block::Table &&
                               blocks[j].table.gridWidths.size() == 1 && blocks[j].table.rows.size() < 3) ||
                              (j < blocks.size() && blocks[j].kind == Block::Paragraph && blocks[j].paragraph.reportField);
            if (room)
                subject = NewSubjectId(p.literal);
        }
        if (subject != 0) {
            SubjectHeading(i, subject);
            continue;
        }
        // Text, a picture or markup ends the hold of the last subject. A blank paragraph doesn't,
        // so a tick table after an empty line still belongs to the subject above it.
        if (!literal.empty() || !p.pictures.empty() || p.text.find('[') != std::string::npos)
            lastSubject = 0;
        // Pending holds pointers into document.blocks, so that vector mustn't grow or be reordered
        // during the walk.
        pending.push_back(&block);
        // The paragraph is already in pending at this point, so the Flush in PageBreak puts it
        // ahead of the break.
        if (p.pageBreakAfter)
            PageBreak();
        i++;
    }
    Flush();

    const WordDocument& d = document;
    if (!d.unknownFields.empty()) {
        std::string names;
        for (const std::string& f : d.unknownFields) {
            if (!names.empty())
                names += ", ";
            names += f;
        }
        std::string message = "Merge fields with no Quorvale equivalent were kept as written: ";
        message += names;
        message += '.';
        result.messages.push_back(std::move(message));
    }
    if (extraColumns)
        result.messages.push_back("Extra columns in the subjects' table weren't the school's grades (by their "
                                  "headings), so they were left out: name them as in School details > Grades, or add "
                                  "a Grades section to the subject's row.");
    if (unplacedTickTable)
        result.messages.push_back("A table of boxes to tick had no subject above it, so it's drawn as it is (its boxes "
                                  "can't be clicked): give it a subject by adding a grid in the list.");
    if (gridTwice || boxTwice)
        result.messages.push_back(
            "A subject had more than one report box or grid; each subject keeps one of each, so check the extra ones.");
    if (d.hasTextBoxes)
        result.messages.push_back("Text boxes were placed in the flow of the page, where they were anchored.");
    if (d.hasFloatingPictures)
        result.messages.push_back(
            "Pictures placed freely on the page were put where they were anchored: move them on the preview.");
    if (d.hasNestedTables)
        result.messages.push_back("Tables inside tables were flattened into their cell's text.");
    if (d.hasContentControls)
        result.messages.push_back("Content controls (Word's form boxes) were read as their text.");
    if (result.subjectCount == 0 && result.newSubjects.empty())
        result.messages.push_back("No subjects were found: add report boxes for them in the list.");
    // Added without any condition, so the list of messages is never empty after a Build.
    result.messages.push_back("Text on custom surfaces keeps its size and bold, in the school's title, subtitle and "
                              "report fonts; paragraphs are text boxes that wrap on the page: check them on the "
                              "preview.");
}

// Takes the heading at i and the paragraphs after it that make up its report space, then sets i to
// the first block not taken. A table, a picture, another heading or subject, or a page break
// before a paragraph ends the space.
void Builder::SubjectHeading(size_t& i, int subject)
{
    const std::vector<Block>& blocks = document.blocks;
    Flush();
    const Paragraph& heading = blocks[i].paragraph;
    int box = heading.border ? 1 : 0;
    std::string report, pre;
    int lines = 0;
    size_t k = i + 1;
    const Paragraph* lastTaken = nullptr;
    while (k < blocks.size() && blocks[k].kind == Block::Paragraph) {
        const Paragraph& q = blocks[k].paragraph;
        if (q.pageBreakBefore || IsHeading(q) || LookupSubject(q.literal) != 0 || !q.pictures.empty())
            break;
        const std::string s = Trim(q.literal);
        const bool markup = q.text.find('[') != std::string::npos;
        if (!s.empty() && !q.reportField && !markup) {
            // Typed text is taken only directly below the heading and only up to 60 bytes. Once a
            // paragraph has been taken, lines is above 0 and further typed text is left for Build
            // to handle as ordinary blocks.
            if (s.size() >= 61 || lines != 0)
                break;
            if (!pre.empty())
                pre += '\n';
            pre += s;
        }
        // Paragraphs holding markup and no typed text become the content of the report part, one
        // after another without a separator.
        if (!q.text.empty() && markup && s.empty())
            report += Trim(q.text);
        if (q.border)
            box = 1;
        lines += 1 + int(std::count(q.text.begin(), q.text.end(), '\n'));
        lastTaken = &q;
        k++;
        if (q.pageBreakAfter)
            break;
    }
    // A tick table counts only if no paragraph was taken before it. The subject then gets its
    // title alone, and Build passes the table to TableBlock next, which finds the subject in
    // lastSubject.
    const bool grid = lines == 0 && k < blocks.size() && blocks[k].kind == Block::Table && IsTickTable(blocks[k].table);
    // With a body size of 11 a line is 11 * 4 * 1.2 = 52.8, cut to 52. At least three lines are
    // allowed for, so one blank paragraph gives a height of 156 and five give 260. The typed line
    // is passed on only if it is longer than 40 bytes.
    const int lineHeight = int(document.defaultSize * 4 * 1.2f);
    SubjectBox(subject, box, std::max(3, lines) * lineHeight, report, pre.size() > 40 ? pre : std::string(), !grid, 0,
               "", 0);
    // The break belongs after the last paragraph taken, so it is added once the subject's parts
    // are in place.
    if (lastTaken && lastTaken->pageBreakAfter)
        PageBreak();
    i = k;
}

// Tries the readings of a table in a fixed order: boxes to tick, a table of subjects, the drawn
// box of the report just added. A table that fits none of them waits in pending with the ordinary
// blocks.
void Builder::TableBlock(const Block& block, int knownHeadings)
{
    const Table& t = block.table;
    if (IsTickTable(t)) {
        int subject = lastSubject;
        // Build leaves a line of more than 48 bytes in pending even if it names a subject, so the
        // last waiting paragraph is looked up as well. It is taken out of pending so that Flush
        // doesn't place it as text too.
        if (subject == 0 && !pending.empty() && pending.back()->kind == Block::Paragraph &&
            LookupSubject(pending.back()->paragraph.literal) != 0) {
            subject = LookupSubject(pending.back()->paragraph.literal);
            pending.pop_back();
        }
        // A subject gets one grid: a second tick table for it is kept as an ordinary table, like
        // one with no subject.
        if (subject == 0 || gridSubjects.count(subject)) {
            unplacedTickTable = true;
            pending.push_back(&block);
            return;
        }
        Flush();
        Grid(subject, t);
        lastSubject = subject;
        return;
    }
    if (SubjectTable(t, knownHeadings > 0))
        return;
    // An empty one-cell table drawn as the box of the report just added.
    if (lastSubject != 0 && t.rows.size() <= 2 && t.gridWidths.size() == 1 && !t.rows.empty() &&
        t.rows.back().cells.size() == 1 && t.rows.back().cells[0].IsEmpty() && !result.entries.empty() &&
        result.entries.back().Code() == "6") {
        // SubjectBox ends with part 6 only when the report has neither frame nor columns, so no
        // other report gets here. The row heights are added up, so rows of 200 and 300 give 500,
        // and a sum of 0 leaves the height worked out from the lines.
        int height = 0;
        for (const Row& row : t.rows)
            height += row.height;
        if (height > 0)
            result.entries.back().SetInt(3, height);
        return;
    }
    pending.push_back(&block);
}

} // namespace qv::wordlayout
