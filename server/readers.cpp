/*
 * Turns the school server's JSON replies into table records, and writes document and paragraph
 * lists back as reply text. Rows come from parsed values through ReadRows or straight from the
 * text through ReadRowsFromText; ValueMembers and PieceMembers give both the same face, so one row
 * reader can serve either. For each row the loop fits the reply's Shape, wraps the row in a RowOf,
 * drops it if it is marked deleted, and then lets the reader fetch its fields. The rows of one
 * reply share that Shape, so it must fit a row before the row's first lookup. Replies that hold a
 * single record do without it.
 */
#include "server/readers.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

#include "core/base64.h"
#include "core/json_rows.h"
#include "core/text.h"
#include "server/fields.h"
#include "server/protocol_values.h"
#include "server/text_helpers.h"

namespace qv::legacy {

namespace {

// A row's members in a reply read into values...
struct ValueMembers {
    using Member = json::Value;
    // Borrowed, not copied: the value must outlive this view and any RowOf built on it.
    const json::Value& row;
    // The shorter of the two lists, so that an index below Size is valid in both Key and At.
    size_t Size() const { return std::min(row.keys.size(), row.values.size()); }
    const std::string& Key(size_t i) const { return row.keys[i]; }
    const json::Value& At(size_t i) const { return row.values[i]; }
    static const json::Value& None() { return json::Value::Null(); }
};

// ...and in a reply read from its text: the pieces Outline lists for the
// row, the row itself first.
struct PieceMembers {
    using Member = json::Piece;
    const std::vector<json::Piece>& pieces;
    // Piece 0 is the row itself, so members start at 1: four pieces mean three members. The list
    // must hold at least that first piece, or the subtraction wraps round to a huge size.
    size_t Size() const { return pieces.size() - 1; }
    const std::string& Key(size_t i) const { return pieces[i + 1].key; }
    const json::Piece& At(size_t i) const { return pieces[i + 1]; }
    static const json::Piece& None()
    {
        // Static because Get hands out a reference to it, which has to outlive the call.
        static const json::Piece none;
        return none;
    }
};

// Where each member asked for lies in rows that have these keys in this
// order. The rows of one reply nearly always share their keys, so a place
// found once by Find serves every row after it.
struct Shape {
    // One remembered answer of Find. The key is an own copy, since the caller's may be a temporary
    // such as "app" + "1".
    struct Place {
        std::string key; // asked for
        int at;          // index in the row, -1 for none
    };
    std::vector<std::string> keys;
    // Valid only for the keys above: an index found under one key order means nothing under
    // another.
    std::vector<Place> places;

    // Keys are short: compared in place, without a call per key.
    static bool Same(std::string_view a, std::string_view b)
    {
        if (a.size() != b.size()) return false;
        for (size_t k = 0; k < a.size(); k++)
            if (a[k] != b[k]) return false;
        return true;
    }
    // Whether a row has these keys; if not, they become the shape's.
    template <class Members>
    void Fit(const Members& row)
    {
        // Count, spelling, case and order must all agree. Rows with "id","name" and then
        // "name","id" don't share a shape, and the second starts the places afresh.
        bool same = row.Size() == keys.size();
        for (size_t i = 0; same && i < keys.size(); i++) same = Same(row.Key(i), keys[i]);
        if (same) return;
        keys.resize(row.Size());
        for (size_t i = 0; i < keys.size(); i++) keys[i] = row.Key(i);
        // The old indices point into the old order; if they were kept, Find would return the wrong
        // members of the new row.
        places.clear();
    }
};

// A row's member lookups (Value::Get's: the first key equal ignoring case),
// through its table's Shape when it has one.
template <class Members>
class RowOf {
public:
    // Left implicit so that a whole reply can be passed where a Row is expected, as ReadAccount
    // does with ReadGdpr. Such a row has no shape and searches its keys at each lookup. When a
    // shape is given, it must already have been fitted to this same row.
    template <class Source>
    RowOf(const Source& source, Shape* shape = nullptr) : members_{source}, shape_(shape) {}

    using Member = typename Members::Member;

