/*
 * Reads section texts from a recovery file and words the result for the status line.
 * ReadRecoveryData tries the text as JSON first and takes it as comma-separated lines only when
 * parsing fails. Both readers hand their copies to Add, which drops those without a pupil or
 * subject.
 */
#include "admin/recovery_data.h"

#include "core/json.h"

namespace qv::support {

namespace {

void Add(std::vector<RecoveredCopy>& out, int32_t report, int32_t student, int32_t subject, history::Copy copy)
{
    if (student != 0 && subject != 0)
        out.push_back({report, student, subject, std::move(copy)});
}

int32_t Id(const json::Value& element, std::string_view key, int32_t fallback)
{
    return static_cast<int32_t>(element.GetInt(key, fallback));
}

void ReadJson(const json::Value& root, int32_t openReport, std::vector<RecoveredCopy>& out)
{
    // JSON that parses but holds no such array gives no copies; it isn't tried again as lines.
    const json::Value& list = root.type == json::TypeArray ? root : root.Get("history");
    if (list.type != json::TypeArray)
        return;
    for (const json::Value& element : list.items) {
        if (element.type != json::TypeObject)
            continue;
        // Only an element with no "report" member falls back to the open report set.
        const int32_t report = element.Find("report") ? Id(element, "report", 0) : openReport;
        const int32_t student = Id(element, "student", 0);
        const int32_t subject = Id(element, "subject", 0);
        // The copies are turned back into text because ParseCopies reads text. An element may have
        // both "copies" and "text", and then gives the copies first.
        if (const json::Value* copies = element.Find("copies"))
            for (history::Copy& copy : history::ParseCopies(json::ToText(*copies)))
                Add(out, report, student, subject, std::move(copy));
        if (const json::Value* text = element.Find("text")) {
            history::Copy copy;
            copy.text = text->AsString();
            Add(out, report, student, subject, std::move(copy));
        }
    }
}

void ReadLines(std::string_view text, int32_t openReport, std::vector<RecoveredCopy>& out)
{
    size_t start = 0;
    // The last line needs no newline: start then moves past the size and ends the loop. After a
    // final newline one empty line is read, and skipped for lack of commas.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        const size_t first = line.find(',');
        // Only the first two commas split the line, so the words may hold more: "12,3,Reads well,
        // often" keeps "Reads well, often" as its text.
        const size_t second = first == std::string_view::npos ? first : line.find(',', first + 1);
        if (second == std::string_view::npos)
            continue;
        std::string_view words = line.substr(second + 1);
        // Lines are cut at '\n', so a file with Windows line ends leaves a '\r' here.
        while (!words.empty() && (words.back() == '\r' || words.back() == ' ' || words.back() == '\t'))
            words.remove_suffix(1);
        history::Copy copy;
        copy.text = std::string(words);
        Add(out, openReport, history::NameId(line.substr(0, first)),
            history::NameId(line.substr(first + 1, second - first - 1)), std::move(copy));
    }
}

} // namespace

std::vector<RecoveredCopy> ReadRecoveryData(std::string_view text, int32_t openReport)
{
    std::vector<RecoveredCopy> out;
    json::Value root;
    if (json::Parse(text, root))
        ReadJson(root, openReport, out);
    else
        ReadLines(text, openReport, out);
    return out;
}

std::string RecoveryMessage(int added, int notWritten)
{
    std::string message;
    if (added == 0) {
        // With nothing added but some copies not written, the sentence about the failure below
        // stands alone.
        message = notWritten == 0 ? "No recovery data was found in that file." : "";
    } else {
        message = "Recovery data loaded: " + std::to_string(added) + " section";
        if (added != 1)
            message += 's';
        message += ". Right-click a section > Local history to restore it.";
    }
    if (notWritten > 0) {
        if (!message.empty())
            message += ' ';
        message += std::to_string(notWritten);
        message += notWritten == 1 ? " copy couldn't be written" : " copies couldn't be written";
        message += " to the local history on this computer.";
    }
    return message;
}

} // namespace qv::support
