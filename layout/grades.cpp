/*
 * Converts the school's grade scales to and from their stored text, and turns a stored grade into
 * the words it prints as. Scales and choices are both picked by position from 0, so their order
 * carries meaning. Input that can't be used gives an empty text or is left out, not an error.
 */
#include "layout/grades.h"

#include "core/text.h"

namespace qv {

namespace {

// A plain decimal number, nothing else; -1 otherwise.
long long Index(std::string_view text)
{
    // At most nine digits, so the sum can't overflow and fits an int32_t. A sign or a point, as in
    // "-1" or "1.5", also gives -1.
    if (text.empty() || text.size() > 9)
        return -1;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

std::vector<std::string> GradeChoices(const GradeScale& scale)
{
    std::string values = Trim(scale.values);
    if (values.empty() || values.find('$') != std::string::npos)
        return {};
    std::vector<std::string> choices;
    for (std::string_view piece : SplitAt(values, ','))
        choices.push_back(Trim(piece));
    return choices;
}

std::string GradeText(const GradeScale& scale, std::string_view value)
{
    if (Trim(value).empty())
        return {};
    size_t dollar = scale.values.find('$');
    // The pattern "$%" with "85" gives "85%". The value goes in as it stands, without trimming.
    if (dollar != std::string::npos)
        return scale.values.substr(0, dollar) + std::string(value) + scale.values.substr(dollar + 1);
    std::vector<std::string> choices = GradeChoices(scale);
    long long index = Index(Trim(value));
    // With "Poor,Fair,Good", "1" gives "Fair" and "3" gives nothing.
    if (index < 0 || index >= (long long)choices.size())
        return {};
    return choices[size_t(index)];
}

std::string CommaField(std::string_view text, int i)
{
    if (i < 0)
        return {};
    std::vector<std::string_view> fields = SplitAt(text, ',');
    if (size_t(i) >= fields.size())
        return {};
    return Trim(fields[size_t(i)]);
}

std::vector<int32_t> SelectGradeScales(const std::vector<GradeScale>& scales, std::string_view list)
{
    std::vector<int32_t> chosen;
    if (Trim(list).empty()) {
        for (size_t i = 0; i < scales.size(); ++i)
            if (scales[i].on && !Trim(scales[i].values).empty())
                chosen.push_back(int32_t(i));
        return chosen;
    }
    for (std::string_view piece : SplitAt(list, ',')) {
        // A listed scale is taken even when it is off, in the order listed, and twice if it is
        // listed twice.
        long long index = Index(Trim(piece));
        if (index >= 0 && index < (long long)scales.size())
            chosen.push_back(int32_t(index));
    }
    return chosen;
}

namespace legacy {

std::vector<GradeScale> ParseFlaggedLines(std::string_view text)
{
    std::vector<GradeScale> scales;
    // Lines end at CR LF, and also at a lone CR or LF: the school's own writer
    // ends them with CR alone.
    while (!text.empty()) {
        size_t end = text.find_first_of("\r\n");
        std::string_view line = text.substr(0, end);
        if (end == std::string_view::npos)
            text = {};
        else
            text.remove_prefix(end + (text.substr(end, 2) == "\r\n" ? 2 : 1));

        GradeScale scale;
        // A blank line still makes a scale, so those after it keep their positions.
        if (!line.empty()) {
            scale.on = line[0] == '1';
            line.remove_prefix(1);
        }
        size_t equals = line.find('=');
        scale.name = std::string(line.substr(0, equals));
        if (equals != std::string_view::npos)
            scale.values = std::string(line.substr(equals + 1));
        scales.push_back(std::move(scale));
    }
    // Only the end is trimmed, for the same reason.
    while (!scales.empty() && !scales.back().on && scales.back().values.empty())
        scales.pop_back();
    return scales;
}

std::string FormatFlaggedLines(const std::vector<GradeScale>& scales)
{
    std::string text;
    for (const GradeScale& scale : scales)
        text += (scale.on ? "1" : "0") + scale.name + "=" + scale.values + "\r";
    return text;
}

} // namespace legacy
} // namespace qv
