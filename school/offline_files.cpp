#include "school/offline_files.h"

#include <algorithm>

#include "core/json.h"
#include "core/sha.h"
#include "core/text.h"
#include "server/fields.h"
#include "server/text_helpers.h"

namespace qv {

namespace {

bool IsReservedDeviceName(std::string_view name)
{
    std::string_view stem = name.substr(0, name.find('.'));
    static const char* const devices[] = {"con", "prn", "aux", "nul"};
    for (const char* d : devices)
        if (stem == d) return true;
    return stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt")) && stem[3] >= '0' && stem[3] <= '9';
}

void AppendEscaped(std::string& out, unsigned char b)
{
    static const char hex[] = "0123456789abcdef";
    out += '%';
    out += hex[b >> 4];
    out += hex[b & 15];
}

// The text without its leading byte-order marks when it is one JSON value.
bool EmbeddableJson(std::string_view text, std::string_view& embedded)
{
    while (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    if (text.empty() || !json::Valid(text)) return false;
    embedded = text;
    return true;
}

// The members of the object piece at `at`: the pieces one level below it up
// to the next piece at its level or above. Nothing unless it is an object.
template <class Each>
void EachMember(const std::vector<json::Piece>& pieces, size_t at, Each each)
{
    if (pieces[at].type != json::TypeObject) return;
    const int depth = pieces[at].depth;
    for (size_t i = at + 1; i < pieces.size() && pieces[i].depth > depth; i++)
        if (pieces[i].depth == depth + 1) each(i);
}

// The first member whose key matches ignoring case, as Value::Get finds it.
const json::Piece* Member(const std::vector<json::Piece>& pieces, size_t at, std::string_view key)
{
    const json::Piece* found = nullptr;
    EachMember(pieces, at, [&](size_t i) {
        if (!found && EqualsNoCase(pieces[i].key, key)) found = &pieces[i];
    });
    return found;
}

} // namespace

std::string FolderName(std::string_view text)
{
    std::string lower = ToLower(std::string(text));
    if (lower.empty()) return "%"; // not the parent folder itself
    std::string out;
    for (size_t i = 0; i < lower.size(); i++) {
        unsigned char b = (unsigned char)lower[i];
        bool edge = i == 0 || i + 1 == lower.size();
        bool unsafe = b < 0x20 || b == 0x7F || std::string_view("/\\:*?\"<>|%").find((char)b) != std::string_view::npos
                   || (edge && (b == '.' || b == ' ')) || (i == 0 && IsReservedDeviceName(lower));
        if (unsafe)
            AppendEscaped(out, b);
        else
            out += (char)b;
    }
    return out;
}

std::string TeacherEntropy(std::string_view licence, std::string_view login, std::string_view password)
{
    std::string text = "nb-harbour--";
    text += ToLower(std::string(licence));
    text += "--";
    text += ToLower(std::string(login));
    text += "--";
    text += legacy::PasswordDigest(password);
    return Sha1Hex(text);
}

std::string FormatUsersList(const std::vector<legacy::UserName>& users)
{
    json::Value list = json::MakeArray();
    for (const legacy::UserName& u : users) {
        json::Value entry = json::MakeObject();
        entry.Set("login", json::MakeString(u.login));
        entry.Set("fullname", json::MakeString(u.fullname));
        list.Push(std::move(entry));
    }
    return json::ToText(list);
}

bool ParseUsersList(std::string_view text, std::vector<legacy::UserName>& users)
{
    json::Value list;
    if (!json::Parse(text, list) || list.type != json::TypeArray) return false;
    users.clear();
    for (const json::Value& entry : list.items) users.push_back({0, entry.GetString("login"), entry.GetString("fullname")});
    return true;
}

static std::string FormatCopy(const OfflineCopy& copy, std::string_view savedTime, int32_t report,
                              const std::string_view* paragraphsOf)
{
    // The pieces first, each reply checked once, so the text is made in one go.
    std::vector<std::pair<std::string, std::string_view>> replies;
    size_t size = 64 + savedTime.size();
    for (const auto& [name, text] : copy.replies) {
        std::string_view reply;
        if (!EmbeddableJson(text, reply)) continue;
        replies.emplace_back(json::Quote(name), reply);
        size += replies.back().first.size() + reply.size() + 2;
    }
    struct Set {
        std::string head;
        std::string_view documents, paragraphs;
    };
    std::vector<Set> sets;
    for (const auto& [id, set] : copy.sets) {
        std::string_view documents, paragraphs;
        const std::string_view own = paragraphsOf && id == report ? *paragraphsOf : std::string_view(set.paragraphs);
        if (!EmbeddableJson(set.documents, documents) || !EmbeddableJson(own, paragraphs)) continue;
        sets.push_back({json::Quote(std::to_string(id)) + R"(:{"stamp":)" + json::Quote(set.stamp) + R"(,"documents":)",
                        documents, paragraphs});
        size += sets.back().head.size() + documents.size() + paragraphs.size() + 20;
    }

    std::string out;
    out.reserve(size);
    out += R"({"v":1,"saved":)";
    out += json::Quote(savedTime);
    out += R"(,"replies":{)";
    for (size_t i = 0; i < replies.size(); i++) {
        if (i) out += ',';
        out += replies[i].first;
        out += ':';
        out += replies[i].second;
    }
    out += R"(},"sets":{)";
    for (size_t i = 0; i < sets.size(); i++) {
        if (i) out += ',';
        out += sets[i].head;
        out += sets[i].documents;
        out += R"(,"paragraphs":)";
        out += sets[i].paragraphs;
        out += '}';
    }
    out += "}}";
    return out;
}

std::string FormatOfflineCopy(const OfflineCopy& copy, std::string_view savedTime)
{
    return FormatCopy(copy, savedTime, 0, nullptr);
}

std::string FormatOfflineCopy(const OfflineCopy& copy, std::string_view savedTime, int32_t report,
                              std::string_view paragraphs)
{
    return FormatCopy(copy, savedTime, report, &paragraphs);
}

bool ParseOfflineCopy(std::string_view text, OfflineCopy& copy)
{
    // Only the top three levels are looked at; each reply and set text is
    // kept as its compact JSON, which is mostly its bytes as they stand.
    std::vector<json::Piece> pieces;
    if (!json::Outline(text, 3, pieces)) return false;
    const json::Piece* saved = Member(pieces, 0, "saved");
    copy.saved = saved ? saved->AsString() : std::string();
    if (const json::Piece* replies = Member(pieces, 0, "replies"))
        EachMember(pieces, size_t(replies - pieces.data()),
                   [&](size_t i) { copy.replies[pieces[i].key] = pieces[i].Compact(); });
    if (const json::Piece* sets = Member(pieces, 0, "sets")) {
        EachMember(pieces, size_t(sets - pieces.data()), [&](size_t i) {
            ReportSetCopy& entry = copy.sets[(int32_t)legacy::ToInt(pieces[i].key)];
            const json::Piece* stamp = Member(pieces, i, "stamp");
            const json::Piece* documents = Member(pieces, i, "documents");
            const json::Piece* paragraphs = Member(pieces, i, "paragraphs");
            entry.stamp = stamp ? stamp->AsString() : std::string();
            entry.documents = documents ? documents->Compact() : "null";
            entry.paragraphs = paragraphs ? paragraphs->Compact() : "null";
        });
    }
    return true;
}

std::string FormatPending(const std::vector<PendingChange>& pending)
{
    std::string out = "[";
    for (const PendingChange& c : pending) {
        if (out.size() > 1) out += ',';
        out += "{\"report\":" + std::to_string(c.report) + ",\"student\":" + std::to_string(c.student)
             + ",\"subject\":" + std::to_string(c.subject) + ",\"state\":" + std::to_string(c.state)
             + ",\"assessment\":" + std::to_string(c.assessment) + ",\"paragraph\":" + std::to_string(c.paragraph)
             + ",\"checksum\":" + json::Quote(c.checksum) + ",\"text\":" + json::Quote(c.text)
             + ",\"result\":" + json::Quote(c.result) + "}";
    }
    return out + "]";
}

std::vector<PendingChange> ParsePending(std::string_view text, bool* damaged)
{
    std::vector<PendingChange> pending;
    json::Value list;
    const bool whole = json::Parse(text, list) && list.type == json::TypeArray;
    if (damaged) *damaged = !whole;
    if (!whole) return pending;
    for (const json::Value& e : list.items) {
        if (e.type != json::TypeObject) { // no change can be made of it
            if (damaged) *damaged = true;
            continue;
        }
        PendingChange c;
        c.report = (int32_t)e.GetInt("report", 0);
        c.student = (int32_t)e.GetInt("student", 0);
        c.subject = (int32_t)e.GetInt("subject", 0);
        c.state = (int32_t)e.GetInt("state", 0);
        c.assessment = (int32_t)e.GetInt("assessment", -1);
        c.paragraph = (int32_t)e.GetInt("paragraph", 0);
        c.checksum = e.GetString("checksum");
        c.text = e.GetString("text");
        c.result = e.GetString("result");
        pending.push_back(std::move(c));
    }
    return pending;
}

static int32_t SubjectOf(const ReportSetView& view, int row, int section)
{
    const ReportLayout& layout = view.LayoutForRow(row);
    return section < (int)layout.sections.size() ? layout.sections[(size_t)section].subject : 0;
}

bool PendingHolds(const PendingChange& c, const Section& s)
{
    return c.text == s.text && c.state == (int32_t)s.state && c.assessment == (int32_t)s.assessment
        && c.result == s.result && c.paragraph == s.paragraph && c.checksum == s.checksum;
}

bool OnlyTakenOut(const std::vector<PendingChange>& before, const std::vector<PendingChange>& now)
{
    size_t at = 0;
    for (const PendingChange& c : now) {
        while (at < before.size() && before[at] != c) at++;
        if (at == before.size()) return false;
        at++;
    }
    return true;
}

std::vector<PendingChange> RebuildPendingList(const std::vector<PendingChange>& old, const ReportSetView& view,
                                              const std::function<void(int, int)>& keep)
{
    std::vector<PendingChange> list;
    for (const PendingChange& c : old) {
        bool openPupil = std::any_of(view.pupils.begin(), view.pupils.end(),
                                     [&](const ReportPupil& p) { return p.student == c.student; });
        if (c.report != view.report || !openPupil) list.push_back(c);
    }
    for (size_t r = 0; r < view.rows.size() && r < view.pupils.size(); r++) {
        const std::vector<Section>& sections = view.rows[r].sections;
        for (size_t n = 0; n < sections.size(); n++) {
            const Section& s = sections[n];
            if (!s.IsDirty()) continue;
            if (keep) keep((int)r, (int)n);
            PendingChange c;
            c.report = view.report;
            c.student = view.pupils[r].student;
            c.subject = SubjectOf(view, (int)r, (int)n);
            c.state = (int32_t)s.state;
            c.assessment = (int32_t)s.assessment;
            c.paragraph = s.paragraph;
            c.text = s.text;
            c.checksum = s.checksum;
            c.result = s.result;
            list.push_back(std::move(c));
        }
    }
    return list;
}

int ApplyPendingChanges(const std::vector<PendingChange>& pending, ReportSetView& view)
{
    std::vector<std::vector<bool>> changed(view.rows.size());
    for (const PendingChange& c : pending) {
        if (c.report != view.report) continue;
        for (size_t r = 0; r < view.rows.size() && r < view.pupils.size(); r++) {
            if (view.pupils[r].student != c.student) continue;
            std::vector<Section>& sections = view.rows[r].sections;
            changed[r].resize(sections.size());
            for (size_t n = 0; n < sections.size(); n++) {
                Section& s = sections[n];
                if (SubjectOf(view, (int)r, (int)n) != c.subject || s.unreadable) continue;
                s.text = c.text;
                s.state = (SectionState)std::clamp(c.state, 0, 2);
                s.assessment = (Assessment)std::clamp(c.assessment, -1, 2);
                s.result = c.result;
                s.checksum = c.checksum.empty() ? "0" : c.checksum;
                changed[r][n] = true;
            }
        }
    }
    int count = 0;
    for (const std::vector<bool>& row : changed) count += (int)std::count(row.begin(), row.end(), true);
    return count;
}

std::string PendingAppliedMessage(int count)
{
    return std::to_string(count) + " change" + (count == 1 ? "" : "s") + " made earlier will be sent to the school server.";
}

} // namespace qv
