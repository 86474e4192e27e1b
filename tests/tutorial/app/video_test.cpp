// Videos made by the application object on the windowless host, whose
// captured frames are its clear colour: the command's checks, the phases and
// cards, the fall-backs, and the files beside the video read by real tools.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/app.h"
#include "imgui_internal.h"
#include "speech/wav.h"
#include "tests/support/app_demo_school.h"
#include "tests/support/support.h"
#include "tests/support/ui_input.h"
#include "tutorial/built_in_runs.h"
#include "tutorial/video.h"
#include "tutorial/video_writer.h"
#ifndef _WIN32
#include "tests/support/sound_tools.h"
#endif

namespace {

// One JSON object to a line. The slash and colon in the title matter to
// TheDefaultPathIsAFreeNameInTheVideosFolder, where they have to be left out of a file name. Each
// chapter holds one caption and a one-second wait, so the expected tracks have two cues and two
// named chapters.
const char* const kRun = R"({"title": "A/B: test", "description": "Two chapters."}
{"chapter": "First"}
{"caption": "Hello there"}
{"wait": 1}
{"chapter": "Second"}
{"caption": "And again"}
{"wait": 1}
)";

// Gives each test its own application and its own folder holding kRun as run.run. Tests start a
// video through Make, then either run it to its end with MakeOut or stop it partway with the Esc
// key.
class Video : public qv::test::DemoSchoolApp {
protected:
    Video() : DemoSchoolApp("qv_tutorial_video") {}
    void SetUp() override
    {
        DemoSchoolApp::SetUp();
        // Without a voice the videos are silent, which is why FramesWithCardsTracksAndFilesBeside
        // expects no .wav. Tests that want sound pass a voice argument instead.
        app.settings.tutorial_voice = "off";
        ASSERT_TRUE(qv::test::WriteWholeFile(out / "run.run", kRun));
    }
    // Runs the command on run.run unless the arguments name a built-in tutorial. The arguments are
    // taken by value, so adding "file" doesn't touch the caller's copy, and
    // ReplacingAnMp4WaitsForTheWholeVideo can pass the same const set twice.
    qv::cmd::Result Make(qv::cmd::Pairs args)
    {
        if (!args.count("name"))
            args["file"] = (out / "run.run").string();
        return app.RunCommand("tutorial.video", args);
    }
    // Frames until the video ends; the frames it took.
    int MakeOut(int limit = 3000)
    {
        // The limit keeps a video that doesn't end from hanging the test. In that case this
        // returns with app.video.making still true, and the caller's check of the status line is
        // what fails.
        int frames = 0;
        while (app.video.making && frames < limit) {
            app.Frame();
            frames++;
        }
        return frames;
    }

    // Being a member of the derived class, this is destroyed before the application in the base
    // class. Tests that don't run their video to the end stop it with Esc first.
    qv::test::TempFolder out{"qv_video_out"};
};

} // namespace

// A number out of range and a word that isn't a number get the same message. "Both" is refused for
// its capital letter alone, and the last case has a name, so Make adds no file to it.
TEST_F(Video, TheCommandRefusesBadChoicesBeforeAnythingStarts)
{
    const struct {
        qv::cmd::Pairs args;
        const char* message;
    } cases[] = {
        {{{"fps", "200"}}, "Frames a second should be between 10 and 120 (30 or 60 are usual)."},
        {{{"fps", "abc"}}, "Frames a second should be between 10 and 120 (30 or 60 are usual)."},
        {{{"captions", "Both"}}, "Captions are both, burn, file or none."},
        {{{"size", "159x720"}}, "The size \"159x720\" isn't one this program knows (1080p, 720p, 4k, square, 1280x720...)."},
        {{{"name", "nothing"}}, "There's no built-in tutorial called \"nothing\": "},
    };
    for (const auto& c : cases) {
        qv::cmd::Pairs args = c.args;
        args["out"] = (out / "t.mp4").string();
        qv::cmd::Result r = Make(args);
        EXPECT_FALSE(r.ok);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. It is needed for the unknown name, whose message goes on after the colon.
        EXPECT_EQ(r.text.rfind(c.message, 0), 0u) << r.text;
        EXPECT_FALSE(app.video.making);
    }
    // All the cases share this output path, so one check at the end shows that none of the
    // refusals left a file.
    EXPECT_FALSE(std::filesystem::exists(out / "t.mp4"));
}

