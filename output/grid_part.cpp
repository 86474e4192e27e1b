#include "output/grid_part.h"

namespace qv::page {

// The cells of grids come with the report editor's grid sections; until
// then a grid takes no room and draws nothing.
float LayOutGrid(Builder&, int, float, float, DrawTarget*)
{
    return 0;
}

} // namespace qv::page
