/*
 * Finds or starts the test school server, loads schools into it, reads back its log and state, and
 * sets how it answers. SchoolServer() settles the address at its first call, and the later
 * requests build on it. The /test paths steer the server, while SaveAsAnotherTeacher posts to
 * /live with a teacher's login. A school's code ties the calls together: it is part of the logins,
 * and the log and state are asked for by it.
 */
#include "tests/support/school_server.h"

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "platform/files.h"
#include "platform/http.h"
#include "server/fields.h"
#include "server/request.h"

namespace qv::test {

namespace {

SchoolServerAddress ReadAddress()
{
    std::string text;
    json::Value v;
    if (!platform::ReadFile(QV_SCHOOL_SERVER_FILE, text) || !json::Parse(text, v)) return {};
    return {v.GetString("http"), v.GetString("https")};
}

// The address file may still name a server that has ended, so only a 200 to a real request shows
// that one runs.
bool Answers(const SchoolServerAddress& a)
{
    return !a.http.empty() && platform::HttpGet(a.http + "/test/log?school=-", 3000, {}).status == 200;
}

platform::HttpClientResult Post(const std::string& path, const json::Value& body)
{
    return platform::HttpPost(SchoolServer().http + path, json::ToText(body), "application/json", 10000, {});
}

// A failed request and a body that isn't JSON both give a null value, so callers of ServerLog and
// ServerState can't tell the two apart.
json::Value GetJson(const std::string& path)
{
    json::Value v;
    platform::HttpClientResult r = platform::HttpGet(SchoolServer().http + path, 10000, {});
    if (r.status != 200 || !json::Parse(r.body, v)) return json::Value();
    return v;
}

} // namespace

const SchoolServerAddress& SchoolServer()
{
    // The first call does the search and the rest reuse its result. A failure is kept as well: a
    // server that comes up later isn't noticed by this program.
    static const SchoolServerAddress address = [] {
        SchoolServerAddress a = ReadAddress();
#ifndef _WIN32
        if (!Answers(a)) {
            // Run by hand, outside ctest: start one that stops by itself.
            std::string command = "python3 '" QV_SOURCE_DIR "/tests/school_server/server.py' --port 0 "
                                  "--https-port 0 --daemon --lifetime 1800 --address-file '" QV_SCHOOL_SERVER_FILE "'";
            // Port 0 lets the system pick free ports, so the addresses are known only from the
            // file, read again once the command has succeeded.
            if (std::system(command.c_str()) == 0) a = ReadAddress();
        }
#endif
        // Asked once more, so that a server that was started but can't be reached also gives the
        // empty address.
        return Answers(a) ? a : SchoolServerAddress{};
    }();
    return address;
}

json::Value MadeUpSchool(const std::string& code)
{
    std::string text;
    json::Value school;
    platform::ReadFile(QV_SOURCE_DIR "/tests/school_server/school.json", text);
    json::Parse(text, school);
    school.Set("code", json::MakeString(code));
    // The logins change along with the code; otherwise two schools loaded from this one file would
    // share their teachers' logins.
    for (json::Value& user : school.Find("users")->items)
        user.Set("login", json::MakeString(SchoolLogin(user.GetString("login"), code)));
    return school;
}

bool ServerHad(const std::string& code, const std::string& name)
{
    // Fetches the log afresh at each call, so a test can call this repeatedly while it waits for a
    // request.
    for (const json::Value& entry : ServerLog(code).items)
        if (entry.GetString("name") == name)
            return true;
    return false;
}

ReturningTeacher LoadSchoolForReturningTeacher(const std::string& prefix)
{
    ReturningTeacher teacher;
    std::string code = FreshSchoolCode(prefix);
    if (!LoadSchool(MadeUpSchool(code)))
        return teacher;
    // Filled in only after the school has loaded, since an empty code is how the caller learns of
    // a failure.
    teacher.code = code;
    teacher.login = SchoolLogin("bjones", code);
    // For the code "x1" this holds licence=x1 and last_user=bjones.x1, one setting a line.
    teacher.settings = "licence=" + code + "\nlast_licence=0\nlast_user=" + teacher.login + "\n";
    return teacher;
}

std::string SchoolLogin(const std::string& login, const std::string& code)
{
    return login == "oakfield" ? code : login + "." + code;
}

std::string FreshSchoolCode(const std::string& prefix)
{
    // Seeded once per program from the system's random source, so that programs running at once
    // are unlikely to draw the same code.
    static std::mt19937 random(std::random_device{}());
    return prefix + std::to_string(random() % 1000000000u);
}

bool LoadSchool(const json::Value& school) { return Post("/test/school", school).status == 200; }

json::Value ServerLog(const std::string& code) { return GetJson("/test/log?school=" + code); }

json::Value ServerState(const std::string& code) { return GetJson("/test/state?school=" + code); }

bool ServerControl(const json::Value& control) { return Post("/test/control", control).status == 200; }

bool AnswerCrashReports(const std::string& match, int status, int slowMs)
{
    json::Value control = json::MakeObject();
    control.Set("match", json::MakeString(match));
    control.Set("status", json::MakeInt(status));
    control.Set("slow", json::MakeInt(slowMs));
    return Post("/test/crash-reports", control).status == 200;
}

bool GarbleAnswers(const std::string& code, const std::string& name, const std::string& kind)
{
    json::Value garble = json::MakeObject();
    // With an empty kind the garble object goes out without entries, which asks for plain answers
    // again.
    if (!kind.empty())
        garble.Set(name, json::MakeString(kind));
    return ServerControl(json::Value(json::MakeObject()).Set("school", json::MakeString(code)).Set("garble", garble));
}

bool RefuseRequests(const std::string& code, const std::string& name, const std::string& message)
{
    return ServerControl(json::Value(json::MakeObject())
            .Set("school", json::MakeString(code))
            .Set("fail", json::Value(json::MakeObject()).Set(name, json::MakeString(message))));
}

bool SaveAsAnotherTeacher(const std::string& code, const std::string& login, const std::string& password,
                          int32_t report, int32_t student, int32_t subject, const std::string& text)
{
    json::Value state = ServerState(code);
    // Stays null when the student has no paragraph for this subject in this report; the request
    // then leaves out "paragraph" and sends "0" as "oldcheck".
    const json::Value* paragraph = nullptr;
    for (const json::Value& p : state.Get("paragraphs").items)
        if (p.GetInt("student_id", 0) == student && p.GetInt("subject_id", 0) == subject
            && p.GetInt("report_id", 0) == report)
            paragraph = &p;
    // Stays 0, and is sent so, when no document matches this student and report.
    int64_t document = 0;
    for (const json::Value& d : state.Get("documents").items)
        if (d.GetInt("student_id", 0) == student && d.GetInt("report_id", 0) == report)
            document = d.GetInt("id", 0);
    legacy::Request r = legacy::Request::WithLogin(login, password);
    // The checksum is taken of the plain text, while the body carries the text encoded.
    r.AddText("newcheck", legacy::TextChecksum(text))
        .AddText("body", legacy::EncodeField(text))
        .AddNumber("report", report)
        .AddNumber("state", 2)
        .AddNumber("assessment", 0)
        .AddText("assesstext", "")
        .AddNumber("words", 0)
        .AddText("scaler", "0")
        .AddText("grade", "")
        .AddNumber("document", document)
        .AddNumber("subject", subject)
        .AddNumber("student", student);
    if (paragraph)
        r.AddNumber("paragraph", paragraph->GetInt("id", 0));
    // The checksum just read from the server goes back as the old one, so the save counts as made
    // on top of the current text.
    r.AddText("oldcheck", paragraph ? paragraph->GetString("checksum") : "0");
    platform::HttpClientResult answer =
        platform::HttpPost(SchoolServer().http + "/live/saveparagraph", r.Body(), "application/json", 10000, {});
    json::Value reply;
    // The reply's own status field decides, not the HTTP status; a body that isn't JSON counts as
    // not taken.
    return json::Parse(answer.body, reply) && reply.GetString("status") == "ok";
}

} // namespace qv::test
