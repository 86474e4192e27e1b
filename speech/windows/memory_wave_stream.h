// A stream in memory that a SAPI voice speaks into when the system's own
// memory stream can't be set up: it reports the one format the program asks
// voices for and keeps every byte written.
#pragma once
#include <windows.h>
#include <sapi.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace qv::platform {

// SPDFID_WaveFormatEx, the format id of a WAVEFORMATEX stream.
extern const GUID kWaveFormatExId;

// 22050 Hz, one channel, 16-bit PCM.
WAVEFORMATEX SpeechWaveFormat();

// The interface is a private base so that nothing deletes the object
// through it (the interface's destructor isn't virtual): it ends only
// through Release. Interface() hands it to SAPI.
class MemoryWaveStream final : private ISpStreamFormat {
public:
    MemoryWaveStream(); // with one reference, the creator's
    MemoryWaveStream(const MemoryWaveStream&) = delete;
    MemoryWaveStream& operator=(const MemoryWaveStream&) = delete;

    ISpStreamFormat* Interface() { return this; }

    // Everything written so far. Only while no voice writes.
    const std::vector<unsigned char>& Bytes() const { return bytes_; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG n, ULONG* read) override;
    HRESULT STDMETHODCALLTYPE Write(const void* data, ULONG n, ULONG* written) override;

    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override;
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override;
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override;
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override;
    HRESULT STDMETHODCALLTYPE Revert() override;
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override;
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override;
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Clone(IStream** out) override;

    HRESULT STDMETHODCALLTYPE GetFormat(GUID* formatId, WAVEFORMATEX** format) override;

private:
    ~MemoryWaveStream() = default; // through Release only

    std::vector<unsigned char> bytes_;
    std::atomic<ULONG> references_{1}; // SAPI may call from its own threads
    uint64_t position_ = 0;
    WAVEFORMATEX format_;
};

} // namespace qv::platform
