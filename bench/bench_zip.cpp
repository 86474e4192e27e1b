// Inflating zip entries: ours (zlib behind qv::archive::Inflate) beside zlib
// called directly, on report-like text and a .docx-like mix of XML and pictures.
// Also our compressor beside zlib's at level 6, for time and size.
#include <benchmark/benchmark.h>
#define ZLIB_CONST // next_in points to const bytes
#include <zlib.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>

#include "bench/run_recorder.h"
#include "bench/zlib_inflate.h"
#include "core/deflate.h"
#include "core/zip.h"

namespace {

// Makes two samples of 4 MiB, sentences and paragraph markup ending in random bytes, and times our
// inflater and compressor beside zlib's on each. GetSample keeps both with their packed form, and
// the benchmarks choose one by the index given to Arg, 0 for text and 1 for docx-like. The two
// compressor benchmarks also leave their output size in the counter "packed". Once the runs are
// over, main finds them by name in the recorder and prints ratios of time and size; ZipRoundTrip
// has no yardstick and shows up in the table alone.
std::string ReportText(size_t n)
{
    static const char* const words[] = {
        "the", "and", "has", "with", "her", "his", "work", "this", "term", "reading", "writing", "number",
        "confidence", "shows", "good", "progress", "in", "mathematics", "science", "always", "tries", "to",
        "listen", "carefully", "homework", "is", "neat", "class", "discussions", "contributes", "thoughtful",
        "ideas", "next", "step", "should", "be", "check", "spelling", "a", "pleasure", "teach"};
    std::mt19937 rng(11);
    std::string s;
    while (s.size() < n) {
        // 6 to 19 words a sentence.
        size_t len = 6 + rng() % 14;
        for (size_t i = 0; i < len; i++) {
            std::string w = words[rng() % (sizeof words / sizeof *words)];
            // Works because the words above are all lower-case ASCII: 't' is 116, and 116 - 97 +
            // 65 = 84 is 'T'.
            if (i == 0) w[0] = (char)(w[0] - 'a' + 'A');
            s += w;
            s += i + 1 < len ? " " : ". ";
        }
        if (rng() % 5 == 0) s += "\n\n";
    }
    // The last sentence usually runs past n, so the text is cut to the exact size, perhaps in the
    // middle of a word.
    s.resize(n);
    return s;
}

std::string DocxLike(size_t n)
{
    std::string text = ReportText(n);
    std::mt19937 rng(12);
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document><w:body>";
    size_t at = 0;
    // The size test is the one that ends the loop: s grows by the markup as well as the text
    // taken, so at stays below s.size() and cannot reach the end of the text first. For 4 MiB the
    // markup stops just past 3 MiB and random bytes fill the last quarter.
    while (s.size() < n * 3 / 4 && at < text.size()) {
        size_t len = 20 + rng() % 200;
        s += "<w:p><w:pPr><w:spacing w:after=\"120\"/></w:pPr><w:r><w:rPr><w:rFonts w:ascii=\"Calibri\"/>"
             "<w:sz w:val=\"22\"/></w:rPr><w:t xml:space=\"preserve\">";
        s += text.substr(at, len);
        s += "</w:t></w:r></w:p>";
        at += len;
    }
    s += "</w:body></w:document>";
    while (s.size() < n) s += (char)(rng() & 0xFF); // a school logo, already compressed
    return s;
}

// Packs in a single deflate call. Negative window bits ask zlib for raw deflate data without its
// header and checksum, the form zip members hold.
std::string ZlibRaw(const std::string& data, int level)
{
    z_stream z{};
    deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the largest size the output can reach with these settings, so one call
    // with Z_FINISH has room to complete. It needs the stream already initialised; total_out then
    // gives the length to trim to.
    std::string out(deflateBound(&z, (uLong)data.size()), '\0');
    z.next_in = reinterpret_cast<const Bytef*>(data.data());
    z.avail_in = (uInt)data.size();
    z.next_out = (Bytef*)out.data();
    z.avail_out = (uInt)out.size();
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

struct Sample {
    std::string data, packed;
};

const Sample& GetSample(int which)
{
    // Both samples are built on the first call, whichever is asked for. The benchmarks call
    // GetSample before their loops, which keeps that work out of the measured time.
    static const Sample text = [] { Sample s; s.data = ReportText(4 << 20); s.packed = ZlibRaw(s.data, 6); return s; }();
    static const Sample docx = [] { Sample s; s.data = DocxLike(4 << 20); s.packed = ZlibRaw(s.data, 6); return s; }();
    return which == 0 ? text : docx;
}

void InflateOurs(benchmark::State& state)
{
    const Sample& s = GetSample((int)state.range(0));
    std::string out;
    for (auto _ : state) {
        // Our inflater gets data packed by zlib, the same bytes InflateZlib reads, so our
        // compressor has no part in this comparison. The unpacked size is passed in, and it is
        // also what the rate below counts.
        if (!qv::archive::Inflate(s.packed, s.data.size(), out)) state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed((int64_t)(state.iterations() * s.data.size()));
}

void InflateZlib(benchmark::State& state)
{
    const Sample& s = GetSample((int)state.range(0));
    std::string out;
    for (auto _ : state) {
        if (!ZlibInflate(s.packed, s.data.size(), out)) state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed((int64_t)(state.iterations() * s.data.size()));
}

void DeflateOurs(benchmark::State& state)
{
    const Sample& s = GetSample((int)state.range(0));
    size_t size = 0;
    for (auto _ : state) size = qv::archive::RawDeflate(s.data).size();
    // A plain counter, neither averaged nor divided by time, so main can read the size straight
    // from it.
    state.counters["packed"] = (double)size;
    state.SetBytesProcessed((int64_t)(state.iterations() * s.data.size()));
}

void DeflateZlib(benchmark::State& state)
{
    const Sample& s = GetSample((int)state.range(0));
    size_t size = 0;
    // Level 6 is zlib's usual default. Setting up and ending the stream happen inside ZlibRaw and
    // count in each pass.
    for (auto _ : state) size = ZlibRaw(s.data, 6).size();
    state.counters["packed"] = (double)size;
    state.SetBytesProcessed((int64_t)(state.iterations() * s.data.size()));
}

// A whole archive: write with our compressor, read back with our inflater.
void ZipRoundTrip(benchmark::State& state)
{
    const Sample& s = GetSample(1);
    for (auto _ : state) {
        qv::archive::ZipWriter w;
        w.compress = qv::archive::RawDeflate;
        // Eight parts of 1 << 19 = 524,288 bytes cover the 4 MiB sample exactly. Part 6 starts at
        // 3,145,728, where the markup ends, so the last two parts are almost wholly random bytes.
        // The string_view keeps substr from copying.
        for (int i = 0; i < 8; i++) w.Add("part" + std::to_string(i), std::string_view(s.data).substr((size_t)i << 19, 1 << 19));
        std::vector<qv::archive::ZipEntry> entries;
        if (!qv::archive::ReadZip(w.Finish(), entries, qv::archive::Inflate)) state.SkipWithError("read failed");
    }
    state.SetBytesProcessed((int64_t)(state.iterations() * s.data.size()));
}

// Each Arg adds its value to the run's name, as in InflateOurs/0, and the lookups in main depend
// on that form.
BENCHMARK(InflateOurs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(InflateZlib)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(DeflateOurs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(DeflateZlib)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ZipRoundTrip)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RunRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    // Time gives the figure in the run's own unit, so the ratio is right only while both
    // benchmarks use the same one. 12 ms against 10 prints 1.20, and below 1 ours is faster. A run
    // that was filtered out gives 0, and then nothing is printed.
    auto ratio = [&](const char* what, const std::string& ours, const std::string& theirs) {
        double a = recorder.Time(ours), b = recorder.Time(theirs);
        if (a > 0 && b > 0) std::printf("ratio ours/zlib %s: %.2f\n", what, a / b);
    };
    ratio("inflate text", "InflateOurs/0", "InflateZlib/0");
    ratio("inflate docx-like", "InflateOurs/1", "InflateZlib/1");
    ratio("deflate text (time)", "DeflateOurs/0", "DeflateZlib/0");
    ratio("deflate docx-like (time)", "DeflateOurs/1", "DeflateZlib/1");
    // Below 1 our output is the smaller. Both runs must be present, or the iterators would point
    // at the end of the map.
    auto size = [&](const char* what, const std::string& ours, const std::string& theirs) {
        auto a = recorder.runs.find(ours), b = recorder.runs.find(theirs);
        if (a == recorder.runs.end() || b == recorder.runs.end()) return;
        std::printf("ratio ours/zlib %s: %.2f\n", what, a->second.counters["packed"].value / b->second.counters["packed"].value);
    };
    size("deflate text (size)", "DeflateOurs/0", "DeflateZlib/0");
    size("deflate docx-like (size)", "DeflateOurs/1", "DeflateZlib/1");
    benchmark::Shutdown();
    return 0;
}
