// A Grades region: the pupil's grade on each of the school's scales.
#pragma once
#include <string>

namespace qv::page {

class Builder;
struct DrawTarget;

// Lays the grades of a region out between left and right; its height. In the
// editor each value box is outlined and recorded as a choice area, which the
// grade menu opens from.
float LayOutGrades(Builder& builder, int region, float left, float right, DrawTarget* target);

// The scale's name as written; "" when it is blank or begins with ';'.
std::string GradeScaleTitle(const Builder& builder, int scale);

} // namespace qv::page
