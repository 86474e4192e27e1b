// A Custom surface region: the commands of a front page and the like.
#pragma once

namespace qv::page {

class Builder;
struct DrawTarget;

// Draws the surface within the region's height (which its part gives);
// nothing when measuring.
void DrawCustomSurface(Builder& builder, int region, DrawTarget* target);

} // namespace qv::page
