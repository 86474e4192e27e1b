/*
 * Checks the texts and rules behind working offline: folder names, the teacher's entropy, the
 * users list, the copy of the server's replies and the list of changes still to be sent. File
 * texts are compared character for character and then read back, so member order is part of what
 * is fixed. The change tests follow an entry round: ApplyPendingChanges puts stored entries into a
 * view as unsaved sections, RebuildPendingList turns unsaved sections back into entries, and
 * OnlyTakenOut tells whether a list has merely lost some. Apply and rebuild both start from
 * SmallView, where entries are matched by report set, pupil and subject.
 */
#include <gtest/gtest.h>

#include "core/json.h"
#include "core/sha.h"
#include "school/offline_files.h"
#include "server/fields.h"

using namespace qv;

TEST(OfflineFiles, FolderNamesKeepOrdinaryNamesAndNeverLeaveTheirFolder)
{
    // ASCII letters are lower-cased and bytes above ASCII pass through. Other bytes that can't
    // stand are written as "%" and two hex digits. A dot is escaped only at the start or end, so
    // "../x" becomes "%2e.%2fx". Names that Windows reserves for devices have their first letter
    // escaped, with or without an extension, while "comma" is left alone. The empty name gives a
    // bare "%", which can't clash, since a real "%" becomes "%25".
    struct Case {
        const char* name;
        const char* folder;
    } cases[] = {
        {"Oakfield", "oakfield"},       {"ABC", "abc"},          {"a.smith", "a.smith"},   {"J O'Neil", "j o'neil"},
        {"zoë", "zo\xC3\xAB"},          {"..", "%2e%2e"},        {".", "%2e"},             {"../x", "%2e.%2fx"},
        {"a/b", "a%2fb"},               {"a\\b", "a%5cb"},       {"c:", "c%3a"},           {"x\n", "x%0a"},
        {" lead", "%20lead"},           {"trail.", "trail%2e"},  {"con", "%63on"},         {"NUL.txt", "%6eul.txt"},
        {"com1", "%63om1"},             {"comma", "comma"},      {"50%", "50%25"},         {"", "%"},
    };
    for (const Case& c : cases) EXPECT_EQ(FolderName(c.name), c.folder) << c.name;
    // "../x" keeps its inner "." but the "/" can't split the path.
    EXPECT_EQ(FolderName("../x").find('/'), std::string::npos) << FolderName("../x");
    // The escape character is escaped, so names stay apart.
    EXPECT_NE(FolderName("a/b"), FolderName("a%2fb"));
}

TEST(OfflineFiles, TeacherEntropyIsTheDigestOfCodeLoginAndPasswordDigest)
{
    // The school code and login go in lower-cased, so "Oakfield" and "BJones" give the same digest
    // however they are typed.
    std::string expected = Sha1Hex("nb-harbour--oakfield--bjones--" + legacy::PasswordDigest("Secret"));
    EXPECT_EQ(TeacherEntropy("Oakfield", "BJones", "Secret"), expected);
    EXPECT_NE(TeacherEntropy("Oakfield", "BJones", "secret"), expected); // the password's case counts
    // SHA-1 gives 20 bytes, which is 40 hex digits.
    EXPECT_EQ(expected.size(), 40u);
}

TEST(OfflineFiles, UsersListRoundTrip)
{
    // The ids 7 and 8 are not written to the file, so the users read back have id 0.
    std::vector<legacy::UserName> users = {{7, "bjones", "Ben \"B\" Jones"}, {8, "zoe", "Zoë"}};
    std::string text = FormatUsersList(users);
    EXPECT_EQ(text, R"([{"login":"bjones","fullname":"Ben \"B\" Jones"},{"login":"zoe","fullname":"Zoë"}])");
    // The list starts with an old entry to show that reading replaces the contents and doesn't add
    // to them.
    std::vector<legacy::UserName> back = {{1, "old", "Old"}};
    ASSERT_TRUE(ParseUsersList(text, back));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0], (legacy::UserName{0, "bjones", "Ben \"B\" Jones"}));
    // "{}" is valid JSON but not a list. The call fails and the caller's list stays as it was.
    std::vector<legacy::UserName> untouched = {{1, "old", "Old"}};
    EXPECT_FALSE(ParseUsersList("{}", untouched));
    EXPECT_EQ(untouched.size(), 1u);
}

