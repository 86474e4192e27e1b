// The school's grade scales and the texts a section's grades print as.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// One of the school's grade scales.
struct GradeScale {
    bool on = false;
    std::string name;
    std::string values; // a comma list of choices, or a "$" pattern such as "$%"
    bool operator==(const GradeScale&) const = default;
};

// The choices of a list scale, each trimmed; none for a pattern or blank values.
std::vector<std::string> GradeChoices(const GradeScale& scale);

// What a stored value prints as: the value in place of the first "$" of a
// pattern, else the choice it indexes from 0; "" for a blank or unusable value.
std::string GradeText(const GradeScale& scale, std::string_view value);

// Field i (from 0) of a comma-separated text, trimmed; "" when there are fewer.
std::string CommaField(std::string_view text, int i);

// The listed scale numbers that are valid indexes; a blank list means every
// scale that is on and has values.
std::vector<int32_t> SelectGradeScales(const std::vector<GradeScale>& scales, std::string_view list);

namespace legacy {

// The school's grades text: one scale a line, "1" first for on (the first
// character is always dropped), then name "=" values. Trailing lines that are
// off and have no values are dropped.
std::vector<GradeScale> ParseFlaggedLines(std::string_view text);

// The inverse: "1" or "0", the name, "=", the values and a CR for each scale.
std::string FormatFlaggedLines(const std::vector<GradeScale>& scales);

} // namespace legacy
} // namespace qv
