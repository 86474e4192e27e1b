// The Admin menu and the Pictures window in the real program on a virtual X
// screen, driven by real X input against the school server: the
// administrator's menu and a teacher's, read by tesseract; three pictures
// chosen and deleted, one of them gone from the server meanwhile. The
// screenshots are kept.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/base64.h"
#include "core/text.h"
#include "import/csv_formats.h"
#include "import/pupil_columns.h"
#include "platform/http.h"
#include "program_session.h"
#include "screen_words.h"
#include "server/fields.h"
#include "server/request.h"
#include "tests/support/mail_server.h"
#include "tests/support/pictures.h"
#include "tests/support/school_server.h"
#include "tests/support/stand_in.h"

#include "stb_image_write.h"

using namespace qvtest;

namespace {

std::string Png(int w, int h, uint8_t shade)
{
    std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3, shade);
    std::string out;
    stbi_write_png_to_func([](void* c, void* d, int n) { static_cast<std::string*>(c)->append(static_cast<char*>(d), size_t(n)); },
        &out, w, h, 3, rgb.data(), w * 3);
    return out;
}

class AdminWindowTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        if (qv::test::SchoolServer().http.empty())
            GTEST_SKIP() << "no school server (run the tests through ctest)";
        if (!HaveTesseract())
            GTEST_SKIP() << "tesseract-ocr (scripts/setup installs it)";
        code = qv::test::FreshSchoolCode("adminwindow");
        qv::json::Value school = qv::test::MadeUpSchool(code);
        qv::json::Value images = qv::json::MakeArray();
        const char* names[] = {"Crest", "Hall", "Signature"};
        for (int i = 0; i < 3; i++) {
            const std::string graphic = qv::Base64Url(Png(24, 16, uint8_t(60 * i)));
            qv::json::Value row = qv::json::MakeObject();
            row.Set("id", qv::json::MakeInt(41 + i));
            row.Set("name", qv::json::MakeString(names[i]));
            row.Set("imagetype_id", qv::json::MakeInt(0));
            row.Set("graphic", qv::json::MakeString(graphic));
            row.Set("crc", qv::json::MakeString(qv::legacy::TextChecksum(graphic)));
            images.Push(row);
        }
        school.Set("images", images);
        ASSERT_TRUE(qv::test::LoadSchool(school));
    }

    // Signs in as that user, remembered from an earlier day; the main window or 0.
    unsigned long SignIn(const std::string& login, const std::string& password)
    {
        std::filesystem::create_directories(dir / "data/Settings");
        if (!qv::test::WriteWholeFile(dir / "data/Settings/settings.ini",
                "licence=" + code + "\nlast_licence=0\nlast_user=" + login + "\nfit_width=false\n" + BridgeSettings()))
            return 0;
        unsigned long window = SignInReturning(program, code, login, password);
        if (!window)
            return 0;
        main = Shot(window, "admin_signed_in");
        return window;
    }

    // Opens the Admin menu from the toolbar; its words once it shows.
    std::vector<Word> OpenAdminMenu(unsigned long window, const std::string& shot, const std::string& expect)
    {
        std::vector<int> labels = qv::test::InkRuns(main, 3 + 37 + 3, 3 + 37 + 13, 10, 4);
        EXPECT_EQ(labels.size(), 10u);
        if (labels.size() != 10)
            return {};
        EXPECT_TRUE(Click(screen.Display(), window, labels[6], 30)); // Admin
        return ReadUntil(window, shot, expect);
    }

    // A word as OCR gives it may carry a stray quote or stop at either end.
    static std::string Bare(std::string text)
    {
        const std::string marks = "'\".,:;`\xE2\x80\x98\x99\x9C\x9D";
        while (!text.empty() && marks.find(text.back()) != std::string::npos) text.pop_back();
        size_t from = 0;
        while (from < text.size() && marks.find(text[from]) != std::string::npos) from++;
        return text.substr(from);
    }
    bool ClickWord(unsigned long window, const std::vector<Word>& words, const std::string& text, int minY = 0)
    {
        for (const Word& w : words)
            if ((w.text == text || Bare(w.text) == text) && w.y >= minY)
                return Click(screen.Display(), window, w.x + w.w / 2, w.y + w.h / 2);
        ADD_FAILURE() << "no word \"" << text << "\" below " << minY << " in:\n" << WordsText(words);
        return false;
    }

    Child program;
    std::string code;
    Picture main;
};

} // namespace

