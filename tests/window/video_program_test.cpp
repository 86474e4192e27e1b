// Tutorial videos made by the real program under a virtual screen, then
// read back by FFmpeg's own tools: the streams, chapters and subtitles of
// the tour's MP4, the title card's colours, and the folder of frames made
// when the H.264 encoder is missing. Videos are drawn a frame at a time, so
// the waits are long.
#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>

#include "core/today.h"
#include "program_session.h"
#include "tests/support/sound_tools.h"

namespace qvtest {
namespace {

using namespace std::chrono_literals;

class VideoProgram : public ProgramTest {
protected:
    // The demonstration school with a start command, every start-up check done today.
    bool StartWith(Child& child, const std::string& command, std::map<std::string, std::string> extra = {})
    {
        std::filesystem::create_directories(dir / "data/Settings");
        const std::string today = qv::Today();
        EXPECT_TRUE(qv::test::WriteWholeFile(dir / "data/Settings/settings.ini",
            "tutorial_voice=off\nbanks_checked=" + today + "\nicons_checked=" + today + "\ndictionary_checked=" + today
                + "\nlayouts_checked=" + today + "\nai_models_checked=" + today + "\nupdates_checked=" + today + "\n"));
        extra["QV_RUN_COMMAND"] = command;
        return Start(child, {"-demo"}, extra);
    }
    std::string WaitForResult(double seconds)
    {
        const std::filesystem::path file = dir / "data/Local/tutorial-result.txt";
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            std::error_code ec;
            if (std::filesystem::exists(file, ec)) {
                std::this_thread::sleep_for(200ms);
                return qv::test::FileText(file);
            }
            std::this_thread::sleep_for(500ms);
        }
        return "";
    }
    // The decoded frame at seconds, pixel (x, y) (both even) as r, g, b.
    static std::vector<int> PixelAt(const std::filesystem::path& video, double seconds, int x, int y)
    {
        const std::string out = qv::test::Shell("ffmpeg -v error -ss " + std::to_string(seconds) + " -i "
            + qv::test::ShellQuote(video.string()) + " -frames:v 1 -vf crop=2:2:" + std::to_string(x) + ":"
            + std::to_string(y) + " -f rawvideo -pix_fmt rgb24 - | od -An -tu1");
        std::vector<int> rgb;
        std::istringstream in(out);
        for (int v; rgb.size() < 3 && in >> v;)
            rgb.push_back(v); // the first of the 2 x 2 (a 4:2:0 crop can't be smaller)
        return rgb;
    }
};

TEST_F(VideoProgram, TheTourAsAnMp4WithChaptersAndSubtitles)
{
    Child child;
    const std::filesystem::path video = dir / "out" / "t.mp4";
    ASSERT_TRUE(StartWith(child, "tutorial.video name=tour size=720p voice=off out=" + video.string())) << Stderr();
    const std::string result = WaitForResult(900);
    ASSERT_EQ(result.rfind("Video made: " + video.string() + " (", 0), 0u) << result << Stderr();
    EXPECT_NE(result.find(", with subtitles and chapters)."), std::string::npos) << result;

    const std::string q = qv::test::ShellQuote(video.string());
    EXPECT_EQ(qv::test::Shell("ffprobe -v error -select_streams v -show_entries "
        "stream=codec_name,profile,width,height,r_frame_rate,color_space,color_transfer,color_primaries,color_range "
        "-of default=nw=1 " + q),
        "codec_name=h264\nprofile=High\nwidth=1280\nheight=720\ncolor_range=tv\ncolor_space=bt709\n"
        "color_transfer=bt709\ncolor_primaries=bt709\nr_frame_rate=30/1\n");
    EXPECT_EQ(qv::test::Shell("ffprobe -v error -select_streams a -show_entries stream=index -of csv=p=0 " + q), "")
        << "voice off: no sound track";
    EXPECT_EQ(qv::test::Shell("ffprobe -v error -show_entries chapter_tags=title -of csv=p=0 " + q),
        "Introduction\nThe pupils\nWriting on the page\nChanging your mind\nThe toolbar\n");
    int code = -1;
    EXPECT_EQ(qv::test::Shell("ffmpeg -v error -i " + q + " -f null - 2>&1", &code), "");
    EXPECT_EQ(code, 0);
    if (qv::test::Shell("command -v mediainfo").empty()) {
        ADD_FAILURE() << "mediainfo (scripts/setup installs it)";
    } else {
        const std::string menu = qv::test::Shell("mediainfo " + q);
        EXPECT_NE(menu.find("The pupils"), std::string::npos) << menu;
        EXPECT_NE(menu.find("The toolbar"), std::string::npos) << menu;
    }

    // The title card, fully opaque for its first 2.9 seconds: its gradient.
    const std::vector<int> top = PixelAt(video, 1.0, 640, 0), bottom = PixelAt(video, 1.0, 640, 718);
    ASSERT_EQ(top.size(), 3u);
    ASSERT_EQ(bottom.size(), 3u);
    EXPECT_TRUE(qv::test::Near({top[0], top[1], top[2]}, {0x0e, 0x23, 0x39}, 6));
    EXPECT_TRUE(qv::test::Near({bottom[0], bottom[1], bottom[2]}, {0x0c, 0x0e, 0x14}, 6));

    // The subtitles as FFmpeg's SubRip reader takes them.
    const std::filesystem::path srt = dir / "out" / "t.srt";
    const std::string cues = qv::test::Shell("ffmpeg -v error -i " + qv::test::ShellQuote(srt.string()) + " -f srt - 2>&1", &code);
    EXPECT_EQ(code, 0) << cues;
    EXPECT_NE(cues.find("00:00:0"), std::string::npos) << cues;
    // Both WebVTT files as npm's webvtt-parser reads them: no errors, and the cues.
    const std::string modules = qv::test::Shell(std::string(QV_SOURCE_DIR) + "/scripts/fetch-webvtt-parser 2>/dev/null");
    ASSERT_FALSE(modules.empty()) << "scripts/fetch-webvtt-parser (npm) is needed";
    auto vtt = [&](const char* name) {
        return qv::test::Shell("NODE_PATH=" + qv::test::ShellQuote(modules.substr(0, modules.size() - 1) + "/node_modules")
            + " node -e \"const fs=require('fs');const {WebVTTParser}=require('webvtt-parser');"
              "const t=new WebVTTParser().parse(fs.readFileSync(process.argv[1],'utf8'),'metadata');"
              "console.log(t.errors.length+' '+t.cues.map(c=>c.text).join('|'))\" "
            + qv::test::ShellQuote((dir / "out" / name).string()));
    };
    const std::string captions = vtt("t.vtt");
    EXPECT_EQ(captions.rfind("0 ", 0), 0u) << captions;
    EXPECT_GT(std::count(captions.begin(), captions.end(), '|'), 5) << captions;
    EXPECT_EQ(vtt("t.chapters.vtt"), "0 Introduction|The pupils|Writing on the page|Changing your mind|The toolbar\n");
    EXPECT_EQ(qv::test::FileText(dir / "out" / "t.chapters.txt").rfind("0:00 Introduction\n", 0), 0u);
}

TEST_F(VideoProgram, WithoutTheEncoderAFolderOfFrames)
{
    // Drawn at 640 by 360, far smaller than the main window ever opens: what
    // that size cuts says nothing of the windows' layout.
    checkCutLabels = false;
    const std::filesystem::path run = dir / "r.run";
    ASSERT_TRUE(qv::test::WriteWholeFile(run, "{\"title\": \"Short\"}\n{\"caption\": \"Just this\"}\n{\"wait\": 1}\n"));
    Child child;
    const std::filesystem::path video = dir / "out" / "t.mp4";
    ASSERT_TRUE(StartWith(child, "tutorial.video file=" + run.string() + " size=640x360 cards=false out=" + video.string(),
        {{"QV_H264_ENCODER", "no-such-encoder"}}))
        << Stderr();
    const std::string result = WaitForResult(600);
    EXPECT_EQ(result.rfind("This computer's video encoder isn't available (", 0), 0u) << result << Stderr();
    const std::filesystem::path frames = dir / "out" / "t frames";
    EXPECT_NE(result.find(frames.string()), std::string::npos) << result;
    EXPECT_TRUE(std::filesystem::exists(dir / "out" / "t frames.srt"));
    EXPECT_FALSE(std::filesystem::exists(video));
    const std::string first = qv::test::ShellQuote((frames / "frame_00001.png").string());
    int code = -1;
    EXPECT_EQ(qv::test::Shell("pngcheck -q " + first, &code), "");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(qv::test::Shell("ffprobe -v error -show_entries stream=width,height -of csv=p=0 " + first), "640,360\n");
}

} // namespace
} // namespace qvtest
