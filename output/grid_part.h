// A Grid region's table of cells.
#pragma once

namespace qv::page {

class Builder;
struct DrawTarget;

// Lays the grid of a region out between left and right; its height.
float LayOutGrid(Builder& builder, int region, float left, float right, DrawTarget* target);

} // namespace qv::page