    const Member* Find(std::string_view key) const
    {
        if (!shape_) {
            int at = IndexOf(key);
            return at < 0 ? nullptr : &members_.At(size_t(at));
        }
        // A reader asks for the same members in the same order each row.
        std::vector<Shape::Place>& places = shape_->places;
        // Tries the place after the last one used, then searches from the start. If the first row
        // asked for "deleted_id", "id" and "login", the places lie in that order, and every later
        // row with the same keys finds each at the first comparison. Asking out of order costs a
        // search but gives the same answer.
        size_t i = next_ < places.size() && Shape::Same(places[next_].key, key) ? next_ : 0;
        while (i < places.size() && !Shape::Same(places[i].key, key)) i++;
        // An absent member is remembered too, with -1, so later rows don't search their keys for
        // it again. The asked-for name is compared exactly among the places, while IndexOf ignores
        // case in the row's keys.
        if (i == places.size()) places.push_back({std::string(key), IndexOf(key)});
        next_ = i + 1;
        return places[i].at < 0 ? nullptr : &members_.At(size_t(places[i].at));
    }
    const Member& Get(std::string_view key) const
    {
        // An absent member becomes the shared None, so callers can go on to AsInt or AsString
        // without testing for null.
        const Member* v = Find(key);
        return v ? *v : Members::None();
    }

private:
    int IndexOf(std::string_view key) const
    {
        // With duplicate keys, or keys that differ only in case, the first one in the row wins.
        for (size_t i = 0; i < members_.Size(); i++)
            if (EqualsNoCase(members_.Key(i), key)) return int(i);
        return -1;
    }
    Members members_;
    Shape* shape_;
    // Mutable because lookups are const. It starts at 0 for each row, since the loops build a new
    // RowOf every time.
    mutable size_t next_ = 0;
};
using Row = RowOf<ValueMembers>;
using TextRow = RowOf<PieceMembers>;

// Works on a RowOf or directly on a json::Value, since both have Get. A number outside 32 bits
// gives the fallback instead of being cut down: 3000000000 reads as 0 unless the caller names
// another fallback.
template <class R>
int32_t Int(const R& row, std::string_view key, int32_t fallback = 0)
{
    int64_t n = row.Get(key).AsInt(fallback);
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) return fallback;
    return (int32_t)n;
}

template <class R>
std::string Text(const R& row, std::string_view key)
{
    return row.Get(key).AsString();
}

// DecodeField of a member's AsString, a scalar's read in place.
std::string DecodedMember(const json::Value& v, bool* unreadable)
{
    if (v.type == json::TypeArray || v.type == json::TypeObject) return DecodeField(v.AsString(), unreadable);
    return DecodeField(v.text, unreadable); // a scalar's text is its AsString
}

std::string DecodedMember(const json::Piece& p, bool* unreadable)
{
    // A string piece still has its quotes, and without a backslash the characters between them are
    // the value: "abc" in quotes is 5 characters, of which 3 are taken from index 1. With an
    // escape in it, AsString has to build the real text first.
    if (p.type == json::TypeString && p.text.find('\\') == std::string_view::npos)
        return DecodeField(p.text.substr(1, p.text.size() - 2), unreadable);
    return DecodeField(p.AsString(), unreadable);
}

// The member's type picks the DecodedMember overload, so row readers needn't know whether they
// read values or text.
template <class R>
std::string Decoded(const R& row, std::string_view key, bool* unreadable = nullptr)
{
    return DecodedMember(row.Get(key), unreadable);
}

// "0" stands for "no checksum" and "no scaler" in the protocol.
template <class R>
std::string TextOrZero(const R& row, std::string_view key)
{
    std::string text = Text(row, key);
    return text.empty() ? "0" : text;
}

// The mark is compared as text, so "17" means deleted, and so does "00"; only an empty text and
// exactly "0" keep the row.
template <class R>
bool IsDeleted(const R& row)
{
    std::string mark = Text(row, kDeletedMember);
    return !mark.empty() && mark != "0";
}

// A name whose stored form begins with "!" is hidden; the "!" isn't part of it.
void ReadHiddenName(const Row& row, std::string& name, bool& hidden)
{
    name = Text(row, "name");
    hidden = !name.empty() && name[0] == '!';
    // Only one mark is taken off: "!Year 3" becomes "Year 3", and "!!A" becomes "!A".
    if (hidden) name.erase(0, 1);
}

GdprInfo ReadGdpr(const Row& row)
{
    GdprInfo g;
    g.date = Text(row, "gdprdate");
    g.name = Decoded(row, "gdprname");
    g.deleteDate = Text(row, "gdprdelete");
    g.deleteName = Decoded(row, "gdprdelname");
    g.backupDate = Text(row, "gdprbackup");
    return g;
}

// A missing member, or one that isn't an array, gives an empty list and no error. Entries that
// aren't objects are skipped, so the result can be shorter than the array, but the order is kept.
template <class Record, class ReadRow>
std::vector<Record> ReadRows(const json::Value& reply, std::string_view member, ReadRow readRow)
{
    std::vector<Record> records;
    const json::Value& rows = reply.Get(member);
    if (rows.type != json::TypeArray) return records;
    records.reserve(rows.items.size());
    Shape shape;
    for (const json::Value& row : rows.items) {
        if (row.type != json::TypeObject) continue;
        // Has to come before any lookup, the one in IsDeleted included, or the row would be read
        // at the previous row's indices.
        shape.Fit(ValueMembers{row});
        Row lookups(row, &shape);
        if (!IsDeleted(lookups)) records.push_back(readRow(lookups));
    }
    return records;
}

// ReadRows from the reply's text, building no values: the rows are read in
// one pass and each is handed over as it is met, so only what the records
// keep is copied. A text that isn't JSON is read as Parse leaves it.
template <class Record, class ReadRow>
std::vector<Record> ReadRowsFromText(std::string_view reply, std::string_view member, ReadRow readRow,
                                     const StopReading& stop)
{
    std::vector<Record> records;
    Shape shape;
    size_t rows = 0;
    const json::RowsRead read = json::EachRow(reply, member, [&](const std::vector<json::Piece>& row) {
        // Asked at rows 256, 512 and so on, counting deleted rows too. The row at which stop says
        // true is not read; the records before it are kept.
        if (++rows % 256 == 0 && stop && stop()) return false;
        // Rows are much alike: the first one's length tells how many follow.
        if (rows == 1) records.reserve(reply.size() / std::max<size_t>(row[0].text.size(), 1) + 1);
        // The views made here borrow the row's pieces, so they must not be kept beyond this call;
        // readRow has to return a record that owns its texts.
        shape.Fit(PieceMembers{row});
        TextRow lookups(row, &shape);
        if (!IsDeleted(lookups)) records.push_back(readRow(lookups));
        return true;
    });
    // Starts over with a new list, so rows gathered before the text proved not to be JSON aren't
    // returned twice. readRow then gets a Row instead of a TextRow and must accept both.
    if (read == json::RowsRead::NotJson) {
        json::Value value;
        json::Parse(reply, value);
        return ReadRows<Record>(value, member, readRow);
    }
    return records;
}

} // namespace

