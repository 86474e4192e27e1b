// The video's timed texts and the files made of them.
#include <gtest/gtest.h>

#include "tutorial/captions.h"

using qv::tutorial::Caption;
using qv::tutorial::CaptionTrack;

TEST(CaptionTrack, ATextLastsUntilTheNextAndRepeatsAddNothing)
{
    CaptionTrack t;
    // Seven calls, from 2.0 to 5.0 seconds, as a video would make on each frame. They give a
    // single cue because the text stays the same.
    for (double time = 2.0; time < 5.5; time += 0.5)
        t.Set(time, "First");
    // A different text ends the one before it at this time, so First lasts from 2 to 5.5 seconds.
    t.Set(5.5, "Second");
    // An empty text ends the caption and starts none, which leaves a gap until 8 seconds.
    t.Set(7.25, "");
    // Replaced at the very moment it starts, this text would last no time and is dropped.
    t.Set(8, "Never shown");
    t.Set(8, "Shown");
    // Gives the last caption its end, as no later text will.
    t.Close(9);
    ASSERT_EQ(t.items.size(), 3u);
    EXPECT_EQ(qv::tutorial::WriteSrt(t.items), "1\n00:00:02,000 --> 00:00:05,500\nFirst\n\n"
                                               "2\n00:00:05,500 --> 00:00:07,250\nSecond\n\n"
                                               "3\n00:00:08,000 --> 00:00:09,000\nShown\n\n");
}

TEST(CaptionFiles, CuesAreCleanedAndEmptyOnesLeftOut)
{
    // A blank line ends a cue in both formats, so blank lines inside a text have to go.
    EXPECT_EQ(qv::tutorial::CleanCaptionText("\r\na\r\n\r\nb\r\n"), "a\nb");
    // The arrow "-->" belongs to a cue's timing line, so it is shortened inside a text. With a
    // space in it, it isn't an arrow and stays.
    EXPECT_EQ(qv::tutorial::CleanCaptionText("x ---> y -- > z"), "x -> y -- > z");
    // The middle cue is empty once cleaned. It is left out and the numbers close up, so the third
    // cue is written as 2.
    std::vector<Caption> cues = {{0, 1, "one"}, {1, 2, "\n"}, {2, 3, "a --> b"}};
    EXPECT_EQ(qv::tutorial::WriteSrt(cues), "1\n00:00:00,000 --> 00:00:01,000\none\n\n"
                                            "2\n00:00:02,000 --> 00:00:03,000\na -> b\n\n");
    EXPECT_EQ(qv::tutorial::WriteWebVtt(cues), "WEBVTT\n\n00:00:00.000 --> 00:00:01.000\none\n\n"
                                               "00:00:02.000 --> 00:00:03.000\na -> b\n\n");
    EXPECT_EQ(qv::tutorial::WriteSrt({}), "");
    EXPECT_EQ(qv::tutorial::WriteWebVtt({}), "WEBVTT\n\n");
}

TEST(CaptionFiles, TimesAndDurations)
{
    EXPECT_EQ(qv::tutorial::FormatCueTime(3725.5, ','), "01:02:05,500");
    EXPECT_EQ(qv::tutorial::FormatCueTime(3725.5, '.'), "01:02:05.500");
    // Times before the start are written as zero.
    EXPECT_EQ(qv::tutorial::FormatCueTime(-4, ','), "00:00:00,000");
    // Half a millisecond rounds up here, whereas FormatDuration drops the fraction: 59.9 seconds
    // is 0:59.
    EXPECT_EQ(qv::tutorial::FormatCueTime(0.0005, ','), "00:00:00,001");
    EXPECT_EQ(qv::tutorial::FormatCueTime(360000, ','), "100:00:00,000");
    EXPECT_EQ(qv::tutorial::FormatDuration(3725.5), "1:02:05");
    EXPECT_EQ(qv::tutorial::FormatDuration(59.9), "0:59");
    EXPECT_EQ(qv::tutorial::FormatDuration(7), "0:07");
    EXPECT_EQ(qv::tutorial::FormatDuration(750), "12:30");
}

TEST(CaptionFiles, TheChapterListNamesTheStretchBeforeALateFirstChapter)
{
    using qv::tutorial::WriteChapterList;
    // A first chapter at 0.4 seconds already shows as 0:00, so nothing is put before it. At 3
    // seconds, below, there is a stretch to name.
    EXPECT_EQ(WriteChapterList({{0.4, 63, "Start"}, {63, 70, "Banks"}}, "Introduction"), "0:00 Start\n1:03 Banks\n");
    EXPECT_EQ(WriteChapterList({{3, 63, "Start"}, {63, 70, "Banks"}}, "Introduction"),
        "0:00 Introduction\n0:03 Start\n1:03 Banks\n");
    // Without a name for the opening stretch no line is added for it. The line break in the title
    // becomes a space, as each chapter has one line.
    EXPECT_EQ(WriteChapterList({{3, 4, "Two\nlines"}}, ""), "0:03 Two lines\n");
    EXPECT_EQ(WriteChapterList({}, "Introduction"), "");
}
