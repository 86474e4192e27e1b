#include "server/readers.h"

#include <cstdint>
#include <limits>

#include "core/base64.h"
#include "core/text.h"
#include "server/fields.h"
#include "server/protocol_values.h"
#include "server/text_helpers.h"

namespace qv::legacy {

namespace {

int32_t Int(const json::Value& row, std::string_view key, int32_t fallback = 0)
{
    int64_t n = row.GetInt(key, fallback);
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) return fallback;
    return (int32_t)n;
}

std::string Text(const json::Value& row, std::string_view key) { return row.GetString(key); }

std::string Decoded(const json::Value& row, std::string_view key, bool* unreadable = nullptr)
{
    return DecodeField(row.GetString(key), unreadable);
}

// "0" stands for "no checksum" and "no scaler" in the protocol.
std::string TextOrZero(const json::Value& row, std::string_view key)
{
    std::string text = Text(row, key);
    return text.empty() ? "0" : text;
}

bool IsDeleted(const json::Value& row)
{
    std::string mark = row.GetString(kDeletedMember);
    return !mark.empty() && mark != "0";
}

// A name whose stored form begins with "!" is hidden; the "!" isn't part of it.
void ReadHiddenName(const json::Value& row, std::string& name, bool& hidden)
{
    name = Text(row, "name");
    hidden = !name.empty() && name[0] == '!';
    if (hidden) name.erase(0, 1);
}

GdprInfo ReadGdpr(const json::Value& row)
{
    GdprInfo g;
    g.date = Text(row, "gdprdate");
    g.name = Decoded(row, "gdprname");
    g.deleteDate = Text(row, "gdprdelete");
    g.deleteName = Decoded(row, "gdprdelname");
    g.backupDate = Text(row, "gdprbackup");
    return g;
}

template <class Record, class ReadRow>
std::vector<Record> ReadRows(const json::Value& reply, std::string_view member, ReadRow readRow)
{
    std::vector<Record> records;
    const json::Value& rows = reply.Get(member);
    if (rows.type != json::TypeArray) return records;
    for (const json::Value& row : rows.items)
        if (row.type == json::TypeObject && !IsDeleted(row)) records.push_back(readRow(row));
    return records;
}

} // namespace

std::vector<UserName> ReadUserNames(const json::Value& reply)
{
    return ReadRows<UserName>(reply, "results", [](const json::Value& row) {
        return UserName{Int(row, "id"), Text(row, "login"), Decoded(row, "fullname")};
    });
}

Account ReadAccount(const json::Value& reply)
{
    Account account;
    account.id = Int(reply, "id");
    account.gdpr = ReadGdpr(reply);
    return account;
}

School ReadSchool(const json::Value& reply)
{
    School school;
    school.report = Int(reply, "report");
    school.name = Decoded(reply, "name");
    if (school.name.empty()) school.name = Decoded(reply, "name2");
    school.headteacher = Text(reply, "headteacher");
    school.deputyhead = Text(reply, "deputyhead");
    school.variables = ReadSettingLines(Text(reply, "variables"));
    school.grades = Text(reply, "grades");
    school.image = Int(reply, "image");
    school.vsubjects = Decoded(reply, "vsubjects");
    school.banks = Decoded(reply, "banks");
    school.gdpr = ReadGdpr(reply);
    school.id = Int(reply, "id");
    school.address = Decoded(reply, "address");
    if (school.address.empty()) school.address = Decoded(reply, "address2");
    school.telephone = Decoded(reply, "telephone");
    school.website = Decoded(reply, "website");
    school.email = Decoded(reply, "email");
    school.sessions = Text(reply, "sessions");
    school.actions = Decoded(reply, "actions");
    return school;
}

std::vector<User> ReadUsers(const json::Value& reply)
{
    return ReadRows<User>(reply, "users", [](const json::Value& row) {
        User u;
        u.id = Int(row, "id");
        u.form_id = Int(row, "form_id");
        u.image_id = Int(row, "image_id");
        u.login = Text(row, "login");
        u.fullname = Decoded(row, "fullname");
        u.access = Text(row, "access");
        u.subjects = Text(row, "subjects");
        u.students = Int(row, "students");
        u.censor = Int(row, "censor");
        u.favourites = Decoded(row, "favourites");
        u.spelling = Decoded(row, "spelling");
        u.email = Decoded(row, "email");
        u.weblogincount = Int(row, "weblogincount");
        u.tokens = row.GetInt("tokens", 0);
        u.weblastlogin = Text(row, "weblastlogin");
        u.version = Text(row, "version");
        u.created_on = Text(row, "created_on");
        u.updated_on = Text(row, "updated_on");
        return u;
    });
}

