// Pupils' names kept from the AI in the demonstration school as a fresh
// install meets it, with no spelling dictionary downloaded: names that are
// ordinary words too reach the stand-in AI service as written where they
// stand in small letters, and every name written as a name is hidden.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/app.h"
#include "tests/support/ai_service.h"
#include "tests/support/app_demo_school.h"

namespace {

class NamesInTheDemoSchool : public qv::test::DemoSchoolApp {
protected:
    NamesInTheDemoSchool() : DemoSchoolApp("qv_ai_demo_names") {}

    // The number the text goes out as: the first pupil with the name.
    int NumberOf(const std::string& name) const
    {
        const std::vector<qv::ReportPupil>& pupils = app.view.pupils;
        for (size_t i = 0; i < pupils.size(); i++)
            if (pupils[i].forename == name || pupils[i].knownAs == name || pupils[i].surname == name)
                return int(i) + 1;
        return 0;
    }
    std::string Hidden(const std::string& name) const { return "Pupil " + std::to_string(NumberOf(name)); }
};

TEST_F(NamesInTheDemoSchool, OrdinaryWordsReachTheAiAsWrittenWithNoDictionary)
{
    if (qv::test::AiService().empty()) GTEST_SKIP() << "the stand-in AI services aren't running";
    ASSERT_TRUE(app.dictionary.words.empty()) << "a fresh install has no dictionary";
    ASSERT_FALSE(app.settings.mcp_show_names);
    ASSERT_GT(NumberOf("Max"), 0) << "the demonstration school's class has changed";

    qv::test::AiScript script;
    app.settings.ai_account = {R"({"name":"Home","provider":"local","model":"m","baseUrl":")" + script.Url() + R"("})"};
    app.settings.ai_default = "Home";
    app.settings.ai_stream = false;
    ASSERT_TRUE(script.Answer(qv::test::AiAnswer(R"({"text":"Done."})")));
    const std::string ordinary = "She reached the max score, walked by the marsh and found a ruby; hazel eyes, an iris "
                                 "in bloom.";
    app.view.rows[0].sections[0].text = ordinary + " Max Underwood came with Fred Marsh, RUBY, Hazel and Iris.";
    app.pupil = 0;
    app.section = 0;
    app.AiRewrite("more formal", false);
    ASSERT_TRUE(app.aiWriting.job) << app.aiWriting.status;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (app.aiWriting.job && std::chrono::steady_clock::now() < until) {
        app.PollAiWriting();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(app.aiWriting.job);
    const std::vector<qv::json::Value> posts = script.Posts();
    ASSERT_EQ(posts.size(), 1u);
    const std::string sent = posts[0].GetString("body");
    const std::string want = ordinary + " " + Hidden("Max") + " came with " + Hidden("Marsh") + ", " + Hidden("Ruby")
        + ", " + Hidden("Hazel") + " and " + Hidden("Iris") + ".";
    EXPECT_NE(sent.find(want), std::string::npos) << want << "\nnot in\n" << sent;

    // Every pupil's every name, capitalised and in capitals.
    for (const qv::ReportPupil& p : app.view.pupils)
        for (const std::string& name : {p.forename, p.knownAs, p.surname}) {
            if (name.empty())
                continue;
            std::string capitals = name;
            for (char& c : capitals)
                if (c >= 'a' && c <= 'z')
                    c = char(c - 'a' + 'A');
            EXPECT_EQ(app.TextForAi("Then " + name + " and " + capitals + " read."),
                "Then " + Hidden(name) + " and " + Hidden(name) + " read.");
        }
}

} // namespace
