/*
 * Builds, from the school's tables, the editable view of one class in one report set, and answers
 * questions about a finished view. MakeReportSetView drives the work: it chooses the pupils,
 * settles the main layout, indexes the stored texts, then makes a pupil and a row together for
 * each one chosen. The order matters, since a view of no one class counts its main layout from the
 * chosen pupils, and filling a row needs both the layouts and the index. Class facts are shared
 * through a ClassInfoMap that lives for one build. KeepUnsavedSections carries a teacher's edits
 * from an old view into a fresh one.
 */
#include "school/report_set_view.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/text.h"
#include "layout/grades.h"
#include "layout/page_style.h"
#include "layout/parts.h"
#include "server/subjects.h"
#include "server/text_helpers.h"

namespace qv {

namespace {

// Blank as the editor sees it: nothing but spaces, tabs and line breaks.
bool IsBlank(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// Takes off one "!" at most: "!3B" becomes "3B", "!!3B" becomes "!3B", and an empty name stays
// empty.
std::string WithoutBang(const std::string& name)
{
    return !name.empty() && name[0] == '!' ? name.substr(1) : name;
}

std::string WithoutSpaces(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

// A class's layout for a report set: the report set's slot picks the second
// or third layout, falling back to the first when that one isn't set.
int32_t ClassLayout(const legacy::Form& form, int32_t slot)
{
    // A slot other than 1 or 2 means the first layout. With slot 2, profile2_id 0 and profile_id
    // 14 the answer is 14; it is 0 when the class has no first layout either.
    int32_t id = slot == 1 ? form.profile1_id : slot == 2 ? form.profile2_id : form.profile_id;
    return id != 0 ? id : form.profile_id;
}

// Whether the teacher's access text names the class by its matching key:
// the part before "|", lower-cased, without spaces, split at ",".
bool AccessNamesClass(const std::string& access, const std::string& key)
{
    // The key starts with "*", so a text without one can't name a class and the copying below is
    // spared.
    if (access.find('*') == std::string::npos)
        return false;
    // Without a "|" find gives npos, and substr then takes the whole text.
    std::string part = WithoutSpaces(ToLower(access.substr(0, access.find('|'))));
    size_t start = 0;
    // For "*3b,*4a" and key "*4a" the first piece is characters 0 to 2, then start becomes 4 and
    // the second piece matches. After the last piece start is size + 1, which ends the loop; start
    // equal to size is an empty piece and still a valid position for compare.
    while (start <= part.size()) {
        size_t comma = part.find(',', start);
        if (comma == std::string::npos)
            comma = part.size();
        // The whole piece must equal the key, so "*1" doesn't match the entry "*10".
        if (part.compare(start, comma - start, key) == 0)
            return true;
        start = comma + 1;
    }
    return false;
}

SectionState StateFromStored(int32_t stored)
{
    // Stored 2 is Started and 3 or more Finished; 0, 1 and negative numbers all count as Empty.
    if (stored == 2)
        return SectionState::Started;
    return stored >= 3 ? SectionState::Finished : SectionState::Empty;
}

Assessment AssessmentFromStored(int32_t stored)
{
    // Stored numbers are one above the enum's values: 1 becomes value 0 and 3 becomes value 2.
    // Renumbering the enum would change what old records mean.
    return stored >= 1 && stored <= 3 ? Assessment(stored - 1) : Assessment::None;
}

// One pupil chosen for the view: its document, class and layout id.
struct Chosen {
    const legacy::Student* student = nullptr;
    const legacy::Document* document = nullptr; // the last of the report set; may be null
    // In a past report set this is the class the document was written in, which can differ from
    // the pupil's present one.
    int32_t form = 0;
    int32_t layout = 0;
};

} // namespace

// Collects the names in one pass over the users. When several users share the head's or deputy's
// id the first one gives the name, which is what the two found flags are for.
SchoolInfo MakeSchoolInfo(const SchoolData& data, const std::string& schoolCode)
{
    SchoolInfo info;
    info.licence = schoolCode;
    info.schoolName = data.details.name;
    int64_t head = legacy::ToInt(data.details.headteacher);
    int64_t deputy = legacy::ToInt(data.details.deputyhead);
    bool headFound = false, deputyFound = false;
    std::string code = ToLower(schoolCode);
    for (const legacy::User& user : data.users) {
        // The test against 0 keeps a head id of 0, meaning nobody, from matching a user record
        // whose id is 0.
        if (user.id != 0 && user.id == head && !headFound) {
            info.headName = user.fullname;
            headFound = true;
        }
        if (user.id != 0 && user.id == deputy && !deputyFound) {
            info.deputyName = user.fullname;
            deputyFound = true;
        }
        // The last value marks the user whose login is the school code itself, compared without
        // regard to case.
        info.teachers.push_back({user.login, user.fullname, ToLower(user.login) == code});
    }
    // Hidden sets are left out, so a position in info.reportSets isn't a position in data.reports.
    for (const legacy::Report& report : data.reports)
        if (!report.hidden)
            info.reportSets.push_back(report.name);
    return info;
}

std::string YearName(int32_t year)
{
    switch (year) {
    case -2: return "Nursery 1";
    case -1: return "Nursery 2";
    case 0: return "Reception";
    default: return std::to_string(year);
    }
}

const legacy::Form* FindClass(const SchoolData& data, int32_t id)
{
    for (const legacy::Form& form : data.forms)
        if (form.id == id)
            return &form;
    return nullptr;
}

// The reference points into a std::map, whose elements stay put when others are added, so it holds
// good while further classes are worked out in the same map.
const ClassInfo& MakeClassInfo(ClassInfoMap& map, const SchoolData& data, int32_t id)
{
    auto found = map.classes.find(id);
    if (found != map.classes.end())
        return found->second;
    // The record is put in before the class is looked up, so an unknown id is remembered too, as
    // an empty record with order 0.
    ClassInfo& info = map.classes[id];
    const legacy::Form* form = FindClass(data, id);
    if (form == nullptr)
        return info;

    info.name = WithoutBang(form->name);
    info.yearName = YearName(form->year);
    info.photo = form->image_id;

    // A class "3 B" gives the key "*3b", the form AccessNamesClass brings the access text to.
    std::string key = "*" + WithoutSpaces(ToLower(info.name));
    for (const legacy::User& user : data.users) {
        // A teacher belongs through their own form_id or through the access text; one test covers
        // both, so a user who meets both is still listed once.
        if (user.form_id != id && !AccessNamesClass(user.access, key))
            continue;
        info.teachers.push_back(user.fullname);
        // Teachers without a signature add nothing here, so entry n of signatures needn't belong
        // to entry n of teachers.
        if (user.image_id != 0)
            info.signatures.push_back(user.image_id);
    }

    if (map.sortedNames.empty()) { // never empty once made: this class is among them
        map.sortedNames.reserve(data.forms.size());
        for (const legacy::Form& f : data.forms)
            map.sortedNames.push_back(ToLower(f.hidden ? "!" + f.name : f.name)); // as stored, "!" and all
        std::sort(map.sortedNames.begin(), map.sortedNames.end());
    }
    // With "1a", "2b" and "3c" sorted, "2b" is found at index 1 and gets order 2. The name is
    // looked up without its "!", so a hidden class gets the place its plain name would take among
    // the rest. Classes with equal names share an order.
    auto place = std::lower_bound(map.sortedNames.begin(), map.sortedNames.end(), ToLower(info.name));
    info.order = int32_t(place - map.sortedNames.begin()) + 1;
    return info;
}

// Texts are added to the end of startingTexts while layout.sections is emptied first, so the
// caller must pass an empty vector for text n to belong to section n.
bool LoadReportLayout(const SchoolData& data, int32_t id, ReportLayout& layout, std::vector<std::string>& startingTexts)
{
    const legacy::Profile* record = nullptr;
    // Searching from the back makes the last record with the id the one that counts.
    for (auto it = data.profiles.rbegin(); it != data.profiles.rend(); ++it)
        if (it->id == id) {
            record = &*it;
            break;
        }
    if (record == nullptr)
        return false;

    layout.name = WithoutBang(record->name);
    layout.advanced = record->advanced != 0;
    layout.landscape = record->orientation != 0;
    layout.parts = layout::LayoutParts(*record, data.subjects);
    layout.sections.clear();
    // layout.parts keeps the whole page, but only the fillable parts become sections. A section
    // number therefore counts fillable parts, not all parts.
    for (const page::Part& part : layout.parts) {
        if (!IsReportSectionKind(part.kind))
            continue;
        startingTexts.push_back(part.text);
        ReportSection section;
        section.title = legacy::SubjectTitle(data.subjects, part.subject);
        // There is no break, so the last subject with the id gives the bank; with no such subject
        // the section keeps its default.
        for (const legacy::Subject& subject : data.subjects)
            if (subject.id == part.subject)
                section.bank = subject.bank;
        section.subject = part.subject;
        section.minWords = part.minWords;
        section.maxWords = part.maxWords;
        section.grid = part.kind == page::kGrid;
        layout.sections.push_back(std::move(section));
    }
    return true;
}

// LoadReportLayout and SectionTextOrDefault both number sections by this test. If they used
// different tests, section n would point at the wrong part.
bool IsReportSectionKind(int32_t kind)
{
    return kind == page::kReport || kind == page::kGrid;
}

namespace {

// The head's and deputy's signatures, the logo, and every picture's facts.
void FillPictures(const SchoolData& data, ReportPictures& pictures)
{
    pictures.logo = data.details.image;
    int64_t head = legacy::ToInt(data.details.headteacher);
    int64_t deputy = legacy::ToInt(data.details.deputyhead);
    // The two comparisons are independent, so one user may supply both signatures. Of several
    // users with the same id the last one's picture stays.
    for (const legacy::User& user : data.users) {
        if (user.id == 0)
            continue;
        if (user.id == head)
            pictures.headSignature = user.image_id;
        if (user.id == deputy)
            pictures.deputySignature = user.image_id;
    }
    for (const legacy::Image& image : data.images) {
        PictureInfo& info = pictures.pictures[image.id];
        // A repeated image id overwrites the facts, so the last record counts here, while byName
        // below keeps the first image of a name.
        info = {image.offsetx, image.offsety, image.resizex, image.resizey, image.crc, image.imagetype_id};
        std::string name = ToLower(Trim(image.name));
        if (!name.empty())
            pictures.byName.emplace(std::move(name), image.id); // keeps the first
    }
}

// The pupils of the view in table order, each with its document, class and
// layout id. slot is the report set's layout slot.
std::vector<Chosen> ChoosePupils(const SchoolData& data, const ReportSetView& view, int32_t slot,
                                 const std::vector<int32_t>* allowed)
{
    // Lookups made once, so a large school builds in one pass over each table.
    std::unordered_map<int32_t, const legacy::Form*> formById;
    formById.reserve(data.forms.size());
    for (const legacy::Form& f : data.forms)
        formById.emplace(f.id, &f); // keeps the first, as FindClass does
    std::unordered_map<int32_t, const legacy::Document*> documentOf;
    // A pupil without an entry in this map has no document in the report set.
    for (const legacy::Document& document : data.documents)
        if (document.report_id == view.report)
            documentOf[document.student_id] = &document; // the last one counts

    const int32_t form = view.form;
    std::vector<Chosen> chosen;
    chosen.reserve(data.students.size());
    for (const legacy::Student& student : data.students) {
        Chosen c;
        c.student = &student;
        auto doc = documentOf.find(student.id);
        c.document = doc != documentOf.end() ? doc->second : nullptr;
        // A past set lists just the pupils who have a document in it, under the class stored
        // there: a document of class 12 keeps a pupil in 12 even if they are now in 15. A stored
        // class of 0 falls back to the present one.
        if (view.past) {
            if (c.document == nullptr)
                continue;
            c.form = c.document->form_id != 0 ? c.document->form_id : student.form_id;
        } else {
            c.form = student.form_id;
        }
        // These three tests take one kind of view each. With form 0 none of them applies and every
        // pupil still here is kept; allowed matters to the all-classes view alone.
        if (form == kNotInAClass && c.form != 0)
            continue;
        if (form == kAllClasses
            && (c.form < 1 || (allowed != nullptr && std::find(allowed->begin(), allowed->end(), c.form) == allowed->end())))
            continue;
        if (form >= 1 && c.form != form)
            continue;

        // In a past view the document can't be null at this point, as pupils without one were
        // skipped above.
        c.layout = view.past ? c.document->profile_id : student.profile_id;
        // A layout of 0 means the pupil has none of their own and takes the class's. It stays 0
        // when the class isn't found or has no layout.
        if (c.layout == 0) {
            auto f = formById.find(c.form);
            if (f != formById.end())
                c.layout = ClassLayout(*f->second, slot);
        }
        chosen.push_back(c);
    }
    return chosen;
}

// The class's own layout; for a view of no one class, the layout most of
// its pupils use.
int32_t MainLayoutId(const SchoolData& data, int32_t form, int32_t slot, const std::vector<Chosen>& chosen)
{
    // The class must exist, because the result of FindClass is used at once; MakeReportSetView
    // returns early for an unknown class before it gets here.
    if (form >= 1)
        return ClassLayout(*FindClass(data, form), slot);
    // Pupils with no layout aren't counted. Two pupils on layout 4 and two on layout 9 give 4;
    // when nobody has a layout the answer is 0.
    std::map<int32_t, int> counts;
    for (const Chosen& c : chosen)
        if (c.layout != 0)
            counts[c.layout]++;
    int32_t mainId = 0;
    int best = 0;
    for (const auto& [id, count] : counts) // ascending ids: a tie keeps the smallest
        if (count > best) {
            best = count;
            mainId = id;
        }
    return mainId;
}

// Stored section texts of this set for each pupil id, in table order: the
// subjects and indices into data.paragraphs of pupil id k's texts are those
// from first[k] to first[k + 1]. Only the chosen pupils' texts, so one class
// of a large school stays quick. The subject is kept beside each index so
// that looking for one reads no paragraph record.
struct TextIndex {
    struct Text {
        int32_t subject;
        uint32_t paragraph;
    };
    std::unordered_map<int32_t, uint32_t> pupilOf; // student id -> k
    // Holds one entry more than there are pupils, so that first[k + 1] exists for the last pupil
    // as well.
    std::vector<uint32_t> first;
    std::vector<Text> paragraphs;

    std::pair<const Text*, const Text*> Of(int32_t student) const
    {
        auto k = pupilOf.find(student);
        // A null pair is an empty range, so callers can loop over it without a test of their own.
        if (k == pupilOf.end())
            return {nullptr, nullptr};
        return {paragraphs.data() + first[k->second], paragraphs.data() + first[k->second + 1]};
    }
};

TextIndex IndexStoredTexts(const SchoolData& data, int32_t report, const std::vector<Chosen>& chosen)
{
    TextIndex index;
    index.pupilOf.reserve(chosen.size());
    // A repeated student id isn't added again, and the size then doesn't grow, so the numbers run
    // from 0 without gaps.
    for (const Chosen& c : chosen)
        index.pupilOf.emplace(c.student->id, uint32_t(index.pupilOf.size()));
    // Counted, then placed: each pupil's texts stay in table order.
    const uint32_t none = UINT32_MAX;
    std::vector<uint32_t> pupilOfText(data.paragraphs.size(), none);
    // Counts are kept one place to the right of their pupil, so that the running sums below turn
    // straight into starting positions.
    std::vector<uint32_t> counts(index.pupilOf.size() + 1, 0);
    for (size_t i = 0; i < data.paragraphs.size(); i++) {
        const legacy::Paragraph& p = data.paragraphs[i];
        if (p.report_id != report)
            continue;
        auto k = index.pupilOf.find(p.student_id);
        if (k == index.pupilOf.end())
            continue;
        pupilOfText[i] = k->second;
        counts[k->second + 1]++;
    }
    // Two pupils with 2 and 3 texts have counts 0, 2, 3, which become 0, 2, 5: pupil 0 owns places
    // 0 and 1, pupil 1 owns 2 to 4, and the last number is the total.
    for (size_t k = 1; k < counts.size(); k++)
        counts[k] += counts[k - 1];
    // The copy must be taken before the next loop, which moves each number in counts forward as it
    // places texts.
    index.first = counts;
    index.paragraphs.resize(counts.back());
    // Going through the table in order and taking each pupil's next free place is what keeps their
    // texts in table order. FillSections relies on that to find the last one.
    for (size_t i = 0; i < pupilOfText.size(); i++)
        if (pupilOfText[i] != none)
            index.paragraphs[counts[pupilOfText[i]]++] = {data.paragraphs[i].subject_id, uint32_t(i)};
    return index;
}

ReportPupil MakePupil(const SchoolData& data, const Chosen& c, int32_t viewForm, ClassInfoMap& classes)
{
    const legacy::Student& s = *c.student;
    ReportPupil pupil;
    // With no forename the known-as name takes its place, and the line below then leaves knownAs
    // empty so the same name isn't given twice.
    pupil.forename = s.forename.empty() ? s.knownas : s.forename;
    pupil.knownAs = s.knownas != pupil.forename ? s.knownas : std::string();
    pupil.surname = s.surname;
    pupil.gender = s.gender;
    pupil.upn = s.upn;
    pupil.portrait = s.image_id;
    pupil.student = s.id;
    pupil.profile = s.profile_id;
    pupil.year = s.year_id;
    // Keeps the first ten characters, so "2015-09-01T00:00:00" becomes "2015-09-01"; anything
    // shorter gives an empty date.
    pupil.dob = s.dob.size() >= 10 ? s.dob.substr(0, 10) : std::string();
    // Zero and negative numbers of copies become 1.
    pupil.copies = s.copies < 2 ? 1 : s.copies;
    pupil.form = c.form;
    if (c.form >= 1) {
        const ClassInfo& info = MakeClassInfo(classes, data, c.form);
        pupil.className = info.name;
        pupil.classOrder = info.order;
        // A view of one class holds the class facts itself. In a view of several classes each
        // pupil has to carry their own, and ownClass tells IdForKey to use them.
        if (viewForm < 1) {
            pupil.ownClass = true;
            pupil.yearName = info.yearName;
            pupil.teachers = info.teachers;
            pupil.signatures = info.signatures;
            pupil.classPhoto = info.photo;
        }
    } else if (c.form == 0 && viewForm < 1) {
        // A pupil in no class gets the mark with empty lists, so IdForKey finds no teacher
        // signature or class photo for them.
        pupil.ownClass = true;
    }
    return pupil;
}

// The layouts other than the main one, loaded once each, with their ids and
// starting texts beside them.
struct OtherLayouts {
    std::vector<int32_t> ids;
    std::vector<std::vector<std::string>> texts;
};

// The index into view.layouts of layout id, loaded on first use; -1 for the
// main layout or an id with no record.
int32_t OtherLayoutIndex(const SchoolData& data, int32_t id, int32_t mainId, ReportSetView& view, OtherLayouts& others)
{
    if (id == mainId)
        return -1;
    auto known = std::find(others.ids.begin(), others.ids.end(), id);
    if (known != others.ids.end())
        return int32_t(known - others.ids.begin());
    ReportLayout other;
    std::vector<std::string> otherTexts;
    // Nothing has been added yet when this fails, so the three lists stay in step and the pupil
    // falls back to the main layout.
    if (!LoadReportLayout(data, id, other, otherTexts))
        return -1;
    view.layouts.push_back(std::move(other));
    others.ids.push_back(id);
    others.texts.push_back(std::move(otherTexts));
    return int32_t(view.layouts.size()) - 1;
}

// One section per report section of the layout: the last stored text for
// its subject, else the layout's starting text, and the saved copy of both.
void FillSections(const SchoolData& data, int32_t student, const ReportLayout& layout,
                  const std::vector<std::string>& starting, const TextIndex& texts, ReportRow& row)
{
    const auto [pupilFirst, pupilEnd] = texts.Of(student);
    // The records lie anywhere in a large table: ask for all of them at
    // once rather than wait for each in turn.
    for (const TextIndex::Text* it = pupilFirst; it != pupilEnd; ++it) {
        const char* record = reinterpret_cast<const char*>(&data.paragraphs[it->paragraph]);
        // Prefetching is a hint to the processor, one request for every 64 bytes of the record; it
        // changes no result.
        for (size_t line = 0; line < sizeof(legacy::Paragraph); line += 64)
            __builtin_prefetch(record + line);
    }
    row.sections.resize(layout.sections.size());
    for (size_t n = 0; n < layout.sections.size(); n++) {
        Section& section = row.sections[n];
        const int32_t subject = layout.sections[n].subject;
        const legacy::Paragraph* last = nullptr; // of several, the last in table order counts
        // The loop runs to the end because a later text of the subject replaces an earlier one.
        // Two sections of the same subject both get that same record.
        for (const TextIndex::Text* it = pupilFirst; it != pupilEnd; ++it) {
            if (it->subject != subject)
                continue;
            const legacy::Paragraph& p = data.paragraphs[it->paragraph];
            last = &p;
            // A row without a document record takes the document id from the first text that
            // matches a section.
            if (row.document == 0)
                row.document = p.document_id;
        }
        if (last) {
            const legacy::Paragraph& p = *last;
            section.paragraph = p.id;
            section.unreadable = p.unreadable;
            // An unreadable text isn't copied, and the mark keeps the starting text below from
            // standing in for it. KeepUnsavedSections won't write over such a section either.
            if (!p.unreadable)
                section.text = p.body;
            section.state = StateFromStored(p.state_id);
            section.assessment = AssessmentFromStored(p.assessment_id);
            section.checksum = p.checksum;
            section.grade = p.grade;
            section.result = p.assesstext;
            section.scaler = p.scaler;
        }
        if (!section.unreadable && IsBlank(section.text) && n < starting.size())
            section.text = starting[n];
        // The saved copy is taken after the starting text went in, so text and savedText begin
        // equal and the starting text alone doesn't look like an edit.
        section.savedText = section.text;
        section.savedState = section.state;
        section.savedAssessment = section.assessment;
        section.savedScaler = section.scaler;
        section.savedResult = section.result;
        section.savedGrade = section.grade;
    }
}

} // namespace

ReportSetView MakeReportSetView(const SchoolData& data, int32_t form, int32_t report,
                                const std::vector<int32_t>* allowed)
{
    ReportSetView view;
    view.form = form;
    view.report = report;

    const legacy::Report* set = nullptr;
    // The last record with the id counts. When there is none, set stays null, the name stays empty
    // and the first layout slot is used.
    for (auto it = data.reports.rbegin(); it != data.reports.rend(); ++it)
        if (it->id == report) {
            set = &*it;
            break;
        }
    view.past = report != data.details.report;
    view.style = page::StyleFromSettings(data.details.variables);
    // Must follow the line above, which replaces the whole style and would wipe the grades.
    view.style.grades = legacy::ParseFlaggedLines(data.details.grades);
    if (set != nullptr)
        view.reportName = set->name;
    const int32_t slot = set != nullptr ? set->layout_id : 0;

    ClassInfoMap classes;
    if (form >= 1) {
        // An unknown class gives a view with the set's name and style but no pupils, rows or
        // pictures.
        if (FindClass(data, form) == nullptr)
            return view;
        const ClassInfo& info = MakeClassInfo(classes, data, form);
        view.className = info.name;
        view.yearName = info.yearName;
        view.teachers = info.teachers;
        view.pictures.teacherSignatures = info.signatures;
        view.pictures.classPhoto = info.photo;
    } else {
        view.className = form == kNotInAClass ? "Not in a class" : "All classes";
    }
    FillPictures(data, view.pictures);

    const std::vector<Chosen> chosen = ChoosePupils(data, view, slot, allowed);
    const int32_t mainId = MainLayoutId(data, form, slot, chosen);
    std::vector<std::string> mainTexts;
    // The result isn't tested: with no such record the main layout stays empty, and rows that use
    // it get no sections.
    LoadReportLayout(data, mainId, view.layout, mainTexts);
    const TextIndex texts = IndexStoredTexts(data, report, chosen);

    OtherLayouts others;
    view.pupils.reserve(chosen.size());
    view.rows.reserve(chosen.size());
    for (const Chosen& c : chosen) {
        ReportPupil pupil = MakePupil(data, c, form, classes);
        ReportRow row;
        if (c.document != nullptr) {
            const legacy::Document& d = *c.document;
            row.document = d.id;
            row.attended = d.attended;
            row.late = d.late;
            row.unauthorised = d.unauthorised;
            row.total = d.total;
            pupil.app = d.app;
        }
        // Has to come before the reference below is taken, because adding a layout can move the
        // elements of view.layouts. The reference is good until the next pupil's turn.
        row.layout = OtherLayoutIndex(data, c.layout, mainId, view, others);
        const bool own = row.layout >= 0;
        const ReportLayout& layout = own ? view.layouts[size_t(row.layout)] : view.layout;
        pupil.layoutName = layout.name;
        FillSections(data, c.student->id, layout, own ? others.texts[size_t(row.layout)] : mainTexts, texts, row);
        // Pupil and row are added together, so the same index means the same pupil in both lists;
        // FindPupilRow and KeepUnsavedSections depend on it.
        view.pupils.push_back(std::move(pupil));
        view.rows.push_back(std::move(row));
    }
    return view;
}

bool ReportSetView::IsGridSection(int r, int n) const
{
    const ReportLayout& own = LayoutForRow(r);
    return n >= 0 && n < int(own.sections.size()) && own.sections[size_t(n)].grid;
}

std::string ReportSetView::SectionTextOrDefault(int r, int n) const
{
    if (r < 0 || r >= int(rows.size()))
        return {};
    const std::vector<Section>& sections = rows[size_t(r)].sections;
    if (n >= 0 && n < int(sections.size()) && !IsBlank(sections[size_t(n)].text))
        return sections[size_t(n)].text;
    // Counts fillable parts alone: with a heading, a report part, a picture and a grid, n = 1 is
    // the grid. A negative n or one past the last section matches nothing and gives an empty text.
    int index = 0;
    for (const page::Part& part : LayoutForRow(r).parts) {
        if (!IsReportSectionKind(part.kind))
            continue;
        if (index++ == n)
            return part.text;
    }
    return {};
}

namespace {

// The number a C program would read from the text: leading white space, a
// sign, the digits up to the first other character; 0 when there are none.
int64_t CInteger(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        i++;
    bool negative = false;
    // Either sign is stepped over, but only "-" sets the flag: "-3x" reads as -3 and "+3" as 3.
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t value = 0;
    // Each step is capped at 2147483648, so a long row of digits can't overflow 64 bits:
    // "99999999999" gives 2147483648, which IdForKey then finds out of range.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; i++)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), std::numeric_limits<int32_t>::max() + int64_t(1));
    return negative ? -value : value;
}

} // namespace

// Gives 0 when there is no such picture or the key is unknown. A null pupil is allowed: the
// portrait is then 0 and class pictures come from the view.
int32_t ReportPictures::IdForKey(const std::string& key, const ReportPupil* pupil) const
{
    const bool ownClass = pupil != nullptr && pupil->ownClass;
    const std::vector<int32_t>& signatures = ownClass ? pupil->signatures : teacherSignatures;
    static const std::string kTeacherN = "signature:teacher:";
    static const std::string kImage = "image:";

    if (key == "logo")
        return logo;
    if (key == "portrait")
        return pupil != nullptr ? pupil->portrait : 0;
    if (key == "signature:head")
        return headSignature;
    if (key == "signature:deputy")
        return deputySignature;
    if (key == "signature:teacher")
        return signatures.empty() ? 0 : signatures.front();
    if (key.compare(0, kTeacherN.size(), kTeacherN) == 0) {
        // Numbers count from 0, so "signature:teacher:1" is the second signature in the list. With
        // no digits the number is 0, the first signature; negative or too large gives 0, no
        // picture.
        int64_t n = CInteger(key.substr(kTeacherN.size()));
        return n >= 0 && n < int64_t(signatures.size()) ? signatures[size_t(n)] : 0;
    }
    if (key == "classphoto")
        return ownClass ? pupil->classPhoto : classPhoto;
    if (key.compare(0, kImage.size(), kImage) == 0) {
        // FillPictures stored these names trimmed and lower-cased.
        auto found = byName.find(key.substr(kImage.size()));
        return found != byName.end() ? found->second : 0;
    }
    return 0;
}

} // namespace qv

namespace qv {

namespace {

// Which occurrence of its subject (with the same grid flag) section n is.
int Occurrence(const ReportLayout& layout, size_t n)
{
    // In a layout with subjects 5, 7, 5 and equal grid flags, section 2 gives 1, as one like it
    // comes before.
    int k = 0;
    for (size_t i = 0; i < n; i++)
        if (layout.sections[i].subject == layout.sections[n].subject && layout.sections[i].grid == layout.sections[n].grid)
            k++;
    return k;
}

int FindOccurrence(const ReportLayout& layout, const ReportSection& wanted, int k)
{
    // k goes down only at a section that matches in subject and grid flag, because && stops before
    // it otherwise. With k = 1 the first match lowers it to 0 and the second is returned.
    for (size_t i = 0; i < layout.sections.size(); i++)
        if (layout.sections[i].subject == wanted.subject && layout.sections[i].grid == wanted.grid && k-- == 0)
            return int(i);
    return -1;
}

} // namespace

int FindPupilRow(const ReportSetView& view, int32_t student)
{
    // The index is tested before it is lowered, so this backward loop ends properly at 0 and does
    // nothing for an empty list.
    for (size_t i = view.pupils.size(); i-- > 0;)
        if (view.pupils[i].student == student)
            return int(i);
    return -1;
}

int KeepUnsavedSections(const ReportSetView& from, ReportSetView& to)
{
    int lost = 0;
    for (size_t r = 0; r < from.rows.size() && r < from.pupils.size(); r++) {
        const ReportLayout& oldLayout = from.LayoutForRow(int(r));
        const std::vector<Section>& oldSections = from.rows[r].sections;
        int target = -1;
        for (size_t n = 0; n < oldSections.size() && n < oldLayout.sections.size(); n++) {
            if (!oldSections[n].IsDirty())
                continue;
            // The row is looked for at the first dirty section and reused for the rest; a row with
            // no edits costs no search.
            if (target < 0)
                target = FindPupilRow(to, from.pupils[r].student);
            int m = -1;
            // Student id 0 identifies nobody, so edits under it count as lost rather than land on
            // another pupil with id 0.
            if (target >= 0 && from.pupils[r].student != 0)
                m = FindOccurrence(to.LayoutForRow(target), oldLayout.sections[n], Occurrence(oldLayout, n));
            std::vector<Section>* sections = target >= 0 ? &to.rows[size_t(target)].sections : nullptr;
            // One test covers a pupil who is gone, a section the new layout lacks and one that
            // can't be read. The edit is counted, not dropped silently, so the caller can tell the
            // teacher.
            if (m < 0 || sections == nullptr || size_t(m) >= sections->size() || (*sections)[size_t(m)].unreadable) {
                lost++;
                continue;
            }
            Section& s = (*sections)[size_t(m)];
            const Section& old = oldSections[n];
            s.text = old.text;
            s.state = old.state;
            s.assessment = old.assessment;
            s.grade = old.grade;
            s.result = old.result;
            s.scaler = old.scaler;
            s.paragraph = old.paragraph;
            s.checksum = old.checksum;
            // The saved values come along too, so the edit is still measured against what the
            // teacher began with and not against the newly loaded text.
            s.savedText = old.savedText;
            s.savedState = old.savedState;
            s.savedAssessment = old.savedAssessment;
            s.savedGrade = old.savedGrade;
            s.savedResult = old.savedResult;
            s.savedScaler = old.savedScaler;
        }
    }
    return lost;
}

} // namespace qv
