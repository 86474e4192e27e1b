// The result of turning a Word template into a layout. The reader fills in
// the error, the orientation and the page margins; the layout builder the
// rest as it comes.
#pragma once
#include <string>
#include <vector>

#include "layout/page_style.h"
#include "layout/parts.h"

namespace qv::wordlayout {

// Subject numbers from here on stand for headings the school hasn't got,
// unless the school's own numbers reach it (Conversion::newSubjectBase).
inline constexpr int kNewSubjectBase = 1000000;

struct Picture {
    std::string name; // "logo", or the name the layout's "image" command uses
    std::string path; // the package member
    std::string data; // the member's bytes, filled at the end
    bool logo = false;
    bool operator==(const Picture&) const = default;
};

struct Conversion {
    std::string error; // why no layout could be made; empty on success
    std::string name;
    bool landscape = false;
    std::vector<layout::Entry> entries;
    // Headings that look like subjects the school hasn't got: the one at
    // index i stands in the entries for the subject newSubjectBase + i.
    std::vector<std::string> newSubjects;
    // kNewSubjectBase, or just above the school's largest number when a
    // server holding many schools numbers real subjects past it.
    int newSubjectBase = kNewSubjectBase;
    int subjectCount = 0; // school subjects given their title or report box
    std::vector<Picture> pictures;
    bool hasMargins = false; // the document gave page margins
    int marginTop = 0, marginBottom = 0, marginLeft = 0, marginRight = 0; // tenths of a millimetre
    int headerDistance = 0, footerDistance = 0; // from the paper's edge
    std::string header; // one line of report markup
    std::string footer;
    bool hasFonts = false;
    page::StyleFont reportFont;
    page::StyleFont headingFont;
    std::string paper = "A4";
    std::vector<std::string> messages; // what the teacher should check, in order
};

} // namespace qv::wordlayout
