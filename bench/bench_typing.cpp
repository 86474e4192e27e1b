// A keystroke on the report page: from a character typed into a section of
// a full 12-section report to the report laid out again, ready to draw, with
// the editor's marks (names, quick-replace words, unknown words against a
// dictionary of 100,000 words). The page is laid out again every frame, so
// the aim is a median under 2 ms and a worst under 8 ms (half a 60 Hz
// frame). No library does this, so the figures stand alone.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "editor/word_lists.h"
#include "output/font_library.h"
#include "output/page_input.h"
#include "sample_class.h"

namespace {

double Ms(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// This thread's processor time: on a busy machine the wall clock's worst is
// mostly time the thread was not running.
double CpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Every word of the sample statements but two (so a few words are marked on
// every page), among made-up words to the size of a real list.
qv::spelling::WordSet MakeDictionary()
{
    qv::spelling::WordSet dictionary;
    for (const char* statement : kStatements) {
        std::string word;
        for (const char* c = statement;; c++) {
            if ((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || *c == '\'') {
                word += *c;
                continue;
            }
            if (!word.empty() && word != "fractions" && word != "vocabulary")
                dictionary.words.insert(word);
            word.clear();
            if (*c == 0)
                break;
        }
    }
    for (const char* w : {"and", "happy", "tired", "is", "a", "very", "the"})
        dictionary.words.insert(w);
    uint32_t seed = 12345;
    while (dictionary.words.size() < 100000) {
        std::string word;
        const int n = 3 + int(seed % 9);
        for (int i = 0; i < n; i++) {
            seed = seed * 1664525u + 1013904223u;
            word += char('a' + (seed >> 24) % 26);
        }
        dictionary.words.insert(word);
    }
    return dictionary;
}

struct Keystrokes {
    std::vector<double> ms;
    std::vector<double> cpuMs;
    size_t pages = 0;
    size_t marks = 0;
};

// Types into sections near the top, the middle and the end of pupil row's
// report, the caret in the middle of each, as the editor changes the open
// report set; each keystroke is followed by the report laid out again.
Keystrokes Type(SampleClass& c, int row, qv::render::FontLibrary& fonts, const qv::spelling::WordSet& dictionary,
                const qv::spelling::WordSet& ownWords)
{
    // A typing slip ("tierd"), a quick-replace word and a name among the rest.
    const std::string typed = "Zoë is very tierd and happy, often good. ";
    Keystrokes result;
    for (int section : {0, 5, 11}) {
        std::string& text = c.view.rows[size_t(row)].sections[size_t(section)].text;
        const std::string before = text;
        size_t caret = text.size() / 2;
        while (caret < text.size() && text[caret] != ' ')
            caret++;
        for (int k = 0; k < 400; k++) {
            const char* ch = typed.c_str() + size_t(k) % typed.size();
            const size_t n = (uint8_t(*ch) & 0xE0) == 0xC0 ? 2 : 1;
            if ((uint8_t(*ch) & 0xC0) == 0x80)
                continue; // the second byte of a character went with its first
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = CpuMs();
            text.insert(caret, ch, n);
            caret += n;
            qv::page::Input input = c.InputFor(row, true);
            input.hitAreas = true;
            input.dictionary = &dictionary;
            input.ownWords = &ownWords;
            qv::page::Document doc = qv::page::LayOutReport(input, fonts);
            result.ms.push_back(Ms(start));
            result.cpuMs.push_back(CpuMs() - cpuStart);
            result.pages = doc.pages.size();
            result.marks = 0;
            for (const qv::page::Page& page : doc.pages)
                for (const qv::page::Item& item : page.items)
                    result.marks += item.kind == qv::page::kText && item.colour == 0xA00000;
        }
        text = before;
    }
    std::sort(result.ms.begin(), result.ms.end());
    std::sort(result.cpuMs.begin(), result.cpuMs.end());
    return result;
}

} // namespace

int main()
{
    SampleClass c;
    const qv::spelling::WordSet dictionary = MakeDictionary();
    qv::spelling::WordSet ownWords;
    ownWords.words.insert("Zoë");
    qv::render::FontLibrary fonts;
    for (int row = 0; row < 30; row++) // the fonts' caches warm, as in the program
        qv::page::LayOutReport(c.InputFor(row, true), fonts);

    Type(c, 0, fonts, dictionary, ownWords); // a first run warms the caches of what was typed
    const Keystrokes k = Type(c, 6, fonts, dictionary, ownWords);
    std::printf("report: 12 sections, %zu pages, %zu words marked red; dictionary %zu words\n", k.pages, k.marks,
                dictionary.words.size());
    std::printf("keystroke to the report laid out again: median %.3f ms, 90th %.3f ms, worst %.3f ms over %zu "
                "keystrokes (aim: median under 2 ms, worst under 8 ms)\n",
                k.ms[k.ms.size() / 2], k.ms[k.ms.size() * 9 / 10], k.ms.back(), k.ms.size());
    std::printf("the same in this thread's processor time: median %.3f ms, 90th %.3f ms, worst %.3f ms\n",
                k.cpuMs[k.cpuMs.size() / 2], k.cpuMs[k.cpuMs.size() * 9 / 10], k.cpuMs.back());
    return 0;
}
