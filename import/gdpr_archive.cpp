/*
 * Takes a school's export archive apart into a GdprArchive, and builds some of the member texts
 * for writing one. ReadGdprArchive finds the single tables through an index by name, then walks
 * the members in order for the numbered documents, images and paragraphs. Trouble with the users
 * table, or no user matching the licence, ends the read; another table that is missing or
 * unreadable is noted in problems and left empty. ParseParagraphText and FormatParagraphText are
 * the two directions of one text format, so a change to a line's name or encoding concerns both.
 */
#include "import/gdpr_archive.h"

#include <unordered_map>

#include "core/base64.h"
#include "core/text.h"
#include "server/fields.h"
#include "server/readers.h"
#include "server/text_helpers.h"

namespace qv::legacy {

namespace {

std::string TrimLowerText(std::string_view text) { return ToLower(Trim(text)); }

bool StartsNoCase(std::string_view text, std::string_view start)
{
    return text.size() >= start.size() && EqualsNoCase(text.substr(0, start.size()), start);
}

// The table members, indexed by lower-cased name; a later one wins.
using MemberIndex = std::unordered_map<std::string, const std::string*>;

// A table larger than this is left out unread: a read value takes many
// times its text, and a large school's largest table is a few megabytes.
constexpr size_t kMostTableBytes = size_t(16) << 20;

std::string TooLarge(const std::string& name)
{
    return name + " is larger than 16 MB, far larger than any school's, so it was left out.";
}

bool ReadMember(const MemberIndex& index, const std::string& name, json::Value& out, GdprArchive& archive)
{
    // Each way to fail adds one line to problems and returns false, and the caller then leaves
    // that table as it was reset. The size is tested before the parse, which is where the memory
    // would go.
    auto found = index.find(name);
    if (found == index.end()) {
        archive.problems.push_back("There's no " + name + " in the file.");
        return false;
    }
    if (found->second->size() > kMostTableBytes) {
        archive.problems.push_back(TooLarge(name));
        return false;
    }
    if (!json::Parse(*found->second, out)) {
        archive.problems.push_back(name + " couldn't be read.");
        return false;
    }
    return true;
}

} // namespace

const User* GdprArchive::FindLicenceUser() const
{
    // The licence is compared as it stands, so it must already be trimmed and lower-cased, as
    // ReadGdprArchive stores it. The pointer returned leads into users and is lost when that list
    // changes.
    for (const User& user : users)
        if (TrimLowerText(user.login) == licence)
            return &user;
    return nullptr;
}

std::string GdprLicence(std::string_view fileName)
{
    // The folder goes first, so that a dot in a folder's name isn't taken for the extension.
    // "C:\Exports\Abc123.gdpr" gives "abc123", and "my.school.gdpr" keeps its first dot and gives
    // "my.school".
    size_t slash = fileName.find_last_of("/\\");
    if (slash != std::string_view::npos)
        fileName.remove_prefix(slash + 1);
    size_t dot = fileName.rfind('.');
    if (dot != std::string_view::npos)
        fileName = fileName.substr(0, dot);
    return TrimLowerText(fileName);
}

std::optional<int32_t> GdprMemberNumber(std::string_view name, std::string_view word)
{
    if (!StartsNoCase(name, word))
        return std::nullopt;
    // With the word "documents", "documents12.json" has its dot at 11, so the two characters from
    // 9 on give 12. "documents.json" has its dot right after the word and is no match.
    size_t dot = name.find('.');
    if (dot == std::string_view::npos || dot <= word.size())
        return std::nullopt;
    std::string_view number = name.substr(word.size(), dot - word.size());
    // Rejects longer words with the same start: "images5.json" against "image" leaves "s5", which
    // isn't a number.
    for (char c : number)
        if (!(c >= '0' && c <= '9') && c != '-')
            return std::nullopt;
    return int32_t(ToInt(number));
}

void NormaliseGdprSubject(Subject& subject)
{
    std::string& name = subject.name;
    // Drops the leading semicolon and keeps what follows the word: "; grid A" gives "Grid A".
    if (StartsNoCase(name, "; grid"))
        name = "Grid" + name.substr(6);
    else if (StartsNoCase(name, ";grid"))
        name = "Grid" + name.substr(5);

    // The dots are dropped only for the comparison, so "P.E." and "PE" both match while other
    // names keep their dots.
    std::string bare;
    for (char c : name)
        if (c != '.')
            bare += c;
    if (EqualsNoCase(bare, "pe"))
        name = "Physical Education";
    else if (EqualsNoCase(bare, "re"))
        name = "Religious Education";
    else if (EqualsNoCase(bare, "dt"))
        name = "Design Technology";

    subject.bank = Trim(subject.bank);
    // 19 is the length of "religious education", so a longer bank name is cut to those words with
    // its own capitals kept.
    if (StartsNoCase(subject.bank, "religious education"))
        subject.bank.resize(19);

    // These three match on the start of the name and clear the bank, whatever it was. The first
    // two replace the whole name; the third cuts it to the 10 letters of "humanities".
    if (StartsNoCase(name, "acknowledgement")) {
        name = "Acknowledgement/Return Slip";
        subject.bank.clear();
    } else if (StartsNoCase(name, "art")) {
        name = "Art and Design";
        subject.bank.clear();
    } else if (StartsNoCase(name, "humanities")) {
        name.resize(10);
        subject.bank.clear();
    }
}

Paragraph ParseParagraphText(std::string_view text, int32_t id)
{
    Paragraph p;
    p.id = id;
    size_t start = 0;
    // The test is <= so that the last line is read without a line break after it; start then
    // becomes size + 1 and ends the loop. A "\r\n" pair yields an empty line in between, which is
    // skipped for having no '='.
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Splits at the first '=' only, so any '=' that pads an encoded value stays in the value.
        size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string name = TrimLowerText(line.substr(0, equals));
        std::string value = Trim(line.substr(equals + 1));
        const auto number = [&value] { return int32_t(ToInt(value)); };
        // Names not listed here, such as the Original, OGrade and OScaler lines that
        // FormatParagraphText writes, are passed over. When a name comes twice, the later line
        // wins.
        if (name == "report") p.report_id = number();
        else if (name == "document") p.document_id = number();
        else if (name == "student") p.student_id = number();
        else if (name == "subject") p.subject_id = number();
        else if (name == "state") p.state_id = number();
        else if (name == "assessment") p.assessment_id = number();
        else if (name == "words") p.words = number();
        else if (name == "user") p.user_id = number();
        else if (name == "assesstext") p.assesstext = DecodeField(value);
        else if (name == "grade") p.grade = DecodeField(value);
        else if (name == "body") {
            // The body is kept twice: decoded for use, and as stored so that it can be written
            // back unchanged even when it couldn't be decoded. The move must come last, since
            // decoding still needs value.
            p.unreadable = false;
            p.body = UnwrapMarks(DecodeField(value, &p.unreadable));
            p.storedBody = std::move(value);
        } else if (name == "scaler") p.scaler = value.empty() ? "0" : value;
        else if (name == "checksum") p.checksum = value;
        else if (name == "updated") p.updated_on = value;
    }
    return p;
}