TEST_F(AdminWindowTest, TheAdministratorDeletesThreePicturesOneAlreadyGone)
{
    unsigned long window = SignIn(code, "office-pass");
    ASSERT_NE(window, 0ul);
    std::vector<Word> menu = OpenAdminMenu(window, "admin_menu_administrator", "wizard");
    // tesseract reads "AI" as "Al" and drops dots now and then: compared loosely.
    auto loose = [](std::string t) {
        t = qv::ToLower(t);
        std::replace(t.begin(), t.end(), 'l', 'i');
        t.erase(std::remove(t.begin(), t.end(), '.'), t.end());
        return t;
    };
    const std::string text = loose(WordsText(menu));
    for (const char* item : {"School details", "Report sets", "Classes", "Teachers", "Pupils", "Subjects",
             "Import pupils...", "Layouts", "Fonts, colours and page settings", "GDPR information", "Pictures",
             "Statement banks", "E-Mail Documents...", "School AI...", "AI actions", "New set of reports wizard"})
        EXPECT_NE(text.find(loose(item)), std::string::npos) << item << " not read in:\n" << text;
    EXPECT_EQ(text.find(loose("Only the school's administrator")), std::string::npos);

    // Pictures: every row chosen with a click and Ctrl+A, then Delete.
    ASSERT_TRUE(ClickWord(window, menu, "Pictures", 60));
    std::vector<Word> pictures = ReadUntil(window, "admin_pictures", "Used by");
    // The first row lies under the header (the names beside their
    // thumbnails are more than tesseract reads reliably).
    const Word* header = FindWord(pictures, "Used");
    const Word* name = FindWord(pictures, "Name");
    ASSERT_TRUE(header && name) << WordsText(pictures);
    ASSERT_TRUE(Click(screen.Display(), window, name->x + 60, header->y + header->h / 2 + 25));
    // The one chosen shows its settings and its picture (kept for a look).
    Shot(window, "admin_pictures_one");
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Control_L, XK_a}));
    pictures = ReadUntil(window, "admin_pictures_chosen", "3 pictures selected");
    ASSERT_NE(WordsText(pictures).find("3 pictures selected"), std::string::npos) << WordsText(pictures);

    // Meanwhile another computer deletes "Hall".
    qv::legacy::Request request = qv::legacy::Request::WithLogin(code, "office-pass");
    request.AddText("old", "42");
    qv::platform::HttpClientResult r = qv::platform::HttpPost(qv::test::SchoolServer().http + "/live/deleteimage",
        request.Body(), "application/json", 10000, {});
    ASSERT_NE(r.body.find("\"ok\""), std::string::npos) << r.body;

    ASSERT_TRUE(ClickWord(window, pictures, "Delete"));
    std::vector<Word> popup = ReadUntil(window, "admin_pictures_confirm", "undone");
    const Word* question = FindWord(popup, "these");
    ASSERT_NE(question, nullptr) << WordsText(popup);
    ASSERT_TRUE(ClickWord(window, popup, "Delete", question->y + question->h));
    std::vector<Word> after = ReadUntil(window, "admin_pictures_deleted", "Not deleted");
    EXPECT_NE(WordsText(after).find("Not deleted: Hall"), std::string::npos) << WordsText(after);
    // One request a picture, one after another; the two still there are gone.
    std::vector<std::string> asked;
    for (const qv::json::Value& entry : qv::test::ServerLog(code).items)
        if (entry.GetString("name") == "deleteimage")
            asked.push_back(entry.Get("body").GetString("old"));
    EXPECT_EQ(asked, (std::vector<std::string>{"42", "41", "42", "43"}));
}