std::vector<Form> ReadForms(const json::Value& reply)
{
    return ReadRows<Form>(reply, "forms", [](const json::Value& row) {
        Form f;
        f.id = Int(row, "id");
        f.profile_id = Int(row, "profile_id");
        f.profile1_id = Int(row, "profile1_id");
        f.profile2_id = Int(row, "profile2_id");
        f.year = Int(row, "year");
        f.image_id = Int(row, "image_id");
        ReadHiddenName(row, f.name, f.hidden);
        f.next_id = Int(row, "next_id");
        f.matched = Text(row, "matched");
        return f;
    });
}

std::vector<Profile> ReadProfiles(const json::Value& reply)
{
    return ReadRows<Profile>(reply, "profiles", [](const json::Value& row) {
        Profile p;
        p.id = Int(row, "id");
        ReadHiddenName(row, p.name, p.hidden);
        p.advanced = Int(row, "advanced");
        p.sections = Text(row, "sectionlist");
        p.orientation = Int(row, "orientation");
        return p;
    });
}

std::vector<Student> ReadStudents(const json::Value& reply)
{
    return ReadRows<Student>(reply, "students", [](const json::Value& row) {
        Student s;
        s.id = Int(row, "id");
        s.form_id = Int(row, "form_id");
        s.profile_id = Int(row, "profile_id");
        s.year_id = Int(row, "year_id");
        s.image_id = Int(row, "image_id");
        s.gender = Int(row, "gender", 1);
        if (s.gender < 0 || s.gender > 2) s.gender = 1;
        s.upn = Text(row, "upn");
        s.knownas = Decoded(row, "knownas");
        s.forename = Decoded(row, "forename");
        s.surname = Decoded(row, "surname");
        s.email = Decoded(row, "email");
        s.dob = Text(row, "dob");
        if (s.dob == "null" || s.dob.starts_with("0000")) s.dob.clear(); // a date not set
        s.copies = Int(row, "copies");
        s.edited_id = Int(row, "edited_id");
        s.updated_on = Text(row, "updated_on");
        return s;
    });
}

std::vector<Subject> ReadSubjects(const json::Value& reply)
{
    return ReadRows<Subject>(reply, "subjects", [](const json::Value& row) {
        Subject s{Int(row, "id"), Text(row, "name"), Text(row, "bank")};
        // Every spelling of the one religious education bank is that bank.
        if (ToLower(s.bank.substr(0, 19)) == "religious education") s.bank.resize(19);
        return s;
    });
}

std::vector<Report> ReadReports(const json::Value& reply)
{
    return ReadRows<Report>(reply, "reports", [](const json::Value& row) {
        Report r;
        r.id = Int(row, "id");
        r.layout_id = Int(row, "layout_id");
        ReadHiddenName(row, r.name, r.hidden);
        r.documents = Text(row, "documents");
        return r;
    });
}

bool ReadGraphic(const json::Value& reply, std::string_view checksum, std::string& bytes)
{
    const std::string graphic = reply.GetString("graphic");
    if (graphic.empty() || graphic == "null")
        return false;
    if (checksum.substr(0, 2) != "v:" && checksum != "0" && TextChecksum(graphic) != checksum)
        return false;
    std::string decoded;
    if (!Base64Decode(graphic, decoded) || decoded.empty())
        return false;
    bytes = std::move(decoded);
    return true;
}

std::vector<Image> ReadImages(const json::Value& reply)
{
    return ReadRows<Image>(reply, "images", [](const json::Value& row) {
        Image i;
        i.id = Int(row, "id");
        i.imagetype_id = Int(row, "imagetype_id");
        i.offsetx = Int(row, "offsetx");
        i.offsety = Int(row, "offsety");
        i.resizex = Int(row, "resizex");
        i.resizey = Int(row, "resizey");
        i.name = Text(row, "name");
        i.crc = Text(row, "crc");
        return i;
    });
}

std::vector<Document> ReadDocuments(const json::Value& reply, std::string_view member)
{
    return ReadRows<Document>(reply, member, [](const json::Value& row) {
        Document d;
        d.id = Int(row, "id");
        d.student_id = Int(row, "student_id");
        d.form_id = Int(row, "form_id");
        d.report_id = Int(row, "report_id");
        d.profile_id = Int(row, "profile_id");
        d.year = Int(row, row.Find("year") ? "year" : "year_id");
        d.state_id = Int(row, "state_id");
        d.attended = Int(row, "attended");
        d.late = Int(row, "late");
        d.unauthorised = Int(row, "unauthorised");
        d.total = Int(row, "total");
        for (size_t k = 0; k < d.app.size(); k++) d.app[k] = Text(row, "app" + std::to_string(k + 1));
        return d;
    });
}

