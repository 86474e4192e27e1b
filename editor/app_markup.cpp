// The markup context of a cell of the open report set.
#include "app/app.h"

namespace qv {

MarkupContext App::MakeMarkupContext(int row, int column) const
{
    return markup::BuildContext(view, school, row, column, settings.surname_first);
}

} // namespace qv
