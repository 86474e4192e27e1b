/*
 * Keeps what a voice writes in a growing byte vector and answers the COM stream calls around it.
 * Read, Write and Seek share one position, which may lie past the end: Read then delivers nothing
 * and Write fills the gap with zeros. The object starts with its creator's reference and deletes
 * itself when Release drops the last one. Only the reference count is atomic. The bytes and the
 * position have no lock, so they are read back after speaking has ended.
 */
#include "speech/windows/memory_wave_stream.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace qv::platform {

// {C31ADBAE-527F-4FF5-A230-F62BB61FF70C}
const GUID kWaveFormatExId = {0xC31ADBAE, 0x527F, 0x4FF5, {0xA2, 0x30, 0xF6, 0x2B, 0xB6, 0x1F, 0xF7, 0x0C}};

namespace {

// The 18 bytes of a WAVEFORMATEX as SAPI reads them.
constexpr size_t kWaveFormatBytes = 18;

} // namespace

WAVEFORMATEX SpeechWaveFormat()
{
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = 1;
    // SapiSpeak labels the clip with kComputerVoiceRate, so the two have to agree. The byte rate
    // below follows from this one: 22050 samples of 2 bytes are 44100.
    f.nSamplesPerSec = 22050;
    f.nAvgBytesPerSec = 44100;
    f.nBlockAlign = 2;
    f.wBitsPerSample = 16;
    f.cbSize = 0;
    return f;
}

MemoryWaveStream::MemoryWaveStream() : format_(SpeechWaveFormat()) {}

HRESULT MemoryWaveStream::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr)
        return E_POINTER;
    // The four interfaces form a single line of inheritance, so one pointer serves them all.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ISequentialStream) || IsEqualIID(iid, IID_IStream)
        || IsEqualIID(iid, IID_ISpStreamFormat)) {
        *out = static_cast<ISpStreamFormat*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG MemoryWaveStream::AddRef() { return ++references_; }

ULONG MemoryWaveStream::Release()
{
    // Kept in a local because the members are gone after the delete.
    const ULONG left = --references_;
    if (left == 0)
        delete this;
    return left;
}

HRESULT MemoryWaveStream::Read(void* buffer, ULONG n, ULONG* read)
{
    ULONG count = 0;
    if (position_ < bytes_.size()) {
        // With 10 bytes held, the position at 6 and 8 asked for, 4 are copied and the result is
        // S_FALSE.
        count = static_cast<ULONG>(std::min<uint64_t>(n, bytes_.size() - position_));
        std::memcpy(buffer, bytes_.data() + position_, count);
        position_ += count;
    }
    if (read != nullptr)
        *read = count;
    return count == n ? S_OK : S_FALSE;
}

HRESULT MemoryWaveStream::Write(const void* data, ULONG n, ULONG* written)
{
    // A seek can put the position anywhere; a buffer that can't grow that far
    // is a full medium, not an exception through COM.
    try {
        // Grows only when the write passes the end: 4 bytes at position 10 of a 6-byte buffer make
        // it 14 long, with bytes 6 to 9 zero. A write inside the buffer keeps its size.
        if (bytes_.size() < position_ + n)
            bytes_.resize(static_cast<size_t>(position_ + n), 0);
    } catch (const std::exception&) {
        return STG_E_MEDIUMFULL;
    }
    // For an empty write either pointer may be null, which memcpy doesn't allow.
    if (n > 0)
        std::memcpy(bytes_.data() + position_, data, n);
    position_ += n;
    if (written != nullptr)
        *written = n;
    return S_OK;
}

HRESULT MemoryWaveStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position)
{
    // The end is the starting point for STREAM_SEEK_END and for any origin not named below.
    uint64_t base = bytes_.size();
    if (origin == STREAM_SEEK_SET)
        base = 0;
    else if (origin == STREAM_SEEK_CUR)
        base = position_;
    // Signed, so that a move to before the start shows as negative. It is refused with the
    // position unchanged.
    const long long target = static_cast<long long>(base) + move.QuadPart;
    if (target < 0)
        return STG_E_INVALIDFUNCTION;
    position_ = static_cast<uint64_t>(target);
    if (position != nullptr)
        position->QuadPart = position_;
    return S_OK;
}

HRESULT MemoryWaveStream::SetSize(ULARGE_INTEGER size)
{
    try {
        bytes_.resize(static_cast<size_t>(size.QuadPart), 0);
    } catch (const std::exception&) {
        return STG_E_MEDIUMFULL;
    }
    return S_OK;
}

HRESULT MemoryWaveStream::CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) { return E_NOTIMPL; }
HRESULT MemoryWaveStream::Commit(DWORD) { return S_OK; }
HRESULT MemoryWaveStream::Revert() { return E_NOTIMPL; }
HRESULT MemoryWaveStream::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return STG_E_INVALIDFUNCTION; }
HRESULT MemoryWaveStream::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return STG_E_INVALIDFUNCTION; }

HRESULT MemoryWaveStream::Stat(STATSTG* stat, DWORD)
{
    if (stat == nullptr)
        return E_POINTER;
    std::memset(stat, 0, sizeof *stat);
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = bytes_.size();
    return S_OK;
}

HRESULT MemoryWaveStream::Clone(IStream**) { return E_NOTIMPL; }

HRESULT MemoryWaveStream::GetFormat(GUID* formatId, WAVEFORMATEX** format)
{
    if (formatId != nullptr)
        *formatId = kWaveFormatExId;
    if (format != nullptr) {
        // The caller frees the copy with CoTaskMemFree, so it has to come from COM's allocator.
        auto* copy = static_cast<WAVEFORMATEX*>(CoTaskMemAlloc(std::max(sizeof(WAVEFORMATEX), kWaveFormatBytes)));
        if (copy == nullptr)
            return E_OUTOFMEMORY;
        *copy = format_;
        *format = copy;
    }
    return S_OK;
}

} // namespace qv::platform