TEST_F(Video, FramesWithCardsTracksAndFilesBeside)
{
    // At 25 frames a second a frame lasts 0.04 seconds, which makes the times below easy to work
    // out: the title's 88 frames are 3.52 seconds and the closing card's 100 are 4 seconds.
    qv::cmd::Result r = Make({{"size", "320x180"}, {"fps", "25"}, {"out", (out / "frames").string()}});
    ASSERT_TRUE(r.ok) << r.text;
    EXPECT_EQ(r.text, "Making " + (out / "frames").string() + ".");
    EXPECT_EQ(app.video.titleFrames, 88);
    EXPECT_EQ(app.video.closingFrames, 100);
    // The loop is written out here instead of calling MakeOut because it has to note the first
    // frame after which the tutorial is running; -1 means not yet.
    int started = -1;
    int frames = 0;
    while (app.video.making && frames < 3000) {
        app.Frame();
        frames++;
        if (started < 0 && app.video.tutorialStarted)
            started = frames;
    }
    // The tutorial begins under the title card, 15 frames before its 88 are over. The 73 frames
    // before it last 73 / 25 = 2.92 seconds, the start time expected of the first caption below.
    EXPECT_EQ(started, 74) << "the tutorial starts once 73 frames of the title card are counted";
    // A default-constructed directory_iterator is the end of any folder, so the distance is the
    // number of entries.
    const int written = static_cast<int>(std::distance(std::filesystem::directory_iterator(out / "frames"),
        std::filesystem::directory_iterator()));
    // The bound adds the title card, the closing card and 50 frames for the script's two
    // one-second waits at 25 a second, 238 in all.
    EXPECT_GT(written, 88 + 100 + 50);
    EXPECT_TRUE(std::filesystem::exists(out / "frames" / "frame_00001.png"));
    EXPECT_EQ(app.statusText.rfind("Video made: " + (out / "frames").string() + " (0:", 0), 0u) << app.statusText;
    EXPECT_NE(app.statusText.find(", with subtitles and chapters)."), std::string::npos) << app.statusText;

    // The tracks lie next to the folder and take its name; they aren't put inside it among the
    // frames.
    const std::string srt = qv::test::FileText(out / "frames.srt");
    EXPECT_EQ(srt.rfind("1\n00:00:02,920 --> ", 0), 0u) << srt; // the 74th frame at 25 a second
    // The number 2 straight after the blank line shows that the second cue follows the first with
    // nothing between them.
    EXPECT_NE(srt.find("\nHello there\n\n2\n"), std::string::npos) << srt;
    EXPECT_NE(srt.find("\nAnd again\n\n"), std::string::npos) << srt;
    // WebVTT has the same start time as the SRT file, but with a point before the milliseconds
    // where SRT has a comma.
    EXPECT_EQ(qv::test::FileText(out / "frames.vtt").rfind("WEBVTT\n\n00:00:02.920 --> ", 0), 0u);
    const std::string chapters = qv::test::FileText(out / "frames.chapters.txt");
    // The first chapter starts at 2.92 seconds, shown as 0:02 because the fraction is dropped. The
    // stretch before it is listed as Introduction. The closing "0:0" only asks that the second
    // chapter begins within the first ten seconds, so its exact time is free to change.
    EXPECT_EQ(chapters.rfind("0:00 Introduction\n0:02 First\n0:0", 0), 0u) << chapters;
    EXPECT_NE(chapters.find(" Second\n"), std::string::npos) << chapters;
    EXPECT_FALSE(std::filesystem::exists(out / "frames.wav")) << "no voice, no sound";
}

TEST_F(Video, EscStopsItAndCardsOffStartAtOnce)
{
    // With the cards off there is no title to wait for, so the very first frame starts the
    // tutorial. The first chapter then begins at 0:00 and needs no Introduction before it.
    qv::cmd::Result r = Make({{"size", "320x180"}, {"cards", "false"}, {"captions", "burn"},
        {"out", (out / "stopped").string()}});
    ASSERT_TRUE(r.ok) << r.text;
    app.Frame();
    EXPECT_TRUE(app.video.tutorialStarted);
    for (int i = 0; i < 10; i++)
        app.Frame();
    // 27 is the code of the Escape key. The video ends inside this call, as the next check runs
    // without another frame.
    app.TutorialInput(nullptr, qv::TakenInput::Key, 0, 0, 27);
    EXPECT_FALSE(app.video.making);
    EXPECT_EQ(app.statusText, "The video stopped early (stopped with Esc); what was made is in "
        + (out / "stopped").string() + ".");
    EXPECT_FALSE(std::filesystem::exists(out / "stopped.srt")) << "burn: captions in the picture only";
    // A stopped video still gets its chapter list, holding just the chapters it reached. Eleven
    // frames don't get past the first chapter's one-second wait.
    EXPECT_EQ(qv::test::FileText(out / "stopped.chapters.txt"), "0:00 First\n");
}

