// The school server's table records, with the fields the program reads. Readers
// (server/readers.h) fill them from replies; ids are the server's row ids.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace qv::legacy {

// The school's data-protection contact. Dates are "YYYY-MM-DD HH:MM:SS";
// "0000-00-00 00:00:00" means not set.
struct GdprInfo {
    std::string date;
    std::string name; // the name, "|" and the position
    std::string deleteDate;
    std::string deleteName;
    std::string backupDate;

    bool operator==(const GdprInfo&) const = default;
};

struct Account {
    int32_t id = 0; // the signed-in teacher's user id
    GdprInfo gdpr;

    bool operator==(const Account&) const = default;
};

struct School {
    int32_t report = 0;
    std::string name;
    std::string headteacher; // a teacher's user id in decimal
    std::string deputyhead;
    std::map<std::string, std::string> variables; // lower-cased key -> value
    std::string grades;
    int32_t image = 0; // the logo's picture id
    std::string vsubjects; // the school's own names of the built-in areas
    std::string banks;     // the statement banks offered, one a line
    GdprInfo gdpr;

    // Read after the fields above; every one empty or 0 until the school sets it.
    int32_t id{};
    std::string address{};   // lines separated by CR
    std::string telephone{};
    std::string website{};
    std::string email{};
    std::string sessions{};  // "1": attendance counted in sessions, else days
    std::string actions{};   // the AI actions text, one CR line each

    bool operator==(const School&) const = default;
};

struct User {
    int32_t id = 0;
    int32_t form_id = 0;  // the teacher's own class; 0 none
    int32_t image_id = 0; // the signature picture; 0 none
    std::string login;
    std::string fullname;
    std::string access;   // the classes the teacher may open
    std::string subjects; // names of the subjects taught, separated by ","
    int32_t students = 0; // pupil rights: 1 may add, 2 may change
    int32_t censor = 0;   // not 0: other teachers' subjects are hidden
    std::string favourites; // the teacher's favourite statements, a bank text
    std::string spelling;   // the teacher's own words, one a line

    std::string email{};
    int32_t weblogincount{};
    int64_t tokens{};
    std::string weblastlogin{}; // dates as sent: "YYYY-MM-DD HH:MM:SS"
    std::string version{};
    std::string created_on{};
    std::string updated_on{};

    bool operator==(const User&) const = default;
};

struct UserName {
    int32_t id = 0;
    std::string login;
    std::string fullname;

    bool operator==(const UserName&) const = default;
};

struct Form {
    int32_t id = 0;
    int32_t profile_id = 0;
    int32_t profile1_id = 0;
    int32_t profile2_id = 0;
    int32_t year = 0; // -2 and -1 nursery, 0 reception, else the year
    int32_t image_id = 0;
    std::string name; // without the "!" that marks a hidden class
    bool hidden = false;

    int32_t next_id{};      // next year's class
    std::string matched{};  // the class's other names, separated by ","

    bool operator==(const Form&) const = default;
};

struct Profile {
    int32_t id = 0;
    std::string name; // without the "!" that marks a hidden layout
    int32_t advanced = 0;
    std::string sections; // the section-list text
    int32_t orientation{};
    bool hidden{};

    bool operator==(const Profile&) const = default;
};

struct Student {
    int32_t id = 0;
    int32_t form_id = 0;
    int32_t profile_id = 0;
    int32_t year_id = 0;
    int32_t image_id = 0;
    int32_t gender = 1; // 0 he, 1 she, 2 they
    std::string upn, knownas, forename, surname, dob;
    std::string email;
    int32_t copies = 0;

    int32_t edited_id{};
    std::string updated_on{};

    bool operator==(const Student&) const = default;
};

struct Subject {
    int32_t id = 0; // negative for the built-in areas
    std::string name;
    std::string bank;
    std::string text{}; // a built-in subject's starting text; "" for the school's own

    bool operator==(const Subject&) const = default;
};

struct Image {
    int32_t id = 0;
    int32_t imagetype_id = 0;
    int32_t offsetx = 0, offsety = 0, resizex = 0, resizey = 0;
    std::string name;
    std::string crc;

    bool operator==(const Image&) const = default;
};

struct Report {
    int32_t id = 0;
    int32_t layout_id = 0; // 1 the class's second layout, 2 the third, else the first
    std::string name;      // without the "!" that marks a hidden set
    bool hidden = false;
    std::string documents; // the report set's change stamp

    bool operator==(const Report&) const = default;
};

struct Document {
    int32_t id = 0;
    int32_t student_id = 0, form_id = 0, report_id = 0, profile_id = 0;
    int32_t year = 0, state_id = 0;
    int32_t attended = 0, late = 0, unauthorised = 0, total = 0;
    std::array<std::string, 4> app; // members "app1" to "app4"

    bool operator==(const Document&) const = default;
};

struct Paragraph {
    int32_t id = 0;
    int32_t report_id = 0, student_id = 0, subject_id = 0, document_id = 0, user_id = 0;
    int32_t state_id = 0;      // 2 started, 3 or more finished, else not started
    int32_t assessment_id = 0; // 1 below, 2 at, 3 above, else none
    std::string body, grade, assesstext;
    std::string checksum = "0";
    std::string scaler = "0";
    bool unreadable = false; // the body couldn't be decoded; body is then empty
    std::string storedBody;  // "body" as the server sent it, kept to write it back unchanged
    int32_t words = 0;
    std::string updated_on;

    bool operator==(const Paragraph&) const = default;
};

} // namespace qv::legacy
