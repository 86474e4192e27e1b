// The video's rules and its writers: sizes, names, the sound track, the
// colour conversion, and the MP4 and PNG outputs read back by real tools.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/support.h"
#include "tutorial/video.h"
#include "tutorial/video_writer.h"
#ifndef _WIN32
#include "tests/support/sound_tools.h"
#endif

namespace {

// Makes a picture of one colour, four bytes a pixel in the order blue, green, red, alpha, with
// alpha full. Rows have no padding, so the stride to pass along with it is w * 4.
std::vector<uint8_t> Solid(int w, int h, uint8_t b, uint8_t g, uint8_t r)
{
    // The cast comes first so that the whole product is worked out in size_t, not int.
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = b;
        pixels[i + 1] = g;
        pixels[i + 2] = r;
        pixels[i + 3] = 255;
    }
    return pixels;
}

} // namespace

TEST(VideoRules, SizesByNameOrWidthAndHeight)
{
    // Names and the "x" form both allow spaces, and names are matched without case. An odd side is
    // rounded down to an even one: 1281x721 becomes 1280x720. Widths of 159 and 4098 are refused,
    // not moved into range, and a number too big for an int is refused rather than wrapped.
    const struct {
        const char* text;
        int w, h; // 0: refused
    } cases[] = {{"1080P", 1920, 1080}, {" 4K ", 3840, 2160}, {"1920 x 1080", 1920, 1080}, {"vertical", 1080, 1920},
        {"square", 1080, 1080}, {"2160p", 3840, 2160}, {"1281x721", 1280, 720}, {"4095x2161", 4094, 2160},
        {"2000x1000", 2000, 1000}, {"1920x1080x2", 0, 0}, {"x720", 0, 0}, {"159x720", 0, 0}, {"4098x2160", 0, 0},
        {"1280x", 0, 0}, {"big", 0, 0}, {"99999999999x720", 0, 0}};
    for (const auto& c : cases) {
        // Starting from -1 shows up a success that leaves a side unset, since no row expects -1.
        int w = -1, h = -1;
        bool ok = qv::tutorial::ParseVideoSize(c.text, w, h);
        EXPECT_EQ(ok, c.w != 0) << c.text;
        if (ok) {
            EXPECT_EQ(std::make_pair(w, h), std::make_pair(c.w, c.h)) << c.text;
        }
    }
}

TEST(VideoRules, FileNamesFromTitles)
{
    // A character that a file name can't hold becomes one dash, and runs aren't merged: the three
    // in |"< give three dashes. Dots and spaces at the end are cut, and if nothing is left the
    // name is "Tutorial". UTF-8 bytes pass through unchanged.
    EXPECT_EQ(qv::tutorial::SafeFileName("Marking: what's next?"), "Marking- what's next-");
    EXPECT_EQ(qv::tutorial::SafeFileName("A/B: test"), "A-B- test");
    EXPECT_EQ(qv::tutorial::SafeFileName("Done. . ."), "Done");
    EXPECT_EQ(qv::tutorial::SafeFileName("Tab\there|\"<x>*\\"), "Tab-here---x---");
    EXPECT_EQ(qv::tutorial::SafeFileName(" ..."), "Tutorial");
    EXPECT_EQ(qv::tutorial::SafeFileName("Caf\xc3\xa9"), "Caf\xc3\xa9");

    qv::test::TempFolder dir("qv_video_names");
    // A free name comes back as it is. Otherwise numbers are tried from (2) upwards, so with t.mp4
    // and t (2).mp4 taken the answer is t (3).mp4.
    EXPECT_EQ(qv::tutorial::FreeVideoPath(dir / "t.mp4"), dir / "t.mp4");
    ASSERT_TRUE(qv::test::WriteWholeFile(dir / "t.mp4", "x"));
    ASSERT_TRUE(qv::test::WriteWholeFile(dir / "t (2).mp4", "x"));
    EXPECT_EQ(qv::tutorial::FreeVideoPath(dir / "t.mp4"), dir / "t (3).mp4");
    // A free name is free for the whole set: subtitles, chapters and sound too.
    ASSERT_TRUE(qv::test::WriteWholeFile(dir / "u.chapters.vtt", "x"));
    ASSERT_TRUE(qv::test::WriteWholeFile(dir / "u (2).wav", "x"));
    // Neither u.mp4 nor u (2).mp4 exists, but a chapters file blocks the first name and a sound
    // file the second. The result names the file in the way, or is an empty path if there is none.
    EXPECT_EQ(qv::tutorial::TakenVideoFile(dir / "u.mp4"), dir / "u.chapters.vtt");
    EXPECT_EQ(qv::tutorial::FreeVideoPath(dir / "u.mp4"), dir / "u (3).mp4");
    EXPECT_EQ(qv::tutorial::TakenVideoFile(dir / "u (3).mp4"), std::filesystem::path());
}

