// The assistant in the real program on a virtual X screen, asked with real
// keys against the stand-in AI services: the question, the tool line and the
// answer as tesseract reads them; "Thinking" while the service stalls, and
// Stop. The screenshots are kept.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "core/json.h"
#include "program_session.h"
#include "screen_words.h"
#include "tests/support/ai_service.h"

using namespace qvtest;

namespace {

class AssistantWindowTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        if (!HaveTesseract())
            GTEST_SKIP() << "tesseract-ocr (scripts/setup installs it)";
        if (qv::test::AiService().empty())
            GTEST_SKIP() << "the stand-in AI services aren't running";
    }
    void TearDown() override
    {
        if (program.Running()) {
            program.AskToEnd();
            EXPECT_EQ(program.Wait(30), 0) << Stderr();
        }
    }
    std::vector<Word> ReadUntil(const std::string& name, const std::string& expect)
    {
        std::vector<Word> words;
        for (int i = 0; i < 30; i++) {
            Shot(window, name);
            words = ReadWords(name); // made dark on light first: notes are in the faint colour
            if (WordsText(words).find(expect) != std::string::npos)
                break;
            Pause();
        }
        return words;
    }
    // Keys typed into the focused window, then the picture awaited as changed.
    void TypeAndWait(const std::string& text)
    {
        Picture before = qv::test::SteadyPicture(Reader(window), Pause);
        EXPECT_TRUE(TypeText(screen.Display(), window, text));
        EXPECT_TRUE(WaitForPicture(window, [&](const Picture& p) { return p.bytes != before.bytes; }));
    }

    // The centre of a section's AI button, found in the controls map the
    // program writes (QV_CONTROLS_EVERY): the report's sections follow the
    // front page, so the page is scrolled until one lies well inside it.
    void FindAiButton(int& x, int& y)
    {
        std::smatch m;
        const std::regex button("(^|\n)Report/ai:([^\t]*)\t([0-9]+),([0-9]+) ([0-9]+)x([0-9]+)");
        std::string controls;
        auto found = [&] {
            controls = qv::test::FileText(dir / "data/Local/controls.txt");
            return std::regex_search(controls, m, button) && std::stoi(m[4]) > 150 && std::stoi(m[4]) < 580;
        };
        for (int i = 0; i < 300 && !found(); i++) {
            if (i % 10 == 0) {
                ASSERT_TRUE(Scroll(screen.Display(), window, 780, 400, 3));
            }
            Pause();
        }
        ASSERT_TRUE(found()) << controls;
        // The map is written once a second and may show the page before the
        // last scroll ended: the button is where two fresh writes agree.
        const std::filesystem::path map = dir / "data/Local/controls.txt";
        std::error_code ec;
        auto written = std::filesystem::last_write_time(map, ec);
        std::string rect = m.str(0);
        for (int i = 0, agreeing = 0; i < 200 && agreeing < 2; i++) {
            Pause();
            const auto now = std::filesystem::last_write_time(map, ec);
            if (now == written)
                continue;
            written = now;
            const std::string before = rect;
            rect = found() ? m.str(0) : std::string();
            agreeing = !rect.empty() && rect == before ? agreeing + 1 : 0;
        }
        ASSERT_TRUE(found()) << controls;
        x = std::stoi(m[3]) + std::stoi(m[5]) / 2;
        y = std::stoi(m[4]) + std::stoi(m[6]) / 2;
    }

    Child program;
    unsigned long window = 0;
    qv::test::AiScript script;
};

TEST_F(AssistantWindowTest, AQuestionAskedWithTheKeyboardShowsTheToolLineTheAnswerAndStop)
{
    ASSERT_TRUE(script.Answer({qv::test::AiAnswer(R"({"calls":[{"id":"c1","name":"info_class","arguments":{}}]})"),
        qv::test::AiAnswer(R"({"text":"Two sections still need writing."})")}));
    const std::string account =
        R"({"name":"Home","provider":"local","model":"m","baseUrl":")" + script.Url() + R"("})";
    ASSERT_TRUE(qv::test::WriteWholeFile(dir / "data/Settings/settings.ini",
        "ai_account=" + account + "\nai_default=Home\nai_access=2\n"));
    window = StartDemonstration(program);
    ASSERT_NE(window, 0u) << Stderr();

    // The palette, the command found in it, each awaited on the screen.
    Picture before = qv::test::SteadyPicture(Reader(window), Pause);
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Control_L, XK_Shift_L, XK_p}));
    ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) { return p.bytes != before.bytes; }));
    TypeAndWait("AI assistant");
    Shot(window, "assistant_palette");
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Return}));
    std::vector<Word> words = ReadUntil("assistant_opened", "sections that aren't started?");
    ASSERT_NE(WordsText(words).find("sections that aren't started?"), std::string::npos) << WordsText(words);

    // The idea fills the ask box, which has the keys: Enter asks.
    const Word* idea = FindWordStarting(words, "writing?");
    ASSERT_NE(idea, nullptr) << WordsText(words);
    before = qv::test::SteadyPicture(Reader(window), Pause);
    ASSERT_TRUE(Click(screen.Display(), window, idea->CentreX(), idea->CentreY()));
    ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) { return p.bytes != before.bytes; }));
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Return}));
    words = ReadUntil("assistant_answered", "still need writing.");
    const std::string text = WordsText(words);
    EXPECT_NE(text.find("You: Which sections of this report still need writing?"), std::string::npos) << text;
    EXPECT_NE(text.find("Class information"), std::string::npos) << text;
    EXPECT_NE(text.find("Two sections still need writing."), std::string::npos) << text;
    std::vector<qv::json::Value> requests = script.Posts(); // the questions
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[1].GetString("body").find(R"("role":"tool","tool_call_id":"c1")"), std::string::npos)
        << requests[1].GetString("body");

    // A stalled answer: "Thinking" with its dots, then Stop.
    ASSERT_TRUE(script.Answer(qv::test::AiAnswer(R"({"text":"Late.","stall":120000})")));
    TypeAndWait("And the next pupil");
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Return}));
    words = ReadUntil("assistant_thinking", "Thinking");
    ASSERT_NE(WordsText(words).find("Thinking"), std::string::npos) << WordsText(words);
    const Word* stop = FindWord(words, "Stop");
    ASSERT_NE(stop, nullptr) << WordsText(words);
    ASSERT_TRUE(Click(screen.Display(), window, stop->CentreX(), stop->CentreY()));
    words = ReadUntil("assistant_stopped", "Stopped.");
    EXPECT_NE(WordsText(words).find("Stopped."), std::string::npos) << WordsText(words);
}