// A folder of frames replaced: its frames become the new video's once it is
// whole, and its other files stay; one stopped early replaces nothing.
TEST_F(Video, ReplacingAFolderOfFramesWaitsForTheWholeVideo)
{
    // The three files tell apart what a replacement does: frame_00001.png is overwritten by a new
    // frame, frame_99999.png is numbered beyond anything this short video makes and so has to be
    // removed, and notes.txt isn't a frame and has to stay.
    const std::filesystem::path folder = out / "Lesson";
    for (const char* name : {"frame_00001.png", "frame_99999.png", "notes.txt"})
        ASSERT_TRUE(qv::test::WriteWholeFile(folder / name, "the old video's"));
    // The subtitles are outside the folder but belong to the same set, so they too have to survive
    // a stopped video and be replaced by a whole one.
    ASSERT_TRUE(qv::test::WriteWholeFile(out / "Lesson.srt", "the old video's"));

    qv::cmd::Result r = Make({{"size", "320x180"}, {"cards", "false"}, {"out", folder.string()}, {"replace", "true"}});
    ASSERT_TRUE(r.ok) << r.text;
    // The reply names the folder asked for even though its contents don't change until the video
    // is whole. Stopped early, the new frames are found under the next free name instead.
    EXPECT_EQ(r.text, "Making " + folder.string() + ".");
    for (int i = 0; i < 5; i++)
        app.Frame();
    app.TutorialInput(nullptr, qv::TakenInput::Key, 0, 0, 27);
    EXPECT_EQ(app.statusText, "The video stopped early (stopped with Esc); what was made is in "
        + (out / "Lesson (2)").string() + ".");
    for (const char* name : {"frame_00001.png", "frame_99999.png", "notes.txt"})
        EXPECT_EQ(qv::test::FileText(folder / name), "the old video's") << name;
    EXPECT_EQ(qv::test::FileText(out / "Lesson.srt"), "the old video's");
    EXPECT_TRUE(std::filesystem::exists(out / "Lesson (2)" / "frame_00001.png"));

    // The same command again, this time left to finish. "Lesson (2)" is now taken by the stopped
    // video, so a leftover of this run would be called "Lesson (3)", which is looked for below.
    r = Make({{"size", "320x180"}, {"cards", "false"}, {"out", folder.string()}, {"replace", "true"}});
    ASSERT_TRUE(r.ok) << r.text;
    MakeOut();
    EXPECT_EQ(app.statusText.rfind("Video made: " + folder.string() + " (0:", 0), 0u) << app.statusText;
    EXPECT_NE(qv::test::FileText(folder / "frame_00001.png"), "the old video's");
    EXPECT_TRUE(std::filesystem::exists(folder / "frame_00002.png"));
    EXPECT_FALSE(std::filesystem::exists(folder / "frame_99999.png")) << "the old video's last frame";
    EXPECT_EQ(qv::test::FileText(folder / "notes.txt"), "the old video's") << "not a frame";
    EXPECT_NE(qv::test::FileText(out / "Lesson.srt").find("Hello there"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(out / "Lesson (3)")) << "moved over the old one";
    EXPECT_TRUE(std::filesystem::exists(out / "Lesson (2)")) << "what the stopped one made stays";
}

#ifndef _WIN32
TEST_F(Video, AnMp4WithChaptersAndItsVoice)
{
    // The tones voice is used together with this variable in each test that wants sound.
    qv::test::ScopedEnv tones("QV_TEST_VOICE", "1");
    qv::cmd::Result r = Make({{"size", "320x180"}, {"voice", "test:tones"}, {"out", (out / "v.mp4").string()}});
    ASSERT_TRUE(r.ok) << r.text;
    MakeOut();
    EXPECT_EQ(app.statusText.rfind("Video made: " + (out / "v.mp4").string() + " (0:", 0), 0u) << app.statusText;
    EXPECT_NE(app.statusText.find(", with the voice-over and subtitles and chapters)."), std::string::npos)
        << app.statusText;
    // The path goes into shell command lines, so it is quoted once here for all of them.
    const std::string q = qv::test::ShellQuote((out / "v.mp4").string());
    // ffprobe prints one chapter title to a line. Introduction comes first because the title card
    // plays before the script's first chapter.
    EXPECT_EQ(qv::test::Shell("ffprobe -v error -show_entries chapter_tags=title -of csv=p=0 " + q),
        "Introduction\nFirst\nSecond\n");
    // The sound has to be a single AAC channel at 48000 samples a second.
    EXPECT_EQ(qv::test::Shell("ffprobe -v error -select_streams a:0 -show_entries stream=codec_name,sample_rate,channels "
        "-of csv=p=0 " + q), "aac,48000,1\n");
    // Starts at -1 so that a code which was not filled in can't pass for success.
    int code = -1;
    // Writing to the null format decodes the whole file and keeps nothing. Errors are the only
    // messages let through and they are joined to the output, so an empty answer means ffmpeg had
    // no complaint.
    EXPECT_EQ(qv::test::Shell("ffmpeg -v error -i " + q + " -f null - 2>&1", &code), "");
    EXPECT_EQ(code, 0);
    // ffmpeg reads the subtitles and writes them out again, so a file it couldn't parse would lose
    // its cues. grep -c counts matching lines, one for each caption.
    EXPECT_EQ(qv::test::Shell("ffmpeg -v error -i " + qv::test::ShellQuote((out / "v.srt").string())
        + " -f srt - 2>&1 | grep -c -e 'Hello there' -e 'And again'"), "2\n");
}

TEST_F(Video, WithoutAnEncoderTheFramesGoInAFolderBeside)
{
    // Naming an encoder that doesn't exist makes the H.264 encoder unavailable, so the video falls
    // back to a folder of PNG frames.
    qv::test::ScopedEnv missing("QV_H264_ENCODER", "no-such-encoder");
    qv::test::ScopedEnv tones("QV_TEST_VOICE", "1");
    ASSERT_TRUE(qv::test::WriteWholeFile(out / "t.mp4", "an older video"));
    // Told it may replace the video: even so, the frames' folder leaves it be.
    qv::cmd::Result r = Make(
        {{"size", "320x180"}, {"voice", "test:tones"}, {"out", (out / "t.mp4").string()}, {"replace", "true"}});
    ASSERT_TRUE(r.ok) << r.text;
    // The fall-back is settled before the command returns, so the reply already names the folder
    // rather than the .mp4 asked for.
    EXPECT_EQ(r.text, "Making " + (out / "t frames").string() + ".");
    MakeOut();
    EXPECT_EQ(app.statusText.rfind("This computer's video encoder isn't available (this computer's H.264 encoder "
        "isn't available (0xBCB1BA08)), so the frames are PNG pictures in " + (out / "t frames").string() + " (0:", 0), 0u)
        << app.statusText;
    EXPECT_NE(app.statusText.find(", with its sound as a WAV and subtitles and chapters)."), std::string::npos)
        << app.statusText;
    EXPECT_TRUE(std::filesystem::exists(out / "t frames" / "frame_00001.png"));
    EXPECT_TRUE(std::filesystem::exists(out / "t frames.srt"));
    // The 11 characters are the sample rate, the channel count and the bits a sample; whatever
    // follows them isn't compared. The folder can't hold sound itself, so the voice goes into a
    // WAV beside it.
    EXPECT_EQ(qv::test::SoxInfo(out / "t frames.wav").substr(0, 11), "48000 1 16 ");
    EXPECT_EQ(qv::test::FileText(out / "t.mp4"), "an older video") << "a file the video didn't make stays";
}

// Follows the fall-backs to the last one: the .mp4 with sound can't be made, then the folder of
// frames can't be made either, and what remains is a silent .mp4 with its sound beside it.
TEST_F(Video, NeitherMp4NorFolderThenTheMp4WithoutSound)
{
    // Only the sound encoder is missing here; the picture can still be encoded, which the last
    // fall-back depends on.
    qv::test::ScopedEnv missing("QV_AAC_ENCODER", "no-such-encoder");
    qv::test::ScopedEnv tones("QV_TEST_VOICE", "1");
    // The frames' folder is made under a working name first: a link to
    // nowhere there, and it can't be.
    std::error_code ec;
    std::filesystem::create_directory_symlink(out / "gone", qv::platform::UnfinishedVideoPath(out / "t frames"), ec);
    // Without the link the folder of frames could be made, and the test would be looking at the
    // fall-back of the test above.
    ASSERT_FALSE(ec) << ec.message();
    qv::cmd::Result r = Make({{"size", "320x180"}, {"voice", "test:tones"}, {"out", (out / "t.mp4").string()}});
    ASSERT_TRUE(r.ok) << r.text;
    EXPECT_EQ(r.text, "Making " + (out / "t.mp4").string() + ".");
    MakeOut();
    EXPECT_EQ(app.statusText.rfind("Video made: " + (out / "t.mp4").string() + " (0:", 0), 0u) << app.statusText;
    EXPECT_NE(app.statusText.find(", with its sound as a WAV"), std::string::npos) << app.statusText;
    EXPECT_TRUE(std::filesystem::exists(out / "t.srt"));
    EXPECT_TRUE(std::filesystem::exists(out / "t.wav"));
}

TEST_F(Video, WithoutAnEncoderTheTeachersFolderOfFramesIsKept)
{
    // As above, this forces the folder of frames. Its name is derived from the .mp4's, and here a
    // folder of that name is already there.
    qv::test::ScopedEnv missing("QV_H264_ENCODER", "no-such-encoder");
    // Replacing the video named doesn't reach a folder nobody was asked about.
    for (const char* replace : {"false", "true"}) {
        SCOPED_TRACE(replace);
        // Made afresh for each round: the first leaves a "Lesson frames (2)" behind, which would
        // push the second on to "(3)".
        qv::test::TempFolder folder("qv_video_lesson");
        ASSERT_TRUE(qv::test::WriteWholeFile(folder / "Lesson frames" / "frame_00001.png", "the teacher's"));
        ASSERT_TRUE(qv::test::WriteWholeFile(folder / "Lesson frames.srt", "the teacher's"));
        qv::cmd::Result r = Make({{"size", "320x180"}, {"cards", "false"}, {"out", (folder / "Lesson.mp4").string()},
            {"replace", replace}});
        ASSERT_TRUE(r.ok) << r.text;
        EXPECT_EQ(r.text, "Making " + (folder / "Lesson frames (2)").string() + ".");
        MakeOut();
        EXPECT_NE(app.statusText.find("so the frames are PNG pictures in " + (folder / "Lesson frames (2)").string() + " ("),
            std::string::npos) << app.statusText;
        EXPECT_EQ(qv::test::FileText(folder / "Lesson frames" / "frame_00001.png"), "the teacher's");
        // One entry means that no new frame was added to the teacher's folder, not even beside the
        // old one.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "Lesson frames"), {}), 1);
        EXPECT_EQ(qv::test::FileText(folder / "Lesson frames.srt"), "the teacher's");
        EXPECT_TRUE(std::filesystem::exists(folder / "Lesson frames (2)" / "frame_00002.png"));
        // The subtitles take the numbered name of the new folder, so the two sets can't be mixed
        // up.
        EXPECT_NE(qv::test::FileText(folder / "Lesson frames (2).srt").find("Hello there"), std::string::npos);
    }
}

TEST_F(Video, ReplacingAnMp4WaitsForTheWholeVideo)
{
    // The .wav is part of the set although the new video has no voice. It is there to show what
    // becomes of a file that the new video has nothing to put in place of.
    for (const char* name : {"Lesson.mp4", "Lesson.srt", "Lesson.wav"})
        ASSERT_TRUE(qv::test::WriteWholeFile(out / name, "the old video's"));
    const qv::cmd::Pairs args = {{"size", "320x180"}, {"out", (out / "Lesson.mp4").string()}, {"replace", "true"}};
    qv::cmd::Result r = Make(args);
    ASSERT_TRUE(r.ok) << r.text;
    EXPECT_EQ(r.text, "Making " + (out / "Lesson.mp4").string() + ".");
    for (int i = 0; i < 5; i++)
        app.Frame();
    app.TutorialInput(nullptr, qv::TakenInput::Key, 0, 0, 27);
    // The part that was made is kept under the next free name, and the three old files are left as
    // they were.
    EXPECT_EQ(app.statusText, "The video stopped early (stopped with Esc); what was made is in "
        + (out / "Lesson (2).mp4").string() + ".");
    for (const char* name : {"Lesson.mp4", "Lesson.srt", "Lesson.wav"})
        EXPECT_EQ(qv::test::FileText(out / name), "the old video's") << name;

    // The same arguments again, and this time the video runs to its end.
    ASSERT_TRUE(Make(args).ok);
    MakeOut();
    EXPECT_EQ(app.statusText.rfind("Video made: " + (out / "Lesson.mp4").string() + " (0:", 0), 0u) << app.statusText;
    // An MP4 file opens with a four-byte size and then the type "ftyp". The old text has "old " at
    // that place, so it can't pass.
    EXPECT_EQ(qv::test::FileText(out / "Lesson.mp4").substr(4, 4), "ftyp");
    EXPECT_NE(qv::test::FileText(out / "Lesson.srt").find("Hello there"), std::string::npos);
    // Left in place, it would lie beside the new video under the same name as if it were its
    // sound.
    EXPECT_FALSE(std::filesystem::exists(out / "Lesson.wav")) << "the old video's sound, which this one hasn't";
    EXPECT_EQ(qv::test::Shell("ffprobe -v error -show_entries chapter_tags=title -of csv=p=0 "
        + qv::test::ShellQuote((out / "Lesson.mp4").string())), "Introduction\nFirst\nSecond\n");
    // The stopped video holds the "(2)" name, so "(3)" is where a second leftover would be. An
    // empty answer covers the files beside the video as well as the .mp4.
    EXPECT_TRUE(qv::tutorial::TakenVideoFiles(out / "Lesson (3).mp4").empty()) << "moved over the old one";
}

TEST_F(Video, AVideoOrAFileBesideItThatIsThereIsNeverReplacedUnasked)
{
    // Each of the set a video is made with: any one there refuses the name.
    for (const char* file : {"Lesson.mp4", "Lesson.srt", "Lesson.vtt", "Lesson.chapters.txt", "Lesson.chapters.vtt",
                             "Lesson.wav"}) {
        SCOPED_TRACE(file);
        // Each round has its own folder, so the file under test is the only thing that could
        // refuse the name.
        qv::test::TempFolder folder("qv_video_taken");
        ASSERT_TRUE(qv::test::WriteWholeFile(folder / file, "the teacher's"));
        qv::cmd::Result r = Make({{"size", "320x180"}, {"out", (folder / "Lesson.mp4").string()}});
        EXPECT_FALSE(r.ok);
        // The message names the file that is in the way, which need not be the .mp4 the teacher
        // asked for.
        EXPECT_EQ(r.text, std::string("There's a file called ") + file
                              + " there already, so no video was made: choose another name, or add replace=true to "
                                "replace it.");
        EXPECT_FALSE(app.video.making);
        EXPECT_EQ(qv::test::FileText(folder / file), "the teacher's");
        // Still a single entry: the refusal came before anything was created in the folder.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
    }
    // Told to, it replaces them.
    ASSERT_TRUE(qv::test::WriteWholeFile(out / "Lesson.srt", "old"));
    qv::cmd::Result r = Make({{"size", "320x180"}, {"out", (out / "Lesson.mp4").string()}, {"replace", "true"}});
    ASSERT_TRUE(r.ok) << r.text;
    MakeOut();
    EXPECT_NE(qv::test::FileText(out / "Lesson.srt"), "old");
}

TEST_F(Video, TheDefaultPathIsAFreeNameInTheVideosFolder)
{
    // The default folder is found through the home folder, so pointing HOME at the test's own
    // folder keeps the real Videos folder out of it. XDG_CONFIG_HOME is unset so that a value from
    // the developer's session can't have a say.
    qv::test::ScopedEnv home("HOME", out.Path().c_str());
    qv::test::ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    // The name comes from the script's title, not from run.run: in "A/B: test" the slash and the
    // colon each become a hyphen and the space stays. With that name taken, the video has to be
    // numbered "(2)".
    ASSERT_TRUE(qv::test::WriteWholeFile(out / "Videos" / "A-B- test.mp4", "kept"));
    // An empty "out" counts as none given.
    qv::cmd::Result r = Make({{"size", "320x180"}, {"out", ""}});
    ASSERT_TRUE(r.ok) << r.text;
    EXPECT_EQ(r.text, "Making " + (out / "Videos" / "A-B- test (2).mp4").string() + ".");
    // The path is all this test is about, so the video is stopped before it has drawn a frame.
    app.TutorialInput(nullptr, qv::TakenInput::Key, 0, 0, 27);
}
#endif

#ifndef _WIN32
TEST_F(Video, TheWindowSuggestsAFreeFileInTheVideosFolder)
{
    qv::test::ScopedEnv home("HOME", out.Path().c_str());
    qv::test::ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    // The file's name and its title differ on purpose: the suggestion below is built from the file
    // name, with its colon and question mark turned into hyphens, and not from the title
    // "Marking".
    ASSERT_TRUE(qv::test::WriteWholeFile(qv::platform::SettingsFolder() / "tutorials" / "Marking: what's next?.run",
        "{\"title\": \"Marking\"}\n{\"wait\": 0.1}\n"));
    ASSERT_TRUE(app.RunCommand("window.make_video", {}).ok);
    // The nine built-in tutorials have the indexes 0 to 8, so 9 is the first one from the
    // teacher's folder. TheListAndTheCommandsArguments checks that count.
    app.makeVideoForm.tutorialIndex = 9;
    app.Frame();
    EXPECT_EQ(app.makeVideoForm.file, (out / "Videos" / "Marking- what's next-.mp4").string());
    ASSERT_TRUE(qv::test::WriteWholeFile(out / "Videos" / "Marking- what's next-.mp4", "taken"));
    app.makeVideoForm.file.clear(); // emptied by hand: the default comes back, on a free name
    app.Frame();
    EXPECT_EQ(app.makeVideoForm.file, (out / "Videos" / "Marking- what's next- (2).mp4").string());
    // The list has ten entries, so 99 is far past its end; the next frame brings it back to the
    // last index, 9.
    app.makeVideoForm.tutorialIndex = 99;
    app.Frame();
    EXPECT_EQ(app.makeVideoForm.tutorialIndex, 9) << "kept inside the list";
    EXPECT_TRUE(app.makeVideoForm.open);
}
#endif

#ifndef _WIN32
TEST_F(Video, TheWindowNeverReplacesAVideoUnasked)
{
    qv::test::ScopedEnv home("HOME", out.Path().c_str());
    qv::test::ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    // ImGui takes a window's identity from the part after ###, while the part before it is the
    // title shown.
    const std::string window = "Make a video###tutorialvideo";
    ASSERT_TRUE(app.RunCommand("window.make_video", {}).ok);
    app.Frame();
    const std::string first = app.makeVideoForm.file;
    // No tutorial has been chosen, so the suggestion is named after the first in the list.
    EXPECT_EQ(first, (out / "Videos" / "A tour of the window.mp4").string());
    ASSERT_TRUE(qv::test::WriteWholeFile(first, "the last video"));
    // Opened again, it suggests a free name rather than the one just made.
    app.makeVideoForm.open = false;
    // A frame is drawn with the window closed, so that the next command is a real opening and not
    // a repeat on an open window.
    app.Frame();
    ASSERT_TRUE(app.RunCommand("window.make_video", {}).ok);
    app.Frame();
    EXPECT_EQ(app.makeVideoForm.file, (out / "Videos" / "A tour of the window (2).mp4").string());

    // A file that is there, typed in, is replaced only once the teacher says so.
    app.makeVideoForm.file = first;
    app.makeVideoForm.size = 0;
    app.Frame();
    qv::test::PressItem(qv::test::ItemId(window, {"Make the video"}));
    for (int i = 0; i < 3; i++)
        app.Frame();
    // The press alone starts nothing, and the window stays open behind the question.
    EXPECT_FALSE(app.video.making);
    EXPECT_TRUE(app.makeVideoForm.open);
    const std::string question = "Replace the video?###vreplace"; // a modal popup's window is its own name
    // Has to hold before going on, as the Replace button pressed next is inside this popup.
    ASSERT_TRUE(qv::test::WindowShown(question)) << "no question asked";
    qv::test::PressItem(qv::test::ItemId(question, {"Replace"}));
    // Stops at the first frame on which the video is being made, so the checks below see it just
    // started.
    for (int i = 0; i < 3 && !app.video.making; i++)
        app.Frame();
    EXPECT_TRUE(app.video.making);
    EXPECT_FALSE(app.makeVideoForm.open);
    app.TutorialInput(nullptr, qv::TakenInput::Key, 0, 0, 27);
    MakeOut();
}
#endif

#ifndef _WIN32
// The window asks about every file of the video's set that is there (the
// save dialog asks about the .mp4 alone), and what it agrees to replace is
// replaced only by a whole video.
TEST_F(Video, TheWindowNamesEveryFileItWouldReplace)
{
    qv::test::ScopedEnv home("HOME", out.Path().c_str());
    qv::test::ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    const std::string window = "Make a video###tutorialvideo", question = "Replace the video?###vreplace";
    const std::filesystem::path videos = out / "Videos";
    // Only the subtitles are there, with no .mp4. A check of the .mp4 alone would find nothing to
    // ask about.
    ASSERT_TRUE(qv::test::WriteWholeFile(videos / "Term plan.srt", "the teacher's"));
    ASSERT_TRUE(app.RunCommand("window.make_video", {}).ok);
    app.Frame();
    // A reference, so the checks further down read the form as the window has left it.
    qv::MakeVideoForm& f = app.makeVideoForm;
    f.file = (videos / "Term plan.mp4").string();
    f.agreed = {f.file}; // as the save dialog leaves it
    f.size = 0;
    app.Frame();
    // Presses a button by its label in the given window, then runs three frames before anything is
    // checked.
    auto press = [&](const std::string& in, const char* label) {
        qv::test::PressItem(qv::test::ItemId(in, {label}));
        for (int i = 0; i < 3; i++)
            app.Frame();
    };
    press(window, "Make the video");
    EXPECT_FALSE(app.video.making);
    ASSERT_TRUE(qv::test::WindowShown(question)) << app.statusText;
    // The .mp4 isn't in the list, and the agreement given for it doesn't stretch to the .srt.
    EXPECT_EQ(f.asking, std::vector<std::string>{(videos / "Term plan.srt").string()});
    // Cancel goes back to the open form and starts nothing.
    press(question, "Cancel");
    EXPECT_FALSE(qv::test::WindowShown(question));
    EXPECT_FALSE(app.video.making);
    EXPECT_TRUE(f.open);

    // A second file turns up between the two presses. The list has to be worked out anew on each
    // press, and the .srt is asked about again because cancelling agreed to nothing.
    ASSERT_TRUE(qv::test::WriteWholeFile(videos / "Term plan.vtt", "the teacher's"));
    press(window, "Make the video");
    ASSERT_TRUE(qv::test::WindowShown(question));
    EXPECT_EQ(f.asking, (std::vector<std::string>{(videos / "Term plan.srt").string(), (videos / "Term plan.vtt").string()}));
    press(question, "Replace");
    ASSERT_TRUE(app.video.making) << app.statusText;
    EXPECT_FALSE(f.open);
    // Holds the path the finished video is to move to, even though there is no .mp4 there yet.
    EXPECT_EQ(app.video.replaces, videos / "Term plan.mp4");
    // Stopped with Esc, the video isn't whole: the teacher's files stay.
    app.Frame();
    app.TutorialInput(nullptr, qv::TakenInput::Key, 0, 0, 27);
    EXPECT_EQ(qv::test::FileText(videos / "Term plan.srt"), "the teacher's");
    EXPECT_EQ(qv::test::FileText(videos / "Term plan.vtt"), "the teacher's");
    EXPECT_FALSE(std::filesystem::exists(videos / "Term plan.mp4"));
    // The name "Term plan.mp4" itself is free, but its .srt and .vtt are taken, so the stopped
    // video is put under a number with the whole set in mind.
    EXPECT_TRUE(std::filesystem::exists(videos / "Term plan (2).mp4"));
}

// A refusal is shown whole in the window, wrapped at its edge rather than
// widening it, as well as on the status line (which may cut it).
TEST_F(Video, TheWindowShowsARefusalWhole)
{
    qv::test::ScopedEnv home("HOME", out.Path().c_str());
    qv::test::ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    // The second line asks for a camera shot that isn't known, so the script is refused when the
    // video is asked for. The refusal quotes that line number.
    ASSERT_TRUE(qv::test::WriteWholeFile(qv::platform::SettingsFolder() / "tutorials" / "Broken.run",
        "{\"title\": \"Broken\"}\n{\"camera\": \"somewhere over there\"}\n"));
    const std::string window = "Make a video###tutorialvideo";
    ASSERT_TRUE(app.RunCommand("window.make_video", {}).ok);
    app.makeVideoForm.tutorialIndex = 9;
    app.Frame();
    // A window that ImGui fits to its contents takes its size from the frame before, so the width
    // is read after a second frame.
    app.Frame();
    const ImGuiWindow* drawn = ImGui::FindWindowByName(window.c_str());
    ASSERT_NE(drawn, nullptr);
    // Copied now, because the window behind the pointer lives on and its size is read again at the
    // end.
    const float width = drawn->Size.x;
    qv::test::PressItem(qv::test::ItemId(window, {"Make the video"}));
    for (int i = 0; i < 3; i++)
        app.Frame();
    EXPECT_FALSE(app.video.making);
    EXPECT_TRUE(app.makeVideoForm.open);
    EXPECT_EQ(app.makeVideoForm.refusal.rfind("line 2: the camera shot \"somewhere over there\" isn't known", 0), 0u)
        << app.makeVideoForm.refusal;
    EXPECT_EQ(app.statusText, app.makeVideoForm.refusal);
    // Makes the last check worth something: a text shorter than the window would leave the width
    // alone even without wrapping.
    EXPECT_GT(ImGui::CalcTextSize(app.makeVideoForm.refusal.c_str()).x, width) << "long enough to need wrapping";
    EXPECT_EQ(drawn->Size.x, width);
}
#endif

// Escape closes an open list, and only then the window.
TEST_F(Video, EscapeClosesAnOpenListBeforeTheWindow)
{
    // The Escape key is sent twice. The first press has to be used up by the open list; if it
    // reached the window as well, both would close at once.
    const std::string window = "Make a video###tutorialvideo";
    ASSERT_TRUE(app.RunCommand("window.make_video", {}).ok);
    app.Frame();
    // A label starting with ## has an identity but shows no text.
    qv::test::PressItem(qv::test::ItemId(window, {"##vsize"}));
    for (int i = 0; i < 3; i++)
        app.Frame();
    // With these two flags ImGui ignores the name and tells whether any popup at all is open.
    ASSERT_TRUE(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel)) << "the list is open";
    qv::test::QueueChord(ImGuiKey_Escape);
    for (int i = 0; i < 4; i++)
        app.Frame();
    EXPECT_FALSE(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel));
    EXPECT_TRUE(app.makeVideoForm.open);
    qv::test::QueueChord(ImGuiKey_Escape);
    for (int i = 0; i < 4; i++)
        app.Frame();
    EXPECT_FALSE(app.makeVideoForm.open);
}

