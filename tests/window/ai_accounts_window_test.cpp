// The AI assistants' accounts window in the real program on a virtual X
// screen, driven by real X input, with a real Secret Service on a private
// bus (run through tests/platform/with_keyring.sh, see tests/CMakeLists.txt):
// an account added, its address pointed at the stand-in AI service, a key
// stored (secret-tool finds it), Test answered, and a rename that moves the
// key. tesseract reads the window; the screenshots are kept. The window is
// drawn inside the one main X window, so its size is checked by the
// windowless tests, not here.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/text.h"
#include "core/today.h"
#include "program_session.h"
#include "screen_words.h"
#include "tests/support/ai_service.h"

using namespace qvtest;

namespace {

class AiAccountsWindowTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        if (!std::getenv("QV_EXPECT_SECRET_SERVICE") || !bus)
            GTEST_SKIP() << "needs a Secret Service (ctest runs it through tests/platform/with_keyring.sh)";
        if (!HaveTesseract())
            GTEST_SKIP() << "tesseract-ocr (scripts/setup installs it)";
        if (qv::test::AiService().empty())
            GTEST_SKIP() << "the stand-in AI services aren't running";
        extraEnv["DBUS_SESSION_BUS_ADDRESS"] = bus;
    }
    void TearDown() override
    {
        if (program.Running()) {
            program.AskToEnd();
            EXPECT_EQ(program.Wait(30), 0) << Stderr();
        }
    }
    // The words as lines, "AI" read as "Al" or "AL" put right.
    static std::string Text(const std::vector<Word>& words)
    {
        return std::regex_replace(WordsText(words), std::regex("\\bA[lL]\\b"), "AI");
    }
    // The key secret-tool finds for the account's name; "" when none.
    static std::string StoredKey(const std::string& account)
    {
        return qv::Trim(Output("secret-tool lookup target 'Quorvale AI: " + account + "' 2>/dev/null"));
    }
    const Word* Find(const std::vector<Word>& words, const std::string& text, int minY = 0) const
    {
        for (const Word& w : words)
            if (w.text == text && w.y >= minY)
                return &w;
        return nullptr;
    }
    // Clicks right of a row's label, in its field, and waits for the
    // picture to show the field taken (its frame and cursor).
    void ClickField(const std::vector<Word>& words, const std::string& label)
    {
        const Word* w = Find(words, label);
        ASSERT_NE(w, nullptr) << label << " in:\n" << WordsText(words);
        Picture before = qv::test::SteadyPicture(Reader(window), Pause);
        ASSERT_TRUE(Click(screen.Display(), window, w->x + 150, w->CentreY()));
        ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) { return p.bytes != before.bytes; }));
    }
    void ClickWord(const std::vector<Word>& words, const std::string& text, int minY = 0)
    {
        const Word* w = Find(words, text, minY);
        ASSERT_NE(w, nullptr) << text << " in:\n" << WordsText(words);
        ASSERT_TRUE(Click(screen.Display(), window, w->CentreX(), w->CentreY()));
    }

    Child program;
    unsigned long window = 0;
    qv::test::AiScript script;
};

} // namespace