// A whole video made under a free name takes the old one's place: each new
// file over its namesake, the old video's others gone; in a folder that is
// there only the frames change.
TEST(VideoRules, AWholeVideoReplacesTheOldOnesFiles)
{
    qv::test::TempFolder dir("qv_video_replace");
    // Names with (2) belong to the new set and hold "new", so the contents show later which file
    // ended up under a name. The names below with a folder in them rely on WriteWholeFile making
    // that folder.
    for (const char* name : {"v.mp4", "v.srt", "v.wav", "v (2).mp4", "v (2).srt", "v (2).chapters.txt"})
        ASSERT_TRUE(qv::test::WriteWholeFile(dir / name, std::string(name).find("(2)") != std::string::npos ? "new" : "old"));
    // The new set comes first, then the name it is to take. After the call nothing is left under
    // the new set's own name.
    ASSERT_TRUE(qv::tutorial::ReplaceVideoSet(dir / "v (2).mp4", dir / "v.mp4"));
    EXPECT_EQ(qv::test::FileText(dir / "v.mp4"), "new");
    EXPECT_EQ(qv::test::FileText(dir / "v.srt"), "new");
    EXPECT_EQ(qv::test::FileText(dir / "v.chapters.txt"), "new");
    EXPECT_FALSE(std::filesystem::exists(dir / "v.wav")) << "the old video's sound, with no new one";
    EXPECT_TRUE(qv::tutorial::TakenVideoFiles(dir / "v (2).mp4").empty());

    // Frames into a folder that is there: its other files stay.
    for (const char* name : {"f/frame_00001.png", "f/frame_00002.png", "f/frame_123456.png", "f/notes.txt",
                             "f/frame_1.png", "f (2)/frame_00001.png"})
        ASSERT_TRUE(qv::test::WriteWholeFile(dir / name, std::string(name).find("(2)") != std::string::npos ? "new" : "old"));
    // Old frames go even where the new set has none of that number; otherwise a shorter video
    // would run on into the old one's pictures. Here one new frame replaces three old ones.
    ASSERT_TRUE(qv::tutorial::ReplaceVideoSet(dir / "f (2)", dir / "f"));
    EXPECT_EQ(qv::test::FileText(dir / "f/frame_00001.png"), "new");
    EXPECT_FALSE(std::filesystem::exists(dir / "f/frame_00002.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "f/frame_123456.png"));
    EXPECT_EQ(qv::test::FileText(dir / "f/notes.txt"), "old");
    EXPECT_EQ(qv::test::FileText(dir / "f/frame_1.png"), "old") << "not a name the frames writer gives";
    EXPECT_FALSE(std::filesystem::exists(dir / "f (2)"));

    // A folder is never removed for a file.
    ASSERT_TRUE(qv::test::WriteWholeFile(dir / "g.mp4/kept.txt", "old"));
    ASSERT_TRUE(qv::test::WriteWholeFile(dir / "g (2).mp4", "new"));
    // A refusal changes neither side: the folder keeps its contents and the new video stays under
    // its free name.
    EXPECT_FALSE(qv::tutorial::ReplaceVideoSet(dir / "g (2).mp4", dir / "g.mp4"));
    EXPECT_EQ(qv::test::FileText(dir / "g.mp4/kept.txt"), "old");
    EXPECT_EQ(qv::test::FileText(dir / "g (2).mp4"), "new");
    // A file is, for a folder, when the teacher agreed.
    ASSERT_TRUE(qv::test::WriteWholeFile(dir / "h", "old"));
    ASSERT_TRUE(qv::test::WriteWholeFile(dir / "h (2)/frame_00001.png", "new"));
    ASSERT_TRUE(qv::tutorial::ReplaceVideoSet(dir / "h (2)", dir / "h"));
    EXPECT_EQ(qv::test::FileText(dir / "h/frame_00001.png"), "new");
    // The seven are v.mp4, v.srt, v.chapters.txt, the folder f, the folder g.mp4, g (2).mp4 and
    // the folder h. A temporary or backup file left by a replacement would make it eight.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 7) << "nothing left aside";

    // The number has five digits or more, so frames past 99999 still count. The prefix and the
    // lower-case .png must match exactly. The replacement above depends on this to tell frames
    // from a teacher's own files.
    EXPECT_TRUE(qv::platform::IsFrameFileName("frame_00001.png"));
    EXPECT_TRUE(qv::platform::IsFrameFileName("frame_100000.png"));
    for (const char* name : {"frame_0001.png", "frame_00001.PNG", "frame_0000a.png", "frame_.png", "x_00001.png", ""})
        EXPECT_FALSE(qv::platform::IsFrameFileName(name)) << name;
}

TEST(VideoRules, TheWindowsQuestionNamesEveryFile)
{
    // One file takes "a file", "it"; several take "files", "them", with commas between the names
    // and "and" before the last.
    EXPECT_EQ(qv::tutorial::ReplaceQuestion({"Term plan.srt"}),
        "There's a file called Term plan.srt there already. Press Replace to replace it once the new video is made, "
        "or Cancel to keep it and choose another name in Save as.");
    EXPECT_EQ(qv::tutorial::ReplaceQuestion({"a.mp4", "a.srt", "a.vtt"}),
        "There are files called a.mp4, a.srt and a.vtt there already. Press Replace to replace them once the new "
        "video is made, or Cancel to keep them and choose another name in Save as.");
}

TEST(VideoRules, CardColoursAndTheSoundTrack)
{
    // Red is in the low byte and blue above green, so the hex reads backwards from the #rrggbb
    // form. Each channel moves by the given share and the fraction is dropped: blue goes from 30
    // towards 184 by 0.18, which is 57.72, giving 57 or 0x39.
    EXPECT_EQ(qv::tutorial::MixColour(0xFF1E1612, 0xFFB85F00, 0.18f), 0xFF39230Eu); // #0e2339
    EXPECT_EQ(qv::tutorial::MixColour(0xFFB85F00, 0xFFFFFFFF, 0.45f), 0xFFD7A772u); // #72a7d7

    // 4800 samples at 48000 a second last 0.1 s. The two loud clips start at samples 24000 and
    // 26400, so they overlap from 26400 to 28800, where 30000 + 30000 has to be held at 32767
    // instead of wrapping negative. The 100 samples at 24000 become about 200 at the track's rate.
    // An empty clip adds nothing.
    qv::tts::Clip loud{48000, std::vector<int16_t>(4800, 30000)};
    qv::tts::Clip half{24000, std::vector<int16_t>(100, -1000)};
    qv::tts::Clip track = qv::tutorial::MixSoundTrack({{0.5, loud}, {0.55, loud}, {-1, half}, {0.1, {}}}, 1.0);
    EXPECT_EQ(track.rate, 48000);
    ASSERT_EQ(track.samples.size(), 48000u) << "as long as the video";
    EXPECT_EQ(track.samples[24000], 30000);
    EXPECT_EQ(track.samples[26400], 32767) << "overlapping captions mix, clipped";
    EXPECT_EQ(track.samples[10], -1000) << "a clip at another rate is resampled, a time before 0 is 0";
    EXPECT_EQ(track.samples[40000], 0);
    // The clip starts at sample 21600 and would end at 26400, past the video's 24000.
    EXPECT_EQ(qv::tutorial::MixSoundTrack({{0.45, loud}}, 0.5).samples.size(), 24001u)
        << "a caption running past the end is cut at the video's length and one sample";
}

TEST(VideoWriters, Nv12ValuesAndBitrates)
{
    const struct {
        uint8_t b, g, r;
        int y, u, v;
    } cases[] = {{0, 0, 0, 16, 128, 128}, {255, 255, 255, 235, 127, 128}, {0, 0, 255, 63, 102, 240}};
    for (const auto& c : cases) {
        std::vector<uint8_t> frame = Solid(4, 2, c.b, c.g, c.r);
        // A 4 by 2 picture takes 8 bytes of brightness, then one U and V pair for each 2 by 2
        // block: 4 more, 12 in all. Indexes 0 and 7 are the first and last brightness, 8 the first
        // U and 11 the last V. The values are BT.709 in video range, so red gives 16 + 219 x
        // 0.2126 = 62.6, rounded to 63.
        std::vector<uint8_t> nv12(12, 0);
        qv::platform::ConvertToNv12(frame.data(), 16, 4, 2, nv12.data(), 4, nv12.data() + 8, 4);
        EXPECT_EQ(nv12[0], c.y);
        EXPECT_EQ(nv12[7], c.y);
        EXPECT_EQ(nv12[8], c.u);
        EXPECT_EQ(nv12[11], c.v);
    }
    // The rate works out at 0.12 bits a pixel: 1920 x 1080 x 30 x 0.12 = 7464960. The next size
    // would get 3317760 and is raised to the floor of 4000000, and the last would get over 241
    // million and is held at 60000000.
    EXPECT_EQ(qv::platform::VideoBitrate(1920, 1080, 30), 7464960);
    EXPECT_EQ(qv::platform::VideoBitrate(1280, 720, 30), 4000000);
    EXPECT_EQ(qv::platform::VideoBitrate(3840, 2160, 60), 59719680);
    EXPECT_EQ(qv::platform::VideoBitrate(4096, 4096, 120), 60000000);
}

TEST(VideoWriters, FoldersOfFrames)
{
    qv::test::TempFolder dir("qv_video_frames");
    std::string error;
    ASSERT_TRUE(qv::test::WriteWholeFile(dir / "taken", "a file"));
    // A file and a folder in the way are refused with different messages. The writer doesn't
    // replace an existing folder itself; its contents are checked below to be untouched.
    EXPECT_EQ(qv::platform::MakeVideoWriter(dir / "taken", 160, 160, 30, false, error), nullptr);
    EXPECT_EQ(error, "the folder for the frames couldn't be made");
    ASSERT_TRUE(qv::test::WriteWholeFile(dir / "there" / "frame_00001.png", "the teacher's"));
    EXPECT_EQ(qv::platform::MakeVideoWriter(dir / "there", 160, 160, 30, false, error), nullptr);
    EXPECT_EQ(error, "a folder of that name is there already");
    EXPECT_EQ(qv::test::FileText(dir / "there" / "frame_00001.png"), "the teacher's");

    // The last extension decides the kind of output: ".d" gives a folder of frames although ".mp4"
    // is in the name. The parent "deep" doesn't exist yet and is made by the writer.
    const std::filesystem::path folder = dir / "deep" / "t.mp4.d";
    auto writer = qv::platform::MakeVideoWriter(folder, 160, 90, 30, true, error);
    ASSERT_NE(writer, nullptr) << error;
    std::vector<uint8_t> frame = Solid(160, 90, 10, 20, 200);
    ASSERT_TRUE(writer->AddFrame(frame.data(), 160 * 4));
    ASSERT_TRUE(writer->AddFrame(frame.data(), 160 * 4));
    EXPECT_FALSE(std::filesystem::exists(folder)) << "the folder takes its name once the video is finished";
    // Sound was asked for and is turned down here, yet that doesn't make Finish fail.
    EXPECT_FALSE(writer->AddSound({48000, {1, 2, 3}})) << "frames have no sound";
    EXPECT_TRUE(writer->Finish(error));
    EXPECT_EQ(writer->FramesWritten(), 2);
    writer.reset();
    EXPECT_TRUE(std::filesystem::exists(folder / "frame_00002.png"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "deep"), {}), 1) << "nothing left beside it";
#ifndef _WIN32
    int code = -1;
    const std::string out = qv::test::Shell("pngcheck -q " + qv::test::ShellQuote((folder / "frame_00001.png").string()), &code);
    EXPECT_EQ(code, 0) << out;
    const std::string second = qv::test::ShellQuote((folder / "frame_00002.png").string());
    EXPECT_EQ(qv::test::Shell("ffprobe -v error -show_entries stream=width,height -of csv=p=0 " + second), "160,90\n");
    // Cuts out the one pixel at 5,5 and prints its bytes. The frame was filled as blue 10, green
    // 20, red 200, so 200 20 10 in RGB order shows that the channels weren't swapped on the way
    // into the PNG.
    const std::string info = qv::test::Shell("ffmpeg -v error -i " + second
        + " -vf crop=1:1:5:5 -f rawvideo -pix_fmt rgb24 - | od -An -tu1 | tr -s ' '");
    EXPECT_EQ(info, " 200 20 10\n");
#endif

    // One never finished leaves nothing behind.
    writer = qv::platform::MakeVideoWriter(dir / "dropped", 160, 90, 30, false, error);
    ASSERT_NE(writer, nullptr) << error;
    ASSERT_TRUE(writer->AddFrame(frame.data(), 160 * 4));
    // Destroying the writer without Finish is how a video is given up, and it has to clear away
    // the unfinished frames.
    writer.reset();
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 3) << "taken, there and deep";
}