void AddParagraphLine(std::string& text, std::string_view name, std::string_view value)
{
    // The value must hold no line break, as ParseParagraphText would end the line there.
    text += name;
    text += " = ";
    text += value;
    text += "\r\n";
}

std::string FormatParagraphText(const Paragraph& p)
{
    std::string text;
    const auto number = [&text](std::string_view name, int32_t value) {
        AddParagraphLine(text, name, std::to_string(value));
    };
    number("Report", p.report_id);
    number("Document", p.document_id);
    number("Student", p.student_id);
    number("Subject", p.subject_id);
    number("State", p.state_id);
    number("Assessment", p.assessment_id);
    number("Words", p.words);
    number("User", p.user_id);
    // Assesstext and Grade are held decoded and so are encoded again, while Body goes out from
    // storedBody just as it came in.
    AddParagraphLine(text, "Assesstext", Base64Url(p.assesstext));
    AddParagraphLine(text, "Body", p.storedBody);
    AddParagraphLine(text, "Original", p.storedBody);
    const std::string grade = Base64Url(p.grade);
    AddParagraphLine(text, "Grade", grade);
    AddParagraphLine(text, "OGrade", grade);
    AddParagraphLine(text, "Updated", p.updated_on);
    AddParagraphLine(text, "Scaler", p.scaler);
    AddParagraphLine(text, "OScaler", p.scaler);
    AddParagraphLine(text, "Checksum", p.checksum.empty() ? "0" : p.checksum);
    return text;
}

