// Reading and writing a large school-server reply: ours beside nlohmann-json,
// RapidJSON's DOM (copying strings, as ours must) and simdjson's DOM, the
// floor: its parser is made once and reused, and its strings stay in its own
// buffer, which no reader that hands out values to keep can match.
// The reply is a "getparagraphs" answer for a big school: 20,000 section
// records, each with its ids, state, checksum, dates and the report text.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
// RapidJSON at its best on x86-64: SSE2, as our reader uses.
#define RAPIDJSON_SSE2
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <simdjson.h>
#include <string>

#include "bench/run_recorder.h"
#include "core/json.h"

namespace {

// Makes 3 to 10 sentences of 6 to 19 words each, so a text has between 18 and 190 words. It draws
// from the caller's generator, so each call moves on the numbers that later fields get.
std::string ReportText(std::mt19937& rng)
{
    // The quoted word makes writers escape and readers unescape, and the accented ones are
    // two-byte UTF-8, so the strings aren't all plain ASCII that can be copied in one sweep.
    static const char* const words[] = {
        "the", "and", "has", "with", "her", "his", "work", "this", "term", "reading", "writing", "number",
        "confidence", "shows", "good", "progress", "in", "mathematics", "science", "always", "tries", "to",
        "listen", "carefully", "homework", "is", "neat", "class", "discussions", "contributes", "thoughtful",
        "ideas", "next", "step", "should", "be", "check", "spelling", "a", "pleasure", "teach", "Chlo\xC3\xA9",
        "caf\xC3\xA9", "\"excellent\"", "Zo\xC3\xAB's", "r\xC3\xB4le", "e.g.", "(see", "above)"};
    std::string s;
    size_t sentences = 3 + rng() % 8;
    for (size_t k = 0; k < sentences; k++) {
        size_t len = 6 + rng() % 14;
        for (size_t i = 0; i < len; i++) {
            std::string w = words[rng() % (sizeof words / sizeof *words)];
            // Only a plain lower-case first letter is raised; "(see" and the quoted word begin
            // with a sign and stay as they are. The word is a copy, so the table isn't changed.
            if (i == 0 && w[0] >= 'a' && w[0] <= 'z') w[0] = (char)(w[0] - 'a' + 'A');
            s += w;
            s += i + 1 < len ? " " : ".";
        }
        // About one sentence in four ends a paragraph. The line breaks are two more characters
        // that JSON must escape.
        s += rng() % 4 == 0 ? "\n\n" : " ";
    }
    return s;
}

// Builds the reply as a tree and writes it with our own ToText, so every library reads text from
// our writer. The seed is fixed, so runs of one build get the same bytes and their times can be
// compared.
std::string MakeReply()
{
    std::mt19937 rng(7);
    qv::json::Value paragraphs = qv::json::MakeArray();
    static const char* const grades[] = {"", "A*", "A", "B+", "B", "C", "4", "5", "Working towards"};
    for (int i = 0; i < 20000; i++) {
        qv::json::Value p = qv::json::MakeObject();
        p.Set("id", qv::json::MakeInt(100000 + i));
        p.Set("report_id", qv::json::MakeInt(41));
        // Twelve records in a row share a pupil and a document, one for each subject: record 25
        // has pupil 5002, document 9002 and subject 2. As 20,000 isn't a multiple of 12, the last
        // pupil, 6666, has only eight.
        p.Set("student_id", qv::json::MakeInt(5000 + i / 12));
        p.Set("subject_id", qv::json::MakeInt(1 + i % 12));
        p.Set("document_id", qv::json::MakeInt(9000 + i / 12));
        p.Set("user_id", qv::json::MakeInt(10 + (int64_t)(rng() % 60)));
        p.Set("state_id", qv::json::MakeInt(rng() % 4));
        p.Set("assessment_id", qv::json::MakeInt(rng() % 4));
        p.Set("body", qv::json::MakeString(ReportText(rng)));
        p.Set("grade", qv::json::MakeString(grades[rng() % (sizeof grades / sizeof *grades)]));
        // Empty in two records out of three, so that short and empty strings are read as well as
        // long ones.
        p.Set("assesstext", qv::json::MakeString(rng() % 3 ? "" : "Above the expected standard"));
        // Two numbers of eight hex digits each, and the closing null.
        char check[17];
        std::snprintf(check, sizeof check, "%08x%08x", (unsigned)rng(), (unsigned)rng());
        p.Set("checksum", qv::json::MakeString(check));
        p.Set("scaler", qv::json::MakeString(rng() % 5 ? "0" : "1.25"));
        p.Set("words", qv::json::MakeInt(40 + (int64_t)(rng() % 200)));
        char date[32];
        // Days stop at 28, so the date exists in every month.
        std::snprintf(date, sizeof date, "2024-%02u-%02u %02u:%02u:%02u", 1 + (unsigned)(rng() % 12),
                      1 + (unsigned)(rng() % 28), (unsigned)(rng() % 24), (unsigned)(rng() % 60), (unsigned)(rng() % 60));
        p.Set("updated_on", qv::json::MakeString(date));
        p.Set("unreadable", qv::json::MakeBool(false));
        paragraphs.Push(std::move(p));
    }
    qv::json::Value reply = qv::json::MakeObject();
    reply.Set("status", qv::json::MakeString("ok"));
    reply.Set("stamp", qv::json::MakeString("2024-06-30T08:15:00"));
    reply.Set("paragraphs", std::move(paragraphs));
    return qv::json::ToText(reply);
}

// Made once and kept, so the benchmarks share the same bytes. main calls it before any of them
// runs.
const std::string& Reply()
{
    static const std::string text = MakeReply();
    return text;
}

void ParseOurs(benchmark::State& state)
{
    const std::string& text = Reply();
    for (auto _ : state) {
        // The value lives inside the loop, so freeing the whole tree is timed with the parsing.
        // ParseNlohmann and ParseRapidJson do the same.
        qv::json::Value v;
        if (!qv::json::Parse(text, v)) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(v.values.data());
    }
    state.SetBytesProcessed((int64_t)(state.iterations() * text.size()));
}

void ParseNlohmann(benchmark::State& state)
{
    const std::string& text = Reply();
    for (auto _ : state) {
        // parse throws on bad input, so there is no result to check as there is with the others.
        nlohmann::json j = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(&j);
    }
    state.SetBytesProcessed((int64_t)(state.iterations() * text.size()));
}

// Reading alone: each document is freed outside the timed part.
void ReadOurs(benchmark::State& state)
{
    const std::string& text = Reply();
    // Kept outside the loop so that the last round's tree lives until the next pause, where
    // assigning an empty value frees it off the clock.
    qv::json::Value v;
    for (auto _ : state) {
        state.PauseTiming();
        v = qv::json::Value();
        state.ResumeTiming();
        if (!qv::json::Parse(text, v)) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(v.values.data());
    }
    state.SetBytesProcessed((int64_t)(state.iterations() * text.size()));
}

void ReadRapidJson(benchmark::State& state)
{
    const std::string& text = Reply();
    // RapidJSON keeps its nodes and copied strings in a pool owned by the document. Replacing the
    // document while the clock is stopped leaves out both freeing the old pool and setting up the
    // new one.
    auto d = std::make_unique<rapidjson::Document>();
    for (auto _ : state) {
        state.PauseTiming();
        d = std::make_unique<rapidjson::Document>();
        state.ResumeTiming();
        d->Parse(text.data(), text.size());
        if (d->HasParseError()) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(d.get());
    }
    state.SetBytesProcessed((int64_t)(state.iterations() * text.size()));
}

void ParseRapidJson(benchmark::State& state)
{
    const std::string& text = Reply();
    for (auto _ : state) {
        rapidjson::Document d;
        d.Parse(text.data(), text.size());
        if (d.HasParseError()) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(&d);
    }
    state.SetBytesProcessed((int64_t)(state.iterations() * text.size()));
}

void ParseSimdjson(benchmark::State& state)
{
    // simdjson reads in blocks that may run past the end of the text, so it needs a padded copy.
    // That copy is made once, before the timing.
    const simdjson::padded_string text(Reply());
    // Reused, so its buffers are allocated in the first round and then kept. Each parse overwrites
    // the document before it, which is why an element can't be held across rounds.
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element doc;
        // get returns an error code, where zero is success, so a true condition means failure.
        if (parser.parse(text).get(doc)) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(&doc);
    }
    state.SetBytesProcessed((int64_t)(state.iterations() * text.size()));
}