TEST_F(AdminWindowTest, ATeacherSeesTheItemsDimmedAndWhy)
{
    unsigned long window = SignIn(qv::test::SchoolLogin("bjones", code), "teacher-pass");
    ASSERT_NE(window, 0ul);
    const std::string text = WordsText(OpenAdminMenu(window, "admin_menu_teacher", "administrator"));
    EXPECT_NE(text.find("Only the school's administrator can change these."), std::string::npos) << text;
    EXPECT_NE(text.find("School details"), std::string::npos) << text;
}

namespace {

// Where the list shows a pixel of that colour (the thumbnail of a picture
// of one colour), or {-1, -1}.
std::pair<int, int> FindColour(const Picture& p, qv::test::Rgb colour, int left, int right, int top, int bottom)
{
    for (int y = top; y < bottom && y < p.h; y++)
        for (int x = left; x < right && x < p.w; x++)
            if (qv::test::Near(p.At(x, y), colour, 6))
                return {x, y};
    return {-1, -1};
}

} // namespace

TEST_F(AdminWindowTest, TheAdministratorAddsAPictureFromAFileSeesItAndDeletesIt)
{
    qv::test::StandIns standIns(true); // the program finds this zenity first
    const std::filesystem::path file = dir / "logo.png";
    std::vector<uint8_t> rgb(size_t(300) * 200 * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = 210;
        rgb[i + 1] = 30;
        rgb[i + 2] = 40;
    }
    std::string png;
    stbi_write_png_to_func([](void* c, void* d, int n) { static_cast<std::string*>(c)->append(static_cast<char*>(d), size_t(n)); },
        &png, 300, 200, 3, rgb.data(), 300 * 3);
    ASSERT_TRUE(qv::test::WriteWholeFile(file, png));
    standIns.Add("zenity", file.string());

    unsigned long window = SignIn(code, "office-pass");
    ASSERT_NE(window, 0ul);
    ASSERT_TRUE(ClickWord(window, OpenAdminMenu(window, "admin_add_menu", "wizard"), "Pictures", 60));
    std::vector<Word> words = ReadUntil(window, "admin_add_window", "Used by");
    ASSERT_TRUE(ClickWord(window, words, "Add...", 700));
    // Loaded: the preview and its size show, and Save sends it.
    const qv::test::Rgb red{210, 30, 40};
    ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) { return FindColour(p, red, 600, 1080, 380, 700).first >= 0; }));
    Shot(window, "admin_add_loaded");
    ASSERT_TRUE(ClickWord(window, ReadScreenshotWords("admin_add_loaded"), "Save", 700));
    const bool thumbnail =
        WaitForPicture(window, [&](const Picture& p) { return FindColour(p, red, 200, 230, 280, 420).first >= 0; });
    Picture listed = Shot(window, "admin_add_listed");
    ASSERT_TRUE(thumbnail);
    const qv::json::Value saved = qv::test::ServerState(code);
    bool there = false;
    for (const qv::json::Value& image : saved.Get("images").items)
        there |= image.GetString("name") == "logo.png" && image.GetString("deleted_id").empty();
    EXPECT_TRUE(there);

    // Its thumbnail's row chosen, then Delete and Delete in the confirmation.
    auto [x, y] = FindColour(listed, red, 200, 230, 280, 420);
    ASSERT_TRUE(Click(screen.Display(), window, x + 60, y));
    ASSERT_TRUE(ClickWord(window, ReadUntil(window, "admin_add_chosen", "Delete"), "Delete", 700));
    std::vector<Word> popup = ReadUntil(window, "admin_add_confirm", "undone");
    const Word* warning = FindWord(popup, "undone.");
    ASSERT_NE(warning, nullptr) << WordsText(popup);
    ASSERT_TRUE(ClickWord(window, popup, "Delete", warning->y + warning->h));
    ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) { return FindColour(p, red, 200, 230, 280, 420).first < 0; }));
    const std::string said = WordsText(ReadUntil(window, "admin_add_deleted", "Deleted"));
    EXPECT_NE(said.find("Deleted 1 picture."), std::string::npos) << said;
}

