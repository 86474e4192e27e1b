// The assistant in the real program under Wine: opened from the command
// palette over the demonstration school, a question typed into its ask box
// and sent with Enter to the stand-in AI service, which hears the question,
// then the result of the tool the answer asked for. Screenshots are kept.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "core/json.h"
#include "program_session.h"
#include "tests/support/ai_service.h"
#include "tests/support/pictures.h"

using namespace qvtest;
using qv::test::ChangedPixels;

namespace {

using AssistantTest = ProgramTest;

} // namespace

TEST_F(AssistantTest, AQuestionTypedAndSentGoesWithItsToolResult)
{
    if (qv::test::AiService().empty())
        GTEST_SKIP() << "the stand-in AI services aren't running";
    qv::test::AiScript script;
    ASSERT_TRUE(script.Answer({qv::test::AiAnswer(R"({"calls":[{"id":"c1","name":"info_class","arguments":{}}]})"),
        qv::test::AiAnswer(R"({"text":"Two sections still need writing."})")}));
    std::filesystem::create_directories(Data() / "Settings");
    ASSERT_TRUE(qv::test::WriteWholeFile(Data() / "Settings" / "settings.ini",
        "ai_account={\"name\":\"Home\",\"provider\":\"local\",\"model\":\"m\",\"baseUrl\":\"" + script.Url()
            + "\"}\nai_default=Home\n" + TodaysChecksDone()));
    Child quorvale;
    HWND window = StartAndDraw(quorvale);
    ASSERT_NE(window, nullptr) << Output();
    const float scale = float(GetDpiForSystem()) / 96.0f;
    ASSERT_NE(OpenDemonstrationSchool(window), nullptr) << Output();
    ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) { return p.w > int(382 * scale); }));
    const Picture main = Shot(window, "windows_assistant_before");

    // A chord can be lost under Wine on a loaded machine: sent again until the palette shows.
    bool palette = false;
    for (int i = 0; i < 3 && !palette; i++) {
        ASSERT_TRUE(PressKeys(window, {VK_LCONTROL, VK_LSHIFT, 'P'}));
        palette = qv::test::WaitForPicture(Reader(window), Pause,
            [&](const Picture& p) { return ChangedPixels(main, p) > 2000; }, 60);
    }
    ASSERT_TRUE(palette) << "no palette";
    const Picture opened = Shot(window, "windows_assistant_palette");
    ASSERT_TRUE(TypeText(window, L"window.assistant"));
    ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) { return ChangedPixels(opened, p) > 50; }));
    const Picture typed = Shot(window, "windows_assistant_palette_typed");
    bool shown = false;
    for (int i = 0; i < 3 && !shown; i++) {
        ASSERT_TRUE(PressKeys(window, {VK_RETURN}));
        shown = qv::test::WaitForPicture(Reader(window), Pause,
            [&](const Picture& p) { return ChangedPixels(typed, p) > 5000; }, 60);
    }
    ASSERT_TRUE(shown) << "no assistant window";
    const Picture assistant = Shot(window, "windows_assistant");

    // The ask box has the keys.
    ASSERT_TRUE(TypeText(window, L"Which sections still need writing"));
    ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) { return ChangedPixels(assistant, p) > 50; }));
    ASSERT_TRUE(PressKeys(window, {VK_RETURN}));
    bool heard = false;
    for (int i = 0; i < 300 && !heard; i++) {
        heard = script.Posts().size() >= 2;
        if (!heard)
            Pause();
    }
    ASSERT_TRUE(heard) << "the stand-in heard " << script.Posts().size() << " requests";
    const std::vector<qv::json::Value> questions = script.Posts();
    EXPECT_NE(questions[0].GetString("body").find("Which sections still need writing"), std::string::npos);
    EXPECT_NE(questions[1].GetString("body").find(R"("role":"tool","tool_call_id":"c1")"), std::string::npos)
        << questions[1].GetString("body");
    Shot(window, "windows_assistant_answered");

    ASSERT_TRUE(PostMessageW(window, WM_CLOSE, 0, 0));
    EXPECT_EQ(quorvale.Wait(60), 0) << Output();
}
