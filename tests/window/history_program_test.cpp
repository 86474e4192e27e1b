// The history kept on this computer in the real program on a virtual X
// screen, signed in to the school server with the server's own input
// devices: what was written before closing is undone after starting again,
// and a copy is restored from the History window, whose words are read by
// tesseract. The program's state is read back through the bridge.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/json.h"
#include "bridge_call.h"
#include "program_session.h"
#include "school/offline_files.h"
#include "screen_words.h"
#include "tests/mcp/raw_client.h" // FreePort
#include "tests/support/school_server.h"

using namespace qvtest;

namespace {

class HistoryProgramTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        if (qv::test::SchoolServer().http.empty())
            GTEST_SKIP() << "no school server (run the tests through ctest)";
        teacher = qv::test::LoadSchoolForReturningTeacher("histwin");
        ASSERT_FALSE(teacher.code.empty());
        port = qv::test::FreePort();
        std::filesystem::create_directories(dir / "data/Settings");
        ASSERT_TRUE(qv::test::WriteWholeFile(dir / "data/Settings/settings.ini",
            teacher.settings + "fit_width=false\nmcp_access=3\nmcp_port=" + std::to_string(port) + "\nmcp_token="
                + kToken + "\n"));
    }

    std::string Tool(const std::string& name, const std::string& arguments = "{}")
    {
        return ToolText(port, kToken, 1, name, arguments);
    }
    std::string Report() { return Tool("info_report", "{\"pupil\":1,\"section\":1}"); }
    bool ServerHolds(const std::string& text) const
    {
        const qv::json::Value state = qv::test::ServerState(teacher.code);
        for (const qv::json::Value& p : state.Get("paragraphs").items)
            if (p.GetString("body").find(text) != std::string::npos)
                return true;
        return false;
    }

    // The words' centre clicked, found in a fresh screenshot (within the
    // part of the window given); false when they aren't there.
    bool ClickWords(unsigned long window, const std::string& shot, const std::string& text, int top = 0)
    {
        Picture p = Shot(window, shot);
        const std::vector<Word> words = ReadWords(shot, 0, top, p.w, p.h);
        const Word* w = FindWord(words, text);
        return w && Click(screen.Display(), window, w->CentreX(), w->CentreY());
    }
    bool WaitForWords(unsigned long window, const std::string& shot, const std::string& text)
    {
        for (int i = 0; i < 20; i++) {
            Shot(window, shot);
            if (WordsText(ReadWords(shot)).find(text) != std::string::npos)
                return true;
            Pause();
        }
        return false;
    }

    static constexpr const char* kToken = "0123456789abcdef0123456789abcdef0123456789abcdef";
    qv::test::ReturningTeacher teacher;
    int port = 0;
};

} // namespace

TEST_F(HistoryProgramTest, WhatWasTypedBeforeClosingIsUndoneAfterStartingAgain)
{
    std::string before;
    {
        Child program;
        unsigned long window = SignInReturning(program, teacher.code, teacher.login, "teacher-pass");
        ASSERT_NE(window, 0ul) << Stderr();
        before = Report();
        Tool("section_append", "{\"pupil\":1,\"section\":1,\"text\":\"Typed before closing.\"}");
        ASSERT_NE(Report().find("Typed before closing."), std::string::npos);
        const std::string saved = Tool("file_save");
        for (int i = 0; i < 300 && !ServerHolds("Typed before closing."); i++)
            Pause();
        ASSERT_TRUE(ServerHolds("Typed before closing.")) << saved;
        program.AskToEnd();
        ASSERT_EQ(program.Wait(30), 0);
    }
    Child program;
    unsigned long window = SignInReturning(program, teacher.code, teacher.login, "teacher-pass");
    ASSERT_NE(window, 0ul) << Stderr();
    ASSERT_NE(Report().find("Typed before closing."), std::string::npos);
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Control_L, XK_z}));
    for (int i = 0; i < 600 && Report().find("Typed before closing.") != std::string::npos; i++)
        Pause();
    EXPECT_EQ(Report().find("Typed before closing."), std::string::npos);
    Shot(window, "history_undone");
}