// Needs no application: it checks the functions behind the window, first the list of tutorials and
// then how the choices made become the command's arguments.
TEST(VideoWindow, TheListAndTheCommandsArguments)
{
    qv::test::TempFolder data("qv_video_window");
    // The override outlasts this test unless it is undone, so it is put back as soon as the list
    // has been read.
    qv::platform::SetDataFolderOverride(data.Path());
    const std::filesystem::path tutorials = qv::platform::SettingsFolder() / "tutorials";
    // Written out of name order, so that the order expected below can't come from the order of
    // creation. The files hold no title, and the list shows their names without the extension.
    ASSERT_TRUE(qv::test::WriteWholeFile(tutorials / "Marking next.run", "{}"));
    ASSERT_TRUE(qv::test::WriteWholeFile(tutorials / "Tour.RUN", "{}"));
    ASSERT_TRUE(qv::test::WriteWholeFile(tutorials / "Assessing.run", "{}"));
    // A folder whose name ends like a tutorial's, which must not be taken for one.
    ASSERT_TRUE(std::filesystem::create_directories(tutorials / "x.run"));
    const std::vector<qv::tutorial::VideoTutorial> list = qv::tutorial::ListVideoTutorials();
    qv::platform::SetDataFolderOverride({});
    const auto& builtIn = qv::tutorial::BuiltInRuns();
    ASSERT_EQ(list.size(), builtIn.size() + 2) << "Tour.RUN and the folder x.run are left out";
    // Other tests here choose the teacher's first tutorial by the index 9, so a change in this
    // number means changing them too.
    EXPECT_EQ(builtIn.size(), 9u);
    for (size_t i = 0; i < builtIn.size(); i++)
        EXPECT_EQ(list[i].title, builtIn[i].title);
    EXPECT_EQ(list[builtIn.size()].title, "Assessing") << "in name order, as Help > Tutorials lists them";
    EXPECT_EQ(list.back().title, "Marking next");

    // The voice is an index with two fixed entries before the installed voices: 0 leaves the
    // argument out, 1 is "off", and 2 is the first of the voices given.
    qv::tutorial::VideoChoices c;
    c.file = "v.mp4";
    const std::vector<std::string> voices = {"piper:en_GB-alba-medium"};
    EXPECT_EQ(qv::tutorial::VideoCommandArgs(c, list[0], voices).count("voice"), 0u) << "the Voice menu's";
    c.voice = 1;
    EXPECT_EQ(qv::tutorial::VideoCommandArgs(c, list[0], voices).at("voice"), "off");
    c.voice = 2;
    qv::cmd::Pairs args = qv::tutorial::VideoCommandArgs(c, list.back(), voices);
    EXPECT_EQ(args.at("voice"), "piper:en_GB-alba-medium");
    // A tutorial from the folder is passed by its path as "file", a built-in one by its title as
    // "name". Only one of the two is sent.
    EXPECT_EQ(args.at("file"), list.back().path);
    EXPECT_EQ(args.count("name"), 0u);
    EXPECT_EQ(qv::tutorial::VideoCommandArgs(c, list[0], voices).at("name"), builtIn[0].title);
    EXPECT_EQ(qv::tutorial::VoiceLicenceNote("off"), "");
    // A voice whose licence isn't known still gets a note, with a question mark in place of the
    // licence.
    EXPECT_EQ(qv::tutorial::VoiceLicenceNote("piper:xx_nobody"),
        "Voice licence: ?. Credit the voice where the video is shown when the licence asks.");
    EXPECT_EQ(qv::tutorial::VoiceLicenceNote("elevenlabs:me:abc"),
        "ElevenLabs allows commercial use of its audio only on a paid plan.");
}
