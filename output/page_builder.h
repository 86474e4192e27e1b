// The page builder of one report: one region per layout part, page breaks
// where the content needs them, every region placed on its page, then each
// visible region laid out into items. Measuring and drawing share one path:
// laying a region out with no draw target only measures it.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "layout/page_style.h"
#include "output/page_input.h"
#include "output/text_pieces.h"

namespace qv {
struct Section;
namespace spelling {
struct QuickReplace;
}
} // namespace qv

namespace qv::page {

// Lengths a layout gives are outside input: no margin, height or gap may
// reach past this (a metre), and no frame or box line past a tenth of it.
inline constexpr float kMaxLength = 10000;
inline constexpr int32_t kMaxFrame = 1000;

// The text-size steps a section can hold, either way.
inline constexpr int64_t kMaxScaler = 100;

// A custom surface whose layout gives no height.
inline constexpr float kSurfaceHeight = 2500;

// The style slot whose font and colour a region kind's text uses.
int FontSlotForKind(int32_t kind);

// Kinds whose height comes from their content; the rest have a fixed one.
bool IsMeasuredKind(int32_t kind);

class Builder {
    Style style_; // first: style refers to it

public:
    using PieceList = std::shared_ptr<const std::vector<Piece>>;

    // style is the effective style (the input's, or a copy with the layout's
    // own settings); the builder keeps its own copy with sane lengths.
    Builder(const Input& input, const Style& style, Metrics& metrics);

    void Build(Document& out);
    void MakeRegions();
    void BreakPages();
    void Place(Document& document);

    float MeasureRegion(int index);
    float FixedHeight(const Region& region, float y) const;
    // The height the content used.
    float LayOutRegion(int index, DrawTarget* target);
    // Before index, with an empty pieces slot.
    void InsertRegion(int index, Region region);
    // The region's pieces: made once (headers and footers every time, for
    // the page they are on) and shared by a report's slices.
    PieceList Pieces(int index);

    const Part* PartOf(const Region& region) const;
    const Section* SectionOf(const Region& region) const;
    float SectionScaler(const Region& region) const;
    MarkupContext ContextOf(const Region& region) const;

    // The slot's font; the markup bits (bold, italic, underline, strike)
    // count only for the report, header, footer, pre and post text slots.
    FontRef FontForSlot(int slot, uint8_t extraStyle, float scaler);
    float LineHeight(const FontRef& font);
    // Rounded to a whole page unit.
    float TextWidth(const FontRef& font, std::string_view text);
    void AddText(DrawTarget* target, float x, float y, const FontRef& font, uint32_t colour, std::string_view text);

    // The text of a page-number element on page index page.
    std::string PageNumberText(const Piece& piece, int32_t page) const;
    // A font element's style slot and colour; colour comes in as the
    // current text colour.
    void FontForName(std::string_view name, int& slot, uint32_t& colour) const;
    // The grade text of the region's section, or of the first section of
    // its subject.
    std::string SectionGrade(const Region& region) const;
    // What a grades element prints for a grade text.
    std::string GradesLine(std::string_view argument, std::string_view grade) const;

    // Custom surfaces: the command line being drawn on surfaceRegion.
    std::string SurfaceField(int n) const;
    float SurfaceX(std::string_view field) const;
    void AddSurfaceHitArea(int32_t line, const std::string& command, float x, float y, float w, float h);
    int surfaceRegion = -1;
    std::string surfaceLine;

    const Input& input;
    const Style& style;
    Metrics& metrics;
    const spelling::QuickReplace* quickReplace;
    int32_t pageWidth = 2100;
    int32_t pageHeight = 2970;
    std::vector<Region> regions;
    std::vector<PieceList> pieces;

private:
    struct ColumnGroup {
        bool open = false;
        int32_t group = -1;
        float top = 0;
        float cursor = 0;
        float deepest = 0;
        std::vector<int> members;
    };

    void CloseColumns(ColumnGroup& columns, float& y, float limit, Document& document);
    void DrawBox(const Region& region, DrawTarget* target, uint32_t line, uint32_t fill);
    void DrawPageBorder(const Region& region, DrawTarget* target);
    PieceList ParsePieces(const std::string& text, const MarkupContext& context, int32_t* words);

    // What a region was last measured with: measuring again with the same
    // gives the same height, so page breaking and placing measure once.
    struct Measured {
        bool valid = false;
        int32_t page = 0; // only for texts with page numbers
        float x0 = 0, x1 = 0;
        uint64_t firstPiece = 0;
        float maxHeight = 0;
        bool operator==(const Measured&) const = default;
    };
    Measured MeasureKey(int index);

    std::array<std::array<int32_t, 4>, kFontSlots> fontIds_;
    std::vector<Measured> measured_;
};

} // namespace qv::page