TEST(VideoWriters, AFrameThatCantBeWrittenFailsTheFinish)
{
    qv::test::TempFolder dir("qv_video_frames_full");
    std::string error;
    auto writer = qv::platform::MakeVideoWriter(dir / "f", 160, 160, 30, false, error);
    ASSERT_NE(writer, nullptr);
    // A folder in the frame's way, where the frames are written until the end.
    std::filesystem::create_directories(qv::platform::UnfinishedVideoPath(dir / "f") / "frame_00001.png");
    std::vector<uint8_t> frame = Solid(160, 160, 0, 0, 0);
    EXPECT_FALSE(writer->AddFrame(frame.data(), 160 * 4));
    // The failed frame is remembered: Finish reports it, and the output never gets its final name,
    // so a video with a gap isn't taken for a whole one.
    EXPECT_FALSE(writer->Finish(error));
    EXPECT_EQ(error, "a frame couldn't be written (is the disk full?)");
    EXPECT_FALSE(std::filesystem::exists(dir / "f"));
}

#ifndef _WIN32
TEST(VideoWriters, AnMp4ReadByFfprobeWithItsSound)
{
    qv::test::TempFolder dir("qv_video_mp4");
    // The extension is matched without case, so .MP4 still gives an MP4. Unlike a folder of
    // frames, an existing file doesn't stop the writer from being made.
    const std::filesystem::path path = dir / "v.MP4";
    ASSERT_TRUE(qv::test::WriteWholeFile(path, "someone else's file"));
    std::string error;
    auto writer = qv::platform::MakeVideoWriter(path, 320, 180, 30, true, error);
    ASSERT_NE(writer, nullptr) << error;
    // 45 frames at 30 a second last 1.5 s, the same as the 1500 ms tone. Blue changes with each
    // frame and ends at 44 x 5 = 220, which still fits a byte.
    for (int i = 0; i < 45; i++) {
        std::vector<uint8_t> frame = Solid(320, 180, static_cast<uint8_t>(i * 5), 128, 30);
        ASSERT_TRUE(writer->AddFrame(frame.data(), 320 * 4));
    }
    EXPECT_EQ(qv::test::FileText(path), "someone else's file") << "nothing replaced until the video is finished";
    qv::tts::Clip tone = qv::tts::MakeTone(440, 1500, 0.5);
    ASSERT_TRUE(writer->AddSound(tone));
    ASSERT_TRUE(writer->Finish(error)) << error;
    // Once finished, the writer refuses a second Finish and more frames, so the completed file
    // can't be altered through it.
    EXPECT_FALSE(writer->Finish(error));
    EXPECT_FALSE(writer->AddFrame(Solid(320, 180, 0, 0, 0).data(), 320 * 4));
    writer.reset();
    EXPECT_FALSE(std::filesystem::exists(qv::platform::UnfinishedVideoPath(path)));

    const std::string q = qv::test::ShellQuote(path.string());
    // ffprobe prints the fields in its own order, not the order asked for, which is why tv and
    // bt709 come before the frame rate.
    const std::string video = qv::test::Shell("ffprobe -v error -select_streams v:0 -show_entries "
        "stream=codec_name,profile,width,height,r_frame_rate,color_space,color_range,nb_frames -of csv=p=0 " + q);
    EXPECT_EQ(video, "h264,High,320,180,tv,bt709,30/1,45\n");
    const std::string audio = qv::test::Shell("ffprobe -v error -select_streams a:0 -show_entries "
        "stream=codec_name,sample_rate,channels -of csv=p=0 " + q);
    EXPECT_EQ(audio, "aac,48000,1\n");
    int code = -1;
    // Decodes the whole file and throws the result away. At this log level just errors are
    // printed, so empty output together with code 0 means both streams decoded.
    EXPECT_EQ(qv::test::Shell("ffmpeg -v error -i " + q + " -f null - 2>&1", &code), "");
    EXPECT_EQ(code, 0);
    // volumedetect reports at info level on the error stream, hence the log level and the 2>&1.
    // Silent 16-bit sound comes out at about -91 dB, so that figure is ruled out below.
    const std::string loud = qv::test::Shell("ffmpeg -v info -i " + q + " -map 0:a -af volumedetect -f null - 2>&1 | grep mean_volume");
    EXPECT_NE(loud.find("mean_volume: -"), std::string::npos) << loud;
    EXPECT_EQ(loud.find("-91"), std::string::npos) << "not silent: " << loud;
}

