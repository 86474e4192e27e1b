// A report's page and font settings: the school's, or a layout's own.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "layout/grades.h"
#include "layout/parts.h"

namespace qv::page {

struct StyleFont {
    std::string family = "Arial";
    float size = 10; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    uint32_t colour = 0; // 0xRRGGBB
    bool operator==(const StyleFont&) const = default;
};

// The font slots, in their fixed order.
enum FontSlot : int {
    kReportFont = 0,
    kHeaderFont = 1,
    kFooterFont = 2,
    kPreFont = 3,
    kPostFont = 4,
    kCommandFont = 5,
    kRulerFont = 6,
    kGridHeadingFont = 7,
    kGridTextFont = 8,
    kGradesFont = 9,
    kSignatureFont = 10,
    kCustomFont = 11, // custom0f; custom1f to custom9f follow
    kTitleFont = 21,
    kSubtitleFont = 22,
    kFontSlots = 23,
};

// The settings key of each slot ("reportf" ... "subtitlef").
const std::array<std::string_view, kFontSlots>& FontKeys();

// "family,size,flags,#rrggbb": flags any of b i u s; the colour comes only
// from a fourth field of more than 6 characters starting with "#". Missing
// parts keep Arial, 10 and black.
StyleFont ParseStyleFont(std::string_view text);
std::string FormatStyleFont(const StyleFont& font);

struct Style {
    // Margins and the distances of header and footer texts from them, tenths of a mm.
    int32_t top = 200, bottom = 200, header = 60, footer = 60, left = 150, right = 150;
    int32_t start = 0; // added to page indexes to give page numbers
    bool page0 = false; // show page number 0
    bool subbreaks = true; // reports may be split across pages
    bool twospaces = false;
    bool dumb = false; // no name-and-pronoun warnings
    int32_t assessment = 0; // 0 off, 1 the strong badge colours, else the pale set
    int32_t translate = 0; // n > 0: language (n - 1) / 3, form (n - 1) % 3
    std::string oheader = "[r][school]";
    std::string eheader = "[r][school]";
    std::string fheader;
    std::string ofooter = "[forename] [surname][r][pageno,Page ]";
    std::string efooter = "[forename] [surname][r][pageno,Page ]";
    std::string ffooter;
    int32_t boxw = 3, boxm = 20;
    uint32_t boxc = 0x000000, boxb = 0xFFFFFF;
    int32_t borderw = 3, borderd = 100;
    uint32_t borderc = 0;
    bool border0 = false, border1 = false;
    int32_t bullet = 0; // the default bullet picture number
    std::string paper = "A4";
    std::array<StyleFont, kFontSlots> fonts;
    std::vector<GradeScale> grades;

    Style(); // every font Arial 10, then the slots that have their own default

    // Applies every known key (trimmed, case ignored); unknown keys and values
    // that don't read are ignored.
    void Apply(const std::map<std::string, std::string>& settings);
    void Apply(std::string_view settingsText);

    bool operator==(const Style&) const = default;
};

// The defaults with every known key of the school's variables applied.
Style StyleFromSettings(const std::map<std::string, std::string>& variables);

// A copy of style with the layout's own settings applied: the text of the
// first Header part, when not blank.
Style StyleForParts(const Style& style, const std::vector<Part>& parts);

} // namespace qv::page