std::vector<Paragraph> ReadParagraphs(const json::Value& reply)
{
    return ReadRows<Paragraph>(reply, "paragraphs", [](const json::Value& row) {
        Paragraph p;
        p.id = Int(row, "id");
        p.report_id = Int(row, "report_id");
        p.student_id = Int(row, "student_id");
        p.subject_id = Int(row, "subject_id");
        p.document_id = Int(row, "document_id");
        p.user_id = Int(row, "user_id");
        p.state_id = Int(row, "state_id");
        p.assessment_id = Int(row, "assessment_id");
        p.storedBody = Text(row, "body");
        p.body = UnwrapMarks(DecodeField(p.storedBody, &p.unreadable));
        p.grade = Decoded(row, "grade");
        p.assesstext = Decoded(row, "assesstext");
        p.checksum = TextOrZero(row, "checksum");
        p.scaler = TextOrZero(row, "scaler");
        p.words = Int(row, "words");
        p.updated_on = Text(row, "updated_on");
        return p;
    });
}

static std::string OkReply(std::string_view member, json::Value rows)
{
    json::Value reply = json::MakeObject();
    reply.Set("status", json::MakeString("ok"));
    reply.Set(std::string(member), std::move(rows));
    return json::ToText(reply);
}

std::string WriteDocumentsReply(const std::vector<Document>& documents)
{
    json::Value rows = json::MakeArray();
    for (const Document& d : documents) {
        json::Value row = json::MakeObject();
        row.Set("id", json::MakeInt(d.id));
        row.Set("student_id", json::MakeInt(d.student_id));
        row.Set("form_id", json::MakeInt(d.form_id));
        row.Set("report_id", json::MakeInt(d.report_id));
        row.Set("profile_id", json::MakeInt(d.profile_id));
        row.Set("year", json::MakeInt(d.year));
        row.Set("state_id", json::MakeInt(d.state_id));
        row.Set("attended", json::MakeInt(d.attended));
        row.Set("late", json::MakeInt(d.late));
        row.Set("unauthorised", json::MakeInt(d.unauthorised));
        row.Set("total", json::MakeInt(d.total));
        for (size_t k = 0; k < d.app.size(); k++) row.Set("app" + std::to_string(k + 1), json::MakeString(d.app[k]));
        rows.Push(std::move(row));
    }
    return OkReply("documents", std::move(rows));
}

// The body as it came when it still reads as the current text (so an
// enciphered body stays as it was) or can't be read at all (so it isn't lost).
static std::string StoredBody(const Paragraph& p)
{
    if (p.unreadable) return p.storedBody;
    bool unreadable = false;
    std::string current = UnwrapMarks(DecodeField(p.storedBody, &unreadable));
    return !unreadable && current == p.body ? p.storedBody : EncodeField(p.body);
}

std::string WriteParagraphsReply(const std::vector<Paragraph>& paragraphs)
{
    json::Value rows = json::MakeArray();
    for (const Paragraph& p : paragraphs) {
        json::Value row = json::MakeObject();
        row.Set("id", json::MakeInt(p.id));
        row.Set("report_id", json::MakeInt(p.report_id));
        row.Set("student_id", json::MakeInt(p.student_id));
        row.Set("subject_id", json::MakeInt(p.subject_id));
        row.Set("document_id", json::MakeInt(p.document_id));
        row.Set("user_id", json::MakeInt(p.user_id));
        row.Set("state_id", json::MakeInt(p.state_id));
        row.Set("assessment_id", json::MakeInt(p.assessment_id));
        row.Set("body", json::MakeString(StoredBody(p)));
        row.Set("grade", json::MakeString(EncodeField(p.grade)));
        row.Set("assesstext", json::MakeString(EncodeField(p.assesstext)));
        row.Set("checksum", json::MakeString(p.checksum));
        row.Set("scaler", json::MakeString(p.scaler));
        row.Set("words", json::MakeInt(p.words));
        row.Set("updated_on", json::MakeString(p.updated_on));
        rows.Push(std::move(row));
    }
    return OkReply("paragraphs", std::move(rows));
}

} // namespace qv::legacy