std::vector<UserName> ReadUserNames(const json::Value& reply)
{
    return ReadRows<UserName>(reply, "results", [](const Row& row) {
        // Braces fill UserName in the order its fields are declared, so changing that order means
        // changing this line.
        return UserName{Int(row, "id"), Text(row, "login"), Decoded(row, "fullname")};
    });
}

Account ReadAccount(const json::Value& reply)
{
    Account account;
    account.id = Int(reply, "id");
    // The data-protection members lie beside "id" in the reply itself, not in an object of their
    // own, so the whole reply is passed as the row.
    account.gdpr = ReadGdpr(reply);
    return account;
}

School ReadSchool(const json::Value& reply)
{
    School school;
    school.report = Int(reply, "report");
    school.name = Decoded(reply, "name");
    // The second member counts only when the first decodes to nothing; "address" and "address2"
    // below work the same way.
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
    return ReadRows<User>(reply, "users", [](const Row& row) {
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
        // Read without Int because the field is 64 bits wide: Int would turn a count of 3000000000
        // into 0.
        u.tokens = row.Get("tokens").AsInt(0);
        u.weblastlogin = Text(row, "weblastlogin");
        u.version = Text(row, "version");
        u.created_on = Text(row, "created_on");
        u.updated_on = Text(row, "updated_on");
        return u;
    });
}