TEST_F(AdminWindowTest, TheAdministratorAddsATeacherWithAGeneratedPassword)
{
    unsigned long window = SignIn(code, "office-pass");
    ASSERT_NE(window, 0ul);
    ASSERT_TRUE(ClickWord(window, OpenAdminMenu(window, "teachers_menu", "wizard"), "Teachers", 60));
    ASSERT_TRUE(ClickWord(window, ReadUntil(window, "teachers_window", "Sign-ins"), "Add", 700));
    std::vector<Word> words = ReadUntil(window, "teachers_new", "Full name");
    const Word* label = FindWord(words, "Full");
    ASSERT_NE(label, nullptr) << WordsText(words);
    ASSERT_TRUE(Click(screen.Display(), window, label->x + 200, label->y + label->h / 2));
    ASSERT_TRUE(TypeText(screen.Display(), window, "Mrs Ann Lee"));
    // The box's text cursor stands against the last letter, and an idle
    // program may show it for a while (tesseract then reads "Led"): the
    // words before it say the name went in.
    ASSERT_NE(WordsText(ReadUntil(window, "teachers_typed", "Mrs Ann")).find("Mrs Ann"), std::string::npos);
    ASSERT_TRUE(ClickWord(window, ReadScreenshotWords("teachers_typed"), "Generate"));
    words = ReadUntil(window, "teachers_generated", "password:");
    ASSERT_NE(WordsText(words).find("New password:"), std::string::npos) << WordsText(words);
    // "Save" sits one button left of "Close" at the row's right end; the
    // reader sometimes misses one of the two.
    const Word* add = nullptr;
    const Word* close = nullptr;
    for (const Word& w : words) {
        if (w.text == "Add" && w.y >= 700)
            add = &w;
        if (w.text == "Close" && w.y >= 700)
            close = &w;
    }
    ASSERT_TRUE(add || close) << WordsText(words);
    const int rowY = close ? close->y + close->h / 2 : add->y + add->h / 2;
    const int saveX = close ? close->x + close->w / 2 - 108 : 640 + 490 - 10 - 108 - 50;
    ASSERT_TRUE(Click(screen.Display(), window, saveX, rowY));
    const std::string said = WordsText(ReadUntil(window, "teachers_saved", "Give"));
    EXPECT_NE(said.find("(annlee)"), std::string::npos) << said;

    const qv::json::Value state = qv::test::ServerState(code);
    bool there = false;
    for (const qv::json::Value& user : state.Get("users").items)
        there |= user.GetString("login") == "annlee" && user.GetString("fullname") == "Mrs Ann Lee";
    EXPECT_TRUE(there);
}

namespace {

// How many pixels of the picture, in the rectangle, lie near that colour.
int CountColour(const Picture& p, qv::test::Rgb colour, int left, int top, int right, int bottom)
{
    int n = 0;
    for (int y = std::max(0, top); y < bottom && y < p.h; y++)
        for (int x = std::max(0, left); x < right && x < p.w; x++)
            n += qv::test::Near(p.At(x, y), colour, 12) ? 1 : 0;
    return n;
}

} // namespace

