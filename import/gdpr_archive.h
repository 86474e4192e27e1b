// The ".gdpr" file: one school's tables, report documents, report texts and
// pictures as the school server gives them, in a zip archive whose name is
// the school's licence code.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json.h"
#include "server/records.h"

namespace qv::legacy {

struct GdprArchive {
    std::string licence; // the file name, trimmed and lower-cased
    std::vector<User> users;
    std::vector<Subject> subjects; // the school's own (ids above 0), normalised
    std::vector<Image> images;
    std::map<int32_t, std::string> pictures; // picture id -> its "graphic" text
    std::vector<Profile> profiles;
    std::vector<Form> forms;
    std::vector<Report> reports;
    School school;
    bool hasSchool = false;
    std::vector<Student> students;
    std::vector<Document> documents;   // in archive order
    std::vector<Paragraph> paragraphs; // in archive order
    std::vector<std::string> problems; // one line per missing or unreadable member

    // The first user whose login, trimmed and lower-cased, is the licence.
    const User* FindLicenceUser() const;
};

using GdprMember = std::pair<std::string, std::string>; // name, data

// The licence a file name gives: without folder and last extension, trimmed
// and lower-cased.
std::string GdprLicence(std::string_view fileName);

// Reads the members into archive (reset first); fileName is the name without
// folder and extension. Empty on success, else why the file can't be used.
// The caller sets the field key from the file's licence around the call.
std::string ReadGdprArchive(const std::vector<GdprMember>& members, std::string_view fileName, GdprArchive& archive);

// Whether name (lower-cased) is "documents", "image" or "paragraph" (word)
// followed by digits or '-' up to the first '.'; the number when it is.
std::optional<int32_t> GdprMemberNumber(std::string_view name, std::string_view word);

void NormaliseGdprSubject(Subject& subject);

// A report text's "Name = value" lines, and the 17 lines written for one.
Paragraph ParseParagraphText(std::string_view text, int32_t id);
void AddParagraphLine(std::string& text, std::string_view name, std::string_view value);
std::string FormatParagraphText(const Paragraph& paragraph);

// A "getdetails" reply without the school variables that hold credentials
// ("aikey", and keys naming a token, password, secret or key): those never
// belong in an export file. Other members stay as they are.
std::string GdprDetailsWithoutSecrets(std::string_view reply);

// The one-line member written for a cached picture.
std::string GdprPictureMember(const Image& image, std::string_view checksum, std::string_view bytes);

} // namespace qv::legacy
