// A tutorial video made by the real program: whatever this Windows (or
// Wine) has, the start command ends in an MP4 or in a folder of frames
// (under a free name, beside the teacher's own) with the message that says
// why.
#include <chrono>
#include <filesystem>
#include <iterator>
#include <thread>

#include "program_session.h"

namespace qvtest {
namespace {

using VideoTest = ProgramTest;

} // namespace

TEST_F(VideoTest, TheStartCommandMakesAnMp4OrAFolderOfFrames)
{
    // Drawn at 640 by 360, far smaller than the main window ever opens: what
    // that size cuts says nothing of the windows' layout.
    checkCutLabels = false;
    std::filesystem::create_directories(Data() / "Settings");
    ASSERT_TRUE(qv::test::WriteWholeFile(Data() / "Settings" / "settings.ini", "tutorial_voice=off\n" + TodaysChecksDone()));
    const std::filesystem::path run = dir / "r.run", video = dir / "out" / "t.mp4";
    ASSERT_TRUE(qv::test::WriteWholeFile(run, "{\"title\": \"Short\"}\n{\"chapter\": \"Only\"}\n"
                                              "{\"caption\": \"Just this\"}\n{\"wait\": 1}\n"));
    // The teacher's own folder of that name: never written into.
    const std::filesystem::path teachers = dir / "out" / "t frames" / "frame_00001.png";
    ASSERT_TRUE(qv::test::WriteWholeFile(teachers, "the teacher's"));
    qv::test::ScopedEnv command("QV_RUN_COMMAND",
        ("tutorial.video file=" + run.string() + " size=640x360 out=" + video.string()).c_str());
    Child quorvale;
    ASSERT_TRUE(Start(quorvale, {L"-demo"})) << Output();
    const std::filesystem::path resultFile = Data() / "Local" / "tutorial-result.txt";
    for (int i = 0; i < 1200 && !std::filesystem::exists(resultFile); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::string result = qv::test::FileText(resultFile);
    if (result.rfind("Video made: ", 0) == 0) {
        EXPECT_EQ(qv::test::FileText(video).substr(4, 4), "ftyp");
    } else {
        EXPECT_EQ(result.rfind("This computer's video encoder isn't available (", 0), 0u) << result << Output();
        EXPECT_TRUE(std::filesystem::exists(dir / "out" / "t frames (2)" / "frame_00001.png"));
        EXPECT_NE(result.find("t frames (2) (0:0"), std::string::npos) << result;
    }
    EXPECT_TRUE(std::filesystem::exists(
        video.parent_path() / (result.rfind("Video made: ", 0) == 0 ? "t.srt" : "t frames (2).srt")));
    EXPECT_EQ(qv::test::FileText(teachers), "the teacher's");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(teachers.parent_path()), {}), 1);
}

} // namespace qvtest
