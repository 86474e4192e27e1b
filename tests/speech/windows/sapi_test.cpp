// The Windows side of the computer's voices, as far as Wine lets it be
// tried: the stream a voice speaks into, driven through its IStream calls,
// the platform's names, and speaking where no speech engine is installed.
#include <gtest/gtest.h>

#include <cstring>

#include "speech/clip_player.h"
#include "speech/computer_voices.h"
#include "speech/voice_id.h"
#include "speech/windows/memory_wave_stream.h"

using qv::platform::MemoryWaveStream;

namespace {

// The stream with one reference, released at the end.
struct Stream {
    Stream() : s(new MemoryWaveStream) {}
    // Gives back the reference the stream was created with. A copy of this struct would release
    // the same one twice, so helpers take the bare pointer.
    ~Stream() { s->Release(); }
    MemoryWaveStream* s;
    MemoryWaveStream* operator->() const { return s; }
};

ULONGLONG Position(MemoryWaveStream* s)
{
    // Moving by zero from the current place changes nothing and returns where the stream stands.
    LARGE_INTEGER zero{};
    ULARGE_INTEGER at{};
    EXPECT_EQ(s->Seek(zero, STREAM_SEEK_CUR, &at), S_OK);
    return at.QuadPart;
}

LARGE_INTEGER Move(LONGLONG by)
{
    LARGE_INTEGER m;
    m.QuadPart = by;
    return m;
}

} // namespace

