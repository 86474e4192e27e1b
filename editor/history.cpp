/*
 * Turns kept copies and undo steps into JSON and back, trims and searches those lists, words times
 * for the restore menu, and lists or renames files of the history folder. Order matters: KeepCopy
 * puts the newest copy in front, which MenuCopyLabel relies on for its marks, while StepsLeadingTo
 * expects the oldest step first. Reading is lenient: text that isn't a JSON array gives an empty
 * list, and missing fields fall back to defaults.
 */
#include "editor/history.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <system_error>

#include "core/json.h"

namespace qv::history {

namespace {

bool ReadArray(const std::string& text, json::Value& array)
{
    return json::Parse(text, array) && array.type == json::TypeArray;
}

std::string Text(const json::Value& item, const char* key) { return item.Get(key).AsString(); }

// localtime's result is shared by the whole process on some C libraries.
std::tm LocalTime(int64_t seconds)
{
    // The lock covers only calls made through here, and the result is copied out before it is
    // released. When localtime returns null, the caller gets the zeroed copy.
    static std::mutex lock;
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm copy{};
    std::lock_guard<std::mutex> hold(lock);
    if (const std::tm* local = std::localtime(&t))
        copy = *local;
    return copy;
}

std::time_t LocalMidnight(std::tm day)
{
    day.tm_hour = day.tm_min = day.tm_sec = 0;
    // On a day the clocks change, midnight can have another offset from UTC than the given time,
    // so mktime is left to find out whether summer time applies.
    day.tm_isdst = -1;
    return std::mktime(&day);
}

bool IsFolder(const std::filesystem::directory_entry& entry)
{
    // symlink_status looks at the entry itself, so a link to a folder isn't taken for a folder;
    // nor is an entry whose status can't be read.
    std::error_code ec;
    return entry.symlink_status(ec).type() == std::filesystem::file_type::directory;
}

std::vector<std::filesystem::directory_entry> Entries(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::directory_entry> entries;
    std::error_code ec;
    // An error on opening or stepping ends the loop without throwing: a missing folder gives no
    // entries, a later failure those read so far.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(*it);
    return entries;
}

} // namespace

bool Copy::SameContent(const Copy& other) const
{
    return text == other.text && grade == other.grade && assessText == other.assessText && scaler == other.scaler
        && state == other.state && assessment == other.assessment;
}

std::string WriteCopies(const std::vector<Copy>& copies)
{
    json::Value array = json::MakeArray();
    for (const Copy& c : copies) {
        json::Value item = json::MakeObject();
        item.Set("time", json::MakeInt(c.time));
        item.Set("text", json::MakeString(c.text));
        if (!c.grade.empty())
            item.Set("grade", json::MakeString(c.grade));
        if (!c.assessText.empty())
            item.Set("assessText", json::MakeString(c.assessText));
        // An empty scaler and "0" are both left out, as ParseCopies gives "0" for a missing one.
        if (!c.scaler.empty() && c.scaler != "0")
            item.Set("scaler", json::MakeString(c.scaler));
        item.Set("state", json::MakeInt(c.state));
        item.Set("assessment", json::MakeInt(c.assessment));
        if (!c.from.empty())
            item.Set("from", json::MakeString(c.from));
        array.Push(std::move(item));
    }
    return json::ToText(array);
}

std::vector<Copy> ParseCopies(const std::string& text)
{
    std::vector<Copy> copies;
    json::Value array;
    if (!ReadArray(text, array))
        return copies;
    for (const json::Value& item : array.items) {
        Copy c;
        c.time = item.GetInt("time", 0);
        c.text = Text(item, "text");
        c.grade = Text(item, "grade");
        c.assessText = Text(item, "assessText");
        std::string scaler = Text(item, "scaler");
        if (!scaler.empty())
            c.scaler = std::move(scaler); // else the record's "0"
        c.state = (int32_t)item.GetInt("state", 0);
        // A missing assessment becomes -1, as in a new Copy, while a stored 0 stays 0.
        c.assessment = item.Find("assessment") ? (int32_t)item.GetInt("assessment", 0) : -1;
        c.from = Text(item, "from");
        copies.push_back(std::move(c));
    }
    return copies;
}

std::string WriteUndoSteps(const std::vector<UndoStep>& steps)
{
    json::Value array = json::MakeArray();
    for (const UndoStep& s : steps) {
        json::Value item = json::MakeObject();
        item.Set("time", json::MakeInt(s.time));
        item.Set("report", json::MakeInt(s.report));
        item.Set("student", json::MakeInt(s.student));
        item.Set("subject", json::MakeInt(s.subject));
        item.Set("before", json::MakeString(s.before));
        item.Set("after", json::MakeString(s.after));
        array.Push(std::move(item));
    }
    return json::ToText(array);
}

std::vector<UndoStep> ParseUndoSteps(const std::string& text)
{
    std::vector<UndoStep> steps;
    json::Value array;
    if (!ReadArray(text, array))
        return steps;
    for (const json::Value& item : array.items) {
        UndoStep s;
        s.time = item.GetInt("time", 0);
        s.report = (int32_t)item.GetInt("report", 0);
        s.student = (int32_t)item.GetInt("student", 0);
        s.subject = (int32_t)item.GetInt("subject", 0);
        s.before = Text(item, "before");
        s.after = Text(item, "after");
        steps.push_back(std::move(s));
    }
    return steps;
}

bool KeepCopy(std::vector<Copy>& copies, Copy copy, size_t limit)
{
    bool changed = false;
    // Only the newest copy is compared: going from A to B and back to A keeps three copies, while
    // A straight after A adds nothing and leaves the first one's time as it was.
    if (copies.empty() || !copies.front().SameContent(copy)) {
        copies.insert(copies.begin(), std::move(copy));
        changed = true;
    }
    // The oldest copies are at the back and go first; a list already too long is cut even when
    // nothing was added.
    if (copies.size() > limit) {
        copies.resize(limit);
        changed = true;
    }
    return changed;
}

std::vector<UndoStep> StepsLeadingTo(const std::vector<UndoStep>& steps, int32_t report, int32_t student,
    int32_t subject, const std::string& current)
{
    std::vector<const UndoStep*> mine;
    for (const UndoStep& s : steps)
        if (s.report == report && s.student == student && s.subject == subject)
            mine.push_back(&s);

    // Steps after the last one that ended in the current text are passed over. With A to B, B to
    // C, C to D and current C, end becomes 2.
    size_t end = mine.size();
    while (end > 0 && mine[end - 1]->after != current)
        end--;
    if (end == 0)
        return {};
    // Walks back while a step's result is what the following one started from; in that example
    // both A to B and B to C are taken. A step that doesn't join on, such as X to Y before A to B,
    // ends the run.
    size_t begin = end;
    std::string reached = current;
    while (begin > 0 && mine[begin - 1]->after == reached) {
        reached = mine[begin - 1]->before;
        begin--;
    }
    std::vector<UndoStep> run;
    for (size_t i = begin; i < end; i++)
        run.push_back(*mine[i]);
    return run;
}

std::string RelativeTime(int64_t time, int64_t now)
{
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct",
        "Nov", "Dec"};
    const int64_t d = now - time;
    if (d >= 0 && d < 60)
        return "just now";
    // Elapsed time goes before the calendar day: 23:58 seen at 00:03 reads "5 minutes ago", not
    // "yesterday 23:58".
    if (d >= 60 && d < 3600) {
        int64_t m = d / 60;
        return std::to_string(m) + (m == 1 ? " minute ago" : " minutes ago");
    }
    const std::tm then = LocalTime(time);
    const std::tm today = LocalTime(now);
    char hm[16];
    std::snprintf(hm, sizeof hm, "%02d:%02d", then.tm_hour, then.tm_min);
    // A day of 23 or 25 hours still counts as one.
    const double seconds = std::difftime(LocalMidnight(today), LocalMidnight(then));
    // 23 hours give 0.96 + 0.5 and 25 hours give 1.04 + 0.5; both are cut to 1.
    const long days = static_cast<long>(std::trunc(seconds / 86400.0 + 0.5));
    const char* weekday = kDays[then.tm_wday % 7];
    const char* month = kMonths[then.tm_mon % 12];
    char text[64];
    if (days == 0)
        std::snprintf(text, sizeof text, "today %s", hm);
    else if (days == 1)
        std::snprintf(text, sizeof text, "yesterday %s", hm);
    else if (days >= 2 && days <= 6)
        std::snprintf(text, sizeof text, "%s %d %s %s", weekday, then.tm_mday, month, hm);
    else if (then.tm_year == today.tm_year)
        std::snprintf(text, sizeof text, "%d %s %s", then.tm_mday, month, hm);
    else
        std::snprintf(text, sizeof text, "%d %s %d %s", then.tm_mday, month, then.tm_year + 1900, hm);
    return text;
}