TEST_F(AdminWindowTest, TheAdministratorTestsTheMailSettingsAndEmailsTheClass)
{
    // A real mail server on loopback that refuses one family's address.
    qv::test::MailServer mail;
    ASSERT_TRUE(mail.Start({"--security", "plain", "--refuse", "ng@home.example.com"}));
    qv::json::Value school = qv::test::MadeUpSchool(code);
    qv::json::Value* details = school.Find("details");
    ASSERT_NE(details, nullptr);
    details->Set("variables", qv::json::MakeString("smtpserver=" + qv::Base64Url("localhost") + "\r\nsmtpport="
        + std::to_string(mail.port) + "\r\nsmtpssl=0\r\nsmtpfrom="
        + qv::Base64Url("Oakfield School <office@school.example.org>")));
    ASSERT_TRUE(qv::test::LoadSchool(school));

    unsigned long window = SignIn(code, "office-pass");
    ASSERT_NE(window, 0ul);
    std::vector<Word> menu = OpenAdminMenu(window, "email_menu", "wizard");
    const Word* item = FindWord(menu, "E-Mail");
    ASSERT_NE(item, nullptr) << WordsText(menu);
    ASSERT_TRUE(Click(screen.Display(), window, item->x + item->w / 2, item->y + item->h / 2));
    std::vector<Word> words = ReadUntil(window, "email_window", "Result");
    ASSERT_NE(WordsText(words).find("Server"), std::string::npos) << WordsText(words);
    const Word* from = FindWord(words, "From");
    ASSERT_NE(from, nullptr) << WordsText(words);

    const Word* test = nullptr;
    for (const Word& w : words)
        if (w.text == "Test" && w.y > from->y + 100)
            test = &w;
    ASSERT_NE(test, nullptr) << WordsText(words);
    const int buttonsY = test->y + test->h / 2;
    ASSERT_TRUE(Click(screen.Display(), window, test->x + test->w / 2, buttonsY));
    words = ReadUntil(window, "email_tested", "arrived");
    EXPECT_NE(WordsText(words).find("The test email was sent to office@school.example.org: check it arrived."),
              std::string::npos) << WordsText(words);

    // "Send..." on the row of buttons (tesseract drops a dot now and then).
    const Word* send = nullptr;
    for (const Word& w : words)
        if (w.text.rfind("Send", 0) == 0 && std::abs(w.y + w.h / 2 - buttonsY) < 12)
            send = &w;
    ASSERT_NE(send, nullptr) << WordsText(words);
    ASSERT_TRUE(Click(screen.Display(), window, send->x + send->w / 2, buttonsY));
    std::vector<Word> popup = ReadUntil(window, "email_confirm", "called back");
    const Word* back = FindWord(popup, "back.");
    ASSERT_NE(back, nullptr) << WordsText(popup);
    ASSERT_TRUE(ClickWord(window, popup, "Send", back->y + back->h));
    words = ReadUntil(window, "email_sent", "not sent");
    EXPECT_NE(WordsText(words).find("1 email sent, 1 not sent (see the list)."), std::string::npos) << WordsText(words);
    // One green result, one red: the refused family's.
    const Picture sent = Shot(window, "email_sent");
    EXPECT_GT(CountColour(sent, {38, 153, 64}, 0, 0, sent.w, sent.h), 4);
    EXPECT_GT(CountColour(sent, {217, 51, 51}, 0, 0, sent.w, sent.h), 4);

    ASSERT_EQ(mail.Messages().size(), 2u); // the test and Tom's family
    EXPECT_EQ(qv::test::ReadMail(mail.Messages()[1]).Get("to").AsString(), "[\"brown.family@home.example.com\"]");
    // The settings went to the school first, then its details came back.
    std::vector<std::string> asked;
    std::string vars, all;
    for (const qv::json::Value& entry : qv::test::ServerLog(code).items) {
        const std::string name = entry.GetString("name");
        all += name + " ";
        if (name == "updatedetails" || (name == "getdetails" && !asked.empty() && asked.back() == "updatedetails"))
            asked.push_back(name);
        if (name == "updatedetails" && vars.empty())
            vars = entry.Get("body").GetString("vars");
    }
    ASSERT_GE(asked.size(), 2u) << all << "\n" << Stderr();
    EXPECT_EQ(asked[0], "updatedetails");
    EXPECT_EQ(asked[1], "getdetails");
    EXPECT_NE(vars.find("smtpsubject=" + qv::Base64Url("School report for [forename] [surname] ([report]).")),
              std::string::npos) << vars;
}

