// Timed texts on a video's clock (its captions and its chapters), and the
// files made of them: SubRip, WebVTT and a plain chapter list.
#pragma once
#include <string>
#include <vector>

namespace qv::tutorial {

struct Caption {
    double start = 0; // seconds of video time
    double end = 0;   // always after start
    std::string text;
};

// One kind of timed text, collected a frame at a time.
struct CaptionTrack {
    std::vector<Caption> items; // in time order, not overlapping
    std::string openText;       // shown since openStart; "" when nothing is
    double openStart = 0;

    // The text shown from time on ("" for none); the same text again is no change.
    void Set(double time, const std::string& text);
    // Ends the open text at time; a text shown for no time leaves nothing.
    void Close(double time);
};

// One cue's text: no carriage returns, blank lines or trailing line feeds,
// and no "-->" (which would end a cue's timing line).
std::string CleanCaptionText(const std::string& text);
// "HH:MM:SS,mmm" (separator ',') or "HH:MM:SS.mmm" (separator '.').
std::string FormatCueTime(double seconds, char separator);
std::string WriteSrt(const std::vector<Caption>& captions);
std::string WriteWebVtt(const std::vector<Caption>& captions);
// "0:00 Introduction\n1:03 Banks\n"...; firstTitle names the stretch before
// a first chapter that starts a second or more in.
std::string WriteChapterList(const std::vector<Caption>& chapters, const std::string& firstTitle);
// "0:07", "12:30", "1:02:03".
std::string FormatDuration(double seconds);

} // namespace qv::tutorial
