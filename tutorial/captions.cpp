/*
 * Collects the texts shown frame by frame into timed captions, and writes such lists as SubRip,
 * WebVTT or chapter lines. CaptionTrack holds one open text: Set closes it when the text changes,
 * and only Close moves it to items, so a last Close is needed before the list is written. Both
 * subtitle writers clean each text and skip it if nothing remains.
 */
#include "tutorial/captions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace qv::tutorial {

void CaptionTrack::Set(double time, const std::string& text)
{
    if (text == openText)
        return;
    Close(time);
    openText = text;
    openStart = time;
}

void CaptionTrack::Close(double time)
{
    if (!openText.empty() && time > openStart)
        items.push_back({openStart, time, openText});
    openText.clear();
    openStart = time;
}

std::string CleanCaptionText(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\r')
            continue;
        // A blank line ends a cue in both formats, so a line feed is dropped at the start and
        // after another.
        if (c == '\n' && (out.empty() || out.back() == '\n'))
            continue;
        out += c;
    }
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    // The search starts over after each replacement, as that can form a new arrow: "--->" becomes
    // "-->" and then "->".
    for (size_t at; (at = out.find("-->")) != std::string::npos;)
        out.replace(at, 3, "->");
    return out;
}

std::string FormatCueTime(double seconds, char separator)
{
    // Rounding to whole milliseconds comes before the split, so 59.9996 s carries over to
    // 00:01:00,000 instead of showing 60 seconds.
    long long ms = std::llround(std::max(seconds, 0.0) * 1000);
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02d:%02d%c%03d", ms / 3600000, static_cast<int>(ms / 60000 % 60),
        static_cast<int>(ms / 1000 % 60), separator, static_cast<int>(ms % 1000));
    return text;
}

std::string WriteSrt(const std::vector<Caption>& captions)
{
    std::string out;
    int n = 0;
    for (const Caption& c : captions) {
        std::string text = CleanCaptionText(c.text);
        if (text.empty())
            continue;
        // n counts only the cues written, so skipped ones leave no gap in the numbers.
        out += std::to_string(++n);
        out += '\n';
        out += FormatCueTime(c.start, ',');
        out += " --> ";
        out += FormatCueTime(c.end, ',');
        out += '\n';
        out += text;
        out += "\n\n";
    }
    return out;
}

std::string WriteWebVtt(const std::vector<Caption>& captions)
{
    std::string out = "WEBVTT\n\n";
    for (const Caption& c : captions) {
        std::string text = CleanCaptionText(c.text);
        if (text.empty())
            continue;
        out += FormatCueTime(c.start, '.');
        out += " --> ";
        out += FormatCueTime(c.end, '.');
        out += '\n';
        out += text;
        out += "\n\n";
    }
    return out;
}

std::string FormatDuration(double seconds)
{
    long long s = static_cast<long long>(std::floor(std::max(seconds, 0.0)));
    char text[64];
    if (s < 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld", s / 60, s % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    return text;
}

std::string WriteChapterList(const std::vector<Caption>& chapters, const std::string& firstTitle)
{
    std::string out;
    if (chapters.empty())
        return out;
    // Without firstTitle, or with a first chapter less than a second in, the list begins with the
    // chapters themselves.
    if (chapters[0].start >= 1 && !firstTitle.empty()) {
        out += "0:00 ";
        out += firstTitle;
        out += '\n';
    }
    for (size_t i = 0; i < chapters.size(); i++) {
        const Caption& c = chapters[i];
        double at = i == 0 && c.start < 1 ? 0 : c.start;
        std::string title = c.text;
        std::replace(title.begin(), title.end(), '\n', ' ');
        out += FormatDuration(at);
        out += ' ';
        out += title;
        out += '\n';
    }
    return out;
}

} // namespace qv::tutorial