std::vector<Form> ReadForms(const json::Value& reply)
{
    return ReadRows<Form>(reply, "forms", [](const Row& row) {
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
    return ReadRows<Profile>(reply, "profiles", [](const Row& row) {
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
    return ReadRows<Student>(reply, "students", [](const Row& row) {
        Student s;
        s.id = Int(row, "id");
        s.form_id = Int(row, "form_id");
        s.profile_id = Int(row, "profile_id");
        s.year_id = Int(row, "year_id");
        s.image_id = Int(row, "image_id");
        // The fallback 1 matches the record's default. The check after it catches numbers that fit
        // 32 bits but mean nothing here: 7 and -1 become 1 as well.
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

// The bank is compared by its first 19 characters, the length of "religious education", and then
// cut to them: "Religious Education (B)" becomes "Religious Education", with its own capitals
// kept. Shorter names pass unchanged.
std::vector<Subject> ReadSubjects(const json::Value& reply)
{
    return ReadRows<Subject>(reply, "subjects", [](const Row& row) {
        Subject s{Int(row, "id"), Text(row, "name"), Text(row, "bank")};
        // Every spelling of the one religious education bank is that bank.
        if (ToLower(s.bank.substr(0, 19)) == "religious education") s.bank.resize(19);
        return s;
    });
}

std::vector<Report> ReadReports(const json::Value& reply)
{
    return ReadRows<Report>(reply, "reports", [](const Row& row) {
        Report r;
        r.id = Int(row, "id");
        r.layout_id = Int(row, "layout_id");
        ReadHiddenName(row, r.name, r.hidden);
        r.documents = Text(row, "documents");
        return r;
    });
}

// bytes is written only on success; after false it still holds what the caller had in it.
bool ReadGraphic(const json::Value& reply, std::string_view checksum, std::string& bytes)
{
    const std::string graphic = reply.GetString("graphic");
    if (graphic.empty() || graphic == "null")
        return false;
    // The checksum covers the base64 text, not the decoded picture, so it is compared before
    // decoding. An empty checksum isn't one of the exceptions and is compared like any other.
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
    return ReadRows<Image>(reply, "images", [](const Row& row) {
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

namespace {

template <class R>
Document ReadDocument(const R& row)
{
    Document d;
    d.id = Int(row, "id");
    d.student_id = Int(row, "student_id");
    d.form_id = Int(row, "form_id");
    d.report_id = Int(row, "report_id");
    d.profile_id = Int(row, "profile_id");
    // The presence of "year" decides, not its value: a row with "year" 0 and "year_id" 5 gives 0.
    // Find is used because Get can't tell an absent member from an empty one.
    d.year = Int(row, row.Find("year") ? "year" : "year_id");
    d.state_id = Int(row, "state_id");
    d.attended = Int(row, "attended");
    d.late = Int(row, "late");
    d.unauthorised = Int(row, "unauthorised");
    d.total = Int(row, "total");
    // Members count from 1 and the array from 0, so app[0] is "app1" and app[3] is "app4".
    for (size_t k = 0; k < d.app.size(); k++) d.app[k] = Text(row, "app" + std::to_string(k + 1));
    return d;
}

} // namespace

std::vector<Document> ReadDocuments(const json::Value& reply, std::string_view member)
{
    return ReadRows<Document>(reply, member, [](const Row& row) { return ReadDocument(row); });
}

std::vector<Document> ReadDocuments(std::string_view reply, std::string_view member, const StopReading& stop)
{
    // The generic lambda lets ReadDocument be built for both row kinds: TextRow as a rule, and Row
    // when the text has to be parsed after all.
    return ReadRowsFromText<Document>(reply, member, [](const auto& row) { return ReadDocument(row); }, stop);
}

namespace {

// One row of "getparagraphs", from values or from the text.
template <class R>
Paragraph ReadParagraph(const R& row)
{
    Paragraph p;
    p.id = Int(row, "id");
    p.report_id = Int(row, "report_id");
    p.student_id = Int(row, "student_id");
    p.subject_id = Int(row, "subject_id");
    p.document_id = Int(row, "document_id");
    p.user_id = Int(row, "user_id");
    p.state_id = Int(row, "state_id");
    p.assessment_id = Int(row, "assessment_id");
    // Kept before decoding, because StoredBody later needs the exact text received to decide what
    // to write back.
    p.storedBody = Text(row, "body");
    // StoredBody repeats these same two steps and compares the result with body. A change here
    // must be made there too, or unedited paragraphs would look edited and be encoded anew.
    p.body = UnwrapMarks(DecodeField(p.storedBody, &p.unreadable));
    p.grade = Decoded(row, "grade");
    p.assesstext = Decoded(row, "assesstext");
    p.checksum = TextOrZero(row, "checksum");
    p.scaler = TextOrZero(row, "scaler");
    p.words = Int(row, "words");
    p.updated_on = Text(row, "updated_on");
    return p;
}

} // namespace

std::vector<Paragraph> ReadParagraphs(const json::Value& reply)
{
    return ReadRows<Paragraph>(reply, "paragraphs", [](const Row& row) { return ReadParagraph(row); });
}

std::vector<Paragraph> ReadParagraphs(std::string_view reply, const StopReading& stop)
{
    return ReadRowsFromText<Paragraph>(reply, "paragraphs", [](const auto& row) { return ReadParagraph(row); }, stop);
}

namespace {

// A reply of rows written straight out as text, as Write would write the
// values (`{"status":"ok","<member>":[{...},...]}`): no values are built.
class RowsText {
public:
    explicit RowsText(std::string_view member, size_t bytes)
    {
        out_.reserve(bytes);
        out_ += R"({"status":"ok",")";
        out_ += member;
        out_ += "\":[";
    }
    void NewRow()
    {
        // The text ends in "[" only before the first row; after that a new row first closes the
        // one before. A value that itself ends in a bracket can't mislead this, because its
        // closing quote comes last.
        out_ += out_.back() == '[' ? "{" : "},{";
    }
    void Int(std::string_view key, int64_t value)
    {
        Key(key);
        // Room enough for any 64-bit number, which takes 20 characters at most with its sign.
        // to_chars adds no terminator, so the end it returns sets the length.
        char digits[24];
        out_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    }
    void Text(std::string_view key, std::string_view text)
    {
        Key(key);
        json::AppendQuoted(out_, text);
    }
    std::string Finish()
    {
        // Without rows only the list and the reply are closed, otherwise the last row as well. The
        // text is moved out, so the writer is finished after this call.
        out_ += out_.back() == '[' ? "]}" : "}]}";
        return std::move(out_);
    }

private:
    void Key(std::string_view key) // plain names, nothing to escape
    {
        if (out_.back() != '{') out_ += ',';
        out_ += '"';
        out_ += key;
        out_ += "\":";
    }
    std::string out_;
};

} // namespace

std::string WriteDocumentsReply(const std::vector<Document>& documents)
{
    // Only a reservation: a poor estimate costs time or memory but doesn't change the text.
    RowsText rows("documents", 64 + documents.size() * 260);
    for (const Document& d : documents) {
        rows.NewRow();
        rows.Int("id", d.id);
        rows.Int("student_id", d.student_id);
        rows.Int("form_id", d.form_id);
        rows.Int("report_id", d.report_id);
        rows.Int("profile_id", d.profile_id);
        // Written as "year", the name ReadDocument looks for first, even if the row came with
        // "year_id".
        rows.Int("year", d.year);
        rows.Int("state_id", d.state_id);
        rows.Int("attended", d.attended);
        rows.Int("late", d.late);
        rows.Int("unauthorised", d.unauthorised);
        rows.Int("total", d.total);
        for (size_t k = 0; k < d.app.size(); k++) rows.Text("app" + std::to_string(k + 1), d.app[k]);
    }
    return rows.Finish();
}

// The body as it came when it still reads as the current text (so an
// enciphered body stays as it was) or can't be read at all (so it isn't lost).
static std::string StoredBody(const Paragraph& p)
{
    if (p.unreadable) return p.storedBody;
    bool unreadable = false;
    std::string current = UnwrapMarks(DecodeField(p.storedBody, &unreadable));
    // If the stored text reads "Good work" and body still says so, the stored form goes out
    // untouched; once body is "Good effort", that is encoded instead. A stored text that can't be
    // decoded now also gives way to body.
    return !unreadable && current == p.body ? p.storedBody : EncodeField(p.body);
}

std::string WriteParagraphsReply(const std::vector<Paragraph>& paragraphs)
{
    size_t bytes = 64;
    for (const Paragraph& p : paragraphs) bytes += 260 + p.storedBody.size() + p.body.size() / 3;
    RowsText rows("paragraphs", bytes);
    for (const Paragraph& p : paragraphs) {
        rows.NewRow();
        rows.Int("id", p.id);
        rows.Int("report_id", p.report_id);
        rows.Int("student_id", p.student_id);
        rows.Int("subject_id", p.subject_id);
        rows.Int("document_id", p.document_id);
        rows.Int("user_id", p.user_id);
        rows.Int("state_id", p.state_id);
        rows.Int("assessment_id", p.assessment_id);
        rows.Text("body", StoredBody(p));
        // No stored form is kept for the grade and the assessment text, so both are encoded anew
        // at each write, edited or not.
        rows.Text("grade", EncodeField(p.grade));
        rows.Text("assesstext", EncodeField(p.assesstext));
        rows.Text("checksum", p.checksum);
        rows.Text("scaler", p.scaler);
        rows.Int("words", p.words);
        rows.Text("updated_on", p.updated_on);
    }
    return rows.Finish();
}

} // namespace qv::legacy
