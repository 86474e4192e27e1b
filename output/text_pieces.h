// The small shared machinery of page layout: a region's text cut into
// pieces, resolved fonts, and the emitters through which every layout step
// adds its drawables. Without a draw target the emitters do nothing, so the
// same layout code only measures.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/styled_runs.h"
#include "output/page_document.h"

namespace qv::page {

struct FontRef {
    int32_t font = -1; // a FontId of the metrics
    float size = 0;    // page units
    uint8_t decoration = 0; // 1 underline, 2 strike-through
};

// Where laid-out items go; measuring passes none. Emitters add region to the
// item and yOffset to its y, so layout works relative to the region's top.
struct DrawTarget {
    std::vector<Item>* items = nullptr;
    std::vector<TextLine>* lines = nullptr;
    int32_t region = -1;
    float yOffset = 0;
};

enum PieceKind : uint8_t { kTextPiece = 0, kTabPiece = 1, kLineBreakPiece = 2, kElementPiece = 3 };

struct Piece {
    uint8_t kind = kTextPiece;
    std::string text;
    uint8_t style = 0;   // markup::StyleBit set
    uint32_t colour = 0; // 0 none, 1 black, else 0xRRGGBB
    uint8_t runByte = 0; // 1 for the pupil's names and pronouns
    bool whole = false;  // a whole run: a field, or text of an aligned raw run
    uint64_t sourceBegin = 0, sourceEnd = 0;
    uint8_t element = 0; // markup::ElementKind
    std::string argument; // the code as written inside the brackets
    uint8_t align = 0;    // aligned raw text: 1 left, 2 centre, 3 right
};

// Words with their leading space, tabs, line breaks and elements, run by run.
std::vector<Piece> MakePieces(const std::vector<markup::Run>& runs);
// One run's text cut into words, tabs and control bytes, appended to out.
void SplitWords(const markup::Run& run, bool whole, std::vector<Piece>& out);

void AddItem(DrawTarget* target, Item item);
// An item of that kind and box, opaque, for the emitters to finish.
Item MakeItem(uint8_t kind, float x, float y, float w, float h, uint32_t colour);
// lineWidth 0 fills.
void AddRect(DrawTarget* target, float x, float y, float w, float h, uint32_t colour, float lineWidth, uint8_t alpha);
// half: 0 whole, 1 left, 2 right.
void AddCircle(DrawTarget* target, float x, float y, float radius, uint32_t colour, float lineWidth, uint8_t alpha,
               uint8_t half);
void AddLine(DrawTarget* target, float x1, float y1, float x2, float y2, uint32_t colour, float width);
void AddPicture(DrawTarget* target, float x, float y, float w, float h, const std::string& name);
// Records a fragment in the target's lines (nothing when it has none).
void AddTextLine(DrawTarget* target, const Piece& piece, float x, float y, float w, float h, const FontRef& font,
                 std::string_view text, bool flagA, bool flagB);

} // namespace qv::page