TEST_F(AiAccountsWindowTest, ATeacherAddsAnAccountStoresItsKeyTestsAndRenamesIt)
{
    ASSERT_TRUE(script.Answer(qv::test::AiAnswer(R"({"text":"OK"})")));
    std::string settings = "fit_width=false\n";
    for (const char* check : {"banks", "icons", "dictionary", "layouts", "ai_models", "updates"})
        settings += std::string(check) + "_checked=" + qv::Today() + "\n";
    ASSERT_TRUE(qv::test::WriteWholeFile(dir / "data/Settings/settings.ini", settings));
    window = StartDemonstration(program);
    ASSERT_NE(window, 0u) << Stderr();

    // The palette, then the command found in it, each awaited on the screen.
    Picture before = qv::test::SteadyPicture(Reader(window), Pause);
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Control_L, XK_Shift_L, XK_p}));
    ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) { return p.bytes != before.bytes; }));
    before = qv::test::SteadyPicture(Reader(window), Pause);
    ASSERT_TRUE(TypeText(screen.Display(), window, "AI assistants"));
    ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) { return p.bytes != before.bytes; }));
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Return}));
    std::vector<Word> words = ReadUntil(window, "ai_accounts_opened", "None yet");
    ASSERT_NE(WordsText(words).find("None yet"), std::string::npos) << WordsText(words);

    // Add: "My AI", an Anthropic account, chosen.
    const Word* none = Find(words, "None");
    ASSERT_NE(none, nullptr);
    ClickWord(words, "Add", none->y + 100);
    words = ReadUntil(window, "ai_accounts_added", "No key yet");
    std::string text = Text(words);
    ASSERT_NE(text.find("My AI"), std::string::npos) << text;
    ASSERT_NE(text.find("No key yet: paste it above and Store"), std::string::npos) << text;

    // Its address is the stand-in's, typed; then the key, typed and stored.
    ClickField(words, "Address");
    ASSERT_TRUE(TypeText(screen.Display(), window, script.Url()));
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Tab}));
    ClickField(words, "Key");
    // The key's row, read before the typed dots made its label hard to read.
    const int keyY = Find(words, "Key")->CentreY();
    ASSERT_TRUE(TypeText(screen.Display(), window, "sk-window-test-1"));
    words = ReadUntil(window, "ai_accounts_key_typed", "Store");
    // The button on the key's row ("No key yet: ... Store" is below it).
    const Word* store = nullptr;
    for (const Word& w : words)
        if (w.text == "Store" && std::abs(w.CentreY() - keyY) < 10)
            store = &w;
    ASSERT_NE(store, nullptr) << WordsText(words);
    ASSERT_TRUE(Click(screen.Display(), window, store->CentreX(), store->CentreY()));
    words = ReadUntil(window, "ai_accounts_stored", "key is stored");
    text = Text(words);
    // "The key is stored in this computer's keyring." shows until the models'
    // refresh that Store starts has its answer: the key in the store is what counts.
    EXPECT_NE(text.find("key is stored"), std::string::npos) << text;
    EXPECT_EQ(StoredKey("My AI"), "sk-window-test-1");

    // Test: the stand-in's answer, quoted.
    ClickWord(words, "Test", Find(words, "Prices") ? Find(words, "Prices")->y : 0);
    // The pointer off the button, whose tooltip would cover the answer.
    const Word* intro = Find(words, "assistant");
    ASSERT_NE(intro, nullptr) << WordsText(words);
    ASSERT_TRUE(MovePointerOver(screen.Display(), window, intro->CentreX(), intro->CentreY(), intro->CentreX(),
        intro->CentreY(), 1, 0));
    words = ReadUntil(window, "ai_accounts_tested", "It works");
    text = Text(words);
    EXPECT_NE(text.find("answered: \"OK\". It works"), std::string::npos) << text;
    bool asked = false;
    for (const qv::json::Value& request : script.Requests())
        asked = asked || request.GetString("body").find("Say OK.") != std::string::npos;
    EXPECT_TRUE(asked);

    // A rename: the key moves with the account.
    ClickField(words, "Name");
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Control_L, XK_a}));
    ASSERT_TRUE(TypeText(screen.Display(), window, "Class AI"));
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Return}));
    std::string moved;
    for (int i = 0; i < 600 && moved.empty(); i++) {
        moved = StoredKey("Class AI");
        if (moved.empty())
            Pause();
    }
    EXPECT_EQ(moved, "sk-window-test-1");
    EXPECT_EQ(StoredKey("My AI"), "");
    words = ReadUntil(window, "ai_accounts_renamed", "Class A");
    EXPECT_NE(Text(words).find("Class AI"), std::string::npos) << Text(words);
}
