// Decoding a several-megabyte .bz2 of text: ours beside libbz2, one run each.
#include <benchmark/benchmark.h>
#include <bzlib.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/run_recorder.h"
#include "core/bzip2.h"

namespace {

// Report-like prose from a fixed seed: a vocabulary of a few hundred words
// with sentences, commas and paragraphs, so it compresses like real text.
std::string MakeText(size_t size)
{
    // The standard fixes this generator's sequence for a given seed, so every run compresses and
    // decodes the same text.
    std::mt19937 random(7);
    std::vector<std::string> words;
    const char* stems[] = {"read", "writ", "work", "think", "listen", "speak", "count", "draw", "build", "learn",
                           "help", "play", "sing", "try", "lead", "share", "plan", "check", "solve", "explain"};
    const char* ends[] = {"", "s", "ing", "ed", "er", "ers", "ful", "ly", "ment", "ation"};
    // 20 stems with 10 endings each give 200 words.
    for (const char* s : stems)
        for (const char* e : ends)
            words.push_back(std::string(s) + e);
    // 21 words entered 8 times give 168 more entries, so 168 of the 368, about 46%, are common
    // words.
    for (const char* w : {"the", "a", "and", "to", "of", "in", "with", "has", "is", "her", "his", "this", "term",
                          "pupil", "class", "very", "well", "good", "progress", "confidence", "Mathematics"})
        for (int i = 0; i < 8; i++)
            words.push_back(w); // common words are common
    std::string out;
    bool capital = true;
    while (out.size() < size) {
        // A copy, so the capital below doesn't change the word in the list.
        std::string w = words[random() % words.size()];
        if (capital)
            w[0] = char(std::toupper(static_cast<unsigned char>(w[0])));
        capital = false;
        out += w;
        // Of the 40 values, 0 to 2 end a sentence, 3 ends a paragraph, 4 and 5 give a comma, and
        // the other 34 a plain space.
        unsigned r = random() % 40;
        if (r < 3) {
            out += ". ";
            capital = true;
        } else if (r == 3) {
            out += ".\n\n";
            capital = true;
        } else if (r < 6) {
            out += ", ";
        } else {
            out += ' ';
        }
    }
    // The last word or its punctuation can run past the size, so the end is cut to give exactly
    // the bytes asked for.
    out.resize(size);
    return out;
}

const std::string& Text()
{
    // 8 MiB, or 8388608 bytes, made on the first call and kept.
    static const std::string text = MakeText(8 << 20);
    return text;
}

const std::string& Compressed()
{
    static const std::string compressed = [] {
        const std::string& text = Text();
        // Room for text that doesn't shrink at all: 8388608 + 167772 + 1024 = 8557404 bytes.
        std::string out(text.size() + text.size() / 50 + 1024, '\0');
        // Holds the room available going in and the compressed length coming out, which the resize
        // below uses.
        unsigned size = unsigned(out.size());
        if (BZ2_bzBuffToBuffCompress(out.data(), &size, const_cast<char*>(text.data()), unsigned(text.size()), 9,
                                     0, 0) != BZ_OK)
            std::abort();
        out.resize(size);
        return out;
    }();
    return compressed;
}

std::string DecodeOurs(const std::string& in)
{
    std::string out;
    // The length is known, so the output needn't grow during the timing; DecodeLibbz2 also gets
    // its whole buffer at the start.
    out.reserve(Text().size());
    size_t at = 0;
    auto source = [&](uint8_t* buffer, size_t size) {
        // Gives what is left when less than the request remains, and 0 at the end: with 10 bytes
        // and requests of 4, it returns 4, 4, 2, then 0.
        size_t n = std::min(size, in.size() - at);
        std::memcpy(buffer, in.data() + at, n);
        at += n;
        return n;
    };
    auto sink = [&](const uint8_t* bytes, size_t count) {
        out.append(reinterpret_cast<const char*>(bytes), count);
        return true;
    };
    std::string error;
    // A decode that failed early would look fast, so it stops the program instead of being timed.
    if (!qv::archive::DecodeBzip2(source, sink, error))
        std::abort();
    return out;
}

std::string DecodeLibbz2(const std::string& in)
{
    std::string out(Text().size(), '\0');
    unsigned size = unsigned(out.size());
    if (BZ2_bzBuffToBuffDecompress(out.data(), &size, const_cast<char*>(in.data()), unsigned(in.size()), 0, 0) !=
        BZ_OK)
        std::abort();
    out.resize(size);
    return out;
}

void BM_Ours(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeOurs(Compressed()));
    // Counts decoded bytes, not compressed ones, so the rate is that of the text produced.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Text().size()));
}

void BM_Libbz2(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeLibbz2(Compressed()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Text().size()));
}

BENCHMARK(BM_Ours)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libbz2)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Checks both decoders before anything is timed. It also builds the text and its compressed
    // form, so neither falls inside a benchmark.
    if (DecodeOurs(Compressed()) != Text() || DecodeLibbz2(Compressed()) != Text()) {
        std::fprintf(stderr, "decoded text differs\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    RunRecorder reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The name carries the single iteration set at registration, and the two must agree.
    double ours = reporter.Time("BM_Ours/iterations:1");
    double theirs = reporter.Time("BM_Libbz2/iterations:1");
    // The ratio is printed only when both times are above zero, which also rules out dividing by
    // zero. 300 ms against 200 ms prints 1.50.
    if (ours > 0 && theirs > 0)
        std::printf("%.1f MB of text, %.1f MB compressed\nratio ours/libbz2: %.2f\n", double(Text().size()) / 1e6,
                    double(Compressed().size()) / 1e6, ours / theirs);
    benchmark::Shutdown();
    return 0;
}