// Admin > Import pupils...: a Windows-1252 CSV through the wizard into the
// list and on to the server, then names pasted from the clipboard.
TEST_F(AdminWindowTest, TheAdministratorImportsACsvAndPastesNames)
{
    if (!std::filesystem::exists("/usr/bin/xclip"))
        GTEST_SKIP() << "xclip (scripts/setup installs it)";
    qv::test::StandIns standIns(true); // the program finds this zenity first
    const std::filesystem::path file = dir / "pupils.csv";
    ASSERT_TRUE(qv::test::WriteWholeFile(file, "Legal Forename,Preferred Name,Surname,Reg Group,DOB\r\n"
                                               "Olivia,Liv,Ren\xE9" "e,Owls,03/04/2015\r\n"
                                               "Harry,,O\x92" "Neill,Robins,4.5.2015\r\n"));
    standIns.Add("zenity", file.string());

    unsigned long window = SignIn(code, "office-pass");
    ASSERT_NE(window, 0ul);
    const std::string before = BridgeTool("info_class");
    ASSERT_NE(before.find("Class: Owls"), std::string::npos) << before;
    ASSERT_NE(before.find("Pupils (2)"), std::string::npos) << before;
    ASSERT_TRUE(ClickWord(window, OpenAdminMenu(window, "import_menu", "wizard"), "Import", 60));
    std::vector<Word> words = ReadUntil(window, "import_window", "Paste");
    const Word* csv = nullptr;
    for (const Word& w : words)
        if (w.text.rfind("CSV", 0) == 0 && w.y > 300) csv = &w;
    ASSERT_NE(csv, nullptr) << WordsText(words);
    ASSERT_TRUE(Click(screen.Display(), window, csv->CentreX(), csv->CentreY()));

    // The wizard's guesses: every column by its heading, two pupils.
    words = ReadUntil(window, "import_wizard", "2 pupils");
    const std::string wizard = WordsText(words);
    EXPECT_NE(wizard.find("Guessed from the file"), std::string::npos) << wizard;
    EXPECT_NE(wizard.find("2 pupils"), std::string::npos) << wizard;

    // One match changed: Known as (the "Preferred Name" column) to none.
    // The list opens over the pane; its first item is "(none)".
    std::vector<Word> list;
    for (int i = 0; i < 3 && WordsText(list).find("(Forename)") == std::string::npos; i++) { // a lost click opens nothing
        ASSERT_TRUE(ClickWord(window, words, "Preferred", 150));
        list = ReadUntil(window, "import_match_list", "(Forename)");
    }
    // The list's "(none)" is the first one below the Known as row.
    const Word* preferred = nullptr;
    for (const Word& w : words)
        if (w.text == "Preferred" && w.y >= 150) preferred = preferred ? preferred : &w;
    ASSERT_NE(preferred, nullptr);
    const Word* none = nullptr;
    for (const Word& w : list)
        if (w.text.rfind("(none", 0) == 0 && w.y > preferred->y + preferred->h && (!none || w.y < none->y)) none = &w;
    ASSERT_NE(none, nullptr) << WordsText(list);
    ASSERT_TRUE(Click(screen.Display(), window, none->CentreX(), none->CentreY()));
    for (int i = 0; i < 100 && WordsText(words).find("Preferred") != std::string::npos; i++) {
        Pause();
        Shot(window, "import_match_changed");
        words = ReadScreenshotWords("import_match_changed");
    }
    ASSERT_EQ(WordsText(words).find("Preferred"), std::string::npos) << "the match didn't change:\n" << WordsText(words);

    // Kept as a format with a typed name: the name box has the keyboard.
    ASSERT_TRUE(ClickWord(window, words, "Save", 300));
    words = ReadUntil(window, "import_save_format", "system the file");
    ASSERT_NE(WordsText(words).find("system the file"), std::string::npos) << WordsText(words);
    ASSERT_TRUE(TypeText(screen.Display(), window, "Office system"));
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Return}));
    words = ReadUntil(window, "import_format_saved", "Saved as");
    EXPECT_NE(WordsText(words).find("Saved as"), std::string::npos) << WordsText(words);
    const std::string saved = qv::test::FileText(dir / "data/Local" / qv::imports::CsvFormatsFileName(code));
    const std::vector<qv::imports::CsvFormat> formats = qv::imports::ReadCsvFormats(saved);
    ASSERT_EQ(formats.size(), 1u) << saved;
    EXPECT_EQ(formats[0].name, "Office system");
    EXPECT_EQ(formats[0].columns.count(qv::imports::kFields[qv::imports::kKnownAs].key), 0u) << saved;
    EXPECT_EQ(formats[0].columns.count(qv::imports::kFields[qv::imports::kForename].key), 1u) << saved;

    ASSERT_TRUE(ClickWord(window, words, "Add", 300));
    words = ReadUntil(window, "import_list", "Read 2 pupils");
    EXPECT_NE(WordsText(words).find("Read 2 pupils from pupils.csv."), std::string::npos) << WordsText(words);
    const Word* import = nullptr;
    for (const Word& w : words)
        if (w.text == "Import" && (!import || w.y > import->y)) import = &w;
    ASSERT_NE(import, nullptr);
    ASSERT_TRUE(Click(screen.Display(), window, import->CentreX(), import->CentreY()));
    // Neither has a UPN: the question, and "Import them too".
    words = ReadUntil(window, "import_question", "them too");
    const Word* them = FindWord(words, "too"); // the button's last word
    ASSERT_NE(them, nullptr) << WordsText(words);
    const Word* tooButton = nullptr;
    for (const Word& w : words)
        if (w.text == "Import" && std::abs(w.CentreY() - them->CentreY()) < 8 && w.x < them->x) tooButton = &w;
    ASSERT_NE(tooButton, nullptr) << WordsText(words);
    ASSERT_TRUE(Click(screen.Display(), window, tooButton->CentreX(), tooButton->CentreY()));
    words = ReadUntil(window, "import_done", "Imported");
    EXPECT_NE(WordsText(words).find("Imported 2 new pupils and updated 0."), std::string::npos) << WordsText(words);
    std::vector<std::string> names;
    for (const qv::json::Value& entry : qv::test::ServerLog(code).items) {
        if (entry.GetString("name") != "uploadstudent") continue;
        std::string surname;
        ASSERT_TRUE(qv::Base64Decode(entry.Get("body").GetString("surname"), surname));
        names.push_back(surname);
        EXPECT_EQ(entry.Get("body").GetString("old"), "");
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Ren\xC3\xA9" "e", "O\xE2\x80\x99" "Neill"}));
    // The open class, Owls, lists its new pupil (she), as the bridge reads
    // it: names are kept from AIs, so by number.
    const std::string owls = BridgeTool("info_class");
    EXPECT_NE(owls.find("Class: Owls"), std::string::npos) << owls;
    EXPECT_NE(owls.find("Pupils (3)"), std::string::npos) << owls;
    EXPECT_NE(owls.find("3 Pupil 3 (she)"), std::string::npos) << owls;

    // The same file again: the wizard opens on the saved format, which its
    // list marks as fitting.
    csv = nullptr;
    for (const Word& w : words)
        if (w.text.rfind("CSV", 0) == 0 && w.y > 300) csv = &w;
    ASSERT_NE(csv, nullptr) << WordsText(words);
    ASSERT_TRUE(Click(screen.Display(), window, csv->CentreX(), csv->CentreY()));
    words = ReadUntil(window, "import_wizard_again", "Office");
    const Word* office = FindWord(words, "Office");
    ASSERT_NE(office, nullptr) << WordsText(words);
    list.clear();
    for (int i = 0; i < 3 && WordsText(list).find("(fits)") == std::string::npos; i++) { // a lost click opens nothing
        ASSERT_TRUE(Click(screen.Display(), window, office->CentreX(), office->CentreY()));
        list = ReadUntil(window, "import_format_list", "(fits)");
    }
    EXPECT_NE(WordsText(list).find("Office system (fits)"), std::string::npos) << WordsText(list);
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Escape}));
    words = ReadUntil(window, "import_format_list_closed", "Cancel");
    for (int i = 0; i < 100 && WordsText(words).find("(fits)") != std::string::npos; i++) {
        Pause();
        words = ReadUntil(window, "import_format_list_closed", "Cancel");
    }
    ASSERT_TRUE(ClickWord(window, words, "Cancel", 300));
    words = ReadUntil(window, "import_wizard_closed", "Paste");

    // Names another program copied.
    const std::string pidText = Output("printf 'Smith, John\\nMary Ann Jones\\n' | DISPLAY=" + screen.Display()
        + " /usr/bin/xclip -quiet -selection clipboard -i >/dev/null 2>&1 & echo $!");
    const int xclip = std::atoi(pidText.c_str());
    ASSERT_GT(xclip, 0);
    // The button's two words may come joined ("Pastenames").
    const Word* paste = nullptr;
    for (const Word& w : words)
        if (w.text.rfind("Paste", 0) == 0 && w.y > 300) paste = &w;
    ASSERT_NE(paste, nullptr) << WordsText(words);
    ASSERT_TRUE(Click(screen.Display(), window, paste->x + 20, paste->CentreY()));
    words = ReadUntil(window, "import_pasted", "clipboard");
    kill(xclip, SIGTERM);
    EXPECT_NE(WordsText(words).find("Read 2 pupils from the clipboard."), std::string::npos) << WordsText(words);
}