TEST(OfflineFiles, CopyFileEmbedsRepliesAndSetsInOrder)
{
    // Entries go in out of order and come out sorted: replies by name, sets by number, so -5 comes
    // before 12. The empty "getforms" reply and set 3, which has no paragraphs, are left out
    // altogether. The space after the comma in "getusers" is kept when writing and lost when
    // reading.
    OfflineCopy copy;
    copy.replies["getusers"] = R"({"status":"ok", "users":[]})";
    copy.replies["getdetails"] = R"({"status":"ok"})";
    copy.replies["getforms"] = "";
    copy.sets[12] = {"2025-01-01 10:00:00", R"({"documents":[]})", R"({"paragraphs":[1]})"};
    copy.sets[-5] = {"s", "{}", "[]"};
    copy.sets[3] = {"no paragraphs", "{}", ""};
    std::string text = FormatOfflineCopy(copy, "05/03/2026 14:30");
    EXPECT_EQ(text, R"({"v":1,"saved":"05/03/2026 14:30","replies":{"getdetails":{"status":"ok"},)"
                    R"("getusers":{"status":"ok", "users":[]}},"sets":{"-5":{"stamp":"s","documents":{},)"
                    R"("paragraphs":[]},"12":{"stamp":"2025-01-01 10:00:00","documents":{"documents":[]},)"
                    R"("paragraphs":{"paragraphs":[1]}}}})");

    OfflineCopy back;
    ASSERT_TRUE(ParseOfflineCopy(text, back));
    EXPECT_EQ(back.saved, "05/03/2026 14:30");
    ASSERT_EQ(back.replies.size(), 2u);
    EXPECT_EQ(back.replies["getusers"], R"({"status":"ok","users":[]})"); // compact now
    ASSERT_EQ(back.sets.size(), 2u);
    EXPECT_EQ(back.sets[-5].paragraphs, "[]");
    EXPECT_EQ(back.sets[12].stamp, "2025-01-01 10:00:00");
}

// With a set's paragraphs given beside the copy: the text is the one the
// copy would give holding them, and a set the copy lacks isn't made.
TEST(OfflineFiles, CopyFileWithOneSetsParagraphsGivenBeside)
{
    OfflineCopy copy;
    copy.replies["getdetails"] = R"({"status":"ok"})";
    // The old text must not appear once a new one is given beside it, while set 3 must still be
    // written with its own paragraphs.
    copy.sets[12] = {"2025-01-01 10:00:00", R"({"documents":[]})", R"({"paragraphs":["old"]})"};
    copy.sets[3] = {"s", "{}", R"({"paragraphs":[3]})"};
    OfflineCopy holding = copy;
    holding.sets[12].paragraphs = R"({"paragraphs":["new"]})";
    EXPECT_EQ(FormatOfflineCopy(copy, "now", 12, R"({"paragraphs":["new"]})"), FormatOfflineCopy(holding, "now"));
    EXPECT_EQ(FormatOfflineCopy(copy, "now", 7, R"({"paragraphs":["new"]})"), FormatOfflineCopy(copy, "now"));
    // Given texts that are no JSON leave the set out, as its own would.
    holding.sets[12].paragraphs = "not json";
    // Set 12 drops out of both texts and set 3 remains.
    EXPECT_EQ(FormatOfflineCopy(copy, "now", 12, "not json"), FormatOfflineCopy(holding, "now"));
}

