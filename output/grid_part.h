// A Grid region's table of cells: headings, fixed texts, tick boxes, choice
// lists, typed boxes and symbols, read from the pupil's grid text (else the
// layout's own) with the layout's grid settings.
#pragma once
#include <cstdint>
#include <string_view>

namespace qv::page {

class Builder;
struct DrawTarget;

// Lays the grid of a region out between left and right; its height. With a
// target in editor mode it also records the clickable cells in the region.
float LayOutGrid(Builder& builder, int region, float left, float right, DrawTarget* target);

// Field n (from 1) of the grid settings read as a colour: hexadecimal digits
// from its start, stored blue-first and given back as 0xRRGGBB; no digit
// gives black, an empty or missing field the default.
uint32_t GridColourField(std::string_view settings, int n, uint32_t fallback);

} // namespace qv::page