TEST_F(AdminWindowTest, TheAdministratorMakesALayoutOfOneSubjectAndSavesIt)
{
    unsigned long window = SignIn(code, "office-pass");
    ASSERT_NE(window, 0ul);
    ASSERT_TRUE(ClickWord(window, OpenAdminMenu(window, "layouts_menu", "wizard"), "Layouts", 60));
    std::vector<Word> layouts = ReadUntil(window, "layouts_window", "Library");
    const Word* library = FindWordStarting(layouts, "Library");
    ASSERT_NE(library, nullptr) << WordsText(layouts);
    // "New" is the first button of the column that "Library..." is in.
    const Word* fresh = nullptr;
    for (const Word& w : layouts)
        if (w.text == "New" && w.y < library->y && std::abs(w.x - library->x) < 40 && !fresh)
            fresh = &w;
    ASSERT_NE(fresh, nullptr) << WordsText(layouts);
    ASSERT_TRUE(Click(screen.Display(), window, fresh->x + fresh->w / 2, fresh->y + fresh->h / 2));

    std::vector<Word> designer = ReadUntil(window, "layouts_designer", "Page settings");
    // tesseract reads a button's word in either case now and then.
    auto loose = [&](const std::vector<Word>& words, const std::string& text, int minY) -> const Word* {
        for (const Word& w : words)
            if (qv::ToLower(w.text) == qv::ToLower(text) && w.y >= minY)
                return &w;
        ADD_FAILURE() << "no word \"" << text << "\" below " << minY << " in:\n" << WordsText(words);
        return nullptr;
    };
    auto click = [&](const Word* w) { return w && Click(screen.Display(), window, w->x + w->w / 2, w->y + w->h / 2); };
    ASSERT_TRUE(click(loose(designer, "Add", 60))); // a subject, the kind offered first
    std::vector<Word> added = ReadUntil(window, "layouts_subject_added", "(none)");
    const Word* none = loose(added, "(none)", 60);
    ASSERT_TRUE(click(none));
    std::vector<Word> subjects = ReadUntil(window, "layouts_subjects", "Mathematics");
    ASSERT_TRUE(click(loose(subjects, "Mathematics", none->y)));
    ReadUntil(window, "layouts_subject_chosen", "Mathematics");
    const std::vector<Word> before = ReadUntil(window, "layouts_before_save", "Cancel");
    const Word* cancel = loose(before, "Cancel", 60);
    ASSERT_NE(cancel, nullptr);
    ASSERT_TRUE(click(loose(before, "Save", cancel->y - 5)));

    bool saved = false;
    for (int i = 0; i < 600 && !saved; i++) {
        const std::vector<qv::json::Value> log = qv::test::ServerLog(code).items;
        bool upload = false;
        for (const qv::json::Value& entry : log) {
            const std::string list = entry.Get("body").GetString("sectionlist");
            upload |= entry.GetString("name") == "uploadprofile" && list.find(":S,") != std::string::npos
                && list.find(":S,0,") == std::string::npos; // a subject was chosen
            saved |= upload && entry.GetString("name") == "getprofiles";
        }
        if (!saved)
            Pause();
    }
    EXPECT_TRUE(saved);
    Shot(window, "layouts_saved"); // kept for a person to look at
}
