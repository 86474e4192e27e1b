// A Word template turned into an advanced report layout: subjects' headings
// into titles and report boxes, tick-box tables into grids, subjects' tables
// into subjects' parts, and everything else onto custom surfaces.
#pragma once
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "layout/grades.h"
#include "server/records.h"
#include "word/conversion.h"
#include "word/subject_index.h"
#include "word/word_document.h"

namespace qv::wordlayout {

// The package read and converted; error set when no layout could be made.
// noTitle names the layout when the document's properties give none.
Conversion& Convert(Conversion& result, const Package& package, const std::vector<legacy::Subject>& subjects,
                    const std::string& noTitle, const std::vector<GradeScale>& gradeScales);

// Header or footer paragraphs as one line of markup: "[c]" or "[r]" for
// their alignment, joined by three spaces.
std::string HeaderFooterText(const std::vector<Paragraph>& paragraphs);

// A paragraph cut into lines of the width (tenths of a millimetre) in its
// own size, and that size's line height.
std::pair<std::vector<std::string>, int> WrapParagraph(const Paragraph& paragraph, int width);
// One "text" command for a one-line paragraph, else a "textbox"; onPage for
// a body paragraph, false in a table cell.
std::string TextCommand(const Paragraph& paragraph, float defaultSize, int left, int right, int top, int lineHeight,
                        const std::vector<std::string>& lines, bool onPage);

// The new subjects' numbers (base + index) in entries rewritten: to the
// school's number where numbers has one (0 for none); otherwise a title
// becomes the subject's name as bold pre text, a report box three empty
// lines, and the subject's grid and grades are left out.
void ResolveNewSubjects(std::vector<layout::Entry>& entries, const std::vector<int>& numbers,
                        const std::vector<std::string>& names, int base);

struct Builder {
    WordDocument& document;
    Conversion& result;
    std::string title;
    std::vector<GradeScale> gradeScales;
    SubjectIndex subjectIndex;
    std::vector<const Block*> pending;
    std::deque<Block> ownBlocks; // a deque: pending points into it
    int pageWidth = 0, leftMargin = 0, textWidth = 0;
    int lastSubject = 0;
    std::set<int> gridSubjects;
    std::set<int> boxSubjects;
    bool logoFree = true;
    int pictureCount = 0;
    bool extraColumns = false, unplacedTickTable = false, gridTwice = false, boxTwice = false;

    Builder(WordDocument& document, Conversion& result, const std::vector<legacy::Subject>& subjects,
            std::string title, std::vector<GradeScale> gradeScales);

    void Build();

    int LookupSubject(std::string_view text) const { return subjectIndex.LookupSubject(text); }
    bool IsHeading(const Paragraph& p) const;
    int NewSubjectId(std::string_view heading);
    // One of the school's subjects, below the new subjects' base: the
    // built-in ones (numbered below 0) come first in the school's list, so
    // a heading such as "English" finds one of those.
    bool IsSchoolSubject(int subject) const { return subject != 0 && subject < result.newSubjectBase; }

    void AddPart(int kind, const std::function<void(layout::Entry&)>& set, int box, int subject);
    void SubjectBox(int subject, int box, int minHeight, const std::string& report, const std::string& pre,
                    bool withBox, int titleWidth, const std::string& grades, int gradesWidth);
    void PageBreak();

    // Custom surfaces (word/surfaces.cpp).
    void Flush();
    std::string PictureCommand(const PictureRef& picture, int align, int top, int xOffset);

    // Tables (word/template_tables.cpp).
    bool IsTickTable(const Table& table) const;
    void Grid(int subject, const Table& table);
    bool SubjectTable(const Table& table, bool newSubjectsAllowed);

private:
    void SubjectHeading(size_t& i, int subject);
    void TableBlock(const Block& block, int knownHeadings);
    void KeepLeftoverRows(const Table& table, std::vector<Row>& rows);
};

} // namespace qv::wordlayout
