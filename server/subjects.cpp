#include "server/subjects.h"

#include "core/text.h"
#include "server/text_helpers.h"

namespace qv::legacy {

namespace {
struct BuiltInSubject {
    int32_t number;
    const char* name;
    const char* bank; // no "," in a bank: only its first ","-separated item counts
    const char* text; // the section's starting text
};

const BuiltInSubject kBuiltInSubjects[] = {
#include "server/built_in_subjects.inc"
};

} // namespace

std::vector<Subject> BuildSubjectList(std::string_view renames, const std::vector<Subject>& schoolSubjects)
{
    std::vector<Subject> list;
    for (const BuiltInSubject& s : kBuiltInSubjects) list.push_back({-s.number, s.name, s.bank, s.text});

    size_t start = 0;
    while (start <= renames.size()) {
        size_t end = renames.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = renames.size();
        std::vector<std::string_view> fields = SplitAt(renames.substr(start, end - start), '\t');
        start = end + 1;
        int64_t number = ToInt(fields[0]);
        if (fields.size() < 2 || number == 0) continue;
        for (Subject& s : list) {
            if (-int64_t{s.id} != number) continue;
            s.name = std::string(fields[1]);
            if (fields.size() >= 3) s.bank = std::string(fields[2]);
        }
    }

    list.insert(list.end(), schoolSubjects.begin(), schoolSubjects.end());
    return list;
}

std::vector<const Subject*> SubjectsByPreference(const std::vector<Subject>& subjects)
{
    auto group = [](const Subject& s) {
        const std::string name = Trim(s.name);
        return !name.empty() && name[0] == '!' ? 2 : s.id < 0 ? 1 : 0;
    };
    std::vector<const Subject*> order;
    order.reserve(subjects.size());
    for (int g = 0; g < 3; g++)
        for (const Subject& s : subjects)
            if (group(s) == g) order.push_back(&s);
    return order;
}

std::vector<AreaRename> ParseAreaRenames(std::string_view renames)
{
    std::vector<AreaRename> entries;
    size_t start = 0;
    while (start <= renames.size()) {
        size_t end = renames.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = renames.size();
        std::vector<std::string_view> fields = SplitAt(renames.substr(start, end - start), '\t');
        start = end + 1;
        int64_t number = ToInt(fields[0]);
        if (fields.size() < 2 || number == 0) continue;
        AreaRename entry{number, std::string(fields[1]), ""};
        if (fields.size() >= 3) {
            entry.bank = std::string(fields[2]);
        } else {
            for (const BuiltInSubject& s : kBuiltInSubjects)
                if (s.number == number) entry.bank = s.bank;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string RenamesWith(std::string_view renames, const Subject& subject)
{
    std::vector<AreaRename> entries = ParseAreaRenames(renames);
    const int64_t number = -int64_t{subject.id};
    std::erase_if(entries, [&](const AreaRename& e) { return e.number == number; });
    std::string defaultName, defaultBank;
    for (const BuiltInSubject& s : kBuiltInSubjects)
        if (s.number == number) {
            defaultName = s.name;
            defaultBank = s.bank;
        }
    if (subject.name != defaultName || subject.bank != defaultBank)
        entries.push_back({number, subject.name, subject.bank});
    std::string text;
    for (const AreaRename& e : entries) {
        text += std::to_string(e.number);
        text += '\t';
        text += e.name;
        text += '\t';
        text += e.bank;
        text += '\r';
    }
    return text;
}

std::string BuiltInSubjectText(int32_t id)
{
    for (const BuiltInSubject& s : kBuiltInSubjects)
        if (-s.number == id) return s.text;
    return std::string();
}

std::string SubjectTitle(const std::vector<Subject>& subjects, int32_t id)
{
    const Subject* found = nullptr;
    for (const Subject& s : subjects)
        if (s.id == id) found = &s;
    if (!found) return "- - -";
    const std::string& name = found->name;
    if (!name.empty() && name[0] == ';') return std::string();
    size_t arrow = name.find('>');
    return arrow == std::string::npos ? name : name.substr(arrow + 1);
}

std::string BankKey(std::string_view name)
{
    std::string lower = ToLower(std::string(name));
    std::string key;
    for (size_t i = 0; i < lower.size(); i++) {
        if (lower.compare(i, 3, "[c]") == 0) {
            i += 2;
            continue;
        }
        char c = lower[i];
        if (c == '[') break;
        if (c != ' ' && c != ',') key += c;
    }
    return key;
}

} // namespace qv::legacy