TEST(VideoWriters, AMissingEncoderGivesItsTextAndLeavesTheFileAlone)
{
    qv::test::TempFolder dir("qv_video_missing");
    ASSERT_TRUE(qv::test::WriteWholeFile(dir / "v.mp4", "keep"));
    std::string error;
    {
        // The variable names the encoder to use and is restored at the end of the block, so the
        // two cases don't affect each other.
        qv::test::ScopedEnv missing("QV_H264_ENCODER", "no-such-encoder");
        EXPECT_EQ(qv::platform::MakeVideoWriter(dir / "v.mp4", 320, 180, 30, false, error), nullptr);
        // AVERROR_ENCODER_NOT_FOUND as the code.
        EXPECT_EQ(error, "this computer's H.264 encoder isn't available (0xBCB1BA08)");
    }
    {
        qv::test::ScopedEnv missing("QV_AAC_ENCODER", "no-such-encoder");
        EXPECT_EQ(qv::platform::MakeVideoWriter(dir / "v.mp4", 320, 180, 30, true, error), nullptr);
        // The code isn't pinned here, just the wording before it.
        EXPECT_EQ(error.rfind("this computer's AAC encoder isn't available (0x", 0), 0u) << error;
        // With the AAC encoder still missing, asking for no sound succeeds. The writer is a
        // temporary and is gone at the end of this statement, so its unfinished file is cleared
        // before the checks below.
        EXPECT_NE(qv::platform::MakeVideoWriter(dir / "v.mp4", 320, 180, 30, false, error), nullptr)
            << "video alone would have worked";
    }
    EXPECT_EQ(qv::test::FileText(dir / "v.mp4"), "keep");
    EXPECT_FALSE(std::filesystem::exists(qv::platform::UnfinishedVideoPath(dir / "v.mp4")));
}
#endif