TEST(MemoryWaveStream, AnswersForItsInterfacesAndCountsReferences)
{
    Stream stream;
    for (const IID* iid : {&IID_IUnknown, &IID_ISequentialStream, &IID_IStream, &IID_ISpStreamFormat}) {
        void* out = nullptr;
        ASSERT_EQ(stream->QueryInterface(*iid, &out), S_OK);
        EXPECT_EQ(out, stream->Interface());
        // Each successful QueryInterface adds a reference the caller must release; the 1 left is
        // the one Stream holds. The cast from void is valid because the same interface pointer is
        // returned for all four ids.
        EXPECT_EQ(static_cast<IUnknown*>(out)->Release(), 1u);
    }
    // Starts out non-null, holding its own address, so the null check below proves that a refused
    // request clears it.
    void* out = &out;
    EXPECT_EQ(stream->QueryInterface(IID_IDispatch, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(stream->QueryInterface(IID_IStream, nullptr), E_POINTER);
    EXPECT_EQ(stream->AddRef(), 2u);
    EXPECT_EQ(stream->Release(), 1u);
}

TEST(MemoryWaveStream, ReadsWritesAndSeeksLikeAStream)
{
    // One stream serves the whole test, and each step relies on the bytes and position the last
    // one left, so steps can't be moved or dropped alone.
    Stream stream;
    ULONG n = 0;
    ASSERT_EQ(stream->Write("abcd", 4, &n), S_OK);
    EXPECT_EQ(n, 4u);
    EXPECT_EQ(Position(stream.s), 4u);

    char buffer[8] = {};
    // Fewer bytes than asked for gives S_FALSE, not an error, and that includes none at all.
    EXPECT_EQ(stream->Read(buffer, 4, &n), S_FALSE) << "at the end";
    EXPECT_EQ(n, 0u);

    ULARGE_INTEGER at{};
    EXPECT_EQ(stream->Seek(Move(-1), STREAM_SEEK_SET, &at), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(Position(stream.s), 4u) << "a failed seek leaves the position";
    // Three back from the end of four bytes is position 1, so asking for 8 bytes returns the 3
    // that are left.
    EXPECT_EQ(stream->Seek(Move(-3), STREAM_SEEK_END, &at), S_OK);
    EXPECT_EQ(at.QuadPart, 1u);
    EXPECT_EQ(stream->Read(buffer, 8, &n), S_FALSE);
    EXPECT_EQ(std::string(buffer, n), "bcd");
    EXPECT_EQ(stream->Seek(Move(1), STREAM_SEEK_SET, nullptr), S_OK);
    // The count may be left out, and a read that gets all it asked for returns S_OK.
    EXPECT_EQ(stream->Read(buffer, 2, nullptr), S_OK);
    EXPECT_EQ(std::string(buffer, 2), "bc");

    // Past the end: the gap fills with zero bytes.
    EXPECT_EQ(stream->Seek(Move(6), STREAM_SEEK_SET, nullptr), S_OK);
    EXPECT_EQ(stream->Write("xy", 2, nullptr), S_OK);
    // Writing two bytes at 6 makes the size 8. The expected text is given its length because of
    // the zero bytes within it.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream->Bytes().data()), stream->Bytes().size()),
        std::string("abcd\0\0xy", 8));

    ULARGE_INTEGER size;
    size.QuadPart = 2;
    EXPECT_EQ(stream->SetSize(size), S_OK);
    EXPECT_EQ(stream->Bytes().size(), 2u);
    EXPECT_EQ(Position(stream.s), 8u) << "SetSize leaves the position";
    // Growing again after the cut to 2 must bring zero bytes, not the old "cd", back into the
    // stream.
    size.QuadPart = 5;
    EXPECT_EQ(stream->SetSize(size), S_OK);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream->Bytes().data()), 5), std::string("ab\0\0\0", 5));

    STATSTG stat;
    // Filled with junk so that the null name and the type are seen to be written by Stat and
    // weren't merely zero already.
    std::memset(&stat, 0xAB, sizeof stat);
    EXPECT_EQ(stream->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(stat.type, static_cast<DWORD>(STGTY_STREAM));
    EXPECT_EQ(stat.cbSize.QuadPart, 5u);
    EXPECT_EQ(stat.pwcsName, nullptr);
    EXPECT_EQ(stream->Stat(nullptr, 0), E_POINTER);

    // A position no buffer can reach is a full medium, not a crash.
    EXPECT_EQ(stream->Seek(Move(LONGLONG(1) << 62), STREAM_SEEK_SET, nullptr), S_OK);
    EXPECT_EQ(stream->Write("z", 1, nullptr), STG_E_MEDIUMFULL);

    ULARGE_INTEGER any{};
    IStream* clone = nullptr;
    EXPECT_EQ(stream->CopyTo(nullptr, any, nullptr, nullptr), E_NOTIMPL);
    // Commit is the only call of this group that succeeds. The others report that they aren't
    // supported, each with the code a caller should expect from it.
    EXPECT_EQ(stream->Commit(0), S_OK);
    EXPECT_EQ(stream->Revert(), E_NOTIMPL);
    EXPECT_EQ(stream->LockRegion(any, any, 0), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(stream->UnlockRegion(any, any, 0), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(stream->Clone(&clone), E_NOTIMPL);
}

TEST(MemoryWaveStream, ReportsTheSpeechFormat)
{
    Stream stream;
    GUID id{};
    WAVEFORMATEX* format = nullptr;
    // Stops here on failure, because the format is read through the pointer below. One channel of
    // 16 bits makes a block of 2 bytes, and 22050 of them a second make 44100 bytes.
    ASSERT_EQ(stream->GetFormat(&id, &format), S_OK);
    EXPECT_TRUE(IsEqualGUID(id, qv::platform::kWaveFormatExId));
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(format->nChannels, 1);
    EXPECT_EQ(format->nSamplesPerSec, 22050u);
    EXPECT_EQ(format->nAvgBytesPerSec, 44100u);
    EXPECT_EQ(format->nBlockAlign, 2);
    EXPECT_EQ(format->wBitsPerSample, 16);
    EXPECT_EQ(format->cbSize, 0);
    // The caller owns the format it is given, and it comes from COM's task allocator, so it must
    // be freed there and not with delete.
    CoTaskMemFree(format);
    EXPECT_EQ(stream->GetFormat(nullptr, nullptr), S_OK);
}

TEST(WindowsVoices, NamedWindows)
{
    // Asked both directly and through the engine's name, which must pass the platform's word on
    // unchanged.
    EXPECT_EQ(qv::platform::ComputerVoicesName(), "Windows");
    EXPECT_EQ(qv::tts::EngineName(qv::tts::Engine::Computer), "Windows");
}

// Wine has SAPI but no speech engine: speaking either works, as on Windows,
// or fails with one of the phrases, never crashing or hanging.
TEST(WindowsVoices, SpeaksOrSaysWhy)
{
    for (const char* voice : {"", "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Speech\\Voices\\Tokens\\NoSuchVoice"}) {
        qv::tts::Clip clip;
        std::string error;
        if (qv::platform::SapiSpeak("Hello <b>there</b>", voice, 1.0, clip, error)) {
            // The same rate the memory stream reports as its format; a clip at another rate would
            // play at the wrong speed.
            EXPECT_EQ(clip.rate, 22050);
            EXPECT_FALSE(clip.samples.empty());
        } else {
            EXPECT_TRUE(error == "Windows' speech isn't available on this computer" || error == "the voice couldn't be set up"
                || error == "the voice couldn't say it (is a voice installed? Settings > Time & language > Speech)"
                || error == "the voice said nothing")
                << error;
            // A failure leaves rate 0, so a caller can't take the clip for a silent but valid one.
            EXPECT_EQ(clip.rate, 0);
        }
    }
    // The player reports nothing, and returns at once wherever it can't play.
    qv::platform::PlayClip(qv::tts::MakeTone(2000, 100, 0.25));
    qv::platform::StopClip();
}