TEST(OfflineFiles, ARepliesThatIsNoJsonValueCantSpoilTheFile)
{
    // Of five replies only two can be embedded. A web page, a value with something after it and a
    // value cut short are each dropped, because any of them pasted in would make the whole file
    // unreadable.
    OfflineCopy copy;
    copy.replies["getdetails"] = "\xEF\xBB\xBF{\"status\":\"ok\"}"; // a byte-order mark first
    copy.replies["getforms"] = "<html>Proxy error</html>";
    copy.replies["getprofiles"] = "\xEF\xBB\xBF\xEF\xBB\xBF" "22"; // two marks: both go
    copy.replies["getusers"] = R"({"status":"ok"} trailing)";
    copy.replies["getimages"] = R"({"status":"ok","images":[)";
    copy.sets[1] = {"x", "{\"documents\":[]}", "not json"};
    std::string text = FormatOfflineCopy(copy, "now");
    qv::json::Value file;
    // Parsing with the general reader shows that the file is sound JSON by itself, apart from what
    // ParseOfflineCopy might tolerate.
    ASSERT_TRUE(qv::json::Parse(text, file)) << text;
    OfflineCopy back;
    ASSERT_TRUE(ParseOfflineCopy(text, back));
    ASSERT_EQ(back.replies.size(), 2u);
    EXPECT_EQ(back.replies["getdetails"], R"({"status":"ok"})");
    EXPECT_EQ(back.replies["getprofiles"], "22");
    // Good documents don't save the set: with unusable paragraphs it is left out whole.
    EXPECT_TRUE(back.sets.empty());
}

TEST(OfflineFiles, CopyWithNoRepliesStillLoadsItsSets)
{
    OfflineCopy back;
    // An empty "replies" is no failure, and the key " 7x" is read as the number 7.
    ASSERT_TRUE(ParseOfflineCopy(R"({"v":1,"saved":"x","replies":{},"sets":{" 7x":{"stamp":"a"}}})", back));
    EXPECT_TRUE(back.replies.empty());
    ASSERT_EQ(back.sets.count(7), 1u);
    // A missing member is read back as the text "null", not as an empty string.
    EXPECT_EQ(back.sets[7].documents, "null");
    EXPECT_FALSE(ParseOfflineCopy("sealed for someone else", back));
}

TEST(OfflineFiles, PendingFileFormatAndFallbacks)
{
    // The initialisers end with text, checksum, result, while the file puts the checksum before
    // the text.
    std::vector<PendingChange> pending = {{7, 100, -5, 1, -1, 0, "Tom \"reads\"\n", "", ""},
                                          {7, 101, 20, 2, 2, 900, "Zoë", "123", "Above"}};
    std::string text = FormatPending(pending);
    EXPECT_EQ(text, R"([{"report":7,"student":100,"subject":-5,"state":1,"assessment":-1,"paragraph":0,)"
                    R"("checksum":"","text":"Tom \"reads\"\n","result":""},{"report":7,"student":101,"subject":20,)"
                    R"("state":2,"assessment":2,"paragraph":900,"checksum":"123","text":"Zoë","result":"Above"}])");
    std::vector<PendingChange> back = ParsePending(text);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].text, pending[0].text);
    EXPECT_EQ(back[1].paragraph, 900);

    // A number given as a string is accepted, and a missing assessment becomes -1, not 0.
    std::vector<PendingChange> sparse = ParsePending(R"([{"text":"x","state":"9"}])");
    ASSERT_EQ(sparse.size(), 1u);
    EXPECT_EQ(sparse[0].assessment, -1);
    EXPECT_EQ(sparse[0].state, 9); // not range-checked here
    // An object in place of a list gives no entries, as does an empty file.
    EXPECT_TRUE(ParsePending(R"({"report":1})").empty());
    EXPECT_TRUE(ParsePending("").empty());
}

namespace {

// Two pupils, two sections (subjects 20 and -5) of report set 7.
ReportSetView SmallView()
{
    ReportSetView view;
    view.report = 7;
    view.form = 1;
    // The last member is the subject id, by which a pending change finds its section.
    view.layout.sections = {{"Maths", "", 20}, {"Talking", "", -5}};
    view.pupils.resize(2);
    view.pupils[0].student = 100;
    view.pupils[1].student = 101;
    view.rows.resize(2);
    // Each row needs as many sections as the layout, since both are indexed by the same number.
    for (ReportRow& row : view.rows) row.sections.resize(2);
    return view;
}

} // namespace