std::string ReadGdprArchive(const std::vector<GdprMember>& members, std::string_view fileName, GdprArchive& archive)
{
    // The reset keeps tables and problems of an earlier read from mixing with this one. After an
    // early return the archive may be partly filled, so the returned text has to be checked first.
    archive = GdprArchive();
    archive.licence = TrimLowerText(fileName);

    MemberIndex index;
    // The index holds pointers into members rather than copies, so large tables aren't kept in
    // memory twice.
    for (const GdprMember& member : members)
        index[ToLower(member.first)] = &member.second;

    json::Value value;
    {
        // The users don't go through ReadMember because a failure here ends the read instead of
        // adding to problems.
        auto found = index.find("getusers.json");
        if (found != index.end() && found->second->size() > kMostTableBytes)
            return "The file's getusers.json is larger than 16 MB, far larger than any school's, so the file wasn't read.";
        if (found == index.end() || !json::Parse(*found->second, value))
            return "There are no users in the file: it isn't a GDPR export.";
        archive.users = ReadUsers(value);
    }
    // Checked before the other tables are parsed, so a renamed file is turned down early.
    if (!archive.FindLicenceUser())
        return "There's no user called '" + archive.licence
            + "' in the file. The file must keep the name it was exported with (the school's licence).";

    if (ReadMember(index, "getsubjects.json", value, archive))
        for (Subject& subject : ReadSubjects(value))
            if (subject.id > 0) {
                NormaliseGdprSubject(subject);
                archive.subjects.push_back(std::move(subject));
            }
    if (ReadMember(index, "getimages.json", value, archive))
        archive.images = ReadImages(value);
    if (ReadMember(index, "getprofiles.json", value, archive))
        archive.profiles = ReadProfiles(value);
    if (ReadMember(index, "getforms.json", value, archive))
        archive.forms = ReadForms(value);
    if (ReadMember(index, "getreports.json", value, archive))
        archive.reports = ReadReports(value);
    if (ReadMember(index, "getdetails.json", value, archive)) {
        archive.school = ReadSchool(value);
        archive.hasSchool = true;
    }
    if (ReadMember(index, "getstudents.json", value, archive))
        archive.students = ReadStudents(value);

    // Walks members rather than the index, which has no order, so that documents and paragraphs
    // stay in archive order. For pictures with the same number the later one wins.
    for (const GdprMember& member : members) {
        const std::string name = ToLower(member.first);
        // The test is whether there is a number, not what it is, so a member numbered 0 still
        // counts.
        if (auto report = GdprMemberNumber(name, "documents")) {
            if (member.second.size() > kMostTableBytes) {
                archive.problems.push_back(TooLarge(member.first));
                continue;
            }
            if (!json::Parse(member.second, value)) {
                archive.problems.push_back(member.first + " couldn't be read.");
                continue;
            }
            // One document may come as an object rather than an array of one.
            const json::Value* documents = value.Find("documents");
            // A member without documents, or with them in some other type than object or array, is
            // skipped with no line in problems.
            if (!documents)
                continue;
            json::Value reply = json::MakeObject();
            if (documents->type == json::TypeObject) {
                json::Value list = json::MakeArray();
                list.Push(*documents);
                reply.Set("documents", std::move(list));
            } else if (documents->type == json::TypeArray) {
                reply.Set("documents", *documents);
            } else {
                continue;
            }
            for (Document& d : ReadDocuments(reply, "documents")) {
                // A document that names no report takes the number of its member, so one in
                // "documents12.json" gets 12.
                if (d.report_id == 0)
                    d.report_id = *report;
                archive.documents.push_back(std::move(d));
            }
        } else if (auto picture = GdprMemberNumber(name, "image")) {
            // A picture that can't be parsed or has no graphic is left out without a line in
            // problems. The graphic is kept as text, not decoded here.
            if (json::Parse(member.second, value)) {
                std::string graphic = value.GetString("graphic");
                if (!graphic.empty())
                    archive.pictures[*picture] = std::move(graphic);
            }
        } else if (auto paragraph = GdprMemberNumber(name, "paragraph")) {
            archive.paragraphs.push_back(ParseParagraphText(member.second, *paragraph));
        }
    }
    return {};
}

