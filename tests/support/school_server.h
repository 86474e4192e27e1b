// The school server under tests/school_server, as the tests reach it: ctest
// starts one for the whole run (the school_server fixture); a test program
// run by hand on Linux starts one itself. Each test loads a school of its
// own, under a code of its own, so tests running at once never meet.
#pragma once
#include <cstdint>
#include <string>

#include "core/json.h"

namespace qv::test {

struct SchoolServerAddress {
    std::string http;  // "http://127.0.0.1:port"; empty when no server runs
    std::string https; // the same server over TLS, with a certificate nothing trusts
};

// The running server's addresses (empty when there is none: skip then).
const SchoolServerAddress& SchoolServer();

// The made-up school of tests/school_server/school.json under another code;
// edit its value before loading it.
json::Value MadeUpSchool(const std::string& code);
// Logins are unique across the server (table requests name no school), so
// each made-up school's teachers carry its code: "bjones" of school "x1" is
// "bjones.x1"; the administrator "oakfield" becomes the code itself.
std::string SchoolLogin(const std::string& login, const std::string& code);
// A code no other test uses: the prefix and a random part.
std::string FreshSchoolCode(const std::string& prefix);
// Loads a school into the server (replacing one with its code).
bool LoadSchool(const json::Value& school);
// The requests the server received for a school, oldest first.
json::Value ServerLog(const std::string& code);
// The server's record of a school: paragraphs, documents, students, stamps.
json::Value ServerState(const std::string& code);
// Whether the server has had a request of that name for the school.
bool ServerHad(const std::string& code, const std::string& name);

// The made-up school loaded under a fresh code, whose teacher "bjones"
// (password "teacher-pass") signed in on this computer before: settings is
// a settings file that remembers the school and the name, so the login
// screen opens on both. An empty code when the school couldn't be loaded.
struct ReturningTeacher {
    std::string code, login, settings;
};
ReturningTeacher LoadSchoolForReturningTeacher(const std::string& prefix);

// Asks for special answers: {"school":code, "send_again":n, "fail":{name:message},
// "garble":{name:kind}, "refuse_once":[{"name":name, "nth":n, "message":text}],
// "expire_tokens":true}. "fail" refuses every request of the name;
// "refuse_once" only the nth of that name from then on (counted from 1), with
// that message. A garbled answer is one of "garbage" (not JSON), "cut" (the
// body cut off), "empty", "html" (a web server's error page) or "redirect".
bool ServerControl(const json::Value& control);
// Crash reports (POST /v1/crash-reports) whose body holds match (lower
// case) are logged under it, as ServerLog(match) lists them, and answered
// with status; 0 closes the connection without an answer. With slowMs the
// answer (200) comes a byte at a time, slowMs apart: never quiet for long.
bool AnswerCrashReports(const std::string& match, int status, int slowMs = 0);
// The school's answers to the request name garbled as kind ("" for none).
bool GarbleAnswers(const std::string& code, const std::string& name, const std::string& kind);
// The school refuses every request of the name from now on, with message.
bool RefuseRequests(const std::string& code, const std::string& name, const std::string& message);

// Another teacher saves a section from another computer, over whatever the
// server holds (its checksum as "oldcheck"); false when it wasn't taken.
bool SaveAsAnotherTeacher(const std::string& code, const std::string& login, const std::string& password,
                          int32_t report, int32_t student, int32_t subject, const std::string& text);

} // namespace qv::test