std::string MenuCopyLabel(const std::vector<Copy>& copies, size_t i, int64_t now)
{
    std::string label = RelativeTime(copies[i].time, now);
    // Tested first, so a list of a single copy calls it the latest, not the oldest.
    if (i == 0)
        label += " (latest)";
    else if (i + 1 == copies.size())
        label += " (oldest)";
    if (copies[i].from == "support")
        label += " (support)";
    return label;
}

int32_t NameId(std::string_view name)
{
    size_t i = 0;
    while (i < name.size() && (name[i] == ' ' || (name[i] >= '\t' && name[i] <= '\r')))
        i++;
    bool negative = false;
    if (i < name.size() && (name[i] == '+' || name[i] == '-'))
        negative = name[i++] == '-';
    // Reading stops at the first character that isn't a digit: " -12abc" gives -12. The cap is
    // applied at each digit, so value * 10 stays well inside 64 bits.
    int64_t value = 0;
    for (; i < name.size() && name[i] >= '0' && name[i] <= '9'; i++)
        value = std::min<int64_t>(value * 10 + (name[i] - '0'), int64_t(1) << 40); // no overflow on long names
    return static_cast<int32_t>(negative ? -value : value);
}

std::vector<SectionRef> ListSections(const std::filesystem::path& folder)
{
    std::vector<SectionRef> found;
    for (const auto& report : Entries(folder)) {
        if (!IsFolder(report))
            continue;
        for (const auto& student : Entries(report.path())) {
            if (!IsFolder(student))
                continue;
            for (const auto& file : Entries(student.path())) {
                // The extension runs from the last dot, so "7.dat.unreadable" is skipped, while
                // "7.dat" has the stem "7" and so subject 7.
                if (IsFolder(file) || file.path().extension() != ".dat")
                    continue;
                found.push_back({NameId(report.path().filename().string()),
                    NameId(student.path().filename().string()), NameId(file.path().stem().string())});
            }
        }
    }
    return found;
}

bool SetAsideUnreadable(const std::filesystem::path& file)
{
    const std::string name = file.filename().string();
    std::filesystem::path aside = file.parent_path() / (name + ".unreadable");
    std::error_code ec;
    // A rename can replace an existing file, so a free name is looked for first:
    // "7.dat.unreadable", then "7.dat (2).unreadable". symlink_status also counts a link that
    // leads nowhere as taken.
    for (int n = 2; std::filesystem::symlink_status(aside, ec).type() != std::filesystem::file_type::not_found; n++)
        aside = file.parent_path() / (name + " (" + std::to_string(n) + ").unreadable");
    std::filesystem::rename(file, aside, ec);
    return !ec;
}

} // namespace qv::history
