// The school server's replies read into table records, and the two replies
// the offline copy writes back. Member names are matched ignoring case;
// numbers may come as JSON numbers or numeric strings. Rows marked deleted
// are left out.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "server/records.h"

namespace qv::legacy {

std::vector<UserName> ReadUserNames(const json::Value& reply); // "results" of "getusernames"
Account ReadAccount(const json::Value& reply);                  // "validate"
School ReadSchool(const json::Value& reply);                    // "getdetails"
std::vector<User> ReadUsers(const json::Value& reply);
std::vector<Form> ReadForms(const json::Value& reply);
std::vector<Profile> ReadProfiles(const json::Value& reply);
std::vector<Student> ReadStudents(const json::Value& reply);
std::vector<Subject> ReadSubjects(const json::Value& reply);
std::vector<Report> ReadReports(const json::Value& reply);
std::vector<Image> ReadImages(const json::Value& reply);
// member: "documents" for "getdocuments", "document" for "downloaddocument".
std::vector<Document> ReadDocuments(const json::Value& reply, std::string_view member);
// A paragraph whose body can't be decoded is kept, marked unreadable.
std::vector<Paragraph> ReadParagraphs(const json::Value& reply);

// The same two read from the reply's text, with no values built: a large
// school's section texts are read without a block for every member. A text
// that isn't JSON reads as Parse leaves it. stop, when given, is asked every
// few hundred rows; once it says true, reading ends with the rows read so
// far (for a read that is no longer wanted).
using StopReading = std::function<bool()>;
std::vector<Document> ReadDocuments(std::string_view reply, std::string_view member, const StopReading& stop = {});
std::vector<Paragraph> ReadParagraphs(std::string_view reply, const StopReading& stop = {});

// The picture bytes of a "downloadimage" reply (member "graphic", base64;
// empty or "null" is none), checked against the expected checksum unless
// that starts "v:" or is "0"; false when there is no picture or it doesn't
// match.
bool ReadGraphic(const json::Value& reply, std::string_view checksum, std::string& bytes);

// {"status":"ok","documents":[...]}, read back the same by ReadDocuments.
std::string WriteDocumentsReply(const std::vector<Document>& documents);
// {"status":"ok","paragraphs":[...]} with texts encoded as the server
// encodes them; an unreadable body is written back exactly as it came.
std::string WriteParagraphsReply(const std::vector<Paragraph>& paragraphs);

} // namespace qv::legacy
