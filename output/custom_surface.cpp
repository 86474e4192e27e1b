#include "output/custom_surface.h"

namespace qv::page {

// The surface commands come with the custom-surface page code; until then a
// surface keeps its room and draws nothing.
void DrawCustomSurface(Builder&, int, DrawTarget*) {}

} // namespace qv::page