#ifdef _WIN32
// Media Foundation gives what this Windows (or Wine) has: an MP4 that begins
// with its file-type box, or one of the writer's own reasons with its code.
TEST(VideoWriters, MediaFoundationMakesAnMp4OrSaysWhyNot)
{
    qv::test::TempFolder dir("qv_video_mf");
    std::string error;
    auto writer = qv::platform::MakeVideoWriter(dir / "v.mp4", 320, 180, 30, false, error);
    // Having no encoder is an accepted outcome here, but the failure must give a known reason,
    // leave no file under the final name and end the test as skipped.
    if (!writer) {
        const char* reasons[] = {"Media Foundation couldn't start (0x", "the video file couldn't be made (0x",
            "this computer's H.264 encoder isn't available (0x", "the encoder won't take the program's frames (0x",
            "the video couldn't start (0x"};
        bool known = false;
        for (const char* r : reasons)
            known = known || error.rfind(r, 0) == 0;
        EXPECT_TRUE(known) << error;
        // The tail is " (0x", eight hex digits and ")": 4 + 8 + 1 = 13 characters.
        EXPECT_EQ(error.size() - error.find(" (0x"), 13u) << error;
        EXPECT_FALSE(std::filesystem::exists(dir / "v.mp4"));
        GTEST_SKIP() << "no MP4 here: " << error;
    }
    std::vector<uint8_t> frame = Solid(320, 180, 40, 80, 160);
    for (int i = 0; i < 30; i++)
        ASSERT_TRUE(writer->AddFrame(frame.data(), 320 * 4));
    ASSERT_TRUE(writer->Finish(error)) << error;
    // An MP4 box starts with four bytes of size and then four of type, so the type is at offset 4.
    EXPECT_EQ(qv::test::FileText(dir / "v.mp4").substr(4, 4), "ftyp");
}
#endif