// The page's AI button: a left click rewrites the section to fit the
// attainment through the teacher's own local account; a right click opens
// the AI menu. The button is found in the controls map the program writes.
TEST_F(AssistantWindowTest, ThePagesAiButtonRewritesOnALeftClickAndOpensTheMenuOnARightClick)
{
    ASSERT_TRUE(script.Answer(qv::test::AiAnswer(R"({"text":"[He/She] shines in every lesson."})")));
    const std::string account =
        R"({"name":"Home","provider":"local","model":"m","baseUrl":")" + script.Url() + R"("})";
    ASSERT_TRUE(qv::test::WriteWholeFile(dir / "data/Settings/settings.ini", "ai_account=" + account + "\nai_default=Home\n"));
    extraEnv["QV_CONTROLS_EVERY"] = "1";
    window = StartDemonstration(program);
    ASSERT_NE(window, 0u) << Stderr();

    int x = 0, y = 0;
    ASSERT_NO_FATAL_FAILURE(FindAiButton(x, y));

    ASSERT_TRUE(Click(screen.Display(), window, x, y));
    std::vector<Word> words = ReadUntil("ai_button_rewritten", "shines in every lesson.");
    EXPECT_NE(WordsText(words).find("shines in every lesson."), std::string::npos) << WordsText(words);
    std::vector<qv::json::Value> requests = script.Posts();
    ASSERT_EQ(requests.size(), 1u);

    ASSERT_TRUE(ClickWith(screen.Display(), window, x, y, 3, {}));
    words = ReadUntil("ai_button_menu", "Write the whole report");
    EXPECT_NE(WordsText(words).find("Write the whole report"), std::string::npos) << WordsText(words);
    EXPECT_NE(WordsText(words).find("fit the attainment"), std::string::npos) << WordsText(words);
}

} // namespace

namespace {

// AI Copy from the page's AI menu: the action performed, its result shown;
// the section changed meanwhile (through the bridge, as another tool would),
// Replace refuses and says why, and the section keeps the newer text.
TEST_F(AssistantWindowTest, AiCopysReplaceRefusesASectionChangedMeanwhile)
{
    ASSERT_TRUE(script.Answer(qv::test::AiAnswer(R"({"text":"[He/She] reads with real care."})")));
    const std::string account =
        R"({"name":"Home","provider":"local","model":"m","baseUrl":")" + script.Url() + R"("})";
    ASSERT_TRUE(qv::test::WriteWholeFile(dir / "data/Settings/settings.ini",
        "ai_account=" + account + "\nai_default=Home\nai_stream=false\n" + BridgeSettings(2)));
    extraEnv["QV_CONTROLS_EVERY"] = "1";
    window = StartDemonstration(program);
    ASSERT_NE(window, 0u) << Stderr();
    int x = 0, y = 0;
    ASSERT_NO_FATAL_FAILURE(FindAiButton(x, y));

    ASSERT_TRUE(ClickWith(screen.Display(), window, x, y, 3, {}));
    std::vector<Word> words = ReadUntil("ai_copy_menu", "Copy...");
    const Word* item = FindWord(words, "Copy...");
    ASSERT_NE(item, nullptr) << WordsText(words);
    ASSERT_TRUE(Click(screen.Display(), window, item->CentreX(), item->CentreY()));
    words = ReadUntil("ai_copy_opened", "Perform action");
    const Word* perform = FindWord(words, "Perform");
    ASSERT_NE(perform, nullptr) << WordsText(words);
    ASSERT_TRUE(Click(screen.Display(), window, perform->CentreX(), perform->CentreY()));
    const int performLeft = perform->x; // perform points into words, read anew below
    words = ReadUntil("ai_copy_answered", "reads with real care.");
    ASSERT_NE(WordsText(words).find("reads with real care."), std::string::npos) << WordsText(words);

    // Meanwhile the section (the one chosen, the menu's) is written anew,
    // and drawn so before Replace is pressed.
    const Word* replace = FindWord(words, "Replace", performLeft - 1);
    Picture before = qv::test::SteadyPicture(Reader(window), Pause);
    BridgeTool("section_set_text", R"({"text":"Changed meanwhile."})");
    ASSERT_NE(BridgeTool("info_report").find("Changed meanwhile."), std::string::npos);
    ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) { return p.bytes != before.bytes; }));
    Shot(window, "ai_copy_changed");
    ASSERT_NE(replace, nullptr) << WordsText(words);
    ASSERT_TRUE(Click(screen.Display(), window, replace->CentreX(), replace->CentreY()));
    words = ReadUntil("ai_copy_refused", "has changed since");
    const std::string text = WordsText(words);
    EXPECT_NE(text.find("The section has changed since: use Add to the end, or copy what you want."),
        std::string::npos) << text;
    EXPECT_NE(BridgeTool("info_report").find("Changed meanwhile."), std::string::npos);
}

} // namespace