TEST(OfflineFiles, ApplyingClampsAndSkipsUnreadableSections)
{
    ReportSetView view = SmallView();
    view.rows[1].sections[0].unreadable = true;
    // Only the first and last entries are applied. The second meets the unreadable section and the
    // third belongs to set 8. In the first, state -3 is raised to Empty, assessment 7 is lowered
    // to Above, and the empty checksum becomes "0". This differs from stored paragraphs, where
    // MakeReportSetView turns an assessment of 7 into None.
    std::vector<PendingChange> pending = {{7, 100, 20, -3, 7, 0, "Tom", "", "r"},
                                          {7, 101, 20, 1, 0, 0, "lost?", "1", ""},
                                          {8, 100, -5, 1, 0, 0, "another set", "", ""},
                                          {7, 100, -5, 2, 1, 0, "Talks", "55", ""}};
    EXPECT_EQ(ApplyPendingChanges(pending, view), 2);
    const Section& maths = view.rows[0].sections[0];
    EXPECT_EQ(maths.text, "Tom");
    EXPECT_EQ(maths.state, SectionState::Empty);
    EXPECT_EQ(maths.assessment, Assessment::Above);
    EXPECT_EQ(maths.checksum, "0");
    EXPECT_EQ(maths.result, "r");
    // The section has to count as unsaved, or the change would not be picked up by the next
    // rebuild.
    EXPECT_TRUE(maths.IsDirty());
    EXPECT_EQ(view.rows[0].sections[1].checksum, "55");
    EXPECT_EQ(view.rows[1].sections[0].text, ""); // unreadable: kept
    EXPECT_EQ(PendingAppliedMessage(1), "1 change made earlier will be sent to the school server.");
    EXPECT_EQ(PendingAppliedMessage(2), "2 changes made earlier will be sent to the school server.");
}

TEST(OfflineFiles, RebuildKeepsOtherEntriesThenTheDirtySections)
{
    ReportSetView view = SmallView();
    // This is the only section changed, so the only one that should be added to the list.
    view.rows[1].sections[1].text = "Zoë talks.";
    view.rows[1].sections[1].paragraph = 44;
    // The first entry belongs to a pupil in the open view, so the view decides: that section has
    // nothing unsaved and the entry goes. The other two are outside the view and stay, in their
    // old order, ahead of what is added.
    std::vector<PendingChange> old = {{7, 100, 20, 1, -1, 0, "open pupil: replaced", "", ""},
                                      {7, 555, 20, 1, -1, 0, "pupil elsewhere", "", ""},
                                      {8, 100, 20, 1, -1, 0, "another set", "", ""}};
    std::vector<std::pair<int, int>> kept;
    std::vector<PendingChange> list =
        RebuildPendingList(old, view, [&](int r, int n) { kept.emplace_back(r, n); });
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].text, "pupil elsewhere");
    EXPECT_EQ(list[1].text, "another set");
    EXPECT_EQ(list[2].student, 101);
    EXPECT_EQ(list[2].subject, -5);
    EXPECT_EQ(list[2].paragraph, 44);
    EXPECT_EQ(kept, (std::vector<std::pair<int, int>>{{1, 1}}));
}

TEST(OfflineFiles, AListOnlyTakenOutHasNothingNewOrChanged)
{
    // The entries share report set and subject, so they differ only in pupil and text.
    auto change = [](int32_t student, const char* text) {
        PendingChange c;
        c.report = 7;
        c.student = student;
        c.subject = 20;
        c.text = text;
        return c;
    };
    const std::vector<PendingChange> before = {change(1, "A."), change(2, "B."), change(3, "C.")};
    // Same pupil and text as the second entry, with only the state different, so comparing texts
    // alone would miss it.
    PendingChange restated = change(2, "B.");
    restated.state = 2;
    // The new list must be the old one with entries removed and the order kept. A, C passes
    // against A, B, C; C, A fails because nothing after C matches A. An unchanged list and an
    // empty one both pass.
    struct Case {
        std::vector<PendingChange> now;
        bool taken;
    } cases[] = {
        {before, true},
        {{change(1, "A."), change(3, "C.")}, true},
        {{}, true},
        {{change(2, "B. More."), change(3, "C.")}, false},      // changed text
        {{restated}, false},                                     // changed state
        {{change(1, "A."), change(3, "C."), change(4, "D.")}, false}, // a new one
        {{change(3, "C."), change(1, "A.")}, false},            // not the order it was
    };
    for (size_t i = 0; i < std::size(cases); i++)
        EXPECT_EQ(OnlyTakenOut(before, cases[i].now), cases[i].taken) << i;
}
