#include "output/grades_part.h"

namespace qv::page {

// The grades block comes with the grades page code; until then a Grades
// region takes no room and draws nothing.
float LayOutGrades(Builder&, int, float, float, DrawTarget*)
{
    return 0;
}

} // namespace qv::page
