// Our SHA-256 beside OpenSSL's (EVP) on a large and a small message.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdio>
#include <string>

#include "bench/run_recorder.h"
#include "core/sha.h"
#include "core/sha256_blocks.h"

// A repeatable message, the same for each contender: bytes 7, 138, 13 and so on. As 131 is odd,
// all 256 values occur before the pattern repeats.
static std::string Message(size_t n)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; i++) s[i] = (char)(i * 131 + 7);
    return s;
}

static void Ours(benchmark::State& state)
{
    const std::string m = Message((size_t)state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(qv::Sha256Digest(m));
    state.SetBytesProcessed((int64_t)state.iterations() * state.range(0));
}

// OpenSSL at its best: the algorithm fetched once and one context reused, so
// small messages don't pay for the look-up.
static void OpenSsl(benchmark::State& state)
{
    const std::string m = Message((size_t)state.range(0));
    EVP_MD* md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    unsigned char digest[32];
    unsigned int len = 0;
    for (auto _ : state) {
        // A finished context takes no more data until it is initialised again, so this belongs in
        // every round.
        EVP_DigestInit_ex(ctx, md, nullptr);
        EVP_DigestUpdate(ctx, m.data(), m.size());
        EVP_DigestFinal_ex(ctx, digest, &len);
        benchmark::DoNotOptimize(digest);
    }
    EVP_MD_CTX_free(ctx);
    EVP_MD_free(md);
    state.SetBytesProcessed((int64_t)state.iterations() * state.range(0));
}

// The block function used where the processor has no SHA extensions.
static void OursPortable(benchmark::State& state)
{
    const std::string m = Message((size_t)state.range(0));
    // Starts from zeros and carries on from round to round, so it never holds a real digest; the
    // work per block is the same.
    uint32_t h[8] = {};
    for (auto _ : state) {
        // Whole 64-byte blocks only, without padding: 1048576 bytes make 16384 blocks. A size that
        // isn't a multiple of 64 would lose its tail here, yet count in full below.
        qv::sha256_blocks::Portable(h, (const uint8_t*)m.data(), m.size() / 64);
        benchmark::DoNotOptimize(h);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * state.range(0));
}

// SHA-256's padding adds a second block to a 64-byte message, so the small size shows the cost per
// call and the large one the cost per byte.
BENCHMARK(Ours)->Arg(64)->Arg(1 << 20);
BENCHMARK(OursPortable)->Arg(1 << 20);
BENCHMARK(OpenSsl)->Arg(64)->Arg(1 << 20);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RunRecorder reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // These must match the arguments registered above; 1 << 20 appears in a run's name as 1048576.
    for (const char* size : { "64", "1048576" }) {
        double ours = reporter.Time(std::string("Ours/") + size), theirs = reporter.Time(std::string("OpenSsl/") + size);
        // Below 1 ours is faster: 300 against 200 prints 1.50. A time that isn't above zero prints
        // no ratio.
        if (ours > 0 && theirs > 0) std::printf("ratio ours/OpenSSL at %s bytes: %.2f\n", size, ours / theirs);
    }
    if (double portable = reporter.Time("OursPortable/1048576"), theirs = reporter.Time("OpenSsl/1048576"); portable > 0 && theirs > 0)
        std::printf("ratio ours (portable blocks)/OpenSSL at 1048576 bytes: %.2f\n", portable / theirs);
    benchmark::Shutdown();
    return 0;
}