TEST_F(HistoryProgramTest, ACopyIsRestoredFromTheHistoryWindowAndDeletingItAllFollowsNoLink)
{
    if (!HaveTesseract())
        GTEST_SKIP() << "no tesseract";
    Child program;
    unsigned long window = SignInReturning(program, teacher.code, teacher.login, "teacher-pass");
    ASSERT_NE(window, 0ul) << Stderr();
    for (const char* text : {"The first words.", "The second words."}) {
        Tool("section_set_text", std::string("{\"pupil\":1,\"section\":1,\"text\":\"") + text + "\"}");
        const std::string saved = Tool("file_save");
        for (int i = 0; i < 300 && !ServerHolds(text); i++)
            Pause();
        ASSERT_TRUE(ServerHolds(text)) << text << saved;
    }

    // Backups > History...
    ASSERT_TRUE(ClickWords(window, "history_toolbar", "Backups"));
    ASSERT_TRUE(WaitForWords(window, "history_backups", "History..."));
    ASSERT_TRUE(ClickWords(window, "history_backups", "History..."));
    ASSERT_TRUE(WaitForWords(window, "history_window", "Undo steps kept after closing"));

    // Opened at the current section: the tree names its report set and
    // pupil, and the section's copies are listed.
    Shot(window, "history_tree");
    std::vector<Word> words = ReadWords("history_tree");
    const std::string all = WordsText(words);
    EXPECT_NE(all.find("Tom Brown", all.find("Tom Brown - Mathematics") + 9), std::string::npos) << all; // the tree's
    EXPECT_NE(all.find("Summer 2025 - Tom Brown - Mathematics"), std::string::npos) << all;

    // Two copies, newest first: the older (the lower line; the chosen line's
    // highlight can hide the other from the reading) is chosen and restored.
    ASSERT_TRUE(WaitForWords(window, "history_copies", "Restore"));
    words = ReadWords("history_copies");
    std::vector<const Word*> times;
    for (const Word& w : words)
        if (w.text == "just" && w.x < 690) // the list's lines, not the copy's own line
            times.push_back(&w);
    ASSERT_GE(times.size(), 1u) << WordsText(words);
    const Word* older = times[0];
    for (const Word* w : times)
        if (w->y > older->y)
            older = w;
    ASSERT_TRUE(Click(screen.Display(), window, older->CentreX(), older->CentreY()));
    ASSERT_TRUE(ClickWords(window, "history_older", "Restore"));
    for (int i = 0; i < 600 && Report().find("The first words.") == std::string::npos; i++)
        Pause();
    EXPECT_NE(Report().find("The first words."), std::string::npos);

    // "Delete all of it...": the folder goes, a file outside that is linked
    // from inside stays.
    const std::filesystem::path user =
        dir / "data/Local/schools" / qv::FolderName(teacher.code) / qv::FolderName(teacher.login);
    ASSERT_TRUE(std::filesystem::exists(user / "history"));
    qv::test::TempFolder outside("qv_history_outside");
    ASSERT_TRUE(qv::test::WriteWholeFile(outside / "keep.txt", "mine"));
    std::filesystem::create_symlink(outside / "keep.txt", user / "history" / "link.txt");
    ASSERT_TRUE(ClickWords(window, "history_delete", "all"));
    ASSERT_TRUE(WaitForWords(window, "history_confirm", "Cancel"));
    words = ReadWords("history_confirm");
    const Word* cancel = FindWord(words, "Cancel");
    ASSERT_NE(cancel, nullptr);
    const Word* yes = nullptr;
    for (const Word& w : words)
        if (w.text == "Delete" && std::abs(w.CentreY() - cancel->CentreY()) < 8)
            yes = &w;
    ASSERT_NE(yes, nullptr) << WordsText(words);
    ASSERT_TRUE(Click(screen.Display(), window, yes->CentreX(), yes->CentreY()));
    for (int i = 0; i < 600 && std::filesystem::exists(user / "history"); i++)
        Pause();
    EXPECT_FALSE(std::filesystem::exists(user / "history"));
    EXPECT_EQ(qv::test::FileText(outside / "keep.txt"), "mine");
    Shot(window, "history_deleted");
}
