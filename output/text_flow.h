// One region's text laid out into lines between two x positions: words
// placed left to right and wrapped at the right edge, tabs, line breaks,
// alignment, page numbers, font changes and grade lines. Without a draw
// target it only measures.
#pragma once
#include <cstdint>
#include <vector>

#include "output/text_pieces.h"

namespace qv::page {

class Builder;

struct FlowResult {
    float y = 0;           // bottom of the last line placed
    float x = 0;           // pen after the last piece placed
    int64_t nextPiece = -1; // the first piece not placed; -1 when all were
};

// From firstPiece, top down from top (the first line's top with normalTop,
// else already its bottom). measureOnly stops at the end of the first line;
// maxHeight above 0 stops before a line would end below it. background, when
// not white, is painted behind every text piece.
void FlowText(Builder& builder, FlowResult& result, Region& region, const std::vector<Piece>& pieces,
              uint64_t firstPiece, float top, float left, float right, int fontSlot, uint32_t colour,
              uint32_t background, bool normalTop, bool measureOnly, float maxHeight, DrawTarget* target);

} // namespace qv::page
