// A Grades region: the pupil's grade on each of the school's scales.
#pragma once

namespace qv::page {

class Builder;
struct DrawTarget;

// Lays the grades of a region out between left and right; its height.
float LayOutGrades(Builder& builder, int region, float left, float right, DrawTarget* target);

} // namespace qv::page
