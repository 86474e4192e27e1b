#include "editor/history.h"

#include "core/json.h"

namespace qv::history {

namespace {

bool ReadArray(const std::string& text, json::Value& array)
{
    return json::Parse(text, array) && array.type == json::TypeArray;
}

std::string Text(const json::Value& item, const char* key) { return item.Get(key).AsString(); }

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
    if (copies.empty() || !copies.front().SameContent(copy)) {
        copies.insert(copies.begin(), std::move(copy));
        changed = true;
    }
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

    size_t end = mine.size();
    while (end > 0 && mine[end - 1]->after != current)
        end--;
    if (end == 0)
        return {};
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

} // namespace qv::history
