// A layout as the page builder reads it (parts) and as the designer and the
// school server keep it (entries of a section list).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv::legacy {
struct Profile;
struct Subject;
}

namespace qv::page {

// Part kinds. 13 is only ever a slice made by page breaking.
enum PartKind : int32_t {
    kTitle = 0,
    kHeader = 1,
    kFooter = 2,
    kSubjectStart = 3,
    kBlankLine = 4,
    kSubTitle = 5,
    kReport = 6,
    kSubjectEnd = 7,
    kPageGap = 8,
    kPreText = 9,
    kPostText = 10,
    kCustomSurface = 11,
    kGrid = 12,
    kReportSlice = 13,
    kColumns = 14,
    kNextColumn = 15,
    kEndOfColumns = 16,
    kGrades = 17,
};

// One layout part. A part with every field 0 or empty is valid.
struct Part {
    int32_t kind = 0;
    int32_t box = 0;     // 0 none, 1 square, 2 round
    int32_t subject = 0; // subject id; negative for the built-in areas
    // A title; a Header's page settings; a report's starting text; surface
    // commands; grid cells; column widths; a Grades part's scale list.
    std::string text{};
    std::string text2{};   // a grid's settings (see layout::FormatGridSettings)
    int32_t minHeight = 0; // 0 none, > 0 tenths of a mm, < 0 that many lines
    int32_t maxHeight = 0;
    int32_t height = 0; // a custom surface's height, a Columns part's gap
    int32_t minWords = 0; // 0 = no limit
    int32_t maxWords = 0;
    int32_t laidOut = 0; // Grades: 1 across, 0 a row each
};

} // namespace qv::page

namespace qv::layout {

// One entry of a section list: field 0 is the code (the part kind in decimal
// in an advanced layout, a letter in a normal one).
struct Entry {
    bool on = true;
    std::vector<std::string> fields;
    bool selected = false; // the designer's selection; never stored

    // Sets field index, growing the list with empty fields. "," and ":" (and
    // line breaks, which the list can't hold either) become spaces.
    void Set(size_t index, std::string_view value);
    void SetInt(size_t index, int64_t value);
    // Free text, stored as unpadded base64url; an empty text stays empty.
    void SetText(size_t index, std::string_view text);

    int32_t Int(size_t index) const; // 0 when missing or not a number
    std::string Text(size_t index) const; // SetText's text back; "" when missing
    std::string Field(size_t index) const; // the raw field; "" when missing
    std::string Code() const { return Field(0); }

    bool operator==(const Entry& other) const { return on == other.on && fields == other.fields; }
};

// A switched-on advanced entry of that kind with its kind's default fields.
Entry NewPart(int32_t kind, int32_t box, int32_t subject);

// The page parts of a layout record: an advanced section list as it stands, a
// normal one expanded. Title and Sub title parts get their subject's title.
std::vector<page::Part> LayoutParts(const legacy::Profile& layout, const std::vector<legacy::Subject>& subjects);
std::vector<page::Part> LayoutParts(std::string_view sectionList, bool advanced,
                                    const std::vector<legacy::Subject>& subjects);

// One mark per part: whether it belongs to a subject in lockedSubjects. Each
// Title decides for the parts after it; parts before the first Title are free.
std::vector<bool> LockedParts(const std::vector<page::Part>& parts, const std::vector<int32_t>& lockedSubjects);

// The built-in front pages (custom-surface commands), numbered from 1.
const std::vector<std::string>& FrontPageTemplates();

} // namespace qv::layout