void WriteOurs(benchmark::State& state)
{
    const std::string& text = Reply();
    qv::json::Value v;
    // The tree is made before the loop; only turning it back into text is timed. The speed is
    // reckoned on the reply's size, the same figure for all four writers.
    qv::json::Parse(text, v);
    for (auto _ : state) {
        std::string out = qv::json::ToText(v);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed((int64_t)(state.iterations() * text.size()));
}

void DumpNlohmann(benchmark::State& state)
{
    const std::string& text = Reply();
    nlohmann::json j = nlohmann::json::parse(text);
    for (auto _ : state) {
        // dump without an indent writes compact JSON, with no added spaces or line breaks.
        std::string out = j.dump();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed((int64_t)(state.iterations() * text.size()));
}

void WriteRapidJson(benchmark::State& state)
{
    const std::string& text = Reply();
    rapidjson::Document d;
    d.Parse(text.data(), text.size());
    for (auto _ : state) {
        // A new buffer each round, so that its growth is timed, as it is for the writers that
        // return a new string.
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        d.Accept(writer);
        benchmark::DoNotOptimize(buffer.GetString());
    }
    state.SetBytesProcessed((int64_t)(state.iterations() * text.size()));
}

void WriteSimdjson(benchmark::State& state)
{
    const simdjson::padded_string text(Reply());
    simdjson::dom::parser parser;
    // The element only points into the parser's buffers, so the parser has to outlive it and must
    // not parse again while it is in use.
    simdjson::dom::element doc;
    // Leaves before the loop, since there would be no document to write.
    if (parser.parse(text).get(doc)) return state.SkipWithError("parse failed");
    for (auto _ : state) {
        std::string out = simdjson::minify(doc);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed((int64_t)(state.iterations() * text.size()));
}

// main looks up the times by these function names, so a renamed benchmark must be renamed there
// too. The Parse ones include freeing the result, the Read ones leave it out.
BENCHMARK(ParseOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseNlohmann)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseRapidJson)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseSimdjson)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadRapidJson)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(DumpNlohmann)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteRapidJson)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteSimdjson)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Takes the library's own flags out of the arguments, so it has to come before the run, which
    // follows any filter given.
    benchmark::Initialize(&argc, argv);
    // Printing the size also makes the reply, so its cost falls outside every benchmark.
    std::printf("reply: %zu bytes\n", Reply().size());
    RunRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    // Prints one comparison: 30 ms against 60 ms gives 0.50, twice as fast. Nothing is printed
    // unless both times are above zero, which also keeps the division sound.
    auto ratio = [&](const char* what, const std::string& ours, const std::string& theirs) {
        double a = recorder.Time(ours), b = recorder.Time(theirs);
        if (a > 0 && b > 0) std::printf("ratio ours/%s: %.2f (time; below 1 is faster)\n", what, a / b);
    };
    ratio("nlohmann parse", "ParseOurs", "ParseNlohmann");
    ratio("rapidjson parse and free", "ParseOurs", "ParseRapidJson");
    // Set beside the line before it, this shows how much of the difference comes from freeing the
    // documents.
    ratio("rapidjson read alone", "ReadOurs", "ReadRapidJson");
    ratio("simdjson parse (the floor)", "ParseOurs", "ParseSimdjson");
    ratio("nlohmann write", "WriteOurs", "DumpNlohmann");
    ratio("rapidjson write", "WriteOurs", "WriteRapidJson");
    ratio("simdjson write", "WriteOurs", "WriteSimdjson");
    benchmark::Shutdown();
    // The ratios are only for reading: no limit is checked, and a slow result doesn't change the
    // exit code.
    return 0;
}