std::string GdprDetailsWithoutSecrets(std::string_view reply)
{
    json::Value details;
    // A reply that isn't an object, has no variables text or loses no line is returned exactly as
    // it came; only a changed one is written out anew.
    if (!json::Parse(reply, details) || details.type != json::TypeObject)
        return std::string(reply);
    json::Value* variables = details.Find("variables");
    if (!variables || variables->type != json::TypeString)
        return std::string(reply);
    std::string kept;
    bool dropped = false;
    // This view looks into variables->text, so the kept lines are gathered in a string of their
    // own and put back only after the loop.
    std::string_view text = variables->text;
    while (!text.empty()) {
        size_t end = text.find_first_of("\r\n");
        std::string_view line = text.substr(0, end);
        size_t endLength = 0;
        // Counts "\r\n" as one ending of two characters and a lone '\r' or '\n' as one. Each kept
        // line takes its own ending along, so the remaining lines stay as they were and a dropped
        // one leaves no gap.
        if (end != std::string_view::npos)
            endLength = text.compare(end, 2, "\r\n") == 0 ? 2 : 1;
        std::string_view ending = end == std::string_view::npos ? std::string_view() : text.substr(end, endLength);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + endLength);
        // The words are looked for anywhere in the name before the '=': "API Token = x" gives the
        // key "api token" and is dropped, and so is "keystage = 2" for its "key". A line without
        // '=' has no value and is kept.
        const std::string key = TrimLowerText(line.substr(0, line.find('=')));
        const bool secret = line.find('=') != std::string_view::npos
            && (key == "aikey" || key.find("token") != std::string::npos || key.find("password") != std::string::npos
                || key.find("secret") != std::string::npos || key.find("key") != std::string::npos);
        if (secret) {
            dropped = true;
            continue;
        }
        kept += line;
        kept += ending;
    }
    if (!dropped)
        return std::string(reply);
    variables->text = std::move(kept);
    return json::ToText(details);
}

std::string GdprPictureMember(const Image& image, std::string_view checksum, std::string_view bytes)
{
    // Numbers are written as JSON strings, and the picture's bytes go as Base64Url text under
    // "graphic", the name ReadGdprArchive looks up. The checksum is written as the caller gives it
    // and isn't compared with the bytes.
    json::Value member = json::MakeObject();
    member.Set("id", json::MakeString(std::to_string(image.id)));
    member.Set("crc", json::MakeString(std::string(checksum)));
    member.Set("offsetx", json::MakeString(std::to_string(image.offsetx)));
    member.Set("offsety", json::MakeString(std::to_string(image.offsety)));
    member.Set("resizex", json::MakeString(std::to_string(image.resizex)));
    member.Set("resizey", json::MakeString(std::to_string(image.resizey)));
    member.Set("graphic", json::MakeString(Base64Url(bytes)));
    member.Set("status", json::MakeString("ok"));
    return json::ToText(member);
}

} // namespace qv::legacy
