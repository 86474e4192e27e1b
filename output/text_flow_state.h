// The working state of one text flow, shared by its text placement and its
// inline elements (symbols, pictures, signatures, grids, aligned raw text).
#pragma once
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "output/page_builder.h"
#include "output/text_flow.h"

namespace qv::page {

inline constexpr uint32_t kWhite = 0xFFFFFF;

struct Flow {
    Builder& b;
    FlowResult& result;
    Region& region;
    const std::vector<Piece>& pieces;
    float left, right;
    int slot;
    uint32_t colour;
    uint32_t background;
    bool measureOnly;
    float maxHeight;
    DrawTarget* target;

    float scaler = 0;
    float x = 0, y = 0, L = 0; // pen, bottom of the current line, line height
    bool reverse = false;      // right-to-left text after [r,reverse]
    bool endFont = false;
    bool grades = false;
    bool highlight = false;    // names and pronouns coloured
    bool nameWarnings = false;

    float LineTop() const { return y - L; }
    bool NoRoomBelow() const { return maxHeight > 0 && y + L > maxHeight; }
    // Stops the flow at piece i with the pen at x.
    void Stop(size_t i, float atX) { result = {y, atX, int64_t(i)}; }

    // The slot's font for each set of markup styles, until the slot changes.
    std::array<FontRef, 16> fonts{};
    std::array<bool, 16> known{};
    FontRef Font(uint8_t style)
    {
        const size_t s = style & 15;
        if (!known[s]) {
            fonts[s] = b.FontForSlot(slot, style, scaler);
            known[s] = true;
        }
        return fonts[s];
    }
    void SetSlot(int newSlot)
    {
        slot = newSlot;
        known.fill(false);
    }
    // An element's mark for the editor: nothing wide, at the pen.
    void Record(const Piece& piece)
    {
        AddTextLine(target, piece, x, LineTop(), 0, L, Font(piece.style), {}, false, false);
    }

    // Each returns false when the flow stops at the piece.
    bool PlaceText(const Piece& piece, std::string_view text, size_t index);
    bool PlaceReversed(const Piece& piece, std::string_view text, size_t index, const FontRef& font, uint32_t ink,
                       float o);
    // The aligned raw group starting at index; the index after it.
    bool PlaceAligned(size_t& index);
    void PlaceSymbol(const Piece& piece);
    void PlacePicture(const Piece& piece);
    void PlaceSignature(const Piece& piece);
    void PlaceGrid(const Piece& piece);
    // Where the rest of the line ends, measured from the pen.
    float RestOfLine(size_t from);
};

} // namespace qv::page
