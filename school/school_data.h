// The school while the program runs: its tables, its facts, and the open
// class of the open report set laid out for editing.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "layout/page_style.h"
#include "server/records.h"

namespace qv {

// Stored values are mapped into these ranges by their readers.
enum class SectionState : int32_t { Empty = 0, Started = 1, Finished = 2 };
enum class Assessment : int32_t { None = -1, Below = 0, At = 1, Above = 2 };

// One section of one pupil's report: the working copy, then the copy as last
// loaded from or saved to the school server, which tells whether it has
// unsaved changes. paragraph and checksum are the server's and never compared.
struct Section {
    std::string text; // report markup; a grid's cell text
    SectionState state = SectionState::Empty;
    Assessment assessment = Assessment::None;
    int32_t paragraph = 0;
    std::string checksum;
    std::string grade;
    std::string result;
    std::string scaler = "0"; // text-size step, a signed decimal
    std::string savedText;
    bool unreadable = false; // stored in a form this version can't read: text stays empty, no changes
    SectionState savedState = SectionState::Empty;
    Assessment savedAssessment = Assessment::None;
    std::string savedScaler = "0";
    std::string savedResult;
    std::string savedGrade; // a grade alone is a change to send too

    bool IsDirty() const
    {
        return text != savedText || state != savedState || assessment != savedAssessment
            || scaler != savedScaler || result != savedResult || grade != savedGrade;
    }
};

struct ReportSection {
    std::string title;
    std::string bank;
    int32_t subject = 0;
    int32_t minWords = 0;
    int32_t maxWords = 0;
    bool grid = false;
};

struct ReportLayout {
    std::string name;
    bool advanced = false;
    bool landscape = false; // the paper's sides swapped
    std::vector<page::Part> parts;
    std::vector<ReportSection> sections;
};

struct ReportRow {
    std::vector<Section> sections;
    int32_t layout = -1; // index into the view's layouts; -1 the main layout
    int32_t document = 0;
    int32_t attended = 0;
    int32_t late = 0;
    int32_t unauthorised = 0;
    int32_t total = 0;
};

struct ReportPupil {
    std::string forename;
    std::string knownAs;
    std::string surname;
    int32_t gender = 2;
    std::string upn;
    std::string className;
    std::string layoutName;
    std::string dob;
    int32_t portrait = 0;
    int32_t copies = 1;
    int32_t student = 0;
    int32_t form = 0;
    int32_t profile = 0;
    int32_t year = 0;
    bool ownClass = false;
    std::string yearName;
    std::vector<std::string> teachers;
    int32_t classPhoto = 0;
    std::vector<int32_t> signatures;
    int32_t classOrder = 0;
    std::array<std::string, 4> app;
};

struct PictureInfo {
    int32_t offsetX = 0, offsetY = 0, resizeX = 0, resizeY = 0;
    std::string crc;
    int32_t type = 0;
};

struct ReportPictures {
    int32_t logo = 0;
    int32_t headSignature = 0;
    int32_t deputySignature = 0;
    int32_t classPhoto = 0;
    std::vector<int32_t> teacherSignatures;
    std::map<std::string, int32_t> byName;
    std::map<int32_t, PictureInfo> pictures;

    // The picture a layout's key names ("logo", "signature:teacher:1",
    // "image:name" ...) for that pupil (may be null); 0 = none.
    int32_t IdForKey(const std::string& key, const ReportPupil* pupil) const;
};

// The class ids of a view that holds no single class. 0 is the class of
// every pupil (the demonstration school's).
inline constexpr int32_t kAllClasses = -1;
inline constexpr int32_t kNotInAClass = -2;

// The subject lock of a view: what a teacher may do with the sections of
// the subjects they don't teach.
inline constexpr int32_t kLockNone = 0;
inline constexpr int32_t kLockReadOnly = 1;
inline constexpr int32_t kLockHidden = 2; // read-only and not shown

struct ReportSetView {
    std::string className;
    std::string yearName;
    std::string reportName;
    std::vector<std::string> teachers;
    ReportLayout layout;
    std::vector<ReportLayout> layouts;
    std::vector<ReportPupil> pupils;
    std::vector<ReportRow> rows;
    page::Style style;
    ReportPictures pictures;
    int32_t form = 0; // a class id, kAllClasses or kNotInAClass
    int32_t report = 0;
    bool past = false;
    std::vector<int32_t> lockedSubjects;
    int32_t lockMode = kLockNone;
    int32_t ownForm = 0;

    // Appends a part of that kind, box and text, every other field 0 or
    // empty, to the main layout's parts; the caller sets the rest on back().
    void AddPart(int32_t kind, int32_t box, std::string text);

    // The layout row r uses; the main layout for a row out of range.
    const ReportLayout& LayoutForRow(int r) const;
    // Row r's section that shows column c of the main layout, or -1.
    int LayoutBoxFor(int r, int c) const;
    // Section n of row r's layout is a grid; false out of range.
    bool IsGridSection(int r, int n) const;
    // The section's text, or its layout's starting text when it is blank.
    std::string SectionTextOrDefault(int r, int n) const;

    // The subject lock of row r's pupil, kLockNone in the teacher's own
    // class (school/locks.cpp).
    int32_t LockModeForRow(int r) const;
    // Section n of row r belongs to a subject this teacher may not change.
    bool IsOthersSection(int r, int n) const;
};

struct SchoolInfo {
    struct Teacher {
        std::string login;
        std::string fullName;
        bool schoolAccount = false;
    };
    std::string licence;
    std::string schoolName;
    std::string headName;
    std::string deputyName;
    std::vector<Teacher> teachers;
    std::vector<std::string> reportSets;
};

// One report set's rows, read from the server's replies or the copy.
struct ReportSetTables {
    std::vector<legacy::Document> documents;
    std::vector<legacy::Paragraph> paragraphs;
};

struct SchoolData {
    legacy::Account account;
    legacy::School details;
    std::vector<legacy::User> users;
    std::vector<legacy::Form> forms;
    std::vector<legacy::Profile> profiles;
    std::vector<legacy::Student> students;
    std::vector<legacy::Subject> subjects;
    std::vector<legacy::Image> images;
    std::vector<legacy::Report> reports;
    std::vector<legacy::Document> documents;
    std::vector<legacy::Paragraph> paragraphs;
    int32_t loadedReport = 0;
};

} // namespace qv
